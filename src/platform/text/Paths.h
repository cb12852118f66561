#pragma once

#include <string>
#include <string_view>

// DOS path text helpers: pure text, no file system access. "/" separates components as "\" does.
namespace lanrover::text {

// The part after the last separator or colon.
std::string JustFilename(std::string_view path);
// The part up to the last separator or colon, without a trailing separator except at the root
// ("C:\", "\"); empty when there is none.
std::string JustPathname(std::string_view path);
// Appends "\" unless the text is empty or already ends in ":" or a separator.
std::string AddBackSlash(std::string_view path);
// Separators become "\", doubled ones collapse, and each component is cut to the 8.3 form (8
// characters of base, 3 of extension), so a path typed on a command line becomes one DOS would
// accept.
std::string CleanPathName(std::string_view path);
// The name with its extension (if any) replaced by ext.
std::string ForceExtension(std::string_view name, std::string_view ext);
// ".EXT" appended when the part after the last separator holds no "."; empty stays empty.
std::string DefaultExtension(std::string_view name, std::string_view ext);

}  // namespace lanrover::text
