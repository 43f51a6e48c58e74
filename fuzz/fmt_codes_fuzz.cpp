// Feeds arbitrary text to the inline formatting codes of plain-text import, the way the
// paragraph code calls them (apply the codes, take the text up to the next backslash, repeat),
// and drives a property list with operations taken from the bytes, checking its invariants.
// Seed corpus: tests/data/model/fmt_codes/.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/styles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  UString text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));

  TQuarnStyles styles;
  TQuarnCHPX chpx(styles.MasterCHP());
  UString rest = text;
  for (int guard = 0; !rest.empty() && guard < 100000; ++guard) {
    rest = chpx.AssignFmtText(rest);
    size_t next = rest.find(u'\\', 1);
    if (next == UString::npos) break;
    rest.erase(0, next);
  }
  chpx.CheckInvariants();

  // Operations from the bytes: id and operation in each byte pair.
  TQuarnCHPX other(styles.MasterCHP());
  TQuarnCharStyle* style = styles.AddChar(u"S");
  style->SetBasedOn(style);
  for (size_t i = 0; i + 1 < size; i += 2) {
    int32_t id = data[i] % 30;
    switch (data[i + 1] % 8) {
      case 0:
        if (chpx.IsBoolean(id)) chpx.Toggle(id);
        break;
      case 1:
        chpx.Remove(id);
        break;
      case 2:
        if (chpx.IsInteger(id)) chpx.SetAsInteger(id, data[i]);
        break;
      case 3:
        if (chpx.IsString(id)) chpx.SetAsString(id, text.substr(0, data[i] % 8));
        break;
      case 4:
        other.Assign(&chpx, &styles);
        break;
      case 5:
        chpx.Merge(&other);
        break;
      case 6:
        chpx.AddBorder();
        break;
      default:
        chpx.SetStyle(style);
        break;
    }
    chpx.CheckInvariants();
  }
  (void)chpx.GetStyledColor();
  (void)chpx.GetAsText();
  return 0;
}
