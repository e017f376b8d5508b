// libFuzzer target: one level file through ReadLevelData (see LevelFileDriver.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "LevelFileDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto outcome = pinfall::fuzz::RunLevelFile({reinterpret_cast<const char*>(data), size});
    if (!outcome.roundTrip) std::abort();  // the writer and the reader disagree
    return 0;
}
