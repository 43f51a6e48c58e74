#include "formats/rtf/rtf_read_internal.h"

#include <numbers>

#include "model/graphics/shape_types.h"
#include "os/fonts/symbol_text.h"

namespace quarn::rtf {

void TRtfDestination::ParseByte(uint8_t AByte) { FText.AddByte(AByte, FReader->CodePage()); }

int32_t TRtfDestFontTable::NameCodePage() const {
  int32_t cp = FCurr >= 0 ? FFonts[FCurr].CodePage : 0;
  return cp != 0 ? cp : FReader->CodePage();
}

// --- destinations ------------------------------------------------------------------------------

class TRtfDestPict : public TRtfDestStream {
 public:
  using TRtfDestStream::TRtfDestStream;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    switch (AProp) {
      case ipropPictureBMP:
        SetType(aptBMP);
        break;
      case ipropPictureJPG:
        SetType(aptJPG);
        break;
      case ipropPicturePNG:
        SetType(aptPNG);
        break;
      case ipropPictureEMF:
        SetType(aptEMF);
        break;
      case ipropPictureWMF:
        SetType(aptWMF);
        break;
      case ipropPicturePIC:
        SetType(aptPIC);
        break;
      case ipropPictureRAW:
        SetType(aptRAW);
        break;
      case ipropPictWidth:
        FWidth = AValue / 20;
        break;
      case ipropPictHeigth:
        FHeight = AValue / 20;
        break;
      case ipropPictGoalWidth:
        FGoalWidth = AValue / 20.0;
        break;
      case ipropPictGoalHeight:
        FGoalHeight = AValue / 20.0;
        break;
      case ipropPictScaleX:
        FScaleX = AValue / 100.0;
        break;
      case ipropPictScaleY:
        FScaleY = AValue / 100.0;
        break;
      default:
        break;
    }
  }
  void EndDest() override;

 private:
  void SetType(TQuarnPictureType AType) {
    FType_ = AType;
    if (AType != aptWMF || FStream.Size() > 0) return;
    // A placeable header in front of the metafile records, so the picture knows its frame.
    const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 0, 0, 96, 0, 0};
    uint16_t sum = 0;
    for (uint16_t w : words) sum ^= w;
    for (uint16_t w : words) {
      Write(static_cast<uint8_t>(w & 0xFF));
      Write(static_cast<uint8_t>(w >> 8));
    }
    Write(static_cast<uint8_t>(sum & 0xFF));
    Write(static_cast<uint8_t>(sum >> 8));
  }
  void AddBitmapFileHeader();
  TQuarnPictureType FType_ = aptUnknown;
  int32_t FWidth = 0, FHeight = 0;
  double FGoalWidth = 0, FGoalHeight = 0;
  double FScaleX = 1.0, FScaleY = 1.0;
};

// "\dibitmap" data is a bitmap without its file header; the picture store reads bitmap files.
void TRtfDestPict::AddBitmapFileHeader() {
  const int64_t size = FStream.Size();
  const uint8_t* d = FStream.Memory();
  if (size < 40 || (d[0] == 'B' && d[1] == 'M')) return;
  auto le32 = [&](int i) {
    return uint32_t(d[i]) | uint32_t(d[i + 1]) << 8 | uint32_t(d[i + 2]) << 16 | uint32_t(d[i + 3]) << 24;
  };
  uint32_t headerSize = le32(0);
  if (headerSize < 40 || headerSize > size) return;
  uint32_t bitCount = uint32_t(d[14]) | uint32_t(d[15]) << 8;
  uint32_t compression = le32(16), used = le32(32);
  uint64_t colors = used != 0 ? used : (bitCount <= 8 ? (uint64_t(1) << bitCount) : 0);
  uint64_t offset = 14 + uint64_t(headerSize) + colors * 4 + (headerSize == 40 && compression == 3 ? 12 : 0);
  if (offset > uint64_t(size) + 14) return;
  uint64_t total = uint64_t(size) + 14;
  uint8_t h[14] = {'B', 'M'};
  for (int i = 0; i < 4; ++i) {
    h[2 + i] = static_cast<uint8_t>(total >> (8 * i));
    h[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
  }
  std::string data(reinterpret_cast<const char*>(h), 14);
  data.append(reinterpret_cast<const char*>(d), static_cast<size_t>(size));
  FStream.Clear();
  FStream.WriteBuffer(data);
}

// A size in points that a page could hold; anything else falls back to the picture's own size.
bool SaneSize(double APoints) { return std::isfinite(APoints) && APoints > 0 && APoints <= 20000; }

bool ShapeFloats(const TRtfDestShapeInst* AShape);

void TRtfDestPict::EndDest() {
  TRtfDestStream::EndDest();
  if (FTooLarge || FStream.Size() == 0 || FType_ == aptUnknown) return;
  if (FType_ == aptBMP) AddBitmapFileHeader();
  UString ext(QuarnPictureTypeName[FType_]);
  FStream.SetPosition(0);
  TQuarnPicture* pic = nullptr;
  try {
    pic = FReader->Doc()->Pictures()->AddPicture(FStream, ext);
  } catch (const Exception&) {
    pic = nullptr;  // undecodable picture data: the picture is left out, the text goes on
  }
  FStream.Clear();
  if (!pic) return;
  TQuarnLogPara* para = FReader->GetPara();
  TQuarnGraphicObj* g = nullptr;
  if (FReader->FShape && FReader->FShapePropName == u"pib" && ShapeFloats(FReader->FShape)) {
    // The picture of a shape floats where the shape's edges and wrap place it, anchored in the
    // paragraph the shape stands in; the shape places it once all its properties are read.
    g = para->AddGraphic(new TQuarnGraphicPicture(pic));
    g->SetWrap(agowInFront);
  } else {
    g = para->Runs()->AddGraphic(pic)->Graphic();
    g->SetWrap(agowInLine);
  }
  double w = FGoalWidth * FScaleX, h = FGoalHeight * FScaleY;
  if (!SaneSize(w)) w = FWidth;
  if (!SaneSize(h)) h = FHeight;
  if (SaneSize(w)) g->SetWidth(w);
  if (SaneSize(h)) g->SetHeight(h);
  FReader->FLastPicture = g;
}

class TRtfDestField : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  bool HasDocText() const override { return FType == idestFieldResult; }
  void BeginDest() override {
    TRtfDestination::BeginDest();
    // A field inside another field's result: the outer field's state comes back at the end.
    std::swap(FSaved.RunType, FReader->FField.RunType);
    std::swap(FSaved.Hyperlink, FReader->FField.Hyperlink);
    std::swap(FSaved.SimpField, FReader->FField.SimpField);
    std::swap(FSaved.OwnedField, FReader->FField.OwnedField);
  }
  void ChangeType(TRtfIDEST AType) override {
    if (FType == idestFieldInstr && AType == idestFieldResult) Interpret();
    FType = AType;
  }
  void ParseByte(uint8_t AByte) override {
    if (FType != idestFieldResult && !FInstrDone) TRtfDestination::ParseByte(AByte);
  }
  void ParseUnit(char16_t AUnit) override {
    if (FType != idestFieldResult && !FInstrDone) TRtfDestination::ParseUnit(AUnit);
  }
  void ApplyKeyword(TRtfIPROP AProp, int32_t) override {
    if (AProp == ipropDataField) FInstrDone = true;
  }
  void EndDest() override {
    TRtfDestination::EndDest();
    auto& f = FReader->FField;
    if (FType == idestFieldInstr) Interpret();  // an instruction with no result after it
    // A page number or page count saved with an empty result (a header written before its
    // pages were counted) is still a field: with no text its field would be lost, so it gets a
    // run of its own, given the page's number at layout as any simple page field is.
    if (f.OwnedField && f.RunType == acrtSimpleField &&
        (f.OwnedField->Type_() == asftPage || f.OwnedField->Type_() == asftNumpages)) {
      TQuarnCHPX* chp = FReader->CHP();
      FReader->GetPara()->Runs()->AddSimpleField(chp && chp->Count() > 0 ? chp : nullptr,
                                                 f.OwnedField.release(), true);
    }
    f.RunType = FSaved.RunType;
    f.Hyperlink = FSaved.Hyperlink;
    f.SimpField = FSaved.SimpField;
    f.OwnedField = std::move(FSaved.OwnedField);  // frees a field no result run took
  }

 private:
  void Interpret();
  bool FInstrDone = false;
  TRtfReader::FieldState FSaved;
};

