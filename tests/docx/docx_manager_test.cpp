#include "docx/docx_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/exception.h"
#include "base/format_settings.h"
#include "model/fields/fields.h"
#include "model/graphics/pictures.h"
#include "model/props/numbering.h"
#include "model/props/sep.h"
#include "package/zip_archive_intf.h"
#include "support/docx_package.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

using docxtest::DocumentXml;
using docxtest::DocxPackage;
using docxtest::Para;
using docxtest::TinyPng;
using docxtest::WordXml;

// The document stores a manager works on, owned here as a document would own them.
struct Stores {
  TQuarnDOP DOP;
  TQuarnNumberings Numberings;
  TQuarnHyperlinks Hyperlinks;
  TQuarnPictures Pictures;
  std::unique_ptr<TBytesStream> Package;
  TDocxManager Manager{&DOP, &Numberings, &Hyperlinks, &Pictures};

  // The package stream stays readable: headers, notes and comments are read from it later.
  void Load(const std::string& ABytes) {
    Package = std::make_unique<TBytesStream>(ABytes);
    Manager.LoadFromStream(*Package);
  }
};

std::string Settings(const std::string& AInner) { return WordXml("w:settings", AInner); }

TEST(DocxManagerLoad, ReadsPartsSettingsPropertiesAndHyperlinks) {
  DocxPackage pkg(DocumentXml(Para("Body")));
  pkg.Word("styles", "rId2", "styles.xml",
           WordXml("w:styles", "<w:style w:type=\"paragraph\" w:styleId=\"A\"/>"))
      .Word("numbering", "rId3", "numbering.xml",
            WordXml("w:numbering", "<w:abstractNum w:abstractNumId=\"4\"/>"))
      .Word(
          "settings", "rId4", "settings.xml",
          Settings(
              "<w:defaultTabStop w:val=\"720\"/><w:trackRevisions/>"
              "<w:documentProtection w:enforcement=\"TRUE\" w:cryptSpinCount=\"100000\" w:hash=\"aGFzaA==\" "
              "w:salt=\"c2FsdA==\"/>"))
      .Add("word/theme/theme1.xml", "<a:theme xmlns:a=\"urn:x\"><a:themeElements/></a:theme>",
           "application/vnd.openxmlformats-officedocument.theme+xml")
      .Rel("word/document.xml", "rId5", "theme", "theme/theme1.xml")
      .Rel("word/document.xml", "rId9", "hyperlink", "https://example.org/a;b", true)
      .Add("docProps/core.xml",
           "<cp:coreProperties xmlns:cp=\"urn:cp\"><cp:revision>3</cp:revision></cp:coreProperties>")
      .Rel("", "rId2", "core-properties", "docProps/core.xml");
  Stores st;
  st.Load(pkg.Build());
  TDocxManager& m = st.Manager;
  ASSERT_NE(m.Document(), nullptr);
  ASSERT_NE(m.Document()->Body(), nullptr);
  EXPECT_EQ(m.Document()->Body()->BlockContents().Count(), 1);
  ASSERT_NE(m.DocxStyles(), nullptr);
  EXPECT_NE(m.DocxStyles()->GetStyles(), nullptr);
  ASSERT_NE(m.DocxNumbering(), nullptr);
  EXPECT_EQ(m.DocxNumbering()->GetNumbering()->AbstractNumKivList()->Count(), 1);
  ASSERT_NE(m.DocxTheme(), nullptr);
  EXPECT_NE(m.DocxTheme()->Root()->Find(u"a:theme/a:themeElements", false), nullptr);
  EXPECT_EQ(m.DocPropsCore()->Root()->GetContent(u"cp:coreProperties/cp:revision"), u"3");
  EXPECT_TRUE(m.TrackRevisions());
  EXPECT_DOUBLE_EQ(st.DOP.TabWidth(), 36.0);
  // No w:edit: read-only; the rest is taken as written.
  const TQuarnDOPProtection& p = *st.DOP.Protection();
  EXPECT_EQ(p.Editing(), adpeReadOnly);
  EXPECT_TRUE(p.Enforcement());
  EXPECT_EQ(p.CryptSpinCount(), 100000);
  EXPECT_EQ(p.Hash(), u"aGFzaA==");
  EXPECT_EQ(p.Salt(), u"c2FsdA==");
  // The hyperlink target is registered whole under its relationship id.
  ASSERT_EQ(st.Hyperlinks.Count(), 1);
  EXPECT_EQ(st.Hyperlinks[0]->Id(), u"rId9");
  EXPECT_EQ(st.Hyperlinks[0]->Address(), u"https://example.org/a;b");
}

