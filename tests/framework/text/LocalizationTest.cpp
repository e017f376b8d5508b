/*
 * Checks how a language is chosen, how a key becomes text in it, and how string tables are read or
 * refused. A Localization component built from tables and a choice serves the static calls, and
 * labels bound to a key follow its language. The lookup tests use small tables built here; the
 * last three read the shipped tables or walk the source folder, so a change of content can fail
 * them too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/text/Localization.h"
#include "framework/ui/Text.h"

using namespace pinfall;

namespace {

// Tests rely on two entries: only.en has no Chinese text, which brings out the fallback, and bad
// wants two arguments where its test passes one.
StringTables Tables() {
    StringTables t;
    t[Language::ZhHans] = {{"level", "关卡 {0}"}, {"quit", "退出"}, {"bad", "{0} {1}"}};
    t[Language::En] = {
        {"level", "LEVEL {0}"}, {"quit", "Quit"}, {"bad", "{0} {1}"}, {"only.en", "English only"}};
    return t;
}

}  // namespace

// The zh locales give ZhHans, zh-TW and zh-Hant-HK included, whether a dash, an underscore or
// nothing follows; the others, the empty string too, give En. The cases zu-ZA and z would expose a
// match on the first letter alone.
TEST(LocalizationTest, DeviceLocalePicksTheLanguage) {
    struct Case {
        const char* locale;
        Language expected;
    } cases[] = {{"zh-CN", Language::ZhHans}, {"zh-TW", Language::ZhHans}, {"zh-Hant-HK", Language::ZhHans},
                 {"zh_SG", Language::ZhHans}, {"zh", Language::ZhHans},    {"en-US", Language::En},
                 {"fr", Language::En},        {"", Language::En},          {"zu-ZA", Language::En},
                 {"z", Language::En}};
    for (const auto& c : cases) EXPECT_EQ(LanguageForLocale(c.locale), c.expected) << c.locale;
}

TEST(LocalizationTest, ChoiceOrderIsForcedThenStoredThenDevice) {
    Engine engine;
    {
        Localization* l =
            GameObject::Create("a")->AddComponent<Localization>(Tables(), LanguageChoice{"zh-CN", {}});
        EXPECT_EQ(Localization::Current(), Language::ZhHans);
        // The stored choice outlives the component destroyed just below, as both blocks run in one
        // engine. That is how the next block finds En although its device locale is zh-CN.
        Localization::SetLanguage(Language::En);  // stored
        GameObject::DestroyImmediate(l->gameObject());
    }
    {
        Localization* l =
            GameObject::Create("b")->AddComponent<Localization>(Tables(), LanguageChoice{"zh-CN", {}});
        EXPECT_EQ(Localization::Current(), Language::En) << "the stored choice beats the device";
        GameObject::DestroyImmediate(l->gameObject());
    }
    // Device and stored choice both say English here, so Chinese can come only from the forced
    // value.
    GameObject::Create("c")->AddComponent<Localization>(Tables(), LanguageChoice{"en-US", Language::ZhHans});
    EXPECT_EQ(Localization::Current(), Language::ZhHans) << "--lang beats the stored choice";
}

TEST(LocalizationTest, MissingKeyFallsBackToTheOtherLanguageAndIsReportedOnce) {
    Engine engine;
    GameObject::Create("l")->AddComponent<Localization>(Tables(), LanguageChoice{"zh-CN", {}});
    LogCapture log;
    EXPECT_EQ(Tr("only.en"), "English only");
    // Asked twice to show that the second miss is silent. A key in neither table comes back as
    // itself and adds one warning, so the four calls leave 2.
    EXPECT_EQ(Tr("only.en"), "English only");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("only.en"));
    EXPECT_EQ(Tr("nowhere"), "nowhere");
    EXPECT_EQ(Tr("nowhere"), "nowhere");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST(LocalizationTest, FormatsFillPlaceholders) {
    Engine engine;
    GameObject::Create("l")->AddComponent<Localization>(Tables(), LanguageChoice{"en", {}});
    EXPECT_EQ(TrFormat("level", 12), "LEVEL 12");
    Localization::SetLanguage(Language::ZhHans);
    EXPECT_EQ(TrFormat("level", 3), "关卡 3");
    LogCapture log;
    EXPECT_EQ(TrFormat("bad", 1), "{0} {1}") << "too few arguments show the text as written";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(LocalizationTest, BoundLabelsFollowALanguageSwitch) {
    Engine engine;
    GameObject::Create("l")->AddComponent<Localization>(Tables(), LanguageChoice{"en", {}});
    auto* quit = GameObject::Create("quit")->AddComponent<Text>();
    auto* level = GameObject::Create("level")->AddComponent<Text>();
    quit->SetLocalized("quit");
    // The argument stays with the binding, so after the switch the 7 is filled into the Chinese
    // pattern without being given again.
    level->SetLocalized("level", {"7"});
    EXPECT_EQ(quit->text(), "Quit");
    int changes = 0;
    Localization::LanguageChanged().Add([&](Language) { ++changes; });
    Localization::SetLanguage(Language::ZhHans);
    // Setting the language already in use raises no event, hence 1 change for two calls.
    Localization::SetLanguage(Language::ZhHans);
    EXPECT_EQ(changes, 1);
    quit->runs();
    level->runs();
    EXPECT_EQ(quit->text(), "退出");
    EXPECT_EQ(level->text(), "关卡 7");
    quit->SetText("plain");
    Localization::SetLanguage(Language::En);
    quit->runs();
    EXPECT_EQ(quit->text(), "plain") << "plain text drops the binding";
}

TEST(LocalizationTest, BrokenTablesNameFileAndPlace) {
    // In the first text the second line has a space, "b" in columns 2 to 4, a space, and at column
    // 6 a 1 where a colon belongs. In the other messages the place is a path to the value, in
    // which the slash inside the key b/c is written ~1, as in a JSON Pointer.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {{"{\"a\": \"x\",\n \"b\" 1}", "t.json: syntax error: parse error at line 2, column 6"},
                 {"[]", "t.json: /: expected an object"},
                 {"{\"a\": \"x\", \"b/c\": 3}", "t.json: /b~1c: expected text"}};
    for (const auto& c : cases) {
        try {
            ReadStringTable(c.text, "t.json");
            ADD_FAILURE() << c.text;
        } catch (const TextTableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(LoadStringTables("/nonexistent-folder"), TextTableError);
}

// A text holds only the placeholders the game fills; anything else (a width that takes the
// machine's memory, a precision, a named field, an index past 9, a lone brace) is an error naming
// the file and the key, and a table built in code with one shows the text as written.
TEST(LocalizationTest, PlaceholdersAreOnlyTheOnesTheGameFills) {
    const struct {
        const char* text;
        const char* problem;  // nullptr: the text is fine
    } cases[] = {
        {"LEVEL {0}", nullptr},
        {"{0} of {1}, {9}", nullptr},
        {"{hh}:{mm}:{ss}", nullptr},
        {"{{0}} and }} stay braces", nullptr},
        {"{0:>200000000}", "placeholder \"{0:>200000000}\" is not one the game fills"},
        {"{0:.1000000}", "placeholder \"{0:.1000000}\" is not one the game fills"},
        {"{:>9}", "placeholder \"{:>9}\" is not one the game fills"},
        {"{}", "placeholder \"{}\" is not one the game fills"},
        {"{10}", "placeholder \"{10}\" is not one the game fills"},
        {"{name}", "placeholder \"{name}\" is not one the game fills"},
        {"open {0", "placeholder \"{0\" is not one the game fills"},
        {"close 0}", "a lone \"}\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The JSON library does the quoting. A good entry sits beside the tested one, so the
        // message has to pick out the right key.
        const std::string table = nlohmann::json{{"ok", "fine"}, {"shop.title", c.text}}.dump();
        if (!c.problem) {
            EXPECT_EQ(ReadStringTable(table, "texts/en.json").at("shop.title"), c.text);
            continue;
        }
        try {
            ReadStringTable(table, "texts/en.json");
            ADD_FAILURE() << "read without an error";
        } catch (const TextTableError& e) {
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with the file and the key, not merely contain them.
            EXPECT_EQ(std::string(e.what()).rfind(std::string("texts/en.json: /shop.title: ") + c.problem, 0),
                      0u)
                << e.what();
        }
    }

    Engine engine;
    StringTables tables;
    // A table made in code skips ReadStringTable and its check, so the formatting call itself must
    // refuse the width; obeyed, it would pad the 1 to 2000 characters.
    tables[Language::En] = {{"wide", "x{0:>2000}"}};
    GameObject::Create("l")->AddComponent<Localization>(tables, LanguageChoice{"en", {}});
    LogCapture log;
    EXPECT_EQ(TrFormat("wide", 1), "x{0:>2000}");
    EXPECT_TRUE(log.Contains("text \"wide\" is shown as written", LogLevel::Warning));
}

TEST(LocalizationTest, ShippedTablesHaveTheSameKeys) {
    StringTables tables = LoadStringTables((std::filesystem::path(PINFALL_CONTENT_DIR) / "texts").string());
    std::vector<std::string> diff = CompareTableKeys(tables);
    EXPECT_TRUE(diff.empty()) << ::testing::PrintToString(diff);
}

// The plank has one name in Chinese, apart from the board it lies on: 木条 (木板 and 底板 are boards).
TEST(LocalizationTest, ThePlankHasOneChineseName) {
    StringTables tables = LoadStringTables((std::filesystem::path(PINFALL_CONTENT_DIR) / "texts").string());
    int planks = 0;
    for (const auto& [key, text] : tables[Language::ZhHans]) {
        EXPECT_EQ(text.find("木板"), std::string::npos) << key << ": " << text;
        planks += text.find("木条") != std::string::npos;
    }
    // Without this floor the loop would pass on an empty table. The count is of texts with the
    // word, not of its occurrences.
    EXPECT_GE(planks, 3);
}

// Every Chinese text lives in the tables: a Han character or a full-width sign anywhere in the
// sources (comments included) is a text that escaped them.
TEST(LocalizationTest, NoChineseTextIsLeftInTheSources) {
    const std::filesystem::path src = std::filesystem::path(PINFALL_CONTENT_DIR).parent_path() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(src)) << src;
    // Three Unicode blocks: the main Han characters, CJK punctuation such as U+3002, and the
    // full-width forms such as U+FF0C.
    auto isChinese = [](char32_t c) {
        return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
    };
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // Decodes UTF-8 leniently: a stray byte is skipped.
            for (size_t i = 0; i < line.size();) {
                const auto b = static_cast<unsigned char>(line[i]);
                // The lead byte tells how many bytes follow, and the mask on the next line keeps
                // its payload bits. U+6728 is E6 9C A8: E6 announces 2 more bytes and gives 6,
                // then 9C makes it 19C and A8 makes it 6728, all in hexadecimal.
                const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                char32_t c = extra ? (b & (0x3F >> extra)) : b;
                // The bound keeps a sequence cut off by the end of the line from being read past
                // it; the step below may then carry i beyond the size, which ends the loop.
                for (int k = 1; k <= extra && i + k < line.size(); ++k)
                    c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
                i += 1 + extra;
                if (isChinese(c)) {
                    found.push_back(fmt::format("{}:{}: {}", entry.path().string(), number, line));
                    // One report per line is enough, however many characters in it match.
                    break;
                }
            }
        }
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}
