/*
 * Checks Shown against fixed pairs of raw text and its shown form, and checks that HasControl is
 * true exactly when Shown changes the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/shown_text.h"

namespace {

using namespace std::string_literals;

TEST(ShownText, ControlCharactersAreWrittenOutAndCutNothing) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"Fräse 2", "Fräse 2"},
      {" Maß  € „x“ ÿ", " Maß  € „x“ ÿ"},
      {"Fr\0se 2"s, "Fr\\x00se 2"},
      {"A\x02" "B\rC\nD\tE\x7F", "A\\x02B\\x0DC\\x0AD\\x09E\\x7F"},
      {"\xC2\x81x\xC2\x9F", "\\x81x\\x9F"},  // C1 controls, as undefined Windows-1252 bytes decode
      {"a\u2028b\u2029", "a\\u2028b\\u2029"},
      {"\xFF" "a\xC3", "\\xFFa\\xC3"},  // no UTF-8
      {"\\x41", "\\x41"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rt::Shown(c.text), c.shown) << c.shown;
    // A case whose text equals its shown form must hold nothing that Shown writes out, so the two
    // functions agree on every case.
    EXPECT_EQ(rt::HasControl(c.text), c.text != c.shown) << c.shown;
  }
}

}  // namespace
