/*
 * Implements the editable document: building and copying content, inserting notes and bookmarks,
 * placing the caret, and answering the layout's questions. A main document owns its headers,
 * footers, text boxes and note documents, which are editors of the same class constructed with it
 * as parent; in those the owning members stay null, so methods test for them or go to the parent.
 * Notes inserted from a sub-document still land in the main document's lists. Raw pointers run
 * from the body into the sub-documents and note lists, so clearing and destruction take the body
 * first. The append methods for the user interface first bring the caret to the end of the
 * document, then add, then move the caret behind the addition.
 */
#include "editor/log_editor.h"

#include <cstdlib>

#include "base/exception.h"
#include "layout/log_phy_position.h"
#include "editor/document_io.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_pos.h"
#include "model/text/tables.h"

namespace quarn {

// The first variable that is set and not empty wins: USERNAME is the Windows name, USER and
// LOGNAME the Unix ones. The value is read as UTF-8, and the result is empty when none is set.
UString QuarnAuthorFromEnvironment() {
  for (const char* name : {"USERNAME", "USER", "LOGNAME"})
    if (const char* v = std::getenv(name); v && *v) return Utf8ToUtf16(v);
  return UString();
}

// --- find and replace state ----------------------------------------------------------------------

TQuarnFindReplaceText::TQuarnFindReplaceText(TQuarnLogDocEditor* AEditor)
    : FEditor(AEditor),
      FSearchRange(std::make_unique<TQuarnLogSelection>()),
      FCurrPos(std::make_unique<TQuarnLogPos>()),
      FCurrSel(std::make_unique<TQuarnLogSelection>()) {}

TQuarnFindReplaceText::~TQuarnFindReplaceText() = default;

// --- headers and footers --------------------------------------------------------------------------

TQuarnHeadersFooters::TQuarnHeadersFooters(TQuarnLogDocEditor* AParent, TQuarnLogDocType AType)
    : FParent(AParent), FType(AType) {}

TQuarnHeadersFooters::~TQuarnHeadersFooters() { Clear(); }

// Creates the sub-document on the first request and returns the existing one afterwards, in which
// case ASubDocType has no effect. The slot is filled last, so an exception while building leaves
// it empty and the next call starts afresh.
TQuarnLogDocEditor* TQuarnHeadersFooters::Add(std::unique_ptr<TQuarnLogDocEditor>& ASlot,
                                              int32_t ASubDocType) {
  if (!ASlot) {
    auto doc = std::make_unique<TQuarnLogDocEditor>(FType, FParent->Errors(), FParent);
    doc->SetSubDocType(ASubDocType);
    doc->AppendPara();
    ASlot = std::move(doc);
  }
  return ASlot.get();
}

// The heights belong to the documents being dropped; left in place, the layout would still read
// them through LayoutHeaderFooterPixHeight.
void TQuarnHeadersFooters::Clear() {
  FDefault.reset();
  FFirst.reset();
  FEven.reset();
  FPixHeightDef = FPixHeightFirst = FPixHeightEven = 0;
}

// Copies just the kinds the source has, creating them here on demand; a kind missing in the source
// leaves this side's document as it is.
void TQuarnHeadersFooters::Assign(const TQuarnHeadersFooters* AHdrsFtrs) {
  if (!AHdrsFtrs || AHdrsFtrs == this) return;
  if (AHdrsFtrs->FDefault) AddDefault()->Assign(AHdrsFtrs->FDefault.get(), true);
  if (AHdrsFtrs->FFirst) AddFirst()->Assign(AHdrsFtrs->FFirst.get(), true);
  if (AHdrsFtrs->FEven) AddEven()->Assign(AHdrsFtrs->FEven.get(), true);
}

// --- text-box list ----------------------------------------------------------------------------------

void TQuarnLogDocEditors::Add(std::unique_ptr<TQuarnLogDocEditor> ADoc) { FItems.push_back(std::move(ADoc)); }

void TQuarnLogDocEditors::Delete(TQuarnLogDocEditor* ADoc) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->get() == ADoc) {
      // Out of the list first, so the document's own clean-up never finds itself listed.
      std::unique_ptr<TQuarnLogDocEditor> doc = std::move(*it);
      // The slot is null after the move, so erasing it destroys no document; that happens when doc
      // goes out of scope at the return. The iterator is invalid from here on, which is another
      // reason to leave the loop at once.
      FItems.erase(it);
      return;
    }
}

// --- the editable document ----------------------------------------------------------------------------

