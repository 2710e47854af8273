// The replacements of the global operator new and delete that count heap allocations (one
// thread). Include in exactly one source file of an executable.
#ifndef ALLOCATION_COUNTER_DEFINITIONS_H
#define ALLOCATION_COUNTER_DEFINITIONS_H

#include <cstdlib>
#include <new>

#include "AllocationCounter.h"

namespace {

long allocations = 0;
// The count at which an allocation fails, 0 for none.
long failingAllocation = 0;

// Counts an allocation; true when it is the one to fail.
bool countAllocation()
{
    if (++allocations != failingAllocation) {
        return false;
    }
    failingAllocation = 0;
    return true;
}

} // namespace

long heapAllocations() { return allocations; }

void failHeapAllocation(long n) { failingAllocation = n > 0 ? allocations + n : 0; }

// Every form without alignment is replaced, so that each block goes back to the allocator it
// came from; they are not inlined, so that the compiler pairs each allocation with its
// deallocation.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (countAllocation()) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }

[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countAllocation() ? nullptr : std::malloc(size == 0 ? 1 : size);
}

[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }

[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

#endif
