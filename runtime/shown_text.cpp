#include "runtime/shown_text.h"

#include <cstdint>

namespace rt {
namespace {

// One character of the text: its code point and its bytes; a byte that
// starts no whole UTF-8 sequence is a character of its own, marked bad.
struct Char {
  char32_t cp = 0;
  std::size_t len = 1;
  bool bad = false;
};

Char Next(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1, false};
  const std::size_t len = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (!len || i + len > s.size()) return {b, 1, true};
  char32_t cp = b & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return {b, 1, true};
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, len, false};
}

bool Control(const Char& c) { return !c.bad && (c.cp < 0x20 || c.cp == 0x7F || (c.cp >= 0x80 && c.cp < 0xA0)); }

bool Written(const Char& c) { return c.bad || Control(c) || c.cp == 0x2028 || c.cp == 0x2029; }

// Whether any character, or every one, passes test.
template <class Test>
bool Any(std::string_view s, Test test) {
  for (std::size_t i = 0; i < s.size();) {
    const Char c = Next(s, i);
    if (test(c)) return true;
    i += c.len;
  }
  return false;
}

}  // namespace

std::string Shown(std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const Char c = Next(s, i);
    if (!Written(c)) {
      out.append(s.substr(i, c.len));
    } else if (c.cp > 0xFF) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c.cp >> shift) & 0xF];
    } else {
      out += "\\x";
      out += kHex[c.cp >> 4];
      out += kHex[c.cp & 0xF];
    }
    i += c.len;
  }
  return out;
}

bool HasControl(std::string_view s) { return Any(s, Written); }

bool HasControlCharacter(std::string_view s) { return Any(s, Control); }

bool OnlyBlanksAndControls(std::string_view s) {
  return !Any(s, [](const Char& c) { return c.cp != ' ' && !Control(c); });
}

}  // namespace rt
