// Character runs and the run list of one paragraph.
#include "model/text/char_runs.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "base/output_file.h"
#include "base/format.h"
#include "model/core/class_factory.h"
#include "model/core/picture_types.h"
#include "model/core/text_chars.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/platform/platform_classes.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/props/tap.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// Only plain text and hyperlink runs join, and hyperlink runs only when they go to the same
// target: joining two neighbouring links would send the text of one to the other's target.
bool SameKindAndTarget(const TQuarnCharRun* A, const TQuarnCharRun* B) {
  if (A->Type_() != B->Type_()) return false;
  if (A->Type_() == acrtText) return true;
  return A->Type_() == acrtHyperlink && static_cast<const TQuarnCharRunHyperlink*>(A)->Hyperlink() ==
                                            static_cast<const TQuarnCharRunHyperlink*>(B)->Hyperlink();
}

int32_t GTOCCounter = 0;

// Every run of every document draws its change numbers from here, so a number is never seen twice
// (not even on a run allocated where a freed one stood).
std::atomic<uint64_t> GRunChange{0};

TQuarnStyles* StylesOf(const TQuarnCharRuns* ARuns) {
  return ARuns && ARuns->RootData() ? ARuns->RootData()->Styles() : nullptr;
}

// A copy of AList over AMaster (nullptr when AList is missing or empty).
std::unique_ptr<TQuarnCHPX> CopyCHPX(const TQuarnCHPX* AList, TQuarnCHP* AMaster, TQuarnStyles* AStyles) {
  if (!AList || AList->Count() == 0) return nullptr;
  auto c = std::make_unique<TQuarnCHPX>(AMaster ? AMaster : AList->CHP());
  c->Assign(AList, AStyles);
  return c;
}

}  // namespace

// Word separators are exactly the punctuation of document text, white space included.
bool QuarnIsWordSeparator(UChar C) { return CharIsPunctuation(C); }

void QuarnResetTOCCounter() { GTOCCounter = 0; }

// =============================================================================================
// TQuarnRunProps

void TQuarnRunProps::reset(TQuarnCHPX* ACHPX) {
  if (HasBoth()) {
    Both()->CHPX.reset(ACHPX);
    return;
  }
  auto* old = reinterpret_cast<TQuarnCHPX*>(FWord);
  FWord = reinterpret_cast<uintptr_t>(ACHPX);
  delete old;
}

void TQuarnRunProps::SetRevision(TQuarnRevisionData* ARevision) {
  std::unique_ptr<TQuarnRevisionData> revision(ARevision);
  if (HasBoth()) {
    Record* r = Both();
    if (revision) {
      r->Revision = std::move(revision);
      return;
    }
    // Without a change the record goes; the properties move back into the word.
    FWord = reinterpret_cast<uintptr_t>(r->CHPX.release());
    delete r;
    return;
  }
  if (!revision) return;
  auto* r = new Record;
  r->CHPX.reset(reinterpret_cast<TQuarnCHPX*>(FWord));
  r->Revision = std::move(revision);
  FWord = reinterpret_cast<uintptr_t>(r) | kBothTag;
}

// =============================================================================================
// TQuarnCharRun

TQuarnCharRun::TQuarnCharRun(TQuarnCharRuns* AParent, const TQuarnCHPX* AList) : FParent(AParent) {
  SetReadOnly(true);
  FCHPX = CopyCHPX(AList, MasterCHP(), StylesOf(AParent));
  MakeDirty();
}

TQuarnCharRun::~TQuarnCharRun() {
  if (FParent) {
    FParent->FireChange(this, acrcDeleted);
    FParent->FireDirty();
  }
}

TQuarnCHP* TQuarnCharRun::MasterCHP() const {
  if (FParent && FParent->RootData()) return FParent->RootData()->MasterCHP();
  return FCHPX ? FCHPX->CHP() : nullptr;
}

UString TQuarnCharRun::GetText() const {
  if (FCHPX && FCHPX->TextTransform()) {
    if (FCHPX->GetAllCaps()) return UpperCase(GetStoredText());
    if (FCHPX->GetSmallCaps()) return LowerCase(GetStoredText());
  }
  return GetStoredText();
}

UString TQuarnCharRun::GetPlainText() const {
  switch (Type_()) {
    case acrtText:
    case acrtHyperlink:
    case acrtSimpleField:
      return FText.Str();
    case acrtBreak:
      return IsLineBreak() || IsPageBreak() ? UString(u"\r\n") : UString();
    default:
      return UString();
  }
}

void TQuarnCharRun::SetText(const UString& S) {
  if (GetReadOnlyActive()) return;
  SetRawText(S);
}

void TQuarnCharRun::SetRawText(const UString& S) {
  FText = S;
  if (FParent && FIndex >= 0) FParent->Sync(FIndex);
  MakeDirty();
}

void TQuarnCharRun::Append(const UString& S) {
  FText += S;
  MakeDirty();
}

int32_t TQuarnCharRun::DeleteChars(int32_t AIndex, int32_t ACount) {
  if (GetReadOnlyActive()) return 0;
  int32_t oldLen = Len();
  UString text = FText.Str();
  Delete(text, AIndex, ACount);
  FText = text;
  if (FParent && FIndex >= 0) FParent->Sync(FIndex);
  MakeDirty();
  return oldLen - AIndex + 1;
}

UString TQuarnCharRun::CopyText(int32_t ACP1, int32_t ACP2) const {
  if (ACP2 <= ACP1) return UString();
  return FText.Sub(size_t(std::max(ACP1 - FStartPos, 0)), size_t(ACP2 - ACP1));
}

void TQuarnCharRun::CopyBaseTo(TQuarnCharRun* ADest) const {
  ADest->FText = FText;
  ADest->Changed();
  ADest->FFlags = FFlags;
  ADest->FCHPX = CopyCHPX(FCHPX.get(), ADest->MasterCHP(), StylesOf(ADest->FParent));
}

void TQuarnCharRun::Assign(const TQuarnCharRun* CR) {
  if (!CR || CR == this) return;
  FText = CR->FText;
  FFlags = CR->FFlags;
  FStartPos = CR->FStartPos;
  FCHPX.reset();
  if (CR->FCHPX) {
    FCHPX = std::make_unique<TQuarnCHPX>(MasterCHP() ? MasterCHP() : CR->FCHPX->CHP());
    TQuarnStyles* dst = StylesOf(FParent);
    TQuarnStyles* src = StylesOf(CR->FParent);
    if (dst && src && dst != src)
      FCHPX->Assign(CR->FCHPX.get(), dst, src);
    else
      FCHPX->Assign(CR->FCHPX.get(), dst);
  }
  FCHPX.SetRevision(CR->Revision() ? CR->Revision()->Clone() : nullptr);
  if (FParent && FIndex >= 0) FParent->Reindex();
  MakeDirty();
}

TQuarnCharRun* TQuarnCharRun::Clone() const {
  TQuarnCharRun* r = FParent->CreateSame(this);
  CopyBaseTo(r);
  return r;
}

TQuarnCharRun* TQuarnCharRun::Clone(int32_t ACP1, int32_t ACP2) const {
  TQuarnCharRun* r = Clone();
  if (RunTypeHoldsText(Type_())) {
    r->FText = CopyText(ACP1, ACP2);
    r->Changed();
  }
  return r;
}

void TQuarnCharRun::SetReadOnly(bool v) {
  TQuarnCharRunFlags f = Flags();
  if (v)
    f.Include(acrfReadOnly);
  else
    f.Exclude(acrfReadOnly);
  SetFlags(f);
}

void TQuarnCharRun::SetDoNotCopy(bool v) {
  TQuarnCharRunFlags f = Flags();
  if (v)
    f.Include(acrfDoNotCopy);
  else
    f.Exclude(acrfDoNotCopy);
  SetFlags(f);
}

bool TQuarnCharRun::GetReadOnlyActive() const {
  return GetReadOnly() && FParent && FParent->ProtectionEnforced();
}

void TQuarnCharRun::SetCHPX(const TQuarnCHPX* Value) {
  FCHPX.reset();
  if (Value) {
    FCHPX = std::make_unique<TQuarnCHPX>(MasterCHP() ? MasterCHP() : Value->CHP());
    FCHPX->Assign(Value, StylesOf(FParent));
  }
}

TQuarnCHPX* TQuarnCharRun::GetValidCHPX() const {
  if (FCHPX) return FCHPX.get();
  TQuarnCHP* m = MasterCHP();
  return m ? m->CHPX() : nullptr;
}

TQuarnCHPX* TQuarnCharRun::AddCHPX() {
  if (!FCHPX) FCHPX = std::make_unique<TQuarnCHPX>(MasterCHP());
  return FCHPX.get();
}

void TQuarnCharRun::DeleteCHPX() { FCHPX.reset(); }

void TQuarnCharRun::DeleteCHPXIfEmpty() {
  if (!FCHPX) return;
  if (FCHPX->Count() == 0 || (FCHPX->Count() == 1 && FCHPX->GetItems(0)->Id == oqciRevision)) FCHPX.reset();
}

void TQuarnCharRun::InheritNextCHPXIfNil() {
  if (FCHPX) return;
  if (TQuarnCharRun* n = Next(); n && n->FCHPX) SetCHPX(n->FCHPX.get());
}

