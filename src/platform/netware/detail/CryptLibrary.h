#pragma once

#include <crypt.h>

namespace lanrover::netware::detail {

// The password hashing library, loaded the first time a password is hashed or checked, so that
// a run that never logs in does not map it at its start. Throws NetFileError when it cannot be
// loaded.
struct CryptLibrary {
  using CryptR = char* (*)(const char*, const char*, crypt_data*);
  using GensaltRn = char* (*)(const char*, unsigned long, const char*, int, char*, int);

  static const CryptLibrary& Get();

  CryptR crypt_r = nullptr;
  GensaltRn crypt_gensalt_rn = nullptr;
};

}  // namespace lanrover::netware::detail
