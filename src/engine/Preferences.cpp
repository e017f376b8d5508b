/*
 * Keeps key-value settings in memory as one JSON object and mirrors them to a file. The
 * constructor loads that file once; getters then read only memory, while setters and key deletion
 * change memory and rewrite the whole file through Save. A save writes a temporary sibling and
 * renames it over the target, so a failed write leaves the previous file in place. Text that is
 * not a JSON object is moved aside before anything is saved.
 */
#include "engine/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/Log.h"

namespace pinfall {

std::string AsidePath(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".corrupt-" + stamp;
    std::string candidate = base;
    std::error_code ec;
    // A second file set aside within the same second gets "-1", the next "-2". If exists fails it
    // returns false through ec, which ends the loop too.
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

// Stays in the target's folder, so the later rename does not cross file systems; the process id
// keeps two processes from sharing one temporary file.
std::string TemporaryPath(const std::string& path) {
    return path + ".tmp-" + std::to_string(::getpid());
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    // The result in ec goes unchecked because a folder that could not be made shows up as a
    // failing open below.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    const std::string tmp = TemporaryPath(path);
    // On failure errno still says why (the clean-up below must not overwrite it).
    auto fail = [&](int fd) {
        const int cause = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        errno = cause;
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(-1);
    const char* data = text.data();
    size_t left = text.size();
    // write may accept fewer bytes than asked: with 10000 left and 4096 taken, the next turn
    // offers the remaining 5904.
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) return fail(fd);
        data += n;
        left -= static_cast<size_t>(n);
    }
    // Must come before the rename, or a power loss could leave the final name pointing at contents
    // that never reached the disk.
    if (::fsync(fd) != 0) return fail(fd);
    // Passes -1 on failure since the descriptor must not be closed a second time.
    if (::close(fd) != 0) return fail(-1);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail(-1);
    return true;
}

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    std::string text;
    if (!ReadFile(path_, text)) return;
    auto j = nlohmann::json::parse(text, nullptr, false);
    // With exceptions off, a syntax error yields a discarded value. Valid JSON such as [1] is
    // turned down as well, because lookups need keys.
    if (j.is_discarded() || !j.is_object()) {
        // Kept for whoever wants to look at it; the next change would otherwise overwrite it.
        const std::string aside = AsidePath(path_);
        std::error_code ec;
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            Log::Warning(
                "Preferences: {} does not parse and cannot be moved aside; starting empty, saving nothing",
                path_);
            // Keeps Save from replacing the unparsed file that is still at path_.
            writable_ = false;
        } else {
            Log::Warning("Preferences: {} does not parse; it is moved to {} and starting empty", path_,
                         aside);
        }
        return;
    }
    data_ = std::move(j);
}

// The file is the player's to edit: a number that does not fit the type asked for reads as the
// fallback rather than being converted out of range.
int Preferences::GetInt(const std::string& key, int fallback) const {
    auto it = data_.find(key);
    if (it == data_.end()) return fallback;
    // Tested first because is_number_integer also accepts unsigned values: 18446744073709551615
    // read as signed 64-bit would become -1 and pass the range check.
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v)
                                                                                : fallback;
    }
    if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                   ? static_cast<int>(v)
                   : fallback;
    }
    return fallback;
}
float Preferences::GetFloat(const std::string& key, float fallback) const {
    auto it = data_.find(key);
    if (it == data_.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    // 1e39 is a finite double but beyond the float range of about 3.4e38, so it gives the
    // fallback.
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v)
                                                                                 : fallback;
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
    // An unknown key erases nothing, yet the file is still rewritten.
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
void Preferences::Save() {
    // With an empty path the settings live in memory only.
    if (path_.empty() || !writable_) return;
    // The replace handler swaps invalid UTF-8 in a string for a replacement character; the default
    // one would throw here.
    const bool written =
        WriteFileAtomically(path_, data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    // Once until a write works again: a read-only folder would otherwise warn at every change.
    if (!written && !writeFailing_)
        Log::Warning("Preferences: could not write {}: {}", path_, std::strerror(errno));
    if (written && writeFailing_) Log::Info("Preferences: {} is written again", path_);
    writeFailing_ = !written;
}

}  // namespace pinfall
