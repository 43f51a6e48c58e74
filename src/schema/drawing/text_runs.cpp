#include "schema/drawing/text_runs.h"

#include <string_view>
#include <utility>

#include "schema/drawing/text_body.h"

namespace quarn {

namespace {

// Run items are matched by local name, as every DrawingML child is, so a reader that cleared
// the prefixes finds them too.
std::string_view LocalName(TKivReadXML& reader) { return reader.TagView(); }

}  // namespace

TEG_TextRun::TEG_TextRun(TKIVDocBase* owner) : TKIVBase(owner, 3, 0) {}
TEG_TextRun::~TEG_TextRun() = default;

TCT_RegularTextRun* TEG_TextRun::Create_R() {
  if (FR) return FR.get();
  Clear();
  FR = std::make_unique<TCT_RegularTextRun>(FOwner);
  return FR.get();
}

TCT_TextLineBreak* TEG_TextRun::Create_Br() {
  if (FBr) return FBr.get();
  Clear();
  FBr = std::make_unique<TCT_TextLineBreak>(FOwner);
  return FBr.get();
}

TCT_TextField* TEG_TextRun::Create_Fldt() {
  if (FFld) return FFld.get();
  Clear();
  FFld = std::make_unique<TCT_TextField>(FOwner);
  return FFld.get();
}

void TEG_TextRun::ConvertToBreak() {
  if (FBr) return;
  std::unique_ptr<TCT_TextCharacterProperties> rPr = FR ? FR->TakeRPr() : nullptr;
  Clear();
  Create_Br()->GiveRPr(std::move(rPr));
}

void TEG_TextRun::ConvertToRun() {
  if (FR) return;
  std::unique_ptr<TCT_TextCharacterProperties> rPr = FBr ? FBr->TakeRPr() : nullptr;
  Clear();
  Create_R()->GiveRPr(std::move(rPr));
}

TKIVBase* TEG_TextRun::HandleElement(TKivReadXML& reader) {
  std::string_view name = LocalName(reader);
  if (name == "r") return Took(KivFirstUse(FR, FOwner));
  if (name == "br") return Took(KivFirstUse(FBr, FOwner));
  if (name == "fld") return Took(KivFirstUse(FFld, FOwner));
  return nullptr;
}

int32_t TEG_TextRun::CheckAssigned() {
  int32_t n = KivCheckChild(FR.get()) + KivCheckChild(FBr.get()) + KivCheckChild(FFld.get());
  FAssigneds.Clear();
  if (n > 0) FAssigneds.Include(xaElements);
  return n;
}

void TEG_TextRun::Write(TKivWriteXML& writer) {
  KivWriteChild(writer, FR.get(), u"a:r");
  KivWriteChild(writer, FBr.get(), u"a:br");
  KivWriteChild(writer, FFld.get(), u"a:fld");
}

void TEG_TextRun::Clear() {
  TKIVBase::Clear();
  FR.reset();
  FBr.reset();
  FFld.reset();
}

// A new item takes each run, line break or field, so the paragraph keeps them in document
// order; other names are left to the paragraph, which reports them.
TKIVBase* TEG_TextRunKivList::HandleElement(TKivReadXML& reader) {
  std::string_view name = LocalName(reader);
  if (name != "r" && name != "br" && name != "fld") return nullptr;
  return Add()->HandleElement(reader);
}

}  // namespace quarn