TEST(DocxManagerLoad, SettingsCases) {
  struct Case {
    const char* Xml;
    bool DefaultHdrsFtrs;
    TQuarnDOPProtectionEditing Before, After;
    double Tab;
    bool DefaultAfter;
    // The older order of styles, kept unless the compatibility setting is on.
    bool TableSize = true;
  } cases[] = {
      // "none" keeps the restriction it had; a zero tab width leaves the width alone.
      {"<w:defaultTabStop w:val=\"0\"/><w:documentProtection w:edit=\"none\"/>", false, adpeComments,
       adpeComments, 12, false},
      {"<w:documentProtection w:edit=\"forms\"/>", false, adpeNone, adpeForms, 12, false},
      // The width may be given with its unit.
      {"<w:defaultTabStop w:val=\"0.5in\"/>", false, adpeNone, adpeNone, 36, false},
      {"<w:documentProtection w:edit=\"bogus\"/>", false, adpeNone, adpeReadOnly, 12, false},
      // Even-and-odd headers clear the always-default flag; its absence keeps it.
      {"<w:evenAndOddHeaders/>", true, adpeNone, adpeNone, 12, false},
      {"<w:zoom w:percent=\"90\"/>", true, adpeNone, adpeNone, 12, true},
      {"<w:compat><w:compatSetting w:name=\"overrideTableStyleFontSizeAndJustification\" w:val=\"1\"/>"
       "</w:compat>",
       false, adpeNone, adpeNone, 12, false, false},
      {"<w:compat><w:compatSetting w:name=\"overrideTableStyleFontSizeAndJustification\" w:val=\"0\"/>"
       "</w:compat>",
       false, adpeNone, adpeNone, 12, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Xml);
    Stores st;
    st.DOP.SetTabWidth(12);
    st.DOP.SetDefaultHdrsFtrs(c.DefaultHdrsFtrs);
    st.DOP.Protection()->SetEditing(c.Before);
    st.Load(DocxPackage(DocumentXml(Para("x")))
                .Word("settings", "rId2", "settings.xml", Settings(c.Xml))
                .Build());
    EXPECT_EQ(st.DOP.Protection()->Editing(), c.After);
    EXPECT_DOUBLE_EQ(st.DOP.TabWidth(), c.Tab);
    EXPECT_EQ(st.DOP.DefaultHdrsFtrs(), c.DefaultAfter);
    EXPECT_EQ(st.DOP.TableSizeOverDefaultPara(), c.TableSize);
  }
}

