// The editor controller's files: load and save through the front door for document files
// (editor/document_io.h), surface and area swapping, scrolling, value queries and dumps.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/file_signatures.h"
#include "base/exception.h"
#include "base/output_file.h"
#include "base/streams.h"
#include "editor/builtin_styles.h"
#include "editor/document_io.h"
#include "editor/editor.h"
#include "editor/graphic_editor.h"
#include "editor/macro.h"
#include "editor/mouse_responder.h"
#include "editor/text_file.h"
#include "editor/undo.h"
#include "layout/gdi.h"
#include "layout/paginate_doc.h"
#include "layout/paint_doc.h"
#include "layout/phy_pages.h"
#include "model/document/seams.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/tables.h"

namespace quarn {

// --- loading ----------------------------------------------------------------------------------

void TQuarnEditor::ResetForLoad() {
  // The graphic editor, the focus document and the undo records may point into the content
  // about to be cleared: all of them let go first.
  DropGraphicEditor();
  SetFocusDoc(FMainDoc);
  Clear();
}

void TQuarnEditor::PrepareLoad() {
  ResetForLoad();
  FMainDoc->Clear();
  QuarnLoadBuiltinStyles(*FMainDoc);
}

void TQuarnEditor::CleanAfterFailedRead() {
  // A reader that failed may have cleared the styles it was given, or left half a document
  // behind: the document starts again from the built-in styles, as a new one does.
  FMainDoc->Clear();
  QuarnLoadBuiltinStyles(*FMainDoc);
  FUndo->Clear();
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
  try {
    UpdateUI();
  } catch (...) {
    // The reader's error is the one to report.
  }
}

void TQuarnEditor::AfterFileLoad() {
  // What the reader moved while loading is no edit of the user's.
  FUndo->Clear();
  if (FAfterFileReadEvent) FAfterFileReadEvent(this);
  CalcArea();
  FScrollX = 0;
  FScrollY = 0;
  FMainDoc->SetRepaint(true);
  FMainDoc->SetDirty(true);
  UpdateUI();
  CaretPosChanged();
}

void TQuarnEditor::LoadThroughFrontDoor(TQuarnFileType AType, TStream* AStream, const UString& AFilename,
                                        bool& ATouched) {
  ATouched = false;
  documentio::TLoadOptions options;
  // The host is asked for a password only when a protected package is met.
  options.Password = [this] {
    UString password = FPassword;
    if (password.empty() && FPasswordEvent) FPasswordEvent(this, password);
    return password;
  };
  options.Prepare = [&] {
    ATouched = true;
    PrepareLoad();
  };
  try {
    if (AStream)
      documentio::Load(*FMainDoc, *AStream, AType, options);
    else
      documentio::Load(*FMainDoc, AFilename, options);
  } catch (...) {
    if (ATouched) CleanAfterFailedRead();
    throw;
  }
}

void TQuarnEditor::LoadDocxStream(TStream& AStream) {
  AStream.Seek(0, soBeginning);
  bool touched = false;
  LoadThroughFrontDoor(aftDOCX, &AStream, UString(), touched);
}

void TQuarnEditor::LoadFromFile(const UString& AFilename) {
  // A file that cannot be opened, or is refused before it is read, leaves the document and its
  // name as they were: the user's unsaved work is not lost to a mistyped name or a damaged file,
  // nor saved over that file under its name.
  const UString previous = FMainDoc->DocumentProps()->Filename();
  FMainDoc->DocumentProps()->SetFilename(AFilename);
  bool touched = false;
  try {
    LoadThroughFrontDoor(aftUnknown, nullptr, AFilename, touched);
  } catch (...) {
    if (!touched) FMainDoc->DocumentProps()->SetFilename(previous);
    throw;
  }
  if (documentio::TypeOfName(AFilename) == aftTXT) {
    FMainDoc->Paras()->Validate();
    if (FMainDoc->Paras()->Count() == 0) FMainDoc->AppendPara(UString());
    FMainDoc->CaretToBeginning();
  }
  AfterFileLoad();
}

void TQuarnEditor::LoadFromStream(TStream& AStream) {
  LoadDocxStream(AStream);
  FUndo->Clear();
  CalcArea();
  FMainDoc->SetDirty(true);
  UpdateUI();
}

void TQuarnEditor::LoadFromStreamRTF(TStream& AStream) {
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(aftRTF, *FMainDoc);
  if (!reader) throw Exception(documentio::CannotReadMessage(UString(), aftRTF));
  ResetForLoad();
  reader->LoadFromStream(AStream, false);
  FUndo->Clear();
  CalcArea();
  FMainDoc->SetDirty(true);
  UpdateUI();
}

void TQuarnEditor::LoadFromStreamHTML(TStream& AStream) {
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(aftHTML, *FFocusDoc);
  if (!reader) throw Exception(documentio::CannotReadMessage(UString(), aftHTML));
  // The focus document's content is replaced: only what points into it lets go.
  DropGraphicEditor();
  Clear();
  reader->LoadFromStream(AStream, false);
  FUndo->Clear();
  FMainDoc->SetDirty(true);
  UpdateUI();
  if (FAfterFileReadEvent) FAfterFileReadEvent(this);
  CalcArea();
  UpdateUI();
}

void TQuarnEditor::LoadFromStrings(const TStringList& AStrings) {
  TMemoryStream stream;
  const std::string text = S(AStrings.Text());
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.Seek(0, soBeginning);
  LoadFromStreamHTML(stream);
}

// --- saving -----------------------------------------------------------------------------------

void TQuarnEditor::SaveToFile(const UString& AFilename, bool AExport) {
  // The name is stored before it is checked, as hosts read it back after a failed save.
  if (!AExport) FMainDoc->DocumentProps()->SetFilename(AFilename);
  // A save goes to a file beside the target that replaces it only when complete, so a failed save
  // never leaves a partial file nor destroys the previous one. A page names itself and its
  // picture files after the file it is saved as; its writer keeps a failed page and its pictures
  // from staying behind.
  documentio::TSaveOptions options;
  options.Password = FPassword;
  documentio::Save(*FMainDoc, AFilename, options);
  if (documentio::TypeOfName(AFilename) == aftPDF) UpdateUI();
}

void TQuarnEditor::SaveToStream(TStream& AStream) {
  documentio::TSaveOptions options;
  options.Password = FPassword;
  documentio::Save(*FMainDoc, AStream, aftDOCX, options);
}

void TQuarnEditor::SaveToStreamRTF(TStream& AStream) {
  documentio::Save(*FMainDoc, AStream, aftRTF, documentio::TSaveOptions());
}

void TQuarnEditor::SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                                 const UString& APermissionsPassword, uint32_t APermissions) {
  TQuarnPdfExportOptions pdf;
  pdf.PDFA = APDFA;
  pdf.OpenPassword = AOpenPassword;
  pdf.PermissionsPassword = APermissionsPassword;
  pdf.Permissions = APermissions;
  documentio::TSaveOptions options;
  options.Pdf = &pdf;
  documentio::Save(*FMainDoc, AFilename, options);
}