void TQuarnCharRun::InheritPrevCHPXIfNil() {
  if (FCHPX) return;
  if (TQuarnCharRun* p = Prev(); p && p->FCHPX) SetCHPX(p->FCHPX.get());
}

void TQuarnCharRun::AddRevision(TQuarnRevisionData* ARevision) {
  FCHPX.SetRevision(ARevision ? ARevision : new TQuarnRevisionData());
}

void TQuarnCharRun::RemoveRevision() { FCHPX.SetRevision(nullptr); }

bool TQuarnCharRun::HasEnabledRevision() const { return Revision() && Revision()->Enabled(); }

bool TQuarnCharRun::HasAnyRevision(TQuarnRevisionType AType) const {
  const TQuarnRevisionData* r = Revision();
  if (!r) r = GetRevisionCHPX();
  return r && (AType == artUnknown || r->RevType() == AType);
}

TQuarnRevisionDataCHPX* TQuarnCharRun::GetRevisionCHPX() const {
  return FCHPX ? FCHPX->GetRevision() : nullptr;
}

bool TQuarnCharRun::IsTextKind() const {
  TQuarnCharRunType t = Type_();
  return t == acrtText || t == acrtHyperlink || t == acrtSimpleField;
}

bool TQuarnCharRun::IsAtom() const { return !IsTextKind(); }

bool TQuarnCharRun::IsLineBreak() const {
  return Type_() == acrtBreak && static_cast<const TQuarnCharRunBreak*>(this)->BreakType() == acrbtLineBreak;
}

bool TQuarnCharRun::IsPageBreak() const {
  return Type_() == acrtBreak && static_cast<const TQuarnCharRunBreak*>(this)->BreakType() == acrbtPageBreak;
}

bool TQuarnCharRun::IsFootnote() const {
  return Type_() == acrtFootnote && !static_cast<const TQuarnCharRunFootnote*>(this)->IsEndnoteMark();
}
bool TQuarnCharRun::IsEndnote() const {
  return Type_() == acrtFootnote && static_cast<const TQuarnCharRunFootnote*>(this)->IsEndnoteMark();
}
bool TQuarnCharRun::IsFootnoteRef() const {
  return Type_() == acrtFootnoteRef && !static_cast<const TQuarnCharRunFootnote*>(this)->IsEndnoteMark();
}
bool TQuarnCharRun::IsEndnoteRef() const {
  return Type_() == acrtFootnoteRef && static_cast<const TQuarnCharRunFootnote*>(this)->IsEndnoteMark();
}

bool TQuarnCharRun::IsComplexField() const {
  if (Type_() != acrtLinked) return false;
  auto* l = static_cast<const TQuarnCharRunLinked*>(this);
  return l->LinkedType() == acrltComplexField && l->Position() == acrlpFirst;
}

bool TQuarnCharRun::CanCombine(const TQuarnCharRun* ACR) const {
  if (!ACR || !SameKindAndTarget(this, ACR)) return false;
  if (!Revision() && !ACR->Revision()) return true;
  return Revision() && ACR->Revision() && Revision()->CanCombine(ACR->Revision());
}

bool TQuarnCharRun::CanCombineLeft() const {
  if (IsAtom() || Revision()) return false;
  TQuarnCharRun* p = Prev();
  return p && p->Type_() != acrtLinked && !p->Revision();
}

bool TQuarnCharRun::CanCombineRight() const {
  if (IsAtom() || Revision()) return false;
  TQuarnCharRun* n = Next();
  return n && n->Type_() != acrtLinked && !n->Revision();
}

bool TQuarnCharRun::CanCombineLeft(const TQuarnCharRun* ACR) const {
  return CanCombine(ACR) && CanCombineLeft() && ACR->CanCombineRight();
}

bool TQuarnCharRun::CanCombineRight(const TQuarnCharRun* ACR) const {
  return CanCombine(ACR) && CanCombineRight() && ACR->CanCombineLeft();
}

TQuarnCharRunLinked* TQuarnCharRun::InsertLinkedBefore(void* AField, TQuarnCharRunLinkedType AType) {
  return FParent->InsertLinked(AField, FIndex, AType);
}

TQuarnCharRunLinked* TQuarnCharRun::InsertLinkedAfter(void* AField, TQuarnCharRunLinkedType AType) {
  return FParent->InsertLinked(AField, FIndex + 1, AType);
}

bool TQuarnCharRun::ScanCharNext(int32_t& P) const {
  UString t = GetText();
  int32_t i = P - FStartPos;
  int32_t n = static_cast<int32_t>(t.size());
  if (i < 0) i = 0;
  while (i < n && !CharIsWhitespace(t[size_t(i)])) ++i;
  while (i < n && CharIsWhitespace(t[size_t(i)])) ++i;
  P = FStartPos + i;
  return i < n;
}

UChar TQuarnCharRun::CPGetChar(int32_t P) const {
  int32_t i = P - FStartPos;
  if (i < 0 || i >= Len()) return 0;
  UString t = GetText();
  return i < static_cast<int32_t>(t.size()) ? t[size_t(i)] : UChar(0);
}

TQuarnCharRun* TQuarnCharRun::Next() const { return FParent ? FParent->Next(this) : nullptr; }
TQuarnCharRun* TQuarnCharRun::Prev() const { return FParent ? FParent->Prev(this) : nullptr; }
TQuarnCharRun* TQuarnCharRun::First() const { return FParent ? FParent->First() : nullptr; }
TQuarnCharRun* TQuarnCharRun::Last() const { return FParent ? FParent->Last() : nullptr; }

static_assert(TQuarnRunFontInputs::kMaxParts == QuarnMaxTableStyleParts);

bool TQuarnRunFontInputs::operator==(const TQuarnRunFontInputs& AOther) const {
  return Master == AOther.Master && TableStyle == AOther.TableStyle && ParaStyle == AOther.ParaStyle &&
         TableSize == AOther.TableSize && TableCsSize == AOther.TableCsSize && Mark == AOther.Mark &&
         Own == AOther.Own && ShowHidden == AOther.ShowHidden && PartCount == AOther.PartCount &&
         std::equal(Parts, Parts + PartCount, AOther.Parts);
}

void TQuarnCharRun::FontInputs(const TQuarnPAPX* APAPX, TQuarnRunFontInputs& AInputs) const {
  AInputs.Master = MasterCHP();
  // In a table cell the table style's character formatting comes under the paragraph's: the
  // style's own (its based-on chain first), then its conditional parts for the cell.
  AInputs.TableStyle = nullptr;
  AInputs.PartCount = 0;
  const TQuarnLogPara* para = FParent ? FParent->OwnerPara() : nullptr;
  if (const TQuarnTableCell* cell = para ? para->Cell() : nullptr) {
    TQuarnTAPX* tapx = cell->Table() ? cell->Table()->TAPX() : nullptr;
    if (TQuarnTableStyle* ts = tapx ? tapx->GetStyle() : nullptr) {
      AInputs.TableStyle = ts;
      const TQuarnTableStyleProp* parts[QuarnMaxTableStyleParts];
      for (int32_t i = 0, n = cell->StyleParts(parts); i < n; ++i)
        if (parts[i]->CHPX()) AInputs.Parts[AInputs.PartCount++] = parts[i]->CHPX();
    }
  }
  AInputs.ParaStyle = nullptr;
  AInputs.Mark = nullptr;
  if (APAPX) {
    AInputs.ParaStyle = APAPX->GetStyle();
    // The paragraph mark's own properties format the mark, not the text: they decide only how
    // a paragraph that shows nothing but its mark (an empty line) is measured.
    if (APAPX->CHPX() && FParent && !FParent->Empty() &&
        FParent->EndOfParaPos() <= FParent->First()->StartPos())
      AInputs.Mark = APAPX->CHPX();
  }
  AInputs.Own = FCHPX.get();
  const TQuarnRootData* rd = para ? para->RootData() : nullptr;
  AInputs.ShowHidden = rd && rd->DOP() && rd->DOP()->ShowHiddenText();
  // Under the older order of styles the default paragraph style's size does not stand against
  // the table style's: text in it (named or by default) starts from the defaults' size.
  AInputs.TableSize = AInputs.TableCsSize = 0;
  if (AInputs.TableStyle && (!AInputs.ParaStyle || AInputs.ParaStyle->Default()) && rd && rd->DOP() &&
      rd->DOP()->TableTextSize() > 0) {
    AInputs.TableSize = rd->DOP()->TableTextSize();
    AInputs.TableCsSize = rd->DOP()->TableTextCsSize();
  }
}

void TQuarnCharRun::SetupFontData(TQuarnFontDataDoc* AFontData, const TQuarnPAPX* APAPX,
                                  bool AByScript) const {
  TQuarnRunFontInputs in;
  FontInputs(APAPX, in);
  SetupFontData(AFontData, in, AByScript);
}