namespace {

// Splits a field instruction into words: a quoted word loses its quotes, "\x" switches stay.
std::vector<UString> InstrWords(const UString& AInstr) {
  std::vector<UString> words;
  size_t i = 0, n = AInstr.size();
  while (i < n) {
    while (i < n && AInstr[i] <= u' ') ++i;
    if (i >= n) break;
    UString w;
    if (AInstr[i] == u'"') {
      ++i;
      while (i < n && AInstr[i] != u'"') w.push_back(AInstr[i++]);
      ++i;
    } else {
      while (i < n && AInstr[i] > u' ') w.push_back(AInstr[i++]);
    }
    words.push_back(std::move(w));
  }
  return words;
}

}  // namespace

void TRtfDestField::Interpret() {
  UString instr = Trimmed(FText.Take());
  if (instr.empty()) return;
  std::vector<UString> words = InstrWords(instr);
  UString name = UpperCase(words[0]);
  auto& f = FReader->FField;
  // A shape field only wraps the shape written as its result: that result is the content, and no
  // field computes it again.
  if (name == u"SHAPE") return;
  if (name == u"HYPERLINK") {
    // The target is the first argument that belongs to no switch; "\l" names a bookmark, "\o"
    // (tip), "\t" (frame) and "\m" take an argument that is not the target.
    UString address, anchor;
    for (size_t i = 1; i < words.size(); ++i) {
      const UString& w = words[i];
      if (w.size() == 2 && w[0] == u'\\') {
        char16_t sw = static_cast<char16_t>(w[1] | 0x20);
        if ((sw == u'l' || sw == u'o' || sw == u't' || sw == u'm') && i + 1 < words.size()) {
          if (sw == u'l') anchor = words[i + 1];
          ++i;
        }
        continue;
      }
      if (address.empty()) address = w;
    }
    if (address.empty() && anchor.empty()) return;
    TQuarnHyperlinks* links = FReader->Doc()->Hyperlinks();
    if (!links) return;
    TQuarnHyperlink* h = address.empty()
                             ? links->Add(anchor, ahtBookmark)
                             : links->Add(anchor.empty() ? address : address + u"#" + anchor, ahtURL);
    f.Hyperlink = h;
    f.RunType = acrtHyperlink;
    return;
  }
  // The rest starts after the first word, or after its closing quote.
  size_t restStart = instr[0] == u'"' ? instr.find(u'"', 1) : instr.find_first_of(u" \t");
  restStart = restStart == UString::npos ? instr.size() : restStart + 1;
  UString rest = Trimmed(instr.substr(restStart));
  UString full = rest.empty() ? name : name + u" " + rest;
  std::unique_ptr<TQuarnSimpleField> field = CreateSimpleField(full);
  if (!field || field->Type_() == asftUnknown)
    field = std::make_unique<TQuarnSimpleField>(full, asftMergeField);
  f.SimpField = field.get();
  f.OwnedField = std::move(field);
  f.RunType = acrtSimpleField;
}

class TRtfDestBookmark : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    if (AProp == ipropBkmkColFirst)
      FColFirst = AValue;
    else if (AProp == ipropBkmkColLast)
      FColLast = AValue;
  }
  void EndDest() override;

 private:
  int32_t FColFirst = -1, FColLast = -1;
};

void TRtfDestBookmark::EndDest() {
  TRtfDestination::EndDest();
  UString name = Trimmed(FText.Take());
  if (name.empty()) return;
  TQuarnBookmarks* marks = FReader->Doc()->Bookmarks();
  if (!marks) return;
  UString key = LowerCase(name);
  if (FType == idestBkmkStart) {
    // A name already in use keeps its first bookmark: names identify bookmarks.
    if (marks->Find(name) || FReader->FOpenBookmarks.count(key)) return;
    TQuarnLogPara* para = FReader->GetPara();
    auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
    TQuarnFieldSelectionImpl* s = sel.get();
    TQuarnBookmark* bm = marks->Add(name, std::move(sel));
    bm->SetFirstCol(FColFirst);
    bm->SetLastCol(FColLast);
    // The marker run owns the bookmark, so one left open at the end goes with its paragraph.
    TQuarnCharRunLinked* run = para->Runs()->AddLinked(nullptr, bm, acrltBookmark);
    s->SetFirstPara(para);
    s->SetLastPara(para);
    s->SetFirstRun(run);
    s->SetLastRun(run);
    FReader->FOpenBookmarks[key] = bm;
    return;
  }
  auto it = FReader->FOpenBookmarks.find(key);
  if (it == FReader->FOpenBookmarks.end()) return;
  TQuarnBookmark* bm = it->second;
  FReader->FOpenBookmarks.erase(it);
  auto* s = dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection());
  TQuarnLogPara* para = FReader->GetPara();
  if (!s || !s->FirstRun() || (s->FirstPara() == para && para->CRLast() == s->FirstRun())) return;
  para->EndBookmark(bm);
}

class TRtfDestComment : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ApplyKeyword(TRtfIPROP AProp, int32_t) override {
    if (AProp == ipropPar) FText.AddUnit(u'\r');
  }
  void ChildEndDest(TRtfDestination* AChild) override {
    if (AChild->Type() == idestAnnRef) FRef = Trimmed(AChild->TakeText());
  }
  void EndDest() override;

 private:
  UString FRef;
};

void TRtfDestComment::EndDest() {
  TRtfDestination::EndDest();
  auto& open = FReader->FOpenComments;
  if (FType == idestAnnStart) {
    UString id = Trimmed(FText.Take());
    TQuarnLogPara* para = FReader->GetPara();
    const TQuarnCHPX* chp = FReader->CHP()->Count() > 0 ? FReader->CHP() : nullptr;
    TQuarnComment* c = para->AppendComment(chp, UString(), UString());
    if (TQuarnComments* list = FReader->Doc()->Comments()) list->Add(c);
    open[id] = c;
    FReader->FLastComment = c;
    return;
  }
  if (FType == idestAnnEnd) {
    auto it = open.find(Trimmed(FText.Take()));
    if (it != open.end()) FReader->GetPara()->EndComment(it->second);
    return;
  }
  auto it = open.find(FRef);
  if (it == open.end()) return;
  TStringList& lines = it->second->Text();
  lines.Clear();
  UString text = FText.Take();
  size_t start = 0;
  while (start <= text.size()) {
    size_t cr = text.find(u'\r', start);
    if (cr == UString::npos) cr = text.size();
    UString line = text.substr(start, cr - start);
    if (!(cr == text.size() && line.empty() && start > 0)) lines.Add(line);
    start = cr + 1;
  }
}

class TRtfDestStringParam : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void EndDest() override {
    if (FType == idestAnnRef) {
      TRtfDestination::EndDest();  // the annotation takes the text
      return;
    }
    TRtfDestination::EndDest();
    UString text = Trimmed(FText.Take());
    if (FType == idestGenerator) {
      if (!text.empty() && text.back() == u';') text.pop_back();
      FReader->FGenerator = text;
    } else if (FReader->FLastComment && FType == idestAnnAuthor) {
      FReader->FLastComment->SetAuthor(text);
    } else if (FReader->FLastComment && FType == idestAnnInitials) {
      FReader->FLastComment->SetInitials(text);
    }
  }
};

