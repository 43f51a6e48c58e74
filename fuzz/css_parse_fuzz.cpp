// The CSS parser over arbitrary text: as a sheet and as an inline style, then every getter of
// every selector. Seeds: tests/data/css.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ustring.h"
#include "formats/css/css_parse.h"

using namespace quarn;

namespace {

// Adds up the getters' results so that each call feeds the returned value; the total itself has no
// meaning and is not checked.
double TouchProps(const TOqCSSProperties& p) {
  double sum = p.GetZIndex() + p.GetMsoRotation() + p.GetMsoLeftPercent() + p.GetMsoTopPercent() +
               p.GetMsoWidthPercent() + p.GetMsoHeightPercent() + p.GetPosition() +
               p.GetMsoPositionHorizontal() + p.GetMsoPositionHorizontalRelative() +
               p.GetMsoPositionVertical() + p.GetMsoPositionVerticallRelative() + p.GetMsoWidthRelative() +
               p.GetMsoHeightRelative() + p.GetMsoWrapStyle() + p.GetVTextAnchor();
  // Each of the six sizes goes through both unit conversions, so whatever unit the parser stored
  // reaches both.
  for (TOqCSSPropSize s : {p.GetWidth(), p.GetHeight(), p.GetMarginLeft(), p.GetMarginTop(),
                           p.GetMarginRight(), p.GetMarginBottom()})
    sum += CSSPropSizeToPt(s) + CSSGetPixSizeByUnit(s.Value, s.Unit_, 12, 96);
  for (int32_t i = 0; i < p.Count(); ++i) sum += p.Items(i)->ValStr.size() + p.Items(i)->PropId;
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UString text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  // Volatile, so the compiler must keep the writes and cannot drop the getter calls as unused
  // work.
  volatile double sink = 0;
  TOqCSS css;
  TOqCSSParser parser(&css);
  TStringList errors;
  parser.SetErrorList(&errors);
  // No handler surrounds the parse: an exception that escapes it ends the run as a crash.
  parser.Parse(text);
  // Only these eight names are looked up; a null result skips the name, otherwise FLinked leads
  // through the selectors chained behind the first.
  for (std::u16string_view name : {u"p", u"a", u"div", u"h1", u".c", u"#i", u"li", u"inline"})
    for (TOqCSSSelector* s = css.GetSelector(name); s; s = s->FLinked.get()) {
      sink = sink + TouchProps(s->Props());
      // Follows FParent from the selector's own combinator until null, so a cycle there would show
      // as a hang.
      for (TOqCSSCombinator* c = s->FCombinator.get(); c; c = c->FParent.get())
        sink = sink + c->GetTagName().size();
    }
  auto inl = OqCSSParseInline(text);
  sink = sink + TouchProps(inl->Props());
  (void)sink;
  return 0;
}
