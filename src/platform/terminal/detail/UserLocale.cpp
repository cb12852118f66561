/*
 * Sets the process's character locale from the environment and reports whether it is UTF-8, with
 * C.UTF-8 or plain C as the fallback.
 */
#include "platform/terminal/detail/UserLocale.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lanrover::terminal::detail {

namespace {

// The locale the environment names for characters, in the order setlocale reads it.
std::string AskedLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so the next one is still looked at.
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool NamesUtf8(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

}  // namespace

bool UseUserLocale() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    // setlocale refused the environment's locale, so only its name tells what was wanted:
    // "de_DE.utf8" counts as UTF-8.
    if (NamesUtf8(AskedLocale()) && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) return true;
    std::setlocale(LC_CTYPE, "C");
    return false;
  }
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace lanrover::terminal::detail
