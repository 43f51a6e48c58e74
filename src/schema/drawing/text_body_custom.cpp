// The hand-written members of the text body classes: run text, moving character properties
// between run kinds, and what a body computes from its paragraphs.
#include <algorithm>
#include <utility>

#include "schema/drawing/text_body.h"

namespace quarn {

UString TCT_RegularTextRun::Text() const { return FA_T ? FA_T->Content() : UString(); }

void TCT_RegularTextRun::SetText(const UString& text) { KivFirstUse(FA_T, FOwner)->SetContent(text); }

std::unique_ptr<TCT_TextCharacterProperties> TCT_RegularTextRun::TakeRPr() { return std::move(FA_RPr); }

void TCT_RegularTextRun::GiveRPr(std::unique_ptr<TCT_TextCharacterProperties> rPr) {
  FA_RPr = std::move(rPr);
}

std::unique_ptr<TCT_TextCharacterProperties> TCT_TextLineBreak::TakeRPr() { return std::move(FA_RPr); }

void TCT_TextLineBreak::GiveRPr(std::unique_ptr<TCT_TextCharacterProperties> rPr) { FA_RPr = std::move(rPr); }

// The largest size of a regular run in points; sizes not set and sizes of 1000 pt or more
// (beyond what the schema allows) do not count.
double TCT_TextBody::MaxFontHeight() {
  int32_t largest = 0;
  for (int32_t p = 0; p < FParas.Count(); ++p) {
    TEG_TextRunKivList* runs = FParas.Items(p)->TextRuns();
    for (int32_t r = 0; r < runs->Count(); ++r) {
      TCT_RegularTextRun* run = runs->Items(r)->Run();
      if (!run || !run->RPr()) continue;
      int32_t sz = run->RPr()->Sz();
      if (sz < 100000) largest = std::max(largest, sz);
    }
  }
  return largest / 100.0;
}

// The text of the regular runs, joined without separators.
UString TCT_TextBody::AsPlainText() {
  UString text;
  for (int32_t p = 0; p < FParas.Count(); ++p) {
    TEG_TextRunKivList* runs = FParas.Items(p)->TextRuns();
    for (int32_t r = 0; r < runs->Count(); ++r)
      if (TCT_RegularTextRun* run = runs->Items(r)->Run()) text += run->Text();
  }
  return text;
}

}  // namespace quarn
