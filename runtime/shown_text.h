#pragma once
// Text from a file or a drive as a sentence of a box shows it: a control
// character there would end a line, cut the text short (a NUL) or draw as an
// empty box, so each one is written out.
#include <string>
#include <string_view>

namespace rt {

// UTF-8 in and out. C0 and C1 control characters and DEL become \xNN (their
// number), the line and paragraph separators \u2028 and \u2029, a byte that
// is no UTF-8 \xNN; every other character stays, a blank too.
std::string Shown(std::string_view utf8);

// Whether the text holds a character Shown writes out.
bool HasControl(std::string_view utf8);

// Whether the text holds a control character: C0, DEL or C1 (U+0080 to
// U+009F, where the bytes Windows-1252 leaves undefined land).
bool HasControlCharacter(std::string_view utf8);
// Whether it holds nothing but blanks and control characters ("" too).
bool OnlyBlanksAndControls(std::string_view utf8);

}  // namespace rt
