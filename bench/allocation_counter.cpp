/*
 * Replaces the global allocation operators with versions over malloc and aligned_alloc that add to
 * two process-wide counters. Every form of operator new ends in Allocate, which counts and then
 * allocates; the throwing forms go through AllocateOrThrow, which turns a null result into
 * std::bad_alloc. The deletes free without lowering the counters, so a stretch of work is measured
 * by subtracting two readings.
 */
#include "bench/allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so allocations made by other files' static initialisers are counted too.
std::atomic<std::uint64_t> allocatedBytes{0};
std::atomic<std::uint64_t> allocationCount{0};

void* Allocate(std::size_t size, std::size_t alignment) {
  // Counts the size as requested, before the rounding below, even if the allocation then fails.
  allocatedBytes.fetch_add(size, std::memory_order_relaxed);
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which AllocateOrThrow would take for a failure.
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // Rounds the size up to a multiple of the alignment for aligned_alloc: 100 bytes at alignment 64
  // become 163 / 64 * 64 = 128.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* p = Allocate(size, alignment);
  if (!p) throw std::bad_alloc();
  return p;
}

constexpr std::size_t Plain = alignof(std::max_align_t);

}  // namespace

namespace rasterbok::bench {

std::uint64_t AllocatedBytes() { return allocatedBytes.load(std::memory_order_relaxed); }
std::uint64_t AllocationCount() { return allocationCount.load(std::memory_order_relaxed); }

}  // namespace rasterbok::bench

void* operator new(std::size_t size) { return AllocateOrThrow(size, Plain); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, Plain); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, Plain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, Plain); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}
// One free serves every form, as it releases memory from both malloc and aligned_alloc and ignores
// null.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