// --- surfaces and scrolling -------------------------------------------------------------------

void TQuarnEditor::SaveGDI(TQuarnGDI* ANewGDI) {
  if (FTempGDI) throw Exception("Temp GDI is not Nil");
  FTempGDI = FGDI;
  FGDI = ANewGDI;
  FPaginator->SetGDI(ANewGDI);
}

void TQuarnEditor::RestoreGDI() {
  if (!FTempGDI) throw Exception("Temp GDI is Nil");
  FGDI = FTempGDI;
  FPaginator->SetGDI(FGDI);
  FTempGDI = nullptr;
}

void TQuarnEditor::SaveArea(double ANewWidth, double ANewHeight, TQuarnGDI*) {
  FPaintDoc->SaveArea(ANewWidth, ANewHeight);
}

void TQuarnEditor::RestoreArea() { FPaintDoc->RestoreArea(); }

void TQuarnEditor::SetScroll(int32_t AX, int32_t AY) {
  FScrollX = AX;
  FScrollY = AY;
  LayoutPagesForScroll();
  if (FFocusDoc == FMainDoc->Footnotes()) PlaceFootnotePage();
  if (!FMouseResponder->MouseCaptured()) FMouseResponder->Update();
  FMainDoc->SetRepaint(true);
}

// --- queries ----------------------------------------------------------------------------------

