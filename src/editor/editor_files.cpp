// The editor controller's files: load and save by extension through the format seams, password-
// protected packages, surface and area swapping, scrolling, value queries and dumps.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/file_signatures.h"
#include "base/output_file.h"
#include "base/streams.h"
#include "editor/builtin_styles.h"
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

namespace {

// The extension of a file name from its last dot after the last folder separator, upper-cased
// (".DOCX"); empty without one.
UString UpperExtension(const UString& AFilename) {
  const size_t slash = AFilename.find_last_of(u"/\\");
  const size_t dot = AFilename.rfind(u'.');
  if (dot == UString::npos || (slash != UString::npos && dot < slash)) return UString();
  return UpperCase(UStringView(AFilename).substr(dot));
}

[[noreturn]] void RaiseFileType(const char* AWhat, const UString& AExt) {
  throw std::runtime_error(std::string("Do not know how to ") + AWhat + " file type \"" + S(AExt) + "\"");
}

TQuarnFileType ReadTypeOf(const UString& AExt) {
  if (AExt == u".RTF") return aftRTF;
  if (AExt == u".DOCX" || AExt == u".DOCM") return aftDOCX;
  if (AExt == u".DOC") return aftDOC;
  if (AExt == u".HTM" || AExt == u".HTML") return aftHTML;
  if (AExt == u".TXT") return aftTXT;
  return aftUnknown;
}

// Macro-enabled packages and binary documents are read, never written.
TQuarnFileType WriteTypeOf(const UString& AExt) {
  if (AExt == u".RTF") return aftRTF;
  if (AExt == u".DOCX") return aftDOCX;
  if (AExt == u".PDF") return aftPDF;
  if (AExt == u".HTM" || AExt == u".HTML") return aftHTML;
  if (AExt == u".TXT") return aftTXT;
  return aftUnknown;
}

}  // namespace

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

