#include "model/document/log_document.h"

#include <cmath>

#include "base/code_page.h"
#include "base/exception.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/props/numbering.h"
#include "model/graphics/pictures.h"
#include "model/platform/platform_classes.h"
#include "model/core/quarn_errors.h"
#include "model/text/root_data.h"
#include "model/document/seams.h"
#include "model/props/sep.h"
#include "model/graphics/shape_types.h"
#include "model/props/styles.h"
#include "model/text/tables.h"
#include "os/print/locale_paper.h"

namespace quarn {

namespace {
// Tables nest through cells; field update descends no deeper than the lists themselves allow.
constexpr int32_t kMaxFieldDepth = 256;
}  // namespace

// Declared in the order the stores are freed: the section, the options, hyperlinks,
// numberings, bookmarks, permissions, comments, styles, shape types, root data and pictures.
// Members are destroyed in reverse order of declaration, so they are listed backwards.
struct TQuarnLogDocument::OwnedStores {
  std::unique_ptr<TQuarnPictures> Pictures;
  std::unique_ptr<TQuarnRootData> Root;
  std::unique_ptr<TQuarnShapeTypes> ShapeTypes;
  std::unique_ptr<TQuarnStyles> Styles;
  std::unique_ptr<TQuarnComments> Comments;
  std::unique_ptr<TQuarnPermissions> Permissions;
  std::unique_ptr<TQuarnBookmarks> Bookmarks;
  std::unique_ptr<TQuarnNumberings> Numberings;
  std::unique_ptr<TQuarnHyperlinks> Hyperlinks;
  std::unique_ptr<TQuarnDOP> DOP;
  std::unique_ptr<TQuarnSEP> SEP;
};

TQuarnLogDocument::TQuarnLogDocument(TQuarnErrorManager* AErrors, TQuarnLogDocument* AParentDoc)
    : FParentDoc(AParentDoc), FErrors(AErrors) {
  if (AParentDoc) {
    FDOP = AParentDoc->FDOP;
    FSEP = AParentDoc->FSEP;
    FHyperlinks = AParentDoc->FHyperlinks;
    FNumberings = AParentDoc->FNumberings;
    FStyles = AParentDoc->FStyles;
    FBookmarks = AParentDoc->FBookmarks;
    FPermissions = AParentDoc->FPermissions;
    FComments = AParentDoc->FComments;
    FPictures = AParentDoc->FPictures;
    FShapeTypes = AParentDoc->FShapeTypes;
    FParaManager = AParentDoc->FParaManager;
  } else {
    FOwned = std::make_unique<OwnedStores>();
    OwnedStores& o = *FOwned;
    o.DOP = std::make_unique<TQuarnDOP>();
    o.SEP = std::make_unique<TQuarnSEP>(nullptr, o.DOP.get());
    TQuarnSEP* sep = o.SEP.get();
    sep->SetMargLeft(QuarnDefaultMargin);
    sep->SetMargTop(QuarnDefaultMargin);
    sep->SetMargRight(QuarnDefaultMargin);
    sep->SetMargBottom(QuarnDefaultMargin);
    sep->SetMargHeader(QuarnDefaultHeaderFooter);
    sep->SetMargFooter(QuarnDefaultHeaderFooter);
    // A document that names no paper is laid out on the configured printer's, else on the one
    // the user's locale names (LC_PAPER), else on A4.
    double w = 0, h = 0;
    if (QuarnPrinterPaperSize) QuarnPrinterPaperSize(w, h);
    if (!(w > 0) || !(h > 0)) os::LocalePaperSize(w, h);
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
      w = 210;
      h = 297;
    }
    // Set width and height directly: landscape follows from them, and both start portrait.
    sep->SetPageWidth(w / 25.4 * 72);
    sep->SetPageHeight(h / 25.4 * 72);
    o.Hyperlinks = std::make_unique<TQuarnHyperlinks>();
    o.Numberings = std::make_unique<TQuarnNumberings>();
    o.Styles = std::make_unique<TQuarnStyles>();
    o.Styles->MasterPAP()->SetDefault(false);
    o.Bookmarks = std::make_unique<TQuarnBookmarks>();
    o.Permissions = std::make_unique<TQuarnPermissions>();
    o.Comments = std::make_unique<TQuarnComments>();
    o.Pictures = std::make_unique<TQuarnPictures>();
    o.ShapeTypes = std::make_unique<TQuarnShapeTypes>();
    o.Root = std::make_unique<TQuarnRootData>(
        o.Styles->MasterTAP(), o.Styles->MasterPAP(), o.Styles->MasterCHP(), sep, o.Hyperlinks.get(),
        o.Numberings.get(), o.Bookmarks.get(), o.Styles.get(), o.Pictures.get(), o.ShapeTypes.get(), AErrors);
    FDOP = o.DOP.get();
    FSEP = sep;
    FHyperlinks = o.Hyperlinks.get();
    FNumberings = o.Numberings.get();
    FStyles = o.Styles.get();
    FBookmarks = o.Bookmarks.get();
    FPermissions = o.Permissions.get();
    FComments = o.Comments.get();
    FPictures = o.Pictures.get();
    FShapeTypes = o.ShapeTypes.get();
    FParaManager = o.Root.get();
  }
  FParaManager->SetDOP(FDOP);
  FLogParas = std::make_unique<TQuarnLogParas>(this, FParaManager);
  BindParas();
}

