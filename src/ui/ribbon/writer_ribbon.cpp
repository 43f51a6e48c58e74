/*
 * Turns the registered action classes into named actions in a list, then looks them up by name to
 * fill the ribbon's pages, groups, buttons and application menu. The name links the two halves:
 * CreateQuarnActions gives an action its class name, and TBuilder::A rebuilds that name from a
 * short form. The list therefore has to be filled before BuildWriterRibbon runs. An action that is
 * not found comes back as null, which the buttons are handed as it is and the menu skips.
 */
#include "ui/ribbon/writer_ribbon.h"

#include <typeinfo>

#include "ui/actions/actions.h"
#include "ui/registration.h"

namespace quarn {

using namespace os::toolkit;

void CreateQuarnActions(TQuarnActionList& AList, TComponent* AOwner) {
  std::vector<TAction*> made;
  for (const TComponentClass& c : QuarnActionClasses()) {
    // The cast is unchecked, so a class may only be registered here if it derives from TAction.
    auto* a = static_cast<TAction*>(c.Create(AOwner));
    // FindQuarnAction compares against this name, so it has to stay the class name.
    a->SetName(c.Name);
    a->SetActionList(&AList);
    made.push_back(a);
  }
  // Loading waits for a second pass so that the whole set is in the list before the first Loaded
  // runs.
  for (TAction* a : made) a->Loaded();
}

TAction* FindQuarnAction(const TQuarnActionList& AList, const char16_t* AClass) {
  for (int32_t i = 0; i < AList.ActionCount(); ++i)
    if (AList.Actions(i)->Name() == AClass) return AList.Actions(i);
  return nullptr;
}

namespace {

// Works as a cursor: NewPage, then NewGroup, then the buttons, since Page and Group start as null.
// NewPage leaves Group on the previous page, so a button added before the next NewGroup would land
// there.
struct TBuilder {
  TQuarnActionList& List;
  TQuarnRibbonPage* Page = nullptr;
  TQuarnRibbonGroup* Group = nullptr;

