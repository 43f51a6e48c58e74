#include "formats/odt/odt_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>

#include "base/format.h"

namespace quarn::odt {

namespace {

// Bounds that keep a hostile geometry cheap: a real one has a few dozen equations and commands.
constexpr size_t MaxEquations = 1024;
constexpr size_t MaxPathTokens = 16384;
constexpr int MaxDepth = 256;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u','; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsNameChar(char16_t c) { return IsLetter(c) || IsDigit(c) || c == u'_'; }

// A number at APos ("12", "-3.5", "1e3"); false, with APos kept, when none stands there.
bool ReadNumber(UStringView AText, size_t& APos, double& AValue) {
  std::string s;
  size_t i = APos;
  if (i < AText.size() && (AText[i] == u'-' || AText[i] == u'+')) s += char(AText[i++]);
  bool digits = false;
  while (i < AText.size() && (IsDigit(AText[i]) || AText[i] == u'.')) {
    digits = digits || IsDigit(AText[i]);
    s += char(AText[i++]);
  }
  if (!digits) return false;
  if (i + 1 < AText.size() && (AText[i] == u'e' || AText[i] == u'E') &&
      (IsDigit(AText[i + 1]) ||
       ((AText[i + 1] == u'-' || AText[i + 1] == u'+') && i + 2 < AText.size() && IsDigit(AText[i + 2])))) {
    s += 'e';
    s += char(AText[++i]);
    for (++i; i < AText.size() && IsDigit(AText[i]); ++i) s += char(AText[i]);
  }
  const double v = std::strtod(s.c_str(), nullptr);
  AValue = std::isfinite(v) ? v : 0;
  APos = i;
  return true;
}

// Works out the equations, modifiers and named values of one geometry. A value that cannot be
// worked out (an unknown name, an equation naming itself, a division by zero) counts as 0.
class TEvaluator {
 public:
  TEvaluator(const TOdfGeometry& AGeometry, double ALeft, double ATop, double AWidth, double AHeight,
             double ALogWidth, double ALogHeight)
      : FGeometry(AGeometry),
        FLeft(ALeft),
        FTop(ATop),
        FWidth(AWidth),
        FHeight(AHeight),
        FLogWidth(ALogWidth),
        FLogHeight(ALogHeight) {
    for (size_t i = 0; i < AGeometry.Equations.size() && i < MaxEquations; ++i)
      FIndex.emplace(AGeometry.Equations[i].first, i);
    UStringView m = AGeometry.Modifiers;
    for (size_t pos = 0; pos < m.size() && FModifiers.size() < 256;) {
      if (IsSpace(m[pos])) {
        ++pos;
        continue;
      }
      double v = 0;
      if (!ReadNumber(m, pos, v)) break;
      FModifiers.push_back(v);
    }
  }

  double Modifier(size_t AIndex) const { return AIndex < FModifiers.size() ? FModifiers[AIndex] : 0; }

  double Equation(const UString& AName, int ADepth) {
    auto it = FIndex.find(AName);
    if (it == FIndex.end() || ADepth > MaxDepth) return 0;
    if (auto done = FValues.find(it->second); done != FValues.end()) return done->second;
    if (FBusy.count(it->second)) return 0;
    FBusy[it->second] = true;
    UStringView f = FGeometry.Equations[it->second].second;
    size_t pos = 0;
    double v = Sum(f, pos, ADepth + 1);
    if (!std::isfinite(v)) v = 0;
    FBusy.erase(it->second);
    FValues[it->second] = v;
    return v;
  }

 private:
  void Blanks(UStringView F, size_t& P) const {
    while (P < F.size() && (F[P] == u' ' || F[P] == u'\t')) ++P;
  }

  double Sum(UStringView F, size_t& P, int D) {
    double v = Product(F, P, D);
    for (Blanks(F, P); P < F.size() && (F[P] == u'+' || F[P] == u'-'); Blanks(F, P)) {
      const bool add = F[P++] == u'+';
      const double r = Product(F, P, D);
      v = add ? v + r : v - r;
    }
    return v;
  }

  double Product(UStringView F, size_t& P, int D) {
    double v = Unary(F, P, D);
    for (Blanks(F, P); P < F.size() && (F[P] == u'*' || F[P] == u'/'); Blanks(F, P)) {
      const bool mul = F[P++] == u'*';
      const double r = Unary(F, P, D);
      v = mul ? v * r : r == 0 ? 0 : v / r;
    }
    return v;
  }

