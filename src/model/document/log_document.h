// The root of one document body. A main document owns its body and every store the body's
// paragraphs refer to (styles, numbering, hyperlinks, bookmarks, permissions, comments,
// pictures, shape types), the document options, the section properties of the last section
// and the root data that hands all of these to the paragraph lists. A sub-document (header,
// footer, text box content, note bodies) owns only its own body and shares the rest with its
// main document.
#pragma once
#include <cstdint>
#include <memory>

#include "base/ustring.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/core/model_fwd.h"

namespace quarn {

class TQuarnErrorManager;
class TQuarnSEP;
class TQuarnDOP;
class TQuarnHyperlinks;
class TQuarnNumberings;
class TQuarnStyles;
class TQuarnBookmarks;
class TQuarnPermissions;
class TQuarnComments;
class TQuarnPictures;
class TQuarnShapeTypes;
class TQuarnCHP;
class TQuarnPAP;
class TQuarnFormulaContext;

// The A4 fallback and the default margins of a new main document, in points.
inline constexpr double QuarnDefaultMargin = 70.86614173228347;        // 25 mm
inline constexpr double QuarnDefaultHeaderFooter = 35.43307086614173;  // 12.5 mm

class TQuarnLogDocument : public TQuarnLogParaIterator {
 public:
  // A main document without AParentDoc; a sub-document sharing AParentDoc's stores with it.
  TQuarnLogDocument(TQuarnErrorManager* AErrors, TQuarnLogDocument* AParentDoc);
  ~TQuarnLogDocument() override;
  TQuarnLogDocument(const TQuarnLogDocument&) = delete;
  TQuarnLogDocument& operator=(const TQuarnLogDocument&) = delete;

  // --- iterator slots ---------------------------------------------------------------------
  // The editable document creates text box sub-documents; the plain root has none.
  TQuarnLogDocument* DoAddTextBox(TQuarnLogPara* APara, TQuarnGrTextBox* ATextBox,
                                  TQuarnGrTextBox* ASource) override;
  TQuarnLogPara* FirstPara() override { return FLogParas->First(); }
  TQuarnLogPara* LastPara() override { return FLogParas->Last(); }
  TQuarnLogPara* NextPara(TQuarnLogParaItem* AItem) override { return FLogParas->Next(AItem); }
  TQuarnLogPara* PrevPara(TQuarnLogParaItem* AItem) override { return FLogParas->Prev(AItem); }
  TQuarnLogPara* NextRow(TQuarnLogParaItem* AItem) override { return NextPara(AItem); }
  TQuarnLogPara* PrevRow(TQuarnLogParaItem* AItem) override { return PrevPara(AItem); }
  TQuarnTableCell* NextCell() override { return nullptr; }
  TQuarnTableCell* PrevCell() override { return nullptr; }
  TQuarnTableCell* NextCellDown() override { return nullptr; }
  TQuarnTableCell* NextCellUp() override { return nullptr; }
  TQuarnTableCell* NextCellLeft() override { return nullptr; }
  TQuarnTableCell* NextCellRight() override { return nullptr; }

  // --- root operations ------------------------------------------------------------------------
  // Stores the flag; a sub-document made dirty also makes its main document dirty.
  virtual void SetDirty(bool Value);
  // Empties the body; a main document also empties its stores and resets its options.
  virtual void Clear();
  // Places the caret at the start of the body after an import. The root has no caret; the
  // editable document overrides this.
  virtual void CaretToBeginning() {}

  // Recomputes the shown text of every simple field of the body, tables included.
  void UpdateFields();

