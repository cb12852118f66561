#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/netware/MiscFuncOBJ.h"

namespace lanrover::lrnet {

// A password in memory: wiped when it goes.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string text) : text_(std::move(text)) {}
  Secret(Secret&& other) noexcept;
  Secret& operator=(Secret&& other) noexcept;
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  ~Secret();

  const std::string& Text() const { return text_; }

 private:
  void Wipe();
  std::string text_;
};

// Where passwords come from: the terminal without echo when standard input is one (prompt
// shown on err), else one line of standard input each.
class SecretReader {
 public:
  explicit SecretReader(std::ostream& err);
  bool FromTerminal() const { return terminal_; }
  // None at the end of input, at a read error or for a line longer than netware::kMaxPassword
  // (the reason shown on err).
  std::optional<Secret> Read(std::string_view prompt);

 private:
  std::ostream& err_;
  bool terminal_;
};

}  // namespace lanrover::lrnet