void TQuarnCharRun::SetupFontData(TQuarnFontDataDoc* AFontData, const TQuarnRunFontInputs& in,
                                  bool AByScript) const {
  if (in.Master) AFontData->Apply(in.Master);
  const bool tableSize = in.TableSize > 0;
  if (tableSize) AFontData->RestoreSizes({in.TableSize, in.TableCsSize});
  if (in.TableStyle) AFontData->Apply(in.TableStyle);
  for (int32_t i = 0; i < in.PartCount; ++i) AFontData->Apply(in.Parts[i]);
  if (in.ParaStyle) {
    const TQuarnFontDataDoc::TSizes table = AFontData->Sizes();
    AFontData->Apply(in.ParaStyle);
    if (tableSize) AFontData->RestoreSizes(table);
  }
  if (in.Mark) AFontData->Apply(in.Mark);
  if (in.Own) AFontData->Apply(in.Own);
  // Where the document shows hidden text, it is text like any other for every reader of the
  // resolved formatting: line breaking, drawing and the text file alike.
  if (in.ShowHidden && AFontData->Hidden()) AFontData->SetHidden(false);
  if (!AByScript) return;
  // The font goes by the script of the text's first letter, so the text up to its first ASCII
  // letter (a Latin one) chooses as the whole would: mostly a few units, copied without a block.
  const size_t upTo = std::min(FText.FindIf([](UChar c) {
    c |= 0x20;
    return c >= u'a' && c <= u'z';
  }) + 1,
                               FText.size());
  UChar head[32];
  if (upTo <= std::size(head)) {
    FText.CopyTo(0, upTo, head);
    AFontData->ChooseScriptFont(UStringView(head, upTo));
  } else {
    AFontData->ChooseScriptFont(FText.Sub(0, upTo));
  }
}

void TQuarnCharRun::MakeDirty() {
  Changed();
  if (FParent) FParent->FireDirty();
}

// A document holds a run for every stretch of text, so a field more on the run is paid once per
// word of a table or list: the run keeps to 48 bytes.
static_assert(sizeof(void*) != 8 || sizeof(TQuarnCharRun) <= 48);
static_assert(sizeof(TQuarnRunProps) == sizeof(void*));
// Every paragraph has a run list as its base; 40 bytes bring the paragraph to 80.
static_assert(sizeof(void*) != 8 || sizeof(TQuarnCharRuns) <= 40);

void TQuarnCharRun::Changed() {
  FChange = (GRunChange.fetch_add(1, std::memory_order_relaxed) + 1) & ((uint64_t{1} << 56) - 1);
}

// =============================================================================================
// Kinds

TQuarnCharRunTab::TQuarnCharRunTab(TQuarnCharRuns* AParent, const TQuarnCHPX* AList)
    : TQuarnCharRun(AParent, AList) {
  FText = u"\t";
}

TQuarnCharRunTab::~TQuarnCharRunTab() = default;

void TQuarnCharRunTab::Assign(const TQuarnCharRun* CR) {
  TQuarnCharRun::Assign(CR);
  if (!CR || CR->Type_() != acrtTab) return;
  const auto* tab = static_cast<const TQuarnCharRunTab*>(CR);
  if (const TQuarnTabStop* stop = tab->PositionalStop())
    SetPositional(stop->Alignment(), stop->Leader(), tab->RelativeToIndent());
  else
    FPositional.reset();
}

void TQuarnCharRunTab::SetPositional(TQuarnTabStopAlignment AAlignment, TQuarnTabStopLeader ALeader,
                                     bool ARelativeToIndent) {
  if (!FPositional) FPositional = std::make_unique<TQuarnTabStop>();
  FPositional->SetAlignment(AAlignment == atsaCenter || AAlignment == atsaRight ? AAlignment : atsaLeft);
  FPositional->SetLeader(ALeader);
  FRelativeToIndent = ARelativeToIndent;
  Changed();
}

TQuarnCharRunBreak::TQuarnCharRunBreak(TQuarnCharRuns* AParent, TQuarnCharRunBreakType ABreakType,
                                       const TQuarnCHPX* AList)
    : TQuarnCharRun(AParent, AList), FBreakType(ABreakType) {
  FText = UString(1, UChar(0));
}

void TQuarnCharRunBreak::Assign(const TQuarnCharRun* CR) {
  TQuarnCharRun::Assign(CR);
  if (CR && CR->Type_() == acrtBreak) {
    FBreakType = static_cast<const TQuarnCharRunBreak*>(CR)->FBreakType;
    FClear = static_cast<const TQuarnCharRunBreak*>(CR)->FClear;
    FId = static_cast<const TQuarnCharRunBreak*>(CR)->FId;
  }
}

TQuarnCharRunGraphic::TQuarnCharRunGraphic(TQuarnCharRuns* AParent, TQuarnGraphicObj* AGraphic,
                                           const TQuarnCHPX* AList)
    : TQuarnCharRun(AParent, AList) {
  FText = UString(1, UChar(8));
  SetGraphic(AGraphic);
}

TQuarnCharRunGraphic::~TQuarnCharRunGraphic() { delete FGraphic; }

void TQuarnCharRunGraphic::SetGraphic(TQuarnGraphicObj* AGraphic) {
  if (FGraphic != AGraphic) delete FGraphic;
  FGraphic = AGraphic;
  if (FGraphic) FGraphic->SetOwner(this);
  Changed();
}

TQuarnGraphicObj* TQuarnCharRunGraphic::ReleaseGraphic() {
  TQuarnGraphicObj* g = FGraphic;
  FGraphic = nullptr;
  Changed();
  return g;
}

// The copy's picture and shape type are this document's own, found or added in its stores.
void TQuarnCharRunGraphic::Assign(const TQuarnCharRun* CR) {
  TQuarnCharRun::Assign(CR);
  if (!CR || CR == this || CR->Type_() != acrtGraphic) return;
  auto* src = static_cast<const TQuarnCharRunGraphic*>(CR);
  FFullWidth = src->FFullWidth;
  if (!src->FGraphic) {
    SetGraphic(nullptr);
    return;
  }
  TQuarnRootData* rd = FParent ? FParent->RootData() : nullptr;
  std::unique_ptr<TQuarnGraphicObj> g =
      QuarnCopyGraphicObj(*src->FGraphic, rd ? rd->Pictures() : nullptr, rd ? rd->ShapeTypes() : nullptr);
  SetGraphic(g.release());
}

TQuarnCharRun* TQuarnCharRunGraphic::Clone() const {
  TQuarnCharRun* r = TQuarnCharRun::Clone();
  if (r->Type_() == acrtGraphic) {
    auto* g = static_cast<TQuarnCharRunGraphic*>(r);
    if (g->FGraphic && FGraphic) g->FGraphic->Assign(FGraphic);
    g->FFullWidth = FFullWidth;
  }
  return r;
}

TQuarnCharRunPicture::TQuarnCharRunPicture(TQuarnCharRuns* AParent, TStream* AStream,
                                           TQuarnPictureType APictType)
    : TQuarnCharRun(AParent, nullptr) {
  FText = UString(1, UChar(8));
  // Pictures of this kind come from old files only; without a platform binding the bytes are
  // kept and the bitmap is left out.
  if (G_QuarnClassFactory.Installed()) FBitmap = G_QuarnClassFactory.Create<TQuarnBitmap>();
  if (AStream) {
    FOrigType = APictType;
    if (FBitmap) {
      AStream->SetPosition(0);
      FBitmap->LoadFromStream(*AStream, APictType);
      // A loaded picture shows at its own size (its pixels at 96 per inch) until a reader or
      // the user gives it another; without a size the run would take no room and draw nothing.
      const int32_t w = FBitmap->PixWidth(), h = FBitmap->PixHeight();
      if (FBitmap->Width() <= 0 && FBitmap->Height() <= 0 && w > 0 && h > 0) {
        FBitmap->SetWidth(w * 0.75);
        FBitmap->SetHeight(h * 0.75);
      }
    }
    AStream->SetPosition(0);
    FOrigdata = std::make_unique<TMemoryStream>();
    FOrigdata->CopyFrom(*AStream, AStream->Size());
    FOrigdata->SetPosition(0);
  }
}

TQuarnCharRunPicture::~TQuarnCharRunPicture() = default;

void TQuarnCharRunPicture::Assign(const TQuarnCharRun* CR) {
  TQuarnCharRun::Assign(CR);
  if (!CR || CR == this || CR->Type_() != acrtPicture) return;
  auto* src = static_cast<const TQuarnCharRunPicture*>(CR);
  if (src->FBitmap) {
    if (!FBitmap) FBitmap = src->FBitmap->CreateSame();
    FBitmap->Assign(src->FBitmap.get());
  }
}

TQuarnCharRun* TQuarnCharRunPicture::Clone() const {
  TQuarnCharRun* r = TQuarnCharRun::Clone();
  if (r->Type_() == acrtPicture && FBitmap) {
    auto* p = static_cast<TQuarnCharRunPicture*>(r);
    if (!p->FBitmap) p->FBitmap = FBitmap->CreateSame();
    p->FBitmap->Assign(FBitmap.get());
  }
  return r;
}

void TQuarnCharRunPicture::SavePictToFile(const UString& AFilename) const {
  TQuarnOutputFile out(S(AFilename));
  if (FOrigdata && FOrigdata->Size() > 0) out.Stream().WriteBuffer(FOrigdata->Memory(), FOrigdata->Size());
  out.Commit();
}

TQuarnCharRunHyperlink::TQuarnCharRunHyperlink(TQuarnCharRuns* AParent, const TQuarnCHPX* AList,
                                               TQuarnHyperlink* AHyperlink)
    : TQuarnCharRun(AParent, AList), FHyperlink(AHyperlink) {}

