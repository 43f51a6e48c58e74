// The DOCX importer of the document model: one reader serves one load of a package into an
// editable document. It owns the package manager and the property reader, and converts the
// document-wide content (document defaults, theme fonts, list definitions, styles, notes,
// comments, sections with their headers and footers, document properties) inside one update
// bracket of the target document; the story content of every part goes through DoParas.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>
#include <unordered_map>

#include "base/streams.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "docx/docx_graphics.h"
#include "docx/docx_manager.h"
#include "docx/docx_props.h"
#include "docx/docx_story.h"
#include "schema/wordml/story.h"

namespace quarn {

class TQuarnLogDocEditor;
class TQuarnLogParas;
class TQuarnSEP;
class TQuarnStyles;
class TQuarnFootnotesList;
class TQuarnPicture;
class TCT_BlockContents;
class TCT_Body;
class TCT_SectPr;
class TCT_Styles;

class TQuarnReadDOCX {
 public:
  explicit TQuarnReadDOCX(TQuarnLogDocEditor& ADoc);
  ~TQuarnReadDOCX();
  TQuarnReadDOCX(const TQuarnReadDOCX&) = delete;
  TQuarnReadDOCX& operator=(const TQuarnReadDOCX&) = delete;

  void LoadFromFile(const UString& AFilename);
  // Reads the package, then converts it inside one update bracket of the document; the bracket
  // is closed whether the conversion succeeds or raises.
  void LoadFromStream(TStream& AStream);

  TDocxManager& Manager() { return *FManager; }
  TQuarnDocxPropReader& Props() { return *FProps; }
  TQuarnLogDocEditor& Doc() const { return FDoc; }
  // The sub-document being filled: the main document except while a header or footer is read.
  TQuarnLogDocEditor* CurrDoc() const { return FCurrDoc; }
  // Texts of what the load skipped: unknown elements and attributes of the parts, and
  // references to parts, notes or lists that do not exist.
  TStringList& Warnings() { return FWarnings; }
  // The text lines of a comment by its w:id, until the comment's range begins in the text and
  // takes them (nullptr when there are none).
  const TStringList* CommentLines(int32_t AId) const;
  TQuarnDocxStoryReader& Story() { return *FStory; }
  // For a document imported whole into another: how deep it stands inside such chunks and the
  // digests of the chunks that hold it (see TQuarnDocxStoryContext).
  // Such a reader counts its chunks against the budget of the load that holds it.
  void SetChunkNesting(int32_t ADepth, std::vector<uint64_t> ADigests, TQuarnDocxChunkBudget* ABudget) {
    FStoryContext.ChunkDepth = ADepth;
    FStoryContext.ChunkDigests = std::move(ADigests);
    if (ABudget) FStoryContext.ChunkBudget = ABudget;
  }

  // --- steps of a load ---------------------------------------------------------------------------
  void DoPAP();
  void DoCHP();
  void DoTheme();
  void DoNumbering();
  void DoStyles(TQuarnStyles& AStyles, TCT_Styles* AStylesElement);
  void DoFootnotesEndnotes();
  void DoComments();
  // Section properties into ASEP; the headers and footers the section refers to are noted for
  // DoHeadersFooters.
  void DoSEP(TCT_SectPr* ASectPr, TQuarnSEP& ASEP);
  // The document's one set of headers and footers once every section is read (see the
  // definition); marks the sections that showed other ones.
  void DoHeadersFooters();
  // Loads a header or footer part as the document's of AKind; false when the part is missing or,
  // unless AEmpty, holds no text (nothing is loaded then). AFound, when given, is set when the
  // part is there.
  bool DoHeaderFooter(bool AIsHeader, const UString& ARId, uint16_t AKind, bool AEmpty,
                      bool* AFound = nullptr);
  static bool BodyHasText(TCT_Body* ABody);
  void DoAppAndCore();
  void AfterRead();
  void Cleanup();
  // The story content of a body, cell, note or comment appended to AParas.
  void DoParas(TQuarnLogParas& AParas, TCT_BlockContents& ABlocks);
  // The main part read and its body converted block by block as the blocks arrive, each block's
  // tree dropped once it is converted, so a long document's body tree is never whole in memory.
  void ReadBody();
  // Lists restarted by a w:num that overrides only start values count on from the other w:num of
  // their definition: the override applies where that w:num is first used, and from there every
  // item of the definition takes the restarted list's counters (see the definition).
  void ApplyListRestarts();

  // --- property conversion (the property reader's) ----------------------------------------------
  void DoCHPX(TCT_RPr* ARPr, TQuarnCHPX& ACHPX) { FProps->DoCHPX(ARPr, ACHPX); }
  void DoPAPX(TCT_PPr* APPr, TQuarnPAPX& APAPX) { FProps->DoPAPX(APPr, APAPX); }
  void DoTAPX(TCT_TblPrBase* ATblPr, TQuarnTAPX& ATAPX) { FProps->DoTAPX(ATblPr, ATAPX); }
  void DoCellProps(TCT_TcPr* ATcPr, TQuarnTableCellProps& AProps) { FProps->DoCellProps(ATcPr, AProps); }
  void DoBorder(TCT_Border* ABorder, TQuarnDocPropBorder& ADest) { FProps->DoBorder(ABorder, ADest); }
  TQuarnNumbering* FindNumbering(int32_t ANumId, int32_t AIlvl) {
    return FProps->FindNumbering(ANumId, AIlvl);
  }

 private:
  void DoNotes(TCT_Footnotes* ANotes, TQuarnLogDocEditor& ANotesDoc, TQuarnFootnotesList& AList,
               bool AEndnote);
  void Warn(const UString& AText);
  void SetCurrDoc(TQuarnLogDocEditor* ADoc);

  TQuarnLogDocEditor& FDoc;
  TQuarnLogDocEditor* FCurrDoc;
  std::unique_ptr<TDocxManager> FManager;
  std::unique_ptr<TQuarnDocxPropReader> FProps;
  TStringList FWarnings;
  // A section of the file switched its title page on.
  bool FTitlePgRead = false;
  // The list a restarting w:num was given, to the list of its definition.
  std::unordered_map<const TQuarnNumberingsList*, TQuarnNumberingsList*> FRestartOf;
  // The header and footer relationship ids each section names, by [footer][kind: even, default,
  // first]; the body's sections in document order, then its final one.
  struct SectionRefs {
    TQuarnSEP* SEP = nullptr;
    UString Ids[2][3];
  };
  std::vector<SectionRefs> FSectionRefs;
  SectionRefs FFinalRefs;
  TQuarnDocxStoryContext FStoryContext;
  // The chunks of this load, unless it is a document imported whole into another load.
  TQuarnDocxChunkBudget FChunkBudget;
  std::unique_ptr<TQuarnDocxStoryReader> FStory;
  // The colours drawings' scheme colours name: the theme's (once a theme with a whole colour
  // scheme was read; the default scheme's until then) through the settings' colour mapping.
  TQuarnDocxSchemeColors FSchemeColors;
};

}  // namespace quarn