namespace {

// A picture object whose picture holds data: the only one whose crops and colour adjustments
// mean something.
TQuarnGraphicPicture* PictureWithData(TQuarnGraphicObj* AGraphic) {
  auto* pict = dynamic_cast<TQuarnGraphicPicture*>(AGraphic);
  if (!pict || !pict->Picture() || pict->Picture()->OrigData().Size() <= 0) return nullptr;
  return pict;
}

}  // namespace

int32_t TQuarnEditor::PicturePixelSize(TQuarnPicture* APicture, bool AHeight) {
  if (!APicture) return 0;
  // A bitmap picture made without a class factory has no bitmap to measure.
  if (auto* bmp = dynamic_cast<TQuarnPictureBMP*>(APicture); bmp && !bmp->Bitmap()) return 0;
  return AHeight ? APicture->Height() : APicture->Width();
}

bool TQuarnEditor::CmdFormatValue(TQuarnCommand ACmd, bool& AValue) {
  AValue = false;
  switch (CommandClass(ACmd)) {
    case oqccFormat:
      return FFocusDoc->CmdFormatValue(ACmd, AValue);
    case oqccGraphic: {
      TQuarnGraphicObj* gr = SelectedGraphic();
      if (!gr) return true;
      if (ACmd == oqcGraphicLockAnchor) {
        AValue = gr->LockAnchor();
        return true;
      }
      auto* line = dynamic_cast<TQuarnGraphicLine*>(gr);
      if (!line) return false;
      if (ACmd == oqcGraphicStroked) AValue = line->Stroked();
      return true;
    }
    case oqccSetting:
      AValue = FMainDoc->CmdSettingValBool(ACmd);
      return true;
    default:
      return false;
  }
}

bool TQuarnEditor::CmdFormatValue(TQuarnCommand ACmd, double& AValue) {
  AValue = 0;
  switch (CommandClass(ACmd)) {
    case oqccFormat:
      return FFocusDoc->CmdFormatValue(ACmd, AValue);
    case oqccSetting:
      AValue = FMainDoc->CmdSettingValFloat(ACmd);
      return true;
    case oqccGraphic:
      break;
    default:
      return true;
  }
  TQuarnGraphicObj* gr = SelectedGraphic();
  if (!gr) return true;
  switch (ACmd) {
    case oqcGraphicWidth:
      AValue = gr->Width();
      return true;
    case oqcGraphicHeight:
      AValue = gr->Height();
      return true;
    case oqcGraphiOuterMargLeft:
      AValue = gr->OMargLeft();
      return true;
    case oqcGraphiOuterMargTop:
      AValue = gr->OMargTop();
      return true;
    case oqcGraphiOuterMargRight:
      AValue = gr->OMargRight();
      return true;
    case oqcGraphiOuterMargBottom:
      AValue = gr->OMargBottom();
      return true;
    case oqcGraphicPercentLeft:
      AValue = gr->PercentLeft();
      return true;
    case oqcGraphicPercentTop:
      AValue = gr->PercentTop();
      return true;
    case oqcGraphicPercentWidth:
      AValue = gr->PercentWidth();
      return true;
    case oqcGraphicPercentHeight:
      AValue = gr->PercentHeight();
      return true;
    default:
      break;
  }
  if (auto* line = dynamic_cast<TQuarnGraphicLine*>(gr)) {
    if (ACmd == oqcGraphicLeft) AValue = line->PosLeft();
    if (ACmd == oqcGraphicTop) AValue = line->PosTop();
    if (ACmd == oqcGraphicStrokeWeight) AValue = line->StrokeWeight();
  }
  if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(gr)) {
    if (ACmd == oqcGraphicRotate) AValue = rot->Angle();
    if (ACmd == oqcGraphicFillAlpha) AValue = rot->FillAlpha();
    if (TQuarnGrTextBox* box = rot->TextBox()) {
      if (ACmd == oqcGraphicTextBoxMargLeft) AValue = box->MargLeft();
      if (ACmd == oqcGraphicTextBoxMargTop) AValue = box->MargTop();
      if (ACmd == oqcGraphicTextBoxMargRight) AValue = box->MargRight();
      if (ACmd == oqcGraphicTextBoxMargBottom) AValue = box->MargBottom();
    }
  }
  if (TQuarnGraphicPicture* pict = PictureWithData(gr)) {
    switch (ACmd) {
      case oqcGraphicCropLeft:
        AValue = pict->CropLeft();
        break;
      case oqcGraphicCropTop:
        AValue = pict->CropTop();
        break;
      case oqcGraphicCropRight:
        AValue = pict->CropRight();
        break;
      case oqcGraphicCropBottom:
        AValue = pict->CropBottom();
        break;
      case oqcGraphicPictAlpha:
        AValue = pict->Alpha();
        break;
      case oqcGraphicPictBrightness:
        AValue = pict->Brightness();
        break;
      case oqcGraphicPictContrast:
        AValue = pict->Contrast();
        break;
      case oqcGraphicPictSaturation:
        AValue = pict->Saturation();
        break;
      case oqcGraphicPictRed:
        AValue = pict->Red();
        break;
      case oqcGraphicPictGreen:
        AValue = pict->Green();
        break;
      case oqcGraphicPictBlue:
        AValue = pict->Blue();
        break;
      default:
        break;
    }
  }
  return true;
}

