// Heap allocations since the start of the process, for tests and benchmarks that check that a
// hot path allocates nothing. Counted by the replacements of the global operator new in
// AllocationCounterDefinitions.h, which one source file of the executable includes.
#ifndef ALLOCATION_COUNTER_H
#define ALLOCATION_COUNTER_H

long heapAllocations();

#endif
