// Reads a document as pages while it lives: web layout is a way of showing the document (the
// window's width as the page, one margin all round), never what it holds, so whatever keeps or
// passes on the document's page size and margins (writers, exports, the page setting queries)
// runs inside one of these and sees the sections' own values. The view comes back at the end.
#pragma once

#include "model/props/sep.h"

namespace quarn {

class TQuarnPageViewScope {
 public:
  explicit TQuarnPageViewScope(TQuarnDOP* ADOP) : FDOP(ADOP && ADOP->WebLayout() ? ADOP : nullptr) {
    if (FDOP) FDOP->SetWebLayout(false);
  }
  ~TQuarnPageViewScope() {
    if (FDOP) FDOP->SetWebLayout(true);
  }
  TQuarnPageViewScope(const TQuarnPageViewScope&) = delete;
  TQuarnPageViewScope& operator=(const TQuarnPageViewScope&) = delete;

 private:
  TQuarnDOP* FDOP;
};

}  // namespace quarn