TQuarnLogDocEditor::TQuarnLogDocEditor(TQuarnLogDocType AType, TQuarnErrorManager* AErrors,
                                       TQuarnLogDocEditor* AParentDoc)
    : TQuarnLogDocument(AErrors, AParentDoc), FType(AType) {
  FAuthor = QuarnAuthorFromEnvironment();
  FPages = std::make_unique<TQuarnPhyPages>(SEP(), AType);
  FFindReplace = std::make_unique<TQuarnFindReplaceText>(this);
  FRevision = std::make_unique<TQuarnRevision>(Paras());
  // Only a document without a parent builds these. In a sub-document they stay null, and that is
  // also how later code tells that it has no headers, text boxes or notes.
  if (!AParentDoc) {
    FHeaders = std::make_unique<TQuarnHeadersFooters>(this, aldtHeader);
    FFooters = std::make_unique<TQuarnHeadersFooters>(this, aldtFooter);
    FTextBoxes = std::make_unique<TQuarnLogDocEditors>();
    FFootnotesList = std::make_unique<TQuarnFootnotesList>(false);
    FEndnotesList = std::make_unique<TQuarnFootnotesList>(true);
    // This runs the same constructor again with a parent given, so the recursion ends after one
    // level. The parent is only half built at this point: its caret, selections and observers do
    // not exist yet, and a sub-document's constructor must not reach for them.
    FFootnotes = std::make_unique<TQuarnLogDocEditor>(aldtFootnotes, AErrors, this);
    FEndnotes = std::make_unique<TQuarnLogDocEditor>(aldtEndnotes, AErrors, this);
  }
  // Comes before the selections, which are handed the raw caret pointer; the destructor releases
  // the two in the opposite order.
  FCaretPos = std::make_unique<TQuarnCaretLogPhyPosition>(MasterCHP(), MasterPAP());
  FSelections = std::make_unique<TQuarnSelections>(this, FCaretPos.get());
  FObservers = std::make_unique<TQuarnObservers>();
  FDebugPos = std::make_unique<TQuarnLogPos>();
  FRestriction = std::make_unique<TQuarnLogSelection>();
  FIterateCRData = std::make_unique<TQuarnIterateCharRunData>();
  if (!AParentDoc) FDocumentProps = std::make_unique<TQuarnDocumentProperties>();
  // The callback holds a bare this pointer and uses FObservers, so the destructor has to detach it
  // before the members go.
  Paras()->SetOnParaChange([this](TQuarnLogPara* APara, TQuarnCharRun* ACharRun,
                                  TQuarnCharRunChange AChange) { ParaChange(APara, ACharRun, AChange); });
  // The master properties are shared by the whole family: only the main document answers their
  // creation notifications, so a header or text box freed later leaves no handler behind and
  // tracked formatting always uses the main document's revision manager.
  if (!AParentDoc) InstallMasterHandlers();
}

TQuarnLogDocEditor::~TQuarnLogDocEditor() {
  // First of all: whatever still holds the handle must not reach a document being torn down.
  FHandle->Doc = nullptr;
  if (!ParentDoc()) {
    // Both handlers capture this document. They are removed before the teardown starts, so no
    // property created on the way calls back into it.
    MasterCHP()->SetOnCreateCHPX(nullptr);
    MasterPAP()->SetOnCreatePAPX(nullptr);
    FRevision->Clear();
  }
  FSelections.reset();
  FCaretPos.reset();
  FDebugPos.reset();
  FFindReplace.reset();
  FRestriction.reset();
  // The body goes before the sub-documents and note lists: its note references point at the
  // note items, and its text-box graphics at the text-box documents.
  Paras()->Clear();
  Paras()->SetOnParaChange(nullptr);
  FHeaders.reset();
  FFooters.reset();
  FTextBoxes.reset();
  FFootnotes.reset();
  FEndnotes.reset();
  FFootnotesList.reset();
  FEndnotesList.reset();
  FPages.reset();
  // The revision manager goes with the members, after the body.
}

// Runs in the constructor and again at the end of Clear. The handlers make every character or
// paragraph property created in the document family a candidate for a tracked format change.
void TQuarnLogDocEditor::InstallMasterHandlers() {
  MasterCHP()->SetOnCreateCHPX([this](TQuarnCHPX* ACHPX) { DoOnCreateCHPX(ACHPX); });
  MasterPAP()->SetOnCreatePAPX([this](TQuarnPAPX* APAPX) { DoOnCreatePAPX(APAPX); });
}

void TQuarnLogDocEditor::ParaChange(TQuarnLogPara* APara, TQuarnCharRun* ACharRun,
                                    TQuarnCharRunChange AChange) {
  // An observer handed back by Change is deregistered here, after Change has returned, so at most
  // one is dropped for each change.
  if (TQuarnObserver* o = FObservers->Change(APara, ACharRun, AChange)) FObservers->Delete(o);
}

// While changes are tracked, a new character property gets a format revision under the current
// author. The cast is unchecked and relies on the revision type passed in: artFormatCHPX has to
// yield the CHPX kind of data, as artFormatPAPX does for its twin below.
void TQuarnLogDocEditor::DoOnCreateCHPX(TQuarnCHPX* ACHPX) {
  if (!FRevision || !FRevision->TrackChanges() || !ACHPX) return;
  ACHPX->AddRevision(static_cast<TQuarnRevisionDataCHPX*>(MakeRevision(artFormatCHPX)));
}

void TQuarnLogDocEditor::DoOnCreatePAPX(TQuarnPAPX* APAPX) {
  if (!FRevision || !FRevision->TrackChanges() || !APAPX) return;
  APAPX->AddRevision(static_cast<TQuarnRevisionDataPAPX*>(MakeRevision(artFormatPAPX)));
}

