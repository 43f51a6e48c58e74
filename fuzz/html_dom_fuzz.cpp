// The HTML DOM over arbitrary bytes: build the tree, then walk it checking parents, element
// indexes and the depth bound. Seeds: tests/data/html.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "formats/html/html_dom.h"

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOqCSS css;
  TQuarnHtmlDOM dom(&css);
  dom.SetDefaultCodePage(size > 0 && (data[0] & 1) ? 1252 : 0);
  TBytesStream s{std::string(reinterpret_cast<const char*>(data), size)};
  try {
    dom.LoadFromStreamHtml(s);
  } catch (const Exception&) {
    return 0;  // the scanner's documented errors (no markup at all)
  }
  struct Item {
    TKivHtmlDOMNode* Node;
    int Depth;
  };
  std::vector<Item> stack{{dom.HtmlRoot(), 0}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    if (it.Depth > QuarnHtmlMaxDepth + 2) std::abort();
    int32_t next = 0;
    for (int32_t i = 0; i < it.Node->Count(); ++i) {
      TKivHtmlDOMNode* c = it.Node->Items(i);
      if (c->Parent() != it.Node) std::abort();
      if (!c->IsText() && c->Index() != next++) std::abort();
      if (c->IsText() && c->Count() != 0) std::abort();
      stack.push_back({c, it.Depth + 1});
    }
  }
  return 0;
}
