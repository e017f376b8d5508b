#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "engine/physics/FlatMap64.h"

using namespace pinfall;

// Random inserts and erases over a small key range (long probe runs, wrap-around at the end of the
// table, many removals from the middle of runs) always agree with std::unordered_map.
TEST(FlatMap64Test, AgreesWithAStandardMapThroughRandomChurn) {
    FlatMap64<int> map;
    std::unordered_map<std::uint64_t, int> want;
    std::mt19937 rng(7);
    for (int step = 0; step < 20000; ++step) {
        std::uint64_t key = rng() % 97 + ((rng() % 2) << 32);
        switch (rng() % 3) {
            case 0: {
                auto [value, added] = map.Insert(key);
                EXPECT_EQ(added, want.count(key) == 0);
                *value = step;
                want[key] = step;
                break;
            }
            case 1:
                EXPECT_EQ(map.Erase(key), want.erase(key) == 1);
                break;
            default: {
                const int* got = map.Find(key);
                auto it = want.find(key);
                ASSERT_EQ(got != nullptr, it != want.end());
                if (got) {
                    EXPECT_EQ(*got, it->second);
                }
            }
        }
        ASSERT_EQ(map.size(), want.size());
    }
    int seen = 0;
    map.EraseIf([&](std::uint64_t key, int& value) {
        ++seen;
        EXPECT_EQ(want.at(key), value);
        return key % 2 == 0;
    });
    EXPECT_EQ(seen, static_cast<int>(want.size()));
    for (auto& [key, value] : want) EXPECT_EQ(map.Contains(key), key % 2 != 0);
}