// Builds the document behind a text box and links the two both ways. The list owns the document;
// the text box and the caller hold raw pointers to it. With a source box, its paragraphs are
// copied together with their text. Sub-documents have no list, so asking one of them raises.
TQuarnLogDocument* TQuarnLogDocEditor::DoAddTextBox(TQuarnLogPara* APara, TQuarnGrTextBox* ATextBox,
                                                    TQuarnGrTextBox* ASource) {
  if (!FTextBoxes) throw Exception("Document can not have sub docs");
  auto doc = std::make_unique<TQuarnLogDocEditor>(aldtTextBox, Errors(), this);
  doc->FOwnerPara = APara;
  doc->FTextBox = ATextBox;
  if (ATextBox) ATextBox->SetOwner(doc.get());
  if (ASource && ASource->Owner()) doc->Paras()->Assign(ASource->Owner()->Paras(), true);
  TQuarnLogDocEditor* result = doc.get();
  FTextBoxes->Add(std::move(doc));
  return result;
}

// --- building interface ------------------------------------------------------------------------------

TQuarnLogPara* TQuarnLogDocEditor::AppendPara() { return Paras()->AppendPara(); }

// Starts a new paragraph in every case, whereas AppendPlainText below continues the last one and
// adds a paragraph only to an empty list.
TQuarnLogPara* TQuarnLogDocEditor::AppendPara(const UString& AText) {
  TQuarnLogPara* p = Paras()->AppendPara();
  p->AppendPlainText(AText);
  return p;
}

namespace {
// The last paragraph of a list, appending one when there is none.
TQuarnLogPara* LastOrNew(TQuarnLogParas* AParas) {
  TQuarnLogPara* p = AParas->Last();
  return p ? p : AParas->AppendPara();
}
}  // namespace

void TQuarnLogDocEditor::AppendPlainText(const UString& AText) { LastOrNew(Paras())->AppendPlainText(AText); }

void TQuarnLogDocEditor::AppendFormattedText(const UString& AText) {
  LastOrNew(Paras())->AppendFormattedText(AText);
}

TQuarnBookmark* TQuarnLogDocEditor::AppendBookmark(const UString& AName) {
  return LastOrNew(Paras())->AppendBookmark(AName);
}

TQuarnBookmark* TQuarnLogDocEditor::AppendBookmark(const UString& AName, const UString& AText) {
  return LastOrNew(Paras())->AppendBookmark(AName, AText);
}

TQuarnBookmark* TQuarnLogDocEditor::InsertBookmark(const TQuarnLogPos* ALogPos, const UString& AName) {
  if (!ALogPos || !ALogPos->Para()) return nullptr;
  return ALogPos->Para()->InsertBookmark(ALogPos->CharPos(), AName);
}

TQuarnBookmark* TQuarnLogDocEditor::InsertBookmark(const TQuarnLogPos* ALogPos, const UString& AName,
                                                   const UString& AText) {
  if (!ALogPos || !ALogPos->Para()) return nullptr;
  return ALogPos->Para()->InsertBookmark(ALogPos->CharPos(), AName, AText);
}

// No paragraph and position 0 make NotePos choose the end of the last paragraph.
TQuarnLogPara* TQuarnLogDocEditor::AppendFootnote() { return InsertFootnote(nullptr, 0); }
TQuarnLogPara* TQuarnLogDocEditor::AppendEndnote() { return InsertEndnote(nullptr, 0); }

namespace {
// Turns the caller's position into the one where the reference goes: a positive one moves up by
// one, so 5 becomes 6, and 0 or less means the end of the paragraph. APara is a reference because
// a null paragraph is replaced by the last one, which the caller then passes on.
int32_t NotePos(TQuarnLogPara*& APara, TQuarnLogParas* AParas, int32_t ACharPos) {
  if (!APara) APara = LastOrNew(AParas);
  return ACharPos > 0 ? ACharPos + 1 : APara->EndOfParaPos();
}
}  // namespace

TQuarnLogPara* TQuarnLogDocEditor::InsertFootnote(TQuarnLogPara* ALogPara, int32_t ACharPos) {
  int32_t cp = NotePos(ALogPara, Paras(), ACharPos);
  return DoInsertFootnoteEndnote(ALogPara, cp, false);
}

TQuarnLogPara* TQuarnLogDocEditor::InsertEndnote(TQuarnLogPara* ALogPara, int32_t ACharPos) {
  int32_t cp = NotePos(ALogPara, Paras(), ACharPos);
  return DoInsertFootnoteEndnote(ALogPara, cp, true);
}

namespace {
// The first note reference of the kind after run AFrom of APara, in the following paragraphs too.
TQuarnCharRunFootnote* NextNoteRef(TQuarnLogPara* APara, TQuarnCharRun* AFrom, bool AEndnote) {
  // Footnote and endnote references share one run type and differ only in the mark's flag. The
  // type test comes first because the cast after it is unchecked.
  auto refOfKind = [AEndnote](TQuarnCharRun* r) -> TQuarnCharRunFootnote* {
    if (r->Type_() != acrtFootnoteRef) return nullptr;
    auto* f = static_cast<TQuarnCharRunFootnote*>(r);
    return f->IsEndnoteMark() == AEndnote ? f : nullptr;
  };
  for (int32_t i = AFrom->Index() + 1; i < APara->Count(); ++i)
    if (TQuarnCharRunFootnote* f = refOfKind(APara->GetItems(i))) return f;
  for (TQuarnLogPara* p = APara->Next(); p; p = p->Next())
    for (int32_t i = 0; i < p->Count(); ++i)
      if (TQuarnCharRunFootnote* f = refOfKind(p->GetItems(i))) return f;
  return nullptr;
}
}  // namespace