TQuarnCharRunHyperlink::~TQuarnCharRunHyperlink() {
  if (FHyperlink) FHyperlink->Release();
}

TQuarnCharRun* TQuarnCharRunHyperlink::Clone() const {
  TQuarnCharRun* r = TQuarnCharRun::Clone();
  return r;
}

void TQuarnCharRunHyperlink::TagFirstLast() {
  FHLinkFirst = true;
  TQuarnCharRunHyperlink* last = this;
  for (TQuarnCharRun* r = Next(); r && r->Type_() == acrtHyperlink; r = r->Next()) {
    auto* h = static_cast<TQuarnCharRunHyperlink*>(r);
    h->FHLinkLast = false;
    last = h;
  }
  last->FHLinkLast = true;
}

TQuarnCharRunSimpleField::TQuarnCharRunSimpleField(TQuarnCharRuns* AParent, const TQuarnCHPX* AList,
                                                   TQuarnSimpleField* ASimpField, bool AOwnsField)
    : TQuarnCharRun(AParent, AList), FSimpField(ASimpField), FOwnsField(AOwnsField) {
  if (FSimpField) FText = FSimpField->AsText();
}

TQuarnCharRunSimpleField::~TQuarnCharRunSimpleField() {
  if (FOwnsField) delete FSimpField;
}

TQuarnCharRun* TQuarnCharRunSimpleField::NextNotField() const {
  TQuarnCharRun* r = Next();
  while (r && r->Type_() == acrtSimpleField) {
    auto* s = static_cast<TQuarnCharRunSimpleField*>(r);
    if (s->FOwnsField || s->FSimpField != FSimpField) break;
    r = r->Next();
  }
  return r;
}

void TQuarnCharRunSimpleField::DeleteText() {
  while (TQuarnCharRun* r = Next()) {
    if (r->Type_() != acrtSimpleField || static_cast<TQuarnCharRunSimpleField*>(r)->FOwnsField) break;
    int32_t before = FParent->Count();
    FParent->Delete(r->Index());
    if (FParent->Count() == before) break;  // refused under protection
  }
}

TQuarnCharRunFootnote::TQuarnCharRunFootnote(TQuarnCharRuns* AParent, bool AIsRef, bool AIsEndnote,
                                             const TQuarnCHPX* AList)
    : TQuarnCharRun(AParent, AList), FIsRef(AIsRef), FIsEndnote(AIsEndnote) {
  FText = u"0";
}

TQuarnCharRunFootnote::~TQuarnCharRunFootnote() {
  if (FFootnote && FFootnote->CharRun() == this) FFootnote->SetCharRun(nullptr);
}

UString TQuarnCharRunFootnote::GetStoredText() const {
  if (FFootnote && FFootnote->HasCustomMark()) return FFootnote->CustomMark();
  return FFootnote ? IntToStr(int64_t(FFootnote->Number())) : UString(u"?");
}

TQuarnCharRunFldChar::TQuarnCharRunFldChar(TQuarnCharRuns* AParent, TQuarnCharRunFldCharType AType,
                                           const TQuarnCHPX* AList)
    : TQuarnCharRun(AParent, AList), FFldCharType(AType) {}

TQuarnCharRunInstrText::TQuarnCharRunInstrText(TQuarnCharRuns* AParent, const TQuarnCHPX* AList)
    : TQuarnCharRun(AParent, AList) {}

// =============================================================================================
// Marker chains

TQuarnCharRunLinked::TQuarnCharRunLinked(TQuarnCharRuns* AParent, const TQuarnCHPX* ACHPX, void* AField,
                                         TQuarnCharRunLinkedType AType)
    : TQuarnCharRun(AParent, ACHPX),
      FField(AField),
      FLinkedType(AType),
      FOwnsField(AField != nullptr && AType != acrltRevision) {}

namespace {

TQuarnFieldSelectionImpl* SelectionOf(void* AField, TQuarnCharRunLinkedType AType) {
  if (!AField) return nullptr;
  TQuarnFieldSelection* s = nullptr;
  switch (AType) {
    case acrltBookmark:
      s = static_cast<TQuarnBookmark*>(AField)->Selection();
      break;
    case acrltPermission:
      s = static_cast<TQuarnPermission*>(AField)->Selection();
      break;
    case acrltComment:
      s = static_cast<TQuarnComment*>(AField)->Selection();
      break;
    case acrltComplexField:
      s = static_cast<TQuarnComplexField*>(AField)->Selction();
      break;
    case acrltRevision:
      break;
  }
  return dynamic_cast<TQuarnFieldSelectionImpl*>(s);
}

}  // namespace

// A marker that moves to another paragraph's list takes its field selection along.
void TQuarnCharRuns::Adopt(TQuarnCharRun* ACR) {
  ACR->FParent = this;
  TQuarnLogPara* owner = OwnerPara();
  if (ACR->Type_() != acrtLinked || !owner) return;
  auto* l = static_cast<TQuarnCharRunLinked*>(ACR);
  TQuarnCharRunLinked* first = l->GetFirst();
  if (TQuarnFieldSelectionImpl* sel = SelectionOf(first->Field(), first->LinkedType())) {
    if (sel->FirstRun() == l) sel->SetFirstPara(owner);
    if (sel->LastRun() == l) sel->SetLastPara(owner);
  }
}

TQuarnCharRunLinked::~TQuarnCharRunLinked() {
  // The field's selection must not keep pointing at a marker that is gone.
  if (TQuarnFieldSelectionImpl* sel = SelectionOf(FField, FLinkedType)) {
    if (sel->FirstRun() == this) sel->SetFirstRun(FLinkedNext);
    if (sel->LastRun() == this) sel->SetLastRun(FLinkedPrev);
  }
  if (!FLinkedPrev && FLinkedNext) {
    // The first marker hands its field on; the next marker now owns what this one owned, so
    // the field is neither freed while the chain still uses it nor leaked.
    FLinkedNext->FField = FField;
    FLinkedNext->FOwnsField = FOwnsField;
    FLinkedNext->FLinkedPrev = nullptr;
    FOwnsField = false;
  } else if (FLinkedPrev && FLinkedNext) {
    FLinkedPrev->FLinkedNext = FLinkedNext;
    FLinkedNext->FLinkedPrev = FLinkedPrev;
  } else if (FLinkedPrev) {
    FLinkedPrev->FLinkedNext = nullptr;
  }
  FLinkedPrev = FLinkedNext = nullptr;
  FreeField();
}

void TQuarnCharRunLinked::FreeField() {
  if (!FOwnsField || !FField) return;
  void* f = FField;
  FField = nullptr;
  FOwnsField = false;
  switch (FLinkedType) {
    case acrltBookmark:
      delete static_cast<TQuarnBookmark*>(f);
      break;
    case acrltPermission:
      delete static_cast<TQuarnPermission*>(f);
      break;
    case acrltComment:
      delete static_cast<TQuarnComment*>(f);
      break;
    case acrltComplexField:
      delete static_cast<TQuarnComplexField*>(f);
      break;
    case acrltRevision:
      break;
  }
}

void TQuarnCharRunLinked::SetField(void* AField, bool AOwns) {
  if (AField != FField) FreeField();
  FField = AField;
  FOwnsField = AOwns && AField && FLinkedType != acrltRevision;
}

TQuarnCharRunLinkedPos TQuarnCharRunLinked::Position() const {
  if (!FLinkedPrev) return FLinkedNext ? acrlpFirst : acrlpSingle;
  return FLinkedNext ? acrlpMiddle : acrlpLast;
}

TQuarnCharRunLinked* TQuarnCharRunLinked::GetFirst() const {
  auto* r = const_cast<TQuarnCharRunLinked*>(this);
  while (r->FLinkedPrev) r = r->FLinkedPrev;
  return r;
}

TQuarnCharRunLinked* TQuarnCharRunLinked::GetLast() const {
  auto* r = const_cast<TQuarnCharRunLinked*>(this);
  while (r->FLinkedNext) r = r->FLinkedNext;
  return r;
}

int32_t TQuarnCharRunLinked::LinkSpan() const {
  int32_t n = 0;
  for (const TQuarnCharRunLinked* r = GetFirst(); r; r = r->FLinkedNext) ++n;
  return n;
}

void TQuarnCharRunLinked::LinkNext(TQuarnCharRunLinked* ANext) {
  ANext->FLinkedNext = FLinkedNext;
  if (FLinkedNext) FLinkedNext->FLinkedPrev = ANext;
  FLinkedNext = ANext;
  ANext->FLinkedPrev = this;
}

TQuarnCharRunLinked* TQuarnCharRunLinked::LinkNewAfterLast(TQuarnCharRunLinked* ANew) {
  GetLast()->LinkNext(ANew);
  return ANew;
}

TQuarnCharRunLinked* TQuarnCharRunLinked::AddNext(const TQuarnCHPX* ACHPX, TQuarnCharRuns* ARuns) {
  const TQuarnCHPX* props = ACHPX;
  if (!props && ARuns->Last()) props = ARuns->Last()->CHPX();
  auto* r = new TQuarnCharRunLinked(ARuns, props, nullptr, FLinkedType);
  ARuns->Add(r);
  return LinkNewAfterLast(r);
}

