/*
 * Loads one JSON string table per language and serves its texts by key. LoadStringTables reads the
 * files through ReadStringTable, which rejects a text whose placeholders PlaceholderProblem does
 * not accept. The Localization constructor then settles the language, and Get looks a key up in
 * that language, then in the other one, and finally returns the key itself. FormatWith fills
 * arguments into what Get returns. The static calls go through instance_ and have a fallback when
 * there is no service.
 */
#include "framework/text/Localization.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace pinfall {

namespace {

// Gives for example "en.json: /title: expected text"; the middle part is left out when the problem
// concerns the whole file.
std::string Describe(const std::string& file, const std::string& path, const std::string& problem) {
    return path.empty() ? fmt::format("{}: {}", file, problem)
                        : fmt::format("{}: {}: {}", file, path, problem);
}

// A JSON pointer segment for a key ("~" and "/" escaped).
std::string PointerTo(const std::string& key) {
    std::string out = "/";
    for (char c : key) {
        // Escaping in a single pass matters: "a/b~c" becomes "/a~1b~0c", while replacing "/" first
        // and "~" afterwards would escape the new "~" again.
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Treats the languages as a pair. A third language would need a real fallback order here, as Get
// and CompareTableKeys both depend on it.
Language Other(Language l) {
    return l == Language::En ? Language::ZhHans : Language::En;
}

}  // namespace

// Returns an empty string when the text is fine, else a description of the first problem. "{0} of
// {{x}}" passes: {0} is an index and the doubled braces are skipped in pairs.
std::string PlaceholderProblem(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            return "a lone \"}\" (write \"}}\" for the character)";
        }
        if (c != '{') continue;
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        const size_t close = text.find('}', i);
        const std::string_view inside =
            close == std::string_view::npos ? text.substr(i + 1) : text.substr(i + 1, close - i - 1);
        // Exactly one digit is allowed, so "{12}", "{}" and "{0:5}" are all refused; widths and
        // other format options never get through.
        const bool index = inside.size() == 1 && inside[0] >= '0' && inside[0] <= '9';
        const bool duration = inside == "hh" || inside == "mm" || inside == "ss";
        if (close == std::string_view::npos || !(index || duration)) {
            // The message quotes at most 24 bytes, so an unclosed brace does not pull the rest of
            // a long text into it.
            std::string shown(
                text.substr(i, close == std::string_view::npos ? 24 : std::min<size_t>(close - i + 1, 24)));
            return fmt::format(
                "placeholder \"{}\" is not one the game fills ({{0}} .. {{9}}, {{hh}}, {{mm}}, "
                "{{ss}}; \"{{{{\" for the character)",
                shown);
        }
        // The loop's own increment then steps past the closing brace, which would otherwise be
        // reported as a lone one.
        i = close;
    }
    return {};
}

const char* LanguageCode(Language language) {
    return language == Language::ZhHans ? "zh-Hans" : "en";
}

// Accepts just the exact codes LanguageCode writes, so "zh" or "EN" gives nullopt. Device locales
// go through the looser LanguageForLocale.
std::optional<Language> ParseLanguageCode(std::string_view code) {
    for (Language l : kLanguages)
        if (code == LanguageCode(l)) return l;
    return std::nullopt;
}

// Anything not recognised is English, including an empty locale and a longer subtag such as "zhx",
// because the third character must be a separator. The casts to unsigned char are needed since
// tolower is undefined for negative values.
Language LanguageForLocale(std::string_view locale) {
    // "zh", "zh-CN", "zh_TW", "zh-Hant-HK", "ZH-cn": the language subtag is all that matters.
    if (locale.size() >= 2 && std::tolower(static_cast<unsigned char>(locale[0])) == 'z' &&
        std::tolower(static_cast<unsigned char>(locale[1])) == 'h' &&
        (locale.size() == 2 || locale[2] == '-' || locale[2] == '_'))
        return Language::ZhHans;
    return Language::En;
}

TextTableError::TextTableError(const std::string& file, const std::string& jsonPath,
                               const std::string& problem)
    : std::runtime_error(Describe(file, jsonPath, problem)) {}

// Stops with a TextTableError at the first problem, so a returned table holds only strings with
// accepted placeholders.
StringTable ReadStringTable(std::string_view text, const std::string& fileName) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // nlohmann's message names the line and column after its own "[json.exception...] " tag.
        std::string message = e.what();
        if (const auto pos = message.find("] "); pos != std::string::npos) message.erase(0, pos + 2);
        throw TextTableError(fileName, "", "syntax error: " + message);
    }
    if (!root.is_object()) throw TextTableError(fileName, "/", "expected an object of texts");
    StringTable table;
    for (const auto& item : root.items()) {
        if (!item.value().is_string()) throw TextTableError(fileName, PointerTo(item.key()), "expected text");
        std::string value = item.value().get<std::string>();
        if (std::string problem = PlaceholderProblem(value); !problem.empty())
            throw TextTableError(fileName, PointerTo(item.key()), problem);
        table.emplace(item.key(), std::move(value));
    }
    return table;
}

// Throws if any language's file is missing or faulty, so the caller gets either all the tables or
// none.
StringTables LoadStringTables(const std::string& dir) {
    StringTables tables;
    for (Language l : kLanguages) {
        const std::string file =
            (std::filesystem::path(dir) / (std::string(LanguageCode(l)) + ".json")).string();
        std::ifstream in(file, std::ios::binary);
        if (!in) throw TextTableError(file, "", "cannot be opened");
        std::ostringstream text;
        text << in.rdbuf();
        // An empty file gets past this check and is then reported by ReadStringTable as a syntax
        // error.
        if (in.bad()) throw TextTableError(file, "", "cannot be read");
        tables[l] = ReadStringTable(text.str(), file);
    }
    return tables;
}