// Keeps three sequences in the same order: the references in the text, the items in the list and
// the paragraphs in the note document. With references to items 0 and 1, a note inserted between
// them finds the second reference, takes index 1, pushes the old item to 2, and its paragraph goes
// in front of that item's paragraph. The new note paragraph is returned so that the caller can
// fill it.
TQuarnLogPara* TQuarnLogDocEditor::DoInsertFootnoteEndnote(TQuarnLogPara* APara, int32_t ACharPos,
                                                           bool AEndnote) {
  // Notes live in the main document's lists and note sub-documents.
  auto* main = static_cast<TQuarnLogDocEditor*>(MainDoc());
  TQuarnFootnotesList* list = AEndnote ? main->FEndnotesList.get() : main->FFootnotesList.get();
  TQuarnLogDocEditor* notes = AEndnote ? main->FEndnotes.get() : main->FFootnotes.get();
  TQuarnFootnoteItem* item;
  TQuarnFootnoteItem* following = nullptr;
  int32_t from;
  // The reference goes in first and the list position is taken from the first reference after
  // it: at a place that already holds a reference the new one lands behind it, so searching from
  // the character position would put the new note in front of that reference's note.
  TQuarnCharRunFootnote* ref = APara->InsertFootnoteRef(ACharPos);
  TQuarnCharRunFootnote* next = NextNoteRef(APara, ref, AEndnote);
  if (next && next->Footnote()) {
    int32_t at = next->Footnote()->Index();
    item = list->Insert(at);
    from = at;
    // The insert moved the item of the next reference up by one, so it is now at at + 1; its
    // paragraph marks where the new note's paragraph belongs.
    following = at + 1 < list->Count() ? list->GetItems(at + 1) : nullptr;
  } else {
    // No later reference of this kind, or one without an item: the note goes last, and only its
    // own index needs setting.
    item = list->Add();
    from = list->Count() - 1;
  }
  TQuarnStyles* styles = Styles();
  // A missing style, or a style of that name of another kind, gives null. The note is inserted all
  // the same, with null passed on as its style.
  auto* refStyle = styles ? dynamic_cast<TQuarnCharStyle*>(styles->Find(u"FootnoteReference")) : nullptr;
  ref->AddCHPX()->SetStyle(refStyle);
  ref->SetFootnote(item);
  ref->MakeEndnote(AEndnote);
  item->SetCharRun(ref);
  // Only the items from the insert point on moved, so appending N notes stays linear.
  list->Reindex(from);
  TQuarnLogPara* notePara;
  if (following && following->FNotePara())
    notePara = notes->Paras()->Insert(following->FNotePara()->Index());
  else
    notePara = notes->Paras()->AppendPara();
  item->SetFNotePara(notePara);
  // The mark at the start of the note's own paragraph shares its item with the reference in the
  // text, while the item's SetCharRun points back to the reference only.
  TQuarnCharRunFootnote* mark = notePara->InsertFootnote(1);
  mark->AddCHPX()->SetStyle(refStyle);
  mark->SetFootnote(item);
  mark->MakeEndnote(AEndnote);
  auto* textStyle = styles ? dynamic_cast<TQuarnParaStyle*>(styles->Find(u"FootnoteText")) : nullptr;
  notePara->AddPAPX()->SetStyle(textStyle);
  return notePara;
}

// Null for a selection that is missing or not valid. Within one paragraph a single call sets both
// ends; across paragraphs the bookmark is first made at the start position, and its end marker is
// then added to the last paragraph by hand.
TQuarnBookmark* TQuarnLogDocEditor::InsertBookmark(const TQuarnLogSelection* ASelection,
                                                   const UString& AName) {
  if (!ASelection || !ASelection->Valid()) return nullptr;
  TQuarnLogPara* p1 = ASelection->First()->Para();
  TQuarnLogPara* p2 = ASelection->Last()->Para();
  if (p1 == p2)
    return p1->InsertBookmark(ASelection->First()->CharPos(), ASelection->Last()->CharPos(), AName);
  // A character position of the last paragraph means nothing in the first: the end marker goes
  // into the last paragraph, where the selection ends.
  TQuarnBookmark* bm = p1->InsertBookmark(ASelection->First()->CharPos(), AName);
  auto* fs = bm ? dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection()) : nullptr;
  if (!fs || !fs->FirstRun()) return bm;
  // Positions count from 1, so an end at 1 or less puts the marker before the first run, index 0.
  // Further in, the paragraph is divided at the position and the marker follows the run on its
  // left; without such a run it goes behind the last one.
  const int32_t cp = ASelection->Last()->CharPos();
  int32_t at = 0;
  if (cp > 1) {
    TQuarnCharRun* left = p2->MakeInsertionPoint(cp, true);
    at = left ? left->Index() + 1 : p2->Runs()->Count();
  }
  TQuarnCharRunLinked* end = fs->FirstRun()->InsertNext(p2->Runs(), at);
  p2->DoInheritCHPX(end);
  // The bookmark was created inside the first paragraph, so both the last paragraph and the last
  // run have to be moved over to where the marker now is.
  fs->SetLastPara(p2);
  fs->SetLastRun(end);
  p2->Runs()->Combine2();
  // The marker went straight into the run list, past the paragraph's own insert methods, so the
  // paragraph has to be told of the change here.
  p2->InvalidateFind();
  p2->MakeDirty();
  return bm;
}

