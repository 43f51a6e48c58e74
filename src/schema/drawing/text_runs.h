// The run items of a DrawingML paragraph: each item holds one regular run, line break or field,
// and the paragraph keeps its items in one list in document order. Hand-written because an item
// has no element of its own and turns from one kind into another keeping its character
// properties (the text facades carry a run's formatting into a new line break that way).
#pragma once

#include <cstdint>
#include <memory>

#include "base/object_list.h"
#include "xml/kiv_runtime.h"

namespace quarn {

class TCT_RegularTextRun;
class TCT_TextLineBreak;
class TCT_TextField;

class TEG_TextRun : public TKIVBase {
 public:
  explicit TEG_TextRun(TKIVDocBase* owner);
  ~TEG_TextRun() override;

  TCT_RegularTextRun* Run() const { return FR.get(); }
  TCT_TextLineBreak* Br() const { return FBr.get(); }
  TCT_TextField* Fld() const { return FFld.get(); }
  // The wanted kind: returned when the item holds it, else the item is emptied and it is made.
  TCT_RegularTextRun* Create_R();
  TCT_TextLineBreak* Create_Br();
  TCT_TextField* Create_Fldt();
  // The item becomes a line break (or a run with empty text) that keeps the character
  // properties of the run (or line break) it held; a field's are not carried over.
  void ConvertToBreak();
  void ConvertToRun();

  // Reads a:r, a:br and a:fld by local name, nullptr for any other name (the paragraph reports
  // it); writes the kind it holds under its own name, nothing for an empty item.
  QUARN_KIV_ELEMENT_OVERRIDES;

 private:
  std::unique_ptr<TCT_RegularTextRun> FR;
  std::unique_ptr<TCT_TextLineBreak> FBr;
  std::unique_ptr<TCT_TextField> FFld;
};

// The run items of a paragraph in document order; an a:r, a:br or a:fld read appends one.
class TEG_TextRunKivList : public TKivOrderedItems<TEG_TextRun> {
 public:
  using TKivOrderedItems::TKivOrderedItems;
  TEG_TextRun* Add() { return AddNew(); }
  TEG_TextRun* Items(int32_t index) const { return GetItems(index); }
  void Delete(int32_t index) { FItems.Delete(index); }
  TKIVBase* HandleElement(TKivReadXML& reader);
};

}  // namespace quarn
