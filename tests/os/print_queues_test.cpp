// Page range lists of print jobs; the queues themselves are tested against a private print server
// by print_queue_smoke.sh.
#include <gtest/gtest.h>

#include "os/print/print_queues.h"

namespace quarn::os {
namespace {

TEST(PageRanges, AreNormalisedOrRefusedWithTheReason) {
  struct TCase {
    const char* Text;
    int32_t Pages;
    const char* Result;  // null: refused with a message containing Error
    const char* Error;
  };
  const TCase cases[] = {
      {"", 0, "", nullptr},
      {"  ", 5, "", nullptr},
      {"1-3,5", 0, "1-3,5", nullptr},
      {" 2 - 3 , 7 ", 9, "2-3,7", nullptr},
      {"4-4", 4, "4", nullptr},
      {"7-", 9, "7-9", nullptr},
      {"7-", 0, nullptr, "a range needs its last page"},
      {"0", 3, nullptr, "pages count from 1"},
      {"3-2", 3, nullptr, "runs backwards"},
      {"2,1", 3, nullptr, "overlap or are out of order"},
      {"1-3,3", 3, nullptr, "overlap or are out of order"},
      {"2-5", 3, nullptr, "the document has 3 pages"},
      {"2", 1, nullptr, "the document has 1 page"},
      {"1;2", 3, nullptr, "expected a comma"},
      {"a", 3, nullptr, "pages count from 1"},
      {"1,", 3, nullptr, "pages count from 1"},
      {"99999999999", 0, nullptr, "page number too large"},
  };
  for (const TCase& t : cases) {
    if (t.Result) {
      EXPECT_EQ(CheckPageRanges(t.Text, t.Pages), t.Result) << t.Text;
      continue;
    }
    try {
      CheckPageRanges(t.Text, t.Pages);
      ADD_FAILURE() << "accepted \"" << t.Text << "\"";
    } catch (const EPrintError& e) {
      EXPECT_NE(std::string(e.what()).find(t.Error), std::string::npos) << t.Text << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace quarn::os
