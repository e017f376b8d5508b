#pragma once
// Counts calls of the global operator new while counting is on. The bench program replaces the
// global allocation functions (AllocationCounter.cpp), so every allocation by new of the game and
// the standard library passes through here. Box2D takes its memory with malloc and is not counted.
#include <atomic>
#include <cstdint>

namespace pinfall::bench {

struct AllocationCounter {
    static std::atomic<bool> counting;
    static std::atomic<std::int64_t> count;
};

// Counts the allocations made while it is alive (scopes nest: the inner one adds to the outer).
class CountAllocations {
public:
    CountAllocations() : start_(AllocationCounter::count.load()), was_(AllocationCounter::counting.load()) {
        AllocationCounter::counting = true;
    }
    ~CountAllocations() { AllocationCounter::counting = was_; }
    std::int64_t Count() const { return AllocationCounter::count.load() - start_; }

private:
    std::int64_t start_;
    bool was_;
};

}  // namespace pinfall::bench
