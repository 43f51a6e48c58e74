// Rectangles of doubles (points) with a saved copy and hit tests.
#pragma once

#include <cstdint>
#include <memory>

namespace quarn {

enum TQuarnAreaHitResult : uint8_t { aahrAbove, aahrInside, aahrBelow };

class TQuarnArea {
 public:
  TQuarnArea() = default;
  TQuarnArea(double AX1, double AY1, double AX2, double AY2) : FX1(AX1), FY1(AY1), FX2(AX2), FY2(AY2) {}
  virtual ~TQuarnArea();
  TQuarnArea(const TQuarnArea&) = delete;
  TQuarnArea& operator=(const TQuarnArea&) = delete;

  double X1() const { return FX1; }
  double Y1() const { return FY1; }
  double X2() const { return FX2; }
  double Y2() const { return FY2; }
  // Plain stores here; a client area also drags its client edges.
  virtual void SetX1(double V) { FX1 = V; }
  virtual void SetX2(double V) { FX2 = V; }
  virtual void SetY1(double V) { FY1 = V; }
  virtual void SetY2(double V) { FY2 = V; }

  // Copies X1, Y1, X2, Y2 (the fields, not through the setters).
  virtual void Assign(const TQuarnArea& AArea);
  // Saves a copy, created on first use.
  virtual void Save();
  // Assigns the saved copy back; without a saved copy nothing changes.
  virtual void Restore();
  bool HasSaved() const { return FSavedArea != nullptr; }

  // Inclusive sizes: X2 - X1 + 1 and Y2 - Y1 + 1.
  double Width() const { return FX2 - FX1 + 1; }
  double Height() const { return FY2 - FY1 + 1; }
  bool Hit(double AX, double AY) const;
  TQuarnAreaHitResult HitY(double AY1, double AY2) const;
  // True when the span AY1..AY2 overlaps Y1..Y2.
  bool HitAreaY(double AY1, double AY2) const;

 protected:
  double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;

 private:
  std::unique_ptr<TQuarnArea> FSavedArea;
};

// An area with an inner client rectangle; moving an outer edge inward drags the client edge
// with it, moving it outward leaves the client edge where it is.
class TQuarnClientArea : public TQuarnArea {
 public:
  TQuarnClientArea() = default;
  ~TQuarnClientArea() override;

  double CX1() const { return FCX1; }
  double CY1() const { return FCY1; }
  double CX2() const { return FCX2; }
  double CY2() const { return FCY2; }
  virtual void SetCX1(double V) { FCX1 = V; }
  virtual void SetCX2(double V) { FCX2 = V; }
  virtual void SetCY1(double V) { FCY1 = V; }
  virtual void SetCY2(double V) { FCY2 = V; }
  void SetX1(double V) override;
  void SetX2(double V) override;
  void SetY1(double V) override;
  void SetY2(double V) override;

  using TQuarnArea::Assign;
  // The outer edges plus the four client edges.
  void Assign(const TQuarnClientArea& AArea);
  void Save() override;
  void Restore() override;
  bool HasSavedClient() const { return FSavedCArea != nullptr; }

  // Exclusive sizes, unlike TQuarnArea.
  double Width() const { return FX2 - FX1; }
  double Height() const { return FY2 - FY1; }
  double PageWidth() const { return FCX2 - FCX1; }

 private:
  double FCX2 = 0, FCY2 = 0, FCX1 = 0, FCY1 = 0;
  std::unique_ptr<TQuarnClientArea> FSavedCArea;
};

}  // namespace quarn
