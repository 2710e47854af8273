// Heap allocations since the start of the process, for tests and benchmarks that check that a
// hot path allocates nothing, and one that fails on request, for tests of code that runs out of
// memory. Counted by the replacements of the global operator new in
// AllocationCounterDefinitions.h, which one source file of the executable includes.
#ifndef ALLOCATION_COUNTER_H
#define ALLOCATION_COUNTER_H

long heapAllocations();
// The n-th allocation from now fails (operator new throws std::bad_alloc, its nothrow form answers
// null), once; 0 fails none.
void failHeapAllocation(long n);

#endif
