// Counts heap allocations of a benchmark program: include it from exactly one file of the program.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<std::size_t> gAllocations{0};

// Out of line, so that the compiler does not pair the inlined malloc/free with new/delete at call sites.
__attribute__((noinline)) void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
