// libFuzzer target: one save file through the save store, asking for the game's records (see
// SaveFileDriver.h).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "SaveFileDriver.h"
#include "framework/services/CurrencyStore.h"
#include "framework/services/SkinController.h"
#include "game/data/LevelSave.h"
#include "game/lives/LivesSave.h"

namespace {

std::filesystem::path WorkDir() {
    std::filesystem::path base = "/dev/shm";  // memory: the store syncs every write
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    return base / ("pinfall-fuzz-save-" + std::to_string(::getpid()));
}

nlohmann::json AskForGameRecords(pinfall::SaveStore& store) {
    using namespace pinfall;
    return nlohmann::json{
        {"level", store.Get<LevelSave>(LEVEL_SAVE_KEY)},
        {"lives", store.Get<LivesSave>(LIVES_SAVE_KEY)},
        {"coins", store.Get<CurrencySave>("Currency:Coins")},
        {"skins", store.Get<SkinsSave>("Skins:Planks Skins")},
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = WorkDir();
    const auto outcome =
        pinfall::fuzz::RunSaveFile({reinterpret_cast<const char*>(data), size}, dir, AskForGameRecords);
    if (!pinfall::fuzz::Clean(outcome)) {
        std::fprintf(stderr,
                     "save file not handled cleanly: source %d, warnings %d, errors %d, saved %d, "
                     "reopened %d, same records %d, as backup %d, as preferences %d\n%s",
                     static_cast<int>(outcome.source), outcome.warnings, outcome.errors, outcome.saved,
                     outcome.reopened, outcome.sameRecords, outcome.backupClean, outcome.preferencesClean,
                     outcome.log.c_str());
        std::abort();
    }
    return 0;
}
