// A small JSON reader for the expected values the fixture script writes (objects, arrays,
// strings with escapes, numbers, true, false, null).
#pragma once

#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::test {

struct JsonValue {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool b = false;
  double number = 0;
  std::string text;  // a string, or a number's own digits
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> fields;

  const JsonValue& operator[](const std::string& key) const {
    auto it = fields.find(key);
    if (it == fields.end()) throw std::runtime_error("no key " + key);
    return it->second;
  }
  const JsonValue& operator[](size_t i) const { return items.at(i); }
  bool Has(const std::string& key) const { return fields.count(key) != 0; }
  int64_t AsInt64() const {
    int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view s) : S(s) {}
  JsonValue Parse() {
    JsonValue v = Value();
    Blank();
    if (P != S.size()) throw std::runtime_error("trailing JSON");
    return v;
  }

 private:
  void Blank() {
    while (P < S.size() && (S[P] == ' ' || S[P] == '\n' || S[P] == '\r' || S[P] == '\t')) ++P;
  }
  void Expect(char c) {
    Blank();
    if (P >= S.size() || S[P] != c) throw std::runtime_error(std::string("JSON: expected ") + c);
    ++P;
  }
  static void Utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  uint32_t Hex4() {
    uint32_t v = 0;
    std::from_chars(S.data() + P, S.data() + P + 4, v, 16);
    P += 4;
    return v;
  }
  std::string Str() {
    Expect('"');
    std::string out;
    while (P < S.size() && S[P] != '"') {
      char c = S[P++];
      if (c != '\\') {
        out += c;
        continue;
      }
      char e = S[P++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          uint32_t cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && S.substr(P, 2) == "\\u") {
            P += 2;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (Hex4() - 0xDC00);
          }
          Utf8(out, cp);
          break;
        }
        default:
          out += e;
      }
    }
    ++P;
    return out;
  }
  JsonValue Value() {
    Blank();
    JsonValue v;
    char c = S.at(P);
    if (c == '{') {
      v.kind = JsonValue::Object;
      ++P;
      Blank();
      if (S[P] == '}') return ++P, v;
      for (;;) {
        std::string key = Str();
        Expect(':');
        v.fields[key] = Value();
        Blank();
        if (S[P++] == '}') return v;
      }
    }
    if (c == '[') {
      v.kind = JsonValue::Array;
      ++P;
      Blank();
      if (S[P] == ']') return ++P, v;
      for (;;) {
        v.items.push_back(Value());
        Blank();
        if (S[P++] == ']') return v;
      }
    }
    if (c == '"') {
      v.kind = JsonValue::String;
      v.text = Str();
      return v;
    }
    if (S.substr(P, 4) == "true" || S.substr(P, 5) == "false") {
      v.kind = JsonValue::Bool;
      v.b = S[P] == 't';
      P += v.b ? 4 : 5;
      return v;
    }
    if (S.substr(P, 4) == "null") {
      P += 4;
      return v;
    }
    size_t start = P;
    while (P < S.size() && std::string_view("+-0123456789.eE").find(S[P]) != std::string_view::npos) ++P;
    v.kind = JsonValue::Number;
    v.text = std::string(S.substr(start, P - start));
    v.number = std::strtod(v.text.c_str(), nullptr);
    return v;
  }

  std::string_view S;
  size_t P = 0;
};

}  // namespace quarn::test