namespace {

// A bullet drawn from a symbol family's private code points (U+F020..U+F0FF) reads as the
// Unicode character that family shows there, so it prints without the family and without the
// label's font. AFamily is the label's font's; when that names no symbol family (writers leave
// a font the machine lacks out of the font table), the characters are read as the families
// bullets come from: U+F0B7 as the symbol font's bullet, the others as dingbats.
UString BulletText(const UString& AText, os::TSymbolFamily AFamily) {
  UString t;
  for (char16_t c : AText) {
    if (c == u'\t' || c == u' ') continue;
    if (c == u'\u00b7') {
      t.push_back(u'\u2022');
    } else if (c >= u'\uf020' && c <= u'\uf0ff') {
      const os::TSymbolFamily family = AFamily != os::TSymbolFamily::None ? AFamily
                                       : c == u'\uf0b7'                   ? os::TSymbolFamily::Symbol
                                                                          : os::TSymbolFamily::Wingdings;
      const UString shown = os::MapSymbolText(family, UString(1, c));
      t += shown == UString(1, c) ? UString(u"\u2022") : shown;
    } else {
      t.push_back(c);
    }
  }
  return t.empty() ? UString(u"\u2022") : t;
}

// A level's label from its "\leveltext": the first character counts the characters that follow,
// and characters 0 to 8 stand for the numbers of levels 1 to 9.
UString LevelTextOf(const UString& ARaw) {
  if (ARaw.empty()) return UString();
  size_t n = std::min<size_t>(ARaw[0], ARaw.size() - 1);
  UString out;
  for (size_t i = 1; i <= n; ++i) {
    char16_t c = ARaw[i];
    if (c < 9) {
      out += u'%';
      out += static_cast<char16_t>(u'1' + c);
    } else {
      out += c;
    }
  }
  return out;
}

void SetLevelIndents(TQuarnNumbering* ALevel, int32_t ALi, int32_t AFi) {
  TQuarnPAPX* pap = ALevel->PAPX();
  if (!pap) return;
  pap->SetIndentLeft(ALi / 20.0);
  if (AFi < 0)
    pap->SetIndentHanging(-(AFi / 20.0));  // in floating point: the least int32 has no negation
  else
    pap->SetIndentFirstLine(AFi / 20.0);
}

}  // namespace

// The list table: list definitions with their levels.
class TRtfDestListTable : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ParseByte(uint8_t AByte) override {
    if (FTextGroup > 0 && FTextKind == ipropLevelText) TRtfDestination::ParseByte(AByte);
  }
  void ParseUnit(char16_t AUnit) override {
    if (FTextGroup > 0 && FTextKind == ipropLevelText) TRtfDestination::ParseUnit(AUnit);
  }
  void EndGroup() override {
    if (FTextGroup > 0 && FGroupLevel == FTextGroup) {
      if (FTextKind == ipropLevelText) FRawText = FText.Take();
      FText.Clear();
      FTextGroup = 0;
    } else if (FLevel && FGroupLevel == FLevelGroup) {
      EndLevel();
    } else if (FList && FGroupLevel == FListGroup) {
      FList = nullptr;
    }
    TRtfDestination::EndGroup();
  }
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;

 private:
  void EndLevel();
  TQuarnNumberingsList* FList = nullptr;
  TQuarnNumbering* FLevel = nullptr;
  int32_t FListGroup = 0, FLevelGroup = 0, FTextGroup = 0;
  TRtfIPROP FTextKind = ipropNil;
  int32_t FNfc = 0, FStart = 1, FJc = 0, FLi = 0, FFi = 0;
  bool FHasIndents = false;
  UString FRawText;
};

// The revision table: the authors of tracked changes, one entry each, in order.
class TRtfDestRevTable : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void EndComposedValue() override;
};

// The list override table: "\ls" numbers of the body by the lists they stand for.
class TRtfDestListOverrideTable : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ParseByte(uint8_t) override {}
  void ParseUnit(char16_t) override {}
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    if (AProp == ipropListOverride) {
      FListId = FLs = -1;
    } else if (AProp == ipropListId && FGroupLevel == 1) {
      FListId = AValue;
    } else if (AProp == ipropLS && FGroupLevel == 1) {
      FLs = AValue;
    }
  }
  void EndGroup() override;

 private:
  int32_t FListId = -1, FLs = -1;
};

// A legacy paragraph numbering ("\pn"): its level, number format, start and the texts before and
// after the number. Each numbered paragraph repeats it; paragraphs with the same description share
// one list, so their numbers run on.
class TRtfDestPn : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void ParseByte(uint8_t AByte) override {
    if (FTextGroup > 0) TRtfDestination::ParseByte(AByte);
  }
  void ParseUnit(char16_t AUnit) override {
    if (FTextGroup > 0) TRtfDestination::ParseUnit(AUnit);
  }
  void EndGroup() override {
    if (FTextGroup > 0 && FGroupLevel == FTextGroup) {
      (FTextKind == ipropPnTxtA ? FAfter : FBefore) = FText.Take();
      FTextGroup = 0;
    }
    TRtfDestination::EndGroup();
  }
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    switch (AProp) {
      case ipropPnLvl:
        FLevel = std::clamp(AValue - 1, 0, QuarnMaxNumberingLevels - 1);
        break;
      case ipropPnLvlBlt:
        FBullet = true;
        FLevel = 0;
        break;
      case ipropPnLvlBody:
        FLevel = 0;
        break;
      case ipropPnLvlCont:
        FCont = true;
        break;
      case ipropPnFormat:
        FFormat = AValue;
        break;
      case ipropPnStart:
        FStart = AValue;
        break;
      case ipropPnIndent:
        FIndent = AValue;
        break;
      case ipropPnTxtA:
      case ipropPnTxtB:
        FText.Clear();
        FTextKind = AProp;
        FTextGroup = FGroupLevel;
        break;
      default:
        break;
    }
  }
  void EndDest() override;

 private:
  // Without "\pnindent" the label still gets the usual quarter inch before the text, so it is
  // never drawn over the first letter.
  int32_t FLevel = 0, FFormat = 0, FStart = 1, FIndent = 360;
  bool FBullet = false, FCont = false;
  int32_t FTextGroup = 0;
  TRtfIPROP FTextKind = ipropNil;
  UString FBefore, FAfter;
};

// A shape property's name ("\\sn") or value ("\\sv"): text for the shape being read, never for the
// document. The value of the picture property ("pib") holds a picture, read as one in the line.
class TRtfDestShape : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void BeginDest() override {
    TRtfDestination::BeginDest();
    FReader->FLastPicture = nullptr;
  }
  void EndDest() override;
};

// The instructions of a shape ("\\shpinst"): its place, wrap and properties. A shape holding text
// ("\\shptxt") becomes a floating text box anchored in the paragraph where the shape stands, with
// the text as the box's own paragraphs; the place and looks are given to it once every property
// is known, as writers may put properties after the text. A shape without text whose outline the
// model draws itself (a rectangle, a rounded rectangle, an ellipse, a line) is drawn as that
// figure; other shapes without text (arcs, arrows, word art) are no content.
class TRtfDestShapeInst : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void BeginDest() override {
    TRtfDestination::BeginDest();
    FOuter = FReader->FShape;
    FReader->FShape = this;
    FReader->FShapePropName.clear();
  }
  void EndDest() override;
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override;
  // Properties kept for the box; the others (geometry paths, shadows) are passed over unread.
  static bool Wanted(const UString& AName);
  void SetProp(const UString& AName, const UString& AValue) { FProps[AName] = AValue; }
  // The text box the shape's text goes into, made in the paragraph the reader is in; nullptr when
  // the document keeps no text boxes there (its text then goes where the shape stands).
  TQuarnGraphicShape* MakeBox();
  void SetPicture(TQuarnGraphicObj* APicture) { FPicture = APicture; }
  // Whether the shape's picture floats: a shape with edges of its own on the page, neither a
  // group's child nor inside a text box (where the model keeps no floats), does.
  bool Floats() const { return !FOuter && !FReader->FInTextBox && FRight != FLeft && FBottom != FTop; }

 private:
  // A figure the model draws (a rectangle or a text box left empty, a rounded rectangle, an
  // ellipse, a line) that holds neither text nor picture, made in the paragraph the reader is in
  // once its properties are known; nullptr for any other shape.
  TQuarnGraphicLine* MakePlain();
  bool Has(const char16_t* AName) const { return FProps.count(AName) != 0; }
  int64_t Num(const char16_t* AName, int64_t ADefault) const;
  void Place(TQuarnGraphicLine* ABox) const;

  TRtfDestShapeInst* FOuter = nullptr;
  TQuarnGraphicShape* FBox = nullptr;
  TQuarnGraphicObj* FPicture = nullptr;
  int32_t FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  int32_t FBx = -1, FBy = -1, FWrap = -1, FWrapSides = 0, FZ = 0;
  bool FBehind = false;
  std::unordered_map<UString, UString> FProps;
};

