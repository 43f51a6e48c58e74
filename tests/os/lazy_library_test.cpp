// Libraries loaded on first use: every function the engine declares is found in the library it
// names (a renamed library or a misspelt function fails here rather than in a user's command),
// and one that cannot be loaded is a clear error.
#include "os/lazy/lazy_library.h"

#include <gtest/gtest.h>

#include <string>

#include "os/clipboard/x11_internal.h"
#include "os/compound/gsf_internal.h"
#include "os/draw/cairo_internal.h"
#include "os/image/tiff_internal.h"
#include "os/lazy/crypto_library.h"

namespace quarn::os {
namespace {

#define QUARN_NAME_OF(NAME) #NAME,

TEST(LazyLibraryTest, EveryDeclaredFunctionIsInItsLibrary) {
  for (const char* name : {QUARN_GSF_FUNCTIONS(QUARN_NAME_OF)}) {
    EXPECT_NE(kGsfLibrary.Symbol(name), nullptr) << name;
  }
  for (const char* name : {QUARN_TIFF_FUNCTIONS(QUARN_NAME_OF)}) {
    EXPECT_NE(kTiffLibrary.Symbol(name), nullptr) << name;
  }
  for (const char* name : {QUARN_CAIRO_FUNCTIONS(QUARN_NAME_OF)}) {
    EXPECT_NE(kCairoLibrary.Symbol(name), nullptr) << name;
  }
  for (const char* name : {QUARN_X11_FUNCTIONS(QUARN_NAME_OF)}) {
    EXPECT_NE(kX11Library.Symbol(name), nullptr) << name;
  }
  for (const char* name : {QUARN_CRYPTO_FUNCTIONS(QUARN_NAME_OF)}) {
    EXPECT_NE(kCryptoLibrary.Symbol(name), nullptr) << name;
  }
  EXPECT_TRUE(kGsfLibrary.Loaded());
}

const TLazyLibrary kMissing{"libquarn-no-such-library.so.1", "test"};
// Declared as the engine declares a library's functions, against a library that is not there.
inline const TLazyFunction<kMissing, int(const char*)> missing_function{"missing_function"};

TEST(LazyLibraryTest, AMissingLibraryOrFunctionIsAClearError) {
  EXPECT_FALSE(kMissing.Loaded());
  try {
    missing_function("x");
    ADD_FAILURE() << "a missing library was called";
  } catch (const ELibraryError& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind("the test library libquarn-no-such-library.so.1 cannot be loaded: ", 0),
        0u)
        << e.what();
  }
  try {
    kTiffLibrary.Symbol("TIFFNoSuchFunction");
    ADD_FAILURE() << "a missing function was found";
  } catch (const ELibraryError& e) {
    EXPECT_EQ(std::string(e.what()),
              "the TIFF picture library libtiff.so.6 has no function TIFFNoSuchFunction");
  }
}

#undef QUARN_NAME_OF

}  // namespace
}  // namespace quarn::os
