// Copy, cut and paste through the platform's clipboard: the format a paste takes, tracked cut
// and paste becoming a move, the caret after a paste, pictures both ways, and what a paste does
// with a clipboard or a reader that fails it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/exception.h"
#include "base/streams.h"
#include "editor/clipboard_commands.h"
#include "editor/log_editor.h"
#include "formats/rtf/rtf_format.h"
#include "layout/log_phy_position.h"
#include "model/core/class_factory.h"
#include "model/core/quarn_errors.h"
#include "model/document/revisions.h"
#include "editor/format_registry.h"
#include "model/platform/platform_classes.h"
#include "model/props/revision_data.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/clipboard/clipboard_store.h"
#include "support/cpu_clock.h"
#include "support/model_invariants.h"
#include "support/stub_clipboard.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;

struct Clipboard : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnClipboard& clip = *G_QuarnClipboard;

  Clipboard() { os::ProcessClipboard().Empty(); }

  UString Text() const {
    UString s = doc.Paras()->GetPlainText();
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, u"\r\n") == 0) s.resize(s.size() - 2);
    return s;
  }
  TQuarnLogPara* Para(int32_t i) const { return doc.Paras()->GetParas(i); }
  void CaretAt(int32_t APara, int32_t ACharPos) {
    doc.CmdMove(oqcMovePos, TQuarnLogPos(Para(APara), ACharPos));
  }
  void Select(int32_t AP1, int32_t AC1, int32_t AP2, int32_t AC2) {
    TQuarnLogSelection s;
    s.First()->Assign(Para(AP1), AC1);
    s.Last()->Assign(Para(AP2), AC2);
    doc.CmdSelect(oqcSelectSelection, s);
  }
  // Content another program put there: no private tag, so not this program's own copy.
  static void PutForeignText(const UString& AText) {
    os::ProcessClipboard().Empty();
    G_QuarnClipboard->SetAsText(AText);
  }
  void PutOwn(const std::string& ARtf, const UString& AText) {
    clip.OpenWrite();
    if (!ARtf.empty()) {
      TBytesStream s(ARtf);
      clip.SetAsStreamRTF(s);
    }
    clip.SetAsText(AText);
    clip.Close();
  }
  // Characters of the paragraph's text runs that carry a revision of the type.
  static UString RevisedText(const TQuarnLogPara* APara, TQuarnRevisionType AType) {
    UString s;
    for (int32_t i = 0; i < APara->Count(); ++i) {
      const TQuarnCharRun* r = APara->GetItems(i);
      if (r->Type_() == acrtText && r->Revision() && r->Revision()->RevType() == AType) s += r->Text();
    }
    return s;
  }
  static bool HasPasteMarker(const TQuarnLogParas* AParas) {
    TQuarnLogPara* p;
    TQuarnCharRunBreak* r;
    return AParas->FindMarker(0, QuarnPasteMarkerStart, p, r) ||
           AParas->FindMarker(0, QuarnPasteMarkerEnd, p, r);
  }
};

TEST_F(Clipboard, PasteTakesRtfFirstUnlessAFormatIsAsked) {
  struct Case {
    const char* name;
    TQuarnClipboardFormat format;
    const char16_t* expected;
  };
  for (const Case& c :
       {Case{"first offered", acfNone, u"[rich]"}, Case{"text asked for", acfText, u"[plain]"},
        Case{"RTF asked for", acfRTF, u"[rich]"}}) {
    SCOPED_TRACE(c.name);
    doc.Clear();
    doc.AppendPara(u"[]");
    PutOwn("{\\rtf1\\ansi rich}", u"plain");
    CaretAt(0, 2);
    doc.CmdClipboard(oqcClipboardPaste, c.format);
    EXPECT_EQ(Text(), c.expected);
    EXPECT_FALSE(os::ProcessClipboard().IsOpen());
  }
}

TEST_F(Clipboard, WithoutRtfPasteTakesHtmlBeforeText) {
  doc.AppendPara(u"ab");
  clip.OpenWrite();
  clip.SetAsHTML(u"<html><body><b>web</b></body></html>");
  clip.SetAsText(u"plain");
  clip.Close();
  CaretAt(0, 2);
  doc.CmdClipboard(oqcClipboardPaste);
  const UString text = Text();
  EXPECT_EQ(text.substr(0, 4), u"aweb") << ::testing::PrintToString(text);
  EXPECT_EQ(text.find(u"plain"), UString::npos);
  EXPECT_TRUE(TQuarnLogPos(Para(0), 3).GetCHPX()->GetBold());
}

