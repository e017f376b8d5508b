/*
 * Checks a coin balance that is changed through static calls, announced to listeners and kept in a
 * save store on the same object. Boot builds that pair, and the static calls then act on the store
 * just built. The first test takes one balance through a chain of steps in memory; the other two
 * use a file and boot again to see what survives. Shutdown comes before a rebuild, since the
 * fixture holds a single pointer to the booted object.
 */
#include "framework/services/CurrencyStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "framework/services/ServicesFixture.h"

using namespace pinfall;

namespace {

struct CurrencyStoreTest : ServicesFixture {
    // BootStore has to run first: it creates the object in initializer and puts the save store on
    // it, and the currency store is then added to that same object. The default amount counts
    // where the save has no usable record.
    CurrencyStore* Boot(int defaultAmount = 0, bool onDisk = false) {
        BootStore(onDisk);
        Currency coins;
        coins.defaultAmount = defaultAmount;
        return initializer->AddComponent<CurrencyStore>(std::vector<Currency>{coins});
    }
};

TEST_F(CurrencyStoreTest, ChangesRaiseTheNewAmountAndTheDifferenceAndRefusalsChangeNothing) {
    Boot(/*defaultAmount=*/100);
    std::vector<std::tuple<CurrencyType, int, int>> events;
    CurrencyStore::Changed().Add(
        [&](CurrencyType t, int amount, int diff) { events.emplace_back(t, amount, diff); });

    struct Step {
        const char* what;
        std::function<bool()> run;  // the call's answer (true for calls without one)
        bool answer;
        int amount;
        int eventDiff;  // 0: no event
    };
    const CurrencyType C = CurrencyType::Coins;
    // The steps share one balance, so their order is part of the expectations: 100 + 50 = 150, 150
    // - 30 = 120, then 121 is refused and 120 empties it. A step inserted in the middle shifts the
    // amounts after it.
    const Step steps[] = {
        {"add 50",
         [&] {
             CurrencyStore::Add(C, 50);
             return true;
         },
         true, 150, 50},
        {"subtract 30", [&] { return CurrencyStore::Subtract(C, 30); }, true, 120, -30},
        {"subtract more than held", [&] { return CurrencyStore::Subtract(C, 121); }, false, 120, 0},
        {"subtract all", [&] { return CurrencyStore::Subtract(C, 120); }, true, 0, -120},
        {"add a negative amount",
         [&] {
             CurrencyStore::Add(C, -5);
             return true;
         },
         true, 0, 0},
        {"subtract a negative amount", [&] { return CurrencyStore::Subtract(C, -5); }, false, 0, 0},
        {"add nothing",
         [&] {
             CurrencyStore::Add(C, 0);
             return true;
         },
         true, 0, 0},
        // The most a save may hold is the top: a balance above it would be cut at the next start.
        {"set past the top",
         [&] {
             CurrencyStore::Set(C, INT_MAX - 1);
             return true;
         },
         true, MAX_SAVED_AMOUNT, MAX_SAVED_AMOUNT},
        {"set",
         [&] {
             CurrencyStore::Set(C, MAX_SAVED_AMOUNT - 1);
             return true;
         },
         true, MAX_SAVED_AMOUNT - 1, -1},
        {"add past the top",
         [&] {
             // INT_MAX on top of MAX_SAVED_AMOUNT - 1 overflows an int if summed plainly. The
             // expected result is the top, and the event reports the 1 really gained, not the
             // amount asked for.
             CurrencyStore::Add(C, INT_MAX);
             return true;
         },
         true, MAX_SAVED_AMOUNT, 1},
    };
    EXPECT_EQ(CurrencyStore::Get(C), 100) << "a new player starts with the default amount";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        events.clear();
        EXPECT_EQ(s.run(), s.answer);
        EXPECT_EQ(CurrencyStore::Get(C), s.amount);
        if (s.eventDiff == 0) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0], std::make_tuple(C, s.amount, s.eventDiff));
        }
    }
    EXPECT_TRUE(CurrencyStore::HasEnough(C, MAX_SAVED_AMOUNT));
}

// A stored amount past what the game can add to comes down to the most a save may hold, with a
// warning naming the record; one below -1 reads as a new player's.
TEST_F(CurrencyStoreTest, AStoredAmountOutsideItsRangeIsBroughtInWithAWarning) {
    struct Case {
        const char* stored;
        int coins;
    } cases[] = {{"2147483647", MAX_SAVED_AMOUNT}, {"-9", 20}, {"35", 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(WriteFileAtomically(
            SavePath(),
            fmt::format(R"({{"format":1,"records":{{"Currency:Coins":{{"amount":{}}}}}}})", c.stored)));
        // Capturing starts before Boot, so that a warning raised while the stored record is read
        // is counted.
        LogCapture log;
        Boot(/*defaultAmount=*/20, /*onDisk=*/true);
        EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), c.coins);
        // Told apart by the expected amount, so a further case with a good stored value needs this
        // condition widened.
        const bool inRange = c.coins == 35;
        EXPECT_EQ(log.Count(LogLevel::Warning), inRange ? 0 : 1);
        EXPECT_EQ(log.Contains(R"(record "Currency:Coins": field "amount" holds )", LogLevel::Warning),
                  !inRange);
        // Shut down inside the loop, so the old store's last save is over before the next case
        // writes its own file.
        Shutdown();
    }
}

TEST_F(CurrencyStoreTest, CoinsAreKeptInTheSaveStoreAndAChangeIsSavedAtOnce) {
    SaveStore* store = nullptr;
    Boot(/*defaultAmount=*/20, /*onDisk=*/true);
    store = SaveStore::Instance();
    EXPECT_FALSE(CurrencyStore::HasEnough(CurrencyType::Coins, 21));
    CurrencyStore::Add(CurrencyType::Coins, 35);
    EXPECT_TRUE(store->saveRequired()) << "a purchase must not wait for the periodic save";
    engine.Frame(0.016f);
    Shutdown();
    EXPECT_EQ(CurrencyStore::Instance(), nullptr);
    EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 0) << "no store, no coins";

    Boot(/*defaultAmount=*/20, /*onDisk=*/true);
    // The 20 to start with plus the 35 added before the restart; a lost save would give 20 again.
    EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 55);
    CurrencyStore::Subtract(CurrencyType::Coins, 55);
    engine.Frame(0.016f);
    Shutdown();
    Boot(/*defaultAmount=*/20, /*onDisk=*/true);
    EXPECT_EQ(CurrencyStore::Get(CurrencyType::Coins), 0) << "a stored 0 is not a new player";
}

}  // namespace
