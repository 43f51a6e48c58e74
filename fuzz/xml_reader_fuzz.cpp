// The XML reader in both modes, the simple DOM (load, save, load again) and the schema reader
// over arbitrary bytes. Seeds: tests/data/xml.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "base/streams.h"
#include "xml/kiv_runtime.h"
#include "xml/simple_dom.h"

using namespace quarn;

namespace {

class TouchAll : public TKivReadXML {
 protected:
  void BeginTag() override {
    Sum += QName().size() + QNameHashB() + Text().size();
    TKivXMLAttributeList& a = Attributes();
    for (int32_t i = 0; i < a.Count(); ++i) Sum += a.GetAttributes(i).size() + a.GetValues(i).size();
    if (a.Count() > 0) Sum += a.Find(a.GetAttributes(0));
  }
  void EndTag() override { Sum += Tag().size(); }
  void Comment() override { Sum += FComment.Len; }

 public:
  size_t Sum = 0;
};

class AnyRoot : public TKIVBase {
 public:
  explicit AnyRoot(TKIVDocBase* owner) : TKIVBase(owner), FAny(owner) {}
  TKIVBase* HandleElement(TKivReadXML& r) override { return FAny.AddFrom(r); }
  int32_t CheckAssigned() override { return FinishCheckAssigned(FAny.CheckAssigned()); }
  void Write(TKivWriteXML& w) override { FAny.Write(w); }
  TKIVAnyElements FAny;
};

class AnyDoc : public TKIVPartDocument {
 public:
  explicit AnyDoc(TKivReaderFlavour f) : TKIVPartDocument(f) { SetRoot(std::make_unique<AnyRoot>(this)); }
};

template <class F>
void Guard(F f) {
  try {
    f();
  } catch (const Exception&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Guard([&] {
    TouchAll r;
    TBytesStream s(bytes);
    r.LoadFromStream(s);
  });
  Guard([&] {
    TouchAll r;
    TBytesStream s(bytes);
    r.LoadFromStreamHtml(s);
  });
  Guard([&] {
    TKivSimpleDOM dom;
    TBytesStream s(bytes);
    dom.LoadFromStream(s);
    UString saved = dom.SaveToString();
    dom.LoadFromString(saved);
  });
  Guard([&] {
    AnyDoc d(krfWordprocessing);
    TBytesStream s(bytes);
    d.LoadFromStream(s);
    TMemoryStream out;
    d.SaveToStream(out);
  });
  return 0;
}