TEST_F(Clipboard, CopyPutsRtfAndTextThatPasteBackElsewhere) {
  doc.AppendPara(u"one two three");
  Select(0, 5, 0, 8);
  doc.CmdClipboard(oqcClipboardCopy);
  EXPECT_EQ(clip.GetAsText(), u"two");
  std::unique_ptr<TStream> rtf = clip.GetAsStreamRTF();
  ASSERT_NE(rtf, nullptr);
  EXPECT_EQ(rtf->ReadAll().rfind("{\\rtf", 0), 0u);
  EXPECT_TRUE(clip.IsInternal());
  // The copy tags paragraph marks to write the part; the document's own stay as they were, or
  // the next save would join this paragraph to the one after it.
  EXPECT_TRUE(Para(0)->Pilcrow());

  CaretAt(0, 14);
  doc.CmdClipboard(oqcClipboardPaste);
  EXPECT_EQ(Text(), u"one two threetwo");
}

TEST_F(Clipboard, CopyWithoutCharactersSelectedPutsNothing) {
  doc.AppendPara(u"abc");
  PutForeignText(u"kept");
  doc.CmdClipboard(oqcClipboardCopy);  // no selection at all
  Select(0, 2, 0, 2);                  // a selection without characters
  doc.CmdClipboard(oqcClipboardCopy);
  EXPECT_EQ(clip.GetAsText(), u"kept");
  EXPECT_FALSE(clip.IsInternal());
}

TEST_F(Clipboard, UntrackedPasteOfTwoLinesMakesTwoParagraphsAndPutsTheCaretAfterThem) {
  doc.AppendPara(u"abcd");
  PutForeignText(u"xy\r\nzw");
  CaretAt(0, 3);
  TQuarnLogPos inserted;
  doc.SetOnInsertText([&](void* APos) { inserted.Assign(static_cast<TQuarnLogPos*>(APos)); });
  doc.CmdClipboard(oqcClipboardPaste);
  EXPECT_EQ(Text(), u"abxy\r\nzwcd");
  EXPECT_EQ(doc.CaretPos()->Para(), Para(1));
  EXPECT_EQ(doc.CaretPos()->CharPos(), 3);
  // The insertion event reports where the pasted content starts.
  EXPECT_EQ(inserted.Para(), Para(0));
  EXPECT_EQ(inserted.CharPos(), 3);
  EXPECT_TRUE(ModelInvariants(doc.Paras()));
}

TEST_F(Clipboard, PasteReplacesTheSelectionAndPastePlainTakesTheText) {
  doc.AppendPara(u"abcdef");
  PutOwn("{\\rtf1\\ansi {\\b BOLD}}", u"plain");
  Select(0, 2, 0, 5);
  doc.CmdClipboard(oqcClipboardPastePlain);
  EXPECT_EQ(Text(), u"aplainef");
  Select(0, 2, 0, 7);
  doc.CmdClipboard(oqcClipboardPaste);
  EXPECT_EQ(Text(), u"aBOLDef");
  EXPECT_TRUE(TQuarnLogPos(Para(0), 3).GetCHPX()->GetBold());
}

TEST_F(Clipboard, TrackedCutAndPasteOfOwnTextIsAMove) {
  doc.AppendPara(u"one two three");
  doc.Revision()->SetTrackChanges(true);
  Select(0, 5, 0, 8);
  doc.CmdClipboard(oqcClipboardCut);
  CaretAt(0, doc.Paras()->GetParas(0)->EndOfParaPos());
  doc.CmdClipboard(oqcClipboardPaste);

  TQuarnLogPara* p = Para(0);
  EXPECT_EQ(RevisedText(p, artMoveFrom), u"two");
  EXPECT_EQ(RevisedText(p, artMoveTo), u"two");
  EXPECT_EQ(RevisedText(p, artDelete), u"");
  EXPECT_EQ(RevisedText(p, artInsert), u"");
  // Each side sits inside a pair of move-range marks of its own kind.
  int32_t fromMarks = 0, toMarks = 0;
  for (int32_t i = 0; i < p->Count(); ++i) {
    const TQuarnCharRun* r = p->GetItems(i);
    if (r->Type_() != acrtLinked || !r->Revision()) continue;
    fromMarks += r->Revision()->RevType() == artMoveFrom;
    toMarks += r->Revision()->RevType() == artMoveTo;
  }
  EXPECT_EQ(fromMarks, 2);
  EXPECT_EQ(toMarks, 2);
  EXPECT_FALSE(HasPasteMarker(doc.Paras()));
  EXPECT_TRUE(ModelInvariants(doc.Paras()));
}

