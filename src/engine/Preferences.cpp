#include "engine/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/Log.h"

namespace pinfall {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    std::string text;
    if (!ReadFile(path_, text)) return;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning("Preferences: {} does not parse; starting empty", path_);
        return;
    }
    data_ = std::move(j);
}

// The file is the player's to edit: a number that does not fit the type asked for reads as the
// fallback rather than being converted out of range.
int Preferences::GetInt(const std::string& key, int fallback) const {
    auto it = data_.find(key);
    if (it == data_.end()) return fallback;
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v) : fallback;
    }
    if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? static_cast<int>(v)
                                                                                             : fallback;
    }
    return fallback;
}
float Preferences::GetFloat(const std::string& key, float fallback) const {
    auto it = data_.find(key);
    if (it == data_.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : fallback;
}
std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    auto it = data_.find(key);
    return it != data_.end() && it->is_string() ? it->get<std::string>() : fallback;
}
void Preferences::SetInt(const std::string& key, int v) {
    data_[key] = v;
    Save();
}
void Preferences::SetFloat(const std::string& key, float v) {
    data_[key] = v;
    Save();
}
void Preferences::SetString(const std::string& key, const std::string& v) {
    data_[key] = v;
    Save();
}
void Preferences::DeleteKey(const std::string& key) {
    data_.erase(key);
    Save();
}
void Preferences::DeleteAll() {
    data_ = nlohmann::json::object();
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}
void Preferences::Save() const {
    if (path_.empty()) return;
    if (!WriteFileAtomically(path_, data_.dump(2))) Log::Warning("Preferences: could not write {}", path_);
}

}  // namespace pinfall