TQuarnTable* TQuarnLogDocEditor::AppendTableUI(int32_t ACols, int32_t ARows) {
  TQuarnTable* t = Paras()->AddTable(ACols, ARows);
  // The caret goes to the start of the first cell; when no table comes back it stays where it was.
  if (t && FCaretPos) FCaretPos->Assign(t->GetCells(0, 0)->Paras()->First(), 1);
  return t;
}

void TQuarnLogDocEditor::ReadInto(TQuarnFileType AType, const char* /*AExt*/, TStream& AStream) {
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(AType, *this);
  // Raised before the reader has been given the paragraphs, so a type without a reader leaves the
  // document unchanged.
  if (!reader) throw Exception(documentio::CannotReadMessage(UString(), AType));
  reader->SetTargetParas(Paras());
  reader->SetModifyLayout(false);
  reader->LoadFromStream(AStream, true);
  reader.reset();
  SetRepaint(true);
}

void TQuarnLogDocEditor::AppendRichText(TStream& AStream) { ReadInto(aftRTF, ".RTF", AStream); }
void TQuarnLogDocEditor::AppendHTMLText(TStream& AStream) { ReadInto(aftHTML, ".HTML", AStream); }

// The file is opened without locking others out, so it can be read while another program has it
// open.
void TQuarnLogDocEditor::AppendRichText(const UString& AFilename) {
  TFileStream s(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  AppendRichText(s);
}

void TQuarnLogDocEditor::AppendHTMLText(const UString& AFilename) {
  TFileStream s(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  AppendHTMLText(s);
}

// Bullets and numbering are one setting of the paragraph list, so starting one replaces the other
// and a single call ends either.
void TQuarnLogDocEditor::BeginBullet() { Paras()->SetAutoNumbering(anstBullet); }
void TQuarnLogDocEditor::BeginNumbering() { Paras()->SetAutoNumbering(anstDecimal); }
void TQuarnLogDocEditor::EndBulletNumbering() { Paras()->SetAutoNumbering(anstNone); }
void TQuarnLogDocEditor::ChangeNumberingLevel(int32_t ALevel) { Paras()->SetNumberingLevel(ALevel); }

namespace {
// Depth first through the cells of tables that do not match; an explicit stack, so nesting depth
// costs heap, not call stack.
TQuarnTable* FindTableIn(const TQuarnLogParas* AParas, const UString& ACaption) {
  // A list being walked and the index of its next item, so the walk can resume behind a table once
  // that table's cells are done.
  struct Frame {
    const TQuarnLogParas* Paras;
    int32_t Next;
  };
  std::vector<Frame> stack{{AParas, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.Next >= f.Paras->Count()) {
      stack.pop_back();
      continue;
    }
    // Next moves on before the cells are pushed: the push may reallocate the stack and leave f
    // dangling, so f is not touched after it.
    const TQuarnLogParaItem* it = f.Paras->GetItems(f.Next++);
    if (it->Type_() != alptTable) continue;
    auto* table = const_cast<TQuarnTable*>(it->AsTable());
    // A table is compared before its cells are walked, so an outer table wins over one nested in
    // it with the same caption. The comparison is exact, and a table without TAPX is passed over.
    if (table->TAPX() && table->TAPX()->Caption() == ACaption) return table;
    // Push the cells in reverse so the first cell is walked first.
    std::vector<const TQuarnLogParas*> cells;
    for (int32_t r = 0; r < table->Count(); ++r) {
      TQuarnTableRow* row = table->GetRows(r);
      for (int32_t c = 0; c < row->Count(); ++c)
        if (TQuarnTableCell* cell = row->GetCells(c)) cells.push_back(cell->Paras());
    }
    for (auto c = cells.rbegin(); c != cells.rend(); ++c) stack.push_back({*c, 0});
  }
  return nullptr;
}
}  // namespace

TQuarnTable* TQuarnLogDocEditor::FindTable(const UString& ACaption) const {
  return FindTableIn(Paras(), ACaption);
}

TQuarnRevisionData* TQuarnLogDocEditor::MakeRevision(TQuarnRevisionType AType) {
  return FRevision->Add(FAuthor, AType);
}

// --- copying ------------------------------------------------------------------------------------------

void TQuarnLogDocEditor::AssignProps(TQuarnLogDocEditor* ADoc) {
  if (!ADoc || ADoc == this) return;
  // A sub-document leaves the style store alone. Two documents of one family can share a store,
  // and the pointer test keeps it from being assigned to itself; the section properties below have
  // the same test.
  if (!ParentDoc() && ADoc->Styles() != Styles()) Styles()->Assign(ADoc->Styles());
  if (ADoc->SEP() != SEP()) SEP()->Assign(ADoc->SEP());
}

// Bookmarks come last because they are bound by index to the paragraphs and runs just copied,
// starting at index 0.
void TQuarnLogDocEditor::Assign(TQuarnLogDocEditor* ADoc, bool AAssignText) {
  if (!ADoc || ADoc == this) return;
  AssignProps(ADoc);
  Paras()->Assign(ADoc->Paras(), AAssignText);
  AssignBookmarks(ADoc, 0);
}

void TQuarnLogDocEditor::AppendProps(TQuarnLogDocEditor* ADoc) {
  if (!ParentDoc() && ADoc && ADoc->Styles() != Styles()) Styles()->Append(ADoc->Styles());
}

void TQuarnLogDocEditor::Append(TQuarnLogDocEditor* ADoc) {
  if (!ADoc || ADoc == this) return;
  AppendProps(ADoc);
  // The count is taken before the paragraphs arrive, because it is the offset for the bookmarks:
  // with 3 items here, a bookmark on the source's item 0 is bound to item 3.
  int32_t n = Paras()->Count();
  Paras()->Append(ADoc->Paras());
  AssignBookmarks(ADoc, n);
}

// Rebinds copies of the source's bookmarks to the paragraphs that start at AIndex, in two passes:
// look up, then bind. Documents sharing one bookmark store are left out, since the loop would add
// to the list it reads from.
void TQuarnLogDocEditor::AssignBookmarks(TQuarnLogDocEditor* ADoc, int32_t AIndex) {
  if (!ADoc || ADoc->Bookmarks() == Bookmarks()) return;
  TQuarnBookmarks* src = ADoc->Bookmarks();
  struct Binding {
    const TQuarnBookmark* Source;
    TQuarnLogPara* First;
    TQuarnLogPara* Last;
    TQuarnCharRunLinked* FirstRun;
    TQuarnCharRunLinked* LastRun;
  };
  // Every index is resolved before any bookmark is bound, so an index beyond this document's
  // list raises with nothing half done.
  std::vector<Binding> bindings;
  for (int32_t i = 0; i < src->Count(); ++i) {
    const TQuarnBookmark* b = src->Items(i);
    auto* sel = dynamic_cast<TQuarnFieldSelectionImpl*>(b->Selection());
    if (!sel || !sel->FirstPara() || !sel->LastPara()) continue;
    Binding bd{b, nullptr, nullptr, nullptr, nullptr};
    auto paraAt = [&](int32_t AIdx) {
      TQuarnLogPara* p = Paras()->GetParas(AIdx);
      if (!p) throw Exception(u"List index out of bounds (" + IntToStr(AIdx) + u")");
      return p;
    };
    bd.First = paraAt(AIndex + sel->FirstPara()->Index());
    bd.Last = paraAt(AIndex + sel->LastPara()->Index());
    // The run is taken by its index in the source paragraph. When the copy has fewer runs, or
    // another kind of run at that index, the result is null and the bookmark is bound to its
    // paragraph without a run.
    auto runAt = [](TQuarnLogPara* APara, TQuarnCharRunLinked* ASrc) -> TQuarnCharRunLinked* {
      if (!ASrc || ASrc->Index() < 0 || ASrc->Index() >= APara->Runs()->Count()) return nullptr;
      return dynamic_cast<TQuarnCharRunLinked*>(APara->Runs()->Items(ASrc->Index()));
    };
    bd.FirstRun = runAt(bd.First, sel->FirstRun());
    bd.LastRun = runAt(bd.Last, sel->LastRun());
    bindings.push_back(bd);
  }
  for (const Binding& bd : bindings) {
    auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
    sel->SetFirstPara(bd.First);
    sel->SetLastPara(bd.Last);
    sel->SetFirstRun(bd.FirstRun);
    sel->SetLastRun(bd.LastRun);
    TQuarnBookmark* nb = Bookmarks()->Add(bd.Source->Name(), std::move(sel));
    if (!nb) continue;
    nb->SetFirstCol(bd.Source->FirstCol());
    nb->SetLastCol(bd.Source->LastCol());
    // The runs point back to their bookmark, and the start is linked to the end. A bookmark whose
    // two ends are the same run is left out of the linking, as the run would be linked to itself.
    if (bd.FirstRun) bd.FirstRun->SetField(nb, false);
    if (bd.LastRun) bd.LastRun->SetField(nb, false);
    if (bd.FirstRun && bd.LastRun && bd.FirstRun != bd.LastRun) bd.FirstRun->LinkNext(bd.LastRun);
  }
}

// --- update, clearing, state ----------------------------------------------------------------------------

void TQuarnLogDocEditor::BeginUpdate() { Paras()->BeginUpdate(); }

void TQuarnLogDocEditor::EndUpdate() {
  // A caret without a paragraph, as SetEmpty leaves it, is put on the first one before the list
  // finishes its update; RevalidateCaret afterwards corrects it for whatever the update changed.
  if (FCaretPos && !FCaretPos->Para() && Paras()->Count() > 0) FCaretPos->Assign(Paras()->First(), 1);
  Paras()->EndUpdate();
  RevalidateCaret();
  SetDirty(true);
}

// Drops the selections even when the document is empty, and then brings the caret back to a valid
// place. The steps between BeforeMove and AfterMove count as one move.
void TQuarnLogDocEditor::RevalidateCaret() {
  FSelections->Clear();
  if (!FCaretPos || IsEmpty()) return;
  FCaretPos->BeforeMove();
  // The qualified name calls the base class's Assign and not the caret's own, as the move is
  // already bracketed here.
  if (!FCaretPos->Para()) FCaretPos->TQuarnLogPhyPosition::Assign(FirstPara(), 1);
  FCaretPos->MakeValid();
  FCaretPos->AfterMove();
}

void TQuarnLogDocEditor::Clear() {
  // The pages point at the rows and sections of the paragraphs about to go: the next update
  // cycle reads the first page's section before it lays the new content out.
  if (FPages) FPages->Clear();
  // Revisions, selections and the caret let go of the paragraphs before these are freed.
  FRevision->Clear();
  FSelections->Clear();
  if (FCaretPos) FCaretPos->Clear();
  if (!ParentDoc()) {
    // The body goes first (its note references and text-box graphics point into the
    // sub-documents), then the sub-documents, and the shared stores only after them: a picture
    // in a header, a note or a text box is released into the picture store, which must still
    // be there.
    Paras()->Clear();
    FHeaders->Clear();
    FFooters->Clear();
    FTextBoxes->Clear();
    FFootnotes->Clear();
    FEndnotes->Clear();
    FFootnotesList->Clear();
    FEndnotesList->Clear();
  }
  // The root clears a sub-document's own body only; the shared stores stay the main document's.
  TQuarnLogDocument::Clear();
  // The observers stay registered until the body has gone, since ParaChange can still be called
  // while it is being cleared.
  FObservers->Clear();
  if (!ParentDoc()) {
    FDocumentProps->Clear();
    // Clearing the style store dropped the master properties' handlers: the main document
    // installs its own again, after its note sub-documents were cleared.
    InstallMasterHandlers();
  }
}

// Leaves one empty paragraph with the caret in it, ready for appending, whereas SetEmpty below
// ends with a caret that has no paragraph.
void TQuarnLogDocEditor::NewDoc() {
  Clear();
  BeforeAppend();
}

void TQuarnLogDocEditor::SetEmpty() {
  Clear();
  BeginUpdate();
  AppendPara();
  EndUpdate();
  // EndUpdate has just put the caret on the new paragraph, so this has to come after it. The next
  // EndUpdate or append places the caret again.
  if (FCaretPos) FCaretPos->SetPara(nullptr);
}

// Only the clean state is passed down to the text boxes; marking a document dirty leaves theirs
// alone.
void TQuarnLogDocEditor::SetDirty(bool Value) {
  TQuarnLogDocument::SetDirty(Value);
  if (!Value && FTextBoxes)
    for (int32_t i = 0; i < FTextBoxes->Count(); ++i) FTextBoxes->GetItems(i)->SetDirty(false);
}

// The two values travel in opposite directions: a request for repaint climbs from parent to parent
// up to the main document, while resetting it there also resets the text boxes. Their field is
// written directly, as no further level needs visiting.
void TQuarnLogDocEditor::SetRepaint(bool Value) {
  FRepaint = Value;
  if (Value) {
    if (TQuarnLogDocEditor* p = Parent()) p->SetRepaint(true);
  } else if (FTextBoxes) {
    for (int32_t i = 0; i < FTextBoxes->Count(); ++i) FTextBoxes->GetItems(i)->FRepaint = false;
  }
}

// --- appending at the caret ------------------------------------------------------------------------

void TQuarnLogDocEditor::CaretToEnd() {
  TQuarnLogPara* last = Paras()->Last();
  if (!FCaretPos || !last) return;
  // The position is held at 1 or more because character positions start there.
  const TQuarnLogPos end(last, std::max(last->EndOfParaPos(), 1));
  FCaretPos->MoveToPos(&end);
}

// Makes sure there is a paragraph and that the caret stands at the end of the last one, which the
// append methods below rely on when they use the caret's paragraph without a test.
void TQuarnLogDocEditor::BeforeAppend() {
  if (!FCaretPos) return;
  if (IsEmpty()) {
    Paras()->SetEmpty();
    TQuarnLogPara* p = Paras()->Last();
    TQuarnCharRun* r = p->CRLast();
    FCaretPos->Assign(p, r ? r->StartPos() : 1);
  }
  TQuarnLogPara* p = FCaretPos->Para();
  // The last paragraph of a table cell is also the last of its own list, so the index test alone
  // would take a caret in a cell for the end of the document; the Cell test rules that out.
  const bool atEnd = p && !p->Cell() && p->Paras() && p->Index() == p->Paras()->Count() - 1 &&
                     FCaretPos->CharPos() == p->EndOfParaPos();
  if (!atEnd) CaretToEnd();
}

// Needs no BeforeAppend, since the paragraph goes to the end of the list wherever the caret is.
void TQuarnLogDocEditor::AppendParaUI() {
  Paras()->AppendPara()->SetPlainText(UString());
  CaretToEnd();
}

void TQuarnLogDocEditor::AppendTextUI(const UString& AText) {
  BeforeAppend();
  FCaretPos->Para()->AppendPlainText(AText);
  CaretToEnd();
}

void TQuarnLogDocEditor::AppendTabUI() {
  BeforeAppend();
  FCaretPos->Para()->AppendTab();
  FCaretPos->Para()->MakeDirty();
  CaretToEnd();
}

// Takes ownership at the call. Should preparing the caret raise, the graphic is freed here; it is
// released only as it is handed to the paragraph. Null does nothing.
void TQuarnLogDocEditor::AppendGraphicUI(TQuarnGraphicObj* AGraphic) {
  std::unique_ptr<TQuarnGraphicObj> owned(AGraphic);
  if (!owned) return;
  BeforeAppend();
  FCaretPos->Para()->AppendGraphic(owned.release());
  CaretToEnd();
}

TQuarnGraphicPicture* TQuarnLogDocEditor::AppendPictureUI(const UString& AFilename) {
  // The store raises for a missing or unknown file before the document is touched.
  TQuarnPicture* picture = Pictures()->AddPicture(AFilename);
  BeforeAppend();
  TQuarnGraphicPicture* g = FCaretPos->Para()->AppendPicture(picture);
  CaretToEnd();
  return g;
}

// An existing watermark just gets the new text, so repeated calls do not pile up shapes.
void TQuarnLogDocEditor::SetWatermark(const UString& AText) {
  if (TQuarnGraphicShape* w = Paras()->FindWatermark()) {
    w->SetTextPath(AText);
    SetDirty(true);
    return;
  }
  // The watermark is looked for on top-level paragraphs, so it is anchored on the first one;
  // a list without paragraphs raises the list's error.
  TQuarnLogPara* target = nullptr;
  for (int32_t i = 0; i < Paras()->Count() && !target; ++i)
    if (Paras()->GetItems(i)->Type_() == alptPara) target = Paras()->GetItems(i)->AsPara();
  if (!target) target = Paras()->GetParas(0);
  auto shape = std::make_unique<TQuarnGraphicShape>(nullptr);
  shape->SetIsWatermark(true);
  shape->SetTextPath(AText);
  target->AddGraphic(shape.release());
}

UString TQuarnLogDocEditor::GetWatermark() const {
  const TQuarnGraphicShape* w = Paras()->FindWatermark();
  return w ? w->TextPath() : UString();
}

TQuarnPhyPage* TQuarnLogDocEditor::GetPage() const {
  return FPages && FPages->Count() > 0 ? FPages->GetItems(0) : nullptr;
}

// Null until there are pages and the caret has a paragraph.
TQuarnPhyPage* TQuarnLogDocEditor::GetCaretPage() const {
  return FPages && FCaretPos && FCaretPos->Para() ? FPages->FindPage(FCaretPos.get()) : nullptr;
}

// A point is 1/72 inch: at 96 pixels per inch, 48 pixels give 48 / 96 * 72 = 36 points. A
// resolution of 0 or less returns the pixels unchanged instead of dividing by it.
double TQuarnLogDocEditor::PixelsToPointsX(double APixels) const {
  const int32_t ppi = Paras()->GetPPIX();
  return ppi > 0 ? APixels / ppi * 72 : APixels;
}

double TQuarnLogDocEditor::PixelsToPointsY(double APixels) const {
  const int32_t ppi = Paras()->GetPPIY();
  return ppi > 0 ? APixels / ppi * 72 : APixels;
}

// --- what layout sees of the document ---------------------------------------------------------------

TQuarnDocumentProperties* TQuarnLogDocEditor::LayoutDocProps() {
  // Only a main document has properties, so a sub-document answers with its parent's; this relies
  // on the parent being the main document itself.
  return ParentDoc() ? Parent()->FDocumentProps.get() : FDocumentProps.get();
}

TQuarnLogSelections* TQuarnLogDocEditor::LayoutSelections() { return FSelections.get(); }

namespace {
// A kind that does not exist gives null and is not replaced by the default one. A null list, as in
// a sub-document, gives null too.
TQuarnLogDocEditor* HeaderFooterOfKind(const TQuarnHeadersFooters* AList, TQuarnHeaderFooterKind AKind) {
  if (!AList) return nullptr;
  switch (AKind) {
    case ahfkFirst:
      return AList->First();
    case ahfkEven:
      return AList->Even();
    default:
      return AList->Default_();
  }
}
}  // namespace

TQuarnLayoutDocument* TQuarnLogDocEditor::LayoutHeaderFooter(bool AFooter, TQuarnHeaderFooterKind AKind) {
  return HeaderFooterOfKind(AFooter ? FFooters.get() : FHeaders.get(), AKind);
}

// Returns what the layout last stored through the setter below, or 0 in a sub-document, which has
// no such lists and for which the setter does nothing.
double TQuarnLogDocEditor::LayoutHeaderFooterPixHeight(bool AFooter, TQuarnHeaderFooterKind AKind) const {
  const TQuarnHeadersFooters* list = AFooter ? FFooters.get() : FHeaders.get();
  if (!list) return 0;
  switch (AKind) {
    case ahfkFirst:
      return list->PixHeightFirst();
    case ahfkEven:
      return list->PixHeightEven();
    default:
      return list->PixHeightDef();
  }
}

void TQuarnLogDocEditor::SetLayoutHeaderFooterPixHeight(bool AFooter, TQuarnHeaderFooterKind AKind,
                                                        double AValue) {
  TQuarnHeadersFooters* list = AFooter ? FFooters.get() : FHeaders.get();
  if (!list) return;
  switch (AKind) {
    case ahfkFirst:
      list->SetPixHeightFirst(AValue);
      break;
    case ahfkEven:
      list->SetPixHeightEven(AValue);
      break;
    default:
      list->SetPixHeightDef(AValue);
      break;
  }
}

bool TQuarnLogDocEditor::LayoutNumberText(void* ASender, TQuarnNumberingStyleExType AStyle, int32_t ALevel,
                                          UString& AText) {
  // Sub-documents number with the main document's handler.
  TQuarnLogDocEditor* main = ParentDoc() ? Parent() : this;
  // False tells the caller that nobody was asked and AText is untouched. With a handler the result
  // is true even if the handler leaves the text as it was.
  if (!main->FEvNumbering) return false;
  main->FEvNumbering(ASender, AStyle, ALevel, AText);
  return true;
}

}  // namespace quarn
