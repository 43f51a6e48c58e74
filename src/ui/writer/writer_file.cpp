#include "ui/writer/writer_file.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "editor/document_io.h"
#include "editor/log_editor.h"
#include "os/toolkit/dialogs.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"

namespace quarn {

using namespace os::toolkit;

namespace {

namespace fs = std::filesystem;

// The extension of each pair of the Save As filter, for a name typed without one.
const char* const kWriterFileExtensions[] = {".docx", ".rtf", ".htm", ".txt", ".pdf"};

TQuarnFileType TypeOfPath(const std::string& AFile) { return documentio::TypeOfName(U(AFile)); }

std::string NameOf(const std::string& AFile) { return fs::path(AFile).filename().string(); }

// The name Save As writes for the name typed and the type box's entry AType (an index into
// kWriterFileExtensions). A type the person chose in the box decides the format and the name's
// extension follows it: "solar.docx" saved as rich text is "solar.rtf", "notes.v2" is
// "notes.v2.rtf". A box left at the type offered lets the typed name decide ("kept.rtf"); a name
// without an extension gets the type's.
fs::path NameForType(fs::path AName, size_t AType, bool ATypeChosen) {
  const char* own = kWriterFileExtensions[AType];
  if (!AName.has_extension()) return AName += own;
  if (!ATypeChosen) return AName;
  const TQuarnFileType typed = TypeOfPath(AName.string());
  if (typed == TypeOfPath(std::string("x") + own)) return AName;
  return typed == aftUnknown ? AName += own : AName.replace_extension(own);
}

}  // namespace

const char16_t* const TQuarnWriterFile::kSaveAsFilter =
    u"Word document (*.docx)|*.docx|Rich text (*.rtf)|*.rtf|Web page (*.htm;*.html)|*.htm;*.html|"
    u"Plain text (*.txt)|*.txt|PDF (*.pdf)|*.pdf";
const char16_t* const TQuarnWriterFile::kSavableTypes =
    u"Quarn saves .docx, .rtf, .htm, .html and .txt files, and exports .pdf.";

TQuarnWriterFile::TQuarnWriterFile(TQuarnWriter& AWriter, std::string AFile)
    : FWriter(AWriter), FFile(std::move(AFile)), FSavedAt(AWriter.Editor()->MainDoc()->DirtyCount()) {}

bool TQuarnWriterFile::Modified() const { return FWriter.Editor()->MainDoc()->DirtyCount() != FSavedAt; }

std::string TQuarnWriterFile::Title() const { return (Modified() ? "*" : "") + NameOf(FFile); }

bool TQuarnWriterFile::SavesAs(const std::string& AFile) {
  // A PDF is written, but as an export: the document cannot be edited as one.
  return TypeOfPath(AFile) != aftPDF && documentio::CanSaveName(U(AFile));
}

bool TQuarnWriterFile::Save() {
  if (!SavesAs(FFile)) {
    // Each sentence on its own line: the message box does not wrap, and a long name would push
    // the rest out of sight.
    MessageDlg(U(NameOf(FFile) + " cannot be saved in its own format.\n") + kSavableTypes +
                   u"\nChoose a name to save it as.",
               mtInformation, {mbOK});
    return SaveAs();
  }
  return Write(FFile);
}

bool TQuarnWriterFile::SaveAs() {
  std::error_code ec;
  TOpenDialog dlg(nullptr);
  dlg.SetTitle(u"Save As");
  dlg.SetFileMustExist(false);
  dlg.SetFilter(kSaveAsFilter);
  fs::path suggested = fs::absolute(FFile, ec);
  if (!SavesAs(FFile)) suggested.replace_extension(".docx");
  dlg.SetFileName(suggested.string());
  UString ext = documentio::UpperExtension(U(suggested.string()));
  if (ext == u".HTML") ext = u".HTM";
  int32_t offered = 1;
  for (size_t i = 0; i < std::size(kWriterFileExtensions); ++i)
    if (ext == UpperCase(U(kWriterFileExtensions[i]))) offered = int32_t(i) + 1;
  dlg.SetFilterIndex(offered);
  if (!dlg.Execute()) return false;
  const int32_t chosen = std::clamp<int32_t>(dlg.FilterIndex(), 1, int32_t(std::size(kWriterFileExtensions)));
  const fs::path target = NameForType(dlg.FileName(), chosen - 1, chosen != offered);
  const bool pdf = TypeOfPath(target.string()) == aftPDF;
  if (!pdf && !SavesAs(target.string())) {
    MessageDlg(U("Cannot save " + target.filename().string() + ".\n") + kSavableTypes, mtError, {mbOK});
    return false;
  }
  // Any file already there is asked about, the edited one too: Save As never writes over a file
  // without a yes.
  if (fs::exists(target, ec) && MessageDlg(U(target.filename().string() + " already exists. Replace it?"),
                                           mtConfirmation, {mbYes, mbNo}) != mrYes)
    return false;
  if (pdf) {
    const bool changed = Modified();
    try {
      FWriter.Editor()->SaveToFile(U(target.string()), true);
    } catch (const std::exception& e) {
      MessageDlg(U("Cannot save " + target.string() + ":\n" + e.what()), mtError, {mbOK});
      return false;
    }
    // Laying the pages out for the export marks the document dirty; its content is as it was.
    if (!changed) FSavedAt = FWriter.Editor()->MainDoc()->DirtyCount();
    if (OnChange) OnChange();
    // Changes are still only in the window: a close that asked to save them must not end.
    return !changed;
  }
  if (!Write(target.string())) return false;
  if (OnRenamed) OnRenamed(FFile);
  return true;
}

bool TQuarnWriterFile::Write(const std::string& ATarget) {
  try {
    FWriter.SaveToFile(U(ATarget));
  } catch (const std::exception& e) {
    MessageDlg(U("Cannot save " + ATarget + ":\n" + e.what()), mtError, {mbOK});
    return false;
  }
  FFile = ATarget;
  FSavedAt = FWriter.Editor()->MainDoc()->DirtyCount();
  if (OnChange) OnChange();
  return true;
}

void TQuarnWriterFile::Loaded(const std::string& AFile) {
  FFile = AFile;
  FSavedAt = FWriter.Editor()->MainDoc()->DirtyCount();
  if (OnChange) OnChange();
}

}  // namespace quarn