bool ShapeFloats(const TRtfDestShapeInst* AShape) { return AShape->Floats(); }

// A text box's text: the box's own paragraphs, read as the body's are while the group lasts. When
// no box could be made, the text is read in paragraphs of its own where the shape stands, so its
// words do not run into those of the paragraph that holds the shape.
class TRtfDestShapeText : public TRtfDestStory {
 public:
  using TRtfDestStory::TRtfDestStory;
  void BeginDest() override;
  void EndDest() override {
    const bool box = FActive;
    TRtfDestStory::EndDest();
    if (!box) FReader->EndParaWithText();
  }

 protected:
  void Leave() override;

 private:
  TQuarnLogDocEditor* FBoxDoc = nullptr;
};

// One entry of the stylesheet being read.
class TRtfStyle {
 public:
  TRtfStyle(TRtfReader* AReader, int32_t AId) : FReader(AReader), FId(AId) {}
  virtual ~TRtfStyle() = default;
  virtual void ApplyKeyword(TRtfIPROP, int32_t) {}
  virtual void Save(const UString&) {}
  void SetBasedOn(int32_t ANumber) { FBasedOn = ANumber; }
  void SetNext(int32_t ANumber) { FNext = ANumber; }
  // The style saved for this entry and the numbers it names, linked once the whole stylesheet is
  // read: a style may name one the stylesheet defines after it.
  struct TLinks {
    TQuarnStyle* Style = nullptr;
    int32_t BasedOn = -1, Next = -1;
  };
  const TLinks& Links() const { return FLinks; }

 protected:
  // Asks for the style's based-on and next styles to be linked; a style states only its
  // differences from the one it is based on.
  void LinkBasedOn(TQuarnStyle* AStyle) { FLinks = {AStyle, FBasedOn, FNext}; }

  TRtfReader* FReader;
  int32_t FId;
  int32_t FBasedOn = -1;
  int32_t FNext = -1;
  TLinks FLinks;
};

class TRtfParaStyle : public TRtfStyle {
 public:
  TRtfParaStyle(TRtfReader* AReader, int32_t AId)
      : TRtfStyle(AReader, AId), FPAP(AReader->Doc()->MasterPAP()), FCHP(AReader->Doc()->MasterCHP()) {}
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    // A paragraph keyword sets what it sets in a paragraph's own "\\pard...": spacing, keeps,
    // indents, alignment and the like are the style's, for every paragraph of the style.
    if (FReader->ApplyPapKeyword(&FPAP, AProp, AValue) || ApplyTabKeyword(AProp, AValue)) return;
    // The style's character formatting serves the text of its paragraphs that sets none of its
    // own: a producer may write a paragraph's text after "\\plain" and the style alone.
    FReader->ApplyChpKeyword(&FCHP, AProp, AValue);
  }
  void Save(const UString& AName) override {
    if (AName.empty()) return;
    TQuarnStyles* styles = FReader->Doc()->Styles();
    if (!styles) return;
    auto* st = dynamic_cast<TQuarnParaStyle*>(FReader->FindStyleByName(AName, astPara));
    // Text pasted into a document does not change the formatting of the document's own styles
    // (its "Normal" above all), or a pasted snippet would respace every paragraph; a loaded
    // document and new styles take it.
    if (st && !FReader->FReplace) {
      FReader->AddStyle(st, FId);
      return;
    }
    if (!st) st = styles->AddPara(AName);
    // "\\ql" and "\\qr" name sides of the page; the model aligns from the paragraph's start,
    // which for a right-to-left style is its right side (as for a paragraph's own alignment).
    if (FPAP.RTL() && FPAP.Has(oqpiAlignment)) {
      const TQuarnPapTextAlign align = FPAP.GetAlignment();
      if (align == oqptaLeft || align == oqptaRight)
        FPAP.SetAsInteger(oqpiAlignment, align == oqptaLeft ? oqptaRight : oqptaLeft);
    }
    st->PAPX()->Clear();
    st->PAPX()->Assign(&FPAP, styles);
    st->PAPX()->SetRTL(FPAP.RTL());
    st->CHPX()->Clear();
    st->CHPX()->Assign(&FCHP, styles);
    LinkBasedOn(st);
    FReader->AddStyle(st, FId);
  }

 private:
  // A style's tab stops, each taking the alignment and leader written before its position.
  bool ApplyTabKeyword(TRtfIPROP AProp, int32_t AValue) {
    return FTab.Apply(AProp, AValue, [this] { return &FPAP; });
  }

  TQuarnPAPX FPAP;
  TQuarnCHPX FCHP;
  TRtfTabPending FTab;
};

class TRtfCharStyle : public TRtfStyle {
 public:
  TRtfCharStyle(TRtfReader* AReader, int32_t AId)
      : TRtfStyle(AReader, AId), FCHP(AReader->Doc()->MasterCHP()) {}
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    FReader->ApplyChpKeyword(&FCHP, AProp, AValue);
  }
  void Save(const UString& AName) override {
    if (AName.empty()) return;
    TQuarnStyles* styles = FReader->Doc()->Styles();
    if (!styles) return;
    auto* st = dynamic_cast<TQuarnCharStyle*>(FReader->FindStyleByName(AName, astCharRun));
    const bool own = !st || FReader->FReplace;
    if (!st) st = styles->AddChar(AName);
    st->CHPX()->Clear();
    st->CHPX()->Assign(&FCHP, styles);
    if (own) LinkBasedOn(st);
    FReader->AddStyle(st, FId);
  }

 private:
  TQuarnCHPX FCHP;
};

class TRtfDestStylesheet : public TRtfDestination {
 public:
  using TRtfDestination::TRtfDestination;
  void BeginGroup() override {
    TRtfDestination::BeginGroup();
    if (FGroupLevel == 1) FCurr.reset();
  }
  void EndGroup() override {
    if (FGroupLevel == 1 && FCurr) {
      FCurr->Save(Trimmed(FText.Text()));
      if (FCurr->Links().Style) FLinks.push_back(FCurr->Links());
      FCurr.reset();
    }
    FText.Clear();
    TRtfDestination::EndGroup();
  }
  void EndDest() override {
    Link();
    TRtfDestination::EndDest();
  }
  void ApplyKeyword(TRtfIPROP AProp, int32_t AValue) override {
    switch (AProp) {
      case ipropParaStyle:
        FCurr = std::make_unique<TRtfParaStyle>(FReader, AValue);
        break;
      case ipropCharRunStyle:
        FCurr = std::make_unique<TRtfCharStyle>(FReader, AValue);
        break;
      case ipropTableStyle:
      case ipropSectStyle:
        FCurr = std::make_unique<TRtfStyle>(FReader, AValue);
        break;
      case ipropStyleBasedOn:
        if (FCurr) FCurr->SetBasedOn(AValue);
        break;
      case ipropStyleNext:
        if (FCurr) FCurr->SetNext(AValue);
        break;
      default:
        if (FCurr) FCurr->ApplyKeyword(AProp, AValue);
    }
  }

