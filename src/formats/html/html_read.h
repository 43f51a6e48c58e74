// The HTML reader: opens ".htm"/".html" files and pastes "HTML Format" into a document, or into
// a given paragraph list (paste, append).
//
// The page is parsed into the HTML DOM (html_dom.h), the head gives the title, base address and
// style sheets, and the body is walked element by element: inline elements and CSS become
// character properties, blocks paragraph properties and borders, text becomes runs. There is no
// CSS specificity: rules apply in the order the element's tag, classes and ids find them, later
// ones winning, and the inline style last. Inheritance comes from the properties saved around
// every element. Pictures are read only from local files next to the page or from data: URIs,
// never from the network.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "formats/html/html_mime.h"
#include "model/document/import_text.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnLogParas;

enum TQuarnReadHtmlOption : uint8_t {
  arhoIgnoreAlignOnLI = 1,
  arhoIgnoreAbsoluteElements = 2,
  arhoIgnoreCSS = 4,
  arhoUtf8Decode = 8,
};

class TQuarnReadHTML : public TQuarnImportDoc {
 public:
  // Tables wider than this keep their further cells in the last column; spans are cut likewise.
  static constexpr int32_t MaxColSpan = 1000;
  static constexpr int32_t MaxRowSpan = 65534;

  explicit TQuarnReadHTML(TQuarnLogDocEditor* ADoc);
  TQuarnLogDocEditor* Editor() const { return FEditor; }
  ~TQuarnReadHTML() override;

  // Reads the file (script blocks removed) and replaces the document's content; a missing or
  // unreadable file raises the open error.
  void LoadFromFile(const UString& AFilename) override;
  // Reads the file into AParas after its items.
  void LoadFromFile(const UString& AFilename, TQuarnLogParas* AParas) override;
  // Reads an open file as LoadFromFile does, from the stream's position; the name places what
  // the page links beside it (pictures, style sheets).
  void LoadFromFileStream(TStream& AStream, const UString& AFilename, TQuarnLogParas* AParas);
  // Unless AAppend the document is cleared first.
  void LoadFromStream(TStream& AStream, bool AAppend) override;
  // Reads into AParas (nil: the document's own list). A stream that begins as a MIME message
  // (a page saved as ".mht") reads as the page it holds; one without an HTML part raises.
  void LoadFromStream(TStream& AStream, TQuarnLogParas* AParas, bool AAppend) override;

  // Parses style-sheet text into the sheet used by the next load (after the page's own sheets).
  void ReadCSS(const UString& AText);
  void ReadCSSFile(const UString& AFilename);
  void ReadCSSStream(TStream& AStream);

  bool StrictHtml5() const { return FStrictHtml5; }
  void SetStrictHtml5(bool v) { FStrictHtml5 = v; }
  uint8_t Options() const { return FOptions; }
  void SetOptions(uint8_t v) { FOptions = v; }
  TStringList& DefaultCSS() { return FDefaultCSS; }
  const UString& Title() const { return FTitle; }
  // May supply the file of a picture: (source text, in/out file name).
  using TGetFileEvent = std::function<void(const UString& ASrc, UString& AFilename)>;
  void SetOnGetFile(TGetFileEvent v) { FGetFileEvent = std::move(v); }

  // Removes every <script>...</script> block, in any letter case, in one pass; an unclosed block
  // is kept as it is.
  static std::string RemoveScripts(std::string_view AText);
  // Decodes the character references of a text in one pass: names with their case, "&#N;" and
  // "&#xH;" (above U+FFFF as a surrogate pair, invalid codes as U+FFFD); unknown names and a bare
  // "&" stay as written.
  static UString DecodeEntities(UStringView AText);

 private:
  friend class THtmlWalker;
  // The part of the MIME message being read that a picture's address names; nil when none.
  const TQuarnMimeResource* MimeResource(const UString& ASrc) const;

  TQuarnLogDocEditor* FEditor;
  bool FStrictHtml5 = false;
  uint8_t FOptions = arhoIgnoreAlignOnLI;
  UString FFilename;
  UString FTitle;
  UString FExtraCSS;
  TStringList FDefaultCSS;
  TGetFileEvent FGetFileEvent;
  std::vector<TQuarnMimeResource> FMimeResources;  // while a MIME message is read
};

}  // namespace quarn