TQuarnCharRunLinked* TQuarnCharRunLinked::AddNext(const TQuarnCHPX* ACHPX, TQuarnCharRuns* ARuns,
                                                  TQuarnLogPara* APara) {
  TQuarnCharRunLinked* r = AddNext(ACHPX, ARuns);
  r->FField = APara;
  r->FOwnsField = false;
  return r;
}

TQuarnCharRunLinked* TQuarnCharRunLinked::InsertNext(TQuarnCharRuns* ARuns, int32_t AIndex) {
  auto* r = new TQuarnCharRunLinked(ARuns, nullptr, nullptr, FLinkedType);
  ARuns->Insert(AIndex, r);
  return LinkNewAfterLast(r);
}

TQuarnCharRunLinked* TQuarnCharRunLinked::InsertNext(TQuarnCharRuns* ARuns, int32_t AIndex,
                                                     TQuarnLogPara* APara) {
  TQuarnCharRunLinked* r = InsertNext(ARuns, AIndex);
  r->FField = APara;
  r->FOwnsField = false;
  return r;
}

TQuarnCHPX* TQuarnCharRunLinked::TextCHPX() const {
  if (!FParent) return nullptr;
  TQuarnCharRunLinked* f = GetFirst();
  TQuarnCharRunLinked* l = GetLast();
  // Markers of the chain in other paragraphs bound the search at this list's ends.
  int32_t i1 = f->FParent == FParent ? f->Index() : 0;
  int32_t i2 = l->FParent == FParent ? l->Index() : FParent->Count() - 1;
  for (int32_t i = std::max(i1, 0); i <= i2 && i < FParent->Count(); ++i) {
    TQuarnCharRun* r = FParent->Items(i);
    if (r->Type_() == acrtText) return r->CHPX();
  }
  return nullptr;
}

TQuarnBookmark* TQuarnCharRunLinked::AsBookmark() const { return static_cast<TQuarnBookmark*>(FField); }
TQuarnPermission* TQuarnCharRunLinked::AsPermission() const { return static_cast<TQuarnPermission*>(FField); }
TQuarnComment* TQuarnCharRunLinked::AsComment() const { return static_cast<TQuarnComment*>(FField); }
TQuarnComplexField* TQuarnCharRunLinked::AsComplex() const {
  return static_cast<TQuarnComplexField*>(FField);
}
TQuarnLogPara* TQuarnCharRunLinked::AsPara() const { return static_cast<TQuarnLogPara*>(FField); }

TQuarnComplexField* QuarnResultFieldOf(const TQuarnCharRun* ARun) {
  TQuarnCharRuns* runs = ARun ? ARun->Parent() : nullptr;
  const int32_t i = ARun ? ARun->Index() : -1;
  if (!runs || i <= 0 || i >= runs->Count() || runs->Items(i) != ARun) return nullptr;
  TQuarnCharRun* prev = runs->Items(i - 1);
  if (prev->Type_() != acrtLinked) return nullptr;
  auto* separator = static_cast<TQuarnCharRunLinked*>(prev);
  if (separator->LinkedType() != acrltComplexField || separator->Position() != acrlpMiddle) return nullptr;
  TQuarnCharRunLinked* begin = separator->GetFirst();
  return begin ? begin->AsComplex() : nullptr;
}

// =============================================================================================
// TQuarnCharRuns

TQuarnCharRuns::TQuarnCharRuns(TQuarnRootData* ARootData) : IndexObjectList(true), FRootData(ARootData) {}

TQuarnCharRuns::~TQuarnCharRuns() {
  // The runs report their destruction through this list's events, which must still exist.
  DestroyItems();
  if (HasEvents()) delete FEvents;
}

namespace {
const TQuarnNotifyEvent kNoNotify;
const TQuarnCharRunChangeEvent kNoChange;
}  // namespace

TQuarnCharRuns::Events& TQuarnCharRuns::OwnEvents() {
  if (!HasEvents()) {
    auto* events = new Events;
    events->Root = FRootData;
    FEvents = events;
    FSubclassFlag2 = true;
  }
  return *FEvents;
}

const TQuarnNotifyEvent& TQuarnCharRuns::OnDeleteCR() const {
  return HasEvents() ? FEvents->DeleteCR : kNoNotify;
}
void TQuarnCharRuns::SetOnDeleteCR(TQuarnNotifyEvent v) { OwnEvents().DeleteCR = std::move(v); }
const TQuarnNotifyEvent& TQuarnCharRuns::OnDirtyCR() const {
  return HasEvents() ? FEvents->DirtyCR : kNoNotify;
}
void TQuarnCharRuns::SetOnDirtyCR(TQuarnNotifyEvent v) { OwnEvents().DirtyCR = std::move(v); }
const TQuarnCharRunChangeEvent& TQuarnCharRuns::OnChange() const {
  return HasEvents() ? FEvents->Change : kNoChange;
}
void TQuarnCharRuns::SetOnChange(TQuarnCharRunChangeEvent v) { OwnEvents().Change = std::move(v); }

void TQuarnCharRuns::SetOwnerPara(TQuarnLogPara* APara, bool AReport) {
  if (APara != OwnPara()) {
    Events& e = OwnEvents();
    e.Owner = APara;
    e.OwnerSet = true;
  } else if (HasEvents()) {
    FEvents->OwnerSet = false;
  }
  FSubclassFlag = APara && AReport;
}

void TQuarnCharRuns::ClearEvents() {
  if (HasEvents() && FEvents->OwnerSet) {
    // The record goes on holding an owner set apart from the list's own paragraph.
    FEvents->DeleteCR = nullptr;
    FEvents->DirtyCR = nullptr;
    FEvents->Change = nullptr;
  } else if (HasEvents()) {
    TQuarnRootData* root = FEvents->Root;
    delete FEvents;
    FRootData = root;
    FSubclassFlag2 = false;
  }
  FSubclassFlag = false;
}

bool TQuarnCharRuns::ProtectionEnforced() const { return RootData() && RootData()->ProtectionEnforced(); }

void TQuarnCharRuns::FireDirty() {
  if (HasEvents() && FEvents->DirtyCR)
    FEvents->DirtyCR(static_cast<void*>(this));
  else if (ReportsToOwner())
    OwnerPara()->MakeDirty();
}

void TQuarnCharRuns::FireChange(TQuarnCharRun* ACR, TQuarnCharRunChange AChange) {
  if (HasEvents() && FEvents->Change)
    FEvents->Change(ACR, AChange);
  else if (ReportsToOwner() && OwnerPara()->Paras())
    OwnerPara()->Paras()->FireParaChange(OwnerPara(), ACR, AChange);
}

// Positions advance by the stored length of every run, so a note mark occupies one position
// whatever number it shows, and the lookup and the renumbering agree.
void TQuarnCharRuns::Reindex() {
  if (Updating() || !OwnsObjects()) return;
  int32_t pos = 1;
  const auto& items = Raw();
  for (size_t i = 0; i < items.size(); ++i) {
    TQuarnCharRun* r = items[i];
    r->SetIndex(static_cast<int32_t>(i));
    r->FStartPos = pos;
    pos += r->Len();
  }
}

void TQuarnCharRuns::Notify(TQuarnCharRun* AItem, TListNotification AAction) {
  if (Updating() || !OwnsObjects()) return;
  const auto& items = Raw();
  if (AAction == lnAdded && !items.empty() && items.back() == AItem) {
    const size_t n = items.size();
    TQuarnCharRun* prev = n > 1 ? items[n - 2] : nullptr;
    if (!prev || prev->Index() == static_cast<int32_t>(n - 2)) {
      AItem->SetIndex(static_cast<int32_t>(n - 1));
      AItem->FStartPos = prev ? prev->EndPos() : 1;
      return;
    }
  }
  Reindex();
}

void TQuarnCharRuns::Sync(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  const auto& items = Raw();
  int32_t pos = items[size_t(AIndex)]->FStartPos;
  for (size_t i = size_t(AIndex); i < items.size(); ++i) {
    items[i]->FStartPos = pos;
    pos += items[i]->Len();
  }
}

template <class T>
T* TQuarnCharRuns::Place(T* ARun, int32_t AIndex) {
  // Out of memory while the list grows, the new run it could not take is freed, not leaked.
  std::unique_ptr<T> run(ARun);
  if (AIndex < 0 || AIndex >= Count())
    IndexObjectList::Add(ARun);
  else
    ObjectList::Insert(AIndex, ARun);
  return run.release();
}

TQuarnCharRun* TQuarnCharRuns::Add() { return Place(new TQuarnCharRun(this), -1); }
TQuarnCharRun* TQuarnCharRuns::Add(const TQuarnCHPX* List) {
  return Place(new TQuarnCharRun(this, List), -1);
}

void TQuarnCharRuns::Add(TQuarnCharRun* ACR) {
  Adopt(ACR);
  IndexObjectList::Add(ACR);
}

TQuarnCharRun* TQuarnCharRuns::Insert(int32_t AIndex) { return Place(new TQuarnCharRun(this), AIndex); }
TQuarnCharRun* TQuarnCharRuns::Insert(int32_t AIndex, const TQuarnCHPX* AList) {
  return Place(new TQuarnCharRun(this, AList), AIndex);
}