 private:
  // A style is based on one of its own kind, never on itself nor on one based on it, so damaged
  // numbers leave a chain that ends; the next style is a paragraph style.
  void Link() {
    for (const TRtfStyle::TLinks& l : FLinks) {
      TQuarnStyle* base = l.BasedOn >= 0 ? FReader->FindStyle(l.BasedOn) : nullptr;
      if (base && (base->Type_() != l.Style->Type_() ||
                   WalkBasedOn(base, [&](const TQuarnStyle* s) { return s == l.Style; })))
        base = nullptr;
      l.Style->SetBasedOn(base);
      if (auto* para = dynamic_cast<TQuarnParaStyle*>(l.Style)) {
        TQuarnStyle* next = l.Next >= 0 ? FReader->FindStyle(l.Next) : nullptr;
        para->SetNext(next && next->Type_() == astPara ? next : nullptr);
      }
    }
    FLinks.clear();
  }

  std::unique_ptr<TRtfStyle> FCurr;
  std::vector<TRtfStyle::TLinks> FLinks;
};

int32_t TRtfReader::ChangeDest(TRtfIDEST ADest) {
  if (FRDS == rdsSkip || FDepth == 0) {
    if (FDepth == 0 && FRDS != rdsSkip && ADest == idestSkip) FRDS = rdsSkip;
    return 0;
  }
  switch (ADest) {
    case idestFontTbl:
      SetDest(&FFontTable, false);
      break;
    case idestColorTbl:
      SetDest(&FColorTable, false);
      break;
    case idestPict:
      SetDest(new TRtfDestPict(this, ADest), true);
      break;
    case idestBkmkStart:
    case idestBkmkEnd:
      SetDest(new TRtfDestBookmark(this, ADest), true);
      break;
    case idestField:
      SetDest(new TRtfDestField(this, ADest), true);
      break;
    case idestFieldInstr:
      if (PeekDestTypeL2() == idestField)
        FStack[FDepth - 2]->Dest->ChangeType(idestFieldInstr);
      else
        FRDS = rdsSkip;
      break;
    case idestFieldResult:
      if (PeekDestTypeL2() == idestFieldInstr)
        FStack[FDepth - 2]->Dest->ChangeType(idestFieldResult);
      else
        FRDS = rdsSkip;
      break;
    case idestStylesheet:
      SetDest(new TRtfDestStylesheet(this, ADest), true);
      break;
    case idestAnnotation:
    case idestAnnStart:
    case idestAnnEnd:
      SetDest(new TRtfDestComment(this, ADest), true);
      break;
    case idestAnnRef:
      if (PeekDestTypeL2() == idestAnnotation) {
        TRtfDestination* parent = FStack[FDepth - 2]->Dest;
        auto* d = new TRtfDestStringParam(this, ADest);
        d->SetParentDest(parent);
        SetDest(d, true);
      }
      break;
    case idestAnnTime:
    case idestAnnDate:
    case idestAnnAuthor:
    case idestAnnInitials:
    case idestGenerator:
      SetDest(new TRtfDestStringParam(this, ADest), true);
      break;
    case idestBullet:
      SetDest(new TRtfDestPn(this, ADest), true);
      break;
    case idestListTable:
      SetDest(new TRtfDestListTable(this, ADest), true);
      break;
    case idestListOverrideTable:
      SetDest(new TRtfDestListOverrideTable(this, ADest), true);
      break;
    case idestRevTbl:
      FRevAuthors.clear();
      SetDest(new TRtfDestRevTable(this, ADest), true);
      break;
    case idestFootnote: {
      auto* note = new TRtfDestFootnote(this, ADest);
      SetDest(note, true);
      if (!FNote && EnterNote(note->FSaved, note->FNotes)) {
        note->FActive = true;
        note->FFirst = FParas->Count();
        FNote = note;
      } else {
        FRDS = rdsSkip;  // no notes document to hold it, or a note inside a note
      }
      break;
    }
    case idestHeader:
    case idestHeaderFirst:
    case idestHeaderEven:
    case idestFooter:
    case idestFooterFirst:
    case idestFooterEven: {
      auto* part = new TRtfDestHdrFtr(this, ADest);
      SetDest(part, true);
      if (!EnterHdrFtr(ADest, part)) FRDS = rdsSkip;
      break;
    }
    case idestShpInst:
      SetDest(new TRtfDestShapeInst(this, ADest), true);
      break;
    case idestShpName:
      SetDest(new TRtfDestShape(this, ADest), true);
      break;
    case idestShpValue:
      // The picture property's value is a picture; of the others only those that place a text box
      // or give its looks are read (geometry paths, fill pictures and the like are passed over).
      if (FindDest() && FindDest()->Type() == idestShpInst &&
          (FShapePropName == u"pib" || TRtfDestShapeInst::Wanted(FShapePropName)))
        SetDest(new TRtfDestShape(this, ADest), true);
      else
        FRDS = rdsSkip;
      break;
    case idestShpText:
      if (FindDest() && FindDest()->Type() == idestShpInst)
        SetDest(new TRtfDestShapeText(this, ADest), true);
      else
        FRDS = rdsSkip;
      break;
    case idestPadOrderMark:
      // This program's files that name cell padding as other producers do say so here.
      FPadByName = false;
      FRDS = rdsSkip;
      break;
    case idestShpResult:
      // The result stands for the shape read just before it; without one it is the content.
      if (FShapeRead) FRDS = rdsSkip;
      FShapeRead = false;
      break;
    case idestNil:
    case idestShpPict:
    case idestNestTableProps:
      break;
    default:
      FRDS = rdsSkip;
      break;
  }
  return 0;
}

// --- shapes ----------------------------------------------------------------------------------------

void TRtfDestShape::EndDest() {
  TRtfDestination::EndDest();
  if (FType == idestShpName) {
    FReader->FShapePropName = Trimmed(FText.Take());
    return;
  }
  UString value = Trimmed(FText.Take());
  // The picture of a shape: the shape's edges, known when its instructions end, give its size.
  if (FReader->FShape && FReader->FShapePropName == u"pib")
    FReader->FShape->SetPicture(FReader->FLastPicture);
  // The picture itself was read in the line; the shape only notes that it has one.
  if (FReader->FShape)
    FReader->FShape->SetProp(FReader->FShapePropName,
                             FReader->FShapePropName == u"pib" ? UString(u"1") : value);
}

bool TRtfDestShapeInst::Wanted(const UString& AName) {
  static const char16_t* const kNames[] = {u"shapeType",
                                           u"fillColor",
                                           u"fFilled",
                                           u"lineColor",
                                           u"lineWidth",
                                           u"fLine",
                                           u"dxTextLeft",
                                           u"dyTextTop",
                                           u"dxTextRight",
                                           u"dyTextBottom",
                                           u"anchorText",
                                           u"fFitShapeToText",
                                           u"posh",
                                           u"posrelh",
                                           u"posv",
                                           u"posrelv",
                                           u"rotation",
                                           u"fBehindDocument",
                                           u"dxWrapDistLeft",
                                           u"dyWrapDistTop",
                                           u"dxWrapDistRight",
                                           u"dyWrapDistBottom",
                                           u"wzName",
                                           u"wzDescription",
                                           u"fillOpacity",
                                           u"fFlipH",
                                           u"fFlipV",
                                           u"adjustValue",
                                           u"gtextUNICODE",
                                           u"gtextFont",
                                           u"gtextFBold",
                                           u"gtextFItalic"};
  for (const char16_t* n : kNames)
    if (AName == n) return true;
  return false;
}

void TRtfDestShapeInst::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropShpLeft:
      FLeft = AValue;
      break;
    case ipropShpTop:
      FTop = AValue;
      break;
    case ipropShpRight:
      FRight = AValue;
      break;
    case ipropShpBottom:
      FBottom = AValue;
      break;
    case ipropShpBx:
      FBx = AValue;
      break;
    case ipropShpBy:
      FBy = AValue;
      break;
    case ipropShpWr:
      FWrap = AValue;
      break;
    case ipropShpWrk:
      FWrapSides = AValue;
      break;
    case ipropShpBehind:
      FBehind = AValue != 0;
      break;
    case ipropShpZ:
      FZ = AValue;
      break;
    default:
      break;
  }
}

