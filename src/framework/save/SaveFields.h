#pragma once
// Reading one field of a stored record in from_json:
//
//   save.amount = ReadSaveField(json, "amount", CurrencySave{}.amount);
//
// A missing field gives the fallback. A field of the wrong type throws nlohmann::json::exception, so
// the save store starts that record from its defaults and keeps the file as read (SaveStore.h). For
// whole-number fields that includes a number outside the field's range: nlohmann's own conversion
// of 1e30 to an int is undefined behaviour, and of 5000000000 silently wraps. A number with a
// fraction inside the range is cut to its whole part, as before.
//
//   save.count = ReadSaveField(json, "count", 0, 0, 9999);
//
// also keeps a whole number inside the range the game can use: one outside is brought to the
// nearer bound, and a note says so; the save store logs the notes of each record it reads as
// warnings. Header only (nlohmann and fmt), so plain data records (game/data) can use it without
// linking the framework or the engine.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>
#include <vector>

namespace pinfall {

template <typename T>
T ReadSaveField(const nlohmann::json& record, const char* key, T fallback) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (!record.is_object()) return record.value(key, fallback);  // throws: not an object
        const auto it = record.find(key);
        if (it == record.end()) return fallback;
        const nlohmann::json& value = *it;
        using Limits = std::numeric_limits<T>;
        bool inRange = false;
        if (value.is_number_unsigned()) {
            inRange = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
        } else if (value.is_number_integer()) {
            const auto v = value.get<std::int64_t>();
            inRange =
                Limits::is_signed
                    ? v >= static_cast<std::int64_t>(Limits::min()) &&
                          (sizeof(T) >= sizeof(std::int64_t) || v <= static_cast<std::int64_t>(Limits::max()))
                    : v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max());
        } else if (value.is_number_float()) {
            // The bounds are powers of two, exact as doubles: [min, max + 1).
            const double v = value.get<double>();
            const double low = static_cast<double>(Limits::min());
            const double high = 2.0 * (static_cast<double>(Limits::max() / 2) + 1.0);
            inRange = v >= low && v < high;
        } else {
            return value.get<T>();  // throws: not a number
        }
        if (!inRange) {
            throw nlohmann::json::out_of_range::create(
                406, std::string("number out of range for field \"") + key + "\": " + value.dump(), &value);
        }
        return value.get<T>();
    } else {
        return record.value(key, fallback);
    }
}

// What the ranged reads of this thread brought into range since the notes were last taken.
inline std::vector<std::string>& SaveFieldNotes() {
    static thread_local std::vector<std::string> notes;
    return notes;
}
inline std::vector<std::string> TakeSaveFieldNotes() {
    return std::exchange(SaveFieldNotes(), {});
}

template <typename T>
T ReadSaveField(const nlohmann::json& record, const char* key, T fallback, T low, T high) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    const T value = ReadSaveField(record, key, fallback);
    const T kept = std::clamp(value, low, high);
    if (kept != value)
        SaveFieldNotes().push_back(
            fmt::format("field \"{}\" holds {}, outside {}..{}; {} is used", key, value, low, high, kept));
    return kept;
}

// value + delta, held inside low..high: the arithmetic on stored amounts never overflows, and what
// it leaves is a value the next reading keeps as it is.
inline int SaturatingAdd(int value, int delta, int low, int high) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} + delta, low, high));
}

}  // namespace pinfall
