// libcrypto, loaded on first use (os/lazy/lazy_library.h): its digests and ciphers serve encrypted
// packages and PDFs only, and of all the libraries a command would otherwise bind when it starts,
// it has by far the most relocations.
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "os/lazy/lazy_library.h"

namespace quarn::os {

inline const TLazyLibrary kCryptoLibrary{"libcrypto.so.3", "cryptography"};

// clang-format off
#define QUARN_CRYPTO_FUNCTIONS(X) \
  X(ERR_clear_error) \
  X(ERR_error_string_n) \
  X(ERR_get_error) \
  X(EVP_CIPHER_CTX_free) \
  X(EVP_CIPHER_CTX_new) \
  X(EVP_CIPHER_CTX_set_padding) \
  X(EVP_CipherInit_ex) \
  X(EVP_CipherUpdate) \
  X(EVP_DigestFinal_ex) \
  X(EVP_DigestInit_ex) \
  X(EVP_DigestInit_ex2) \
  X(EVP_DigestUpdate) \
  X(EVP_MD_CTX_free) \
  X(EVP_MD_CTX_new) \
  X(EVP_aes_128_cbc) \
  X(EVP_aes_128_ecb) \
  X(EVP_aes_192_cbc) \
  X(EVP_aes_192_ecb) \
  X(EVP_aes_256_cbc) \
  X(EVP_aes_256_ecb) \
  X(EVP_md5) \
  X(EVP_sha1) \
  X(EVP_sha256) \
  X(EVP_sha384) \
  X(EVP_sha512) \
  X(RAND_bytes)
// clang-format on

#define QUARN_CRYPTO_DECLARE(NAME) QUARN_LAZY_FUNCTION(kCryptoLibrary, NAME)
QUARN_CRYPTO_FUNCTIONS(QUARN_CRYPTO_DECLARE)
#undef QUARN_CRYPTO_DECLARE

}  // namespace quarn::os
