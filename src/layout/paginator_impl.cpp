#include "layout/paginator_impl.h"

#include <algorithm>
#include <climits>

#include "base/date_time.h"
#include "base/format_settings.h"
#include "base/number_utils.h"
#include "base/text_utils.h"
#include "layout/layout_document.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"

namespace quarn {

namespace {

const TQuarnCHP* MasterCHPOf(TQuarnLayoutDocument* ADoc) {
  return ADoc && ADoc->LayoutModel() ? ADoc->LayoutModel()->MasterCHP() : nullptr;
}
const TQuarnPAP* MasterPAPOf(TQuarnLayoutDocument* ADoc) {
  return ADoc && ADoc->LayoutModel() ? ADoc->LayoutModel()->MasterPAP() : nullptr;
}

// Roman numerals are written for the values they have a conventional form for.
constexpr int32_t kMaxRoman = 3999;

int32_t Incremented(int32_t AValue) { return AValue < INT32_MAX ? AValue + 1 : AValue; }

// The placeholder "%d" for a level digit.
UString Placeholder(int32_t ADigit) { return UString(1, u'%') + UString(1, char16_t(u'0' + ADigit)); }

bool HasPlaceholder(const UString& AText, int32_t ADigit) {
  return ADigit >= 1 && ADigit <= 9 && AText.find(Placeholder(ADigit)) != UString::npos;
}

// The file-name part of a path written with either separator.
UString FileNamePart(const UString& APath) {
  size_t p = APath.find_last_of(u"/\\");
  return p == UString::npos ? APath : APath.substr(p + 1);
}

// The value of the "@" switch as written (the parameter list's look-up lower-cases values, which
// would turn months into minutes).
bool PictureSwitch(const TQuarnParameterList& AParams, UString& AValue) {
  for (const TQuarnParameter* p : AParams)
    if (p->Param() == u"@") {
      AValue = p->Value();
      return true;
    }
  return false;
}

}  // namespace

UString QuarnListCounterText(TQuarnNumberingStyleType AStyle, int32_t ACounter) {
  switch (AStyle) {
    case anstLowerRoman:
    case anstUpperRoman:
      if (ACounter >= 1 && ACounter <= kMaxRoman) return IntToRoman(ACounter);
      break;
    case anstLowerLetter:
    case anstLowerLetterParen:
    case anstUpperLetter:
      // a .. z, then the letter doubled, tripled and so on.
      if (ACounter >= 1 && (ACounter - 1) / 26 < QuarnMaxLetterNumberLength)
        return StringOfChar(char16_t(u'a' + (ACounter - 1) % 26), (ACounter - 1) / 26 + 1);
      break;
    default:
      break;
  }
  return IntToStr(ACounter);
}

TQuarnPaginatorImpl::TQuarnPaginatorImpl(TQuarnLayoutDocument* AMainDoc)
    : TQuarnPaginator(MasterCHPOf(AMainDoc), MasterPAPOf(AMainDoc)), FMainDoc(AMainDoc) {}

void TQuarnPaginatorImpl::ClearFieldData() {
  Clear();
  FOutlineLevels.fill(0);
}

void TQuarnPaginatorImpl::DoParaNumbering(TQuarnLogPara* APara, TQuarnListStack& AStack,
                                          TQuarnNumberingStyleType& AStyle, int32_t& ALevel,
                                          int32_t& ACounter) {
  TQuarnPAPX* papx = APara ? APara->PAPX() : nullptr;
  TQuarnNumbering* num = papx ? papx->GetNumbering() : nullptr;
  if (!num) return;
  // A list style change at the outer level starts the list again.
  if (num->Style() != AStyle && num->Level() == 0) {
    ACounter = num->StartVal() > 0 ? num->StartVal() - 1 : 0;
    AStyle = num->Style();
  }
  // The stack holds one counter per enclosing level; levels beyond what a list can hold are
  // treated as its deepest.
  const size_t level = size_t(std::clamp(num->Level(), 0, QuarnMaxNumberingLevels - 1));
  if (AStack.size() < level) {
    // Opening a sub-list: the paragraph that opens it counts 1.
    while (AStack.size() < level) {
      AStack.push_back(ACounter);
      ACounter = 1;
    }
  } else {
    while (AStack.size() > level) {
      ACounter = AStack.back();
      AStack.pop_back();
    }
    ACounter = Incremented(ACounter);
  }
  ALevel = int32_t(level);

  const UString& text = num->Text();
  int32_t k = int32_t(AStack.size()) + 1;
  if (!HasPlaceholder(text, k)) {
    k = 10;
    for (int32_t d = 1; d <= 9; ++d)
      if (HasPlaceholder(text, d)) {
        k = d;
        break;
      }
  }
  const TQuarnNumberingStyleType style = num->Style();
  UString result = text;
  auto fill = [&]() {
    if (k <= 9) result = StringReplace(result, Placeholder(k), QuarnListCounterText(style, ACounter));
    for (size_t d = 1; d <= AStack.size() && d <= 9; ++d)
      result = StringReplace(result, Placeholder(int32_t(d)), QuarnListCounterText(style, AStack[d - 1]));
  };
  switch (style) {
    case anstDecimal:
    case anstDecimalParen: {
      UString hostText;
      if (num->StyleEx() != anstxNone && FMainDoc &&
          FMainDoc->LayoutNumberText(FSender, num->StyleEx(), ACounter, hostText)) {
        result = hostText;
      } else {
        fill();
      }
      break;
    }
    case anstLowerRoman:
    case anstLowerLetter:
    case anstLowerLetterParen:
      fill();
      result = LowerCase(result);
      break;
    case anstUpperRoman:
    case anstUpperLetter:
      fill();
      result = UpperCase(result);
      break;
    default:
      break;
  }
  APara->SetNumbText(result);
}

UString TQuarnPaginatorImpl::AutonumLGL(TQuarnLogPara* APara) {
  const TQuarnPAPX* papx = APara ? APara->OwnPAPX() : nullptr;
  const int32_t level = papx ? std::clamp(papx->GetStyledOutlineLevel(), 0, 15) : 0;
  FOutlineLevels[size_t(level)] = Incremented(FOutlineLevels[size_t(level)]);
  std::fill(FOutlineLevels.begin() + level + 1, FOutlineLevels.end(), 0);
  UString text;
  for (int32_t i = 0; i <= level; ++i) text += IntToStr(FOutlineLevels[size_t(i)]) + u".";
  return text;
}

void TQuarnPaginatorImpl::CalcField(TQuarnLogPara* APara, TQuarnCharRunSimpleField* ACharRun) {
  TQuarnSimpleField* field = ACharRun ? ACharRun->SimpField() : nullptr;
  if (!field) return;
  TQuarnDocumentProperties* props = FMainDoc ? FMainDoc->LayoutDocProps() : nullptr;
  const TQuarnParameterList& params = field->Params();
  switch (field->Type_()) {
    case asftAuthor: {
      if (!props) return;
      UString text = props->Author();
      if (params.FindAsteriks(u"Upper"))
        text = UpperCase(text);
      else if (params.FindAsteriks(u"Lower"))
        text = LowerCase(text);
      else if (params.FindAsteriks(u"FirstCap"))
        text = TitleCase(text);
      ACharRun->SetText(text);
      break;
    }
    case asftAutonumLGL:
      ACharRun->DeleteText();
      ACharRun->SetText(AutonumLGL(APara));
      break;
    case asftDate:
    case asftSaveDate: {
      if (field->Type_() == asftSaveDate && !props) return;
      ACharRun->DeleteText();
      const TDateTime when = field->Type_() == asftDate ? Now() : props->LastModified();
      UString picture;
      ACharRun->SetText(PictureSwitch(params, picture) ? FormatDateTime(picture, when)
                                                       : DateToStr(when, DefaultFormatSettings()));
      break;
    }
    case asftFilename:
      if (!props) return;
      ACharRun->DeleteText();
      ACharRun->SetText(FileNamePart(props->Filename()));
      break;
    case asftRef: {
      TQuarnBookmarks* marks =
          FMainDoc && FMainDoc->LayoutModel() ? FMainDoc->LayoutModel()->Bookmarks() : nullptr;
      const TQuarnParameter* name = nullptr;
      for (const TQuarnParameter* p : params)
        if (p->Param().empty()) {
          name = p;
          break;
        }
      TQuarnBookmark* mark = marks && name ? marks->Find(name->Value()) : nullptr;
      if (!mark) return;
      ACharRun->DeleteText();
      UString text = mark->PlainText();
      if (text.size() > MaxRefLength) text.resize(MaxRefLength);
      ACharRun->SetText(text);
      break;
    }
    case asftNumpages:
    case asftPage:
      // Room for two digits; the row drawer writes the real number.
      ACharRun->SetText(u"88");
      break;
    case asftFormula:
    case asftMergeField:
      break;
    default:
      ACharRun->SetText(field->InstrText());
      break;
  }
}

}  // namespace quarn
