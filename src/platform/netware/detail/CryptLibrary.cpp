#include "platform/netware/detail/CryptLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/netware/NetFiles.h"

namespace lanrover::netware::detail {

namespace {

// The library's Debian name is in the package's dependencies, as a linked one would be.
constexpr const char* kSoname = LANROVER_CRYPT_SONAME;

CryptLibrary Load() {
  // Never unloaded: the functions stay valid for the rest of the run.
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    throw NetFileError(std::string("cannot load ") + kSoname + ": " + (why ? why : "unknown"));
  }
  CryptLibrary library;
  library.crypt_r = reinterpret_cast<CryptLibrary::CryptR>(::dlsym(handle, "crypt_r"));
  library.crypt_gensalt_rn =
      reinterpret_cast<CryptLibrary::GensaltRn>(::dlsym(handle, "crypt_gensalt_rn"));
  if (library.crypt_r == nullptr || library.crypt_gensalt_rn == nullptr) {
    throw NetFileError(std::string(kSoname) + " has no crypt_r or crypt_gensalt_rn");
  }
  return library;
}

}  // namespace

const CryptLibrary& CryptLibrary::Get() {
  static const CryptLibrary library = Load();
  return library;
}

}  // namespace lanrover::netware::detail