TEST_F(Clipboard, TrackedCutThenPasteOfOtherTextIsADeletionAndAnInsertion) {
  doc.AppendPara(u"abc xyz");
  doc.Revision()->SetTrackChanges(true);
  Select(0, 1, 0, 4);
  doc.CmdClipboard(oqcClipboardCut);
  // Copied elsewhere in this program: the clipboard is its own, the text is not the cut one.
  PutOwn("{\\rtf1\\ansi abd}", u"abd");
  CaretAt(0, Para(0)->EndOfParaPos());
  const int32_t before = doc.CaretPos()->CharPos();
  doc.CmdClipboard(oqcClipboardPaste);
  EXPECT_EQ(RevisedText(Para(0), artDelete), u"abc");
  EXPECT_EQ(RevisedText(Para(0), artInsert), u"abd");
  EXPECT_EQ(RevisedText(Para(0), artMoveTo), u"");
  // Kept as designed: a tracked paste that is not a move leaves the caret before the content.
  EXPECT_EQ(doc.CaretPos()->CharPos(), before);
}

// Reads a cut's two lines as two paragraphs without paragraph marks: the first of them has no
// mark to split at, so the insertion drops it, start marker included.
class TMarkLosingReader : public TQuarnDocumentReader {
 public:
  void LoadFromStream(TStream&, bool) override {
    TargetParas()->AppendPara(u"two")->SetPilcrow(false);
    TargetParas()->AppendPara(u"three")->SetPilcrow(false);
  }
};

TEST_F(Clipboard, AMoveThatLosesAMarkerRaisesAndLeavesNoMarker) {
  doc.AppendPara(u"one two");
  doc.AppendPara(u"three four");
  doc.Revision()->SetTrackChanges(true);
  Select(0, 5, 1, 6);
  doc.CmdClipboard(oqcClipboardCut);
  QuarnRegisterReader(aftRTF, [](TQuarnLogDocEditor&) { return std::make_unique<TMarkLosingReader>(); });
  PutOwn("{\\rtf1 x}", u"x");
  CaretAt(1, Para(1)->EndOfParaPos());
  try {
    doc.CmdClipboard(oqcClipboardPaste);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Error applying revision");
  }
  QuarnInstallRtf();
  EXPECT_FALSE(HasPasteMarker(doc.Paras()));
  EXPECT_FALSE(os::ProcessClipboard().IsOpen());
  EXPECT_TRUE(ModelInvariants(doc.Paras()));
}

TEST_F(Clipboard, AReaderErrorLeavesTheDocumentAndItsSelectionAlone) {
  doc.AppendPara(u"abcdef");
  PutOwn("{\\rtf1 {{{{ \\bin999999 }", u"text");
  Select(0, 2, 0, 4);
  EXPECT_THROW(doc.CmdClipboard(oqcClipboardPaste), Exception);
  EXPECT_EQ(Text(), u"abcdef");
  EXPECT_TRUE(doc.Selections()->HasSelection());
  EXPECT_FALSE(os::ProcessClipboard().IsOpen());
}

TEST_F(Clipboard, GettersThatAnswerNothingPasteNothingAndCloseTheClipboard) {
  doc.AppendPara(u"abc");
  CaretAt(0, 2);
  // Offers every format and answers none of them.
  auto stub = test::TStubClipboard::OfferingAll();
  test::TStubClipboard& nil = *stub;
  TQuarnClipboard* saved = G_QuarnClipboard;
  G_QuarnClipboard = &nil;
  for (TQuarnClipboardFormat f : {acfNone, acfRTF, acfHTML, acfText, acfAnsiText, acfBitmap, acfMetafile}) {
    doc.CmdClipboard(oqcClipboardPaste, f);
    EXPECT_EQ(nil.Opens, nil.Closes) << int(f);
  }
  doc.CmdClipboard(oqcClipboardPastePlain);
  G_QuarnClipboard = saved;
  EXPECT_GT(nil.Opens, 0);
  EXPECT_EQ(Text(), u"abc");
  EXPECT_EQ(doc.CaretPos()->CharPos(), 2);
}

