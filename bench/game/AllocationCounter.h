#pragma once
// Counts calls of the global operator new while counting is on. The bench program replaces the
// global allocation functions (AllocationCounter.cpp), so every allocation by new of the game and
// the standard library passes through here. Box2D takes its memory with malloc and is not counted.
#include <atomic>
#include <cstdint>
#include <thread>

namespace pinfall::bench {

struct AllocationCounter {
    static std::atomic<bool> counting;
    static std::atomic<std::int64_t> count;
    // Only this thread's allocations count (the one that started counting: the frame's, not those
    // of worker threads such as the save writer or the hint search).
    static std::atomic<std::thread::id> thread;
};

// Counts the allocations made while it is alive (scopes nest: the inner one adds to the outer).
class CountAllocations {
public:
    CountAllocations() : start_(AllocationCounter::count.load()), was_(AllocationCounter::counting.load()) {
        AllocationCounter::thread = std::this_thread::get_id();
        AllocationCounter::counting = true;
    }
    ~CountAllocations() { AllocationCounter::counting = was_; }
    std::int64_t Count() const { return AllocationCounter::count.load() - start_; }

private:
    std::int64_t start_;
    bool was_;
};

}  // namespace pinfall::bench
