// libFuzzer target: scripts of bridge reports, game calls and taps against the result pages over the
// publisher layer (see BridgeDriver.h for the script language).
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
        std::fprintf(
            stderr,
            "rewarded videos: %d requests closed twice; paid %d (lives %d, revives %d, x3 %d, own %d) "
            "for %d requests and %d watched reports; %d errors; unexplained warnings:\n%s",
            outcome.requestsClosedTwice, outcome.Paid(), outcome.livesAdded, outcome.revives,
            outcome.tripledCoins, outcome.ownWatchedHeard, outcome.requestsSent, outcome.watchedReports,
            outcome.errors, outcome.unexplained.c_str());
        std::abort();
    }
    if (!pinfall::fuzz::NothingUnderpaid(outcome)) {
        std::fprintf(
            stderr,
            "rewarded videos underpaid: owed lives %d revives %d x3 %d packs %d own %d; paid lives %d "
            "revives %d x3 %d packs %d own %d\n",
            outcome.owedLives, outcome.owedRevives, outcome.owedTripled, outcome.owedPacks, outcome.owedOwn,
            outcome.livesAdded, outcome.revives, outcome.tripledCoins, outcome.boosterPacks,
            outcome.ownWatchedHeard);
        std::abort();
    }
    return 0;
}
