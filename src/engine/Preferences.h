#pragma once
// Key-value preferences kept in a JSON file (ints, floats and strings). Every change is written at
// once, atomically. DeleteAll empties the store and its file.
#include <nlohmann/json.hpp>

#include <string>

namespace pinfall {

class Preferences {
public:
    Preferences() = default;
    // Loads path if it exists; a file that does not parse is moved aside to "<path>.corrupt-<time>"
    // with a warning (never overwritten) and the preferences start empty. A write that fails is
    // warned about once, until one works again.
    explicit Preferences(std::string path);

    bool HasKey(const std::string& key) const { return data_.contains(key); }
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::string& path() const { return path_; }

private:
    void Save();
    std::string path_;
    bool writable_ = true;  // false when a bad file could not be moved out of the way
    bool writeFailing_ = false;
    nlohmann::json data_ = nlohmann::json::object();
};

// Writes text to path through a temporary file in the same folder (TemporaryPath), flushed and
// renamed over the old file, so a crash leaves either the old or the new contents. Returns false on
// failure.
bool WriteFileAtomically(const std::string& path, const std::string& text);
// The temporary name of this process for path: "<path>.tmp-<pid>", so two processes writing the
// same file never write into each other's temporary file.
std::string TemporaryPath(const std::string& path);
// A free name beside path for a file set aside: "<path>.corrupt-<local time>[-n]".
std::string AsidePath(const std::string& path);
// Reads a whole file; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& out);

}  // namespace pinfall
