// libFuzzer target: scripts of bridge reports, game calls and taps against the result pages over the
// publisher layer (see BridgeDriver.h for the script language).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "BridgeDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto o = pinfall::fuzz::RunBridgeScript({reinterpret_cast<const char*>(data), size});
    if (o.silentDrops > 0) {
        std::fprintf(stderr, "%d bridge reports were dropped without a warning\n", o.silentDrops);
        std::abort();
    }
    if (!pinfall::fuzz::RewardsPaidOnce(o) || !pinfall::fuzz::NothingUnderpaid(o)) {
        std::fprintf(stderr, "rewarded videos paid wrongly: %s", pinfall::fuzz::Explain(o).c_str());
        std::abort();
    }
    return 0;
}
