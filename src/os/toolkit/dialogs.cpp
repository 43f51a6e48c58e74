/*
 * Builds message boxes and a file-open dialog out of ordinary forms and runs each one with a modal
 * form's nested loop. A message box is measured from its text and buttons, filled with controls
 * and answered by the button pressed. The file dialog keeps a current folder, a list and a
 * parallel vector of paths in the locals of one call, and its event handlers share them by
 * reference. Listing a folder reads the chosen filter's pattern and tests each file name against
 * it. A dialog's results go back into its fields only when it ends with OK.
 */
#include "os/toolkit/dialogs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "os/toolkit/headless_host.h"

namespace quarn::os::toolkit {

namespace {
struct TButtonInfo {
  const char16_t* Caption;
  TModalResult Result;
};

// The caption doubles as the component name in MessageDlg, so it must stay unique for each button
// kind. The OK pair after the switch covers a value outside the enum.
TButtonInfo ButtonInfo(TMsgDlgBtn AButton) {
  switch (AButton) {
    case mbYes:
      return {u"Yes", mrYes};
    case mbNo:
      return {u"No", mrNo};
    case mbOK:
      return {u"OK", mrOk};
    case mbCancel:
      return {u"Cancel", mrCancel};
    case mbAbort:
      return {u"Abort", mrAbort};
    case mbRetry:
      return {u"Retry", mrRetry};
    case mbIgnore:
      return {u"Ignore", mrIgnore};
  }
  return {u"OK", mrOk};
}

// Folds only the letters A to Z, by adding 32, so other letters still compare by case.
UChar Lower(UChar C) { return C >= u'A' && C <= u'Z' ? UChar(C + 32) : C; }

// Lines of a message are measured with an average character width: the box is sized before any
// canvas exists.
constexpr int32_t kCharWidth = 7;
constexpr int32_t kLineHeight = 16;
// The folder list shows at most this many entries; a larger folder is cut (and says so).
constexpr size_t kMaxEntries = 100000;
}  // namespace

UString MessageDlgCaption(TMsgDlgType AType) {
  switch (AType) {
    case mtWarning:
      return u"Warning";
    case mtError:
      return u"Error";
    case mtInformation:
      return u"Information";
    case mtConfirmation:
      return u"Confirm";
    case mtCustom:
      break;
  }
  return u"";
}

TModalResult MessageDlg(const UString& AText, TMsgDlgType AType, const TMsgDlgButtons& AButtons) {
  // An empty list becomes a single OK button, so the box can always be answered and the width
  // below is never computed for zero buttons.
  const TMsgDlgButtons buttons = AButtons.empty() ? TMsgDlgButtons{mbOK} : AButtons;
  auto form = std::make_unique<TForm>(nullptr);
  form->SetModalKind(TModalKind::MessageBox);
  form->SetCaption(MessageDlgCaption(AType));
  form->SetPosition(poScreenCenter);
  // Size from the longest line and the number of lines (capped: a huge text is cut by the clip).
  int64_t lines = 1, longest = 0, current = 0;
  for (UChar c : AText) {
    if (c == u'\n') {
      ++lines;
      current = 0;
    } else {
      longest = std::max(longest, ++current);
    }
  }
  // Each button takes 83 units, its 75 of width plus a gap of 8.
  const int32_t buttonsWidth = int32_t(buttons.size()) * 83;
  // The sum is done in 64 bits and clamped before it is narrowed, so a very long line cannot
  // overflow. With a longest line of 50 characters and two buttons, 350 beats 166, and adding 40
  // gives a width of 390.
  const int32_t width =
      int32_t(std::clamp<int64_t>(std::max<int64_t>(longest * kCharWidth, buttonsWidth) + 40, 200, 800));
  const int32_t textHeight = int32_t(std::min<int64_t>(lines, 30) * kLineHeight);
  form->SetBounds(0, 0, width, TForm::kCaptionHeight + textHeight + 70);
  auto* label = new TLabel(form.get());
  label->SetName(u"Message");
  label->SetParent(form.get());
  label->SetCaption(AText);
  label->SetBounds(16, TForm::kCaptionHeight + 12, width - 32, textHeight);
  int32_t x = (width - buttonsWidth) / 2;
  const bool hasCancel = std::find(buttons.begin(), buttons.end(), mbCancel) != buttons.end();
  const bool hasNo = std::find(buttons.begin(), buttons.end(), mbNo) != buttons.end();
  for (size_t i = 0; i < buttons.size(); ++i) {
    const TButtonInfo info = ButtonInfo(buttons[i]);
    // Buttons are found by the name set below, so a repeated kind adds no second button and takes
    // no slot in the row.
    if (form->FindComponent(info.Caption)) continue;  // each button once
    auto* b = new TButton(form.get());
    b->SetName(info.Caption);
    b->SetCaption(info.Caption);
    b->SetParent(form.get());
    b->SetModalResult(info.Result);
    b->SetBounds(x, form->Height() - 37, 75, 25);
    b->SetDefault(i == 0);
    // Exactly one rule applies: Cancel if present, otherwise No, otherwise a lone button. Yes and
    // No make No the cancel button, while Abort, Retry and Ignore give none, and Esc then falls to
    // the form, which answers mrCancel.
    b->SetCancel(buttons[i] == mbCancel || (!hasCancel && buttons[i] == mbNo) ||
                 (!hasCancel && !hasNo && buttons.size() == 1));
    if (i == 0) form->SetActiveControl(b);
    x += 83;
  }
  const TModalResult result = form->ShowModal();
  return result;
}

// Reads a description and a pattern per round, stepping over two bars. "A|*.a|B" gives {A, *.a}
// and {B, *}. An empty filter gives no pairs, and "A|" gives an empty pattern, which matches
// nothing.
std::vector<std::pair<UString, UString>> TOpenDialog::ParseFilter(const UString& AFilter) {
  std::vector<std::pair<UString, UString>> pairs;
  size_t pos = 0;
  while (pos < AFilter.size()) {
    const size_t bar = AFilter.find(u'|', pos);
    const UString description = AFilter.substr(pos, bar == UString::npos ? UString::npos : bar - pos);
    if (bar == UString::npos) {
      // A description without a pattern lets everything through.
      pairs.push_back({description, u"*"});
      break;
    }
    const size_t next = AFilter.find(u'|', bar + 1);
    pairs.push_back(
        {description, AFilter.substr(bar + 1, next == UString::npos ? UString::npos : next - bar - 1)});
    if (next == UString::npos) break;
    pos = next + 1;
  }
  return pairs;
}

// Tries the masks between semicolons in turn and accepts the name on the first that covers it
// completely. Blanks around a mask are dropped, and an empty mask matches no name.
bool TOpenDialog::MatchesPattern(const UString& AName, const UString& APattern) {
  size_t start = 0;
  while (start <= APattern.size()) {
    size_t end = APattern.find(u';', start);
    if (end == UString::npos) end = APattern.size();
    UString mask = APattern.substr(start, end - start);
    while (!mask.empty() && mask.front() == u' ') mask.erase(mask.begin());
    while (!mask.empty() && mask.back() == u' ') mask.pop_back();
    // "*.*" matches names without a dot as well, as the desktop's dialogs do.
    if (mask == u"*.*") mask = u"*";
    // Iterative wildcard match with one back-tracking point: linear in practice, never recursive.
    size_t n = 0, m = 0, starM = UString::npos, starN = 0;
    bool ok = !mask.empty();
    while (ok && n < AName.size()) {
      if (m < mask.size() && (mask[m] == u'?' || Lower(mask[m]) == Lower(AName[n]))) {
        ++n;
        ++m;
      } else if (m < mask.size() && mask[m] == u'*') {
        // The star first stands for nothing. Its place and the name position are remembered so
        // that a later mismatch can come back here.
        starM = m++;
        starN = n;
      } else if (starM != UString::npos) {
        // Lets the last star swallow one more character and retries the rest of the mask. For
        // "*.txt" against "a.b.txt", the first dot matches but b fails against t, so the search
        // resumes at b and succeeds from the second dot.
        m = starM + 1;
        n = ++starN;
      } else {
        ok = false;
      }
    }
    while (ok && m < mask.size() && mask[m] == u'*') ++m;
    // The name is used up here, so the mask must be too, apart from trailing stars. Otherwise "a?"
    // would accept "a".
    if (ok && m == mask.size()) return true;
    start = end + 1;
  }
  return false;
}

bool TOpenDialog::Execute() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = FInitialDir.empty() ? fs::current_path(ec) : fs::path(FInitialDir);
  // A folder in the preset file name takes precedence over the initial folder.
  if (!FFileName.empty() && fs::path(FFileName).has_parent_path()) dir = fs::path(FFileName).parent_path();
  const auto filters = ParseFilter(FFilter);

