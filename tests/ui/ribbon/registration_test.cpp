#include <gtest/gtest.h>

#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "support/ustring_printer.h"
#include "ui/actions/actions.h"
#include "ui/registration.h"

namespace quarn {
namespace {

using namespace os::toolkit;

std::vector<UString> Names(std::initializer_list<const char16_t*> ANames) {
  return std::vector<UString>(ANames.begin(), ANames.end());
}

TEST(Registration, PagesCategoryAndClassesInOrderEachMadeWithAnOwner) {
  TComponentRegistry reg;
  RegisterQuarnWriterVcl(reg);
  RegisterQuarnRibbon(reg);
  EXPECT_EQ(reg.Pages(), Names({u"Quarn", u"Quarn Controls"}));
  // The repeated classes keep their first place.
  EXPECT_EQ(reg.ComponentsOn(u"Quarn"),
            Names({u"TQuarnReportVcl", u"TQuarnPreviewVcl", u"TQuarnPrintVcl", u"TQuarnWriter",
                   u"TPelmiraVcl", u"TQuarnActionList", u"TQuarnRibbon"}));
  EXPECT_EQ(reg.ComponentsOn(u"Quarn Controls"),
            Names({u"TQuarnColorPicker", u"TQuarnColorPickerDropDown", u"TQuarnColorComboBox",
                   u"TQuarnCellBorderPicker", u"TQuarnCellBorderStylePicker"}));
  EXPECT_EQ(reg.Categories(), Names({u"Quarn Actions"}));
  const std::vector<UString> actions = reg.ActionsIn(u"Quarn Actions");
  ASSERT_EQ(actions.size(), 71u);
  EXPECT_EQ(actions.front(), u"TQuarnActionFileOpen");
  EXPECT_EQ(actions[47], u"TQuarnActionRevShowMarkup");
  EXPECT_EQ(actions.back(), u"TQuarnActionFontProps");
  // Registering again changes nothing.
  RegisterQuarnWriterVcl(reg);
  RegisterQuarnRibbon(reg);
  EXPECT_EQ(reg.ActionsIn(u"Quarn Actions").size(), 71u);
  EXPECT_EQ(reg.ComponentsOn(u"Quarn").size(), 7u);

  THost host(800, 600);
  host.MakeCurrent();
  TForm owner(nullptr);
  host.Add(&owner);
  for (const std::vector<UString>& list :
       {reg.ComponentsOn(u"Quarn"), reg.ComponentsOn(u"Quarn Controls"), reg.ActionsIn(u"Quarn Actions")})
    for (const UString& name : list) {
      SCOPED_TRACE(S(name));
      TComponent* c = reg.Create(name, &owner);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->Owner(), &owner);
      if (auto* a = dynamic_cast<TQuarnAction*>(c)) {
        EXPECT_FALSE(a->Execute());
      }
      delete c;
    }
}

}  // namespace
}  // namespace quarn
