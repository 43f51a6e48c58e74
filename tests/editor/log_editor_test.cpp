// The editable document: sub-documents and their sharing, the building interface, notes in
// document order, copying with bookmarks, dirty and repaint propagation, clearing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <vector>
#include <memory>

#include "base/exception.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_format.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "editor/format_registry.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_pos.h"
#include "model/text/tables.h"
#include "support/subdoc_invariants.h"

namespace quarn {
namespace {

using testing_support::SubDocInvariants;

struct EditorDoc : ::testing::Test {
  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
};

TEST_F(EditorDoc, MainOwnsSubDocumentsWhichShareItsStores) {
  EXPECT_TRUE(doc->Headers() && doc->Footers() && doc->TextBoxes() && doc->Footnotes() && doc->Endnotes());
  EXPECT_TRUE(doc->FootnotesList() && doc->EndnotesList());
  EXPECT_EQ(doc->Footnotes()->Type_(), aldtFootnotes);
  EXPECT_EQ(doc->Endnotes()->Type_(), aldtEndnotes);
  EXPECT_TRUE(doc->IsEmpty());
  EXPECT_TRUE(doc->Repaint());
  TQuarnLogDocEditor* hdr = doc->Headers()->AddDefault();
  EXPECT_EQ(hdr->Type_(), aldtHeader);
  EXPECT_EQ(hdr->Footers(), nullptr);
  EXPECT_EQ(hdr->FootnotesList(), nullptr);
  EXPECT_EQ(hdr->Styles(), doc->Styles());
  EXPECT_TRUE(SubDocInvariants(doc.get()));
}

TEST_F(EditorDoc, HeadersAreCreatedOnceOnDemand) {
  TQuarnHeadersFooters* h = doc->Headers();
  TQuarnLogDocEditor* first = h->AddFirst();
  EXPECT_EQ(h->AddFirst(), first);
  EXPECT_EQ(first->SubDocType(), 2);
  EXPECT_EQ(first->Paras()->Count(), 1);
  EXPECT_EQ(h->AddDefault()->SubDocType(), 1);
  EXPECT_EQ(doc->Footers()->AddEven()->SubDocType(), 3);
  EXPECT_EQ(doc->Footers()->Even()->Type_(), aldtFooter);
  h->DeleteFirst();
  EXPECT_EQ(h->First(), nullptr);
  h->SetPixHeightDef(12);
  h->Clear();
  EXPECT_EQ(h->Default_(), nullptr);
  EXPECT_EQ(h->PixHeightDef(), 0);
}

TEST_F(EditorDoc, HeadersAssignCopiesOnlyTheKindsTheSourceHas) {
  TQuarnLogDocEditor other(aldtMain, &errors, nullptr);
  other.Headers()->AddFirst()->AppendPlainText(u"first page");
  doc->Headers()->Assign(other.Headers());
  EXPECT_EQ(doc->Headers()->Default_(), nullptr);
  ASSERT_NE(doc->Headers()->First(), nullptr);
  EXPECT_EQ(doc->Headers()->First()->GetPlainText(), u"first page\r\n");
  EXPECT_EQ(doc->Headers()->First()->Styles(), doc->Styles());
  EXPECT_TRUE(SubDocInvariants(doc.get()));
}

TEST_F(EditorDoc, TextBoxesOnlyInTheMainDocument) {
  TQuarnLogPara* p = doc->AppendPara(u"holder");
  TQuarnGraphicShape* shape = p->AddTextBox();
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(doc->TextBoxes()->Count(), 1);
  TQuarnLogDocEditor* tb = doc->TextBoxes()->GetItems(0);
  EXPECT_EQ(tb->Type_(), aldtTextBox);
  EXPECT_EQ(tb->OwnerPara(), p);
  EXPECT_EQ(tb->TextBox(), shape->TextBox());
  EXPECT_EQ(shape->TextBox()->Owner(), tb);
  EXPECT_TRUE(SubDocInvariants(doc.get()));

  TQuarnLogDocEditor* hdr = doc->Headers()->AddDefault();
  try {
    hdr->AddTextBox(hdr->Paras()->First(), nullptr);
    FAIL() << "a header took a text box";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Document can not have sub docs");
  }
  // Through the paragraph too: the refused shape is freed (the leak checker sees it otherwise) and
  // the header paragraph keeps no graphic.
  TQuarnLogPara* hp = hdr->Paras()->First();
  EXPECT_THROW(hp->AddTextBox(), Exception);
  EXPECT_THROW(hp->InsertTextBox(1), Exception);
  EXPECT_EQ(doc->TextBoxes()->Count(), 1);
  doc->TextBoxes()->Delete(tb);
  EXPECT_EQ(doc->TextBoxes()->Count(), 0);
  doc->TextBoxes()->Delete(tb);  // absent: nothing happens
}

TEST_F(EditorDoc, NotesStandInDocumentOrder) {
  TQuarnLogPara* p = doc->AppendPara(u"abcdefghij");
  TQuarnLogPara* later = doc->AppendFootnote();
  later->AppendPlainText(u"later");
  // Before the existing reference: the new note comes first in the list and the note document.
  TQuarnLogPara* earlier = doc->InsertFootnote(p, 2);
  earlier->AppendPlainText(u"earlier");
  TQuarnFootnotesList* list = doc->FootnotesList();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->GetItems(0)->FNotePara(), earlier);
  EXPECT_EQ(list->GetItems(1)->FNotePara(), later);
  EXPECT_EQ(list->GetItems(0)->Index(), 0);
  EXPECT_EQ(list->GetItems(1)->Index(), 1);
  EXPECT_EQ(doc->Footnotes()->Paras()->GetParas(0), earlier);
  EXPECT_EQ(doc->Footnotes()->Paras()->GetParas(1), later);
  EXPECT_EQ(list->GetItems(0)->CharRun()->StartPos(), 3);
  EXPECT_EQ(later->Runs()->Items(0)->Type_(), acrtFootnote);
  EXPECT_EQ(doc->EndnotesList()->Count(), 0);
  EXPECT_TRUE(SubDocInvariants(doc.get()));
}

TEST_F(EditorDoc, EndnotePositions) {
  TQuarnLogPara* p = doc->AppendPara(u"0123456789");
  doc->AppendPara(u"last");
  doc->InsertEndnote(nullptr, 0);
  TQuarnFootnoteItem* atEnd = doc->EndnotesList()->GetItems(0);
  EXPECT_EQ(doc->Paras()->Last()->FindNextFootnoteRef(1, true), atEnd->CharRun());
  EXPECT_EQ(atEnd->CharRun()->StartPos(), 5);
  doc->InsertEndnote(p, 5);
  TQuarnFootnoteItem* first = doc->EndnotesList()->GetItems(0);
  EXPECT_NE(first, atEnd);
  EXPECT_EQ(first->CharRun()->StartPos(), 6);
  EXPECT_TRUE(first->CharRun()->IsEndnoteMark());
  EXPECT_EQ(doc->FootnotesList()->Count(), 0);
  EXPECT_TRUE(SubDocInvariants(doc.get()));
}

TEST_F(EditorDoc, NotesFromASubDocumentGoToTheMainLists) {
  TQuarnLogDocEditor* hdr = doc->Headers()->AddDefault();
  hdr->AppendPlainText(u"header");
  hdr->AppendFootnote();
  EXPECT_EQ(doc->FootnotesList()->Count(), 1);
  EXPECT_EQ(doc->Footnotes()->Paras()->Count(), 1);
  EXPECT_TRUE(SubDocInvariants(doc.get()));
}

TEST_F(EditorDoc, DirtyAndRepaintPropagation) {
  TQuarnLogDocEditor* hdr = doc->Headers()->AddDefault();
  doc->AppendPara(u"x")->AddTextBox();
  TQuarnLogDocEditor* tb = doc->TextBoxes()->GetItems(0);
  doc->SetDirty(false);
  hdr->SetDirty(true);
  EXPECT_TRUE(doc->Dirty());
  tb->SetDirty(true);
  doc->Footnotes()->SetDirty(true);
  doc->SetDirty(false);
  EXPECT_FALSE(tb->Dirty());
  EXPECT_TRUE(hdr->Dirty());
  EXPECT_TRUE(doc->Footnotes()->Dirty());

  doc->SetRepaint(false);
  hdr->SetRepaint(true);
  EXPECT_TRUE(doc->Repaint());
  doc->SetRepaint(false);
  EXPECT_FALSE(tb->Repaint());
  EXPECT_TRUE(hdr->Repaint());
}

TEST_F(EditorDoc, SetEmptyAndNewDoc) {
  doc->AppendPara(u"one");
  doc->AppendPara(u"two");
  doc->SetEmpty();
  EXPECT_EQ(doc->Paras()->Count(), 1);
  EXPECT_EQ(doc->CaretPos()->Para(), nullptr);
  doc->NewDoc();
  EXPECT_EQ(doc->Paras()->Count(), 1);
  EXPECT_EQ(doc->CaretPos()->Para(), doc->Paras()->First());
}

TEST_F(EditorDoc, ClearingASubDocumentKeepsTheSharedStores) {
  doc->Styles()->AddChar(u"Keep", u"Keep");
  doc->AppendPara(u"body");
  ASSERT_NE(doc->AppendBookmark(u"mark", u"text"), nullptr);
  TQuarnLogDocEditor* hdr = doc->Headers()->AddDefault();
  hdr->AppendPlainText(u"header");
  hdr->Clear();
  EXPECT_EQ(hdr->Paras()->Count(), 0);
  EXPECT_NE(doc->Styles()->Find(u"Keep"), nullptr);
  EXPECT_NE(doc->Bookmarks()->Find(u"mark"), nullptr);
  EXPECT_EQ(doc->GetPlainText(), u"bodytext\r\n");
  doc->Footnotes()->Clear();
  EXPECT_NE(doc->Styles()->Find(u"Keep"), nullptr);
}

TEST_F(EditorDoc, OnlyTheMainDocumentAnswersMasterPropertyCreation) {
  doc->SetAuthor(u"Main Author");
  doc->Revision()->SetTrackChanges(true);
  // A header created later and freed again must leave no handler behind.
  TQuarnLogDocEditor* hdr = doc->Headers()->AddDefault();
  hdr->SetAuthor(u"Header Author");
  hdr->Revision()->SetTrackChanges(true);
  {
    TQuarnCHPX chpx(doc->MasterCHP());
    ASSERT_NE(chpx.Revision(), nullptr);
  }
  doc->Headers()->DeleteDefault();
  doc->TextBoxes()->Add(std::make_unique<TQuarnLogDocEditor>(aldtTextBox, &errors, doc.get()));
  doc->TextBoxes()->Clear();
  TQuarnCHPX chpx(doc->MasterCHP());
  ASSERT_NE(chpx.Revision(), nullptr);
  EXPECT_EQ(doc->Revision()->Authors()->Count(), 1);

  // Also after clearing, which drops the handlers with the style store.
  doc->NewDoc();
  TQuarnCHPX again(doc->MasterCHP());
  EXPECT_NE(again.Revision(), nullptr);
  doc->Revision()->SetTrackChanges(false);
  TQuarnCHPX untracked(doc->MasterCHP());
  EXPECT_EQ(untracked.Revision(), nullptr);
}

TEST_F(EditorDoc, AuthorComesFromTheEnvironment) {
  const char* keep[3];
  const char* names[3] = {"USERNAME", "USER", "LOGNAME"};
  std::string saved[3];
  for (int i = 0; i < 3; ++i) {
    keep[i] = std::getenv(names[i]);
    if (keep[i]) saved[i] = keep[i];
    unsetenv(names[i]);
  }
  EXPECT_EQ(QuarnAuthorFromEnvironment(), u"");
  setenv("LOGNAME", "logname", 1);
  EXPECT_EQ(QuarnAuthorFromEnvironment(), u"logname");
  setenv("USER", "user", 1);
  EXPECT_EQ(QuarnAuthorFromEnvironment(), u"user");
  setenv("USERNAME", "username", 1);
  EXPECT_EQ(TQuarnLogDocEditor(aldtMain, &errors, nullptr).Author(), u"username");
  for (int i = 0; i < 3; ++i) {
    if (keep[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST_F(EditorDoc, FindTableDepthFirstInDocumentOrder) {
  doc->AppendPara(u"before");
  TQuarnTable* outer = doc->AppendTableUI(2, 2);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(doc->CaretPos()->Para(), outer->GetCells(0, 0)->Paras()->First());
  TQuarnTable* inner = outer->GetCells(1, 1)->Paras()->AddTable(1, 1);
  inner->TAPX()->SetCaption(u"wanted");
  TQuarnTable* second = doc->AppendTableUI(1, 1);
  second->TAPX()->SetCaption(u"wanted");
  EXPECT_EQ(doc->FindTable(u"wanted"), inner);
  EXPECT_EQ(doc->FindTable(u"Wanted"), nullptr);
  EXPECT_EQ(doc->AppendTableUI(0, 1), nullptr);
  EXPECT_EQ(doc->AppendTableUI(64, 1), nullptr);

  // Deep nesting costs no call stack.
  TQuarnTable* t = doc->AppendTableUI(1, 1);
  for (int i = 0; i < 300; ++i) t = t->GetCells(0, 0)->Paras()->AddTable(1, 1);
  t->TAPX()->SetCaption(u"deep");
  EXPECT_EQ(doc->FindTable(u"deep"), t);
  // Copies keep the nesting: the copied innermost table is found in the copy.
  TQuarnLogDocEditor copy(aldtMain, &errors, nullptr);
  copy.Assign(doc.get(), true);
  TQuarnTable* copied = copy.FindTable(u"deep");
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, t);
  EXPECT_EQ(copied->Level(), t->Level());
  copy.Append(doc.get());
  EXPECT_EQ(copy.FindTable(u"deep"), copied);
  EXPECT_EQ(copy.Paras()->Count(), 2 * doc->Paras()->Count());
}

TEST_F(EditorDoc, AppendRebindsBookmarksAtTheInsertPoint) {
  TQuarnLogDocEditor src(aldtMain, &errors, nullptr);
  src.AppendPara(u"a");
  ASSERT_NE(src.AppendBookmark(u"bm", u"marked"), nullptr);
  src.AppendPara(u"tail");
  doc->AppendPara(u"1");
  doc->AppendPara(u"2");
  doc->AppendPara(u"3");
  doc->Append(&src);
  ASSERT_EQ(doc->Paras()->Count(), 5);
  TQuarnBookmark* b = doc->Bookmarks()->Find(u"bm");
  ASSERT_NE(b, nullptr);
  auto* sel = dynamic_cast<TQuarnFieldSelectionImpl*>(b->Selection());
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->FirstPara(), doc->Paras()->GetParas(3));
  ASSERT_NE(sel->FirstRun(), nullptr);
  EXPECT_EQ(sel->FirstRun()->LinkedNext(), sel->LastRun());
  EXPECT_EQ(b->PlainText(), u"marked");
  EXPECT_TRUE(SubDocInvariants(doc.get()));

  TQuarnLogDocEditor copy(aldtMain, &errors, nullptr);
  copy.AppendPara(u"old");
  copy.Assign(doc.get(), true);
  ASSERT_EQ(copy.Paras()->Count(), 5);
  auto* csel = dynamic_cast<TQuarnFieldSelectionImpl*>(copy.Bookmarks()->Find(u"bm")->Selection());
  EXPECT_EQ(csel->FirstPara(), copy.Paras()->GetParas(3));
  EXPECT_EQ(copy.GetPlainText(), doc->GetPlainText());
}

TEST_F(EditorDoc, AssignBookmarksBeyondTheListRaisesBeforeBinding) {
  TQuarnLogDocEditor src(aldtMain, &errors, nullptr);
  src.AppendPara(u"a");
  src.AppendPara(u"b");
  src.AppendBookmark(u"late", u"x");
  doc->AppendPara(u"only");
  EXPECT_THROW(doc->AssignBookmarks(&src, 0), Exception);
  EXPECT_EQ(doc->Bookmarks()->Count(), 0);
}

struct FakeRtfReader : TQuarnDocumentReader {
  explicit FakeRtfReader(TQuarnLogDocument* ADoc) : Doc(ADoc) {}
  void LoadFromStream(TStream& AStream, bool AAppend) override {
    std::string s(static_cast<size_t>(AStream.Size()), '\0');
    AStream.Read(s.data(), AStream.Size());
    if (!AAppend || ModifyLayout()) throw Exception("expected an append without layout changes");
    TargetParas()->AppendPara(Utf8ToUtf16(s));
  }
  TQuarnLogDocument* Doc;
};

TEST_F(EditorDoc, AppendRichTextGoesThroughTheReaderSeam) {
  doc->AppendPara(u"start");
  TMemoryStream s;
  s.Write("rtf body", 8);
  s.Seek(0, soBeginning);
  // The start-up's reader comes back however the test ends: later tests paste RTF.
  struct RestoreRtf {
    ~RestoreRtf() { QuarnInstallRtf(); }
  } restore;
  QuarnRegisterReader(aftRTF, nullptr);
  try {
    doc->AppendRichText(s);
    FAIL() << "no reader, no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Do not know how to read file type \".RTF\"");
  }
  EXPECT_EQ(doc->GetPlainText(), u"start\r\n");
  QuarnRegisterReader(aftRTF,
                      [](TQuarnLogDocEditor& ADoc) { return std::make_unique<FakeRtfReader>(&ADoc); });
  doc->SetRepaint(false);
  doc->AppendRichText(s);
  EXPECT_EQ(doc->Paras()->Count(), 2);
  EXPECT_EQ(doc->Paras()->Last()->GetPlainText(), u"rtf body");
  EXPECT_TRUE(doc->Repaint());
  // HTML goes through its own reader, installed by the start-up.
  TBytesStream html(std::string("<p>html body</p>"));
  doc->AppendHTMLText(html);
  EXPECT_EQ(doc->Paras()->Last()->GetPlainText(), u"html body");
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST_F(EditorDoc, AppendingAtTheCaretStartsAnEmptyDocumentAndEndsAtItsEnd) {
  doc->AppendTextUI(u"abc");
  ASSERT_EQ(doc->Paras()->Count(), 1);
  EXPECT_EQ(doc->CaretPos()->Para(), doc->Paras()->First());
  EXPECT_EQ(doc->CaretPos()->CharPos(), 4);
  doc->AppendTabUI();
  doc->AppendParaUI();
  EXPECT_EQ(doc->Paras()->Count(), 2);
  EXPECT_EQ(doc->CaretPos()->Para(), doc->Paras()->Last());
  // From wherever the caret stands, appending goes to the end of the document.
  doc->CaretPos()->Assign(doc->Paras()->First(), 2);
  doc->AppendTextUI(u"xyz");
  auto* shape = new TQuarnGraphicShape(nullptr);
  doc->AppendGraphicUI(shape);
  EXPECT_EQ(doc->Paras()->First()->GetText(), u"abc\t");
  TQuarnLogPara* last = doc->Paras()->Last();
  EXPECT_EQ(last->GetText().substr(0, 3), u"xyz");
  auto graphics = [&] {
    std::vector<TQuarnGraphicObj*> v;
    for (TQuarnCharRun* r : *last->Runs())
      if (auto* g = dynamic_cast<TQuarnCharRunGraphic*>(r)) v.push_back(g->Graphic());
    return v;
  };
  EXPECT_EQ(graphics(), std::vector<TQuarnGraphicObj*>{shape});
  EXPECT_EQ(doc->CaretPos()->Para(), last);
  EXPECT_EQ(doc->CaretPos()->CharPos(), last->EndOfParaPos());
  doc->AppendGraphicUI(nullptr);
  EXPECT_EQ(graphics().size(), 1u);
}

TEST_F(EditorDoc, AppendingAPictureGoesThroughThePictureStore) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("quarn_editor_" + std::to_string(getpid()) + "_dot.png"))
          .string();
  // A 1x1 PNG.
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
      0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01,
      0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
  // A missing file raises the store's error before the document is touched.
  EXPECT_THROW(doc->AppendPictureUI(u"/nonexistent/quarn/none.png"), Exception);
  EXPECT_TRUE(doc->IsEmpty());
  EXPECT_EQ(doc->Pictures()->Count(), 0);
  TQuarnGraphicPicture* g1 = doc->AppendPictureUI(Utf8ToUtf16(path));
  TQuarnGraphicPicture* g2 = doc->AppendPictureUI(Utf8ToUtf16(path));
  std::filesystem::remove(path);
  ASSERT_NE(g1, nullptr);
  ASSERT_NE(g2, nullptr);
  // One stored picture serves both runs.
  EXPECT_EQ(doc->Pictures()->Count(), 1);
  EXPECT_EQ(g1->Picture(), g2->Picture());
  EXPECT_EQ(doc->Paras()->Count(), 1);
  EXPECT_EQ(doc->CaretPos()->CharPos(), doc->Paras()->First()->EndOfParaPos());
}

TEST_F(EditorDoc, TheWatermarkIsOneShapeOnTheFirstTopLevelParagraph) {
  EXPECT_THROW(doc->SetWatermark(u"DRAFT"), Exception);
  EXPECT_EQ(doc->GetWatermark(), u"");
  TQuarnTable* t = doc->AppendTableUI(1, 1);
  TQuarnLogPara* p = doc->AppendPara(u"text");
  doc->SetWatermark(u"DRAFT");
  EXPECT_EQ(doc->GetWatermark(), u"DRAFT");
  ASSERT_NE(p->Graphics(), nullptr);
  EXPECT_EQ(p->Graphics()->Count(), 1);
  EXPECT_EQ(t->GetCells(0, 0)->Paras()->First()->Graphics(), nullptr);
  doc->SetWatermark(u"COPY");
  EXPECT_EQ(p->Graphics()->Count(), 1);
  EXPECT_EQ(doc->Watermark(), u"COPY");
}

TEST_F(EditorDoc, EndingAnUpdateReseatsTheCaretInsideItsParagraph) {
  TQuarnLogPara* p = doc->AppendPara(u"abc");
  int before = 0, after = 0;
  doc->CaretPos()->SetBeforeMoveEvent([&](void*) { ++before; });
  doc->CaretPos()->SetAfterMoveEvent([&](void*) { ++after; });
  doc->Selections()->Add(0, 0);
  doc->BeginUpdate();
  p->DeleteText(2, 4);
  doc->CaretPos()->TQuarnLogPhyPosition::Assign(p, 4);
  doc->EndUpdate();
  EXPECT_EQ(doc->CaretPos()->CharPos(), 2);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(doc->Selections()->Count(), 0);
  EXPECT_TRUE(doc->Dirty());
}

TEST_F(EditorDoc, StateOfANewDocumentAndWhatClearingResets) {
  EXPECT_EQ(doc->Units(), asoduPoints);
  EXPECT_EQ(doc->CurrDeleteCmd(), oqcNone);
  EXPECT_FALSE(doc->_FixNumbering());
  EXPECT_FALSE(doc->Restricted());
  EXPECT_FALSE(doc->Restriction()->Assigned());
  EXPECT_FALSE(doc->DebugPos()->Assigned());
  EXPECT_EQ(doc->GetPage(), nullptr);
  EXPECT_EQ(doc->GetCaretPage(), nullptr);
  ASSERT_NE(doc->DocumentProps(), nullptr);
  EXPECT_EQ(doc->Headers()->AddDefault()->DocumentProps(), nullptr);
  doc->DocumentProps()->SetTitle(u"Report");
  doc->Clear();
  EXPECT_EQ(doc->DocumentProps()->Title(), u"");
  // Pixels of the list's resolution to points.
  doc->Paras()->SetPPIX(96);
  doc->Paras()->SetPPIY(192);
  EXPECT_DOUBLE_EQ(doc->PixelsToPointsX(96), 72);
  EXPECT_DOUBLE_EQ(doc->PixelsToPointsY(96), 36);
  // The find state keeps its options apart.
  TQuarnFindReplaceText* f = doc->FindReplace();
  f->SetOptWholeWordsOnly(true);
  f->SetOptMatchCase(true);
  f->SetOptMatchCase(false);
  EXPECT_TRUE(f->GetOptWholeWordsOnly());
  EXPECT_FALSE(f->GetOptMatchCase());
  EXPECT_FALSE(f->GetOptWildcards());
  EXPECT_FALSE(f->SearchRange()->Assigned());
  EXPECT_EQ(f->Editor(), doc.get());
}

}  // namespace
}  // namespace quarn