void TQuarnCharRuns::Insert(int32_t AIndex, TQuarnCharRun* ACR) {
  Adopt(ACR);
  Place(ACR, AIndex);
}

TQuarnCharRunTab* TQuarnCharRuns::AddTab() { return Place(new TQuarnCharRunTab(this), -1); }
TQuarnCharRunTab* TQuarnCharRuns::InsertTab(int32_t AIndex) {
  return Place(new TQuarnCharRunTab(this), AIndex);
}

TQuarnCharRunBreak* TQuarnCharRuns::AddBreak(TQuarnCharRunBreakType ABreakType) {
  return Place(new TQuarnCharRunBreak(this, ABreakType), -1);
}
TQuarnCharRunBreak* TQuarnCharRuns::InsertBreak(TQuarnCharRunBreakType ABreakType, int32_t AIndex) {
  return Place(new TQuarnCharRunBreak(this, ABreakType), AIndex);
}

TQuarnCharRunBreak* TQuarnCharRuns::AddMarker(int32_t AId) { return InsertMarker(AId, -1); }
TQuarnCharRunBreak* TQuarnCharRuns::InsertMarker(int32_t AId, int32_t AIndex) {
  auto* r = new TQuarnCharRunBreak(this, acrbMarker);
  r->SetId(AId);
  return Place(r, AIndex);
}

TQuarnCharRunPicture* TQuarnCharRuns::AddPicture(const UString& AFilename) {
  return InsertPicture(AFilename, -1);
}

TQuarnCharRunPicture* TQuarnCharRuns::InsertPicture(const UString& AFilename, int32_t AIndex) {
  int32_t dot = static_cast<int32_t>(AFilename.rfind(u'.'));
  TQuarnPictureType t =
      dot >= 0 ? PictureTypeFromExt(UStringView(AFilename).substr(size_t(dot))) : aptUnknown;
  if (t == aptUnknown) return Place(new TQuarnCharRunPicture(this, nullptr, aptUnknown), AIndex);
  TFileStream f(S(AFilename), fmOpenRead | fmShareDenyNone);
  return Place(new TQuarnCharRunPicture(this, &f, t), AIndex);
}

TQuarnCharRunPicture* TQuarnCharRuns::AddPicture(TStream* AStream, TQuarnPictureType APictType) {
  return InsertPicture(AStream, APictType, -1);
}
TQuarnCharRunPicture* TQuarnCharRuns::InsertPicture(TStream* AStream, TQuarnPictureType APictType,
                                                    int32_t AIndex) {
  return Place(new TQuarnCharRunPicture(this, AStream, APictType), AIndex);
}

TQuarnCharRunGraphic* TQuarnCharRuns::AddGraphic(TQuarnPicture* APicture) {
  return InsertGraphic(APicture, -1);
}
TQuarnCharRunGraphic* TQuarnCharRuns::InsertGraphic(TQuarnPicture* APicture, int32_t AIndex) {
  return Place(new TQuarnCharRunGraphic(this, new TQuarnGraphicPicture(APicture)), AIndex);
}
TQuarnCharRunGraphic* TQuarnCharRuns::AddGraphic(TQuarnGraphicObj* AGraphic) {
  return InsertGraphic(AGraphic, -1);
}
TQuarnCharRunGraphic* TQuarnCharRuns::InsertGraphic(TQuarnGraphicObj* AGraphic, int32_t AIndex) {
  return Place(new TQuarnCharRunGraphic(this, AGraphic), AIndex);
}

TQuarnCharRunFootnote* TQuarnCharRuns::AddFootnote() { return InsertFootnote(-1); }
TQuarnCharRunFootnote* TQuarnCharRuns::InsertFootnote(int32_t AIndex) {
  return Place(new TQuarnCharRunFootnote(this, false, false), AIndex);
}
TQuarnCharRunFootnote* TQuarnCharRuns::AddFootnoteRef() { return InsertFootnoteRef(-1); }
TQuarnCharRunFootnote* TQuarnCharRuns::InsertFootnoteRef(int32_t AIndex) {
  return Place(new TQuarnCharRunFootnote(this, true, false), AIndex);
}
TQuarnCharRunFootnote* TQuarnCharRuns::AddEndnote() { return InsertEndnote(-1); }
TQuarnCharRunFootnote* TQuarnCharRuns::InsertEndnote(int32_t AIndex) {
  return Place(new TQuarnCharRunFootnote(this, false, true), AIndex);
}
TQuarnCharRunFootnote* TQuarnCharRuns::AddEndnoteRef() { return InsertEndnoteRef(-1); }
TQuarnCharRunFootnote* TQuarnCharRuns::InsertEndnoteRef(int32_t AIndex) {
  return Place(new TQuarnCharRunFootnote(this, true, true), AIndex);
}

TQuarnCharRunLinked* TQuarnCharRuns::AddLinked(const TQuarnCHPX* ACHPX, void* AField,
                                               TQuarnCharRunLinkedType AType) {
  return Place(new TQuarnCharRunLinked(this, ACHPX, AField, AType), -1);
}
TQuarnCharRunLinked* TQuarnCharRuns::InsertLinked(void* AField, int32_t AIndex,
                                                  TQuarnCharRunLinkedType AType) {
  return Place(new TQuarnCharRunLinked(this, nullptr, AField, AType), AIndex);
}
TQuarnCharRunLinked* TQuarnCharRuns::AddLinked(const TQuarnCHPX* ACHPX, TQuarnLogPara* APara) {
  return Place(new TQuarnCharRunLinked(this, ACHPX, APara, acrltRevision), -1);
}
TQuarnCharRunLinked* TQuarnCharRuns::InsertLinked(TQuarnLogPara* APara, int32_t AIndex) {
  return Place(new TQuarnCharRunLinked(this, nullptr, APara, acrltRevision), AIndex);
}

TQuarnCharRunSimpleField* TQuarnCharRuns::AddSimpleField(const TQuarnCHPX* ACHPX,
                                                         TQuarnSimpleField* ASimpField, bool AOwnsField) {
  return InsertSimpleField(ACHPX, ASimpField, AOwnsField, -1);
}
TQuarnCharRunSimpleField* TQuarnCharRuns::InsertSimpleField(const TQuarnCHPX* ACHPX,
                                                            TQuarnSimpleField* ASimpField, bool AOwnsField,
                                                            int32_t AIndex) {
  return Place(new TQuarnCharRunSimpleField(this, ACHPX, ASimpField, AOwnsField), AIndex);
}

TQuarnCharRunHyperlink* TQuarnCharRuns::AddHyperlink(const TQuarnCHPX* ACHPX, TQuarnHyperlink* AHyperlink) {
  return InsertHyperlink(ACHPX, AHyperlink, -1);
}
TQuarnCharRunHyperlink* TQuarnCharRuns::InsertHyperlink(const TQuarnCHPX* ACHPX, TQuarnHyperlink* AHyperlink,
                                                        int32_t AIndex) {
  if (AHyperlink) AHyperlink->Use();
  return Place(new TQuarnCharRunHyperlink(this, ACHPX, AHyperlink), AIndex);
}

TQuarnCharRunFldChar* TQuarnCharRuns::AddFldChar(TQuarnCharRunFldCharType AType) {
  return Place(new TQuarnCharRunFldChar(this, AType), -1);
}

TQuarnCharRunInstrText* TQuarnCharRuns::AddInstrText(const UString& AInstr, const UString& AId) {
  auto* r = new TQuarnCharRunInstrText(this);
  r->SetInstrText(AInstr);
  r->SetInstrId(AId);
  return Place(r, -1);
}

void TQuarnCharRuns::Add(TQuarnCharRuns* ACRs) {
  if (!ACRs || ACRs == this) return;
  SetUpdating(true);
  while (!ACRs->Empty()) {
    TQuarnCharRun* r = ACRs->ExtractAt(0);
    Adopt(r);
    IndexObjectList::Add(r);
  }
  SetUpdating(false);
  ACRs->Reindex();
}

void TQuarnCharRuns::Append(const TQuarnCharRuns* CRS) {
  if (!CRS || CRS == this) return;
  for (TQuarnCharRun* src : *CRS) {
    TQuarnCharRun* r = CreateSame(src);
    IndexObjectList::Add(r);
    r->Assign(src);
  }
  Reindex();
}

void TQuarnCharRuns::Assign(const TQuarnCharRuns* ARuns) {
  if (ARuns == this) return;
  Clear();
  Append(ARuns);
}

void TQuarnCharRuns::AddRevision(const TQuarnRevisionData* ARevision) {
  for (TQuarnCharRun* r : *this) r->AddRevision(ARevision ? ARevision->Clone() : nullptr);
}

void TQuarnCharRuns::Delete(int32_t AIndex) {
  TQuarnCharRun* r = Items(AIndex);
  if (r->GetReadOnlyActive()) return;
  if (r->Type_() == acrtLinked) {
    if (HasEvents() && FEvents->DeleteCR)
      FEvents->DeleteCR(static_cast<void*>(r));
    else if (ReportsToOwner() && RootData())
      Fire(RootData()->DeleteCREvent(), static_cast<void*>(r));
  }
  ObjectList::Delete(AIndex);
}

