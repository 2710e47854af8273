// The engine core's allocator: every heap block is tagged with the module (memory user) that
// owns it. An optional guarded debug mode keeps a registry of live blocks, guard zones, a fill
// pattern and per-module statistics. Each module reaches the allocator through its own
// wrappers, which grow arrays in the module's chunks and turn a failed allocation into the
// module's Fatal message "Out of memory", which aborts the call (it never returns).
#ifndef QUOR_MEMORY_UTILS_H
#define QUOR_MEMORY_UTILS_H

#include <cstdint>
#include <cstdio>

#include "QUORGlobal.h"

#define QUOR_MEMORY_GUARD_SIZE 16
#define QUOR_MEMORY_COUNT_SIZE 16   // total blocks, blocks per user, total bytes, bytes per user
#define QUOR_MEMORY_FAULT_SIZE 9    // invalid pointers, total guard faults, guard faults per user

// One live block of the debug mode.
typedef struct {
    uint32_t module;
    void* rawAddress;
    int32_t rawSize;            // user size + 32
    void* userAddress;          // raw address + 16
    int32_t userSize;
    void* prefixGuard;          // the raw address
    void* postfixGuard;         // user address + user size
    int32_t traced;             // 1 once QUORSetFileLineTrace found the block
    char fileName[QUOR_MAX_LABEL_LENGTH];
    int32_t line;
} QUORMemoryBlock_t;

// Memory user of the module whose Fatal message aborted the last aborted call.
extern int32_t QUORMemoryFatalUser;

extern int32_t QUORMemoryDebugMode;
extern int32_t QUORMemoryVerbose;
extern int32_t QUORMemoryDetails;

extern QUORMemoryBlock_t** QUORMemoryBlock;
extern int32_t QUORNrOfMemoryBlocks;

extern int32_t QUORCurrentMemoryCount[QUOR_MEMORY_COUNT_SIZE];
extern int32_t QUORMaximumMemoryCount[QUOR_MEMORY_COUNT_SIZE];
extern int32_t QUOROverallMemoryCount[QUOR_MEMORY_COUNT_SIZE];
extern int32_t QUORFaultCount[QUOR_MEMORY_FAULT_SIZE];

// The allocator. With the debug mode off these are malloc, realloc and free.
void* QUORAllocateMemory(uint32_t module, int32_t size);
void* QUORReallocateMemory(void* block, int32_t size);
void QUORFreeMemory(void* block);
void QUORSetFileLineTrace(void* block, const char* file, int32_t line);

#ifdef QUOR_TEST_HOOKS
// Test builds only (QUOR_TEST_HOOKS): QUORAllocateMemory and QUORReallocateMemory count their
// calls from the last QUORFailAllocations on, and the calls numbered first to
// first + count - 1 answer null, as when memory runs out (first 0: none), so that a test can
// fail any allocation of a run, once or from there on.
void QUORFailAllocations(int64_t first, int64_t count);
// The calls counted since the last QUORFailAllocations.
int64_t QUORAllocationCalls(void);
#endif

void QUORMemoryUtilsInitialise(int32_t debugMode, int32_t verbose, int32_t details);
void QUORMemorySetErrorFile(FILE* stream);
void QUORMemoryStatistics(int32_t details);
// 1 when the debug mode is off, or when nothing leaked and no fault was counted.
int32_t QUORMemoryUtilsCleanup(void);

// Per-module wrappers; file and line are the caller's (__FILE__, __LINE__).
// XXReallocateMemory is called before element number `count` is added: it grows the array
// only when count is a multiple of the module's chunk; the executor's and the event handler's
// (whose lists grow with the run) double the array when count is the chunk times a power of
// two, so that a list's cost per element stays flat however long it gets. XXMaxAllocateMemory
// grows a buffer whose byte capacity *capacity is below (count / chunk + 1) * chunk * elementSize.
// XXFreeSafeMemory takes the address of a pointer variable and sets the variable to null.
void* CRAllocateMemory(int32_t size, const char* file, int32_t line);
void* CRReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line);
void* CRMaxAllocateMemory(void* buffer, int32_t count, int32_t* capacity, int32_t elementSize,
                          const char* file, int32_t line);
void CRFreeMemory(void* block);

void* DRAllocateMemory(int32_t size, const char* file, int32_t line);
void* DRReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line);
void* DRMaxAllocateMemory(void* buffer, int32_t count, int32_t* capacity, int32_t elementSize,
                          const char* file, int32_t line);
void DRFreeMemory(void* block);

void* IRAllocateMemory(int32_t size, const char* file, int32_t line);
void* IRReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line);
void* IRMaxAllocateMemory(void* buffer, int32_t count, int32_t* capacity, int32_t elementSize,
                          const char* file, int32_t line);
void IRFreeSafeMemory(void* variableAddress);

void* EHAllocateMemory(int32_t size, const char* file, int32_t line);
void* EHReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line);
void* EHMaxAllocateMemory(void* buffer, int32_t count, int32_t* capacity, int32_t elementSize,
                          const char* file, int32_t line);
void EHFreeMemory(void* block);

void* MHAllocateMemory(int32_t size, const char* file, int32_t line);
void* MHReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line);
void MHFreeMemory(void* block);

void* TEAllocateMemory(int32_t size, const char* file, int32_t line);
void* TEReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line);
void TEFreeSafeMemory(void* variableAddress);

#endif