int64_t TRtfDestShapeInst::Num(const char16_t* AName, int64_t ADefault) const {
  auto it = FProps.find(AName);
  if (it == FProps.end()) return ADefault;
  int64_t v = 0;
  bool neg = false, any = false;
  for (size_t i = 0; i < it->second.size(); ++i) {
    const char16_t c = it->second[i];
    if (i == 0 && c == u'-') {
      neg = true;
    } else if (c >= u'0' && c <= u'9') {
      // Past any length a page could hold: the value is not a number this shape can use.
      if (v > 100000000000LL) return ADefault;
      v = v * 10 + (c - u'0');
      any = true;
    } else {
      return ADefault;
    }
  }
  return any ? (neg ? -v : v) : ADefault;
}

namespace {

constexpr double kTwipsPerPoint = 20.0;
constexpr double kEmuPerPoint = 12700.0;
// The most a shape's edge or a length of its properties is taken to be, in points: a tall page.
constexpr double kMaxShapeLength = 1584.0;

double ShapeLength(int64_t AValue, double AUnitsPerPoint) {
  return std::clamp(double(AValue) / AUnitsPerPoint, -kMaxShapeLength, kMaxShapeLength);
}

// Shape colours are stored with red in the low byte; a value with any of its top bits set names a
// scheme or system colour, which is left at the shape's default.
bool ShapeColor(int64_t AValue, uint32_t& AColor) {
  if (AValue < 0 || AValue > 0xFFFFFF) return false;
  const auto v = uint32_t(AValue);
  AColor = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
  return true;
}

// The side a float the text wraps beside keeps to: the text runs on the wider side, so a float in
// the column's left half (or its middle) keeps the text to its right.
TQuarnGrObjWrap SideOfFloat(const TQuarnGraphicObj& AObj, const TQuarnFloatFrame& AFrame) {
  if (AObj.HorizPosType() == agoptAlignment && AObj.HorizPos() == agohpRight) return agow_ParaRight;
  if (AObj.HorizPosType() == agoptAlignment && AObj.HorizPos() == agohpLeft) return agow_ParaLeft;
  const double left = QuarnFloatLeftInColumn(AObj, AFrame);
  return left + AObj.Width() / 2 <= AFrame.Column / 2 + 0.5 ? agow_ParaLeft : agow_ParaRight;
}

}  // namespace

void TRtfDestShapeInst::EndDest() {
  TRtfDestination::EndDest();
  FReader->FShape = FOuter;
  FReader->FShapeRead = true;
  FReader->FShapePropName.clear();
  FText.Take();
  // A picture shape is shown in the line at the shape's size: a bitmap's "\\picw" counts its
  // pixels, and writers often give the picture no size of its own.
  const double w = ShapeLength(std::abs(int64_t(FRight) - FLeft), kTwipsPerPoint);
  const double h = ShapeLength(std::abs(int64_t(FBottom) - FTop), kTwipsPerPoint);
  if (FPicture && w > 0 && h > 0) {
    FPicture->SetWidth(w);
    FPicture->SetHeight(h);
  }
  if (FPicture && FPicture->Wrap() != agowInLine) {
    if (auto* floating = dynamic_cast<TQuarnGraphicLine*>(FPicture)) Place(floating);
  }
  if (FBox)
    Place(FBox);
  else if (TQuarnGraphicLine* plain = MakePlain())
    Place(plain);
}

void TRtfDestShapeInst::Place(TQuarnGraphicLine* ABox) const {
  // The edges; a shape drawn from right to left or bottom to top has them the other way round.
  const double left = ShapeLength(std::min(FLeft, FRight), kTwipsPerPoint);
  const double top = ShapeLength(std::min(FTop, FBottom), kTwipsPerPoint);
  const double width = ShapeLength(std::abs(int64_t(FRight) - FLeft), kTwipsPerPoint);
  const double height = ShapeLength(std::abs(int64_t(FBottom) - FTop), kTwipsPerPoint);
  if (width > 0) ABox->SetWidth(width);
  if (height > 0) ABox->SetHeight(height);
  ABox->SetPosLeft(left);
  ABox->SetPosTop(top);
  if (ABox->Type_() == agtLine) {
    // A line runs between two corners of its box: from the top left to the bottom right, unless
    // one flip (not both) makes it run from the bottom left up. The model keeps its start and its
    // run, a positive height going up the page.
    const bool up = (Num(u"fFlipH", 0) != 0) != (Num(u"fFlipV", 0) != 0);
    ABox->SetRawWidth(width);
    ABox->SetRawHeight(up ? height : -height);
    if (up) ABox->SetPosTop(top + height);
  }

  // What the edges are measured from: the keywords name it, or leave it to the properties.
  // The properties name one margin too: left, right, inside, outside; top, bottom, inside, outside.
  static constexpr TQuarnGrObjHorizPosRelative kHoriz[] = {
      agohprMargin,     agohprPage,        agohprColumn,       agohprCharacter,
      agohprLeftMargin, agohprRightMargin, agohprInsideMargin, agohprOutsideMargin};
  static constexpr TQuarnGrObjVertPosRelative kVert[] = {
      agovprMargin,    agovprPage,         agovprParagraph,    agovprLine,
      agovprTopMargin, agovprBottomMargin, agovprInsideMargin, agovprOutsideMargin};
  const int64_t bx = FBx >= 0 && FBx <= 2 ? FBx : Num(u"posrelh", 2);
  const int64_t by = FBy >= 0 && FBy <= 2 ? FBy : Num(u"posrelv", 2);
  ABox->SetHorizPosRel(bx >= 0 && bx <= 7 ? kHoriz[bx] : agohprColumn);
  ABox->SetVertPosRel(by >= 0 && by <= 7 ? kVert[by] : agovprParagraph);
  // An alignment in the area replaces the offset: left, centre, right, inside, outside.
  static constexpr TQuarnGrObjHorizPos kHAlign[] = {agohpAbsolute, agohpLeft,   agohpCenter,
                                                    agohpRight,    agohpInside, agohpOutside};
  static constexpr TQuarnGrObjVertPos kVAlign[] = {agovpAbsolute, agovpTop,    agovpCenter,
                                                   agovpBottom,   agovpInside, agovpOutside};
  const int64_t posh = Num(u"posh", 0), posv = Num(u"posv", 0);
  ABox->SetHorizPos(posh > 0 && posh <= 5 ? kHAlign[posh] : agohpAbsolute);
  ABox->SetVertPos(posv > 0 && posv <= 5 ? kVAlign[posv] : agovpAbsolute);
  ABox->SetHorizPosType(ABox->HorizPos() == agohpAbsolute ? agoptAbsolute : agoptAlignment);
  ABox->SetVertPosType(ABox->VertPos() == agovpAbsolute ? agoptAbsolute : agoptAlignment);

  // Room kept free around the shape (EMU), when the file gives it.
  if (Has(u"dxWrapDistLeft"))
    ABox->SetOMargLeft(std::max(0.0, ShapeLength(Num(u"dxWrapDistLeft", 0), kEmuPerPoint)));
  if (Has(u"dyWrapDistTop"))
    ABox->SetOMargTop(std::max(0.0, ShapeLength(Num(u"dyWrapDistTop", 0), kEmuPerPoint)));
  if (Has(u"dxWrapDistRight"))
    ABox->SetOMargRight(std::max(0.0, ShapeLength(Num(u"dxWrapDistRight", 0), kEmuPerPoint)));
  if (Has(u"dyWrapDistBottom"))
    ABox->SetOMargBottom(std::max(0.0, ShapeLength(Num(u"dyWrapDistBottom", 0), kEmuPerPoint)));

  // The wrap: 1 above and below, 2 around, 4 tightly, 5 through (each keeps the text off the
  // shape's box, the nearest the layout comes to its outline); 3 or none given, no wrap, the shape
  // in front of the text or behind it.
  if (FWrap == 1 || FWrap == 2 || FWrap == 4 || FWrap == 5) {
    TQuarnGrObjWrap side = SideOfFloat(*ABox, FReader->FloatFrame());
    // The sides the text may run on: 1 the left only (the shape keeps to the right), 2 the right
    // only, 3 the wider side.
    if (FWrapSides == 1) side = agow_ParaRight;
    if (FWrapSides == 2) side = agow_ParaLeft;
    ABox->SetWrap(side);
    static constexpr TQuarnGrObjWrapText kSides[] = {agowtBothSides, agowtLeft, agowtRight, agowtLargest};
    ABox->SetWrapText(FWrap == 1                           ? agowtLargest
                      : FWrapSides >= 0 && FWrapSides <= 3 ? kSides[FWrapSides]
                                                           : agowtBothSides);
  } else {
    ABox->SetWrap(FBehind || Num(u"fBehindDocument", 0) != 0 ? agowBehind : agowInFront);
  }
  ABox->SetZIndex(FZ);

  // Looks: fill and outline, as far as the model keeps them.
  uint32_t color = 0;
  auto* figure = dynamic_cast<TQuarnGraphicRotate*>(ABox);
  if (figure) {
    if (ShapeColor(Num(u"fillColor", -1), color)) figure->SetFillColor(color);
    if (Has(u"fFilled")) figure->SetFilled(Num(u"fFilled", 1) != 0);
    if (Has(u"fillOpacity"))
      figure->SetFillAlpha(std::clamp(double(Num(u"fillOpacity", 65536)) / 65536.0, 0.0, 1.0));
  }
  if (ShapeColor(Num(u"lineColor", -1), color)) ABox->SetStrokeColor(color);
  if (Has(u"lineWidth"))
    ABox->SetStrokeWeight(std::max(0.0, ShapeLength(Num(u"lineWidth", 9525), kEmuPerPoint)));
  if (Has(u"fLine")) ABox->SetStroked(Num(u"fLine", 1) != 0);
  // A turn, in 65536ths of a degree clockwise; the model turns counter-clockwise in radians.
  if (Has(u"rotation") && figure) {
    const double deg = std::fmod(double(Num(u"rotation", 0)) / 65536.0, 360.0);
    figure->SetAngle(-deg * std::numbers::pi / 180.0);
  }
  if (auto it = FProps.find(u"wzName"); it != FProps.end() && !it->second.empty()) ABox->SetName(it->second);
  if (auto it = FProps.find(u"wzDescription"); it != FProps.end() && !it->second.empty())
    if (auto* shape = dynamic_cast<TQuarnGraphicShape*>(ABox)) shape->SetDescription(it->second);

  // The text's room inside the box (EMU) and its place from top to bottom.
  if (TQuarnGrTextBox* tb = figure ? figure->TextBox() : nullptr) {
    if (Has(u"dxTextLeft")) tb->SetMargLeft(std::max(0.0, ShapeLength(Num(u"dxTextLeft", 0), kEmuPerPoint)));
    if (Has(u"dyTextTop")) tb->SetMargTop(std::max(0.0, ShapeLength(Num(u"dyTextTop", 0), kEmuPerPoint)));
    if (Has(u"dxTextRight"))
      tb->SetMargRight(std::max(0.0, ShapeLength(Num(u"dxTextRight", 0), kEmuPerPoint)));
    if (Has(u"dyTextBottom"))
      tb->SetMargBottom(std::max(0.0, ShapeLength(Num(u"dyTextBottom", 0), kEmuPerPoint)));
    // 0 top, 1 middle, 2 bottom; 3 to 5 the same centred across; 6 to 9 at a baseline, top or bottom.
    switch (Num(u"anchorText", 0)) {
      case 1:
      case 4:
        tb->SetVertAlign(atbvaCenter);
        break;
      case 2:
      case 5:
      case 7:
      case 9:
        tb->SetVertAlign(atbvaBottom);
        break;
      default:
        tb->SetVertAlign(atbvaTop);
        break;
    }
    if (Has(u"fFitShapeToText")) tb->SetFitToText(Num(u"fFitShapeToText", 0) != 0);
  }
  ABox->Precalc();
}