  // Adds the common prefix, so u"EditCut" finds the action named TQuarnActionEditCut.
  TAction* A(const char16_t* AClass) const {
    const UString name = UString(u"TQuarnAction") + AClass;
    return FindQuarnAction(List, name.c_str());
  }
  void NewPage(TQuarnRibbon& ARibbon, const char16_t* ACaption) {
    Page = ARibbon.Pages()->Add();
    Page->SetCaption(ACaption);
  }
  void NewGroup(const char16_t* ACaption, const char16_t* ALauncher = nullptr) {
    Group = Page->Groups()->Add();
    Group->SetCaption(ACaption);
    // Without a launcher name the group keeps its default and gets no content button.
    if (ALauncher) {
      Group->SetContentButton(true);
      Group->SetContentAction(A(ALauncher));
    }
  }
  TQuarnRibbonButton* Large(const char16_t* AClass, TQuarnRibbonButtonStyle AStyle = arbsNormal) {
    TQuarnRibbonButton* b = Group->LargeButtons()->Add();
    b->SetStyle(AStyle);
    b->SetAction(A(AClass));
    // The button carries the short name, for example EditPaste, and not the full name of its
    // action.
    b->SetName(AClass);
    return b;
  }
  TQuarnRibbonButton* Small(const char16_t* AClass, TQuarnRibbonButtonStyle AStyle = arbsNormal) {
    TQuarnRibbonButton* b = Group->SmallButtons()->Add();
    b->SetStyle(AStyle);
    // A null name gives a button that has a style but neither action nor name.
    if (AClass) {
      b->SetAction(A(AClass));
      b->SetName(AClass);
    }
    return b;
  }
  // A break is an entry of its own among the small buttons, so the order of the calls decides
  // where the rows split.
  void Break() { Group->SmallButtons()->Add()->SetStyle(arbsBreak); }
};

}  // namespace

void BuildWriterRibbon(TQuarnRibbon& ARibbon, TQuarnActionList& AList, TAction* ASave, TAction* AOpen,
                       TAction* ASaveAs) {
  ARibbon.SetQuarnActions(&AList);
  TBuilder b{AList};
  // The first tab opens the application menu.
  b.NewPage(ARibbon, u"File");

  b.NewPage(ARibbon, u"Home");
  b.NewGroup(u"Clipboard");
  b.Large(u"EditPaste");
  b.Large(u"EditPasteSpecial");
  b.Small(u"EditCut");
  b.Break();
  b.Small(u"EditCopy");
  b.NewGroup(u"Font", u"FontProps");
  TQuarnRibbonButton* name = b.Small(u"FontName", arbsFontComboBox);
  name->SetComboWidth(14);
  TQuarnRibbonButton* size = b.Small(u"FontSize", arbsComboBox);
  size->SetComboWidth(4);
  TStringList sizes;
  for (const char16_t* s : {u"8", u"9", u"10", u"11", u"12", u"14", u"16", u"18", u"20", u"22", u"24", u"26",
                            u"28", u"36", u"48", u"72"})
    sizes.Add(s);
  size->SetComboItems(sizes);
  b.Small(u"FontSizeInc")->SetShowCaption(false);
  b.Small(u"FontSizeDec")->SetShowCaption(false);
  // Three rows keep the Home page within a 1024-pixel window: the buttons show their captions.
  b.Break();
  b.Small(u"FontBold");
  b.Small(u"FontItalic");
  b.Small(u"FontUnderline", arbsDropDown);
  b.Small(u"FontStrikeThrough");
  b.Break();
  b.Small(u"FontSubscript");
  b.Small(u"FontSuperscript");
  b.Small(u"FontColor", arbsSplitThemeColors);
  b.NewGroup(u"Paragraph", u"ParagraphProps");
  b.Small(u"ParaBullet", arbsDropDown);
  b.Small(u"ParaNumbering", arbsDropDown);
  b.Small(u"ParaMultilevelList", arbsDropDown);
  b.Break();
  b.Small(u"ParaAlignLeft");
  b.Small(u"ParaAlignCenter");
  b.Small(u"ParaAlignRight");
  b.Small(u"ParaAlignJustify");
  b.Small(u"ParaColor", arbsSplitThemeColors);
  b.Break();
  b.Small(u"ParaIndentDec");
  b.Small(u"ParaIndentInc");
  b.Small(u"ParaLineSpacing", arbsDropDown);
  b.NewGroup(u"Styles");
  b.Large(u"Styles");
  b.NewGroup(u"Editing");
  b.Small(u"Find");
  b.Break();
  b.Small(u"FindNext");
  b.Break();
  b.Small(u"Replace");

  b.NewPage(ARibbon, u"Insert");
  b.NewGroup(u"Tables");
  b.Large(u"InsertTable");
  b.NewGroup(u"Illustrations");
  b.Large(u"InsertPicture");
  b.Large(u"TextBox");
  b.NewGroup(u"Links");
  b.Large(u"Hyperlink");
  b.Large(u"Bookmarks");

  b.NewPage(ARibbon, u"Layout");
  b.NewGroup(u"Page Setup", u"PageSetup");
  b.Large(u"PageMargins", arbsDropDown);
  b.Large(u"PageOrientation", arbsDropDown);
  b.Large(u"PageSize", arbsDropDown);
  b.NewGroup(u"Paragraph");
  b.Large(u"Tabs");
  b.Large(u"Borders");
  b.NewGroup(u"Colours");
  b.Large(u"FontColorDialog");
  b.Large(u"ParaColorDialog");

  b.NewPage(ARibbon, u"Review");
  b.NewGroup(u"Proofing");
  b.Large(u"SpellCheck");
  b.Small(u"SpellCheckAll");
  b.Break();
  b.Small(u"SpellCheckClear");
  b.NewGroup(u"Tracking");
  b.Large(u"RevTrackChanges");
  b.Small(u"RevShowMarkup", arbsDropDown);
  b.Break();
  b.Small(u"RevReviewingPane");
  b.NewGroup(u"Changes");
  b.Large(u"RevAccept");
  b.Large(u"RevReject");
  b.Small(u"RevPrevious");
  b.Break();
  b.Small(u"RevNext");
  b.Break();
  b.Small(u"RevAcceptAll");
  b.Small(u"RevRejectAll");

  b.NewPage(ARibbon, u"View");
  b.NewGroup(u"Views");
  b.Large(u"LayoutPrint");
  b.Large(u"LayoutWeb");
  b.NewGroup(u"Show");
  b.Small(u"ShowRuler", arbsCheckBox);
  b.Break();
  b.Small(u"ShowMargins", arbsCheckBox);
  b.Break();
  b.Small(u"ShowDocStructure");
  b.NewGroup(u"Zoom");
  b.Large(u"Zoom", arbsDropDown);
  b.Large(u"Zoom100");
  b.NewGroup(u"Macros");
  b.Large(u"MacroRecord");
  b.Large(u"MacroPlay");

  TQuarnRibbonAppMenuItems* menu = ARibbon.ApplicationMenu();
  // Skipping null here lets optional host actions and failed lookups drop out without leaving an
  // empty entry.
  auto entry = [&](TAction* AAction) {
    if (!AAction) return;
    TQuarnRibbonAppMenuItem* e = menu->Add();
    e->SetAction(AAction);
  };
  // The host's open action replaces the ready-made one, so the menu holds a single open entry.
  entry(AOpen ? AOpen : b.A(u"FileOpen"));
  entry(ASave);
  entry(ASaveAs);
  entry(b.A(u"Print"));
  entry(b.A(u"PrintPreview"));
  entry(b.A(u"Options"));
  entry(b.A(u"Encrypt"));
  // File was added first and has index 0 on a ribbon that started empty, so 1 selects Home.
  ARibbon.SetSelectedPageIndex(1);
}

}  // namespace quarn
