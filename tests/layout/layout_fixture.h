// A small document laid out on the test surface: 12 pt text at 72 pixels per inch, so characters
// are 6 pixels wide, spaces 3, ascent 9 and descent 3.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout/paginate.h"
#include "layout/test_gdi.h"
#include "model/runs_fixture.h"
#include "model/text/phy_rows.h"

namespace quarn::testing_support {

struct RowView {
  int32_t LogPos1;
  int32_t Len;
  double Width;
  UString Text;
  bool operator==(const RowView&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const RowView& r) {
  return os << "{" << r.LogPos1 << ", " << r.Len << ", " << r.Width << ", \"" << Utf16ToUtf8(r.Text) << "\"}";
}

class LayoutDoc : public TestDoc {
 public:
  explicit LayoutDoc(int32_t APPI = 72) : G(APPI) {
    Styles->MasterCHP()->SetSize(12);
    Root->SetPPIX(APPI);
    Root->SetPPIY(APPI);
    DOP.SetTabWidth(36);
    Paginator = std::make_unique<TQuarnPaginator>(Styles->MasterCHP(), Styles->MasterPAP());
  }
  ~LayoutDoc() override { Paginator.reset(); }

  // A paragraph of plain text runs, one run per piece.
  TQuarnLogPara* Runs(std::initializer_list<UString> APieces) {
    TQuarnLogPara* p = Paras->AppendPara();
    for (const UString& s : APieces) p->Runs()->Add()->SetRawText(s);
    return p;
  }
  TQuarnCharRun* Text(TQuarnLogPara* APara, const UString& AText, const TQuarnCHPX* ACHPX = nullptr) {
    TQuarnCharRun* r = ACHPX ? APara->Runs()->Add(ACHPX) : APara->Runs()->Add();
    r->SetRawText(AText);
    return r;
  }
  TQuarnCHPX* Sized(double ASize) {
    FSized.push_back(std::make_unique<TQuarnCHPX>(Styles->MasterCHP()));
    FSized.back()->SetSize(ASize);
    return FSized.back().get();
  }

  const TQuarnPhyRows& Break(TQuarnLogPara* APara, double AWidth) {
    Paginator->Paginate(&G, APara, AWidth);
    return *APara->Rows();
  }
  std::vector<RowView> View(TQuarnLogPara* APara) const {
    std::vector<RowView> v;
    for (TQuarnPhyRow* r : *APara->Rows()) v.push_back({r->LogPos1(), r->Len(), r->Width(), r->PlainText()});
    return v;
  }

  TQuarnGDITest G;
  std::unique_ptr<TQuarnPaginator> Paginator;

 private:
  std::vector<std::unique_ptr<TQuarnCHPX>> FSized;
};

// Every number a row holds is finite and its positions run on from the row before.
inline void ExpectSaneRows(const TQuarnLogPara* APara) {
  int32_t next = 1;
  for (TQuarnPhyRow* r : *APara->Rows()) {
    for (float v : {r->Width(), r->PagWidth(), r->XOffset(), r->Ascent(), r->Descent(), r->LineHeight(),
                    r->BreakCharExtra()})
      EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(r->LogPos1(), next);
    EXPECT_GE(r->Len(), 0);
    next = r->LogPos1() + r->Len();
  }
  EXPECT_EQ(next, APara->EndOfParaPos());
}

}  // namespace quarn::testing_support
