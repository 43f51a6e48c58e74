// Feeds arbitrary text to the model utilities that read document content: field instructions and
// report parameters, shape adjust lists, colour texts, tagged text, line breaks, fixed-width text
// and unit and currency texts. Seed corpus: tests/data/model/utils/.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/colors.h"
#include "base/number_utils.h"
#include "base/text_utils.h"
#include "model/core/parameters.h"
#include "model/core/picture_types.h"
#include "model/core/quarn_errors.h"
#include "model/core/sys_options.h"
#include "model/core/text_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  UString text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));

  TQuarnParameterList params;
  params.Assign(text);
  params.AssignField(text);
  UString value;
  params.Find(u"*", value);

  TQuarnIntegerList ints;
  ints.SetAsString(text);
  ints.SetAsString(ints.AsString());

  RGBStrToColor(text);
  for (int32_t start = 1, len = 0; start <= int32_t(text.size()) + 1;) {
    int32_t p = ParaBreakPos(start, text, len);
    if (p < 1) break;
    start = p + len;
  }

  UString t = text, tag, attrs, content, before;
  int32_t pos = 0;
  while (ExtractTaggedText(t, u"<", u">", tag, attrs, content, pos, false)) {}
  t = text;
  while (!t.empty()) ExtractTaggedText(t, before, u"<", u">", tag, attrs, content);
  t = text;
  while (!t.empty()) SplitAtChars(u'(', u')', t);
  t = text;
  while (!t.empty()) SplitAtCharExclQuoted(u' ', t);

  TStringList lines, paras;
  lines.SetText(text);
  FixupFixedWidthText(lines, paras);

  TQuarnSysOptions opts;
  opts.UnitStrToVal(text);
  double amount;
  TryCurrencyStrToFloat(text, amount);
  XmlStrToFloatDef(text, 0);
  PictureTypeFromExt(text);
  TitleCase(text);
  QuarnUTF8Decode(QuarnUTF8Encode(text));

  TQuarnErrorManager errors;
  errors.Warning(text, text, 3501);
  errors.Error(text, text, 4500);
  return 0;
}