TQuarnLogDocument::~TQuarnLogDocument() {
  // The body goes first: its marker runs free bookmarks and comments that leave the stores,
  // and its hyperlink runs release their targets, so the stores must still be there.
  if (FLogParas) {
    if (!FParentDoc) FLogParas->SetDeleteCREvent(nullptr);
    FLogParas->SetOnDirtyPara(nullptr);
    FLogParas.reset();
  }
  FOwned.reset();
}

void TQuarnLogDocument::BindParas() {
  // The run-deletion handler lives in the root data that sub-documents share; only the main
  // document binds it, so no paragraph keeps a handler of a sub-document freed before it.
  if (!FParentDoc) FLogParas->SetDeleteCREvent([this](void* ASender) { DeleteCharRun(ASender); });
  FLogParas->SetOnDirtyPara([this](TQuarnLogPara* APara) { DirtyPara(APara); });
  FLogParas->SetOnWidth([this]() { return Width(); });
}

TQuarnLogDocument* TQuarnLogDocument::DoAddTextBox(TQuarnLogPara*, TQuarnGrTextBox*, TQuarnGrTextBox*) {
  return nullptr;
}

void TQuarnLogDocument::SetDirty(bool Value) {
  FDirty = Value;
  if (Value) ++FDirtyCount;
  if (Value && FParentDoc && FParentDoc != this) FParentDoc->SetDirty(true);
}

void TQuarnLogDocument::Clear() {
  // The stores belong to the main document: clearing a header or a text box must not take the
  // styles, lists and pictures the main body still uses.
  if (FParentDoc) {
    FLogParas->Clear();
    return;
  }
  FLogParas->SetDeleteCREvent(nullptr);
  FLogParas->Clear();
  FLogParas->SetDeleteCREvent([this](void* ASender) { DeleteCharRun(ASender); });
  FStyles->Clear();
  // A cleared document starts from the same paragraph defaults as a new one.
  FStyles->MasterPAP()->SetDefault(false);
  FNumberings->Clear();
  FBookmarks->Clear();
  FPermissions->Clear();
  FComments->Clear();
  FPictures->Clear();
  FHyperlinks->Clear();
  FDOP->Clear();
}

void TQuarnLogDocument::DirtyPara(TQuarnLogPara* /*APara*/) { SetDirty(true); }

void TQuarnLogDocument::DeleteCharRun(void* /*ASender*/) {}

double TQuarnLogDocument::Width() const { return FSEP ? FSEP->GetClientWidth() : 0; }

