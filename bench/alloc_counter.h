#pragma once
// Counts the allocations (malloc, calloc, realloc) of a whole benchmark binary in
// g_allocs: it replaces the C library's allocation functions. Any number of sources of
// a program may include it (the replacements are weak: the linker keeps one); a source
// that only reads the counter may define AH_ALLOC_COUNTER_READ_ONLY first.
// Under a sanitizer (which owns malloc) nothing is replaced and the count stays 0: the
// benchmarks are built there only to check that they build and run.
#include <atomic>
#include <cstddef>

inline std::atomic<long long> g_allocs{0};
#if defined(__SANITIZE_ADDRESS__) && !defined(AH_ALLOC_COUNTER_READ_ONLY)
#define AH_ALLOC_COUNTER_READ_ONLY
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(AH_ALLOC_COUNTER_READ_ONLY)
#define AH_ALLOC_COUNTER_READ_ONLY
#endif
#endif
#ifndef AH_ALLOC_COUNTER_READ_ONLY
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
__attribute__((weak)) void* malloc(size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
__attribute__((weak)) void* calloc(size_t n, size_t size) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
__attribute__((weak)) void* realloc(void* p, size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
}
#endif
