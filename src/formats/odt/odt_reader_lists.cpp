#include "formats/odt/odt_reader.h"

#include <algorithm>
#include <exception>
#include <string>

#include "base/date_time.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/number_utils.h"
#include "editor/log_editor.h"
#include "formats/odt/odt_reader_helpers.h"
#include "model/document/log_document.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "package/zip_archive_intf.h"
#include "xml/xml_utils.h"

namespace quarn {

using namespace odt;

namespace {

// The label style of an ODF number format ("1", "a", "A", "i", "I"; empty: no number).
TQuarnNumberingStyleType StyleOfNumFormat(UStringView AFormat) {
  if (AFormat.empty()) return anstNone;
  switch (AFormat[0]) {
    case u'a':
      return anstLowerLetter;
    case u'A':
      return anstUpperLetter;
    case u'i':
      return anstLowerRoman;
    case u'I':
      return anstUpperRoman;
    default:
      return anstDecimal;
  }
}

}  // namespace

// --- lists ----------------------------------------------------------------------------------------

void TQuarnODT::BeginListStyle() {
  TListStyle& st = (FCommon ? FListStylesCommon : FListStylesAuto)[Attributes().AsString(u"style:name")];
  st = TListStyle();
  FListStyle = &st;
  FListLevel = nullptr;
}

void TQuarnODT::BeginListLevel(std::string_view AName, TFrame& AFrame) {
  AFrame.Kind = fkListLevel;
  int32_t level = Attributes().AsIntegerDef(u"text:level", 0);
  FListLevel = nullptr;
  if (level < 1 || level > static_cast<int32_t>(FListStyle->Levels.size())) return;
  TListLevel& l = FListStyle->Levels[static_cast<size_t>(level - 1)];
  l = TListLevel();
  l.Defined = true;
  if (AName == "text:list-level-style-number" || AName == "text:outline-level-style") {
    l.NumFormat = Attributes().AsString(u"style:num-format");
    l.Prefix = Attributes().AsString(u"style:num-prefix");
    l.Suffix = Attributes().AsString(u"style:num-suffix");
    l.Start = std::clamp(Attributes().AsIntegerDef(u"text:start-value", 1), 0, 1000000);
    l.DisplayLevels = std::clamp(Attributes().AsIntegerDef(u"text:display-levels", 1), 1, level);
  } else {
    // A bullet, or a picture bullet shown as one.
    l.Bullet = true;
    l.BulletChar = Attributes().AsString(u"text:bullet-char");
  }
  FListLevel = &l;
}

void TQuarnODT::ReadListLevelProps() {
  TListLevel& l = *FListLevel;
  if (QNameView() == "style:list-level-label-alignment") {
    l.Left = OdfSize(Attributes().AsString(u"fo:margin-left"));
    l.FirstLine = OdfSize(Attributes().AsString(u"fo:text-indent"));
    l.HasIndents = true;
    l.LabelAlignment = true;
  } else if (Attributes().AsString(u"text:list-level-position-and-space-mode") != u"label-alignment") {
    // The older form: the label starts space-before from the indent, the text min-label-width
    // after it.
    double before = OdfSize(Attributes().AsString(u"text:space-before"));
    double label = std::max(0.0, OdfSize(Attributes().AsString(u"text:min-label-width")));
    l.Left = before + label;
    l.FirstLine = -label;
    l.HasIndents = true;
  }
}

const TQuarnODT::TListStyle* TQuarnODT::FindListStyle(UStringView AName) const {
  if (AName.empty()) return nullptr;
  auto it = FListStylesAuto.find(UString(AName));
  if (it != FListStylesAuto.end()) return &it->second;
  it = FListStylesCommon.find(UString(AName));
  return it != FListStylesCommon.end() ? &it->second : nullptr;
}

// A new list definition of nine levels from the list style; levels the style leaves out number
// "1." with the usual indents.
TQuarnNumberingsList* TQuarnODT::MakeList(const TListStyle* AStyle) {
  TQuarnNumberings* nums = FEditor->Numberings();
  auto* list = new TQuarnNumberingsList(nums, nums->NextListId());
  static_cast<ObjectList<TQuarnNumberingsList>&>(*nums).Add(list);
  for (int32_t i = 0; i < QuarnMaxNumberingLevels; ++i) {
    TQuarnNumbering* lvl = list->Add();
    const TListLevel* d = AStyle && AStyle->Levels[static_cast<size_t>(i)].Defined
                              ? &AStyle->Levels[static_cast<size_t>(i)]
                              : nullptr;
    lvl->SetStyleEx(anstxNone);
    lvl->SetAlign(oqptaLeft);
    lvl->SetStartVal(d ? d->Start : 1);
    if (d && d->Bullet) {
      lvl->SetStyle(anstBullet);
      lvl->SetText(d->BulletChar.empty() ? UString(u"\u2022") : d->BulletChar);
      if (!d->BulletFont.empty() && !d->BulletChar.empty() && lvl->CHPX())
        lvl->CHPX()->SetFontName(d->BulletFont);
    } else {
      TQuarnNumberingStyleType st = d ? StyleOfNumFormat(d->NumFormat) : anstDecimal;
      lvl->SetStyle(st);
      UString text = d ? d->Prefix : UString();
      if (st != anstNone) {
        // The numbers of the levels above that the label shows, then its own.
        int32_t shown = d ? std::clamp(d->DisplayLevels, 1, i + 1) : 1;
        for (int32_t k = i - shown + 1; k <= i; ++k) {
          text += u"%" + UString(1, static_cast<char16_t>(u'1' + k));
          if (k < i) text += u'.';
        }
      }
      text += d ? d->Suffix : UString(u".");
      lvl->SetText(text);
    }
    double left = d && d->HasIndents ? d->Left : 18.0 * (i + 2);
    double first = d && d->HasIndents ? d->FirstLine : -18.0;
    lvl->PAPX()->SetIndentLeft(left);
    lvl->PAPX()->SetIndentHanging(first < 0 ? -first : 0);
    lvl->PAPX()->SetIndentFirstLine(first > 0 ? first : 0);
  }
  return list;
}

// A heading of a level the outline style numbers takes its label; the headings of the document
// count in one list.
void TQuarnODT::NumberHeading(int32_t ALevel) {
  if (!FEditor || FStylesPass || FTargets.size() != 1) return;
  const TListLevel& d = FOutlineStyle.Levels[static_cast<size_t>(ALevel - 1)];
  if (!d.Defined || d.NumFormat.empty()) return;
  if (!FOutlineList) FOutlineList = MakeList(&FOutlineStyle);
  FPara->PAPX()->SetNumbering(FOutlineList->GetItems(ALevel - 1));
}

// A list nested in an item counts on in the list around it; a list of its own starts anew
// unless it continues the previous list of its style or the list it names.
void TQuarnODT::BeginList() {
  TOpenList l;
  l.Target = Target();
  l.Style = Attributes().AsString(u"text:style-name");
  l.Id = Attributes().AsString(u"xml:id");
  const bool nested = !FLists.empty() && FLists.back().Target == l.Target;
  if (nested) {
    if (l.Style.empty()) l.Style = FLists.back().Style;
    l.Instance = FLists.back().Instance;
  } else {
    UString other = Attributes().AsString(u"text:continue-list");
    if (!other.empty()) {
      auto it = FListsById.find(other);
      if (it != FListsById.end()) l.Instance = it->second;
    } else if (Attributes().AsString(u"text:continue-numbering") == u"true") {
      auto it = FLastListOfStyle.find(l.Style);
      if (it != FLastListOfStyle.end()) l.Instance = it->second;
    }
    if (l.Instance && !l.Id.empty()) FListsById[l.Id] = l.Instance;
  }
  FLists.push_back(l);
}

// The paragraph that opens a list item takes the label of its level; the item's later
// paragraphs, and those of a list header, stand at the text's indent without one.
void TQuarnODT::NumberPara(const UString& AParaListStyle, TQuarnAttributes* AParaStyle) {
  if (!FEditor || FItems.size() != FLists.size() || FLists.back().Target != Target()) return;
  TOpenList& list = FLists.back();
  TOpenItem& item = FItems.back();
  const UString& styleName = list.Style.empty() ? AParaListStyle : list.Style;
  const TListStyle* style = FindListStyle(styleName);
  const int32_t level = std::min(static_cast<int32_t>(FLists.size()) - 1, QuarnMaxNumberingLevels - 1);
  if (item.Header || item.Labelled) {
    const TListLevel* d = style ? &style->Levels[static_cast<size_t>(level)] : nullptr;
    if (d && d->Defined && d->HasIndents) {
      FPara->PAPX()->SetIndentLeft(d->Left);
      FPara->PAPX()->SetIndentHanging(0);
      FPara->PAPX()->SetIndentFirstLine(0);
    }
    return;
  }
  item.Labelled = true;
  if (!list.Instance || item.Restart > 0) {
    TQuarnNumberingsList* old = list.Instance;
    TQuarnNumberingsList* inst = MakeList(style);
    if (item.Restart > 0) inst->GetItems(level)->SetStartVal(item.Restart);
    // Every list of this nesting that counted in the old list counts in the new one.
    for (TOpenList& l : FLists)
      if (l.Target == list.Target && l.Instance == old) l.Instance = inst;
    const TOpenList* outer = &list;
    for (const TOpenList& l : FLists)
      if (l.Target == list.Target) {
        outer = &l;
        break;
      }
    FLastListOfStyle[outer->Style.empty() ? styleName : outer->Style] = inst;
    if (!outer->Id.empty()) FListsById[outer->Id] = inst;
  }
  FPara->PAPX()->SetNumbering(list.Instance->GetItems(level));
  // A level placed by label alignment gives its indents to the paragraph unless the paragraph's
  // style says otherwise: the nearest style of the paragraph's chain that states an indent or a
  // list style decides. One stating an indent keeps the paragraph's own, zero too (a producer
  // writes a zero to take the level's indent away); one naming only the list style, or none,
  // leaves the level's, over indents its parents (a "List Paragraph" style) give.
  const TListLevel* d = style ? &style->Levels[static_cast<size_t>(level)] : nullptr;
  if (!d || !d->Defined || !d->LabelAlignment) return;
  TQuarnPAPX* x = FPara->PAPX();
  for (TQuarnAttributes* s : Chain(AParaStyle, true)) {
    const TQuarnXmlProps& p = s->Props();
    if (p.IsAssigned(u"fo:margin-left") || p.IsAssigned(u"fo:text-indent")) {
      x->SetAsFloat(oqpiIndentLeft, x->GetIndentLeft());
      const double first = x->GetIndentFirstLine(), hanging = x->GetIndentHanging();
      x->SetAsFloat(hanging > 0 ? oqpiIndentHanging : oqpiIndentFirstLine, hanging > 0 ? hanging : first);
      return;
    }
    if (p.IsAssigned(u"style:list-style-name")) break;
  }
  for (int32_t id : {oqpiIndentLeft, oqpiIndentHanging, oqpiIndentFirstLine}) x->Remove(id);
}

}  // namespace quarn
