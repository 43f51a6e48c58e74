// A clipboard that offers the formats a test names and hands out no contents: every getter
// answers empty, every setter keeps nothing, and opening and closing are counted.
#pragma once

#include <initializer_list>
#include <memory>

#include "model/platform/platform_classes.h"

namespace quarn::test {

class TStubClipboard : public TQuarnClipboard {
 public:
  explicit TStubClipboard(std::initializer_list<TQuarnClipboardFormat> AFormats = {}) {
    for (auto f : AFormats) Has.Fmts[size_t(f)] = true;
  }
  // Offers every format, answers every format question yes and calls itself internal.
  static std::unique_ptr<TStubClipboard> OfferingAll() {
    auto c = std::make_unique<TStubClipboard>();
    c->Has.Fmts.fill(true);
    c->AnswersYes = true;
    c->Internal = true;
    return c;
  }

  TQuarnHasClipboardFormat Has;
  bool AnswersYes = false;
  bool Internal = false;
  int Opens = 0, Closes = 0;

  UString GetAsText() override { return {}; }
  void SetAsText(const UString&) override {}
  std::unique_ptr<TStream> GetAsStreamBMP() override { return nullptr; }
  void SetAsStreamBMP(TStream&) override {}
  std::unique_ptr<TStream> GetAsStreamRTF() override { return nullptr; }
  void SetAsStreamRTF(TStream&) override {}
  std::unique_ptr<TStream> GetAsStreamWMF() override { return nullptr; }
  void SetAsStreamWMF(TStream&) override {}
  UString GetAsHTML() override { return {}; }
  void SetAsHTML(const UString&) override {}
  std::unique_ptr<TStream> GetAsStreamHTML() override { return nullptr; }
  void SetAsStreamHTML(TStream&) override {}
  std::unique_ptr<TStream> GetAsStreamText() override { return nullptr; }
  void SetAsStreamText(TStream&) override {}
  bool HasFormat(int32_t) override { return AnswersYes; }
  int32_t HasFormat(const UString&) override { return AnswersYes ? 1 : -1; }
  TQuarnHasClipboardFormat Formats() override { return Has; }
  bool IsInternal() override { return Internal; }
  void OpenRead() override { ++Opens; }
  void OpenWrite() override { ++Opens; }
  void Close() override { ++Closes; }
};

}  // namespace quarn::test
