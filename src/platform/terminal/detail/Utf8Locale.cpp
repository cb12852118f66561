/*
 * Makes sure a UTF-8 character locale is in force.
 */
#include "platform/terminal/detail/Utf8Locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "platform/crt/ConsoleDevice.h"

namespace lanrover::terminal::detail {

void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  // A failed setlocale leaves the earlier locale in place; this tests whichever one is in force
  // now.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    throw crt::NoTerminal("the terminal needs a UTF-8 locale, and none is installed");
  }
}

}  // namespace lanrover::terminal::detail
