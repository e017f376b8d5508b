#include "framework/save/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Preferences.h"

namespace pinfall {

namespace fs = std::filesystem;

namespace {
// "save.json.tmp-123": a temporary file of process 123 (TemporaryPath).
bool IsTemporaryOfAnotherProcess(const std::string& name) {
    const auto at = name.rfind(".tmp-");
    if (at == std::string::npos || at + 5 == name.size()) return false;
    for (size_t i = at + 5; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return name.substr(at + 5) != std::to_string(::getpid());
}
}  // namespace

DataFolderLock::DataFolderLock(const std::string& folder) {
    const std::string path = (fs::path(folder) / FILE_NAME).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem_ = fmt::format("cannot open {}: {}", path, std::strerror(errno));
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        std::string holder;
        ReadFile(path, holder);
        while (!holder.empty() && std::isspace(static_cast<unsigned char>(holder.back()))) holder.pop_back();
        ::close(fd);
        problem_ = cause == EWOULDBLOCK
                       ? fmt::format(
                             "the data folder {} is in use by process {} ({}); one game at a time "
                             "per data folder",
                             folder, holder.empty() ? "unknown" : holder, path)
                       : fmt::format("cannot lock {}: {}", path, std::strerror(cause));
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Written over the old one, then cut to its length: emptying the file first costs the file
    // system a truncation (up to milliseconds under load) on every start.
    if (::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()) ||
        ::ftruncate(fd, static_cast<off_t>(pid.size())) != 0)
        Log::Warning("[Save]: could not write the process id into {}: {}", path, std::strerror(errno));
    fd_ = fd;

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (IsTemporaryOfAnotherProcess(name)) fs::remove(entry.path(), ec);
    }
}

DataFolderLock::~DataFolderLock() {
    // The file stays (removing it would race with a host opening it); the lock goes with the
    // descriptor.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace pinfall