bool TQuarnEditor::CmdFormatValue(TQuarnCommand ACmd, int32_t& AValue) {
  AValue = 0;
  if (CommandClass(ACmd) == oqccFormat) return FFocusDoc->CmdFormatValue(ACmd, AValue);
  if (CommandClass(ACmd) != oqccGraphic) return true;
  TQuarnGraphicObj* gr = SelectedGraphic();
  if (!gr) return true;
  switch (ACmd) {
    case oqcGraphicWrap:
      AValue = gr->Wrap();
      return true;
    case oqcGraphicHorizPosType:
      AValue = gr->HorizPosType();
      return true;
    case oqcGraphicVertPosType:
      AValue = gr->VertPosType();
      return true;
    case oqcGraphicHorizPos:
      AValue = gr->HorizPos();
      return true;
    case oqcGraphicHorizPosRelative:
      AValue = gr->HorizPosRel();
      return true;
    case oqcGraphicVertPos:
      AValue = gr->VertPos();
      return true;
    case oqcGraphicVertPosRelative:
      AValue = gr->VertPosRel();
      return true;
    case oqcGraphicWidthRelative:
      AValue = gr->WidthRel();
      return true;
    case oqcGraphicHeightRelative:
      AValue = gr->HeightRel();
      return true;
    case oqcGraphicWidthType:
      AValue = gr->PercentWidth() > 0 ? 1 : 0;
      return true;
    case oqcGraphicHeightType:
      AValue = gr->PercentHeight() > 0 ? 1 : 0;
      return true;
    default:
      break;
  }
  if (auto* line = dynamic_cast<TQuarnGraphicLine*>(gr)) {
    // Colours are answered as stored (0x00RRGGBB, automatic with the top byte set), as the
    // command takes them.
    if (ACmd == oqcGraphicStrokeColor) AValue = static_cast<int32_t>(line->StrokeColor());
    if (ACmd == oqcGraphicCompoundLine) AValue = line->LineStyle();
    if (ACmd == oqcGraphicLineDashStyle) AValue = line->LineDashStyle();
  }
  if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(gr)) {
    if (ACmd == oqcGraphicFillColor) AValue = static_cast<int32_t>(rot->FillColor());
    if (ACmd == oqcGraphicTextBoxVertAlign && rot->TextBox()) AValue = rot->TextBox()->VertAlign();
  }
  if (auto* pict = dynamic_cast<TQuarnGraphicPicture*>(gr)) {
    if (ACmd == oqcGraphicPictOrigWidth) AValue = PicturePixelSize(pict->Picture(), false);
    if (ACmd == oqcGraphicPictOrigHeight) AValue = PicturePixelSize(pict->Picture(), true);
  }
  return true;
}

bool TQuarnEditor::CmdFormatValue(TQuarnCommand ACmd, UString& AValue) {
  AValue.clear();
  if (CommandClass(ACmd) == oqccFormat) return FFocusDoc->CmdFormatValue(ACmd, AValue);
  return true;
}

void TQuarnEditor::InsertGraphic(const UString& AFilename) {
  TQuarnLogPara* para = FFocusDoc->CaretPos()->Para();
  if (!para) return;
  FFocusDoc->CmdInsert(oqcInsertImageAtCaret, AFilename);
}

}  // namespace quarn
