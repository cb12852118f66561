#include "platform/netware/Bindery.h"

#include <crypt.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>
#include <utility>

#include "platform/netware/NetCfg.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/detail/CryptLibrary.h"
#include "platform/text/Strings.h"

namespace lanrover::netware {

namespace {

// The password lives in these buffers only while it is hashed; they are wiped afterwards.
struct CryptBuffer {
  crypt_data data{};
  // explicit_bzero is used because a plain memset of memory about to be released may be optimised
  // away.
  ~CryptBuffer() { explicit_bzero(&data, sizeof data); }
};

class SecretText {
 public:
  explicit SecretText(std::string_view text) : text_(text::StUpcase(text)) {}
  // Not copyable, so no second buffer with the password is made from this one.
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { explicit_bzero(text_.data(), text_.size()); }
  const char* c_str() const { return text_.c_str(); }

 private:
  std::string text_;
};

// The library says EINVAL also when its working area cannot be had: whether the address space
// has room for a working area of the largest usual size (yescrypt's default takes 16 MiB) tells
// the two apart.
bool MemoryShort() {
  constexpr std::size_t kWorkingArea = 32u << 20;
  void* area =
      ::mmap(nullptr, kWorkingArea, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (area == MAP_FAILED) return true;
  ::munmap(area, kWorkingArea);
  return false;
}

bool ValidHash(std::string_view hash) {
  // A user without a password has nothing after the colon.
  if (hash.empty()) return true;
  if (hash.front() != '$' || hash.size() < 4) return false;
  return std::all_of(hash.begin(), hash.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    // Refusing ':' here also refuses a line with a second colon, since ParseBindery splits at the
    // first one only.
    return code > ' ' && code < 127 && c != ':';
  });
}

}  // namespace

std::vector<BinderyUser> ParseBindery(std::string_view text, const std::filesystem::path& file) {
  std::vector<BinderyUser> users;
  // A set of the names in the list, so that the check for a name given twice costs the same at
  // every line however large the bindery. Room for a user a line is taken once, so the list
  // never moves and the set's views of its names stay valid.
  std::unordered_set<std::string_view> names;
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  users.reserve(lines);
  names.reserve(lines);
  int line = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const auto fail = [&](const std::string& why) {
      throw NetFileError(file.string() + ":" + std::to_string(line) + ": " + why);
    };
    if (text::Trim(raw).empty() || raw.front() == '#') continue;
    const std::size_t colon = raw.find(':');
    if (colon == std::string_view::npos) fail("expected NAME:HASH (the line has no colon)");
    const std::string_view name = raw.substr(0, colon);
    const std::string_view hash = raw.substr(colon + 1);
    if (name.empty() || name.size() > kNameLength ||
        std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '%'; })) {
      fail("the user name is empty, too long or holds blanks");
    }
    if (!ValidHash(hash)) fail("the password hash is not a crypt(3) hash");
    users.push_back({NetName(name), std::string(hash)});
    if (!names.insert(users.back().name).second) {
      fail("user " + users.back().name + " is given twice");
    }
  }
  return users;
}

std::string FormatBindery(const std::vector<BinderyUser>& users) {
  std::string text;
  for (const BinderyUser& user : users) text += user.name + ":" + user.hash + "\n";
  return text;
}

std::string WithHash(std::string_view text, std::string_view name, std::string_view hash) {
  const std::string key = NetName(name);
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    const std::size_t colon = line.find(':');
    // The test for an empty line must come first, as front and back need a character.
    if (!line.empty() && line.front() != '#' && colon != std::string_view::npos &&
        NetName(line.substr(0, colon)) == key) {
      out.append(line.substr(0, colon + 1));
      out.append(hash);
      // The old hash ran up to the carriage return, so it is put back: "BOB:old\r" becomes
      // "BOB:new\r".
      if (line.back() == '\r') out += '\r';
    } else {
      out.append(line);
    }
    if (end < text.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

// The pointer leads into users and holds only while that vector is neither changed nor destroyed.
const BinderyUser* FindUser(const std::vector<BinderyUser>& users, std::string_view name) {
  const std::string key = NetName(name);
  const auto it = std::find_if(users.begin(), users.end(),
                               [&](const BinderyUser& user) { return user.name == key; });
  return it == users.end() ? nullptr : &*it;
}

std::string HashPassword(std::string_view password) {
  if (password.empty()) return {};
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  const detail::CryptLibrary& crypt = detail::CryptLibrary::Get();
  // With no random bytes passed in, the library draws the salt itself; a cost of 0 asks for its
  // default.
  if (crypt.crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting) == nullptr) {
    throw NetFileError("cannot make a yescrypt salt");
  }
  const SecretText secret(password);
  auto buffer = std::make_unique<CryptBuffer>();
  const char* hash = crypt.crypt_r(secret.c_str(), setting, &buffer->data);
  // crypt_r may report failure by a string starting with '*' instead of null, so the first
  // character is checked too.
  if (hash == nullptr || hash[0] != '$') throw NetFileError("cannot hash the password");
  // hash points into buffer; the returned string copies it before buffer is wiped.
  return hash;
}

PasswordVerdict CheckPassword(const BinderyUser& user, std::string_view password) {
  if (user.hash.empty()) {
    return {password.empty() ? PasswordCheck::kMatch : PasswordCheck::kMismatch, 0};
  }
  const SecretText secret(password);
  std::unique_ptr<CryptBuffer> buffer(new (std::nothrow) CryptBuffer);
  if (!buffer) return {PasswordCheck::kCouldNotCheck, ENOMEM};
  errno = 0;
  const char* hash =
      detail::CryptLibrary::Get().crypt_r(secret.c_str(), user.hash.c_str(), &buffer->data);
  // The library gives no hash, or one of its failure tokens ("*0", "*1"), when it could not
  // compute one: that says nothing of the password.
  if (hash == nullptr || hash[0] != '$') {
    const int error = errno;
    return {PasswordCheck::kCouldNotCheck, error == ENOMEM || MemoryShort() ? ENOMEM : EINVAL};
  }
  const std::size_t length = std::strlen(hash);
  // The comparison takes the same time wherever the hashes differ.
  if (length != user.hash.size()) return {PasswordCheck::kMismatch, 0};
  unsigned char difference = 0;
  for (std::size_t i = 0; i < length; ++i) {
    difference |= static_cast<unsigned char>(hash[i] ^ user.hash[i]);
  }
  return {difference == 0 ? PasswordCheck::kMatch : PasswordCheck::kMismatch, 0};
}

}  // namespace lanrover::netware
