/*
 * Checks set files and reports, by line, what the launcher would refuse, ignore, cut or do
 * unasked. Each file is looked at in two ways: its raw lines give the line numbers and the
 * structure, and the parsed record gives the values. Checker first walks the lines to find the
 * [SETUP] section and where each known key was first given, then tests the record's values and
 * ties each finding back to a line through those keys. CheckSets prints the findings and turns
 * them into an exit code, in which warnings do not count.
 */
#include "CheckSet.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <ostream>
#include <string_view>

#include "CommandLineCheck.h"
#include "NetworkCheck.h"
#include "SetPath.h"
#include "config/IniTools.h"
#include "platform/crt/Cp437.h"
#include "platform/crt/MinScreen.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/TextFile.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/text/Strings.h"
#include "setfile/Encrypt.h"
#include "setfile/SetFile.h"
#include "setfile/SetIniRecord.h"
#include "setfile/SetKeys.h"

namespace lanrover::lrset {

namespace {

using setfile::kSetSection;
// A section name this close to SETUP is taken for a misspelt one.
constexpr std::size_t kNearSection = 2;

// The length is the one TextFile reports for the whole line, so it can exceed the size of the
// text. KeyLineOf compares it with kMaxLine to find the lines that are cut.
struct Line {
  std::string text;  // trimmed, at most TextFile::kMaxLine characters
  std::size_t length = 0;
};

// Where a known key of [SETUP] was given first: the launcher reads that line only.
struct KeyLine {
  std::size_t line = 0;
  std::string value;  // as written, before any decoding
};

// The edit distance (insertions, deletions, substitutions) between a and b.
std::size_t Distance(std::string_view a, std::string_view b) {
  // One row of the usual table is enough: after round i, row[j] is the distance between the first
  // i characters of a and the first j of b. Swapped letters cost two, so "[SETPU]" is 2 away from
  // "[SETUP]".
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is saved before it is overwritten, since it is the diagonal for the next
      // column. The three candidates are dropping a character of a, inserting one of b, and
      // replacing one, which is free when both are equal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string_view NearestKey(std::string_view key) {
  // Among equally near keys the first in kSetKeys wins. The table must not be empty, because the
  // result is dereferenced unchecked.
  return std::min_element(setfile::kSetKeys.begin(), setfile::kSetKeys.end(),
                          [key](const setfile::SetKey& a, const setfile::SetKey& b) {
                            return Distance(key, a.key) < Distance(key, b.key);
                          })
      ->key;
}

// Text from the file as the terminal can show it: control codes as their PC pictures.
std::string Shown(std::string_view text) {
  return crt::GlyphsUtf8(text);
}

std::optional<std::vector<Line>> ReadLines(dos::DosFiles& dos, const std::string& dosPath) {
  dos::TextFile file;
  if (file.Open(dos, dosPath) != dos::DosError::None) return std::nullopt;
  std::vector<Line> lines;
  while (!file.Eof()) {
    // A read error halfway gives no lines at all, so that a file read in part is not judged as if
    // it were whole.
    dos::DosResult<std::string> read = file.ReadLine();
    if (!read) return std::nullopt;
    std::string& text = *read;
    // The launcher skips a byte-order mark; the checker names it apart.
    if (lines.empty()) text::SkipByteOrderMark(text);
    // Empty lines and comments are stored too: line numbers are worked out as index + 1, and
    // skipping a line here would shift every later one.
    lines.push_back({text::Trim(text), file.LastLineLength()});
  }
  return lines;
}

// Scrambled text decodes to printable ASCII, as lrset scramble writes it.
bool Decodes(std::string_view value) {
  // Only a value with "!" in front and something after it is decoded. Plain text, an empty value
  // and a lone "!" pass as they are.
  if (value.size() < 2 || value.front() != '!') return true;
  const std::string plain = setfile::DecodeString(value).substr(1);
  return std::all_of(plain.begin(), plain.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code <= 126;
  });
}

// Good for one Run, since the section line, keys and problems gather in its members. It holds the
// path by reference, so the caller's string must outlive it.
class Checker {
 public:
  Checker(dos::DosFiles& dos, const std::string& dosPath, const netware::NetworkConfig* network)
      : dos_(dos), dosPath_(dosPath), network_(network) {}

  std::vector<SetProblem> Run() {
    const std::optional<std::vector<Line>> lines = ReadLines(dos_, dosPath_);
    const config::TIni ini(dos_, dosPath_);
    if (!lines || !ini.Loaded()) {
      Add(1, "cannot be read to its end: the launcher runs nothing from it");
      return problems_;
    }
    if (ini.HadByteOrderMark()) {
      Warn(1, "the file starts with a UTF-8 byte-order mark: the launcher skips it");
    }
    ReadSections(*lines);
    // Without the section there are no keys to check, so the values are left alone and only the
    // missing section is reported.
    if (setupLine_ == 0) {
      NoSetupSection(*lines);
      return problems_;
    }
    setfile::SetIniRecord set;
    if (setfile::ReadSetRecord(dos_, dosPath_, set)) CheckValues(set);
    // CheckValues adds its findings by topic, not by line, hence the sort. Being stable, it keeps
    // findings on the same line in the order they were added.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const SetProblem& a, const SetProblem& b) { return a.line < b.line; });
    return problems_;
  }

