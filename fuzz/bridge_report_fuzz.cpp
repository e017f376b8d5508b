// libFuzzer target: scripts of bridge reports and game calls against the booted publisher layer
// (see BridgeDriver.h for the script language).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "BridgeDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto outcome = pinfall::fuzz::RunBridgeScript({reinterpret_cast<const char*>(data), size});
    if (outcome.silentDrops > 0) {
        std::fprintf(stderr, "%d bridge reports were dropped without a warning\n", outcome.silentDrops);
        std::abort();
    }
    if (!pinfall::fuzz::RewardsPaidOnce(outcome)) {
        std::fprintf(stderr,
                     "rewarded videos: %d requests closed twice, %d watched closes heard for %d reports\n",
                     outcome.requestsClosedTwice, outcome.watchedCloses, outcome.watchedReports);
        std::abort();
    }
    return 0;
}
