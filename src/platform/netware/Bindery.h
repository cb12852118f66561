#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanrover::netware {

// A user object: its name (upper case) and the crypt(3) yescrypt hash of its upper-cased
// password, empty for a user without one.
struct BinderyUser {
  std::string name;
  std::string hash;
};

// One user a line, "NAME:HASH" or "NAME:". Blank lines and lines starting with "#" are passed
// over. Throws NetFileError naming file and line for a line without a colon, a bad name or a
// hash that is not a crypt(3) hash.
std::vector<BinderyUser> ParseBindery(std::string_view text, const std::filesystem::path& file);
std::string FormatBindery(const std::vector<BinderyUser>& users);
// The bindery text with the user's hash replaced, every other line and byte kept as it was.
std::string WithHash(std::string_view text, std::string_view name, std::string_view hash);

const BinderyUser* FindUser(const std::vector<BinderyUser>& users, std::string_view name);

// NetWare passwords ignore case: the upper-cased password is what is hashed and checked.
std::string HashPassword(std::string_view password);
// A user without a password logs in only with an empty one. A hash that cannot be computed now
// (too little memory, a method this host does not have) is neither a match nor a mismatch; error
// then says why (an errno value).
enum class PasswordCheck { kMatch, kMismatch, kCouldNotCheck };
struct PasswordVerdict {
  PasswordCheck check = PasswordCheck::kCouldNotCheck;
  int error = 0;
};
PasswordVerdict CheckPassword(const BinderyUser& user, std::string_view password);

}  // namespace lanrover::netware
