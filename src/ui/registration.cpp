/*
 * Fills a component registry with the editor's visual components, its pickers, its actions and the
 * ribbon. Components go through one helper that leaves out names the registry already knows and
 * passes on the rest as a group under a page name. Actions come from a table, are filtered by the
 * same name test and are registered under a category instead of a page. The registry is the sole
 * state, so what a call adds depends on what was registered in it before. The ribbon has its own
 * entry point and can be registered without the rest.
 */
#include "ui/registration.h"

#include "components/preview_vcl.h"
#include "convert/converter.h"
#include "report/report_vcl.h"
#include "ui/actions/actions.h"
#include "ui/borders/border_pickers.h"
#include "ui/color/color_pickers.h"
#include "ui/ribbon/ribbon.h"
#include "ui/writer/writer.h"

namespace quarn {

using os::toolkit::TComponent;
using os::toolkit::TComponentClass;
using os::toolkit::TComponentRegistry;

namespace {

// Ties a class to the name it is registered under. The name is passed as text and not derived from
// T, so the compiler does not notice a mismatch between the two; a new entry needs both spelled
// alike.
template <class T>
TComponentClass C(const char16_t* AName) {
  return os::toolkit::ComponentClass<T>(AName);
}

// Registers the classes not registered yet, in the order given; one already known keeps its place.
void AddComponents(TComponentRegistry& ARegistry, const UString& APage,
                   const std::vector<TComponentClass>& AClasses) {
  // The new classes are collected first and handed over in one call, which keeps their relative
  // order.
  std::vector<TComponentClass> fresh;
  for (const TComponentClass& c : AClasses) {
    bool seen = ARegistry.IsRegistered(c.Name);
    // The registry does not yet know the classes gathered in this call, so a name repeated within
    // the list has to be looked for here. For a list A, B, A the second A is dropped and A, B are
    // registered.
    for (const TComponentClass& f : fresh) seen = seen || f.Name == c.Name;
    if (!seen) fresh.push_back(c);
  }
  // When each class is already known, the registry is not called at all, so repeating a
  // registration passes it no empty group.
  if (!fresh.empty()) ARegistry.RegisterComponents(APage, fresh);
}

}  // namespace

std::vector<TComponentClass> QuarnActionClasses() {
  // The order here is the order in which the actions are handed to the registry. Each class may
  // stand here once: the caller tests names against the registry but not against each other, so a
  // repeated line would be passed on twice.
  return {
      C<TQuarnActionFileOpen>(u"TQuarnActionFileOpen"),
      C<TQuarnActionFontName>(u"TQuarnActionFontName"),
      C<TQuarnActionFontSize>(u"TQuarnActionFontSize"),
      C<TQuarnActionFontBold>(u"TQuarnActionFontBold"),
      C<TQuarnActionFontItalic>(u"TQuarnActionFontItalic"),
      C<TQuarnActionFontStrikeThrough>(u"TQuarnActionFontStrikeThrough"),
      C<TQuarnActionFontUnderline>(u"TQuarnActionFontUnderline"),
      C<TQuarnActionFontColor>(u"TQuarnActionFontColor"),
      C<TQuarnActionFontColorDialog>(u"TQuarnActionFontColorDialog"),
      C<TQuarnActionFontSubscript>(u"TQuarnActionFontSubscript"),
      C<TQuarnActionFontSuperscript>(u"TQuarnActionFontSuperscript"),
      C<TQuarnActionFontSizeInc>(u"TQuarnActionFontSizeInc"),
      C<TQuarnActionFontSizeDec>(u"TQuarnActionFontSizeDec"),
      C<TQuarnActionEditCopy>(u"TQuarnActionEditCopy"),
      C<TQuarnActionEditCut>(u"TQuarnActionEditCut"),
      C<TQuarnActionEditPaste>(u"TQuarnActionEditPaste"),
      C<TQuarnActionEditPasteSpecial>(u"TQuarnActionEditPasteSpecial"),
      C<TQuarnActionParaBullet>(u"TQuarnActionParaBullet"),
      C<TQuarnActionParaNumbering>(u"TQuarnActionParaNumbering"),
      C<TQuarnActionParaMultilevelList>(u"TQuarnActionParaMultilevelList"),
      C<TQuarnActionParaIndentDec>(u"TQuarnActionParaIndentDec"),
      C<TQuarnActionParaIndentInc>(u"TQuarnActionParaIndentInc"),
      C<TQuarnActionParaAlignLeft>(u"TQuarnActionParaAlignLeft"),
      C<TQuarnActionParaAlignCenter>(u"TQuarnActionParaAlignCenter"),
      C<TQuarnActionParaAlignRight>(u"TQuarnActionParaAlignRight"),
      C<TQuarnActionParaAlignJustify>(u"TQuarnActionParaAlignJustify"),
      C<TQuarnActionParaLineSpacing>(u"TQuarnActionParaLineSpacing"),
      C<TQuarnActionParaColorDialog>(u"TQuarnActionParaColorDialog"),
      C<TQuarnActionParaColor>(u"TQuarnActionParaColor"),
      C<TQuarnActionFind>(u"TQuarnActionFind"),
      C<TQuarnActionFindNext>(u"TQuarnActionFindNext"),
      C<TQuarnActionReplace>(u"TQuarnActionReplace"),
      C<TQuarnActionInsertTable>(u"TQuarnActionInsertTable"),
      C<TQuarnActionInsertPicture>(u"TQuarnActionInsertPicture"),
      C<TQuarnActionBorders>(u"TQuarnActionBorders"),
      C<TQuarnActionParagraphProps>(u"TQuarnActionParagraphProps"),
      C<TQuarnActionStyles>(u"TQuarnActionStyles"),
      C<TQuarnActionTabs>(u"TQuarnActionTabs"),
      C<TQuarnActionHyperlink>(u"TQuarnActionHyperlink"),
      C<TQuarnActionBookmarks>(u"TQuarnActionBookmarks"),
      C<TQuarnActionTextBox>(u"TQuarnActionTextBox"),
      C<TQuarnActionRevTrackChanges>(u"TQuarnActionRevTrackChanges"),
      C<TQuarnActionRevReviewingPane>(u"TQuarnActionRevReviewingPane"),
      C<TQuarnActionRevAcceptAll>(u"TQuarnActionRevAcceptAll"),
      C<TQuarnActionRevAccept>(u"TQuarnActionRevAccept"),
      C<TQuarnActionRevReject>(u"TQuarnActionRevReject"),
      C<TQuarnActionRevRejectAll>(u"TQuarnActionRevRejectAll"),
      C<TQuarnActionRevShowMarkup>(u"TQuarnActionRevShowMarkup"),
      C<TQuarnActionRevNext>(u"TQuarnActionRevNext"),
      C<TQuarnActionRevPrevious>(u"TQuarnActionRevPrevious"),
      C<TQuarnActionShowDocStructure>(u"TQuarnActionShowDocStructure"),
      C<TQuarnActionPrint>(u"TQuarnActionPrint"),
      C<TQuarnActionPrintPreview>(u"TQuarnActionPrintPreview"),
      C<TQuarnActionOptions>(u"TQuarnActionOptions"),
      C<TQuarnActionEncrypt>(u"TQuarnActionEncrypt"),
      C<TQuarnActionSpellCheckAll>(u"TQuarnActionSpellCheckAll"),
      C<TQuarnActionSpellCheck>(u"TQuarnActionSpellCheck"),
      C<TQuarnActionSpellCheckClear>(u"TQuarnActionSpellCheckClear"),
      C<TQuarnActionPageSetup>(u"TQuarnActionPageSetup"),
      C<TQuarnActionPageMargins>(u"TQuarnActionPageMargins"),
      C<TQuarnActionPageOrientation>(u"TQuarnActionPageOrientation"),
      C<TQuarnActionPageSize>(u"TQuarnActionPageSize"),
      C<TQuarnActionLayoutPrint>(u"TQuarnActionLayoutPrint"),
      C<TQuarnActionLayoutWeb>(u"TQuarnActionLayoutWeb"),
      C<TQuarnActionZoom>(u"TQuarnActionZoom"),
      C<TQuarnActionZoom100>(u"TQuarnActionZoom100"),
      C<TQuarnActionShowMargins>(u"TQuarnActionShowMargins"),
      C<TQuarnActionShowRuler>(u"TQuarnActionShowRuler"),
      C<TQuarnActionMacroRecord>(u"TQuarnActionMacroRecord"),
      C<TQuarnActionMacroPlay>(u"TQuarnActionMacroPlay"),
      C<TQuarnActionFontProps>(u"TQuarnActionFontProps"),
  };
}

// Takes the registry from the caller, so the same classes can be put into more than one registry.
// The groups are registered in a fixed order: main components, pickers, then actions.
void RegisterQuarnWriterVcl(TComponentRegistry& ARegistry) {
  // The order of the two calls a designer package makes (the second repeats four classes of the
  // first, which keep their first place).
  AddComponents(ARegistry, u"Quarn",
                {C<TQuarnReportVcl>(u"TQuarnReportVcl"), C<TQuarnPreviewVcl>(u"TQuarnPreviewVcl"),
                 C<TQuarnPrintVcl>(u"TQuarnPrintVcl"), C<TQuarnWriter>(u"TQuarnWriter")});
  // Starting from an empty registry, the call above adds four classes, so of the six named here
  // just TPelmiraVcl and TQuarnActionList are passed on. The resulting order is report, preview,
  // print, writer, TPelmiraVcl, action list. Merging the two lists into this one would put
  // TPelmiraVcl first.
  AddComponents(ARegistry, u"Quarn",
                {C<TPelmiraVcl>(u"TPelmiraVcl"), C<TQuarnReportVcl>(u"TQuarnReportVcl"),
                 C<TQuarnPreviewVcl>(u"TQuarnPreviewVcl"), C<TQuarnPrintVcl>(u"TQuarnPrintVcl"),
                 C<TQuarnWriter>(u"TQuarnWriter"), C<TQuarnActionList>(u"TQuarnActionList")});
  // The pickers go on a page of their own. TQuarnColorPickerDropDown has a creation function
  // written out because its constructor is called with a second argument, null here, besides the
  // owner.
  AddComponents(
      ARegistry, u"Quarn Controls",
      {C<ui::TQuarnColorPicker>(u"TQuarnColorPicker"),
       {u"TQuarnColorPickerDropDown",
        [](TComponent* AOwner) -> TComponent* { return new ui::TQuarnColorPickerDropDown(AOwner, nullptr); }},
       C<ui::TQuarnColorComboBox>(u"TQuarnColorComboBox"),
       C<ui::TQuarnCellBorderPicker>(u"TQuarnCellBorderPicker"),
       C<ui::TQuarnCellBorderStylePicker>(u"TQuarnCellBorderStylePicker")});
  // AddComponents cannot be used for the actions because it ends in RegisterComponents, while
  // these need RegisterActions and a category, so the name filter is repeated here.
  std::vector<TComponentClass> actions;
  // The table is returned by value and lives until the loop ends; the entries kept are copied into
  // the vector, so they outlast it.
  for (const TComponentClass& c : QuarnActionClasses())
    if (!ARegistry.IsRegistered(c.Name)) actions.push_back(c);
  // As with the components, a run in which each action is already known makes no call.
  if (!actions.empty()) ARegistry.RegisterActions(kQuarnActionCategory, actions);
}

void RegisterQuarnRibbon(TComponentRegistry& ARegistry) {
  // The ribbon shares the page name of the main components. Its place among them follows from the
  // order in which the two registration functions are called, and a second call adds nothing once
  // the name is known.
  AddComponents(ARegistry, u"Quarn", {C<TQuarnRibbon>(u"TQuarnRibbon")});
}

}  // namespace quarn
