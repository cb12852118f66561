#pragma once

#include <array>
#include <string>
#include <string_view>

#include "setfile/SetIniRecord.h"

namespace lanrover::setfile {

// How a value of [SETUP] is decoded: every value may be scrambled ("!..."); the display name
// and the program password are also taken from UTF-8 into the code page, so that their letters
// get their capitals and meet the keys typed for them (which arrive in the code page).
enum class Decoding { Scrambled, ScrambledDisplayText };

// The letter case a value is kept in: upper-cased as read, or as written (the command line:
// the host's programs and files tell case apart).
enum class LetterCase { Upper, AsWritten };

// One key of a set file's [SETUP] section and the field of the record it fills.
struct SetKey {
  std::string_view key;
  std::string SetIniRecord::*field;
  Decoding decoding;
  LetterCase letterCase;
};

// Every key the launcher reads, in the order it reads them.
inline constexpr std::array<SetKey, 8> kSetKeys = {{
    {"SERVER", &SetIniRecord::ServerName, Decoding::Scrambled, LetterCase::Upper},
    {"USER", &SetIniRecord::ObjectName, Decoding::Scrambled, LetterCase::Upper},
    {"PASSWORD", &SetIniRecord::Password, Decoding::Scrambled, LetterCase::Upper},
    {"NAME", &SetIniRecord::ProgName, Decoding::ScrambledDisplayText, LetterCase::Upper},
    {"ROOT", &SetIniRecord::RootPath, Decoding::Scrambled, LetterCase::Upper},
    {"PROGRAM", &SetIniRecord::ExecProg, Decoding::Scrambled, LetterCase::Upper},
    {"PROGPASS", &SetIniRecord::ProgPass, Decoding::ScrambledDisplayText, LetterCase::Upper},
    {"CMDLINE", &SetIniRecord::ProgCmd, Decoding::Scrambled, LetterCase::AsWritten},
}};

// The key of that name (upper case), or null for one the launcher does not read.
const SetKey* FindSetKey(std::string_view key);

// A value as written in the file, decoded as the launcher uses it: unscrambled, in the key's
// letter case, without the "!" marker. Taken by value: a value not scrambled is changed in place.
std::string DecodeSetValue(const SetKey& key, std::string written);
// The same decoded value, appended to `out`.
void AppendDecodedSetValue(const SetKey& key, std::string_view written, std::string& out);

}  // namespace lanrover::setfile
