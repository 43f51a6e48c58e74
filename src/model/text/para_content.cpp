// Building a paragraph's content: formatted text, tabs and breaks, whole runs, bookmarks,
// comments, fields, form fields, hyperlinks, pictures, graphics and text boxes, appended at the
// end or inserted at a character position.
#include <algorithm>
#include <memory>

#include "base/exception.h"
#include "model/core/picture_types.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/platform/url_utils.h"
#include "model/props/styles.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_selection.h"
#include "model/text/root_data.h"

namespace quarn {

namespace {
// Stands in as the visible text of a form field that has nothing else to show: an empty text
// default, a list index outside its entries, or an appended check box.
const UString kFourSpaces = u"    ";
}  // namespace

// --- text ------------------------------------------------------------------------------------------

TQuarnCharRun* TQuarnLogPara::InsertCharRun(int32_t ACP) {
  // Makes an empty text run at the position and gives it inherited properties; the caller fills in
  // the text. An empty paragraph, a position at or past the end, and a position where no run is
  // found all lead to a plain append.
  TQuarnCharRun* n;
  if (RunList().Empty() || ACP >= EndOfParaPos()) {
    n = RunList().Add();
  } else {
    TQuarnCharRun* r = RunList().FindAbsolute(ACP, true);
    if (!r) {
      n = RunList().Add();
    } else if (ACP > r->StartPos() && r->IsNotAtom()) {
      // SplitAndInsert leaves the left half in r and returns the right half, already in the list.
      // Inserting at the right half's index therefore puts the new run between the two. The index
      // has to be read after the split.
      TQuarnCharRun* right = RunList().SplitAndInsert(r, ACP);
      n = RunList().Insert(right->Index());
    } else {
      // Either the position is at the run's start, so there is nothing to split, or the run is an
      // atom, which cannot be split. In both cases the new run goes in front of it.
      n = RunList().Insert(r->Index());
    }
  }
  DoInheritCHPX(n);
  return n;
}

// One pass over the text: each segment (its leading codes and the characters up to the next
// backslash) is read from a view of the text, so only the segment's own characters are copied.
void TQuarnLogPara::InsertFormattedText(const TQuarnCHPX* ACHPX, int32_t ACharPos, const UString& AText) {
  // Settled once, before the loop, because the first segment inserted already changes the end of
  // the paragraph. When true, each later segment is appended as well, so the segments keep their
  // order.
  const bool atEnd = ACharPos >= EndOfParaPos();
  int32_t pos = ACharPos;
  UStringView text = AText;
  // The body runs at least once, so an empty text still leaves one empty run at the position. The
  // loop ends when no backslash follows the current segment.
  do {
    TQuarnCharRun* r = InsertCharRun(pos);
    TQuarnCHPX* c = r->AddCHPX();
    // The caller's properties go in before the codes are read, so the codes in the text are
    // applied on top of them.
    if (ACHPX) c->Merge(ACHPX);
    DoInheritCHPX(r);
    UStringView rest = r->CHPX()->ApplyFmtCodes(text);
    // AddCHPX above made a property set whether or not it was needed. If neither ACHPX,
    // inheritance nor the codes put anything into it, it is dropped again.
    r->DeleteCHPXIfEmpty();
    size_t bs = rest.find(u'\\');
    r->SetText(UString(rest.substr(0, bs)));
    // The remainder keeps its leading backslash, so the next round reads it as the start of a
    // code. With a backslash at index 3 of rest, this run gets characters 0 to 2 and the next
    // round starts at index 3. Without a backslash, substr takes everything and the loop ends.
    text = bs == UStringView::npos ? UStringView() : rest.substr(bs);
    pos = atEnd ? QuarnEndPos : r->EndPos();
  } while (!text.empty());
  InvalidateFind();
  MakeDirty();
}

// Same as the full form with no extra properties: only inheritance and the codes in the text shape
// the runs.
void TQuarnLogPara::InsertFormattedText(int32_t ACharPos, const UString& AText) {
  InsertFormattedText(nullptr, ACharPos, AText);
}

// QuarnEndPos counts as past the end of the paragraph, so it selects the append path of the insert
// method. The other Append methods here that forward to an Insert method use it in the same way.
void TQuarnLogPara::AppendFormattedText(const TQuarnCHPX* ACHPX, const UString& AText) {
  InsertFormattedText(ACHPX, QuarnEndPos, AText);
}

void TQuarnLogPara::AppendFormattedText(const UString& AText) {
  InsertFormattedText(nullptr, QuarnEndPos, AText);
}

// The text first gets a run of its own, which is then offered to the run before it for combining.
// r must not be used after Combine, as it may have been merged away.
void TQuarnLogPara::InsertPlainText(int32_t ACharPos, const UString& AText) {
  TQuarnCharRun* r = InsertCharRun(ACharPos);
  r->SetText(AText);
  if (TQuarnCharRun* p = RunList().Prev(r)) RunList().Combine(p, r);
  InvalidateFind();
  MakeDirty();
}

// Lines after the first go into new paragraphs; the paragraph is split at the insertion point
// first, so the text that followed it ends up after the last inserted line.
void TQuarnLogPara::InsertFileText(int32_t ACharPos, const UString& AText) {
  // cur is the paragraph being filled and pos the 1-based position in it. Inserting "ab", CR, LF,
  // "cd" at 3 into "wxyz" gives "wxabyz" with pos 5. The CR then moves "yz" to a new paragraph,
  // the LF is dropped, and "cd" goes in at 1, leaving "wxab" and "cdyz".
  TQuarnLogPara* cur = this;
  // Clamps the position into the paragraph. The inner max keeps the upper bound at 1 or more for
  // an empty paragraph, and the next line raises zero or negative positions to 1.
  int32_t pos = std::min(ACharPos, std::max(EndOfParaPos(), 1));
  if (pos < 1) pos = 1;
  UString pending;
  // Ordinary characters are gathered and inserted as one piece. The flush has to come before every
  // tab or paragraph break and once after the loop, because pos must already count the pending
  // characters when the next item is placed.
  auto flush = [&]() {
    if (pending.empty()) return;
    cur->InsertPlainText(pos, pending);
    pos += static_cast<int32_t>(pending.size());
    pending.clear();
  };
  const size_t n = AText.size();
  for (size_t i = 0; i < n; ++i) {
    UChar c = AText[i];
    if (c == 9) {
      flush();
      cur->InsertTab(pos);
      ++pos;
    } else if (c == 13) {
      flush();
      // A paragraph that belongs to no list has nowhere to put a new one, so the break is dropped
      // and the following text continues in the same paragraph.
      if (!cur->FParas) continue;
      TQuarnLogPara* np = cur->FParas->Insert(cur->Index() + 1);
      // At the end of the paragraph there is nothing to carry over, and the new paragraph starts
      // out empty.
      if (pos < cur->EndOfParaPos()) {
        TQuarnCharRun* r = cur->RunList().FindAbsolute(pos, true);
        if (r) {
          int32_t from = r->Index();
          if (pos > r->StartPos() && r->IsNotAtom()) {
            // Split hands back the right half, which becomes the first run of the new paragraph.
            // The whole runs behind r follow it, so the order is kept and from has to skip r
            // itself. When the position falls on a run's start or on an atom, r moves along whole.
            np->RunList().Add(cur->RunList().Split(r, pos));
            from = r->Index() + 1;
          }
          cur->RunList().Move(from, np->Runs());
        }
      }
      // Moving from the first run onwards can leave this paragraph without runs, so an empty one
      // is added. The same is done after the loop for the last paragraph, for instance when the
      // text ends in a CR at the end of the original paragraph.
      if (cur->RunList().Empty()) cur->RunList().Add();
      cur->InvalidateFind();
      cur = np;
      // The next characters go in front of whatever was carried over, which is how the old
      // remainder ends up behind the last inserted line.
      pos = 1;
    } else if (c >= 32) {
      // Codes below 32 other than tab and CR are left out. A CR LF pair therefore makes one new
      // paragraph, while a lone LF makes none and joins the text on both sides.
      pending += c;
    }
  }
  flush();
  if (cur->RunList().Empty()) cur->RunList().Add();
  cur->InvalidateFind();
  cur->MakeDirty();
}

// --- placing new runs --------------------------------------------------------------------------

// The shared rule: in an empty paragraph the run is appended; after an atom it follows the atom
// (taking the atom's properties when asked); inside other runs the run is split and the new run
// goes between the halves.
TQuarnCharRun* TQuarnLogPara::PlaceNewRun(int32_t ACharPos, TQuarnCharRun* ANew, bool ACopyAtomCHPX,
                                          bool ABeforeTab) {
  // The new run goes into the list as it is, with no inherited properties; callers that want those
  // call DoInheritCHPX afterwards. The caller creates the run, and the same pointer is returned so
  // that it can be cast back to its own class.
  TQuarnCharRun* r = RunList().Empty() ? nullptr : RunList().FindAbsolute(ACharPos, false);
  if (!r) {
    RunList().Add(ANew);
  } else if (r->IsAtom()) {
    // The exception for breaks: at a tab the break goes in front of it, where other new runs go
    // behind. The atom's properties are not copied in this case.
    if (ABeforeTab && r->Type_() == acrtTab) {
      RunList().Insert(r->Index(), ANew);
    } else {
      if (ACopyAtomCHPX) ANew->SetCHPX(r->CHPX());
      RunList().Insert(r->Index() + 1, ANew);
    }
  } else {
    // The max keeps the split point from falling before the start of the run that was found.
    TQuarnCharRun* right = RunList().SplitAndInsert(r, std::max(ACharPos, r->StartPos()));
    RunList().Insert(right->Index(), ANew);
  }
  InvalidateFind();
  MakeDirty();
  return ANew;
}

TQuarnCharRunTab* TQuarnLogPara::InsertTab(int32_t ACharPos) {
  return static_cast<TQuarnCharRunTab*>(PlaceNewRun(ACharPos, new TQuarnCharRunTab(Runs()), true, false));
}

TQuarnCharRunBreak* TQuarnLogPara::InsertBreak(TQuarnCharRunBreakType ABreakType, int32_t ACharPos) {
  return static_cast<TQuarnCharRunBreak*>(
      PlaceNewRun(ACharPos, new TQuarnCharRunBreak(Runs(), ABreakType), false, true));
}

TQuarnCharRunFootnote* TQuarnLogPara::InsertFootnote(int32_t ACharPos) {
  return static_cast<TQuarnCharRunFootnote*>(
      PlaceNewRun(ACharPos, new TQuarnCharRunFootnote(Runs(), false, false), true, false));
}

TQuarnCharRunFootnote* TQuarnLogPara::InsertFootnoteRef(int32_t ACharPos) {
  return static_cast<TQuarnCharRunFootnote*>(
      PlaceNewRun(ACharPos, new TQuarnCharRunFootnote(Runs(), true, false), true, false));
}

// Takes a finished run, in contrast to the overload with only a position, which makes an empty
// one. The run joins this paragraph's list, and a null run is ignored.
void TQuarnLogPara::InsertCharRun(int32_t ACP, TQuarnCharRun* ACR) {
  if (!ACR) return;
  // Before an atom, not after it, and with the run's own properties.
  PlaceNewRun(ACP, ACR, false, false);
  // PlaceNewRun puts the run behind an atom. If the position was at or before that atom's start,
  // the two are swapped, so the run ends up in front.
  if (TQuarnCharRun* prev = RunList().Prev(ACR); prev && prev->IsAtom() && ACP <= prev->StartPos()) {
    // The qualified call picks the base list's Move, which changes the order within one list. The
    // run list has a Move of its own that hands runs to another list, as InsertFileText uses it.
    // The runs are renumbered afterwards because other methods here depend on Index().
    RunList().ObjectList::Move(ACR->Index(), prev->Index());
    RunList().Reindex();
  }
}

// A paragraph made of a single one-character text run takes the runs in front of it.
void TQuarnLogPara::InsertCharRuns(int32_t ACP, TQuarnCharRuns* ARuns) {
  if (!ARuns || ARuns->Empty()) return;
  int32_t at;
  if (RunList().Count() == 1 && RunList().Items(0)->IsNotAtom() &&
      RunList().Items(0)->GetText().size() == 1) {
    at = 0;
  } else {
    TQuarnCharRun* r = RunList().Empty() ? nullptr : RunList().FindAbsolute(ACP, false);
    if (!r) {
      at = RunList().Count();
    } else if (r->IsAtom()) {
      at = r->Index() + 1;
    } else {
      TQuarnCharRun* right = RunList().SplitAndInsert(r, std::max(ACP, r->StartPos()));
      at = right->Index();
    }
  }
  // Runs are detached from the front and inserted at rising indexes, so they keep their order.
  // ARuns ends up empty but is not deleted here.
  while (!ARuns->Empty()) {
    TQuarnCharRun* r = ARuns->Detach(0);
    RunList().Insert(at++, r);
  }
  ARuns->Reindex();
  InvalidateFind();
  MakeDirty();
}

void TQuarnLogPara::AppendTab(int32_t ACount) {
  for (int32_t i = 0; i < ACount; ++i) DoInheritCHPX(RunList().AddTab());
  InvalidateFind();
}

void TQuarnLogPara::AppendBreak(TQuarnCharRunBreakType ABreakType) { InsertBreak(ABreakType, QuarnEndPos); }

void TQuarnLogPara::AppendCharRun(TQuarnCharRun* ACR) {
  if (!ACR) return;
  // Read before the add, because Last() returns the new run afterwards.
  TQuarnCharRun* prev = RunList().Last();
  RunList().Add(ACR);
  if (prev) RunList().Combine(prev, ACR);
  InvalidateFind();
}

void TQuarnLogPara::Append(TQuarnCharRuns* ARuns) {
  if (!ARuns || ARuns == Runs()) return;
  TQuarnCharRun* prev = RunList().Last();
  RunList().Add(ARuns);
  if (prev) RunList().Combine(prev, RunList().Last());
  InvalidateFind();
}

// Takes the runs from another paragraph and then tries to join the two at the seam. A paragraph is
// not appended to itself.
void TQuarnLogPara::Append(const TQuarnLogPara* Para) {
  if (!Para || Para == this) return;
  TQuarnCharRun* prev = RunList().Last();
  int32_t first = RunList().Count();
  RunList().Append(Para->Runs());
  // first is the index the first added run got, so it is the direct neighbour of the old last run.
  // With 3 runs before, the pair is runs 2 and 3. The count check covers a source paragraph that
  // adds no runs.
  if (prev && first < RunList().Count()) RunList().Combine(prev, RunList().Items(first));
  InvalidateFind();
}

// --- bookmarks and comments ---------------------------------------------------------------------

bool TQuarnLogPara::BookmarkNameTaken(const UString& AName) const {
  // With no bookmark store the name counts as free, so callers check for the store themselves. A
  // name already in use is also reported to the error list, if the document has one, so callers
  // need only return null.
  TQuarnRootData* rd = RootData();
  if (!rd || !rd->Bookmarks() || !rd->Bookmarks()->Find(AName)) return false;
  if (rd->Errors()) rd->Errors()->Error(AName, 4100);
  return true;
}

// Places only the start marker, leaving the last paragraph and last run of the selection unset.
// EndBookmark closes the range later, from this paragraph or another one.
TQuarnBookmark* TQuarnLogPara::InsertBookmark(int32_t ACharPos, const UString& AName) {
  TQuarnRootData* rd = RootData();
  if (!rd || !rd->Bookmarks() || BookmarkNameTaken(AName)) return nullptr;
  auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
  // The raw pointer is kept because ownership moves to the bookmark, which must exist before the
  // markers that refer to it. The runs can only be entered in the selection once they have been
  // made.
  TQuarnFieldSelectionImpl* s = sel.get();
  s->SetFirstPara(this);
  TQuarnBookmark* bm = rd->Bookmarks()->Add(AName, std::move(sel));
  TQuarnCharRunLinked* m;
  if (ACharPos < EndOfParaPos())
    m = RunList().InsertLinked(bm, MakeInsertionPoint(ACharPos, false)->Index(), acrltBookmark);
  else
    m = RunList().AddLinked(nullptr, bm, acrltBookmark);
  DoInheritCHPX(m);
  s->SetFirstRun(m);
  MakeDirty();
  return bm;
}

// Makes a complete bookmark around new text, in the order start marker, text, end marker. Both
// ends lie in this paragraph, so no EndBookmark is needed.
TQuarnBookmark* TQuarnLogPara::InsertBookmark(int32_t ACharPos, const UString& AName, const UString& AText) {
  TQuarnRootData* rd = RootData();
  if (!rd || !rd->Bookmarks() || BookmarkNameTaken(AName)) return nullptr;
  auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
  TQuarnFieldSelectionImpl* s = sel.get();
  s->SetFirstPara(this);
  s->SetLastPara(this);
  TQuarnBookmark* bm = rd->Bookmarks()->Add(AName, std::move(sel));
  TQuarnCharRunLinked* start;
  TQuarnCharRunLinked* end;
  if (ACharPos < EndOfParaPos()) {
    start = RunList().InsertLinked(bm, MakeInsertionPoint(ACharPos, false)->Index(), acrltBookmark);
    DoInheritCHPX(start);
    // Each index is read from the run placed just before, so the three runs end up side by side:
    // with the start marker at index 4, the text is at 5 and the end marker at 6.
    TQuarnCharRun* t = RunList().Insert(start->Index() + 1);
    t->SetText(AText);
    DoInheritCHPX(t);
    end = start->InsertNext(Runs(), t->Index() + 1);
  } else {
    start = RunList().AddLinked(nullptr, bm, acrltBookmark);
    DoInheritCHPX(start);
    AppendPlainText(AText);
    end = start->AddNext(nullptr, Runs());
  }
  DoInheritCHPX(end);
  s->SetFirstRun(start);
  s->SetLastRun(end);
  // Runs are combined only after both markers are in place and entered in the selection, since the
  // splitting and inserting above may leave neighbours that can be joined again.
  RunList().Combine2();
  InvalidateFind();
  MakeDirty();
  return bm;
}

// Puts markers around text that is already there. A first position at or past the end of the
// paragraph gives null, with no marker placed.
TQuarnBookmark* TQuarnLogPara::InsertBookmark(int32_t ACharPos1, int32_t ACharPos2, const UString& AName) {
  if (ACharPos1 >= EndOfParaPos()) return nullptr;
  TQuarnRootData* rd = RootData();
  if (!rd || !rd->Bookmarks()) return nullptr;
  if (BookmarkNameTaken(AName)) {
    RunList().Combine2();
    return nullptr;
  }
  auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
  TQuarnFieldSelectionImpl* s = sel.get();
  s->SetFirstPara(this);
  s->SetLastPara(this);
  TQuarnBookmark* bm = rd->Bookmarks()->Add(AName, std::move(sel));
  TQuarnCharRunLinked* start =
      RunList().InsertLinked(bm, MakeInsertionPoint(ACharPos1, false)->Index(), acrltBookmark);
  DoInheritCHPX(start);
  // Looked up only after the start marker is in, because that insertion shifts the run indexes. An
  // end position before the start is raised to it: with 5 and 3, both ends use 5.
  TQuarnCharRun* last = MakeInsertionPoint(std::max(ACharPos2, ACharPos1), true);
  // The end marker must never come before the start marker. If no run is found, or only one in
  // front of the start, it goes directly behind the start and the bookmark is empty.
  int32_t after = last && last->Index() >= start->Index() ? last->Index() + 1 : start->Index() + 1;
  TQuarnCharRunLinked* end = start->InsertNext(Runs(), after);
  s->SetFirstRun(start);
  s->SetLastRun(end);
  RunList().Combine2();
  MakeDirty();
  return bm;
}

TQuarnBookmark* TQuarnLogPara::AppendBookmark(const UString& AName) {
  return InsertBookmark(QuarnEndPos, AName);
}

TQuarnBookmark* TQuarnLogPara::AppendBookmark(const UString& AName, const UString& AText) {
  return InsertBookmark(QuarnEndPos, AName, AText);
}

void TQuarnLogPara::EndBookmark(TQuarnBookmark* ABookmark) {
  EndMarkedRange(ABookmark ? ABookmark->Selection() : nullptr);
}

void TQuarnLogPara::EndComment(TQuarnComment* AComment) {
  EndMarkedRange(AComment ? AComment->Selection() : nullptr);
}

// Closes a range opened by a start marker: the end marker goes at the end of this paragraph.
void TQuarnLogPara::EndMarkedRange(TQuarnFieldSelection* ASelection) {
  // Does nothing for a null selection or one whose start marker was never placed. The end marker
  // is made from the start marker, which ties the two together, and this paragraph may be a later
  // one than the paragraph holding the start.
  auto* s = dynamic_cast<TQuarnFieldSelectionImpl*>(ASelection);
  if (!s || !s->FirstRun()) return;
  s->SetLastPara(this);
  TQuarnCharRunLinked* m = s->FirstRun()->AddNext(nullptr, Runs());
  s->SetLastRun(m);
  DoInheritCHPX(m);
  MakeDirty();
}

TQuarnComment* TQuarnLogPara::AppendComment(const TQuarnCHPX* ACHPX, const UString& AAuthor,
                                            const UString& AText) {
  auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
  TQuarnFieldSelectionImpl* s = sel.get();
  auto* c = new TQuarnComment(std::move(sel));
  c->SetAuthor(AAuthor);
  c->Text().SetText(AText);
  s->SetFirstPara(this);
  s->SetLastPara(this);
  TQuarnCharRunLinked* m = RunList().AddLinked(ACHPX, c, acrltComment);
  DoInheritCHPX(m);
  // One marker serves as both first and last run, so the comment marks a point. A later EndComment
  // replaces the last run and last paragraph and so stretches the comment over a range.
  s->SetFirstRun(m);
  s->SetLastRun(m);
  MakeDirty();
  return c;
}

TQuarnComment* TQuarnLogPara::AppendComment(const UString& AAuthor, const UString& AText) {
  return AppendComment(nullptr, AAuthor, AText);
}

TQuarnComment* TQuarnLogPara::AppendComment(const TQuarnCHPX* ACHPX, const UString& AAuthor,
                                            const TStringList& AStrings) {
  return AppendComment(ACHPX, AAuthor, AStrings.Text());
}

TQuarnComment* TQuarnLogPara::AppendComment(const UString& AAuthor, const TStringList& AStrings) {
  return AppendComment(nullptr, AAuthor, AStrings.Text());
}

// --- fields ------------------------------------------------------------------------------------

// Kept as callers know it: the field goes after the whole run found at the position, and an
// instruction that names no known field is a merge field. A known kind (a date, a page number,
// a formula) gets its own class and type, so updating fields can compute it.
TQuarnCharRunSimpleField* TQuarnLogPara::InsertField(const TQuarnCHPX* ACHPX, int32_t ACP,
                                                     const UString& AText, const UString& AInstr) {
  // The field is built before the paragraph is searched, so an instruction of an unknown kind is
  // replaced while the object is still held by the smart pointer. From release() onwards it is
  // passed on as a raw pointer.
  std::unique_ptr<TQuarnSimpleField> made = CreateSimpleField(AInstr);
  if (made->Type_() == asftUnknown) made = std::make_unique<TQuarnSimpleField>(AInstr, asftMergeField);
  TQuarnSimpleField* f = made.release();
  TQuarnCharRun* r = RunList().Empty() ? nullptr : RunList().FindAbsolute(ACP, false);
  TQuarnCharRunSimpleField* s;
  // The position at the end of the paragraph and QuarnEndPos both append, whether or not the
  // search returned a run.
  if (r && ACP != EndOfParaPos() && ACP < QuarnEndPos)
    s = RunList().InsertSimpleField(ACHPX, f, true, r->Index() + 1);
  else
    s = RunList().AddSimpleField(ACHPX, f, true);
  s->SetText(AText);
  DoInheritCHPX(s);
  InvalidateFind();
  MakeDirty();
  return s;
}

TQuarnCharRunSimpleField* TQuarnLogPara::AppendField(const TQuarnCHPX* ACHPX, const UString& AText,
                                                     const UString& AInstr) {
  return InsertField(ACHPX, QuarnEndPos, AText, AInstr);
}

TQuarnCharRunSimpleField* TQuarnLogPara::AppendField(const UString& AText, const UString& AInstr) {
  return InsertField(nullptr, QuarnEndPos, AText, AInstr);
}

TQuarnCharRun* TQuarnLogPara::AppendComplexField(const UString& AText, const UString& ACode) {
  TQuarnCharRun* r = RunList().AddComplexField(AText, ACode);
  InvalidateFind();
  return r;
}

TQuarnCharRun* TQuarnLogPara::BeginTOC(const UString& AText, const UString& ACode) {
  return RunList().BeginTOC(AText, ACode);
}

TQuarnCharRun* TQuarnLogPara::EndTOC() { return RunList().EndTOC(); }

// --- form fields ---------------------------------------------------------------------------------

namespace {

// Makes the field without placing it and returns in AResult the text to show. An empty default is
// stored as it is, while the result becomes four spaces, so there is still text between the
// markers.
std::unique_ptr<TQuarnComplexField> NewFormText(const UString& AName, int32_t AMaxLength,
                                                const UString& ADefault, UString& AResult) {
  auto f = std::make_unique<TQuarnComplexField>(nullptr);
  f->SetType(acftFormText);
  f->SetName(AName);
  f->AsText()->SetDefault_(ADefault);
  f->AsText()->SetMaxLength(AMaxLength);
  AResult = ADefault.empty() ? kFourSpaces : ADefault;
  return f;
}

// ADefault is a zero-based index and is stored unchanged as both default and result. With three
// values, 1 shows the second entry, while -1 or 3 shows the blank text.
std::unique_ptr<TQuarnComplexField> NewFormList(const UString& AName, const TStringList& AValues,
                                                int32_t ADefault, UString& AResult) {
  auto f = std::make_unique<TQuarnComplexField>(nullptr);
  f->SetType(acftFormList);
  f->SetName(AName);
  f->AsComboBox()->Values().Assign(AValues);
  f->AsComboBox()->SetDefault_(ADefault);
  f->AsComboBox()->SetResult(ADefault);
  // An index past the entries shows the same blank result as no choice at all.
  AResult = ADefault >= 0 && ADefault < AValues.Count() ? AValues[ADefault] : kFourSpaces;
  return f;
}

std::unique_ptr<TQuarnComplexField> NewFormCheckBox(const UString& AName, bool ADefault) {
  auto f = std::make_unique<TQuarnComplexField>(nullptr);
  f->SetType(acftFormCheckBox);
  f->SetName(AName);
  f->AsCheckBox()->SetChecked(ADefault);
  f->AsCheckBox()->SetDefault_(ADefault);
  return f;
}

TStringList CommaList(const UString& AValues) {
  TStringList l;
  l.SetCommaText(AValues);
  return l;
}

}  // namespace

// Lays out a field as begin marker, second marker, result text, third marker. The selection runs
// from the second marker to the third, so it spans the result and leaves out the begin marker.
// Each marker is made from the one before it, so this order has to stay.
TQuarnComplexField* TQuarnLogPara::DoAppendFormField(const TQuarnCHPX* ACHPX, TQuarnComplexField* AField,
                                                     const UString& AText) {
  auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
  TQuarnFieldSelectionImpl* s = sel.get();
  s->SetFirstPara(this);
  s->SetLastPara(this);
  AField->SetSelection(std::move(sel));
  TQuarnCharRunLinked* begin = RunList().AddLinked(ACHPX, AField, acrltComplexField);
  DoInheritCHPX(begin);
  TQuarnCharRunLinked* second = begin->AddNext(ACHPX, Runs());
  DoInheritCHPX(second);
  s->SetFirstRun(second);
  AppendPlainText(AText);
  TQuarnCharRunLinked* third = second->AddNext(ACHPX, Runs());
  s->SetLastRun(third);
  DoInheritCHPX(third);
  MakeDirty();
  return AField;
}

bool TQuarnLogPara::DoInsertFormField(int32_t ACP, TQuarnComplexField* AField, const UString& AText) {
  auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
  TQuarnFieldSelectionImpl* s = sel.get();
  s->SetFirstPara(this);
  s->SetLastPara(this);
  AField->SetSelection(std::move(sel));
  // The only failure exit, taken while no run refers to the field yet. That lets callers keep the
  // field in a smart pointer and have it destroyed on false, but they must release it on true. An
  // empty paragraph therefore refuses an inserted form field, where the Append methods accept one.
  if (RunList().Empty() || !RunList().FindAbsolute(ACP, false)) return false;
  TQuarnCharRunLinked* begin =
      RunList().InsertLinked(AField, MakeInsertionPoint(ACP, false)->Index(), acrltComplexField);
  DoInheritCHPX(begin);
  TQuarnCharRunLinked* second = begin->InsertNext(Runs(), begin->Index() + 1);
  DoInheritCHPX(second);
  s->SetFirstRun(second);
  // The result text takes the second marker's properties, so it looks like the markers around it.
  // Its index, and the third marker's below, are read after the previous insertion.
  TQuarnCharRun* text = RunList().Insert(second->Index() + 1, second->CHPX());
  text->SetText(AText);
  TQuarnCharRunLinked* third = second->InsertNext(Runs(), text->Index() + 1);
  s->SetLastRun(third);
  DoInheritCHPX(third);
  InvalidateFind();
  MakeDirty();
  return true;
}

TQuarnComplexField* TQuarnLogPara::AppendFormFieldText(const TQuarnCHPX* ACHPX, const UString& AName,
                                                       int32_t AMaxLength, const UString& ADefault) {
  UString result;
  auto f = NewFormText(AName, AMaxLength, ADefault, result);
  return DoAppendFormField(ACHPX, f.release(), result);
}

TQuarnComplexField* TQuarnLogPara::AppendFormFieldText(const UString& AName, int32_t AMaxLength,
                                                       const UString& ADefault) {
  return AppendFormFieldText(nullptr, AName, AMaxLength, ADefault);
}

TQuarnComplexField* TQuarnLogPara::AppendFormFieldComboBox(const TQuarnCHPX* ACHPX, const UString& AName,
                                                           const TStringList& AValues, int32_t ADefault) {
  UString result;
  auto f = NewFormList(AName, AValues, ADefault, result);
  return DoAppendFormField(ACHPX, f.release(), result);
}

TQuarnComplexField* TQuarnLogPara::AppendFormFieldComboBox(const TQuarnCHPX* ACHPX, const UString& AName,
                                                           const UString& AValues, int32_t ADefault) {
  return AppendFormFieldComboBox(ACHPX, AName, CommaList(AValues), ADefault);
}

TQuarnComplexField* TQuarnLogPara::AppendFormFieldComboBox(const UString& AName, const TStringList& AValues,
                                                           int32_t ADefault) {
  return AppendFormFieldComboBox(nullptr, AName, AValues, ADefault);
}

TQuarnComplexField* TQuarnLogPara::AppendFormFieldComboBox(const UString& AName, const UString& AValues,
                                                           int32_t ADefault) {
  return AppendFormFieldComboBox(nullptr, AName, CommaList(AValues), ADefault);
}

// Places its own markers instead of going through DoAppendFormField, with four spaces between the
// second and the third. The inserting variant passes an empty text.
TQuarnComplexField* TQuarnLogPara::AppendFormFieldCheckBox(const TQuarnCHPX* ACHPX, const UString& AName,
                                                           bool ADefault) {
  auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
  TQuarnFieldSelectionImpl* s = sel.get();
  s->SetFirstPara(this);
  s->SetLastPara(this);
  auto* f = new TQuarnComplexField(std::move(sel));
  f->SetType(acftFormCheckBox);
  f->SetName(AName);
  f->AsCheckBox()->SetChecked(ADefault);
  f->AsCheckBox()->SetDefault_(ADefault);
  TQuarnCharRunLinked* begin = RunList().AddLinked(ACHPX, f, acrltComplexField);
  s->SetFirstRun(begin);
  TQuarnCharRunLinked* second = begin->AddNext(ACHPX, Runs());
  AppendPlainText(kFourSpaces);
  TQuarnCharRunLinked* third = second->AddNext(ACHPX, Runs());
  s->SetLastRun(third);
  MakeDirty();
  return f;
}

TQuarnComplexField* TQuarnLogPara::AppendFormFieldCheckBox(const UString& AName, bool ADefault) {
  return AppendFormFieldCheckBox(nullptr, AName, ADefault);
}

TQuarnComplexField* TQuarnLogPara::InsertFormFieldText(int32_t ACharPos, const UString& AName,
                                                       int32_t AMaxLength, const UString& ADefault) {
  UString result;
  auto f = NewFormText(AName, AMaxLength, ADefault, result);
  if (!DoInsertFormField(ACharPos, f.get(), result)) return nullptr;
  // Ownership is given up only after the field was placed; on the null return above, the smart
  // pointer destroys it.
  return f.release();
}

TQuarnComplexField* TQuarnLogPara::InsertFormFieldComboBox(int32_t ACharPos, const UString& AName,
                                                           const TStringList& AValues, int32_t ADefault) {
  UString result;
  auto f = NewFormList(AName, AValues, ADefault, result);
  if (!DoInsertFormField(ACharPos, f.get(), result)) return nullptr;
  return f.release();
}

TQuarnComplexField* TQuarnLogPara::InsertFormFieldComboBox(int32_t ACharPos, const UString& AName,
                                                           const UString& AValues, int32_t ADefault) {
  return InsertFormFieldComboBox(ACharPos, AName, CommaList(AValues), ADefault);
}

TQuarnComplexField* TQuarnLogPara::InsertFormFieldCheckBox(int32_t ACharPos, const UString& AName,
                                                           bool ADefault) {
  auto f = NewFormCheckBox(AName, ADefault);
  if (!DoInsertFormField(ACharPos, f.get(), UString())) return nullptr;
  return f.release();
}

// --- hyperlinks --------------------------------------------------------------------------------------

void TQuarnLogPara::UseStyle(TQuarnCharRun* ACR, const UString& AStyleName) {
  // Without a style table, or without a style of that name, the run stays as it is.
  TQuarnStyles* st = RootData() ? RootData()->Styles() : nullptr;
  if (!ACR || !st) return;
  auto* style = static_cast<TQuarnCharStyle*>(st->FindByName(AStyleName, astCharRun));
  if (!style) return;
  TQuarnCHPX* c = ACR->AddCHPX();
  if (c->GetStyle()) {
    // A run that already has a character style keeps it, and the named style's properties are
    // merged into the run's own. Only a run without a style gets the named style itself.
    if (style->CHPX()) c->Merge(style->CHPX());
  } else {
    c->SetStyle(style);
  }
}

TQuarnHyperlink* TQuarnLogPara::AppendHyperlink(const TQuarnCHPX* ACHPX, const UString& AAddress,
                                                const UString& AText) {
  TQuarnHyperlinks* hl = RootData() ? RootData()->Hyperlinks() : nullptr;
  if (!hl) return nullptr;
  // The address decides the kind of target: one that IsURL accepts becomes a URL, and anything
  // else is taken as the name of a bookmark.
  TQuarnHyperlink* h = hl->Add(AAddress, IsURL(AAddress) ? ahtURL : ahtBookmark);
  TQuarnCharRunHyperlink* r = RunList().AddHyperlink(ACHPX, h);
  r->SetText(AText);
  DoInheritCHPX(r);
  // Comes after the given and inherited properties, because UseStyle acts differently when the run
  // already has a style.
  UseStyle(r, u"Hyperlink");
  InvalidateFind();
  MakeDirty();
  return h;
}

TQuarnHyperlink* TQuarnLogPara::AppendHyperlink(const UString& AAddress, const UString& AText) {
  return AppendHyperlink(nullptr, AAddress, AText);
}

void TQuarnLogPara::AppendHyperlink(const TQuarnCHPX* ACHPX, TQuarnHyperlink* AHyperlink,
                                    const UString& AText) {
  TQuarnCharRunHyperlink* r = RunList().AddHyperlink(ACHPX, AHyperlink);
  r->SetText(AText);
  DoInheritCHPX(r);
  InvalidateFind();
  MakeDirty();
}

void TQuarnLogPara::AppendHyperlink(TQuarnHyperlink* AHyperlink, const UString& AText) {
  AppendHyperlink(nullptr, AHyperlink, AText);
}

// A target made here is always of the URL kind, as callers have long relied on.
TQuarnHyperlink* TQuarnLogPara::InsertHyperlink(const TQuarnCHPX* ACHPX, const UString& AAddress,
                                                const UString& AText, int32_t ACharPos) {
  TQuarnHyperlinks* hl = RootData() ? RootData()->Hyperlinks() : nullptr;
  if (!hl) return nullptr;
  // A target with the same address is used again, so several links can share one. A document
  // without a hyperlink list gets no link, and null is returned.
  TQuarnHyperlink* h = hl->FindByAddress(AAddress);
  if (!h) h = hl->Add(AAddress, ahtURL);
  InsertHyperlink(ACHPX, h, AText, ACharPos);
  return h;
}

TQuarnHyperlink* TQuarnLogPara::InsertHyperlink(const UString& AAddress, const UString& AText,
                                                int32_t ACharPos) {
  return InsertHyperlink(nullptr, AAddress, AText, ACharPos);
}

void TQuarnLogPara::InsertHyperlink(const TQuarnCHPX* ACHPX, TQuarnHyperlink* AHyperlink,
                                    const UString& AText, int32_t ACharPos) {
  if (AHyperlink) AHyperlink->Use();
  auto* r = new TQuarnCharRunHyperlink(Runs(), ACHPX, AHyperlink);
  PlaceNewRun(ACharPos, r, true, false);
  // PlaceNewRun may have replaced the run's properties with those of a neighbouring atom, so the
  // caller's are merged in again here. Doing this before placement would lose them in that case.
  if (ACHPX && ACHPX->Count() > 0) r->AddCHPX()->Merge(ACHPX);
  r->SetText(AText);
  DoInheritCHPX(r);
  UseStyle(r, u"Hyperlink");
  // Needed again although PlaceNewRun did it, because the run had no text at that point and its
  // length has changed since.
  InvalidateFind();
}

void TQuarnLogPara::InsertHyperlink(TQuarnHyperlink* AHyperlink, const UString& AText, int32_t ACharPos) {
  InsertHyperlink(nullptr, AHyperlink, AText, ACharPos);
}

// --- pictures and graphics ----------------------------------------------------------------------------

TQuarnGraphicObj* TQuarnLogPara::InsertGraphic(TQuarnGraphicObj* AGraphic, int32_t ACharPos,
                                               bool AFullWidth) {
  // The graphic is wrapped in a run of its own, and the same pointer is returned so callers can go
  // on setting it up. Next to an atom the run takes over the atom's properties.
  auto* r = new TQuarnCharRunGraphic(Runs(), AGraphic);
  r->SetFullWidth(AFullWidth);
  PlaceNewRun(ACharPos, r, true, false);
  DoInheritCHPX(r);
  return AGraphic;
}

TQuarnGraphicObj* TQuarnLogPara::AppendGraphic(TQuarnGraphicObj* AGraphic) {
  return InsertGraphic(AGraphic, QuarnEndPos, false);
}

TQuarnGraphicPicture* TQuarnLogPara::InsertPicture(TQuarnPicture* APicture, int32_t ACharPos) {
  auto* g = new TQuarnGraphicPicture(APicture);
  InsertGraphic(g, ACharPos, false);
  return g;
}

TQuarnGraphicPicture* TQuarnLogPara::InsertPicture(const UString& AFilename, int32_t ACharPos) {
  TQuarnPictures* pics = RootData() ? RootData()->Pictures() : nullptr;
  // Raised before anything is changed. A picture given by file name or stream has to go through
  // the document's picture store, while the overload taking a finished picture does not need one.
  if (!pics) throw Exception("The document has no picture store");
  return InsertPicture(pics->AddPicture(AFilename), ACharPos);
}

TQuarnGraphicPicture* TQuarnLogPara::InsertPicture(TStream& AStream, TQuarnPictureType APictType,
                                                   int32_t ACP) {
  TQuarnPictures* pics = RootData() ? RootData()->Pictures() : nullptr;
  if (!pics) throw Exception("The document has no picture store");
  // An unknown type leaves it to the store to deal with the stream without a type name. Otherwise
  // the enum value indexes the name table, so it must be a valid entry there.
  TQuarnPicture* p = APictType == aptUnknown
                         ? pics->AddPicture(AStream)
                         : pics->AddPicture(AStream, UString(QuarnPictureTypeName[size_t(APictType)]));
  return InsertPicture(p, ACP);
}

TQuarnGraphicPicture* TQuarnLogPara::AppendPicture(const UString& AFilename) {
  return InsertPicture(AFilename, QuarnEndPos);
}

TQuarnGraphicPicture* TQuarnLogPara::AppendPicture(TStream& AStream, TQuarnPictureType APictType) {
  return InsertPicture(AStream, APictType, QuarnEndPos);
}

TQuarnGraphicPicture* TQuarnLogPara::AppendPicture(TQuarnPicture* APicture) {
  return InsertPicture(APicture, QuarnEndPos);
}

namespace {

// AHeight serves as both the stroke weight and the height of the object. The caller takes over the
// new object and places it in a run.
TQuarnGraphicHorizLine* NewHorizLine(TQuarnGrObjHorizAlignmentType AAlign, double AHeight) {
  auto* h = new TQuarnGraphicHorizLine();
  h->SetStrokeWeight(AHeight);
  h->SetHeight(AHeight);
  h->SetWidth(150);
  h->SetStrokeColor(0);
  h->SetAlign(AAlign);
  h->SetPercent(1);
  return h;
}

}  // namespace

// Returns the run, whereas InsertHorizontalLine returns the graphic. Both mark the run as full
// width.
TQuarnCharRunGraphic* TQuarnLogPara::AppendHorizontalLine(TQuarnGrObjHorizAlignmentType AAlign,
                                                          double AHeight) {
  TQuarnCharRunGraphic* r =
      RunList().AddGraphic(static_cast<TQuarnGraphicObj*>(NewHorizLine(AAlign, AHeight)));
  DoInheritCHPX(r);
  r->SetFullWidth(true);
  InvalidateFind();
  MakeDirty();
  return r;
}

TQuarnGraphicObj* TQuarnLogPara::InsertHorizontalLine(int32_t ACharPos, TQuarnGrObjHorizAlignmentType AAlign,
                                                      double AHeight) {
  return InsertGraphic(NewHorizLine(AAlign, AHeight), ACharPos, true);
}

TQuarnGraphicShape* TQuarnLogPara::InsertTextBox(int32_t ACharPos) {
  TQuarnShapeTypes* st = RootData() ? RootData()->ShapeTypes() : nullptr;
  // Held until inserted, so a document that refuses text boxes does not leak the shape.
  auto shape = std::make_unique<TQuarnGraphicShape>(st ? st->AddIfNotHasTextBox() : nullptr);
  TQuarnGrTextBox* tb = shape->AddTextBox();
  // The text box is announced to the iterator before the shape enters the paragraph, so an
  // exception raised here leaves the paragraph unchanged. Without an iterator this step is
  // skipped.
  if (TQuarnLogParaIterator* it = Iterator()) it->DoAddTextBox(this, tb, nullptr);
  TQuarnGraphicShape* result = shape.release();
  InsertGraphic(result, ACharPos, false);
  return result;
}

TQuarnGraphicShape* TQuarnLogPara::AppendTextBox() { return InsertTextBox(QuarnEndPos); }

// --- table of contents references of a list --------------------------------------------------------

TQuarnLogPara* TQuarnLogParas::AddTOCReference(TQuarnLogPara* ATOCPara, TQuarnParaStyle* AStyle,
                                               const UString& AText) {
  if (!ATOCPara) return nullptr;
  // The bookmark name comes from the page reference in the contents entry. An entry without one
  // gives null, before any paragraph is added.
  TQuarnCharRunInstrText* instr = ATOCPara->Runs()->FindInstrText(u" PAGEREF");
  if (!instr) return nullptr;
  // Remembered before the first AppendPara, after which Last() would return the new paragraph. Its
  // style is passed on to the empty paragraph that closes the addition.
  TQuarnLogPara* remembered = Last();
  TQuarnParaStyle* nextStyle = remembered ? remembered->PAPX()->GetStyle() : nullptr;
  TQuarnLogPara* p = AppendPara();
  p->PAPX()->SetStyle(AStyle);
  // Naming the bookmark after the instruction's identifier makes the entry's page reference point
  // at this new text.
  p->AppendBookmark(instr->InstrId(), AText);
  TQuarnLogPara* last = AppendPara();
  // Falls back to the "Normal" style when the list was empty or its last paragraph had no style.
  if (!nextStyle && RootManager() && RootManager()->Styles())
    nextStyle = static_cast<TQuarnParaStyle*>(RootManager()->Styles()->FindByName(u"Normal", astPara));
  last->PAPX()->SetStyle(nextStyle);
  return last;
}

void TQuarnLogParas::DeleteText(const TQuarnLogSelection* ASelection, const TQuarnRevisionData* ARevision) {
  // A selection missing either end is ignored; otherwise the range and the revision data go to the
  // overload taking two positions.
  if (ASelection && ASelection->First() && ASelection->Last())
    DeleteText(ASelection->First(), ASelection->Last(), ARevision);
}

void TQuarnLogPara::Insert(int32_t ADestCharPos, const TQuarnLogSelection* ASelection) {
  if (!ASelection || !ASelection->First() || !ASelection->Last()) return;
  TQuarnLogPara* src = ASelection->First()->Para();
  // Only a selection that lies within one paragraph is inserted. One that spans several is ignored
  // without an error.
  if (!src || src != ASelection->Last()->Para()) return;
  Insert(ADestCharPos, src, ASelection->First()->CharPos(), ASelection->Last()->CharPos());
}

TQuarnGraphicShape* TQuarnLogParas::FindWatermark() const {
  for (TQuarnLogParaItem* it : *this) {
    // Looks only at paragraphs standing directly in this list, so other items such as tables are
    // passed over and not searched inside. The first watermark found wins.
    if (it->Type_() != alptPara) continue;
    TQuarnGraphicObjList* g = it->AsPara()->Graphics();
    if (TQuarnGraphicShape* w = g ? g->FindWatermark() : nullptr) return w;
  }
  return nullptr;
}

}  // namespace quarn
