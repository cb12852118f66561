#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

namespace lanrover::netware {

// A NetWare completion code, as the client's operations and lrnet answer: the number is what
// users see, in four hexadecimal digits.
enum class CompletionCode : std::uint16_t {
  kDone = 0x0000,
  // What the server answers.
  kNoSuchVolume = 0x0098,
  kInvalidPath = 0x009C,  // not a directory this connection may reach
  kNoFreeConnection = 0x00F9,
  kNoSuchObject = 0x00FC,       // no such server or user
  kUnknownFileServer = 0x00FC,  // UNKNOWN_FILE_SERVER, the same code
  kBadPassword = 0x00FF,
  // What the workstation's requester answers.
  kNoConnection = 0x880F,
  kLocalDrive = 0x884A,
  // The emulated network's own: others held the server's lock for the whole of the wait its
  // NET.CFG allows (LOCK WAIT), so the server is busy and none of its files failed; a password
  // that could not be checked for want of memory, neither right nor wrong; the network's own
  // files (NET.CFG, a bindery, a connection table, the workstation state) could not be read or
  // written, and the outcome's problem says which and why.
  kServerBusy = 0x00FE,
  kOutOfMemory = 0x0008,
  kNetworkFailure = 0x88FF,
};
using enum CompletionCode;

// The number users see.
constexpr std::uint16_t Number(CompletionCode code) {
  return static_cast<std::uint16_t>(code);
}

// What a completion code means, for messages.
std::string CompletionMeaning(CompletionCode code);
// "00FFh (wrong password)": the code as messages and test failures give it.
std::ostream& operator<<(std::ostream& out, CompletionCode code);

// What one network operation gave: its completion code and, when the network's own files or
// means are the reason (kNetworkFailure, kServerBusy, kOutOfMemory), the problem in words.
struct NetOutcome {
  // A code alone is an outcome: a refusal needs no more words than its meaning.
  NetOutcome(CompletionCode completion = kDone, std::string why = {})
      : code(completion), problem(std::move(why)) {}

  bool Ok() const { return code == kDone; }
  std::string Meaning() const { return CompletionMeaning(code); }

  CompletionCode code;
  std::string problem;
};

// An outcome is its code, whatever words come with it.
inline bool operator==(const NetOutcome& outcome, CompletionCode code) {
  return outcome.code == code;
}
std::ostream& operator<<(std::ostream& out, const NetOutcome& outcome);

// A value the network gave, or the outcome that says why it could not give one.
template <class T>
class NetValue {
 public:
  NetValue(T value) : value_(std::move(value)) {}
  NetValue(NetOutcome failure) : failure_(std::move(failure)) {}
  NetValue(CompletionCode failure) : failure_(failure) {}

  explicit operator bool() const { return value_.has_value(); }
  const T& operator*() const { return *value_; }
  T& operator*() { return *value_; }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  T ValueOr(T fallback) const { return value_.value_or(std::move(fallback)); }
  // kDone while there is a value.
  const NetOutcome& Outcome() const { return failure_; }

 private:
  std::optional<T> value_;
  NetOutcome failure_;
};

}  // namespace lanrover::netware