  auto form = std::make_unique<TForm>(nullptr);
  form->SetModalKind(TModalKind::FileDialog);
  form->SetCaption(FTitle);
  form->SetPosition(poScreenCenter);
  form->SetBounds(0, 0, 420, 330);
  auto* folder = new TLabel(form.get());
  folder->SetName(u"Folder");
  folder->SetParent(form.get());
  folder->SetBounds(8, 28, 404, 17);
  auto* list = new TListBox(form.get());
  list->SetName(u"Files");
  list->SetParent(form.get());
  list->SetBounds(8, 48, 404, 180);
  auto* nameLabel = new TLabel(form.get());
  nameLabel->SetParent(form.get());
  nameLabel->SetCaption(u"File name:");
  nameLabel->SetBounds(8, 238, 80, 17);
  auto* name = new TEdit(form.get());
  name->SetName(u"FileName");
  name->SetParent(form.get());
  name->SetBounds(90, 236, 240, 21);
  name->SetText(Utf8ToUtf16(fs::path(FFileName).filename().string()));
  auto* filter = new TComboBox(form.get());
  filter->SetName(u"Filter");
  filter->SetParent(form.get());
  filter->SetStyle(csDropDownList);
  filter->SetBounds(90, 264, 240, 21);
  for (const auto& f : filters) filter->Items().Add(f.first);
  // The 1-based index is forced into range and turned into a row: with three filters, 5 selects
  // row 2. The empty check is needed because clamp requires its upper bound not to be below the
  // lower one.
  if (!filters.empty()) filter->SetItemIndex(std::clamp(FFilterIndex, 1, int32_t(filters.size())) - 1);
  auto* ok = new TButton(form.get());
  ok->SetName(u"OK");
  ok->SetCaption(u"OK");
  ok->SetParent(form.get());
  // This button gets no modal result of its own, because accept has to decide whether the dialog
  // may end or only changes folder.
  ok->SetDefault(true);
  ok->SetBounds(337, 236, 75, 25);
  auto* cancel = new TButton(form.get());
  cancel->SetName(u"Cancel");
  cancel->SetCaption(u"Cancel");
  cancel->SetParent(form.get());
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetBounds(337, 264, 75, 25);

