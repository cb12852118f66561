/*
 * Reads passwords from standard input one byte at a time and keeps them in a Secret, which
 * overwrites its text when destroyed. A line is always read to its end, even when too long, so the
 * next Read starts on the next line.
 */
#include "Secret.h"

#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <ostream>

#include "common/NoEcho.h"

namespace lanrover::lrnet {

Secret::Secret(Secret&& other) noexcept : text_(std::move(other.text_)) {
  other.Wipe();
}

Secret& Secret::operator=(Secret&& other) noexcept {
  // Wiped first, because assigning over the old text could free its memory with the password still
  // in it.
  Wipe();
  text_ = std::move(other.text_);
  other.Wipe();
  return *this;
}

Secret::~Secret() {
  Wipe();
}

void Secret::Wipe() {
  // Unlike memset, explicit_bzero is not optimised away. It must come before clear, which sets the
  // size it relies on to 0.
  explicit_bzero(text_.data(), text_.size());
  text_.clear();
}

SecretReader::SecretReader(std::ostream& err) : err_(err), terminal_(::isatty(STDIN_FILENO) == 1) {}

std::optional<Secret> SecretReader::Read(std::string_view prompt) {
  std::optional<tools::NoEcho> quiet;
  if (terminal_) {
    err_ << prompt << std::flush;
    quiet.emplace(STDIN_FILENO);
  }
  // Read byte by byte, unbuffered, so that nothing of the next line is taken with this one and
  // no copy of the password is left in a stream buffer.
  std::string text;
  // Room for the longest text kept, so that growing never moves it and leaves a copy behind.
  text.reserve(netware::kMaxPassword + 2);
  bool ended = false;
  bool tooLong = false;
  bool failed = false;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    // Any byte counts, so an empty line is an empty password and a last line without a newline is
    // accepted.
    ended = true;
    if (c == '\n') break;
    // One character beyond the limit is kept because it may be the carriage return removed below;
    // if it is not, the length test after the loop refuses the line.
    if (text.size() >= netware::kMaxPassword + 1) {
      tooLong = true;
      continue;
    }
    text.push_back(c);
  }
  if (!text.empty() && text.back() == '\r') text.pop_back();
  tooLong = tooLong || text.size() > netware::kMaxPassword;
  Secret secret(std::move(text));
  // Echo comes back before any message or return.
  quiet.reset();
  if (terminal_) err_ << '\n';
  if (failed) {
    err_ << "lrnet: cannot read standard input\n";
    return std::nullopt;
  }
  if (!ended) {
    err_ << "lrnet: no password given (end of input)\n";
    return std::nullopt;
  }
  if (tooLong) {
    err_ << "lrnet: a password has at most " << netware::kMaxPassword << " characters\n";
    return std::nullopt;
  }
  return secret;
}

}  // namespace lanrover::lrnet