TQuarnGraphicShape* TRtfDestShapeInst::MakeBox() {
  TQuarnLogDocEditor* main = FReader->Editor();
  if (FBox || FReader->FInTextBox || !main || !main->TextBoxes()) return nullptr;
  FReader->AddText();
  TQuarnLogPara* para = FReader->GetPara();
  TQuarnRootData* rd = para->RootData();
  TQuarnShapeTypes* types = rd ? rd->ShapeTypes() : nullptr;
  auto shape = std::make_unique<TQuarnGraphicShape>(types ? types->AddIfNotHasTextBox() : nullptr);
  shape->SetWrap(agowInFront);
  TQuarnGrTextBox* tb = shape->AddTextBox();
  TQuarnLogDocEditor* box = main->AddTextBox(para, tb);
  if (FReader->FHdrFtr && FReader->FHdrFtr->FPart)
    FReader->FHdrFtrBoxes.emplace_back(FReader->FHdrFtr->FPart, box);
  para->AddGraphic(shape.get());
  FBox = shape.release();
  return FBox;
}

TQuarnGraphicLine* TRtfDestShapeInst::MakePlain() {
  // 1 a rectangle, 202 a text box, 2 a rounded rectangle, 3 an ellipse, 20 a line, and word art
  // (a text path: the text effects' types, or any shape that gives the text); the others (arcs,
  // arrows, pictures) keep being passed over, as the model draws them from outlines this reader
  // does not read.
  const int64_t type = Num(u"shapeType", -1);
  auto text = FProps.find(u"gtextUNICODE");
  const bool wordArt = text != FProps.end() && !text->second.empty();
  if (!wordArt && type != 1 && type != 202 && type != 2 && type != 3 && type != 20) return nullptr;
  // A shape inside a group gives no edges of its own on the page: left out, as before. A line may
  // be level or upright, so only one of its sizes has to be there.
  const bool flat = type == 20 ? FRight == FLeft && FBottom == FTop : FRight == FLeft || FBottom == FTop;
  if (flat || Has(u"pib") || FReader->FInTextBox || !FReader->Editor()) return nullptr;
  FReader->AddText();
  TQuarnLogPara* para = FReader->GetPara();
  TQuarnRootData* rd = para->RootData();
  TQuarnShapeTypes* types = rd ? rd->ShapeTypes() : nullptr;
  std::unique_ptr<TQuarnGraphicLine> made;
  if (wordArt) {
    if (!types) return nullptr;
    // The text shown in its box, in the face it names, bold or italic where it says so; one named
    // as a watermark is one.
    auto art = std::make_unique<TQuarnGraphicShape>(types->AddIfNotHasTextBox());
    art->SetTextPath(text->second);
    auto face = FProps.find(u"gtextFont");
    art->SetTextPathFont(face != FProps.end() ? face->second : UString(), Num(u"gtextFBold", 0) != 0,
                         Num(u"gtextFItalic", 0) != 0);
    if (auto name = FProps.find(u"wzName"); name != FProps.end())
      art->SetIsWatermark(name->second.starts_with(u"PowerPlusWaterMarkObject"));
    made = std::move(art);
  } else if (type == 20) {
    made = std::make_unique<TQuarnGraphicLine>();
  } else if (type == 3) {
    made = std::make_unique<TQuarnGraphicEllipse>();
  } else if (type == 2) {
    // The corners' roundness in 21600ths of the shorter side, a sixth when not given.
    auto round = std::make_unique<TQuarnGraphicRoundRect>();
    round->SetArcSize(double(std::clamp<int64_t>(Num(u"adjustValue", 3600), 0, 21600)) / 21600.0);
    made = std::move(round);
  } else {
    if (!types) return nullptr;
    made = std::make_unique<TQuarnGraphicShape>(types->AddIfNotHasTextBox());
  }
  made->SetWrap(agowInFront);
  para->AddGraphic(made.get());
  return made.release();
}