// The settings' colour mapping: each name takes the scheme slot its attribute names; a name left
// out, or mapped to no slot there is, keeps its own slot, as all do in settings without the
// element (whatever mapping the document had before).
TEST(DocxManagerLoad, ColourMappingOfTheSettings) {
  using TMap = TQuarnDOP::TColorMapping;
  const struct {
    const char* Xml;
    TMap Mapping;
  } cases[] = {
      {"<w:zoom w:percent=\"90\"/>", TQuarnDOP::DefaultColorMapping()},
      {"<w:clrSchemeMapping w:bg1=\"dark1\" w:t1=\"light1\" w:bg2=\"dark2\" w:t2=\"light2\" "
       "w:accent1=\"accent6\" w:hyperlink=\"followedHyperlink\" w:followedHyperlink=\"hyperlink\"/>",
       {1, 0, 3, 2, 9, 5, 6, 7, 8, 9, 11, 10}},
      {"<w:clrSchemeMapping w:bg1=\"DARK1\" w:t1=\"\" w:accent2=\"phClr\" w:accent3=\"light1\"/>",
       {0, 1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Xml);
    Stores st;
    st.DOP.SetColorMapping({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});  // a former document's
    st.Load(
        DocxPackage(DocumentXml(Para("x"))).Word("settings", "rS", "settings.xml", Settings(c.Xml)).Build());
    EXPECT_EQ(st.DOP.ColorMapping(), c.Mapping);
  }
}

TEST(DocxManagerLoad, PicturesLoadOncePerTargetAndResolveThroughTheirOwnPart) {
  DocxPackage pkg(DocumentXml(Para("x")));
  pkg.Add("word/media/image1.png", TinyPng())
      .Add("word/media/image2.png", TinyPng())
      .Rel("word/document.xml", "rId7", "image", "media/image1.png")
      .Word("header", "rId8", "header1.xml", WordXml("w:hdr", Para("H")))
      .Rel("word/header1.xml", "rId1", "image", "media/image1.png")  // shared with the main part
      .Word("footnotes", "rId9", "footnotes.xml", WordXml("w:footnotes", ""))
      .Rel("word/footnotes.xml", "rId7", "image", "media/image2.png")  // same id, other picture
      // A numbering image of another relationship type is no picture bullet.
      .Word("numbering", "rId10", "numbering.xml", WordXml("w:numbering", ""))
      .Add("word/media/bullet.png", TinyPng())
      .Rel("word/numbering.xml", "rId1", "image", "media/bullet.png")
      .Rel("word/numbering.xml", "rId2", "http://example.org/other", "media/bullet.png");
  Stores st;
  st.Load(pkg.Build());
  ASSERT_EQ(st.Pictures.Count(), 2);
  TQuarnPicture* main = st.Manager.FindPictureByTarget(u"media/image1.png");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->RId(), u"rId7");
  EXPECT_EQ(main->IdName(), u"image1.png");
  EXPECT_EQ(st.Numberings.PictBullets()->Count(), 1);
  EXPECT_NE(st.Numberings.PictBullets()->FindByRId(u"rId1"), nullptr);

  // rId7 means the main part's picture until the notes part is the current one.
  EXPECT_EQ(st.Manager.FindPictureByRId(u"rId7"), main);
  std::unique_ptr<TDocxDocument> notes = st.Manager.ReadFootnotes();
  ASSERT_NE(notes, nullptr);
  st.Manager.SaveCurrOPCItem();
  EXPECT_EQ(st.Manager.FindPictTargetByRId(u"rId7"), u"media/image2.png");
  TQuarnPicture* notePicture = st.Manager.FindPictureByRId(u"rId7");
  ASSERT_NE(notePicture, nullptr);
  EXPECT_NE(notePicture, main);
  st.Manager.ClearCurrOPCItem();
  EXPECT_EQ(st.Manager.FindPictureByRId(u"rId7"), main);
}

// A part name that names no picture kind ("image1.tmp", "image2.bin") is read by the picture's
// own signature; a part that is no picture at all is still skipped.
TEST(DocxManagerLoad, PicturesWithoutAKnownExtensionAreReadByTheirSignature) {
  DocxPackage pkg(DocumentXml(Para("x")));
  pkg.Add("word/media/image1.tmp", TinyPng())
      .Add("word/media/image2.bin", "not a picture at all")
      .Rel("word/document.xml", "rId7", "image", "media/image1.tmp")
      .Rel("word/document.xml", "rId8", "image", "media/image2.bin");
  Stores st;
  st.Load(pkg.Build());
  ASSERT_EQ(st.Pictures.Count(), 1);
  TQuarnPicture* p = st.Manager.FindPictureByTarget(u"media/image1.tmp");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->RId(), u"rId7");
  EXPECT_EQ(st.Manager.FindPictureByTarget(u"media/image2.bin"), nullptr);
}

TEST(DocxManagerLoad, HeaderReferences) {
  DocxPackage pkg(DocumentXml(Para("x")));
  pkg.Word("header", "rId2", "header1.xml", WordXml("w:hdr", Para("Head")))
      .Rel("word/document.xml", "rId3", "header", "missing.xml")   // no such entry
      .Rel("word/document.xml", "rId4", "header", "../../up.xml")  // above the package root
      .Rel("word/document.xml", "rId5", "header", "http://x/h.xml", true)
      .Word("footer", "rId6", "footer1.xml", WordXml("w:ftr", Para("Foot")));
  Stores st;
  st.Load(pkg.Build());
  std::unique_ptr<TDocxDocument> h = st.Manager.ReadHeader(u"rId2");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->GetDocument()->Body()->BlockContents().Count(), 1);
  for (const char16_t* id : {u"rId3", u"rId4", u"rId5", u"rId99"})
    EXPECT_EQ(st.Manager.ReadHeader(id), nullptr) << Utf16ToUtf8(id);
  // A footer relationship named as a header is left out: the section goes without a header.
  EXPECT_EQ(st.Manager.ReadHeader(u"rId6"), nullptr);
}