TQuarnCHP* TQuarnLogDocument::GetMasterCHP() const { return FStyles->MasterCHP(); }
TQuarnPAP* TQuarnLogDocument::GetMasterPAP() const { return FStyles->MasterPAP(); }
TQuarnCHPX* TQuarnLogDocument::GetTempCHPX() const { return FParaManager->TempCHPX(); }
TQuarnPAPX* TQuarnLogDocument::GetTempPAPX() const { return FParaManager->TempPAPX(); }

UString TQuarnLogDocument::GetPlainText() const { return FLogParas->GetPlainText(); }
void TQuarnLogDocument::SetPlainText(const UString& AText) { FLogParas->SetPlainText(AText); }
UString TQuarnLogDocument::GetFileText() const { return FLogParas->GetFileText(); }
void TQuarnLogDocument::SetFileText(const UString& AText) { FLogParas->SetFileText(AText); }
std::string TQuarnLogDocument::GetFileTextAnsi() const { return Utf16ToCodePage(GetFileText()); }
void TQuarnLogDocument::SetFileTextAnsi(std::string_view AText) { SetFileText(CodePageToUtf16(AText)); }

// --- field update ---------------------------------------------------------------------------------

void TQuarnLogDocument::UpdateFields() {
  std::unique_ptr<TQuarnFormulaContext> ctx;
  if (TQuarnFormulaService* svc = QuarnFormulaService()) ctx = svc->CreateContext(FErrors);
  DoUpdateFields(FLogParas.get(), ctx.get(), 0);
}

void TQuarnLogDocument::DoUpdateFields(TQuarnLogParas* AParas, TQuarnFormulaContext* AContext,
                                       int32_t ADepth) {
  if (!AParas || ADepth > kMaxFieldDepth) return;
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    TQuarnLogParaItem* it = AParas->Items(i);
    if (it->Type_() == alptTable) {
      DoUpdateFields(it->AsTable(), AContext, ADepth + 1);
      continue;
    }
    auto* p = it->AsPara();
    bool changed = false;
    for (int32_t r = 0; r < p->Count(); ++r) {
      TQuarnCharRun* cr = p->GetItems(r);
      if (cr->Type_() != acrtSimpleField) continue;
      DoUpdateField(static_cast<TQuarnCharRunSimpleField*>(cr), AContext);
      changed = true;
    }
    if (changed) p->InvalidateFind();
  }
}

void TQuarnLogDocument::DoUpdateFields(TQuarnTable* ATable, TQuarnFormulaContext* AContext, int32_t ADepth) {
  for (TQuarnTableRow* row : *ATable->Rows())
    for (TQuarnTableCell* cell : *row) DoUpdateFields(cell->Paras(), AContext, ADepth);
}

void TQuarnLogDocument::DoUpdateField(TQuarnCharRunSimpleField* ARun, TQuarnFormulaContext* AContext) {
  TQuarnSimpleField* f = ARun->SimpField();
  // A locked field keeps the result it has.
  if (!f || f->Locked()) return;
  ARun->SetRawText(f->AsText());
  if (f->Type_() != asftFormula) return;
  auto* ff = dynamic_cast<TQuarnFormulaField*>(f);
  if (!ff || !AContext) return;
  if (!ff->IsCompiled()) {
    std::vector<uint8_t> code;
    if (!AContext->Compile(ff->Formula(), code)) return;
    ff->SetPtgs(std::move(code));
  }
  TQuarnFormulaResult value;
  if (AContext->Evaluate(ff->Ptgs(), value)) ARun->SetRawText(AContext->FormatResult(value, ff->Mask()));
}

// --- text boxes -------------------------------------------------------------------------------------

TQuarnLogDocument* GetTextboxEditor(TQuarnGraphicObj* AGraphic) {
  if (!AGraphic || AGraphic->Type_() != agtShape) throw Exception("Graphic is not Shape");
  TQuarnGrTextBox* tb = static_cast<TQuarnGraphicShape*>(AGraphic)->TextBox();
  if (!tb) throw Exception("Shape has no Text Box");
  return tb->Owner();
}

}  // namespace quarn