  // --- properties ------------------------------------------------------------------------------
  TQuarnErrorManager* Errors() const { return FErrors; }
  TQuarnLogDocument* ParentDoc() const { return FParentDoc; }
  // The main document: this one, or the parent of a sub-document.
  TQuarnLogDocument* MainDoc() { return FParentDoc ? FParentDoc : this; }
  bool IsSubDocument() const { return FParentDoc != nullptr; }
  const UString& Name() const { return FName; }
  void SetName(const UString& v) { FName = v; }
  TQuarnLogParas* Paras() const { return FLogParas.get(); }
  TQuarnRootData* ParaManager() const { return FParaManager; }
  TQuarnHyperlinks* Hyperlinks() const { return FHyperlinks; }
  TQuarnNumberings* Numberings() const { return FNumberings; }
  TQuarnStyles* Styles() const { return FStyles; }
  TQuarnBookmarks* Bookmarks() const { return FBookmarks; }
  TQuarnPermissions* Permissions() const { return FPermissions; }
  TQuarnComments* Comments() const { return FComments; }
  TQuarnPictures* Pictures() const { return FPictures; }
  TQuarnShapeTypes* ShapeTypes() const { return FShapeTypes; }
  TQuarnSEP* SEP() const { return FSEP; }
  TQuarnDOP* DOP() const { return FDOP; }
  TQuarnCHP* GetMasterCHP() const;
  TQuarnPAP* GetMasterPAP() const;
  TQuarnCHP* MasterCHP() const { return GetMasterCHP(); }
  TQuarnPAP* MasterPAP() const { return GetMasterPAP(); }
  TQuarnCHPX* GetTempCHPX() const;
  TQuarnPAPX* GetTempPAPX() const;
  TQuarnCHPX* TempCHPX() const { return GetTempCHPX(); }
  TQuarnPAPX* TempPAPX() const { return GetTempPAPX(); }
  bool Dirty() const { return FDirty; }
  // Counts SetDirty(true) calls: the flag stays set until the document is saved, so a view that
  // lays the document out itself compares this number to know whether it changed since.
  uint64_t DirtyCount() const { return FDirtyCount; }
  // Counts the paginations of this document's body, whoever ran them. The rows and pages belong
  // to the document, so a view (the editor on screen) that finds this number moved since its own
  // layout knows another paginator (print, preview) replaced them and lays out again.
  uint64_t LayoutCount() const { return FLayoutCount; }
  void NoteLayout() { ++FLayoutCount; }

  // --- text ----------------------------------------------------------------------------------------
  UString GetPlainText() const;
  void SetPlainText(const UString& AText);
  UString GetFileText() const;
  void SetFileText(const UString& AText);
  // The file text in the system's ANSI code page, and back.
  std::string GetFileTextAnsi() const;
  void SetFileTextAnsi(std::string_view AText);
  UString PlainText() const { return GetPlainText(); }
  UString FileText() const { return GetFileText(); }

 private:
  void DirtyPara(TQuarnLogPara* APara);
  void DeleteCharRun(void* ASender);
  double Width() const;
  void BindParas();
  void DoUpdateFields(TQuarnLogParas* AParas, TQuarnFormulaContext* AContext, int32_t ADepth);
  void DoUpdateFields(TQuarnTable* ATable, TQuarnFormulaContext* AContext, int32_t ADepth);
  void DoUpdateField(TQuarnCharRunSimpleField* ARun, TQuarnFormulaContext* AContext);

  TQuarnLogDocument* FParentDoc;
  UString FName;
  TQuarnErrorManager* FErrors;
  std::unique_ptr<TQuarnLogParas> FLogParas;
  TQuarnSEP* FSEP = nullptr;
  TQuarnDOP* FDOP = nullptr;
  bool FDirty = false;
  uint64_t FDirtyCount = 0;
  uint64_t FLayoutCount = 0;
  TQuarnRootData* FParaManager = nullptr;
  TQuarnHyperlinks* FHyperlinks = nullptr;
  TQuarnNumberings* FNumberings = nullptr;
  TQuarnStyles* FStyles = nullptr;
  TQuarnBookmarks* FBookmarks = nullptr;
  TQuarnPermissions* FPermissions = nullptr;
  TQuarnComments* FComments = nullptr;
  TQuarnPictures* FPictures = nullptr;
  TQuarnShapeTypes* FShapeTypes = nullptr;
  // What a main document owns; all empty in a sub-document.
  struct OwnedStores;
  std::unique_ptr<OwnedStores> FOwned;
};

// The document holding a shape's text box content. Raises "Graphic is not Shape" for any
// other graphic and "Shape has no Text Box" for a shape without one.
TQuarnLogDocument* GetTextboxEditor(TQuarnGraphicObj* AGraphic);

}  // namespace quarn
