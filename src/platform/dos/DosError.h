#pragma once

#include <stdexcept>
#include <string>

namespace lanrover::dos {

// DOS error codes, the numbers the launcher reports and exits with.
inline constexpr int kNoError = 0;
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kInvalidEnvironment = 10;
inline constexpr int kInvalidFormat = 11;
inline constexpr int kInvalidAccess = 12;
inline constexpr int kInvalidData = 13;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kCurrentDirectory = 16;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kWriteProtected = 19;
inline constexpr int kDriveNotReady = 21;
inline constexpr int kSeekError = 25;
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kDiskFull = 39;
inline constexpr int kFileExists = 80;
inline constexpr int kInvalidParameter = 87;
inline constexpr int kFilenameTooLong = 206;

// What a DOS error code means, in words ("path not found"); "unknown error" for a code not
// listed above.
std::string DosErrorMeaning(int code);

// The DOS code for a host errno value; unknown values become kGeneralFailure, 0 stays 0.
int DosErrorFromErrno(int error);

// A fatal run-time error carrying a DOS error code: the program body catches it, shows the fatal
// popup and ends with that code.
class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(int code, const std::string& what);
  int Code() const { return code_; }

 private:
  int code_;
};

}  // namespace lanrover::dos
