// Enhanced metafiles written record by record, for the cases no recorder writes: a header of a
// picture on a 96-dpi reference device, the records given, and the end record.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quarn::test {

struct Emf {
  std::string Body;
  uint32_t Count = 0;
  static void Put(std::string& s, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    s.append(b, 4);
  }
  static void PutF(std::string& s, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put(s, v);
  }
  Emf& Rec(uint32_t type, std::vector<uint32_t> words) {
    Put(Body, type);
    Put(Body, uint32_t(8 + 4 * words.size()));
    for (uint32_t w : words) Put(Body, w);
    ++Count;
    return *this;
  }
  Emf& Raw(std::string bytes) {
    Body += bytes;
    ++Count;
    return *this;
  }
  // A picture of w x h pixels on a 96-dpi reference device.
  std::string Bytes(int w = 100, int h = 100) const {
    std::string s;
    Put(s, 1);
    Put(s, 88);
    for (int v :
         {0, 0, w - 1, h - 1, 0, 0, int(std::lround(w * 2540.0 / 96)), int(std::lround(h * 2540.0 / 96))}) {
      Put(s, uint32_t(v));
    }
    Put(s, 0x464D4520);
    Put(s, 0x10000);
    Put(s, uint32_t(88 + Body.size() + 20));
    Put(s, Count + 2);
    Put(s, 8);  // handles (16 bits) and reserved
    Put(s, 0);
    Put(s, 0);
    Put(s, 0);
    for (int v : {1920, 1440, 508, 381}) Put(s, uint32_t(v));
    s += Body;
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) Put(s, v);
    return s;
  }
};

inline uint32_t Neg(int32_t v) { return uint32_t(v); }

}  // namespace quarn::test
