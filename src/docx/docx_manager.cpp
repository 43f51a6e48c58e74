#include "docx/docx_manager.h"
#include "docx/docx_story.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <array>
#include <filesystem>
#include <functional>
#include <new>
#include <unordered_set>

#include "base/date_time.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/format_settings.h"
#include "docx/docx_props.h"
#include "model/fields/fields.h"
#include "model/graphics/pictures.h"
#include "model/props/numbering.h"
#include "model/props/sep.h"
#include "os/fonts/font_catalog.h"
#include "schema/wordml/frame.h"
#include "xml/xml_utils.h"
#include "xml/xml_writer.h"

namespace quarn {

namespace {

const char16_t* const kCtMainTypes[] = {
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    u"application/vnd.ms-word.document.macroEnabled.main+xml",
    u"application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
};

// The extension of a target with its dot ("media/image1.PNG" -> ".PNG"); empty without one.
UString ExtOf(const UString& ATarget) {
  size_t dot = ATarget.find_last_of(u'.');
  size_t slash = ATarget.find_last_of(u'/');
  if (dot == UString::npos || (slash != UString::npos && dot < slash)) return UString();
  return ATarget.substr(dot);
}

// The local part of a qualified name ("w:font" -> "font").
UStringView LocalOf(const UString& AQName) {
  const size_t colon = AQName.find(u':');
  return colon == UString::npos ? UStringView(AQName) : UStringView(AQName).substr(colon + 1);
}

// The design class a font-table entry declares: its PANOSE classification when that describes a
// text face (the serif style, and the proportion for monospaced faces), else its family and pitch.
os::TFontClass DeclaredClass(TKivDOMNode* AFont) {
  UString family, pitch, panose;
  for (int32_t i = 0; i < AFont->Count(); ++i) {
    TKivDOMNode* n = AFont->GetItems(i);
    const UStringView local = LocalOf(n->QName());
    const UString value = n->Attributes().FindValue(u"w:val");
    if (local == u"family")
      family = LowerCase(value);
    else if (local == u"pitch")
      pitch = LowerCase(value);
    else if (local == u"panose1")
      panose = value;
  }
  if (panose.size() == 20) {
    auto digit = [&](size_t i) -> int {
      const char16_t c = panose[i];
      if (c >= u'0' && c <= u'9') return c - u'0';
      if (c >= u'a' && c <= u'f') return c - u'a' + 10;
      if (c >= u'A' && c <= u'F') return c - u'A' + 10;
      return -1;
    };
    auto byte = [&](size_t i) {
      const int hi = digit(2 * i), lo = digit(2 * i + 1);
      return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
    };
    // Latin text faces: the fourth number 9 is monospaced; the second gives the serifs (2..10
    // serif kinds, 11..13 sans, 14 flared and 15 rounded read as sans).
    if (byte(0) == 2) {
      if (byte(3) == 9) return os::fcMono;
      const int serif = byte(1);
      if (serif >= 2 && serif <= 10) return os::fcSerif;
      if (serif >= 11 && serif <= 15) return os::fcSans;
    }
  }
  if (pitch == u"fixed" || family == u"modern") return os::fcMono;
  if (family == u"roman") return os::fcSerif;
  if (family == u"swiss") return os::fcSans;
  return os::fcUnknown;
}

UString FileNameOf(const UString& ATarget) {
  size_t slash = ATarget.find_last_of(u"/\\");
  return slash == UString::npos ? ATarget : ATarget.substr(slash + 1);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

const char16_t* const kNsO = u"urn:schemas-microsoft-com:office:office";
const char16_t* const kNsR = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char16_t* const kNsM = u"http://schemas.openxmlformats.org/officeDocument/2006/math";
const char16_t* const kNsV = u"urn:schemas-microsoft-com:vml";
const char16_t* const kNsW10 = u"urn:schemas-microsoft-com:office:word";
const char16_t* const kNsW = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";

}  // namespace

UString DocxExternalPictureFile(UStringView ATarget) {
  static constexpr UStringView kScheme = u"file:///";
  if (ATarget.size() <= kScheme.size() || !StartsText(kScheme, ATarget)) return UString();
  // The path keeps its leading "/": file:///tmp/a.png names /tmp/a.png.
  UStringView rest = ATarget.substr(kScheme.size() - 1);
  std::string bytes;
  for (size_t i = 0; i < rest.size(); ++i) {
    char16_t c = rest[i];
    if (c == u'%') {
      if (i + 2 >= rest.size()) return UString();
      int hi = HexDigit(rest[i + 1]), lo = HexDigit(rest[i + 2]);
      if (hi < 0 || lo < 0) return UString();
      bytes.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
      continue;
    }
    if (c == u'?' || c == u'#') return UString();  // a query or fragment names no file
    bytes += Utf16ToUtf8(UStringView(&rest[i], 1));
  }
  // A NUL byte would cut the name short behind the caller's back.
  if (bytes.find('\0') != std::string::npos) return UString();
  return Utf8ToUtf16(bytes);
}

TDocxManager::TDocxManager(TQuarnDOP* ADOP, TQuarnNumberings* ANumberings, TQuarnHyperlinks* AHyperlinks,
                           TQuarnPictures* APictures)
    : FDOP(ADOP),
      FNumberings(ANumberings),
      FHyperlinks(AHyperlinks),
      FPictures(APictures),
      FOPC(std::make_unique<TOPC_DOCX>()),
      FDocxDocument(CreateDocument()),
      FDocPropsCore(std::make_unique<TKivSimpleDOM>()),
      FDocPropsApp(std::make_unique<TKivSimpleDOM>()) {}

TDocxManager::~TDocxManager() {
  // Completing an archive being written may fail; a destructor cannot report it.
  try {
    if (FOPC->State() != opcsClosed) FOPC->Close();
  } catch (...) {}
}

TCT_Document* TDocxManager::Document() const { return FDocxDocument->Root()->Document(); }

void TDocxManager::SetLimits(const TDocxReadLimits& ALimits) { FLimits = ALimits; }

void TDocxManager::Clear() {
  FDocxDocument->Root()->Clear();
  FDocPropsCore->Clear();
  FDocPropsApp->Clear();
  FDocxStyles.reset();
  FDocxNumbering.reset();
  FDocxTheme.reset();
  FDocxSettings.reset();
  FPictByTarget.clear();
  FCurrOPCItem = FLastRead = FOPCDoc = nullptr;
  if (FOPC->State() != opcsClosed) FOPC->Close();
  FOPC->Clear();
}

void TDocxManager::ErrorError(TKivPErrors* AErrors) {
  if (FErrorList && AErrors) FErrorList->Add(AErrors->LastErrorText());
}

void TDocxManager::CountElement(TKivReadXML& AReader) {
  auto check = [](int64_t& ACount, int64_t AMax, const char* AWhat) {
    if (++ACount > AMax)
      throw EOutOfResources(
          Format("The document has too many %s (limit %lld)", AWhat, static_cast<long long>(AMax)));
  };
  check(FElements, FLimits.MaxElements, "XML elements");
  std::string_view tag = AReader.TagView();
  // A paragraph's tab stops (the w:tab children of w:tabs, all of them in a row) are properties, not
  // inline items.
  FInTabStops = tag == "tabs" || (FInTabStops && tag == "tab");
  if (tag == "p")
    check(FParagraphs, FLimits.MaxParagraphs, "paragraphs");
  else if (tag == "r")
    check(FRuns, FLimits.MaxRuns, "runs");
  else if (tag == "tc")
    check(FCells, FLimits.MaxCells, "table cells");
  else if ((tag == "tab" && !FInTabStops) || tag == "br" || tag == "cr" || tag == "ptab" || tag == "sym" ||
           tag == "noBreakHyphen" || tag == "softHyphen")
    check(FInlineItems, FLimits.MaxInlineItems, "tabs and breaks");
}

template <class TDoc>
void TDocxManager::PrepareRead(TDoc& ADoc) {
  ADoc.ErrorSink().SetErrorEvent([this](TKivPErrors* e) { ErrorError(e); });
  ADoc.Reader().SetLimits(FLimits.Xml);
  ADoc.Reader().SetOnStartTag([this](TKivReadXML& r) { CountElement(r); });
  // Alternate content: a choice needing a namespace the reader does not convert (shapes and
  // groups of later editions) yields its fallback, so text boxes and pictures arrive as the VML
  // the graphics reader converts instead of a skipped drawing.
  QuarnDocxSetUnderstoodPrefixes(ADoc.Reader());
}

void TDocxManager::LoadDom(TKivSimpleDOM& ADom, TStream& AStream) {
  ADom.SetLimits(FLimits.Xml);
  ADom.SetOnStartTag([this](TKivReadXML& r) { CountElement(r); });
  ADom.LoadFromStream(AStream);
}

// --- loading -------------------------------------------------------------------------------------

void TDocxManager::LoadFromFile(const UString& AFilename) {
  TFileStream f(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(f);
}

namespace {

// The part a relationship of that type leads to, when the package holds it: an optional part
// whose relationship is missing, external, above the package root or names no archive entry is
// simply absent.
TOPCItem* FindReadable(TOPC_DOCX& AOPC, TOPCItem* AOwner, UStringView AType) {
  if (!AOwner) return nullptr;
  TOPCItem* item = AOwner->FindByType(AType);
  if (!item || item->TargetMode() == otmExternal) return nullptr;
  UString abs = item->AbsoluteTarget();
  if (abs.empty() || !AOPC.Zip() || AOPC.Zip()->Find(abs) < 0) return nullptr;
  return item;
}

bool Readable(TOPC_DOCX& AOPC, TOPCItem* AItem) {
  if (!AItem || AItem->TargetMode() == otmExternal) return false;
  UString abs = AItem->AbsoluteTarget();
  return !abs.empty() && AOPC.Zip() && AOPC.Zip()->Find(abs) >= 0;
}

}  // namespace

void TDocxManager::CheckMainContentType() {
  TOPCItem* doc = FOPC->Document();
  UString part = u"/" + doc->AbsoluteTarget();
  UString ext = LowerCase(ExtOf(part));
  if (!ext.empty()) ext.erase(0, 1);
  UString type;
  TOPC_ContentTypes& types = FOPC->ContentTypes();
  for (int32_t i = 0; i < types.Count() && type.empty(); ++i)
    if (auto* o = dynamic_cast<TOPC_ContentTypeOverride*>(types.Items(i)); o && SameText(o->PartName(), part))
      type = o->ContentType();
  for (int32_t i = 0; i < types.Count() && type.empty(); ++i)
    if (auto* d = dynamic_cast<TOPC_ContentTypeDefault*>(types.Items(i)); d && SameText(d->Extension(), ext))
      type = d->ContentType();
  for (const char16_t* ok : kCtMainTypes)
    if (SameText(type, ok)) return;
  throw Exception(Format(u"OPC Item \"%s\" is not a word-processing document (content type \"%s\")",
                         doc->GetTarget(), type));
}

void TDocxManager::LoadFromStream(TStream& AStream) {
  FOPC->SetZipLimits(FLimits.Zip);
  FOPC->SetLimits(FLimits.OPC);
  FPictByTarget.clear();
  FCurrOPCItem = FLastRead = nullptr;
  FElements = FParagraphs = FRuns = FCells = FInlineItems = 0;
  FInTabStops = false;
  FEvenHeaders = false;
  FDisplayBackground = false;
  FCompatibilityMode = 0;
  // 1. The container raises for no ZIP package and for no or several main documents.
  FOPC->OpenRead(AStream, true);
  CheckMainContentType();
  // 2. The main document.
  {
    std::unique_ptr<TStream> s = FOPC->ReadDocument();
    if (!s) throw Exception("Can not find document in OPC");
    FDocxDocument->Root()->Clear();
    if (!FDeferMainDocument) {
      PrepareRead(*FDocxDocument);
      FDocxDocument->LoadFromStream(*s);
    }
  }
  TOPCItem* main = FOPC->Document();
  // 3. Pictures of the main part.
  if (FOPC->ReadDocImages()) {
    TOPCItemList images = FOPC->ResultList();
    for (TOPCItem* item : images) AddPicture(item);
  }
  // 4. Pictures of headers and footers, and of notes and comments, which producers relate to
  //    their own parts; a target loaded already is not loaded again.
  {
    TOPCItemList images;
    if (FOPC->ReadHeaderFooterImages()) images = FOPC->ResultList();
    for (const char16_t* type : {opcrel::Footnotes, opcrel::Endnotes, opcrel::Comments})
      if (TOPCItem* part = FindReadable(*FOPC, main, type)) part->FindByType(opcrel::Image, images, false);
    for (TOPCItem* item : images)
      if (!FPictByTarget.count(item->GetTarget())) AddPicture(item);
  }
  // The parts below serve the main document; one that cannot be read (a damaged ZIP entry, broken
  // XML) is left out with a warning and the document loads without it. A part over a configured
  // limit still refuses the whole package: the limits guard the host, not the document.
  auto optional = [this](const char16_t* AWhat, const std::function<void()>& AStep) {
    try {
      AStep();
    } catch (const EOutOfResources&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const Exception& e) {
      if (FErrorList)
        FErrorList->Add(Format(u"The %s part could not be read and was left out: %s", AWhat, e.Message()));
    } catch (const std::exception& e) {
      if (FErrorList)
        FErrorList->Add(
            Format(u"The %s part could not be read and was left out: %s", AWhat, Utf8ToUtf16(e.what())));
    }
  };
  // 5. Settings.
  if (TOPCItem* item = FindReadable(*FOPC, main, opcrel::Settings))
    optional(u"settings", [&] {
      auto dom = std::make_unique<TKivSimpleDOM>();
      LoadDom(*dom, *FOPC->ItemOpenStream(item));
      FDocxSettings = std::move(dom);
      ReadSettings();
    });
  // 6. Theme.
  if (TOPCItem* item = FindReadable(*FOPC, main, opcrel::Theme))
    optional(u"theme", [&] {
      auto dom = std::make_unique<TKivSimpleDOM>();
      LoadDom(*dom, *FOPC->ItemOpenStream(item));
      FDocxTheme = std::move(dom);
    });
  // 6b. Font table: the design class of each family, by which a family the font catalog lacks
  //     finds its stand-in.
  if (TOPCItem* item = FindReadable(*FOPC, main, opcrel::FontTable))
    optional(u"font table", [&] {
      TKivSimpleDOM dom;
      LoadDom(dom, *FOPC->ItemOpenStream(item));
      TKivDOMNode* fonts = nullptr;
      for (int32_t i = 0; i < dom.Root()->Count() && !fonts; ++i)
        if (LocalOf(dom.Root()->GetItems(i)->QName()) == u"fonts") fonts = dom.Root()->GetItems(i);
      for (int32_t i = 0; fonts && i < fonts->Count(); ++i) {
        TKivDOMNode* font = fonts->GetItems(i);
        if (LocalOf(font->QName()) != u"font") continue;
        if (const os::TFontClass cls = DeclaredClass(font); cls != os::fcUnknown)
          os::DeclareFontClass(font->Attributes().FindValue(u"w:name"), cls);
      }
    });
  // 7. Styles.
  if (TOPCItem* item = FindReadable(*FOPC, main, opcrel::Styles))
    optional(u"styles", [&] {
      auto styles = std::make_unique<TDocxStyles>();
      PrepareRead(*styles);
      styles->LoadFromStream(*FOPC->ItemOpenStream(item));
      FDocxStyles = std::move(styles);
    });
  // 8. Numbering, and its picture bullets (image relationships only).
  if (TOPCItem* item = FindReadable(*FOPC, main, opcrel::Numbering))
    optional(u"numbering", [&] {
      auto numbering = std::make_unique<TDocxNumbering>();
      PrepareRead(*numbering);
      // A level's custom number format ("001, 002, 003, ...") comes in a choice that needs the
      // 2010 edition's namespace, its fallback a plain decimal: the numbering part reads that
      // choice, which holds nothing this reader does not know.
      std::vector<UString> prefixes = QuarnDocxUnderstoodPrefixes();
      prefixes.push_back(u"w14");
      numbering->Reader().SetUnderstoodPrefixes(prefixes, false);
      numbering->LoadFromStream(*FOPC->ItemOpenStream(item));
      FDocxNumbering = std::move(numbering);
      TOPCItemList images;
      item->FindByType(opcrel::Image, images, true);
      for (TOPCItem* image : images) {
        if (!Readable(*FOPC, image)) continue;
        UString ext = LowerCase(ExtOf(image->GetTarget()));
        std::unique_ptr<TStream> s = FOPC->ItemOpenStream(image);
        if (TQuarnPicture* p = FNumberings->PictBullets()->AddPicture(*s, ext)) p->SetRId(image->GetId());
      }
    });
  // 9. Document properties.
  if (TOPCItem* item = FindReadable(*FOPC, FOPC->Root(), opcrel::CoreProperties))
    optional(u"core properties", [&] { LoadDom(*FDocPropsCore, *FOPC->ItemOpenStream(item)); });
  if (TOPCItem* item = FindReadable(*FOPC, FOPC->Root(), opcrel::ExtendedProperties))
    optional(u"extended properties", [&] { LoadDom(*FDocPropsApp, *FOPC->ItemOpenStream(item)); });
  // 10. External hyperlinks, registered under their relationship ids.
  TStringList links;
  if (FOPC->ReadHyperlinks(links)) FHyperlinks->Add(links);
}

void TDocxManager::ReadMainDocument(const std::function<void(std::string_view)>& AOnText,
                                    const std::function<void(TKIVReader&)>& AOnEndTag) {
  TOPCItem* main = FOPC->Document();
  if (!main) throw Exception("Can not find document in OPC");
  std::unique_ptr<TStream> s = FOPC->ItemOpenStream(main);
  if (!s) throw Exception("Can not find document in OPC");
  FDocxDocument->Root()->Clear();
  PrepareRead(*FDocxDocument);
  TKIVReader& reader = FDocxDocument->Reader();
  // The hooks serve this read only.
  struct Unhook {
    TKIVReader& R;
    ~Unhook() {
      R.SetOnText(nullptr);
      R.SetOnEndTag(nullptr);
    }
  } unhook{reader};
  reader.SetOnText(AOnText);
  reader.SetOnEndTag(AOnEndTag);
  FDocxDocument->LoadFromStream(*s);
}

void TDocxManager::RememberPicture(TQuarnPicture* APicture) {
  FPictByTarget.emplace(APicture->Target(), APicture);
}

void TDocxManager::AddPicture(TOPCItem* AItem) {
  const UString target = AItem->GetTarget();
  TQuarnPicture* p = nullptr;
  if (AItem->TargetMode() == otmInternal) {
    if (!Readable(*FOPC, AItem)) return;  // a relationship to a part the package lacks
    std::unique_ptr<TStream> s = FOPC->ItemOpenStream(AItem);
    p = FPictures->AddPicture(*s, ExtOf(target));
    // A part name says nothing certain ("image1.tmp", "image2.bin"): a name of no known picture
    // kind is read by the picture's own signature.
    if (!p) {
      s = FOPC->ItemOpenStream(AItem);
      TMemoryStream data;
      data.CopyFrom(*s, 0);
      data.SetPosition(0);
      p = FPictures->AddPicture(data);
    }
  } else {
    // Only on request, and only local files named by a file URI: an address of any other kind
    // (or a relative path) would let a document read files of the caller's choosing.
    if (!FExternalPictures) return;
    UString file = DocxExternalPictureFile(target);
    if (file.empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(Utf16ToUtf8(file)), ec)) return;
    TFileStream f(Utf16ToUtf8(file), fmOpenRead | fmShareDenyNone);
    p = FPictures->AddPicture(f, ExtOf(file));
  }
  if (!p) return;
  p->SetIdName(FileNameOf(target));
  p->SetRId(AItem->GetId());
  p->SetTarget(target);
  RememberPicture(p);
}

namespace {

// The attributes of w:clrSchemeMapping, in the order of the document's colour mapping, and the
// names of the scheme slots they may take, in slot order.
constexpr const char16_t* kMappingNames[] = {
    u"w:bg1",     u"w:t1",      u"w:bg2",     u"w:t2",      u"w:accent1",   u"w:accent2",
    u"w:accent3", u"w:accent4", u"w:accent5", u"w:accent6", u"w:hyperlink", u"w:followedHyperlink"};
constexpr const char16_t* kSchemeSlotNames[] = {u"light1",  u"dark1",   u"light2",    u"dark2",
                                                u"accent1", u"accent2", u"accent3",   u"accent4",
                                                u"accent5", u"accent6", u"hyperlink", u"followedHyperlink"};

}  // namespace

void TDocxManager::ReadSettings() {
  TKivDOMNode* root = FDocxSettings->Root();
  FTrackRevisions = root->Find(u"w:settings/w:trackRevisions", false) != nullptr;
  if (TKivDOMNode* n = root->Find(u"w:settings/w:displayBackgroundShape", false)) {
    const UString v = n->Attributes().FindValue(u"w:val");
    FDisplayBackground = v != u"0" && v != u"false" && v != u"off";
  }
  // The theme colour names' slots in the scheme; a name absent or mapped to no known slot keeps
  // its own, as all do without the element.
  TQuarnDOP::TColorMapping mapping = TQuarnDOP::DefaultColorMapping();
  if (TKivDOMNode* n = root->Find(u"w:settings/w:clrSchemeMapping", false))
    for (size_t i = 0; i < mapping.size(); ++i) {
      const UString v = n->Attributes().FindValue(kMappingNames[i]);
      for (uint8_t slot = 0; slot < std::size(kSchemeSlotNames); ++slot)
        if (v == kSchemeSlotNames[slot]) mapping[i] = slot;
    }
  FDOP->SetColorMapping(mapping);
  if (TKivDOMNode* n = root->Find(u"w:settings/w:defaultTabStop", false)) {
    // Twips, or a measure with its unit ("0.5in"); other text is no width.
    const UString v = n->Attributes().FindValue(u"w:val");
    int32_t twips = 0;
    if (!XmlTryStrToInt(v, twips) && !XmlTryUniversalMeasure(v, 20, twips)) twips = 0;
    FDOP->SetTabWidth(std::min(twips / 20.0, QuarnDocxMaxLength));
  }
  if (TKivDOMNode* n = root->Find(u"w:settings/w:documentProtection", false)) {
    TQuarnDOPProtection* prot = FDOP->Protection();
    const TKivDOMAttributes& a = n->Attributes();
    UString edit = a.FindValue(u"w:edit");
    if (edit == u"none") {
      // keeps the restriction it had
    } else if (edit == u"comments") {
      prot->SetEditing(adpeComments);
    } else if (edit == u"forms") {
      prot->SetEditing(adpeForms);
    } else if (edit == u"trackChanges") {
      prot->SetEditing(adpeTrackChanges);
    } else {
      prot->SetEditing(adpeReadOnly);
    }
    prot->SetEnforcement(a.FindValueBool(u"w:enforcement"));
    prot->SetCryptProviderType(a.FindValue(u"w:cryptProviderType"));
    prot->SetCryptAlgorithmClass(a.FindValue(u"w:cryptAlgorithmClass"));
    prot->SetCryptAlgorithmType(a.FindValue(u"w:cryptAlgorithmType"));
    prot->SetCryptAlgorithmSid(a.FindValue(u"w:cryptAlgorithmSid"));
    prot->SetCryptSpinCount(a.FindValueInt(u"w:cryptSpinCount"));
    prot->SetHash(a.FindValue(u"w:hash"));
    prot->SetSalt(a.FindValue(u"w:salt"));
  }
  // The conventions the document was made under: a later mode changes how tables stand.
  // Unless the settings ask for the plain order of styles, a table style's font size stands
  // against the default paragraph style's 11 or 12 pt in the table's text.
  FCompatibilityMode = 0;
  bool plainStyleOrder = false;
  bool noLeading = false;
  if (TKivDOMNode* compat = root->Find(u"w:settings/w:compat", false))
    for (int32_t i = 0; i < compat->Count(); ++i) {
      TKivDOMNode* n = compat->GetItems(i);
      // Lines without the font's external leading; "w:val" may switch it off.
      if (n->QName() == u"w:noLeading") {
        const UString v = n->Attributes().FindValue(u"w:val");
        noLeading = v != u"0" && v != u"false" && v != u"off";
        continue;
      }
      if (n->QName() != u"w:compatSetting") continue;
      const UString name = n->Attributes().FindValue(u"w:name");
      if (name == u"compatibilityMode") {
        FCompatibilityMode = std::max(0, n->Attributes().FindValueInt(u"w:val"));
      } else if (name == u"overrideTableStyleFontSizeAndJustification") {
        const UString v = n->Attributes().FindValue(u"w:val");
        plainStyleOrder = v == u"1" || v == u"true" || v == u"on";
      }
    }
  FDOP->SetTableSizeOverDefaultPara(!plainStyleOrder);
  FDOP->SetNoFontLeading(noLeading);
  // "w:val" may switch the element off ("0", "false", "off").
  TKivDOMNode* evenOdd = root->Find(u"w:settings/w:evenAndOddHeaders", false);
  FEvenHeaders = evenOdd && evenOdd->Attributes().FindValueBoolDef(u"w:val", true) &&
                 evenOdd->Attributes().FindValue(u"w:val") != u"off";
  if (FDOP->DefaultHdrsFtrs()) FDOP->SetDefaultHdrsFtrs(!FEvenHeaders);
}

std::unique_ptr<TDocxDocument> TDocxManager::ReadPart(std::unique_ptr<TStream> AStream) {
  if (!AStream) return nullptr;
  auto doc = std::make_unique<TDocxDocument>();
  PrepareRead(*doc);
  doc->LoadFromStream(*AStream);
  return doc;
}

namespace {

// The main part's relationship ARId when it is of type AType and readable; nullptr for a
// reference to no part (a dangling id, an external target, a missing entry) and for a relationship
// of another type, which AWarnings (when given) is told of: the section goes without that part.
TOPCItem* FindReference(TOPC_DOCX& AOPC, UStringView ARId, UStringView AType, const char16_t* AWhat,
                        TStringList* AWarnings) {
  TOPCItem* main = AOPC.Document();
  TOPCItem* item = main ? main->Find(ARId) : nullptr;
  if (!item) return nullptr;
  if (item->Type_() != AType) {
    if (AWarnings)
      AWarnings->Add(Format(u"The %s \"%s\" was left out: its relationship is of type \"%s\", not \"%s\"",
                            AWhat, UString(ARId), item->Type_(), UString(AType)));
    return nullptr;
  }
  return Readable(AOPC, item) ? item : nullptr;
}

}  // namespace

std::unique_ptr<TDocxDocument> TDocxManager::ReadHeader(UStringView ARId) {
  TOPCItem* item = FindReference(*FOPC, ARId, opcrel::Header, u"header", FErrorList);
  FLastRead = item;
  return item ? ReadPart(FOPC->ItemOpenStream(item)) : nullptr;
}

std::unique_ptr<TDocxDocument> TDocxManager::ReadFooter(UStringView ARId) {
  TOPCItem* item = FindReference(*FOPC, ARId, opcrel::Footer, u"footer", FErrorList);
  FLastRead = item;
  return item ? ReadPart(FOPC->ItemOpenStream(item)) : nullptr;
}

std::unique_ptr<TDocxDocument> TDocxManager::ReadStory(UStringView AType) {
  TOPCItem* item = FindReadable(*FOPC, FOPC->Document(), AType);
  FLastRead = item;
  return item ? ReadPart(FOPC->ItemOpenStream(item)) : nullptr;
}

std::unique_ptr<TDocxDocument> TDocxManager::ReadFootnotes() { return ReadStory(opcrel::Footnotes); }
std::unique_ptr<TDocxDocument> TDocxManager::ReadEndnotes() { return ReadStory(opcrel::Endnotes); }
std::unique_ptr<TDocxDocument> TDocxManager::ReadComments() { return ReadStory(opcrel::Comments); }

void TDocxManager::SaveCurrOPCItem() { FCurrOPCItem = FLastRead; }
void TDocxManager::ClearCurrOPCItem() { FCurrOPCItem = nullptr; }

UString TDocxManager::FindPictTargetByRId(UStringView ARId) const {
  TOPCItem* part = FCurrOPCItem ? FCurrOPCItem : FOPC->Document();
  return part ? part->FindTarget(ARId) : UString();
}

TQuarnPicture* TDocxManager::FindPictureByTarget(const UString& ATarget) const {
  auto it = FPictByTarget.find(ATarget);
  return it == FPictByTarget.end() ? nullptr : it->second;
}

TQuarnPicture* TDocxManager::FindPictureByRId(UStringView ARId) const {
  UString target = FindPictTargetByRId(ARId);
  return target.empty() ? nullptr : FindPictureByTarget(target);
}

std::unique_ptr<TStream> TDocxManager::OpenRelatedPart(UStringView ARId, UString& AContentType,
                                                       UString& APartName) {
  AContentType.clear();
  APartName.clear();
  TOPCItem* part = FCurrOPCItem ? FCurrOPCItem : FOPC->Document();
  TOPCItem* item = part ? part->Find(ARId) : nullptr;
  if (!item || item->TargetMode() != otmInternal) return nullptr;
  APartName = item->AbsoluteTarget();
  AContentType = ContentTypeOf(APartName);
  return FOPC->ItemReadStream(item);
}

UString TDocxManager::ContentTypeOf(const UString& APartName) {
  TOPC_ContentTypes& types = FOPC->ContentTypes();
  int32_t at = types.FindOverride(u"/" + APartName);
  if (at < 0) {
    const size_t dot = APartName.rfind(u'.');
    const UString ext = dot == UString::npos || APartName.find(u'/', dot) != UString::npos
                            ? UString()
                            : APartName.substr(dot + 1);
    at = ext.empty() ? -1 : types.FindDefault(ext);
    if (at < 0 && !ext.empty()) at = types.FindDefault(LowerCase(ext));
  }
  if (at < 0) return UString();
  UString type = types.Items(at)->ContentType();
  return LowerCase(Trim(UStringView(type).substr(0, type.find(u';'))));
}

namespace {
// An attribute value of the package's generated XML parts, escaped as the XML writer escapes one.
std::string XmlAttr(const UString& AText) {
  std::string s;
  KivAppendEscaped(s, AText, true);
  return s;
}
}  // namespace

std::string TDocxManager::PackageOfRelatedPart(UStringView ARId, int64_t AMaxSize) {
  TOPCItem* from = FCurrOPCItem ? FCurrOPCItem : FOPC->Document();
  TOPCItem* item = from ? from->Find(ARId) : nullptr;
  if (!item || item->TargetMode() != otmInternal || item->AbsoluteTarget().empty())
    throw Exception("the relationship names no part of the package");
  const UString main = item->AbsoluteTarget();
  if (from && from->AbsoluteTarget() == main) throw Exception("it is the very part that holds the chunk");
  int64_t total = 0;
  auto read = [&](TOPCItem* AItem) {
    std::unique_ptr<TStream> s = FOPC->ItemReadStream(AItem);
    if (!s) throw Exception("a part it relates is missing");
    total += s->Size();
    if (total > AMaxSize)
      throw Exception(Format("its parts are larger than %d MB", static_cast<int>(AMaxSize >> 20)));
    return s->ReadAll();
  };
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
  const std::string rels = "http://schemas.openxmlformats.org/package/2006/relationships";
  std::vector<std::pair<UString, std::string>> parts;
  parts.emplace_back(main, read(item));
  std::unordered_set<UString> taken{main};
  std::string types = head +
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/"
                      "vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Override PartName=\"/" +
                      XmlAttr(main) +
                      "\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>";
  std::string partRels = head + "<Relationships xmlns=\"" + rels + "\">";
  for (int32_t i = 0; i < item->Count(); ++i) {
    TOPCItem* child = item->Items(i);
    const bool internal = child->TargetMode() == otmInternal;
    partRels += "<Relationship Id=\"" + XmlAttr(child->Id()) + "\" Type=\"" + XmlAttr(child->Type_()) +
                "\" Target=\"" + XmlAttr(child->GetTarget()) + "\"" +
                (internal ? std::string() : std::string(" TargetMode=\"External\"")) + "/>";
    const UString name = internal ? child->AbsoluteTarget() : UString();
    if (name.empty() || !taken.insert(name).second) continue;
    // A related part the package lacks is left out: the nested document's reader meets a
    // missing part as it meets one in any package.
    std::string data;
    try {
      data = read(child);
    } catch (const EOutOfResources&) {
      throw;
    } catch (const Exception&) {
      if (total > AMaxSize) throw;
      continue;
    }
    parts.emplace_back(name, std::move(data));
    const UString type = ContentTypeOf(name);
    if (!type.empty())
      types += "<Override PartName=\"/" + XmlAttr(name) + "\" ContentType=\"" + XmlAttr(type) + "\"/>";
  }
  partRels += "</Relationships>";
  types += "</Types>";
  // The part's relationships stand beside it, in the _rels folder of its folder.
  const size_t slash = main.rfind(u'/');
  const UString relsName = (slash == UString::npos ? UString() : main.substr(0, slash + 1)) + u"_rels/" +
                           (slash == UString::npos ? main : main.substr(slash + 1)) + u".rels";
  parts.emplace_back(relsName, std::move(partRels));
  parts.emplace_back(u"[Content_Types].xml", std::move(types));
  parts.emplace_back(
      u"_rels/.rels",
      head + "<Relationships xmlns=\"" + rels +
          "\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships/officeDocument\" Target=\"" +
          XmlAttr(main) + "\"/></Relationships>");
  TBytesStream out;
  {
    TXLSZipArchive zip;
    zip.SetStoreRelativePath(true);
    zip.OpenWrite(out);
    for (auto& [name, data] : parts) {
      TBytesStream s(data);
      zip.AddStream(name, s);
    }
    zip.Close();
  }
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

// --- saving --------------------------------------------------------------------------------------

UString TDocxManager::CoreTemplate() {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         u"<cp:coreProperties "
         u"xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         u"xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
         u"xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
         u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         u"</cp:coreProperties>";
}

// No statistics (pages, words, lines ...): a save does not count them, and a count that is not
// true misleads every program that shows it.
UString TDocxManager::AppTemplate() {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         u"<Properties "
         u"xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
         u"xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
         u"<Template>Normal.dotm</Template><Application>Microsoft Office Word</Application>"
         u"<DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop><Company></Company>"
         u"<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
         u"<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion>"
         u"</Properties>";
}

TDateTime TDocxManager::SaveTimeUtc() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    int64_t seconds = 0;
    const char* end = epoch + std::strlen(epoch);
    auto [at, ec] = std::from_chars(epoch, end, seconds);
    // Up to the year 9999: every date written keeps four digits.
    if (ec == std::errc() && at == end && seconds >= 0 && seconds < 253402300800LL)
      return UnixToDateTime(seconds);
  }
  return LocalToUtc(Now());
}

UString TDocxManager::SettingsTemplate() {
  UString t = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:settings";
  for (auto [p, uri] : {std::pair{u"o", kNsO},
                        {u"r", kNsR},
                        {u"m", kNsM},
                        {u"v", kNsV},
                        {u"w10", kNsW10},
                        {u"w", kNsW},
                        {u"sl", u"http://schemas.openxmlformats.org/schemaLibrary/2006/main"}})
    t += UString(u" xmlns:") + p + u"=\"" + uri + u"\"";
  t += u">"
       u"<w:zoom w:percent=\"100\"/><w:defaultTabStop w:val=\"1304\"/>"
       u"<w:hyphenationZone w:val=\"425\"/><w:characterSpacingControl w:val=\"doNotCompress\"/>"
       u"<w:compat/><w:rsids><w:rsidRoot w:val=\"00ED3005\"/><w:rsid w:val=\"00ED3005\"/>"
       u"<w:rsid w:val=\"00F36F4F\"/></w:rsids>"
       u"<m:mathPr><m:mathFont m:val=\"Cambria Math\"/><m:brkBin m:val=\"before\"/>"
       u"<m:brkBinSub m:val=\"--\"/><m:smallFrac m:val=\"off\"/><m:dispDef/><m:lMargin m:val=\"0\"/>"
       u"<m:rMargin m:val=\"0\"/><m:defJc m:val=\"centerGroup\"/><m:wrapIndent m:val=\"1440\"/>"
       u"<m:intLim m:val=\"subSup\"/><m:naryLim m:val=\"undOvr\"/></m:mathPr>"
       u"<w:themeFontLang w:val=\"sv-SE\"/>"
       u"<w:clrSchemeMapping w:bg1=\"light1\" w:t1=\"dark1\" w:bg2=\"light2\" w:t2=\"dark2\" "
       u"w:accent1=\"accent1\" w:accent2=\"accent2\" w:accent3=\"accent3\" w:accent4=\"accent4\" "
       u"w:accent5=\"accent5\" w:accent6=\"accent6\" w:hyperlink=\"hyperlink\" "
       u"w:followedHyperlink=\"followedHyperlink\"/>"
       u"<w:shapeDefaults><o:shapedefaults v:ext=\"edit\" spidmax=\"2050\"/>"
       u"<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"1\"/></o:shapelayout>"
       u"</w:shapeDefaults>"
       u"<w:decimalSymbol w:val=\",\"/><w:listSeparator w:val=\";\"/>"
       u"</w:settings>";
  return t;
}

UString TDocxManager::ThemeTemplate() {
  // Script fonts of the two font lists: script tag and typeface.
  static constexpr std::array<std::pair<const char16_t*, const char16_t*>, 29> kScripts = {{
      {u"Jpan", u"MS Gothic"},
      {u"Hang", u"Malgun Gothic"},
      {u"Hans", u"SimSun"},
      {u"Hant", u"PMingLiU"},
      {u"Arab", u"Times New Roman"},
      {u"Hebr", u"Times New Roman"},
      {u"Thai", u"Angsana New"},
      {u"Ethi", u"Nyala"},
      {u"Beng", u"Vrinda"},
      {u"Gujr", u"Shruti"},
      {u"Khmr", u"DaunPenh"},
      {u"Knda", u"Tunga"},
      {u"Guru", u"Raavi"},
      {u"Cans", u"Euphemia"},
      {u"Cher", u"Plantagenet Cherokee"},
      {u"Yiii", u"Microsoft Yi Baiti"},
      {u"Tibt", u"Microsoft Himalaya"},
      {u"Thaa", u"MV Boli"},
      {u"Deva", u"Mangal"},
      {u"Telu", u"Gautami"},
      {u"Taml", u"Latha"},
      {u"Syrc", u"Estrangelo Edessa"},
      {u"Orya", u"Kalinga"},
      {u"Mlym", u"Kartika"},
      {u"Laoo", u"DokChampa"},
      {u"Sinh", u"Iskoola Pota"},
      {u"Mong", u"Mongolian Baiti"},
      {u"Viet", u"Times New Roman"},
      {u"Uigh", u"Microsoft Uighur"},
  }};
  auto fontList = [&](const char16_t* tag, const char16_t* latin) {
    UString s = UString(u"<a:") + tag + u"><a:latin typeface=\"" + latin +
                u"\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>";
    for (auto [script, face] : kScripts)
      s += UString(u"<a:font script=\"") + script + u"\" typeface=\"" + face + u"\"/>";
    return s + u"</a:" + tag + u">";
  };
  auto solid = [](const char16_t* inner) { return UString(u"<a:solidFill>") + inner + u"</a:solidFill>"; };
  auto gradient = [](const char16_t* stops, const char16_t* tail) {
    return UString(u"<a:gradFill rotWithShape=\"1\"><a:gsLst>") + stops + u"</a:gsLst>" + tail +
           u"</a:gradFill>";
  };
  const char16_t* stops1 =
      u"<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"50000\"/><a:satMod val=\"300000\"/>"
      u"</a:schemeClr></a:gs><a:gs pos=\"35000\"><a:schemeClr val=\"phClr\"><a:tint val=\"37000\"/>"
      u"<a:satMod val=\"300000\"/></a:schemeClr></a:gs><a:gs pos=\"100000\"><a:schemeClr val=\"phClr\">"
      u"<a:tint val=\"15000\"/><a:satMod val=\"350000\"/></a:schemeClr></a:gs>";
  const char16_t* stops2 =
      u"<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:shade val=\"51000\"/><a:satMod val=\"130000\"/>"
      u"</a:schemeClr></a:gs><a:gs pos=\"80000\"><a:schemeClr val=\"phClr\"><a:shade val=\"93000\"/>"
      u"<a:satMod val=\"130000\"/></a:schemeClr></a:gs><a:gs pos=\"100000\"><a:schemeClr val=\"phClr\">"
      u"<a:shade val=\"94000\"/><a:satMod val=\"135000\"/></a:schemeClr></a:gs>";
  auto line = [](const char16_t* w) {
    return UString(u"<a:ln w=\"") + w +
           u"\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\">"
           u"<a:shade val=\"95000\"/><a:satMod val=\"105000\"/></a:schemeClr></a:solidFill>"
           u"<a:prstDash val=\"solid\"/></a:ln>";
  };
  auto shadow = [](const char16_t* dist, const char16_t* alpha) {
    return UString(u"<a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"") + dist +
           u"\" dir=\"5400000\" rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha val=\"" + alpha +
           u"\"/></a:srgbClr></a:outerShdw></a:effectLst>";
  };
  UString t =
      u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      u"<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office Theme\">"
      u"<a:themeElements><a:clrScheme name=\"Office\">"
      u"<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
      u"<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
      u"<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
      u"<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1><a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2>"
      u"<a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3><a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4>"
      u"<a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5><a:accent6><a:srgbClr val=\"F79646\"/></a:accent6>"
      u"<a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink><a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink>"
      u"</a:clrScheme><a:fontScheme name=\"Office\">";
  t += fontList(u"majorFont", u"Cambria") + fontList(u"minorFont", kTemplateMinorFont);
  t += u"</a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst>";
  t += solid(u"<a:schemeClr val=\"phClr\"/>");
  t += gradient(stops1, u"<a:lin ang=\"16200000\" scaled=\"1\"/>");
  t += gradient(stops2, u"<a:lin ang=\"16200000\" scaled=\"0\"/>");
  t += u"</a:fillStyleLst><a:lnStyleLst>";
  t += line(u"9525") + line(u"25400") + line(u"38100");
  t += u"</a:lnStyleLst><a:effectStyleLst>";
  t += u"<a:effectStyle>" + shadow(u"20000", u"38000") + u"</a:effectStyle>";
  t += u"<a:effectStyle>" + shadow(u"23000", u"35000") + u"</a:effectStyle>";
  t += u"<a:effectStyle>" + shadow(u"23000", u"35000") +
       u"<a:scene3d><a:camera prst=\"orthographicFront\"><a:rot lat=\"0\" lon=\"0\" rev=\"0\"/></a:camera>"
       u"<a:lightRig rig=\"threePt\" dir=\"t\"><a:rot lat=\"0\" lon=\"0\" rev=\"1200000\"/></a:lightRig>"
       u"</a:scene3d><a:sp3d><a:bevelT w=\"63500\" h=\"25400\"/></a:sp3d></a:effectStyle>";
  t += u"</a:effectStyleLst><a:bgFillStyleLst>";
  t += solid(u"<a:schemeClr val=\"phClr\"/>");
  t += gradient(
      stops1,
      u"<a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"-80000\" r=\"50000\" b=\"180000\"/></a:path>");
  t += gradient(
      stops2,
      u"<a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\"/></a:path>");
  t += u"</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/>"
       u"</a:theme>";
  return t;
}

namespace {

// A template through the DOM: parsed, then written back out.
std::unique_ptr<TMemoryStream> DomStream(TKivSimpleDOM& ADom) {
  auto out = std::make_unique<TMemoryStream>();
  ADom.SaveToStream(*out);
  out->SetPosition(0);
  return out;
}

}  // namespace

void TDocxManager::BeginSaveToStream(TStream& AStream) {
  FOPC->OpenWrite(AStream, true);
  FOPCDoc = FOPC->CreateDocument();
  FNumberingItem = nullptr;
  WriteDocPropsCore();
  WriteDocPropsApp();
  WriteSettings();
  WriteImages();
  WriteTheme();
  WriteFontTable();
  WriteHyperlinks();
}

void TDocxManager::CommitSaveToStream() {
  FOPC->Close();
  FOPCDoc = nullptr;
}

void TDocxManager::WriteDocPropsCore() {
  TKivSimpleDOM dom;
  dom.LoadFromString(CoreTemplate());
  TKivDOMNode* root = dom.Root()->Find(u"cp:coreProperties", true);
  const TQuarnDocumentProperties* p = FDocumentProps;
  auto text = [&](const char16_t* AName, const UString& AValue) {
    if (!AValue.empty()) root->AddChild(AName, AValue);
  };
  auto date = [&](const char16_t* AName, TDateTime AValue) {
    root->AddChild(AName, WriteWordDateTime(AValue))->AddAttribute(u"xsi:type", u"dcterms:W3CDTF");
  };
  const TDateTime now = SaveTimeUtc();
  if (p) {
    text(u"dc:title", p->Title());
    text(u"dc:subject", p->Subject());
    text(u"cp:keywords", p->Tags());
    text(u"dc:description", p->Comment());
    text(u"cp:category", p->Categories());
    text(u"cp:contentStatus", p->Status());
  }
  root->AddChild(u"dc:creator", p ? p->Author() : UString());
  root->AddChild(u"cp:lastModifiedBy", p ? p->LastModifiedBy() : UString());
  root->AddChild(u"cp:revision", p && !p->Revision().empty() ? p->Revision() : UString(u"1"));
  if (p && p->LastPrinted() > 0) root->AddChild(u"cp:lastPrinted", WriteWordDateTime(p->LastPrinted()));
  // Created stays what the document says; a document that never had the date is created now.
  date(u"dcterms:created", p && p->Created() > 0 ? p->Created() : now);
  date(u"dcterms:modified", now);
  FOPC->AddDocPropsCore(*DomStream(dom));
}

void TDocxManager::WriteDocPropsApp() {
  TKivSimpleDOM dom;
  dom.LoadFromString(AppTemplate());
  if (const TQuarnDocumentProperties* p = FDocumentProps) {
    TKivDOMNode* root = dom.Root()->Find(u"Properties", true);
    auto set = [&](const char16_t* AName, const UString& AValue) {
      if (AValue.empty()) return;
      if (TKivDOMNode* n = root->Find(AName, false))
        n->SetContent(AValue);
      else
        root->AddChild(AName, AValue);
    };
    set(u"Template", p->Template());
    set(u"Company", p->Company());
    set(u"HyperlinkBase", p->HyperlinkBase());
  }
  FOPC->AddDocPropsApp(*DomStream(dom));
}

void TDocxManager::WriteTheme() {
  TKivSimpleDOM dom;
  // The document's own theme where it has one it can read (its colours and fonts are what the
  // formatting names by reference); otherwise the built-in theme.
  bool own = false;
  if (!FTheme.empty()) {
    try {
      dom.LoadFromString(FTheme);
      own = dom.Root()->Find(u"a:theme/a:themeElements", false) != nullptr;
    } catch (const Exception&) {
      own = false;
    }
  }
  if (!own) {
    dom.Clear();
    dom.LoadFromString(ThemeTemplate());
  }
  auto setLatin = [&](const char16_t* APath, const UString& AFace) {
    if (AFace.empty()) return;
    if (TKivDOMNode* n = dom.Root()->Find(APath, false)) n->Attributes().Update(u"typeface", AFace);
  };
  setLatin(u"a:theme/a:themeElements/a:fontScheme/a:majorFont/a:latin", FThemeMajorFont);
  setLatin(u"a:theme/a:themeElements/a:fontScheme/a:minorFont/a:latin", FThemeMinorFont);
  FOPC->AddTheme(*DomStream(dom));
}

void TDocxManager::WriteFontTable() {
  // The design class of each family the loaded document declared: a family the reading machine
  // lacks is set in a stand-in of that class, so a serif face stays serif after the document is
  // saved. Nothing declared, no table, as before.
  const std::vector<std::pair<UString, os::TFontClass>> declared = os::DeclaredFontClasses();
  if (declared.empty()) return;
  TKivSimpleDOM dom;
  dom.LoadFromString(
      u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      u"<w:fonts xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>");
  TKivDOMNode* fonts = dom.Root()->Find(u"w:fonts", true);
  for (const auto& [name, cls] : declared) {
    const char16_t* family = cls == os::fcSerif ? u"roman" : cls == os::fcMono ? u"modern" : u"swiss";
    TKivDOMNode* font = fonts->AddChild(u"w:font");
    font->AddAttribute(u"w:name", name);
    font->AddChild(u"w:family")->AddAttribute(u"w:val", family);
    font->AddChild(u"w:pitch")->AddAttribute(u"w:val", cls == os::fcMono ? u"fixed" : u"variable");
  }
  FOPC->AddFontTable(*DomStream(dom));
}

void TDocxManager::WriteSettings() {
  TKivSimpleDOM dom;
  UString xml = SettingsTemplate();
  // The background is shown only where the settings say so; the element follows w:zoom.
  if (FDisplayBackground) {
    const UString zoom = u"<w:zoom w:percent=\"100\"/>";
    if (const size_t at = xml.find(zoom); at != UString::npos)
      xml.insert(at + zoom.size(), u"<w:displayBackgroundShape/>");
  }
  dom.LoadFromString(xml);
  TKivDOMNode* settings = dom.Root()->Find(u"w:settings", true);
  const TQuarnDOPProtection* prot = FDOP->Protection();
  if (prot->Editing() != adpeNone) {
    TKivDOMNode* n = settings->AddChild(u"w:documentProtection");
    static constexpr const char16_t* kEdit[] = {u"", u"readOnly", u"comments", u"forms", u"trackChanges"};
    n->AddAttribute(u"w:edit", kEdit[prot->Editing()]);
    // One enforcement attribute: an enforced restriction, forms included, says "1".
    if (prot->Enforcement())
      n->AddAttribute(u"w:enforcement", u"1");
    else if (prot->Editing() == adpeForms)
      n->AddAttribute(u"w:enforcement", u"0");
    auto addText = [n](const char16_t* name, const UString& v) {
      if (!v.empty()) n->AddAttribute(name, v);
    };
    addText(u"w:cryptProviderType", prot->CryptProviderType());
    addText(u"w:cryptAlgorithmClass", prot->CryptAlgorithmClass());
    addText(u"w:cryptAlgorithmType", prot->CryptAlgorithmType());
    addText(u"w:cryptAlgorithmSid", prot->CryptAlgorithmSid());
    if (prot->CryptSpinCount() > 0) n->AddAttribute(u"w:cryptSpinCount", prot->CryptSpinCount());
    addText(u"w:hash", prot->Hash());
    addText(u"w:salt", prot->Salt());
  }
  // The separators of the library's format settings, never the process locale.
  const FormatSettings& fs = DefaultFormatSettings();
  if (TKivDOMNode* n = settings->Find(u"w:decimalSymbol", false))
    n->Attributes().Update(u"w:val", UString(1, fs.DecimalSeparator));
  if (TKivDOMNode* n = settings->Find(u"w:listSeparator", false))
    n->Attributes().Update(u"w:val", UString(1, fs.ListSeparator));
  if (TKivDOMNode* n = settings->Find(u"w:defaultTabStop", false))
    n->Attributes().Update(u"w:val", FDOP->TabWidth() * 20);
  // The document's mapping of theme colour names, which the theme colour references it writes
  // resolve through.
  if (TKivDOMNode* n = settings->Find(u"w:clrSchemeMapping", false))
    for (size_t i = 0; i < std::size(kMappingNames); ++i)
      n->Attributes().Update(kMappingNames[i], kSchemeSlotNames[FDOP->ColorMapping()[i]]);
  if (FEvenHeaders) settings->AddChild(u"w:evenAndOddHeaders");
  if (FTrackRevisions) settings->AddChild(u"w:trackRevisions");
  // Lines set without their fonts' external leading keep that setting, ahead of the named
  // settings as their order in the element asks.
  if (TKivDOMNode* compat = settings->Find(u"w:compat", false); compat && FDOP->NoFontLeading())
    compat->AddChild(u"w:noLeading");
  // A document under the plain order of styles says so: without the setting a reader keeps a
  // table style's font size against the default paragraph style's.
  if (TKivDOMNode* compat = settings->Find(u"w:compat", false); compat && !FDOP->TableSizeOverDefaultPara()) {
    TKivDOMNode* n = compat->AddChild(u"w:compatSetting");
    n->AddAttribute(u"w:name", u"overrideTableStyleFontSizeAndJustification");
    n->AddAttribute(u"w:uri", u"http://schemas.microsoft.com/office/word");
    n->AddAttribute(u"w:val", u"1");
  }
  FOPC->AddSettings(*DomStream(dom));
}

void TDocxManager::WriteImages() {
  // Picture bullets number on after the document's pictures, so the two never share a part name.
  int32_t index = 0;
  for (TQuarnPictures* store : {FPictures, FNumberings->PictBullets()})
    for (TQuarnPicture* p : *store) {
      p->SetTempName(UString());
      p->SetTempIndex(++index);
    }
}

void TDocxManager::WriteHyperlinks() {
  for (TQuarnHyperlink* h : *FHyperlinks) {
    if (h->Type_() != ahtURL) continue;
    TOPCItem* item = FOPC->ItemCreateExternal(FOPCDoc, opcrel::Hyperlink, h->Address());
    h->SetId(item->GetId());
  }
}

UString TDocxManager::WriteImage(TQuarnPicture* APicture) {
  UString ext = APicture->Ext();
  TOPCItem* item;
  if (!APicture->TempName().empty()) {
    item = FOPC->AddImage(APicture->TempIndex(), ext, nullptr);
  } else {
    TMemoryStream& data = APicture->OrigData();
    data.SetPosition(0);
    item = FOPC->AddImage(APicture->TempIndex(), ext, &data);
    APicture->SetTempName(u"Done");
    data.SetPosition(0);
  }
  return item->GetId();
}

UString TDocxManager::WriteRel(void* AObject) {
  // Only pointers into the document's stores are pictures; they are compared, never cast blind.
  auto* p = static_cast<TQuarnPicture*>(AObject);
  if (AObject && (FPictures->Find(p) >= 0 || FNumberings->PictBullets()->Find(p) >= 0)) return WriteImage(p);
  throw Exception("Unknown object in WriteRel");
}

std::unique_ptr<TDocxDocument> TDocxManager::CreateDocument() {
  auto doc = std::make_unique<TDocxDocument>();
  doc->ErrorSink().SetErrorEvent([this](TKivPErrors* e) { ErrorError(e); });
  TStringKivList& attrs = doc->Root()->RootAttributes();
  attrs.Clear();
  attrs.AddNameValue(u"xmlns:ve", u"http://schemas.openxmlformats.org/markup-compatibility/2006");
  attrs.AddNameValue(u"xmlns:o", kNsO);
  attrs.AddNameValue(u"xmlns:r", kNsR);
  attrs.AddNameValue(u"xmlns:m", kNsM);
  attrs.AddNameValue(u"xmlns:v", kNsV);
  attrs.AddNameValue(u"xmlns:wp", u"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
  attrs.AddNameValue(u"xmlns:w10", kNsW10);
  attrs.AddNameValue(u"xmlns:w", kNsW);
  attrs.AddNameValue(u"xmlns:wne", u"http://schemas.microsoft.com/office/word/2006/wordml");
  return doc;
}

std::unique_ptr<TDocxDocument> TDocxManager::CreateHeaderFooter(bool AIsHeader, int32_t AIndex,
                                                                TOPCItem*& AItem) {
  auto doc = CreateDocument();
  doc->Root()->SetType(AIsHeader ? strdtHeader : strdtFooter);
  AItem = AIsHeader ? FOPC->CreateHeader(AIndex) : FOPC->CreateFooter(AIndex);
  return doc;
}

namespace {

// A part document of one of the story-list kinds, with its list created.
std::unique_ptr<TDocxDocument> WithList(std::unique_ptr<TDocxDocument> ADoc, TST_RootDocType AType) {
  T__ROOT__& root = *ADoc->Root();
  root.SetType(AType);
  if (AType == strdtFootnotes) root.Create_Footnotes();
  if (AType == strdtEndnotes) root.Create_Endnotes();
  if (AType == strdtComments) root.Create_Comments();
  return ADoc;
}

}  // namespace

std::unique_ptr<TDocxDocument> TDocxManager::CreateFootnotes() {
  return WithList(CreateDocument(), strdtFootnotes);
}
std::unique_ptr<TDocxDocument> TDocxManager::CreateEndnotes() {
  return WithList(CreateDocument(), strdtEndnotes);
}
std::unique_ptr<TDocxDocument> TDocxManager::CreateComments() {
  return WithList(CreateDocument(), strdtComments);
}

void TDocxManager::CreateStyles() { FDocxStyles = std::make_unique<TDocxStyles>(); }
void TDocxManager::CreateNumbering() { FDocxNumbering = std::make_unique<TDocxNumbering>(); }

namespace {

template <class TDoc>
void SavePart(TOPC_DOCX& AOPC, TDoc& ADoc, TOPCItem* AItem, const std::type_info& AFilter) {
  std::unique_ptr<TStream> s = AOPC.ItemCreateStream(AItem);
  ADoc.SaveToStream(*s, &AFilter);
  AOPC.ItemCloseStream(AItem, std::move(s));
  AOPC.ItemClose(AItem);
  // Frees the written tree at once: a large document is not held twice.
  ADoc.Root()->Clear();
}

}  // namespace

void TDocxManager::WriteMainDocument() {
  if (!FOPCDoc) throw Exception("OPC document is not created");
  FDocxDocument->SetRIdEvent([this](void* o) { return WriteRel(o); });
  FDocxDocument->Root()->SetType(strdtMain);
  SavePart(*FOPC, *FDocxDocument, FOPCDoc, typeid(TCT_Document));
}

void TDocxManager::WriteHeaderFooter(TDocxDocument& ADoc, TOPCItem* AItem, bool AIsHeader) {
  ADoc.SetRIdEvent([this](void* o) { return WriteRel(o); });
  ADoc.Root()->SetType(AIsHeader ? strdtHeader : strdtFooter);
  SavePart(*FOPC, ADoc, AItem, typeid(TCT_Document));
}

void TDocxManager::WriteFootnotes(TDocxDocument& ADoc) {
  TOPCItem* item = FOPC->CreateFootnotes();
  ADoc.SetRIdEvent([this](void* o) { return WriteRel(o); });
  SavePart(*FOPC, ADoc, item, typeid(TCT_Document));
}

void TDocxManager::WriteEndnotes(TDocxDocument& ADoc) {
  TOPCItem* item = FOPC->CreateEndnotes();
  ADoc.SetRIdEvent([this](void* o) { return WriteRel(o); });
  SavePart(*FOPC, ADoc, item, typeid(TCT_Document));
}

void TDocxManager::WriteComments(TDocxDocument& ADoc) {
  TOPCItem* item = FOPC->CreateComments();
  SavePart(*FOPC, ADoc, item, typeid(TCT_Document));
}

void TDocxManager::WriteStyles() {
  if (!FDocxStyles) CreateStyles();
  SavePart(*FOPC, *FDocxStyles, FOPC->CreateStyles(), typeid(TCT_Styles));
}

UString TDocxManager::WriteNumberingImage(TQuarnPicture* APicture) {
  // The bullet's picture is related from the numbering part, which therefore exists (and is
  // the container's current part) before its content is serialised.
  if (!FNumberingItem) FNumberingItem = FOPC->CreateNumbering();
  return WriteImage(APicture);
}

void TDocxManager::WriteNumbering() {
  if (!FDocxNumbering) CreateNumbering();
  TOPCItem* item = FNumberingItem ? FNumberingItem : FOPC->CreateNumbering();
  FNumberingItem = nullptr;
  SavePart(*FOPC, *FDocxNumbering, item, typeid(TCT_Numbering));
}

}  // namespace quarn
