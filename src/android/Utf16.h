#pragma once
// Text between the game (UTF-8) and Java (UTF-16). JNI's own UTF-8 functions speak "modified UTF-8",
// which writes characters outside the Basic Multilingual Plane (emoji) as two three-byte halves and
// NUL as two bytes, so the bridge converts by hand and hands Java UTF-16 code units.
//
// Bytes that are not UTF-8 (a stray continuation byte, a cut-off sequence, an overlong form, an
// encoded surrogate, anything past U+10FFFF) and unpaired surrogates in UTF-16 each become U+FFFD.
#include <string>
#include <string_view>

namespace pinfall {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace pinfall