void TQuarnEditor::ReadPrepared(const std::function<void()>& ARead) {
  try {
    ARead();
  } catch (...) {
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
    throw;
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

namespace {

// Opens a password-protected package into APlain; raises the message of each failure.
void DecryptPackage(TStream& AInput, const UString& APassword, TStream& APlain) {
  TQuarnPackageCrypto* crypto = QuarnPackageCrypto();
  if (!crypto) throw std::runtime_error("Unsupported encryption");
  switch (crypto->Decrypt(AInput, APassword, APlain)) {
    case adrDecrypted:
      APlain.Seek(0, soBeginning);
      return;
    case adrNoPassword:
      throw std::runtime_error("Missing password");
    case adrWrongPassword:
      throw std::runtime_error("Wrong password");
    case adrUnsupported:
      throw std::runtime_error("Unsupported encryption");
    case adrTampered:
      throw std::runtime_error(
          "The encrypted package was changed after it was encrypted (its integrity check failed)");
    default:
      throw std::runtime_error("Unknown crypto error");
  }
}

}  // namespace

void TQuarnEditor::LoadDocxStream(TStream& AStream) {
  // A compound document is a password-protected package: it is opened before anything is
  // cleared, so a wrong or missing password leaves the document as it was.
  AStream.Seek(0, soBeginning);
  TMemoryStream plain;
  TStream* source = &AStream;
  if (FileTypeFromMagic(AStream) == xkftCompound) {
    UString password = FPassword;
    if (password.empty() && FPasswordEvent) FPasswordEvent(this, password);
    DecryptPackage(AStream, password, plain);
    source = &plain;
  }
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(aftDOCX, FMainDoc);
  if (!reader) RaiseFileType("read", u".DOCX");
  PrepareLoad();
  source->Seek(0, soBeginning);
  ReadPrepared([&] { reader->LoadFromStream(*source, false); });
}

void TQuarnEditor::LoadFromFile(const UString& AFilename) {
  if (AFilename.empty()) throw std::runtime_error("Filename is missing");
  FMainDoc->DocumentProps()->SetFilename(AFilename);
  const UString ext = UpperExtension(AFilename);
  const TQuarnFileType type = ReadTypeOf(ext);
  if (type == aftUnknown) RaiseFileType("read", ext);
  if (type == aftDOCX) {
    TFileStream file(S(AFilename), fmOpenRead | fmShareDenyNone);
    LoadDocxStream(file);
  } else if (type == aftTXT) {
    // Plain text brings no styles: its lines go into the prepared document, which keeps the
    // built-in styles (a reload from scratch would clear them again).
    std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(type, FMainDoc);
    if (!reader) RaiseFileType("read", ext);
    TFileStream file(S(AFilename), fmOpenRead | fmShareDenyNone);
    PrepareLoad();
    ReadPrepared([&] { reader->LoadFromStream(file, true); });
    FMainDoc->Paras()->Validate();
    if (FMainDoc->Paras()->Count() == 0) FMainDoc->AppendPara(UString());
    FMainDoc->CaretToBeginning();
  } else {
    std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(type, FMainDoc);
    if (!reader) RaiseFileType("read", ext);
    PrepareLoad();
    ReadPrepared([&] { reader->LoadFromFile(AFilename); });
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
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(aftRTF, FMainDoc);
  if (!reader) RaiseFileType("read", u".RTF");
  ResetForLoad();
  reader->LoadFromStream(AStream, false);
  FUndo->Clear();
  CalcArea();
  FMainDoc->SetDirty(true);
  UpdateUI();
}

void TQuarnEditor::LoadFromStreamHTML(TStream& AStream) {
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(aftHTML, FFocusDoc);
  if (!reader) RaiseFileType("read", u".HTML");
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
  if (AFilename.empty()) throw std::runtime_error("Filename is missing");
  const UString ext = UpperExtension(AFilename);
  const TQuarnFileType type = WriteTypeOf(ext);
  if (type == aftUnknown) RaiseFileType("write", ext);
  if (type == aftHTML) {
    // A page names itself and its picture files after the file it is saved as, so it is
    // written under the target's own name; the writer keeps a failed page and its pictures
    // from staying behind.
    std::unique_ptr<TQuarnDocumentWriter> writer = QuarnCreateWriter(type, FMainDoc);
    if (!writer) RaiseFileType("write", ext);
    writer->SaveToFile(AFilename);
    return;
  }
  // A save goes to a file beside the target that replaces it only when complete, so a failed save
  // never leaves a partial file nor destroys the previous one.
  // Text needs no writer; an encrypted package is written by SaveToStream.
  const bool ownWriter = type != aftTXT && !(type == aftDOCX && !FPassword.empty());
  std::unique_ptr<TQuarnDocumentWriter> writer;
  if (ownWriter) {
    writer = type == aftPDF ? QuarnCreatePdfWriter(FMainDoc, TQuarnPdfExportOptions{})
                            : QuarnCreateWriter(type, FMainDoc);
    if (!writer) RaiseFileType("write", ext);
  }
  TQuarnOutputFile out(S(AFilename));
  if (type == aftTXT)
    QuarnWriteTextFile(*FMainDoc, out.Stream());
  else if (!writer)
    SaveToStream(out.Stream());
  else
    writer->SaveToStream(out.Stream());
  out.Commit();
  if (type == aftPDF) UpdateUI();
}

void TQuarnEditor::SaveToStream(TStream& AStream) {
  std::unique_ptr<TQuarnDocumentWriter> writer = QuarnCreateWriter(aftDOCX, FMainDoc);
  if (!writer) RaiseFileType("write", u".DOCX");
  if (FPassword.empty()) {
    writer->SaveToStream(AStream);
    return;
  }
  TQuarnPackageCrypto* crypto = QuarnPackageCrypto();
  if (!crypto) throw std::runtime_error("Unsupported encryption");
  TMemoryStream plain;
  writer->SaveToStream(plain);
  plain.Seek(0, soBeginning);
  crypto->Encrypt(plain, FPassword, AStream);
}

void TQuarnEditor::SaveToStreamRTF(TStream& AStream) {
  std::unique_ptr<TQuarnDocumentWriter> writer = QuarnCreateWriter(aftRTF, FMainDoc);
  if (!writer) RaiseFileType("write", u".RTF");
  writer->SaveToStream(AStream);
}

void TQuarnEditor::SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                                 const UString& APermissionsPassword, uint32_t APermissions) {
  if (AFilename.empty()) throw std::runtime_error("Filename is missing");
  TQuarnPdfExportOptions options;
  options.PDFA = APDFA;
  options.OpenPassword = AOpenPassword;
  options.PermissionsPassword = APermissionsPassword;
  options.Permissions = APermissions;
  std::unique_ptr<TQuarnDocumentWriter> writer = QuarnCreatePdfWriter(FMainDoc, options);
  if (!writer) RaiseFileType("write", u".PDF");
  TQuarnOutputFile out(S(AFilename));
  writer->SaveToStream(out.Stream());
  out.Commit();
}

// --- surfaces and scrolling -------------------------------------------------------------------

void TQuarnEditor::SaveGDI(TQuarnGDI* ANewGDI) {
  if (FTempGDI) throw std::runtime_error("Temp GDI is not Nil");
  FTempGDI = FGDI;
  FGDI = ANewGDI;
  FPaginator->SetGDI(ANewGDI);
}

void TQuarnEditor::RestoreGDI() {
  if (!FTempGDI) throw std::runtime_error("Temp GDI is Nil");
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