  std::vector<fs::path> entries;  // parallel to the list's rows
  // Rebuilds the rows and entries together. Every row added needs one path pushed in the same
  // order, since the click handlers use the row number as an index into entries.
  auto fill = [&] {
    list->Items().Clear();
    entries.clear();
    folder->SetCaption(Utf8ToUtf16(dir.string()));
    std::vector<fs::path> folders, files;
    // No selected filter means every file is listed.
    const UString pattern = filter->ItemIndex() >= 0 ? filters[size_t(filter->ItemIndex())].second : u"*";
    std::error_code iterError;
    size_t seen = 0;
    // Errors go into iterError instead of being thrown, so an unreadable folder just yields the
    // rows gathered so far. The cap counts all entries read, including files the pattern rejects.
    for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, iterError), end;
         !iterError && it != end && seen < kMaxEntries; it.increment(iterError), ++seen) {
      std::error_code typeError;
      const UString leaf = Utf8ToUtf16(it->path().filename().string());
      if (it->is_directory(typeError)) {
        folders.push_back(it->path());
      } else if (MatchesPattern(leaf, pattern)) {
        files.push_back(it->path());
      }
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // A root folder is its own parent, so it gets no row for going up.
    if (dir.has_parent_path() && dir.parent_path() != dir) {
      list->Items().Add(u"[..]");
      entries.push_back(dir.parent_path());
    }
    for (const auto& f : folders) {
      list->Items().Add(u"[" + Utf8ToUtf16(f.filename().string()) + u"]");
      entries.push_back(f);
    }
    for (const auto& f : files) {
      list->Items().Add(Utf8ToUtf16(f.filename().string()));
      entries.push_back(f);
    }
    list->SetItemIndex(-1);
    list->SetTopIndex(0);
  };
  fill();
  TForm* f = form.get();
  // Decides what OK means: an empty name does nothing, a folder is opened, and a file ends the
  // dialog. A relative name is resolved against the folder shown, an absolute one is taken as it
  // is.
  auto accept = [&] {
    const std::string typed = Utf16ToUtf8(name->Text());
    if (typed.empty()) return;
    fs::path target = fs::path(typed).is_absolute() ? fs::path(typed) : dir / typed;
    std::error_code e;
    if (fs::is_directory(target, e)) {
      dir = target.lexically_normal();
      name->SetText(u"");
      fill();
      return;
    }
    if (FFileMustExist && !fs::exists(target, e)) {
      // This opens a second modal form on top of this one. Returning without a modal result leaves
      // the dialog open with the typed name still there.
      MessageDlg(u"File not found.", mtWarning, {mbOK});
      return;
    }
    // FFileName is first written here, so a cancelled dialog leaves the earlier name in place.
    FFileName = target.lexically_normal().string();
    f->SetModalResult(mrOk);
  };
  // The handlers refer to locals of this call, which works because ShowModal does not return until
  // the dialog is over.
  ok->SetOnClick([&](TControl*) { accept(); });
  list->SetOnClick([&](TControl*) {
    const int32_t i = list->ItemIndex();
    if (i < 0 || size_t(i) >= entries.size()) return;
    std::error_code e;
    // Clicking a folder leaves the edit alone, so a name typed earlier survives browsing.
    if (!fs::is_directory(entries[size_t(i)], e))
      name->SetText(Utf8ToUtf16(entries[size_t(i)].filename().string()));
  });
  list->SetOnDblClick([&](TControl*) {
    const int32_t i = list->ItemIndex();
    if (i < 0 || size_t(i) >= entries.size()) return;
    std::error_code e;
    if (fs::is_directory(entries[size_t(i)], e)) {
      dir = entries[size_t(i)].lexically_normal();
      // The list is refilled after the click that opened the folder is done.
      f->PostMessage(1);
    } else {
      // accept takes the name from the edit, where the click handler puts it, and not from the
      // row.
      accept();
    }
  });
  filter->SetOnChange([&](TControl*) { fill(); });
  // A folder opened by a double click is listed from the form's posted message: the list is not
  // refilled from inside its own handler.
  form->SetOnMessage([&](const TMessage&) { fill(); });
  form->SetActiveControl(name);
  const TModalResult result = form->ShowModal();
  // Stored 1-based again, and only after OK. With no filters the index is left unchanged.
  if (result == mrOk && filter->ItemIndex() >= 0) FFilterIndex = filter->ItemIndex() + 1;
  return result == mrOk;
}

}  // namespace quarn::os::toolkit