TQuarnCharRun* TQuarnCharRuns::Detach(int32_t AIndex) {
  TQuarnCharRun* r = ExtractAt(AIndex);
  r->SetIndex(-1);
  return r;
}

void TQuarnCharRuns::Move(int32_t ASourceIndex, TQuarnCharRuns* ADest) {
  if (!ADest || ADest == this || ASourceIndex < 0) return;
  SetUpdating(true);
  ADest->SetUpdating(true);
  while (Count() > ASourceIndex) {
    TQuarnCharRun* r = ExtractAt(ASourceIndex);
    ADest->Adopt(r);
    ADest->IndexObjectList::Add(r);
  }
  ADest->SetUpdating(false);
  SetUpdating(false);
}

void TQuarnCharRuns::DeleteLinkedAndContent(int32_t AIndex) {
  TQuarnCharRun* r = Items(AIndex);
  if (r->Type_() != acrtLinked) throw Exception("Char run is not linked");
  auto* l = static_cast<TQuarnCharRunLinked*>(r);
  TQuarnCharRunLinked* f = l->GetFirst();
  TQuarnCharRunLinked* e = l->GetLast();
  // A chain that spans paragraphs is cut at this list's ends: indexes of runs in another
  // paragraph mean nothing here.
  int32_t i1 = f->Parent() == this ? f->Index() : 0;
  int32_t i2 = e->Parent() == this ? e->Index() : Count() - 1;
  for (int32_t i = i2; i >= i1; --i) ObjectList::Delete(i);
}

void TQuarnCharRuns::_DeleteLinked(int32_t AIndex) {
  TQuarnCharRun* r = Items(AIndex);
  if (r->Type_() != acrtLinked) throw Exception("Char run is not linked");
  std::vector<TQuarnCharRunLinked*> chain;
  for (TQuarnCharRunLinked* m = static_cast<TQuarnCharRunLinked*>(r)->GetFirst(); m; m = m->LinkedNext())
    chain.push_back(m);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TQuarnCharRunLinked* m = *it;
    if (m->Parent()) m->Parent()->Delete(m->Index());
  }
}

TQuarnGraphicObj* TQuarnCharRuns::SnatchGraphic(TQuarnGraphicObj* AGraphic) {
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnCharRun* r = Items(i);
    if (r->Type_() == acrtGraphic && static_cast<TQuarnCharRunGraphic*>(r)->Graphic() == AGraphic) {
      static_cast<TQuarnCharRunGraphic*>(r)->ReleaseGraphic();
      ObjectList::Delete(i);
      return AGraphic;
    }
  }
  return nullptr;
}

// The caller counts the use that the new run releases when it goes.
TQuarnCharRunHyperlink* TQuarnCharRuns::MakeHyperlink(TQuarnHyperlink* AHyperlink, int32_t AIndex) {
  TQuarnCharRun* old = Items(AIndex);
  auto* h = new TQuarnCharRunHyperlink(this, old->CHPX(), AHyperlink);
  h->FText = old->FText;
  h->Changed();
  SetItem(AIndex, h);
  Reindex();
  return h;
}

void TQuarnCharRuns::ClearMisspelled() {
  for (TQuarnCharRun* r : *this) {
    if (!r->CHPX()) continue;
    r->CHPX()->SetMisspelled(false);
    r->DeleteCHPXIfEmpty();
  }
}

// Splitting works on the stored text: the displayed text of a capitals run would otherwise be
// written back as its stored case.
TQuarnCharRun* TQuarnCharRuns::Split(TQuarnCharRun* ACR, int32_t ACP) {
  if (ACR->IsAtom()) throw Exception("Char run is atom");
  if (ACP < ACR->StartPos() || ACP > ACR->LastPos()) throw Exception("Invalid pos in Split");
  TQuarnCharRun* c = ACR->Clone();
  int32_t cut = ACP - ACR->StartPos();
  c->FText = ACR->FText.Sub(size_t(cut));
  ACR->FText.Truncate(size_t(cut));
  c->Changed();
  ACR->Changed();
  c->FStartPos = ACP;
  Sync(ACR->Index());
  FireDirty();
  return c;
}

TQuarnCharRun* TQuarnCharRuns::SplitAndInsert(TQuarnCharRun* ACR, int32_t ACP) {
  TQuarnCharRun* c;
  if (ACP < ACR->EndPos()) {
    c = Split(ACR, ACP);
  } else {
    c = ACR->Clone();
    c->FText.clear();
    c->Changed();
  }
  Insert(ACR->Index() + 1, c);
  return c;
}

bool TQuarnCharRuns::IsEqualCHPX(const TQuarnCharRun* CR1, const TQuarnCharRun* CR2) {
  if (!CR1->CHPX() && !CR2->CHPX()) return true;
  return CR1->CHPX() && CR2->CHPX() && CR1->CHPX()->Equal(CR2->CHPX());
}

void TQuarnCharRuns::Combine() { Combine2(0, Count() - 1); }

void TQuarnCharRuns::Combine(int32_t AI1, int32_t AI2) {
  // Only plain text and hyperlink runs of one kind, neither an atom nor tracked, join.
  CombineWhere(
      AI1, AI2,
      [](const TQuarnCharRun* c, const TQuarnCharRun* d) {
        return c->IsNotAtom() && d->IsNotAtom() && SameKindAndTarget(c, d) && !c->Revision() &&
               !d->Revision() && IsEqualCHPX(c, d);
      },
      false);
}

void TQuarnCharRuns::Combine(TQuarnCharRun* CR1, TQuarnCharRun* CR2) {
  if (!CR1) CR1 = CR2;
  if (!CR2) CR2 = CR1;
  if (!CR1 || CR1->IsAtom() || CR2->IsAtom()) return;
  if (CR1->Parent() != this || CR2->Parent() != this) return;
  Combine(std::max(0, CR1->Index() - 1), std::min(Count() - 1, CR2->Index() + 1));
}

void TQuarnCharRuns::Combine2() { Combine2(0, Count() - 1); }

void TQuarnCharRuns::Combine2(int32_t AI1, int32_t AI2) {
  CombineWhere(
      AI1, AI2,
      [](const TQuarnCharRun* c, const TQuarnCharRun* d) { return c->CanCombine(d) && IsEqualCHPX(c, d); },
      true);
}

void TQuarnCharRuns::CombineWhere(int32_t AI1, int32_t AI2, CombinePredicate AMerge, bool ADropEmptyNext) {
  if (AI1 < 0) AI1 = 0;
  if (AI2 > Count() - 1) AI2 = Count() - 1;
  int32_t a = AI1;
  while (a < AI2 && a + 1 < Count()) {
    TQuarnCharRun* c = Items(a);
    TQuarnCharRun* d = Items(a + 1);
    if (AMerge(c, d)) {
      c->FText += d->FText;
      c->Changed();
      ObjectList::Delete(a + 1);
      --AI2;
    } else if (c->Type_() == acrtText && c->FText.empty()) {
      ObjectList::Delete(a);
      --AI2;
    } else if (ADropEmptyNext && d->Type_() == acrtText && d->FText.empty()) {
      ObjectList::Delete(a + 1);
      --AI2;
    } else {
      ++a;
    }
  }
  FireDirty();
}

TQuarnCharRun* TQuarnCharRuns::FindAbsolute(int32_t CP, bool AReturnExact) const {
  if (Empty()) return nullptr;
  auto chainEnd = [this](TQuarnCharRun* r) -> TQuarnCharRun* {
    if (r && r->Type_() == acrtLinked) {
      TQuarnCharRun* l = static_cast<TQuarnCharRunLinked*>(r)->GetTextCR();
      if (l->Parent() == this) return l;
    }
    return r;
  };
  if (CP >= EndOfParaPos()) return chainEnd(Last());
  int32_t lo = 0, hi = Count() - 1, hit = -1;
  const auto& items = Raw();
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    TQuarnCharRun* r = items[size_t(mid)];
    if (CP < r->StartPos())
      hi = mid - 1;
    else if (CP >= r->StartPos() + r->Len())
      lo = mid + 1;
    else {
      hit = mid;
      break;
    }
  }
  if (hit < 0) return nullptr;
  // An empty run in front of the hit stands at the same place only when the position is the
  // hit's first character: inside the hit, the position is the hit's.
  if (!AReturnExact && CP == items[size_t(hit)]->StartPos()) {
    while (hit > 0) {
      TQuarnCharRun* p = items[size_t(hit - 1)];
      if (p->Len() != 0 || !p->IsTextKind()) break;
      --hit;
    }
  }
  return chainEnd(items[size_t(hit)]);
}

bool TQuarnCharRuns::PrevChar(TQuarnCharRun*& CR, int32_t& P, UChar& C) const {
  --P;
  if (P <= 0) return false;
  TQuarnCharRun* r = CR ? CR : Last();
  while (r && !(P >= r->StartPos() && P < r->StartPos() + r->Len())) r = Prev(r);
  if (!r) return false;
  CR = r;
  C = r->CPGetChar(P);
  return true;
}

bool TQuarnCharRuns::NextChar(TQuarnCharRun*& CR, int32_t& P, UChar& C) const {
  ++P;
  if (P > EndOfParaPos()) return false;
  TQuarnCharRun* r = CR ? CR : First();
  while (r && !(P >= r->StartPos() && P < r->StartPos() + r->Len())) r = Next(r);
  if (!r) return false;
  CR = r;
  C = r->CPGetChar(P);
  return true;
}