 private:
  void Add(std::size_t line, std::string message) {
    problems_.push_back({line, std::move(message)});
  }
  void Warn(std::size_t line, std::string message) {
    problems_.push_back({line, std::move(message), true});
  }

  // The line of a key as given, else the [SETUP] line.
  std::size_t LineOf(std::string_view key) const {
    // A key that was not given has no line, so a complaint about a missing NAME, for instance,
    // lands on the [SETUP] line.
    const auto at = keys_.find(std::string(key));
    return at == keys_.end() ? setupLine_ : at->second.line;
  }

  // Only keys under the first [SETUP] are collected. Another section header ends it, and a later
  // [SETUP] is reported without being entered, so its keys are not read. A [SETUP] repeated with
  // no other section between simply continues the first.
  void ReadSections(const std::vector<Line>& lines) {
    bool inSetup = false;
    bool setupEnded = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t number = i + 1;
      const std::string& text = lines[i].text;
      if (text.starts_with('[')) {
        const bool setup = text::StUpcase(text) == kSetSection;
        if (setup && setupLine_ == 0) {
          setupLine_ = number;
          inSetup = true;
        } else if (setup && setupEnded) {
          Add(number, "a second [SETUP] section: the launcher reads only the first");
        } else if (!setup) {
          setupEnded = setupEnded || inSetup;
          inSetup = false;
        }
        continue;
      }
      if (inSetup) KeyLineOf(number, lines[i]);
    }
  }

