// The names of the markup's Strict conformance class and their transitional twins.
//
// A package saved as Strict has the same parts and element names as a transitional one, but its
// namespaces and relationship types live under another root ("http://purl.oclc.org/ooxml/...").
// Everything that compares such a name (relationship types, namespace URIs) asks this table for
// the transitional form first, so one set of constants serves both.
#pragma once

#include "base/ustring.h"

namespace quarn {

// The transitional form of a namespace URI or relationship type, or the text itself when it is
// not a Strict name.
UString OoxmlTransitionalName(UStringView AName);
// Whether AName is a namespace URI or relationship type of the Strict class.
bool IsOoxmlStrictName(UStringView AName);

}  // namespace quarn
