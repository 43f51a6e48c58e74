// The part documents of WordprocessingML: one XML part of a package read into a tree of schema
// objects under a root class and written back. The main document, the styles, the numbering and
// the font table all take this shape with a root of their own.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "base/streams.h"
#include "schema/wordml/enumerations.h"
#include "xml/kiv_runtime.h"

namespace quarn {

// Lets the drawing frame's word-processing shapes read their text boxes (WordprocessingML).
void KivRegisterWordShapeTextBoxes();

// TRoot derives from TKIVRootBase and is created with the document as its owner. The first
// document registers the WordprocessingML names in the shared table. The reader
// strips prefixes (local names) and takes any mc:Choice; the writer of each save carries the
// prefix "w" for element and attribute names.
template <class TRoot>
class TDocxPartDocument : public TKIVPartDocument {
 public:
  TDocxPartDocument() : TKIVPartDocument(krfWordprocessing) {
    G_KIV_WordEnums();  // callers of StrToEnum find the WordprocessingML names from the first document on
    KivRegisterWordShapeTextBoxes();
    SetRoot(std::make_unique<TRoot>(this));
  }
  TRoot* Root() const { return static_cast<TRoot*>(RootObject()); }

  // A save with a class filter writes the root's child only when it is of exactly that class
  // (nothing but the declaration otherwise); without one every child is written. The filter
  // stays with the root as the last save left it.
  void SaveToStream(TStream& stream, const std::type_info* classToWrite = nullptr) {
    Root()->SetWriteFilter(classToWrite);
    TKIVPartDocument::SaveToStream(stream);
  }
  void SaveToFile(const std::string& fileName, const std::type_info* classToWrite = nullptr) {
    Root()->SetWriteFilter(classToWrite);
    TKIVPartDocument::SaveToFile(fileName);
  }
  // The filter as a type: doc.SaveToStreamOf<TCT_Document>(stream).
  template <class TFilter>
  void SaveToStreamOf(TStream& stream) {
    SaveToStream(stream, &typeid(TFilter));
  }
  template <class TFilter>
  void SaveToFileOf(const std::string& fileName) {
    SaveToFile(fileName, &typeid(TFilter));
  }

 protected:
  void PrepareWriter(TKivWriteXML& writer) override { writer.SetNamespace(u"w"); }
};

}  // namespace quarn
