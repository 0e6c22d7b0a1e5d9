#pragma once
// Counts the allocations (malloc, calloc, realloc) of a whole benchmark binary in
// g_allocs. Include it in exactly one source file of a benchmark program: it replaces
// the C library's allocation functions. Other sources of the same program that read
// the counter define AH_ALLOC_COUNTER_READ_ONLY before including it.
#include <atomic>
#include <cstddef>

inline std::atomic<long long> g_allocs{0};
#ifndef AH_ALLOC_COUNTER_READ_ONLY
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
}
#endif
