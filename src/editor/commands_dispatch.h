// The one value route into the editable document's commands. A command carries at most one
// value; which handler runs depends on the command's class and on which alternative the value
// holds. Values are built only through the named constructors, so a text literal can never turn
// into a Boolean and an unsigned size never picks a numeric form by accident.
#pragma once
#include <cstdint>
#include <variant>

#include "base/ustring.h"
#include "model/text/log_pos.h"

namespace quarn {

class TStream;
class TQuarnLogSelection;
class TQuarnGraphicBMPCanvas;
class TQuarnNumbering;

class TQuarnCommandValue {
 public:
  struct TwoInts {
    int32_t A = 0;
    int32_t B = 0;
  };
  struct IndexDouble {
    int32_t Index = 0;
    double Value = 0;
  };
  struct TextAtPos {
    UString Text;
    TQuarnLogPos Pos;
  };
  // Positions are copied, so a value may outlive the position it was made from. Selections and
  // objects are borrowed: their constructors refuse temporaries, which would be gone by the time
  // the command runs.
  using Storage = std::variant<std::monostate, bool, int32_t, uint32_t, double, TwoInts, IndexDouble, UString,
                               TextAtPos, TQuarnLogPos, const TQuarnLogSelection*, TStream*,
                               TQuarnGraphicBMPCanvas*, TQuarnNumbering*>;

  TQuarnCommandValue() = default;

  static TQuarnCommandValue None() { return {}; }
  static TQuarnCommandValue Boolean(bool AValue) { return TQuarnCommandValue(AValue); }
  static TQuarnCommandValue Integer(int32_t AValue) { return TQuarnCommandValue(AValue); }
  static TQuarnCommandValue Unsigned(uint32_t AValue) { return TQuarnCommandValue(AValue); }
  static TQuarnCommandValue Double(double AValue) { return TQuarnCommandValue(AValue); }
  static TQuarnCommandValue Integers(int32_t A, int32_t B) { return TQuarnCommandValue(TwoInts{A, B}); }
  static TQuarnCommandValue IndexAndDouble(int32_t AIndex, double AValue) {
    return TQuarnCommandValue(IndexDouble{AIndex, AValue});
  }
  static TQuarnCommandValue Text(UString AText) { return TQuarnCommandValue(std::move(AText)); }
  static TQuarnCommandValue TextAt(UString AText, const TQuarnLogPos& APos) {
    return TQuarnCommandValue(TextAtPos{std::move(AText), APos});
  }
  static TQuarnCommandValue Position(const TQuarnLogPos& APos) { return TQuarnCommandValue(APos); }
  static TQuarnCommandValue Selection(const TQuarnLogSelection& ASel) { return TQuarnCommandValue(&ASel); }
  static TQuarnCommandValue Selection(const TQuarnLogSelection&&) = delete;
  static TQuarnCommandValue Stream(TStream& AStream) { return TQuarnCommandValue(&AStream); }
  static TQuarnCommandValue Canvas(TQuarnGraphicBMPCanvas& ACanvas) { return TQuarnCommandValue(&ACanvas); }
  static TQuarnCommandValue Numbering(TQuarnNumbering& ANumbering) { return TQuarnCommandValue(&ANumbering); }

  const Storage& Value() const { return FValue; }
  template <typename T>
  bool Holds() const {
    return std::holds_alternative<T>(FValue);
  }
  template <typename T>
  const T& Get() const {
    return std::get<T>(FValue);
  }

 private:
  template <typename T>
  explicit TQuarnCommandValue(T AValue) : FValue(std::move(AValue)) {}

  Storage FValue;
};

}  // namespace quarn