  double Unary(UStringView F, size_t& P, int D) {
    Blanks(F, P);
    if (D > MaxDepth) return 0;
    if (P < F.size() && F[P] == u'-') return -Unary(F, ++P, D + 1);
    if (P < F.size() && F[P] == u'+') return Unary(F, ++P, D + 1);
    return Primary(F, P, D);
  }

  double Primary(UStringView F, size_t& P, int D) {
    Blanks(F, P);
    if (P >= F.size()) return 0;
    double v = 0;
    if (F[P] == u'(') {
      v = Sum(F, ++P, D + 1);
      Blanks(F, P);
      if (P < F.size() && F[P] == u')') ++P;
      return v;
    }
    if (F[P] == u'?') {
      size_t end = ++P;
      while (end < F.size() && IsNameChar(F[end])) ++end;
      const UString name(F.substr(P, end - P));
      P = end;
      return Equation(name, D + 1);
    }
    if (F[P] == u'$') {
      size_t end = ++P;
      while (end < F.size() && IsDigit(F[end])) ++end;
      const size_t n = end > P && end - P < 4 ? std::stoul(std::string(F.begin() + P, F.begin() + end)) : 256;
      P = end;
      return Modifier(n);
    }
    if (ReadNumber(F, P, v)) return v;
    if (!IsLetter(F[P])) {
      ++P;  // a stray sign: passed over
      return 0;
    }
    size_t end = P;
    while (end < F.size() && IsNameChar(F[end])) ++end;
    const UString name(F.substr(P, end - P));
    P = end;
    Blanks(F, P);
    if (P < F.size() && F[P] == u'(') {
      std::vector<double> args;
      ++P;
      for (;;) {
        args.push_back(Sum(F, P, D + 1));
        Blanks(F, P);
        if (P < F.size() && F[P] == u',' && args.size() < 3) {
          ++P;
          continue;
        }
        if (P < F.size() && F[P] == u')') ++P;
        break;
      }
      args.resize(3, 0);
      const double a = args[0], b = args[1], c = args[2];
      if (name == u"abs") return std::fabs(a);
      if (name == u"sqrt") return a >= 0 ? std::sqrt(a) : 0;
      if (name == u"sin") return std::sin(a);
      if (name == u"cos") return std::cos(a);
      if (name == u"tan") return std::tan(a);
      if (name == u"atan") return std::atan(a);
      if (name == u"atan2") return std::atan2(a, b);  // atan2(y, x), as the producers write it
      if (name == u"min") return std::min(a, b);
      if (name == u"max") return std::max(a, b);
      if (name == u"if") return a > 0 ? b : c;
      return 0;
    }
    if (name == u"pi") return std::numbers::pi;
    if (name == u"left") return FLeft;
    if (name == u"top") return FTop;
    if (name == u"right") return FLeft + FWidth;
    if (name == u"bottom") return FTop + FHeight;
    if (name == u"width") return FWidth;
    if (name == u"height") return FHeight;
    if (name == u"logwidth") return FLogWidth;
    if (name == u"logheight") return FLogHeight;
    if (name == u"hasstroke" || name == u"hasfill") return 1;
    return 0;
  }

