#pragma once

#include <cassert>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace lanrover::dos {

// DOS error codes, numbered as the launcher reports and exits with them.
enum class DosError : int {
  None = 0,
  InvalidFunction = 1,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  InsufficientMemory = 8,
  InvalidEnvironment = 10,
  InvalidFormat = 11,
  InvalidAccess = 12,
  InvalidData = 13,
  InvalidDrive = 15,
  CurrentDirectory = 16,
  NotSameDevice = 17,
  NoMoreFiles = 18,
  WriteProtected = 19,
  DriveNotReady = 21,
  SeekError = 25,
  WriteFault = 29,
  ReadFault = 30,
  GeneralFailure = 31,
  SharingViolation = 32,
  LockViolation = 33,
  DiskFull = 39,
  FileExists = 80,
  InvalidParameter = 87,
  FilenameTooLong = 206,
};

// The number users see ("DOS Error :2", the exit code).
constexpr int Code(DosError error) {
  return static_cast<int>(error);
}

// The code a number stands for, where a number comes back as one (an exit code, a launch
// result); a number not listed above stays itself and means "unknown error".
constexpr DosError DosErrorFromCode(int code) {
  return static_cast<DosError>(code);
}

// What a DOS error code means, in words ("path not found"); "unknown error" for a code not
// listed above.
std::string DosErrorMeaning(DosError error);

// The DOS code for a host errno value; unknown values become GeneralFailure, 0 stays None.
DosError DosErrorFromErrno(int error);

// The code and its meaning: "2 (file not found)".
std::ostream& operator<<(std::ostream& out, DosError error);

// What a DOS service gives back: the value it made, or the DOS error that kept it from making
// one (never None).
template <typename T>
class [[nodiscard]] DosResult {
 public:
  DosResult(T value) : value_(std::move(value)) {}
  DosResult(DosError error) : error_(error) { assert(error != DosError::None); }

  explicit operator bool() const { return value_.has_value(); }
  // None when there is a value.
  DosError Error() const { return error_; }

  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  DosError error_ = DosError::None;
};

// A fatal run-time error carrying a DOS error code: the program body catches it, shows the fatal
// popup and ends with that code.
class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(DosError code, const std::string& what);
  DosError Code() const { return code_; }

 private:
  DosError code_;
};

}  // namespace lanrover::dos
