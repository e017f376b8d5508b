#include "render/LookTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

using namespace pinfall;

namespace {

struct Value {
    std::uint64_t look = 0;
    std::vector<int> held;
    void Reset() {
        look = 0;
        held.clear();
    }
};

// Looks that crowd a few home places, so runs wrap round the end of the table and drops move
// entries back across it; and look 0, which the table keeps as another.
std::uint64_t LookOf(std::uint64_t i) {
    return i == 7 ? 0 : (i % 5) * 64 + (i / 5) * 0x10000000000ull + (i % 3 == 0 ? 63 : 0);
}

// Entries added and dropped in rounds stay findable with their values, dropped ones are gone, the
// table never holds more than its capacity (it refuses to add then), and a value given a place
// again starts reset.
TEST(LookTableTest, KeepsWhatItHoldsThroughDropsAndRefusesPastItsCapacity) {
    LookTable<Value> table(64);
    ASSERT_EQ(table.capacity(), 48u);
    std::map<std::uint64_t, bool> want;  // look -> kept
    std::uint64_t next = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        while (!table.full()) {
            const std::uint64_t look = LookOf(next++);
            Value* v = table.FindOrAdd(look);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->look, 0u) << "a new entry starts reset";
            EXPECT_TRUE(v->held.empty());
            v->look = look + 1;
            v->held.assign(8, static_cast<int>(round));
            want[look] = true;
        }
        EXPECT_EQ(table.FindOrAdd(LookOf(next)), nullptr) << "full";
        EXPECT_EQ(table.size(), table.capacity());
        // Drop about two in three, by look.
        table.DropIf([&](const Value& v) { return (v.look - 1) % 3 != 0; });
        for (auto& [look, kept] : want)
            if (kept && look % 3 != 0) kept = false;
        size_t live = 0;
        for (const auto& [look, kept] : want) {
            const Value* v = table.Find(look);
            if (!kept) {
                EXPECT_EQ(v, nullptr) << look;
                continue;
            }
            ++live;
            ASSERT_NE(v, nullptr) << look;
            EXPECT_EQ(v->look, look + 1);
            EXPECT_EQ(v->held.size(), 8u);
        }
        EXPECT_EQ(table.size(), live);
        // Asking for an entry that is there gives it and adds nothing.
        for (const auto& [look, kept] : want)
            if (kept) {
                EXPECT_EQ(table.FindOrAdd(look), table.Find(look));
                EXPECT_EQ(table.size(), live);
                break;
            }
    }
}

}  // namespace
