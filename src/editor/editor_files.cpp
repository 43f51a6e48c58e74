// The editor controller's files: load and save by extension through the format seams, password-
// protected packages, surface and area swapping, scrolling, value queries and dumps.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "base/file_signatures.h"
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

// A save goes to a file beside the target and replaces it only when complete, so a failed
// save never leaves a partial file nor destroys the previous one.
class TAtomicSave {
 public:
  explicit TAtomicSave(const UString& ATarget)
      : FTarget(S(ATarget)), FTemp(FTarget + ".~" + std::to_string(::getpid()) + ".tmp") {}
  ~TAtomicSave() {
    if (!FDone) std::remove(FTemp.c_str());
  }
  TAtomicSave(const TAtomicSave&) = delete;
  TAtomicSave& operator=(const TAtomicSave&) = delete;
  UString TempName() const { return Utf8ToUtf16(FTemp); }
  const std::string& Temp() const { return FTemp; }
  void Commit() {
    if (std::rename(FTemp.c_str(), FTarget.c_str()) != 0)
      throw std::runtime_error("Cannot replace \"" + FTarget + "\"");
    FDone = true;
  }

 private:
  std::string FTarget;
  std::string FTemp;
  bool FDone = false;
};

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
  reader->LoadFromStream(*source, false);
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
  } else {
    std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(type, FMainDoc);
    if (!reader) RaiseFileType("read", ext);
    PrepareLoad();
    reader->LoadFromFile(AFilename);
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
  TAtomicSave save(AFilename);
  if (type == aftTXT) {
    TFileStream file(save.Temp(), fmCreate);
    QuarnWriteTextFile(*FMainDoc, file);
  } else if (type == aftDOCX && !FPassword.empty()) {
    TFileStream file(save.Temp(), fmCreate);
    SaveToStream(file);
  } else {
    std::unique_ptr<TQuarnDocumentWriter> writer =
        type == aftPDF ? QuarnCreatePdfWriter(FMainDoc, TQuarnPdfExportOptions{})
                       : QuarnCreateWriter(type, FMainDoc);
    if (!writer) RaiseFileType("write", ext);
    writer->SaveToFile(save.TempName());
  }
  save.Commit();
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
  TAtomicSave save(AFilename);
  writer->SaveToFile(save.TempName());
  save.Commit();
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
  FPaintDoc->SetScrollX(AX);
  FPaintDoc->SetScrollY(AY);
  FPaintDoc->CalcPagesScroll();
  if (FFocusDoc == FMainDoc->Footnotes()) PlaceFootnotePage();
  if (!FMouseResponder->MouseCaptured()) FMouseResponder->Update();
  FMainDoc->SetRepaint(true);
}

// --- queries ----------------------------------------------------------------------------------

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
    case oqccGraphic: {
      TQuarnGraphicObj* gr = SelectedGraphic();
      if (!gr) return true;
      if (ACmd == oqcGraphicWidth) AValue = gr->Width();
      if (ACmd == oqcGraphicHeight) AValue = gr->Height();
      if (auto* line = dynamic_cast<TQuarnGraphicLine*>(gr)) {
        if (ACmd == oqcGraphicLeft) AValue = line->PosLeft();
        if (ACmd == oqcGraphicTop) AValue = line->PosTop();
      }
      return true;
    }
    case oqccSetting:
      AValue = FMainDoc->CmdSettingValFloat(ACmd);
      return true;
    default:
      return true;
  }
}

bool TQuarnEditor::CmdFormatValue(TQuarnCommand ACmd, int32_t& AValue) {
  AValue = 0;
  if (CommandClass(ACmd) == oqccFormat) return FFocusDoc->CmdFormatValue(ACmd, AValue);
  if (CommandClass(ACmd) == oqccGraphic) {
    TQuarnGraphicObj* gr = SelectedGraphic();
    if (!gr) return true;
    if (ACmd == oqcGraphicWrap) AValue = gr->Wrap();
    if (ACmd == oqcGraphicVertPosRelative) AValue = gr->VertPosRel();
    if (ACmd == oqcGraphicWidthType) AValue = gr->PercentWidth() > 0 ? 1 : 0;
    if (ACmd == oqcGraphicHeightType) AValue = gr->PercentHeight() > 0 ? 1 : 0;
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

// --- dumps ------------------------------------------------------------------------------------

namespace {

void DumpParas(TQuarnLogParas* AParas, const UString& AIndent, TStringList& ALines) {
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    TQuarnLogParaItem* item = AParas->GetItems(i);
    if (item->Type_() == alptTable) {
      TQuarnTable* table = item->AsTable();
      ALines.Add(AIndent + u"Table# " + IntToStr(i));
      for (int32_t r = 0; r < table->Count(); ++r) {
        ALines.Add(AIndent + u"  Row# " + IntToStr(r));
        TQuarnTableRow* row = table->GetRows(r);
        for (int32_t c = 0; c < row->Count(); ++c) {
          ALines.Add(AIndent + u"    Cell# " + IntToStr(c));
          DumpParas(row->GetCells(c)->Paras(), AIndent + u"      ", ALines);
        }
      }
      continue;
    }
    TQuarnLogPara* para = item->AsPara();
    UString text = para->GetPlainText().substr(0, 30);
    ALines.Add(AIndent + u"Para# " + IntToStr(i) + u" Rows: " + IntToStr(para->Rows()->Count()) + u" " +
               text + u"...");
  }
}

}  // namespace

void TQuarnEditor::DEBUG_DumpParas(TStringList& ALines) const {
  DumpParas(FFocusDoc->Paras(), UString(), ALines);
}

void TQuarnEditor::DEBUG_DumpPages(TStringList& ALines, bool) const {
  TQuarnPhyPages* pages = FMainDoc->Pages();
  for (int32_t i = 0; i < pages->Count(); ++i) {
    TQuarnPhyPage* page = pages->GetItems(i);
    ALines.Add(u"Page # " + IntToStr(i) + u"  ScrY1=" + IntToStr(static_cast<int32_t>(page->AbsCY1())) +
               u" ScrY2=" + IntToStr(static_cast<int32_t>(page->AbsCY2())));
  }
}

}  // namespace quarn
