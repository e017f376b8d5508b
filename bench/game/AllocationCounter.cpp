/*
 * Replaces the global operator new and delete for the whole program, so that allocations by new
 * can be counted on one chosen thread. Each form of new goes through Allocate or AllocateAligned,
 * which call Counted before taking memory from the C heap. Counted reads the shared switch and
 * thread id, adds to the shared total and, within a budget, prints the call stack. The deletes
 * count nothing.
 */
#include "AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace pinfall::bench {
// Constant-initialized, so a new that runs during another file's static initialization already
// reads false here.
std::atomic<bool> AllocationCounter::counting{false};
std::atomic<std::int64_t> AllocationCounter::count{0};
// The default id matches no running thread.
std::atomic<std::thread::id> AllocationCounter::thread{};
}  // namespace pinfall::bench

using pinfall::bench::AllocationCounter;

namespace {
// PINFALL_BENCH_ALLOC_TRACE=N prints the call stacks of the first N counted allocations (to find
// where a hot path allocates; pipe through c++filt).
long TraceBudget() {
    static long budget = [] {
        const char* v = std::getenv("PINFALL_BENCH_ALLOC_TRACE");
        // Unset or non-numeric text gives 0, which makes the first check in Counted fail and turns
        // tracing off.
        return v ? std::atol(v) : 0L;
    }();
    return budget;
}
thread_local bool tracing = false;
std::atomic<long> traced{0};

void Counted(std::size_t n) {
    if (!AllocationCounter::counting.load(std::memory_order_relaxed)) return;
    if (std::this_thread::get_id() != AllocationCounter::thread.load(std::memory_order_relaxed)) return;
    // Counted before the memory is requested, so a failed allocation counts too, as does one made
    // while a trace is being printed.
    AllocationCounter::count.fetch_add(1, std::memory_order_relaxed);
    // With a budget of 2, traced goes 0, 1, 2 and the third counted allocation returns here.
    if (tracing || traced.load() >= TraceBudget()) return;
    // Without this flag, a new called inside the tracing code would come back here and trace
    // itself.
    tracing = true;  // backtrace may allocate on its first call
    ++traced;
    void* frames[24];
    int depth = backtrace(frames, 24);
    std::fprintf(stderr, "--- allocation of %zu bytes\n", n);
    // Writes straight to the descriptor instead of returning a malloc'ed array of strings.
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    tracing = false;
}

void* Allocate(std::size_t n) {
    Counted(n);
    // malloc(0) may return null, which the throwing forms would take for exhausted memory.
    return std::malloc(n ? n : 1);
}
void* AllocateAligned(std::size_t n, std::align_val_t align) {
    Counted(n);
    std::size_t a = static_cast<std::size_t>(align);
    // posix_memalign rejects alignments smaller than a pointer: with 8-byte pointers, a request
    // for 4 becomes 8.
    if (a < sizeof(void*)) a = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, a, n ? n : 1) != 0) return nullptr;
    return p;
}
}  // namespace

// Every form of new takes from malloc and every form of delete gives back with free. The deletes
// are kept out of line so the compiler does not see free() meet a pointer that came from new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // Null goes back to the caller as the failure result, since this form must not throw.
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a);
}

// free accepts null and also memory from posix_memalign, so all the deletes share this body and
// ignore size and alignment.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
