// libFuzzer target: one file of the player's data (as the save, the backup and the preferences)
// under the booted game (see SaveFileDriver.h).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "SaveFileDriver.h"

namespace {

std::filesystem::path WorkDir() {
    std::filesystem::path base = "/dev/shm";  // memory: the store syncs every write
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    return base / ("pinfall-fuzz-save-" + std::to_string(::getpid()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = WorkDir();
    const auto outcome = pinfall::fuzz::RunSaveFile({reinterpret_cast<const char*>(data), size}, dir);
    if (!pinfall::fuzz::Clean(outcome)) {
        std::fprintf(stderr, "save file not handled cleanly:\n%s", pinfall::fuzz::Describe(outcome).c_str());
        std::abort();
    }
    return 0;
}
