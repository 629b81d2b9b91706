/*
 * Replaces global operator new and delete with malloc and free, adding to a per-thread tally of
 * allocations while that thread is armed. A scope arms its own thread for its lifetime and reports
 * how far the tally has grown since it began. Frees are not tallied.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Never reset: scopes work by difference, so a nested scope cannot disturb the outer one's count.
thread_local long allocations = 0;
// A depth rather than a flag: two nested scopes take it 1, 2, 1, 0, so the outer keeps counting
// after the inner ends.
thread_local int armed = 0;

void* allocate (std::size_t size)
{
    if (armed > 0)
        ++allocations;

    // malloc (0) may return null, which would be mistaken for failure here.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (armed > 0)
        ++allocations;

    const auto align = static_cast<std::size_t> (alignment);
    // Rounds the size up to a multiple of the alignment: 100 bytes at 64 give 163 / 64 * 64 = 128.
    if (void* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the process, so failure becomes null.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace torvel::testing
{
AllocationScope::AllocationScope() noexcept : start (allocations) { ++armed; }
AllocationScope::~AllocationScope() { --armed; }
long AllocationScope::count() const noexcept { return allocations - start; }
} // namespace torvel::testing
