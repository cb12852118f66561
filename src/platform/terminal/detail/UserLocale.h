#pragma once

namespace lanrover::terminal::detail {

// Takes the user's locale for characters (LC_ALL, LC_CTYPE, LANG, as every terminal program
// does) and says whether its character set is UTF-8. A UTF-8 locale that is asked for but not
// installed is still a UTF-8 terminal: C.UTF-8 stands in for it.
bool UseUserLocale();

}  // namespace lanrover::terminal::detail