void TRtfDestShapeText::BeginDest() {
  TRtfDestStory::BeginDest();
  TQuarnGraphicShape* box = FReader->FShape ? FReader->FShape->MakeBox() : nullptr;
  auto* doc = box && box->TextBox() ? dynamic_cast<TQuarnLogDocEditor*>(box->TextBox()->Owner()) : nullptr;
  if (!doc) {
    FReader->EndParaWithText();
    return;
  }
  doc->Paras()->Clear();
  FBoxDoc = doc;
  FReader->EnterStory(FSaved, doc->Paras());
  FReader->FInTextBox = true;
  FActive = true;
}

void TRtfDestShapeText::Leave() {
  FReader->AddText();
  TQuarnLogParas* paras = FBoxDoc->Paras();
  // The box always holds a paragraph, and its last one ends as any paragraph does.
  if (paras->Count() == 0) paras->_Add()->Runs()->Add();
  if (paras->Items(paras->Count() - 1)->Type_() == alptPara)
    paras->Items(paras->Count() - 1)->AsPara()->SetPilcrow(true);
  paras->CombineCharRuns();
  paras->Validate();
  FReader->LeaveStory(FSaved);
  FReader->FInTextBox = false;
}

// --- list tables and legacy numbering ------------------------------------------------------------

void TRtfDestListTable::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    case ipropListDef:
      FList = FReader->NewList();
      FListGroup = FGroupLevel;
      FLevel = nullptr;
      return;
    case ipropListLevelDef:
      FLevel = FList && FList->Count() < QuarnMaxNumberingLevels ? FList->Add() : nullptr;
      FLevelGroup = FGroupLevel;
      FNfc = 0;
      FStart = 1;
      FJc = 0;
      FLi = FFi = 0;
      FHasIndents = false;
      FRawText.clear();
      return;
    case ipropLevelText:
    case ipropLevelNumbers:
    case ipropListName:
      FText.Clear();
      FTextKind = AProp;
      FTextGroup = FGroupLevel;
      return;
    case ipropListId:
      if (FList && FGroupLevel == FListGroup) FReader->FListsById[AValue] = FList;
      return;
    default:
      break;
  }
  if (!FLevel) return;
  switch (AProp) {
    case ipropLevelNfc:
      FNfc = AValue;
      break;
    case ipropLevelStartAt:
      FStart = AValue;
      break;
    case ipropLevelJc:
      FJc = AValue;
      break;
    case ipropLeftInd:
      FLi = AValue;
      FHasIndents = true;
      break;
    case ipropFirstInd:
      FFi = AValue;
      FHasIndents = true;
      break;
    default:
      if (FLevel->CHPX()) FReader->ApplyChpKeyword(FLevel->CHPX(), AProp, AValue);
      break;
  }
}

void TRtfDestListTable::EndLevel() {
  TQuarnNumberingStyleType style = QuarnNumberingStyleOfNfc(FNfc);
  FLevel->SetStyle(style);
  FLevel->SetStyleEx(anstxNone);
  FLevel->SetStartVal(FStart);
  FLevel->SetStartsAtZero(FStart == 0);
  FLevel->SetAlign(FJc == 1 ? oqptaCenter : FJc == 2 ? oqptaRight : oqptaLeft);
  UString text = LevelTextOf(FRawText);
  if (style == anstBullet) {
    TQuarnCHPX* chpx = FLevel->CHPX();
    const UString font =
        chpx && chpx->Assigned(oqciFontName) ? chpx->GetChpxAsString(oqciFontName) : UString();
    FLevel->SetText(BulletText(text, os::SymbolFamilyOf(font)));
    if (chpx) chpx->Remove(oqciFontName);
  } else if (style != anstNone && text.empty()) {
    FLevel->SetText(u"%" + UString(1, static_cast<char16_t>(u'1' + FLevel->Level())) + u".");
  } else {
    FLevel->SetText(text);
  }
  if (FHasIndents) SetLevelIndents(FLevel, FLi, FFi);
  FLevel = nullptr;
}

void TRtfDestRevTable::EndComposedValue() { FReader->FRevAuthors.push_back(Trimmed(FText.Take())); }

void TRtfDestListOverrideTable::EndGroup() {
  if (FGroupLevel == 1 && FLs > 0) {
    auto it = FReader->FListsById.find(FListId);
    if (it != FReader->FListsById.end()) FReader->FListsByLs[FLs] = it->second;
  }
  if (FGroupLevel == 1) FListId = FLs = -1;
  TRtfDestination::EndGroup();
}

void TRtfDestPn::EndDest() {
  TRtfDestination::EndDest();
  if (FCont) return;  // a continued paragraph shows no number
  UString key =
      Format(u"%d|%d|%d|%d|%d|", int(FBullet), FFormat, FLevel, FStart, FIndent) + FBefore + u"|" + FAfter;
  TQuarnNumberingsList*& list = FReader->FLegacyLists[key];
  if (!list) {
    list = FReader->NewList();
    list->Add(FLevel);
    TQuarnNumbering* lvl = list->Items(list->Count() - 1);
    lvl->SetStyleEx(anstxNone);
    lvl->SetStartVal(FStart);
    if (FBullet) {
      lvl->SetStyle(anstBullet);
      lvl->SetText(BulletText(FBefore, os::TSymbolFamily::None));
    } else {
      lvl->SetStyle(QuarnNumberingStyleOfNfc(FFormat));
      lvl->SetText(FBefore + u"%" + UString(1, static_cast<char16_t>(u'1' + FLevel)) + FAfter);
    }
    if (FIndent > 0) SetLevelIndents(lvl, FIndent, -FIndent);
  }
  FReader->SetParaNumbering(list, FLevel);
}

TQuarnNumberingsList* TRtfReader::NewList() {
  TQuarnNumberings* nums = Numberings();
  auto* list = new TQuarnNumberingsList(nums, nums->NextListId());
  static_cast<ObjectList<TQuarnNumberingsList>&>(*nums).Add(list);
  return list;
}

void TRtfReader::SetParaNumbering(TQuarnNumberingsList* AList, int32_t AIlvl) {
  if (AList->Count() == 0) {
    TQuarnNumbering* lvl = AList->Add();
    lvl->SetStyle(anstBullet);
    lvl->SetText(u"\u2022");
  }
  TQuarnNumbering* found = nullptr;
  for (int32_t i = 0; i < AList->Count(); ++i) {
    TQuarnNumbering* lvl = AList->Items(i);
    if (lvl->Level() <= AIlvl && (!found || lvl->Level() > found->Level())) found = lvl;
  }
  if (!found) found = AList->Items(0);
  MutPAP()->SetNumbering(found);
}

// A paragraph of a list may state its indents before its "ls" and again after it. Where both agree
// (or only one is given) they are the paragraph's own and win over its level's. Where they differ
// the paragraph contradicts itself: a writer that restates the style's indent first and then adds
// it to the level's indent writes this, and its paragraphs sit at their level's indents. So the
// level's indent settles it: the paragraph's own indent of that kind goes.
bool TRtfReader::ListIndentStands(TRtfIPROP AProp, int32_t AValue) {
  if (AProp != ipropLeftInd && AProp != ipropFirstInd) return true;
  std::optional<int32_t>& before = AProp == ipropLeftInd ? FLeftBeforeList : FFirstBeforeList;
  if (FLs <= 0) {
    before = AValue;
    return true;
  }
  if (!before || *before == AValue) return true;
  TQuarnPAPX* pap = MutPAP();
  if (AProp == ipropLeftInd) {
    pap->Remove(oqpiIndentLeft);
  } else {
    pap->Remove(oqpiIndentFirstLine);
    pap->Remove(oqpiIndentHanging);
  }
  return false;
}

void TRtfReader::ApplyListKeyword() {
  if (FLs <= 0) return;
  TQuarnNumberingsList*& list = FListsByLs[FLs];
  // A list number the file does not define still marks a list: its paragraphs get bullets.
  if (!list) list = NewList();
  SetParaNumbering(list, FIlvl);
}

}  // namespace quarn::rtf
