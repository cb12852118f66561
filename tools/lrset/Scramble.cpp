#include "Scramble.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <ostream>

#include "common/NoEcho.h"
#include "setfile/Encrypt.h"

namespace lanrover::lrset {

int Scramble(const std::string& text, std::ostream& out, std::ostream& err) {
  if (text.empty()) {
    err << "lrset: an empty value needs no scrambling: leave it empty in the set file\n";
    return 1;
  }
  if (text.size() > kMaxScrambleText) {
    err << "lrset: the text is longer than " << kMaxScrambleText
        << " characters: scrambled, it would not fit on a set-file line\n";
    return 1;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code < 32 || code > 126) {
      err << "lrset: cannot scramble safely: character " << i + 1 << " (code " << unsigned{code}
          << ") is not printable ASCII; write a value with other letters plain, in UTF-8, as\n"
             "the launcher reads it (lrset show shows it so)\n";
      return 1;
    }
  }
  const auto scrambled = setfile::EncodeString(text);
  if (!scrambled) {
    err << "lrset: cannot scramble this text safely\n";
    return 1;
  }
  out << *scrambled << '\n';
  return 0;
}

std::optional<std::string> ReadSecretLine(std::ostream& err) {
  const bool terminal = ::isatty(STDIN_FILENO) == 1;
  std::optional<tools::NoEcho> quiet;
  if (terminal) {
    err << "Text to scramble (not shown): " << std::flush;
    quiet.emplace(STDIN_FILENO);
  }
  std::string line;
  bool tooLong = false;
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    // One character over the limit is let in, so 245 characters followed by a carriage return
    // still fit. Past that the loop keeps reading without storing, so the rest of the line is not
    // left in the input.
    if (line.size() > kMaxScrambleText) {
      tooLong = true;
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
  const bool failed = std::ferror(stdin) != 0;
  // Echo comes back before the newline is written, which stands in for the Enter that was not
  // shown.
  quiet.reset();
  if (terminal) err << '\n';
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (failed) {
    err << "lrset: cannot read standard input\n";
    return std::nullopt;
  }
  if (tooLong) {
    err << "lrset: the text is longer than " << kMaxScrambleText
        << " characters: scrambled, it would not fit on a set-file line\n";
    return std::nullopt;
  }
  return line;
}

}  // namespace lanrover::lrset
