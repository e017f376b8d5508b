// Text between the game's UTF-8 and Java's UTF-16: whole characters both ways, and anything broken
// becomes U+FFFD rather than bytes Java or the game would misread.
#include <gtest/gtest.h>

#include "android/Utf16.h"

namespace pinfall {
namespace {

TEST(Utf16, CharactersOfEveryLengthGoThereAndBack) {
    // One, two, three and four UTF-8 bytes; the last two need a surrogate pair.
    const std::string text = std::string("a\xC3\xA9") + "中" + "😀" + '\0' + "𠀀";
    const std::u16string units = Utf8ToUtf16(text);
    EXPECT_EQ(units, std::u16string(u"aé中\xD83D\xDE00") + u'\0' + u"\xD840\xDC00");
    EXPECT_EQ(Utf16ToUtf8(units), text);
}

TEST(Utf16, BrokenInputBecomesReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"stray continuation byte",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"sequence cut short by the end", "a\xE4\xB8", u"a\uFFFD"},
        {"sequence cut short by a new character",
         "\xE4"
         "b",
         u"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD"},
        {"encoded surrogate (modified UTF-8's half of an emoji)", "\xED\xA0\xBD", u"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"byte never in UTF-8", "\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.what;

    EXPECT_EQ(Utf16ToUtf8(u"a\xD83D"
                          u"b"),
              "a\xEF\xBF\xBD"
              "b")
        << "lone high surrogate";
    EXPECT_EQ(Utf16ToUtf8(u"\xDE00"), "\xEF\xBF\xBD") << "lone low surrogate";
    EXPECT_EQ(Utf16ToUtf8(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD") << "pair in the wrong order";
}

}  // namespace
}  // namespace pinfall