// Checks both directions and compares keys only, not texts or placeholders. A line reads like "en:
// play (missing from zh-Hans)"; an empty result means the key sets match.
std::vector<std::string> CompareTableKeys(const StringTables& tables) {
    std::vector<std::string> out;
    for (Language l : kLanguages)
        for (const auto& [key, value] : tables[l])
            if (!tables[Other(l)].contains(key))
                out.push_back(
                    fmt::format("{}: {} (missing from {})", LanguageCode(l), key, LanguageCode(Other(l))));
    return out;
}

Localization* Localization::instance_ = nullptr;

Localization::Localization(StringTables tables, LanguageChoice choice) : tables_(std::move(tables)) {
    if (instance_) Log::Warning("[Localization]: a second string table service replaces the first");
    instance_ = this;
    // A forced language wins over the stored preference, which wins over the device locale. The
    // outcome is not written back, so a forced run leaves the player's stored choice as it was.
    if (choice.forced) {
        current_ = *choice.forced;
    } else {
        std::optional<Language> stored;
        if (auto* e = Engine::Current(); e && e->preferences.HasKey(PREFERENCE_KEY)) {
            const std::string code = e->preferences.GetString(PREFERENCE_KEY);
            stored = ParseLanguageCode(code);
            if (!stored)
                Log::Warning("[Localization]: stored language \"{}\" is unknown; the device's is used", code);
        }
        current_ = stored ? *stored : LanguageForLocale(choice.deviceLocale);
    }
    Log::Debug("[Localization]: showing texts in {}", LanguageCode(current_));
}

Localization::~Localization() {
    if (instance_ == this) instance_ = nullptr;
}

Language Localization::Current() {
    return instance_ ? instance_->current_ : Language::En;
}

void Localization::SetLanguage(Language language) {
    if (!instance_) return;
    // Stored even when the language is already showing: a player who picks the device's language
    // keeps it if the device locale changes later.
    if (auto* e = Engine::Current()) e->preferences.SetString(PREFERENCE_KEY, LanguageCode(language));
    if (instance_->current_ == language) return;
    // The language and version are updated before the callbacks run, so a listener that calls Get
    // or Version already sees the new state.
    instance_->current_ = language;
    ++instance_->version_;
    instance_->changed_.Invoke(language);
}

CallbackList<Language>& Localization::LanguageChanged() {
    // Without a service callers still get a list to use, but nothing invokes it. Clearing it on
    // each request keeps callbacks from piling up there.
    static CallbackList<Language> none;
    if (!instance_) {
        none.Clear();
        return none;
    }
    return instance_->changed_;
}

// Goes up by one per actual change of language, so code that keeps a text can compare numbers to
// see whether to fetch it again.
int Localization::Version() {
    return instance_ ? instance_->version_ : 0;
}

const std::string& Localization::Get(std::string_view key) {
    // Keys shown as themselves live here so the references stay valid.
    static std::set<std::string, std::less<>> shownAsKey;
    // emplace returns the existing entry for a key seen before. Set elements do not move when
    // others are added and none are erased, so a returned reference lasts.
    auto asKey = [](std::string_view k) -> const std::string& { return *shownAsKey.emplace(k).first; };
    if (!instance_) return asKey(key);
    Localization& self = *instance_;
    const StringTable& table = self.tables_[self.current_];
    if (auto it = table.find(key); it != table.end()) return it->second;

    auto reportOnce = [&self](std::string_view what, std::string_view k) {
        std::string id(k);
        // Each key is reported once per service, whatever the reason, so a text fetched every
        // frame does not flood the log. A key already reported as missing in one language stays
        // quiet after a switch.
        if (std::find(self.reported_.begin(), self.reported_.end(), id) != self.reported_.end()) return;
        self.reported_.push_back(id);
        Log::Warning("[Localization]: text \"{}\" {}", id, what);
    };
    const Language other = Other(self.current_);
    const StringTable& fallback = self.tables_[other];
    if (auto it = fallback.find(key); it != fallback.end()) {
        reportOnce(fmt::format("is missing in {}; the {} text is shown", LanguageCode(self.current_),
                               LanguageCode(other)),
                   key);
        return it->second;
    }
    reportOnce("is in no string table", key);
    return asKey(key);
}

std::string Localization::FormatWith(std::string_view key,
                                     const fmt::dynamic_format_arg_store<fmt::format_context>& args) {
    // Get always yields a text, so an unknown key arrives here as its own name and is formatted
    // like any other pattern.
    const std::string& pattern = Get(key);
    // Tables read from files are checked as they are read; one built in code is checked here, so no
    // placeholder ever asks for a width or precision the game did not write.
    if (std::string problem = PlaceholderProblem(pattern); !problem.empty()) {
        Log::Warning("[Localization]: text \"{}\" is shown as written: {}", key, problem);
        return pattern;
    }
    // An accepted placeholder may still lack its argument: "{0}/{1}" with a single argument throws
    // in vformat. The unfilled pattern is returned then, so the format error does not reach the
    // caller.
    try {
        return fmt::vformat(pattern, args);
    } catch (const fmt::format_error& e) {
        Log::Warning("[Localization]: text \"{}\" does not fit its arguments ({})", key, e.what());
        return pattern;
    }
}

void LocalizationInitModule::CreateComponent(ModuleInitializer& initializer) {
    // The tables and the choice are moved, not copied, so the module must not rely on either
    // member after this call.
    initializer.gameObject()->AddComponent<Localization>(std::move(tables_), std::move(choice_));
}

}  // namespace pinfall
