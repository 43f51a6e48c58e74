// A short spelling of "this class is not copied": objects with identity (a reader bound to its
// stream, a node its children point back to, a guard that undoes on exit) and sole owners of a
// resource. Deleted copies also keep the compiler from declaring moves; a class that moves
// declares its moves itself.
#pragma once

#define QUARN_NO_COPY(TClass)     \
  TClass(const TClass&) = delete; \
  TClass& operator=(const TClass&) = delete
