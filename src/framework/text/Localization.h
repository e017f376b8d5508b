#pragma once
// The player-visible texts of the game, one string table per language (content/texts/<code>.json, a
// flat JSON object of stable ids to texts). Every label the player reads is looked up here by id.
//
// Two languages: simplified Chinese ("zh-Hans") and English ("en"). The language in use is, in this
// order: the one forced for this run (the host's --lang), the stored preference "Language" (the
// settings page switches it), the device's preferred locale (any Chinese locale picks zh-Hans,
// everything else en). Switching raises LanguageChanged and bumps Version(), so labels bound to an
// id (Text::SetLocalized) redraw at once.
//
// A key missing from the current table falls back to the other language's text and is reported once
// in the log; a key in neither table shows the key itself (reported once too).
//
// Formats keep their placeholders as written in the tables: "LEVEL {0}", "x{0}", "+{0}s". Format()
// fills them; a text whose placeholders do not fit the arguments is shown as written, with a warning.
// A text may hold only the placeholders the game fills: an argument index {0} .. {9} (no width,
// precision or other format spec, so no text can ask for a 200-million-character field), the
// duration fields {hh}, {mm}, {ss}, and "{{" / "}}" for the braces themselves. Reading a table
// with anything else is a TextTableError naming the file and the key.
//
// The service is a component of the module initializer's object and the static Instance() while it
// lives; without it Get() returns the key.
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/args.h>
#include <fmt/format.h>

#include "engine/Object.h"
#include "framework/services/CallbackList.h"
#include "framework/services/ModuleInitializer.h"

namespace pinfall {

enum class Language { ZhHans = 0, En = 1 };
inline constexpr std::array<Language, 2> kLanguages{Language::ZhHans, Language::En};

// "zh-Hans", "en".
const char* LanguageCode(Language language);
// Exactly a code above; nothing otherwise.
std::optional<Language> ParseLanguageCode(std::string_view code);
// A device locale ("zh-CN", "zh_TW", "zh-Hant-HK", "en-US", "fr", "") to the language the game shows:
// every Chinese locale reads simplified Chinese, everything else English.
Language LanguageForLocale(std::string_view locale);

// A table that cannot be used. what() reads "<file>: <JSON path>: <problem>" like every content error.
class TextTableError : public std::runtime_error {
public:
    TextTableError(const std::string& file, const std::string& jsonPath, const std::string& problem);
};

using StringTable = std::map<std::string, std::string, std::less<>>;

// What is wrong with the placeholders of a text (see above); empty when nothing is.
std::string PlaceholderProblem(std::string_view text);

// Reads a table: an object whose every value is text. fileName only goes into error messages.
StringTable ReadStringTable(std::string_view text, const std::string& fileName);

struct StringTables {
    std::array<StringTable, kLanguages.size()> byLanguage;
    StringTable& operator[](Language l) { return byLanguage[static_cast<size_t>(l)]; }
    const StringTable& operator[](Language l) const { return byLanguage[static_cast<size_t>(l)]; }
};
// Reads <dir>/zh-Hans.json and <dir>/en.json; TextTableError when one is missing or broken.
StringTables LoadStringTables(const std::string& dir);
// Keys one table has and the other lacks, as "<code>: <key>" lines (empty when they match).
std::vector<std::string> CompareTableKeys(const StringTables& tables);

// How the language is picked at start-up.
struct LanguageChoice {
    std::string deviceLocale;        // the device's first preferred locale, "" when unknown
    std::optional<Language> forced;  // the host's --lang: wins over everything for this run
};

class Localization : public Component {
public:
    static constexpr const char* PREFERENCE_KEY = "Language";

    Localization(StringTables tables, LanguageChoice choice);
    ~Localization() override;

    static Localization* Instance() { return instance_; }

    static Language Current();
    // Switches and stores the choice in the preferences (the settings page's call).
    static void SetLanguage(Language language);
    // Raised after a switch with the new language.
    static CallbackList<Language>& LanguageChanged();
    // Goes up by one on every switch; labels compare it to know they must look their text up again.
    static int Version();

    // The text for key in the current language (see the fallback rules above).
    static const std::string& Get(std::string_view key);
    template <typename... A>
    static std::string Format(std::string_view key, A&&... args) {
        fmt::dynamic_format_arg_store<fmt::format_context> store;
        (store.push_back(std::forward<A>(args)), ...);
        return FormatWith(key, store);
    }
    static std::string FormatWith(std::string_view key,
                                  const fmt::dynamic_format_arg_store<fmt::format_context>& args);

private:
    static Localization* instance_;
    StringTables tables_;
    Language current_ = Language::En;
    CallbackList<Language> changed_;
    std::vector<std::string> reported_;
    int version_ = 0;
};

// A string-table id (and the arguments of its placeholders) given where a builder takes a label's
// text: the label is bound to it with Text::SetLocalized. Explicit, so a plain literal never passes
// for an id by accident.
struct TextId {
    explicit TextId(std::string k, std::vector<std::string> a = {}) : key(std::move(k)), args(std::move(a)) {}
    std::string key;
    std::vector<std::string> args;
};

// Shorthands for the calls every page makes.
inline const std::string& Tr(std::string_view key) {
    return Localization::Get(key);
}
template <typename... A>
std::string TrFormat(std::string_view key, A&&... args) {
    return Localization::Format(key, std::forward<A>(args)...);
}

class LocalizationInitModule : public InitModule {
public:
    LocalizationInitModule(StringTables tables, LanguageChoice choice)
        : tables_(std::move(tables)), choice_(std::move(choice)) {}
    std::string ModuleName() const override { return "Localization"; }
    void CreateComponent(ModuleInitializer& initializer) override;

private:
    StringTables tables_;
    LanguageChoice choice_;
};

}  // namespace pinfall
