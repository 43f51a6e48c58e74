// The laid-out lines of a paragraph, owned by the paragraph and rebuilt by layout. The model
// only keeps them, clears them and sums their sizes; layout fills in the rest.
#pragma once
#include <cstdint>
#include "base/object_list.h"

namespace quarn {

class TQuarnPhyRow {
 public:
  virtual ~TQuarnPhyRow() = default;
  double PixHeight() const { return FPixHeight; }
  void SetPixHeight(double v) { FPixHeight = v; }
  double PixWidth() const { return FPixWidth; }
  void SetPixWidth(double v) { FPixWidth = v; }

 private:
  double FPixHeight = 0;
  double FPixWidth = 0;
};

class TQuarnPhyRows : public ObjectList<TQuarnPhyRow> {
 public:
  TQuarnPhyRows() : ObjectList(true) {}
  // Total height and widest row, in pixels.
  double PixHeight() const {
    double h = 0;
    for (TQuarnPhyRow* r : *this) h += r->PixHeight();
    return h;
  }
  double PixWidth() const {
    double w = 0;
    for (TQuarnPhyRow* r : *this)
      if (r->PixWidth() > w) w = r->PixWidth();
    return w;
  }
};

}  // namespace quarn
