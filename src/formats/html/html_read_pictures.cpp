#include "formats/html/html_read_internal.h"

namespace quarn {

// --- pictures -----------------------------------------------------------------------------------------

TQuarnPicture* THtmlWalker::LoadPicture(const UString& ASrc) {
  TQuarnPictures* pics = FDoc->Pictures();
  if (TQuarnPicture* p = pics->Find(ASrc)) return p;
  TQuarnPicture* p = ReadPicture(ASrc);
  // Bytes that decode to no picture are not kept: the page shows the picture as missing.
  if (p && (p->Unsupported() || p->Width() <= 0 || p->Height() <= 0)) {
    pics->Remove(p);
    return nullptr;
  }
  return p;
}

TQuarnPicture* THtmlWalker::ReadPicture(const UString& ASrc) {
  TQuarnPictures* pics = FDoc->Pictures();
  UString file;
  if (FOwner.FGetFileEvent) {
    FOwner.FGetFileEvent(ASrc, file);
    if (!file.empty()) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(Utf16ToUtf8(file), ec)) return nullptr;
    }
  }
  try {
    if (const TQuarnMimeResource* r = file.empty() ? FOwner.MimeResource(ASrc) : nullptr) {
      // A picture of the MIME message the page came in.
      UString type = Utf8ToUtf16(r->ContentType);
      UString ext = type.rfind(u"image/", 0) == 0 ? type.substr(6) : UString(u"png");
      if (ext == u"jpeg") ext = u"jpg";
      TBytesStream s(r->Bytes);
      return pics->AddPicture(s, ext, ASrc);
    }
    if (file.empty() && ASrc.rfind(u"data:", 0) == 0) {
      // data:[type][;base64],payload: the writer's form for pictures without a folder.
      size_t comma = ASrc.find(u',');
      if (comma == UString::npos || ASrc.substr(0, comma).find(u";base64") == UString::npos) return nullptr;
      std::string bytes = KIVDecodeBase64(Utf16ToUtf8(UStringView(ASrc).substr(comma + 1)));
      UString type = LowerCase(UStringView(ASrc).substr(5, ASrc.find(u';') - 5));
      UString ext = type.rfind(u"image/", 0) == 0 ? type.substr(6) : UString(u"png");
      if (ext == u"jpeg") ext = u"jpg";
      TBytesStream s(bytes);
      return pics->AddPicture(s, ext, ASrc);
    }
    if (file.empty()) {
      // Local files only: an address with a scheme is never fetched.
      if (ASrc.find(u"://") != UString::npos || ASrc.find(u':') != UString::npos || FOwner.FFilename.empty())
        return nullptr;
      UString src = ASrc.substr(0, ASrc.find_first_of(u"?#"));
      std::filesystem::path p =
          std::filesystem::path(Utf16ToUtf8(FOwner.FFilename)).parent_path() / Utf16ToUtf8(src);
      file = Utf8ToUtf16(p.string());
    }
    std::error_code ec;
    std::string path = Utf16ToUtf8(file);
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    if (std::filesystem::file_size(path, ec) > (uint64_t(64) << 20)) return nullptr;
    TFileStream f(path, fmOpenRead | fmShareDenyNone);
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    return pics->AddPicture(f, Utf8ToUtf16(LowerCase(std::string_view(ext))), ASrc);
  } catch (const Exception&) {
    return nullptr;  // not a picture we can read: shown as missing
  }
}