// --- external pictures ---------------------------------------------------------------------------

TEST(DocxManagerExternal, FileAddressesOnly) {
  struct Case {
    const char16_t* Target;
    const char16_t* File;
  } cases[] = {
      {u"file:///tmp/a%20b.png", u"/tmp/a b.png"},
      {u"FILE:///tmp/%C3%A9.png", u"/tmp/\u00e9.png"},
      {u"file:///tmp/x.png?q", u""},
      {u"file:///tmp/%2", u""},
      {u"file:///tmp/%zz.png", u""},
      {u"file:///tmp/a%00.png", u""},
      {u"http://example.org/a.png", u""},
      {u"../secret.png", u""},
      {u"/etc/passwd", u""},
      {u"file:///", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DocxExternalPictureFile(c.Target), UString(c.File)) << Utf16ToUtf8(c.Target);
}

TEST(DocxManagerExternal, LoadedOnlyWhenEnabled) {
  auto dir = std::filesystem::temp_directory_path() / ("quarn docx ext " + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "pic.png";
  std::ofstream(file, std::ios::binary) << TinyPng();
  std::string pkg =
      DocxPackage(DocumentXml(Para("x")))
          .Rel("word/document.xml", "rId2", "image", "file://" + (dir / "pic.png").string(), true)
          .Rel("word/document.xml", "rId3", "image", (dir / "pic.png").string(), true)
          .Build();
  {
    Stores off;
    off.Load(pkg);
    EXPECT_EQ(off.Pictures.Count(), 0);
  }
  Stores on;
  on.Manager.SetExternalPictures(true);
  std::string enc;
  for (char ch : "file://" + file.string()) enc += ch == ' ' ? std::string("%20") : std::string(1, ch);
  on.Load(DocxPackage(DocumentXml(Para("x"))).Rel("word/document.xml", "rId2", "image", enc, true).Build());
  EXPECT_EQ(on.Pictures.Count(), 1);
  // A plain path is no file address, even when enabled.
  Stores plain;
  plain.Manager.SetExternalPictures(true);
  plain.Load(DocxPackage(DocumentXml(Para("x")))
                 .Rel("word/document.xml", "rId2", "image", file.string(), true)
                 .Build());
  EXPECT_EQ(plain.Pictures.Count(), 0);
  std::filesystem::remove_all(dir);
}

// --- hostile packages ----------------------------------------------------------------------------

TEST(DocxManagerHostile, ContainerErrorsLeaveNothingLoaded) {
  std::string good = DocxPackage(DocumentXml(Para("x"))).Build();
  DocxPackage two(DocumentXml(Para("x")));
  two.Add("word/other.xml", DocumentXml(Para("y"))).Rel("", "rId2", "officeDocument", "word/other.xml");
  DocxPackage none(DocumentXml(""), false);
  none.Add("word/document.xml", DocumentXml(Para("x")));
  DocxPackage wrongType(DocumentXml(""), false);
  wrongType.Add("word/document.xml", DocumentXml(Para("x")), "application/xml")
      .Rel("", "rId1", "officeDocument", "word/document.xml");
  DocxPackage missingMain(DocumentXml(""), false);
  missingMain.Rel("", "rId1", "officeDocument", "word/document.xml");
  DocxPackage badXml(std::string("<w:document ") + docxtest::kWordNs + "><w:body><w:p");
  struct Case {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"empty", ""},
      {"not a ZIP", "PK\x03\x04 this is no archive at all"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"two main documents", two.Build()},
      {"no main document", none.Build()},
      {"wrong content type", wrongType.Build()},
      {"main part missing", missingMain.Build()},
      {"main part not XML", badXml.Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Stores st;
    EXPECT_THROW(st.Load(c.Bytes), std::exception);
    EXPECT_EQ(st.Pictures.Count(), 0);
    EXPECT_EQ(st.Hyperlinks.Count(), 0);
    EXPECT_EQ(st.Manager.DocxStyles(), nullptr);
  }
}

TEST(DocxManagerHostile, MissingOptionalPartsAreSkipped) {
  DocxPackage pkg(DocumentXml(Para("x")));
  for (const char* type : {"styles", "settings", "theme", "footnotes", "comments"})
    pkg.Rel("word/document.xml", std::string("r") + type, type, std::string(type) + ".xml");
  pkg.Rel("word/document.xml", "rOut", "numbering", "../../../numbering.xml")
      .Rel("word/document.xml", "rImg", "image", "media/none.png")
      .Rel("", "rCore", "core-properties", "docProps/core.xml");
  Stores st;
  EXPECT_NO_THROW(st.Load(pkg.Build()));
  EXPECT_EQ(st.Manager.DocxStyles(), nullptr);
  EXPECT_EQ(st.Manager.DocxNumbering(), nullptr);
  EXPECT_EQ(st.Manager.DocxSettings(), nullptr);
  EXPECT_EQ(st.Manager.DocxTheme(), nullptr);
  EXPECT_EQ(st.Manager.ReadFootnotes(), nullptr);
  EXPECT_EQ(st.Manager.ReadComments(), nullptr);
  EXPECT_EQ(st.Pictures.Count(), 0);
}

TEST(DocxManagerHostile, LimitsRaiseTheirErrors) {
  // A part that inflates far beyond its size, and nesting deeper than allowed.
  std::string bomb = DocumentXml(Para(std::string(200000, 'a')));
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "<w:sdt><w:sdtContent>";
  DocxPackage deepPkg(DocumentXml(deep));
  TDocxReadLimits limits;
  limits.Zip.MaxRatio = 50;
  limits.Xml.MaxDepth = 100;
  for (const std::string& bytes : {DocxPackage(bomb).Build(), deepPkg.Build()}) {
    Stores st;
    st.Manager.SetLimits(limits);
    EXPECT_THROW(st.Load(bytes), EOutOfResources);
  }
  // Settings under the same limits: a deep settings part fails as loudly as the main part.
  std::string deepSettings;
  for (int i = 0; i < 200; ++i) deepSettings += "<w:x>";
  Stores st;
  st.Manager.SetLimits(limits);
  EXPECT_THROW(st.Load(DocxPackage(DocumentXml(Para("x")))
                           .Word("settings", "rS", "settings.xml", Settings(deepSettings))
                           .Build()),
               EOutOfResources);
}

// Byte limits do not bound element counts: paragraphs, runs, cells and elements are counted per
// part and over all parts of the document (a header's paragraphs add to the body's), each with
// its own message. The defaults take a 10,000-page document.
TEST(DocxManagerHostile, ElementCountsAreBoundedPerPartAndDocument) {
  auto repeat = [](const std::string& AText, int ACount) {
    std::string s;
    for (int i = 0; i < ACount; ++i) s += AText;
    return s;
  };
  const std::string cells = "<w:tbl><w:tr>" + repeat("<w:tc>" + Para("c") + "</w:tc>", 6) + "</w:tr></w:tbl>";
  struct Case {
    const char* Name;
    std::string Body;
    std::string Header;  // a header part's paragraphs, when not empty
    std::function<void(TDocxReadLimits&)> Limit;
    const char* Message;
  };
  const Case cases[] = {
      {"paragraphs", repeat("<w:p/>", 11), "", [](TDocxReadLimits& l) { l.MaxParagraphs = 10; },
       "The document has too many paragraphs (limit 10)"},
      {"runs", "<w:p>" + repeat("<w:r/>", 11) + "</w:p>", "", [](TDocxReadLimits& l) { l.MaxRuns = 10; },
       "The document has too many runs (limit 10)"},
      {"cells", cells, "", [](TDocxReadLimits& l) { l.MaxCells = 5; },
       "The document has too many table cells (limit 5)"},
      {"elements of a part", repeat("<w:p/>", 30), "", [](TDocxReadLimits& l) { l.Xml.MaxElements = 20; },
       "Too many XML elements (limit 20)"},
      {"elements of the document", repeat("<w:p/>", 6), repeat("<w:p/>", 6),
       [](TDocxReadLimits& l) { l.MaxElements = 12; }, "The document has too many XML elements (limit 12)"},
      {"paragraphs of the document", repeat("<w:p/>", 6), repeat("<w:p/>", 6),
       [](TDocxReadLimits& l) { l.MaxParagraphs = 10; }, "The document has too many paragraphs (limit 10)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DocxPackage pkg(DocumentXml(c.Body));
    if (!c.Header.empty()) pkg.Word("header", "rId2", "header1.xml", WordXml("w:hdr", c.Header));
    TDocxReadLimits limits;
    c.Limit(limits);
    Stores st;
    st.Manager.SetLimits(limits);
    try {
      st.Load(pkg.Build());
      if (!c.Header.empty()) st.Manager.ReadHeader(u"rId2");
      ADD_FAILURE() << "no error";
    } catch (const EOutOfResources& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    // The same package loads under the default limits.
    Stores fine;
    EXPECT_NO_THROW(fine.Load(pkg.Build()));
  }
  const TDocxReadLimits defaults;
  EXPECT_GE(defaults.MaxParagraphs, 2'000'000);
  EXPECT_GE(defaults.MaxRuns, 8'000'000);
  EXPECT_GE(defaults.Xml.MaxElements, 20'000'000);
}

TEST(DocxManagerLoad, UnknownElementsGoToTheErrorList) {
  TStringList errors;
  Stores st;
  st.Manager.SetErrorList(&errors);
  st.Load(DocxPackage(DocumentXml("<w:bogus/>" + Para("x"))).Build());
  ASSERT_GE(errors.Count(), 1);
  EXPECT_NE(errors[0].find(u"bogus"), UString::npos);
}

// --- saving --------------------------------------------------------------------------------------

// The package written, entry names and texts read back with our reader.
std::string SaveTemplates(Stores& AStores, const std::function<void(TDocxManager&)>& AParts = nullptr) {
  TMemoryStream out;
  AStores.Manager.BeginSaveToStream(out);
  if (AParts) AParts(AStores.Manager);
  AStores.Manager.WriteMainDocument();
  AStores.Manager.CommitSaveToStream();
  return out.DataString();
}

std::string Entry(const std::string& AZip, const char16_t* AName) {
  TBytesStream s(AZip);
  TXLSZipArchiveIntfXLS zip;
  zip.LoadFromStream(s);
  if (zip.Find(AName) < 0) return std::string();
  std::unique_ptr<TStream> e = zip.OpenStream(AName);
  std::string out;
  char buf[4096];
  for (int64_t n; (n = e->Read(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

TEST(DocxManagerSave, TemplatesOnlyPackagePassesUnzipAndParsesInPython) {
  Stores st;
  std::string zip = SaveTemplates(st);
  auto path = std::filesystem::temp_directory_path() /
              ("quarn_docx_templates_" + std::to_string(::getpid()) + ".docx");
  std::ofstream(path, std::ios::binary) << zip;
  if (std::system("command -v unzip > /dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  EXPECT_EQ(std::system(("unzip -tq '" + path.string() + "' > /dev/null").c_str()), 0);
  const std::string script =
      "import sys, zipfile, xml.dom.minidom as m\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "names = set(z.namelist())\n"
      "need = {'[Content_Types].xml', '_rels/.rels', 'word/document.xml', 'word/_rels/document.xml.rels',\n"
      "        'docProps/core.xml', 'docProps/app.xml', 'word/settings.xml', 'word/theme/theme1.xml'}\n"
      "assert need <= names, need - names\n"
      "for n in names: m.parseString(z.read(n))\n"
      "t = m.parseString(z.read('word/theme/theme1.xml'))\n"
      "for tag in ('a:majorFont', 'a:minorFont'):\n"
      "    assert len(t.getElementsByTagName(tag)[0].getElementsByTagName('a:font')) == 29\n";
  auto py =
      std::filesystem::temp_directory_path() / ("quarn_docx_templates_" + std::to_string(::getpid()) + ".py");
  std::ofstream(py) << script;
  EXPECT_EQ(std::system(("/usr/bin/python3 '" + py.string() + "' '" + path.string() + "'").c_str()), 0);
  std::filesystem::remove(path);
  std::filesystem::remove(py);
}

TEST(DocxManagerSave, SettingsFollowTheDocument) {
  FormatSettings saved = DefaultFormatSettings();
  struct Case {
    double Tab;
    const char* TabText;
    UChar Decimal;
  } cases[] = {{36.04, "721", u'.'}, {36.025, "720", u','}, {36.0, "720", u'.'}};
  for (const Case& c : cases) {
    DefaultFormatSettings().DecimalSeparator = c.Decimal;
    Stores st;
    st.DOP.SetTabWidth(c.Tab);
    std::string settings = Entry(SaveTemplates(st), u"word/settings.xml");
    EXPECT_NE(settings.find(std::string("<w:defaultTabStop w:val=\"") + c.TabText + "\""), std::string::npos)
        << settings;
    EXPECT_NE(settings.find(std::string("<w:decimalSymbol w:val=\"") + static_cast<char>(c.Decimal) + "\""),
              std::string::npos);
  }
  SetDefaultFormatSettings(saved);

  // Protection, then even-and-odd headers, then tracking, after the list separator.
  Stores st;
  st.Manager.SetEvenHeaders(true);
  st.Manager.SetTrackRevisions(true);
  st.DOP.Protection()->SetEditing(adpeForms);
  st.DOP.Protection()->SetEnforcement(true);
  st.DOP.Protection()->SetHash(u"h");
  std::string settings = Entry(SaveTemplates(st), u"word/settings.xml");
  size_t list = settings.find("w:listSeparator"), prot = settings.find("<w:documentProtection"),
         even = settings.find("<w:evenAndOddHeaders"), track = settings.find("<w:trackRevisions");
  ASSERT_NE(prot, std::string::npos);
  EXPECT_LT(list, prot);
  EXPECT_LT(prot, even);
  EXPECT_LT(even, track);
  std::string protection = settings.substr(prot, settings.find('>', prot) - prot);
  EXPECT_NE(protection.find("w:edit=\"forms\""), std::string::npos);
  // Exactly one enforcement attribute, the enforced one.
  EXPECT_NE(protection.find("w:enforcement=\"1\""), std::string::npos);
  EXPECT_EQ(protection.find("w:enforcement=\"0\""), std::string::npos);
  EXPECT_NE(protection.find("w:hash=\"h\""), std::string::npos);
  EXPECT_EQ(protection.find("w:salt"), std::string::npos);

  // The plain order of styles is written as the compatibility setting on, the older one as nothing.
  for (bool older : {false, true}) {
    Stores plain;
    plain.DOP.SetTableSizeOverDefaultPara(older);
    const std::string xml = Entry(SaveTemplates(plain), u"word/settings.xml");
    const size_t at = xml.find("w:name=\"overrideTableStyleFontSizeAndJustification\"");
    EXPECT_EQ(at == std::string::npos, older) << xml;
    if (at != std::string::npos) {
      EXPECT_NE(xml.find("w:val=\"1\"", at), std::string::npos);
    }
  }
}

TEST(DocxManagerSave, PicturesOncePerPackageAndHyperlinkRelationships) {
  Stores st;
  TBytesStream png(TinyPng());
  TQuarnPicture* pic = st.Pictures.AddPicture(png, u".png");
  ASSERT_NE(pic, nullptr);
  st.Hyperlinks.Add(u"Mark", ahtBookmark);
  TQuarnHyperlink* url = st.Hyperlinks.Add(u"https://example.org/", ahtURL);
  UString fromMain, fromHeader;
  std::string zip = SaveTemplates(st, [&](TDocxManager& m) {
    fromMain = m.WriteRel(pic);
    TOPCItem* item = nullptr;
    std::unique_ptr<TDocxDocument> header = m.CreateHeaderFooter(true, 1, item);
    fromHeader = m.WriteRel(pic);
    header->Root()->Create_Document()->Create_Body();
    m.WriteHeaderFooter(*header, item, true);
    int unknown = 0;
    EXPECT_THROW(m.WriteRel(&unknown), Exception);
  });
  EXPECT_FALSE(fromMain.empty());
  EXPECT_FALSE(fromHeader.empty());
  EXPECT_EQ(Entry(zip, u"word/media/image1.png"), TinyPng());
  std::string mainRels = Entry(zip, u"word/_rels/document.xml.rels");
  std::string headerRels = Entry(zip, u"word/_rels/header1.xml.rels");
  EXPECT_NE(headerRels.find("media/image1.png"), std::string::npos);
  EXPECT_NE(mainRels.find("media/image1.png"), std::string::npos);
  // Only the URL target is related, under the id the writer puts on w:hyperlink.
  EXPECT_NE(mainRels.find("https://example.org/"), std::string::npos);
  EXPECT_EQ(mainRels.find("Mark"), std::string::npos);
  EXPECT_FALSE(url->Id().empty());
  EXPECT_NE(mainRels.find("Id=\"" + Utf16ToUtf8(url->Id()) + "\""), std::string::npos);
}

}  // namespace
}  // namespace quarn