  void KeyLineOf(std::size_t number, const Line& line) {
    const std::string& text = line.text;
    if (text.empty() || text.starts_with(';')) return;
    // The first "=" divides the line and later ones belong to the value: "cmdline = /A=1" gives
    // the key CMDLINE and the value "/A=1".
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) {
      Add(number, "no \"=\" in this line: the launcher ignores it");
      return;
    }
    const std::string key = text::StUpcase(text::Trim(std::string_view(text).substr(0, eq)));
    if (setfile::FindSetKey(key) == nullptr) {
      Add(number, "unknown key " + Shown(key) +
                      ": the launcher ignores it (the nearest known key "
                      "is " +
                      std::string(NearestKey(key)) + ")");
      return;
    }
    // Repeats leave before the length test, so a cut is reported only for the line the launcher
    // reads. The first entry in keys_ must stay as it is, because LineOf and the message point to
    // it.
    if (const auto seen = keys_.find(key); seen != keys_.end()) {
      Add(number,
          key + " again: the launcher reads the one on line " + std::to_string(seen->second.line));
      return;
    }
    keys_[key] = {number, text::Trim(std::string_view(text).substr(eq + 1))};
    if (line.length > dos::TextFile::kMaxLine) {
      Add(number, "the line is " + std::to_string(line.length) + " characters long: the launcher " +
                      "reads only the first " + std::to_string(dos::TextFile::kMaxLine) + ", so " +
                      key + " is cut");
    }
  }

  void NoSetupSection(const std::vector<Line>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& text = lines[i].text;
      if (!text.starts_with('[')) continue;
      const std::string upper = text::StUpcase(text);
      if (Distance(upper, kSetSection) <= kNearSection) {
        Add(i + 1, "no [SETUP] section (is " + Shown(text) +
                       " meant to be [SETUP]?): the launcher runs nothing from this file");
        return;
      }
    }
    Add(1, "no [SETUP] section: the launcher runs nothing from this file");
  }

  void CheckLength(std::string_view key, const std::string& value, std::size_t most) {
    // A value of exactly the limit passes; one character more is reported.
    if (value.size() <= most) return;
    Add(LineOf(key), std::string(key) + " is " + std::to_string(value.size()) +
                         " characters long: the launcher passes only the first " +
                         std::to_string(most));
  }

  void CheckValues(const setfile::SetIniRecord& set) {
    // The values in keys_ are as written, so the scrambled form can be tested here; the tests
    // below use the record that ReadSetRecord filled.
    for (const auto& [key, given] : keys_) {
      if (!Decodes(given.value)) {
        Add(given.line, key + ": the scrambled value does not decode to printable text");
      }
    }
    if (set.ProgName.empty()) {
      // The record is empty in both cases, so keys_ tells a NAME given without a value from one
      // not given at all.
      Add(LineOf("NAME"), keys_.contains("NAME") ? "NAME is empty: its menu line has no name"
                                                 : "NAME missing: its menu line has no name");
    }
    CheckLength("SERVER", set.ServerName, netware::kMaxObjectName);
    CheckLength("USER", set.ObjectName, netware::kMaxObjectName);
    CheckLength("PASSWORD", set.Password, netware::kMaxPassword);
    const bool server = !set.ServerName.empty();
    if (server && set.ObjectName.empty()) {
      Add(LineOf("SERVER"), "SERVER without USER: the launcher has no one to log in");
    }
    if (server && set.RootPath.empty()) {
      Add(LineOf("SERVER"), "SERVER without ROOT: the launcher has no server path to map");
    }
    if (!server) {
      for (std::string_view key : {"USER", "PASSWORD"}) {
        // A key given with an empty value is no complaint, as there is nothing in it to be
        // ignored.
        if (!keys_.contains(std::string(key)) || keys_.at(std::string(key)).value.empty()) continue;
        Add(LineOf(key), std::string(key) +
                             " without SERVER: only SERVER makes a server set, so nobody logs in");
      }
      // ROOT alone is fine in a local set without PROGRAM, so it is reported only when both are
      // given.
      if (!set.RootPath.empty() && !set.ExecProg.empty()) {
        Add(LineOf("ROOT"), "ROOT without SERVER: a local set uses it only when it has no PROGRAM");
      }
    }
    CheckProgram(set, server);
    for (std::string& warning : CommandLineWarnings(set.ProgCmd)) {
      Warn(LineOf("CMDLINE"), std::move(warning));
    }
    WarnOfWhatRunsUnasked(set);
  }

  void WarnOfWhatRunsUnasked(const setfile::SetIniRecord& set) {
    if (set.ExecProg.empty()) {
      Warn(LineOf("PROGRAM"),
           std::string(keys_.contains("PROGRAM") ? "PROGRAM is empty" : "no PROGRAM") +
               ": the launcher starts the command interpreter for this set");
    }
    // The width is worked out for the smallest screen, so a name that fits there draws no warning.
    const int shown = setfile::MenuNameWidth(crt::kMinScreenSize.cols);
    if (set.ProgName.size() > static_cast<std::size_t>(shown)) {
      Warn(LineOf("NAME"), "NAME is " + std::to_string(set.ProgName.size()) +
                               " characters long: the menu shows the first " +
                               std::to_string(shown) + " on an 80-column screen");
    }
    if (network_ == nullptr) return;
    for (const NetworkWarning& warning : NetworkWarnings(*network_, set)) {
      Warn(LineOf(warning.key), warning.message);
    }
  }

  // A server set's program without a drive of its own is on the drive mapped for it, which
  // exists only while the set runs: only a program on a drive of its own can be looked for.
  void CheckProgram(const setfile::SetIniRecord& set, bool server) {
    const std::string& program = set.ExecProg;
    if (program.empty()) return;
    // The size test comes first so that a one-character name is not read past its end.
    const bool onDrive = program.size() >= 2 && program[1] == ':';
    // In a server set, F:\RUN.EXE is skipped while F: is not a valid drive, and looked for when it
    // is. In a local set the program is looked for in any case.
    if (server && (!onDrive || !dos_.ValidDrive(program[0]))) return;
    if (!dos_.ExistFile(program)) {
      Add(LineOf("PROGRAM"), "PROGRAM " + Shown(program) + " is not found on the drives");
    }
  }

  dos::DosFiles& dos_;
  const std::string& dosPath_;
  const netware::NetworkConfig* network_;
  // Zero means that no [SETUP] has been found, which works because real line numbers start at 1.
  std::size_t setupLine_ = 0;
  std::map<std::string, KeyLine> keys_;
  std::vector<SetProblem> problems_;
};

}  // namespace

std::vector<SetProblem> CheckSetFile(dos::DosFiles& dos, const std::string& dosPath,
                                     const netware::NetworkConfig* network) {
  return Checker(dos, dosPath, network).Run();
}

int CheckSets(dos::DosFiles& dos, const std::vector<std::string>& files, std::ostream& out,
              std::ostream& err, const netware::NetworkConfig* network) {
  int code = 0;
  for (const std::string& file : files) {
    const std::optional<std::string> dosPath = SetFileDosPath(dos, file, err);
    if (!dosPath) {
      code = 1;
      continue;
    }
    // Asked before the check, so that a missing file gets its own message and not the one for a
    // file that cannot be read to its end.
    if (!dos.ExistFile(*dosPath)) {
      out << file << ": no such set file\n";
      code = 1;
      continue;
    }
    const std::vector<SetProblem> problems = CheckSetFile(dos, *dosPath, network);
    bool clean = true;
    for (const SetProblem& problem : problems) {
      out << file << ':' << problem.line << ": " << (problem.warning ? "warning: " : "")
          << problem.message << '\n';
      // One problem that is not a warning settles it for the file. The exit code likewise stays 1
      // once set, while the remaining files are still checked.
      clean = clean && problem.warning;
    }
    if (clean) out << file << ": OK\n";
    if (!clean) code = 1;
  }
  return code;
}

}  // namespace lanrover::lrset