  const TOdfGeometry& FGeometry;
  double FLeft, FTop, FWidth, FHeight, FLogWidth, FLogHeight;
  std::vector<double> FModifiers;
  std::map<UString, size_t> FIndex;
  std::map<size_t, double> FValues;
  std::map<size_t, bool> FBusy;
};

}  // namespace

UString OdfGeometryOutline(const TOdfGeometry& AGeometry, double AWidth, double AHeight, bool AMirrorX,
                           bool AMirrorY) {
  if (!(AWidth > 0 && AHeight > 0 && AWidth < 1e6 && AHeight < 1e6)) return {};
  // Logical units are hundredths of a millimetre.
  const double logW = AWidth * 2540 / 72, logH = AHeight * 2540 / 72;
  double box[4] = {0, 0, 0, 0};
  {
    UStringView v = AGeometry.ViewBox;
    size_t pos = 0;
    for (double& b : box) {
      while (pos < v.size() && IsSpace(v[pos])) ++pos;
      if (!ReadNumber(v, pos, b)) break;
    }
  }
  // A view box without a size (the producer's own preset shapes) means the logical size.
  if (!(box[2] > 0 && box[3] > 0)) {
    box[0] = box[1] = 0;
    box[2] = logW;
    box[3] = logH;
  }
  TEvaluator eval(AGeometry, box[0], box[1], box[2], box[3], logW, logH);
  UStringView path = AGeometry.Path;
  // The parameters of a command, each a number, "?equation" or "$modifier".
  std::vector<double> values;
  std::vector<std::pair<char16_t, std::vector<double>>> commands;
  size_t tokens = 0;
  for (size_t pos = 0; pos < path.size();) {
    if (IsSpace(path[pos])) {
      ++pos;
      continue;
    }
    if (++tokens > MaxPathTokens) return {};
    const char16_t c = path[pos];
    if (c == u'?' || c == u'$') {
      size_t end = pos + 1;
      while (end < path.size() && IsNameChar(path[end])) ++end;
      const UString name(path.substr(pos + 1, end - pos - 1));
      if (commands.empty()) return {};
      const bool index = !name.empty() && name.size() < 4 && std::all_of(name.begin(), name.end(), IsDigit);
      commands.back().second.push_back(c == u'?' ? eval.Equation(name, 0)
                                       : index
                                           ? eval.Modifier(std::stoul(std::string(name.begin(), name.end())))
                                           : 0);
      pos = end;
      continue;
    }
    double v = 0;
    if (ReadNumber(path, pos, v)) {
      if (commands.empty()) return {};
      commands.back().second.push_back(v);
      continue;
    }
    if (!IsLetter(c)) return {};
    commands.push_back({c, {}});
    ++pos;
  }
  if (commands.empty()) return {};
  // A point of the path in the outline's units, its box mapped onto the square.
  auto unit = [&](double AValue, double AStart, double ASize) {
    return int(std::lround(std::clamp((AValue - AStart) / ASize, -10.0, 10.0) * 21600));
  };
  auto point = [&](double AX, double AY) {
    const int x = unit(AX, box[0], box[2]), y = unit(AY, box[1], box[3]);
    return quarn::Format(u"%d,%d", AMirrorX ? 21600 - x : x, AMirrorY ? 21600 - y : y);
  };
  // A mirror turns an arc's direction round.
  const bool turned = AMirrorX != AMirrorY;
  UString out;
  double curX = box[0], curY = box[1];
  bool drawn = false;
  for (const auto& [cmd, args] : commands) {
    // The points of a command come in groups of its size; a group left short is passed over.
    auto groups = [&](size_t ASize) { return ASize == 0 ? size_t(0) : args.size() / ASize; };
    auto points = [&](const char16_t* AVerb, size_t APerGroup) {
      const size_t n = groups(APerGroup * 2);
      if (n == 0) return;
      out += AVerb;
      for (size_t i = 0; i < n * APerGroup; ++i) {
        if (i > 0) out += u',';
        out += point(args[i * 2], args[i * 2 + 1]);
      }
      curX = args[n * APerGroup * 2 - 2];
      curY = args[n * APerGroup * 2 - 1];
      drawn = true;
    };
    switch (cmd) {
      case u'M':
        points(u"m", 1);
        break;
      case u'L':
        points(u"l", 1);
        break;
      case u'C':
        points(u"c", 3);
        break;
      case u'A':
        points(turned ? u"wa" : u"at", 4);
        break;
      case u'B':
        points(turned ? u"wr" : u"ar", 4);
        break;
      case u'W':
        points(turned ? u"at" : u"wa", 4);
        break;
      case u'V':
        points(turned ? u"ar" : u"wr", 4);
        break;
      case u'X':
        points(u"qx", 1);
        break;
      case u'Y':
        points(u"qy", 1);
        break;
      case u'Q':
        // A quadratic curve as the cubic one it equals.
        for (size_t g = 0; g < groups(4); ++g) {
          const double qx = args[g * 4], qy = args[g * 4 + 1], x = args[g * 4 + 2], y = args[g * 4 + 3];
          out += u"c" + point(curX + (qx - curX) * 2 / 3, curY + (qy - curY) * 2 / 3) + u"," +
                 point(x + (qx - x) * 2 / 3, y + (qy - y) * 2 / 3) + u"," + point(x, y);
          curX = x;
          curY = y;
          drawn = true;
        }
        break;
      case u'Z':
        out += u"x";
        break;
      case u'N':
        out += u"e";
        break;
      case u'F':
        out += u"nf";
        break;
      case u'S':
        out += u"ns";
        break;
      default:
        return {};
    }
  }
  if (!drawn) return {};
  if (out.empty() || out.back() != u'e') out += u"e";
  return out;
}

}  // namespace quarn::odt