TQuarnCharRun* TQuarnCharRuns::FindBeginningOfWord(int32_t& P, TQuarnCharRun* CR) const {
  if (!CR || CR->Len() == 0) return nullptr;
  UChar c = CR->CPGetChar(P);
  if (QuarnIsWordSeparator(c)) return nullptr;
  TQuarnCharRun* r = CR;
  for (;;) {
    if (!PrevChar(r, P, c)) {
      P = 1;
      return First();
    }
    if (QuarnIsWordSeparator(c)) {
      NextChar(r, P, c);
      break;
    }
  }
  return FindAbsolute(P, true);
}

TQuarnCharRun* TQuarnCharRuns::FindEndOfWord(int32_t& P, TQuarnCharRun* CR) const {
  if (!CR || CR->Len() == 0) return nullptr;
  UChar c = CR->CPGetChar(P);
  if (QuarnIsWordSeparator(c)) return nullptr;
  TQuarnCharRun* r = CR;
  for (;;) {
    if (!NextChar(r, P, c)) {
      P = EndOfParaPos();
      return Last();
    }
    if (QuarnIsWordSeparator(c)) break;
  }
  return FindAbsolute(P, true);
}

TQuarnCharRun* TQuarnCharRuns::SkipSpaces(int32_t& P, TQuarnCharRun* CR) const {
  TQuarnCharRun* r = CR;
  UChar c = r ? r->CPGetChar(P) : UChar(0);
  if (r && !CharIsWhitespace(c) && c != 0) return r;
  for (;;) {
    if (!NextChar(r, P, c)) {
      P = EndOfParaPos();
      return Last();
    }
    if (!CharIsWhitespace(c)) break;
  }
  PrevChar(r, P, c);
  return FindAbsolute(P, true);
}

bool TQuarnCharRuns::IsSplitWordPrev(const TQuarnCharRun* CR) const {
  TQuarnCharRun* p = Prev(CR);
  return p && !CharIsWhitespace(CR->FirstChar()) && !CharIsWhitespace(p->LastChar());
}

bool TQuarnCharRuns::IsSplitWordNext(const TQuarnCharRun* CR) const {
  TQuarnCharRun* n = Next(CR);
  return n && !CharIsWhitespace(CR->LastChar()) && !CharIsWhitespace(n->FirstChar());
}

TQuarnCharRunBreak* TQuarnCharRuns::FindMarker(int32_t AId) const {
  for (TQuarnCharRun* r : *this)
    if (r->Type_() == acrtBreak) {
      auto* b = static_cast<TQuarnCharRunBreak*>(r);
      if (b->BreakType() == acrbMarker && b->Id() == AId) return b;
    }
  return nullptr;
}

TQuarnCharRunInstrText* TQuarnCharRuns::FindInstrText(UStringView AInstr) const {
  for (TQuarnCharRun* r : *this)
    if (r->Type_() == acrtInstrText) {
      auto* t = static_cast<TQuarnCharRunInstrText*>(r);
      if (UStringView(t->InstrText()).substr(0, AInstr.size()) == AInstr) return t;
    }
  return nullptr;
}

TQuarnCharRunFootnote* TQuarnCharRuns::FindFootnoteEndnote(bool AEndnote) const {
  for (TQuarnCharRun* r : *this)
    if (r->Type_() == acrtFootnote && static_cast<TQuarnCharRunFootnote*>(r)->IsEndnoteMark() == AEndnote)
      return static_cast<TQuarnCharRunFootnote*>(r);
  return nullptr;
}

TQuarnCharRun* TQuarnCharRuns::AddComplexField(const UString& AText, const UString& ACode) {
  TQuarnCharRun* b = AddFldChar(acrfctBegin);
  AddInstrText(u" " + ACode + u" ");
  AddFldChar(acrfctSeparate);
  Add()->SetRawText(AText);
  AddFldChar(acrfctEnd);
  return b;
}

TQuarnCharRun* TQuarnCharRuns::BeginTOC(const UString& /*AText*/, const UString& ACode) {
  TQuarnCharRun* b = AddFldChar(acrfctBegin);
  AddInstrText(u" TOC " + ACode + u" ");
  AddFldChar(acrfctSeparate);
  return b;
}

TQuarnCharRun* TQuarnCharRuns::AddTOCItem(const UString& AText) {
  Add()->SetRawText(AText);
  AddTab();
  TQuarnCharRun* b = AddFldChar(acrfctBegin);
  ++GTOCCounter;
  UString id = Format(u"_Toc%.8d", GTOCCounter);
  AddInstrText(u" PAGEREF " + id + u" \\h ", id);
  AddFldChar(acrfctSeparate);
  Add()->SetRawText(u"0");
  AddFldChar(acrfctEnd);
  return b;
}

TQuarnCharRun* TQuarnCharRuns::EndTOC() { return AddFldChar(acrfctEnd); }

TQuarnCharRun* TQuarnCharRuns::Next(const TQuarnCharRun* CR) const {
  if (!CR) return nullptr;
  int32_t i = CR->Index() + 1;
  return i > 0 && i < Count() && Raw()[size_t(i - 1)] == CR ? Items(i) : nullptr;
}

TQuarnCharRun* TQuarnCharRuns::Prev(const TQuarnCharRun* CR) const {
  if (!CR) return nullptr;
  int32_t i = CR->Index();
  return i > 0 && i < Count() && Raw()[size_t(i)] == CR ? Items(i - 1) : nullptr;
}

int32_t TQuarnCharRuns::TextLength() const {
  int32_t n = 0;
  for (TQuarnCharRun* r : *this) {
    TQuarnCharRunType t = r->Type_();
    if (t == acrtBreak || t == acrtLinked || t == acrtFldChar || t == acrtInstrText) continue;
    n += static_cast<int32_t>(r->GetText().size());
  }
  return n;
}

TQuarnCharRun* TQuarnCharRuns::CreateSame(const TQuarnCharRun* ACR) {
  TQuarnCharRun* r = nullptr;
  switch (ACR->Type_()) {
    case acrtText:
    case acrtFldChar:
    case acrtInstrText:
      r = new TQuarnCharRun(this);
      break;
    case acrtTab:
      r = new TQuarnCharRunTab(this);
      break;
    case acrtBreak:
      r = new TQuarnCharRunBreak(this, static_cast<const TQuarnCharRunBreak*>(ACR)->BreakType());
      break;
    case acrtGraphic: {
      auto* g = static_cast<const TQuarnCharRunGraphic*>(ACR);
      r = new TQuarnCharRunGraphic(this, g->Graphic() ? g->Graphic()->CreateSame().release() : nullptr);
      break;
    }
    case acrtPicture:
      r = new TQuarnCharRunPicture(this, nullptr, aptUnknown);
      break;
    case acrtHyperlink: {
      TQuarnHyperlink* src = static_cast<const TQuarnCharRunHyperlink*>(ACR)->Hyperlink();
      TQuarnHyperlink* h = src;
      // Within one document the copy keeps the very same target; another document's store
      // gets the address found or added.
      bool sameDoc = ACR->Parent() && ACR->Parent()->RootData() == RootData();
      if (src && !sameDoc && RootData() && RootData()->Hyperlinks()) {
        h = RootData()->Hyperlinks()->FindByAddress(src->Address());
        if (!h) h = RootData()->Hyperlinks()->Add(src->Address(), src->Type_());
      }
      // The new run releases one use when it goes, so it counts one now.
      if (h) h->Use();
      r = new TQuarnCharRunHyperlink(this, nullptr, h);
      break;
    }
    case acrtSimpleField: {
      auto* s = static_cast<const TQuarnCharRunSimpleField*>(ACR);
      if (s->OwnsField() && s->SimpField()) {
        std::unique_ptr<TQuarnSimpleField> f = CreateSimpleField(s->SimpField()->InstrText());
        f->Assign(*s->SimpField());
        r = new TQuarnCharRunSimpleField(this, nullptr, f.release(), true);
        break;
      }
      // A continuation shares the field of the copy made just before it in this list, never a
      // field of another list that may be freed first.
      TQuarnCharRun* prev = Last();
      if (!prev || prev->Type_() != acrtSimpleField) prev = ACR->Parent() == this ? Prev(ACR) : nullptr;
      if (!prev || prev->Type_() != acrtSimpleField) throw Exception("Unhandled char run");
      r = new TQuarnCharRunSimpleField(this, nullptr,
                                       static_cast<TQuarnCharRunSimpleField*>(prev)->SimpField(), false);
      break;
    }
    case acrtLinked:
      if (static_cast<const TQuarnCharRunLinked*>(ACR)->LinkedType() == acrltBookmark)
        r = new TQuarnCharRunLinked(this, nullptr, nullptr, acrltBookmark);
      else
        r = new TQuarnCharRun(this);
      break;
    case acrtFootnote:
    case acrtFootnoteRef:
      r = new TQuarnCharRunFootnote(this, false, false);
      break;
    default:
      throw Exception("Unhandled char run");
  }
  if (ACR->Revision()) r->AddRevision(ACR->Revision()->Clone());
  return r;
}

}  // namespace quarn
