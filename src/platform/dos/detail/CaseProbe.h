#pragma once

#include <optional>
#include <string>

namespace lanrover::dos {

// Whether the entry `name` of the host directory `dir` is the only one of its spelling once
// upper-cased, found by looking up each other case spelling of it rather than by reading the
// directory. True only when that is sure and cheaper than reading the directory: false when
// another entry has such a spelling, when the name is not there, when a file has more than one
// link (another spelling of the same file is a second entry), or when there would be more
// spellings to try than reading the directory would cost.
bool AloneInItsCase(const std::string& dir, const std::string& name);

// Whether the entry `name` of the host directory `dir`, a valid 8.3 name, keeps its upper-cased
// spelling as its DOS name, told without reading the directory where that is sure: a name
// without small letters keeps it with no lookup at all; one all in small letters after one
// lookup of its spelling in capitals; a name of mixed case when AloneInItsCase says so. Empty
// when only the directory's listing can tell.
std::optional<bool> KeepsPlainName(const std::string& dir, const std::string& name);

}  // namespace lanrover::dos