TEST_F(Clipboard, ABitmapPastesAsAPictureWithTheCaretAfterIt) {
  auto bmp = G_QuarnClassFactory.Create<TQuarnBitmap>();
  bmp->SetPixSize(3, 2);
  TMemoryStream file;
  bmp->SaveToStream(file, aptBMP);
  file.SetPosition(0);
  clip.OpenWrite();
  clip.SetAsStreamBMP(file);
  clip.Close();
  doc.AppendPara(u"ab");
  CaretAt(0, 2);
  doc.CmdClipboard(oqcClipboardPaste);
  TQuarnCharRun* r = TQuarnLogPos(Para(0), 2).GetCharRun();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Type_(), acrtGraphic);
  EXPECT_EQ(doc.CaretPos()->CharPos(), 3);
  EXPECT_EQ(Para(0)->EndOfParaPos(), 4);
}

std::string RunTool(const std::string& ACmd) {
  std::string out;
  FILE* f = popen(ACmd.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  pclose(f);
  return out;
}

TEST_F(Clipboard, ACopiedPictureIsABitmapFileAnIndependentReaderOpens) {
  if (RunTool("/usr/bin/python3 -c 'import PIL' 2>&1 && echo ok").find("ok") == std::string::npos)
    GTEST_SKIP() << "python3-pil is not installed";
  // The picture is stored as PNG; the clipboard must get a bitmap file of its pixels.
  auto bmp = G_QuarnClassFactory.Create<TQuarnBitmap>();
  bmp->SetPixSize(7, 5);
  TMemoryStream png;
  bmp->SaveToStream(png, aptPNG);
  png.SetPosition(0);
  doc.AppendPara(u"ab");
  CaretAt(0, 2);
  ASSERT_NE(doc.CmdInsert(oqcInsertImageAtCaret, png), nullptr);
  Select(0, 2, 0, 3);
  ASSERT_NE(doc.Selections()->IsGraphic(), nullptr);
  doc.CmdClipboard(oqcClipboardCopy);

  std::unique_ptr<TStream> got = clip.GetAsStreamBMP();
  ASSERT_NE(got, nullptr);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("quarn_clip_" + std::to_string(getpid()) + ".bmp");
  WriteFileBytes(file.string(), got->ReadAll());
  const std::string size = RunTool("/usr/bin/python3 -c \"from PIL import Image; im=Image.open('" +
                                   file.string() + "'); im.load(); print(im.format, im.size)\" 2>&1");
  std::filesystem::remove(file);
  EXPECT_EQ(size, "BMP (7, 5)\n");
}

TEST_F(Clipboard, LargeTextPastesInLinearTime) {
  auto paste = [&](int32_t ALines) {
    doc.Clear();
    doc.AppendPara(u"before after");
    std::u16string text;
    text.reserve(size_t(ALines) * 14);
    for (int32_t i = 0; i < ALines; ++i) text += u"line " + Utf8ToUtf16(std::to_string(i)) + u"\r\n";
    PutForeignText(text);
    CaretAt(0, 8);
    const auto t0 = test::CpuClock::now();
    doc.CmdClipboard(oqcClipboardPaste);
    const double t = std::chrono::duration<double>(test::CpuClock::now() - t0).count();
    EXPECT_EQ(doc.Paras()->Count(), ALines + 1);
    return t;
  };
  paste(2000);  // warm up
  const double small = paste(20000);
  const double large = paste(160000);
  // In order, each line a paragraph, the text after the caret behind them.
  EXPECT_EQ(Para(0)->GetPlainText(), u"before line 0");
  int32_t misplaced = 0;
  for (int32_t i = 1; i < 160000; ++i)
    misplaced += Para(i)->GetPlainText() != u"line " + Utf8ToUtf16(std::to_string(i));
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(doc.Paras()->GetParas(160000)->GetPlainText(), u"after");
  EXPECT_EQ(doc.CaretPos()->Para(), doc.Paras()->Last());
  EXPECT_EQ(doc.CaretPos()->CharPos(), 1);
  // Eight times the lines: linear is about 8 times the time, quadratic 64.
  EXPECT_LT(large, small * 20 + 0.05) << small << " s against " << large << " s";
}

}  // namespace
}  // namespace quarn