void THtmlWalker::Image(TKivHtmlDOMNode* ANode) {
  if (!HasAttr(ANode, u"src")) return;
  Push();
  TQuarnPicture* pic = LoadPicture(Trim(Attr(ANode, u"src")));
  if (pic) {
    DoCSS(ANode);
    TQuarnLogPara* para = CurPara();
    TQuarnCharRunGraphic* run = para->Runs()->AddGraphic(pic);
    TQuarnGraphicObj* g = run->Graphic();
    g->SetWrap(agowInLine);
    double ow = g->Width(), oh = g->Height();
    double w = -1, h = -1, v;
    auto px = [&](UStringView name, double& out) {
      if (ParseDouble(Attr(ANode, name), v) && v > 0 && v < 1e6) out = v * 72 / 96;
    };
    px(u"width", w);
    px(u"height", h);
    // A picture of no size keeps whatever was given: no proportion can be taken from it.
    if (w > 0 && h <= 0 && ow > 0) h = oh * w / ow;
    if (h > 0 && w <= 0 && oh > 0) w = ow * h / oh;
    if (w > 0 && w <= 20000) g->SetWidth(w);
    if (h > 0 && h <= 20000) g->SetHeight(h);
    double hs = -1, vs = -1;
    px(u"hspace", hs);
    px(u"vspace", vs);
    double gw = g->Width(), gh = g->Height();
    if (hs > 0 && gw > 0 && hs < 10000) {
      g->SetWidth(gw + 2 * hs);
      if (auto* gp = dynamic_cast<TQuarnGraphicPicture*>(g)) {
        gp->SetCropLeft(-hs / gw);
        gp->SetCropRight(-hs / gw);
      }
    }
    if (vs > 0 && gh > 0 && vs < 10000) {
      g->SetHeight(gh + 2 * vs);
      if (auto* gp = dynamic_cast<TQuarnGraphicPicture*>(g)) {
        gp->SetCropTop(-vs / gh);
        gp->SetCropBottom(-vs / gh);
      }
    }
  } else {
    // What the author wrote for a picture that cannot be shown stands in its place, as a browser
    // shows it; a picture without one leaves nothing.
    UString alt = Trim(Attr(ANode, u"alt"));
    if (!alt.empty()) {
      FlushText();
      AddText(u" " + alt + u" ");
    }
  }
  Pop();
  Push();
  if (!ANode->Content().empty()) AddText(ANode->Content());
  WalkChildren(ANode);
  Pop();
}

void THtmlWalker::Anchor(TKivHtmlDOMNode* ANode) {
  // A note's link back to its reference is no text of the note: the note's mark stands for it.
  if (FInNote && IsBackLink(ANode)) return;
  if (auto it = FNotes.find(ANode);
      it != FNotes.end() && !it->second.Done && !FInNote && !FNoSkip && FParas == FDoc->Paras()) {
    ReadNote(it->second);
    return;
  }
  Push();
  bool raw = FRaw;
  FRaw = false;
  UString name = Attr(ANode, u"name");
  if (name.empty()) name = Attr(ANode, u"id");
  TQuarnBookmark* bm = nullptr;
  if (!name.empty() && !Strict() && !FDoc->Bookmarks()->Find(name)) {
    FlushText();
    TQuarnLogPara* para = CurPara();
    auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
    TQuarnFieldSelectionImpl* s = sel.get();
    bm = FDoc->Bookmarks()->Add(name, std::move(sel));
    TQuarnCharRunLinked* run = para->Runs()->AddLinked(nullptr, bm, acrltBookmark);
    s->SetFirstPara(para);
    s->SetLastPara(para);
    s->SetFirstRun(run);
    s->SetLastRun(run);
  }
  UString saved = FCurrURL;
  if (HasAttr(ANode, u"href")) {
    FlushBlank();
    FCurrURL = Trim(Attr(ANode, u"href"));
    FCHP->SetUnderline(oqcuSingle);
    FCHP->SetColor(kLinkBlue);
  }
  BeforeElement(ANode, false);
  WalkChildren(ANode);
  FlushText();
  if (bm) {
    auto* s = dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection());
    TQuarnLogPara* para = CurPara();
    if (s && s->FirstRun() && !(s->FirstPara() == para && para->CRLast() == s->FirstRun()))
      para->EndBookmark(bm);
  }
  FCurrURL = saved;
  Pop();
  FRaw = raw;
}

void THtmlWalker::Change(TKivHtmlDOMNode* ANode, bool ADeleted) {
  FlushText();
  TQuarnRevisionType savedType = FRevType;
  UString savedAuthor = FRevAuthor;
  TDateTime savedDate = FRevDate;
  FRevType = ADeleted ? artDelete : artInsert;
  // Our pages give the change's author (data-author) and time (datetime, as ISO text).
  FRevAuthor = Trim(Attr(ANode, u"data-author"));
  TDateTime date = 0;
  FRevDate = XmlTryStrToDateTime(Trim(Attr(ANode, u"datetime")), date) ? date : 0;
  Plain(ANode);
  FRevType = savedType;
  FRevAuthor = savedAuthor;
  FRevDate = savedDate;
}

TQuarnCharRun* THtmlWalker::Revised(TQuarnCharRun* ARun) {
  if (FRevType == artUnknown || !ARun) return ARun;
  TQuarnLogDocEditor* editor = FDoc;
  if (editor && editor->Revision()) {
    ARun->AddRevision(editor->Revision()->FileAdd(++FRevIds, FRevDate, FRevAuthor, FRevType));
  } else {
    auto* rev = new TQuarnRevisionData();
    rev->SetRevType(FRevType);
    rev->SetAuthor(FRevAuthor);
    rev->SetDate(FRevDate);
    ARun->AddRevision(rev);
  }
  return ARun;
}

}  // namespace quarn
