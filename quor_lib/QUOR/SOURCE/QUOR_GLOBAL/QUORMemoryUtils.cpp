/*
 * Hands out heap memory on behalf of several memory users, either straight from the C library or,
 * in debug mode, as blocks between guard bytes that are recorded in a registry and counted. The
 * per-module wrappers go through shared helpers, which add array growth and turn a failed request
 * into the module's fatal report; these call the general allocator, which chooses the plain or the
 * debug path. Mode, registry, counters and error stream are shared state. Set the mode before the
 * first allocation and keep it until the last release, because neither path can release the
 * other's blocks.
 */
#include "QUORMemoryUtils.h"

#include <cstdlib>
#include <cstring>

#include "CRErrorHandler.h"
#include "DRErrorHandler.h"
#include "EHErrorHandler.h"
#include "IRErrorHandler.h"
#include "MHErrorHandler.h"
#include "QUORAbortedCall.h"
#include "QUORStringUtils.h"
#include "TEErrorHandler.h"

int32_t QUORMemoryFatalUser = 0;

int32_t QUORMemoryDebugMode = 0;
int32_t QUORMemoryVerbose = 0;
int32_t QUORMemoryDetails = 0;

// Array of pointers to records, in order of allocation. Each record is a separate heap block, so
// resizing the array does not move the records.
QUORMemoryBlock_t** QUORMemoryBlock = nullptr;
int32_t QUORNrOfMemoryBlocks = 0;

// The three statistics sets share one layout: total blocks, blocks per user, total bytes, bytes
// per user. With seven users, total bytes sit at index 8 and those of user 2 at index 11.
int32_t QUORCurrentMemoryCount[QUOR_MEMORY_COUNT_SIZE];
int32_t QUORMaximumMemoryCount[QUOR_MEMORY_COUNT_SIZE];
int32_t QUOROverallMemoryCount[QUOR_MEMORY_COUNT_SIZE];
int32_t QUORFaultCount[QUOR_MEMORY_FAULT_SIZE];

// While this is null, neither fault messages nor statistics are written, but faults are still
// counted. The stream is not closed here.
static FILE* QUORMemoryErrorFile = nullptr;

static const int32_t QUOR_REGISTRY_CHUNK = 100;
// Both guard patterns are repeated over the whole guard when it is written, and compared byte by
// byte when the block is released.
static const unsigned char QUOR_PREFIX_GUARD[4] = {0x99, 0xA5, 0xBD, 0xC3};
static const unsigned char QUOR_POSTFIX_GUARD[4] = {0x3C, 0xDB, 0x5A, 0x99};
// Put into new user bytes and not checked later. No byte of it is zero, so code that reads memory
// before setting it does not find zeros by luck.
static const unsigned char QUOR_FILL_PATTERN[4] = {0x99, 0xE7, 0x7E, 0x99};
// Indexed by the memory user number, so the order must follow the QUOR_MEMORY_USER constants.
static const char* const QUOR_MEMORY_USER_TEXT[QUOR_NR_OF_MEMORY_USERS] = {
    "QUOR", "CR", "DR", "IR", "EH", "MH", "TE"};
static const char* const QUOR_MEMORY_USER_PADDED[QUOR_NR_OF_MEMORY_USERS] = {
    "QUOR", "CR ", "DR ", "IR ", "EH ", "MH ", "TE "};

// Positions in the statistics sets and the fault counters.
static const int32_t QUOR_COUNT_BLOCKS = 0;
static const int32_t QUOR_COUNT_BYTES = 1 + QUOR_NR_OF_MEMORY_USERS;
static const int32_t QUOR_FAULT_INVALID_POINTER = 0;
// Total of guard faults; the count of each user follows at this position + 1 + user.
static const int32_t QUOR_FAULT_GUARD = 1;

// ---------------------------------------------------------------------------------------------
// Debug mode

static int32_t QUORFindMemoryBlock(const void* userAddress)
{
    // Only the exact address handed to the caller matches; an address inside a block counts as
    // unknown. The scan is linear, so each debug release or resize costs time in proportion to the
    // live blocks.
    for (int32_t i = 0; i < QUORNrOfMemoryBlocks; i++) {
        if (QUORMemoryBlock[i]->userAddress == userAddress) {
            return i;
        }
    }
    return -1;
}

static void QUORFillUserBytes(unsigned char* user, int32_t from, int32_t to)
{
    // The pattern position is counted from the start of the block, so bytes added by a resize
    // carry the pattern on. When a block shrinks, from is not below to and nothing is written.
    for (int32_t i = from; i < to; i++) {
        user[i] = QUOR_FILL_PATTERN[i % 4];
    }
}

static void QUORWriteGuard(unsigned char* guard, const unsigned char* pattern)
{
    for (int32_t i = 0; i < QUOR_MEMORY_GUARD_SIZE; i++) {
        guard[i] = pattern[i % 4];
    }
}

static int32_t QUORGuardIntact(const unsigned char* guard, const unsigned char* pattern)
{
    for (int32_t i = 0; i < QUOR_MEMORY_GUARD_SIZE; i++) {
        if (guard[i] != pattern[i % 4]) {
            return 0;
        }
    }
    return 1;
}

// Must run after the current figure has been changed, as it compares against that figure.
static void QUORRaiseMaximum(int32_t index)
{
    if (QUORCurrentMemoryCount[index] > QUORMaximumMemoryCount[index]) {
        QUORMaximumMemoryCount[index] = QUORCurrentMemoryCount[index];
    }
}

// A shrinking resize passes a negative amount: going from 100 to 60 bytes adds -40 to the overall
// and current figures, while the maxima stay.
static void QUORCountBytes(uint32_t module, int32_t bytes)
{
    const int32_t total = QUOR_COUNT_BYTES;
    const int32_t user = QUOR_COUNT_BYTES + 1 + static_cast<int32_t>(module);
    QUOROverallMemoryCount[total] += bytes;
    QUOROverallMemoryCount[user] += bytes;
    QUORCurrentMemoryCount[total] += bytes;
    QUORCurrentMemoryCount[user] += bytes;
    QUORRaiseMaximum(total);
    QUORRaiseMaximum(user);
}

static void QUORCountBlock(uint32_t module, int32_t blocks)
{
    const int32_t total = QUOR_COUNT_BLOCKS;
    const int32_t user = QUOR_COUNT_BLOCKS + 1 + static_cast<int32_t>(module);
    // A release passes -1, which must lower the current count only; the overall count tells how
    // many blocks were ever allocated.
    if (blocks > 0) {
        QUOROverallMemoryCount[total] += blocks;
        QUOROverallMemoryCount[user] += blocks;
    }
    QUORCurrentMemoryCount[total] += blocks;
    QUORCurrentMemoryCount[user] += blocks;
    QUORRaiseMaximum(total);
    QUORRaiseMaximum(user);
}

static void QUORCountInvalidPointer(void)
{
    QUORFaultCount[QUOR_FAULT_INVALID_POINTER]++;
}

static int32_t QUORWritesDetails(void)
{
    return QUORMemoryDetails && QUORMemoryErrorFile != nullptr;
}

// Resizes the registry to hold `entries` records; 1 on success.
static int32_t QUORResizeRegistry(int32_t entries)
{
    // Zero entries are released explicitly, because realloc with size 0 may return null and would
    // then look like a failure.
    if (entries == 0) {
        free(QUORMemoryBlock);
        QUORMemoryBlock = nullptr;
        return 1;
    }
    // Kept in a separate variable, since a failed realloc leaves the old array valid and the
    // registry must go on pointing at it.
    void* registry = realloc(QUORMemoryBlock, sizeof(QUORMemoryBlock_t*) * static_cast<size_t>(entries));
    if (registry == nullptr) {
        return 0;
    }
    QUORMemoryBlock = static_cast<QUORMemoryBlock_t**>(registry);
    return 1;
}

// Derives each address in the record from the raw start: prefix guard, user bytes, postfix guard.
// With guards of G bytes, a request for 10 bytes puts the user address at raw + G and the postfix
// guard at raw + G + 10.
static void QUORPlaceBlock(QUORMemoryBlock_t* record, unsigned char* raw, int32_t size)
{
    record->rawAddress = raw;
    record->rawSize = size + 2 * QUOR_MEMORY_GUARD_SIZE;
    record->userAddress = raw + QUOR_MEMORY_GUARD_SIZE;
    record->userSize = size;
    record->prefixGuard = raw;
    record->postfixGuard = raw + QUOR_MEMORY_GUARD_SIZE + size;
}

static void* QUORDebugAllocate(uint32_t module, int32_t size)
{
    unsigned char* raw = static_cast<unsigned char*>(malloc(static_cast<size_t>(size) + 2 * QUOR_MEMORY_GUARD_SIZE));
    if (raw == nullptr) {
        return nullptr;
    }
    int32_t registryReady = 1;
    // The registry can be full only when the count is a multiple of the chunk: at 0 it gets room
    // for 100 records, at 100 for 200. QUORDebugFree shrinks at the same multiples, which keeps
    // this test valid.
    if (QUORNrOfMemoryBlocks % QUOR_REGISTRY_CHUNK == 0) {
        registryReady = QUORResizeRegistry(QUORNrOfMemoryBlocks + QUOR_REGISTRY_CHUNK);
    }
    // calloc leaves traced at 0, so a block counts as untraced until QUORSetFileLineTrace is
    // called for it.
    QUORMemoryBlock_t* record = registryReady ? static_cast<QUORMemoryBlock_t*>(calloc(1, sizeof(QUORMemoryBlock_t))) : nullptr;
    if (record == nullptr) {
        // Covers failure of both the registry and the record. Nothing has been counted or
        // registered yet, so releasing the raw block is enough to undo the attempt.
        free(raw);
        return nullptr;
    }
    record->module = module;
    QUORPlaceBlock(record, raw, size);
    QUORMemoryBlock[QUORNrOfMemoryBlocks++] = record;

    QUORCountBlock(module, 1);
    QUORCountBytes(module, size);

    unsigned char* user = static_cast<unsigned char*>(record->userAddress);
    QUORWriteGuard(raw, QUOR_PREFIX_GUARD);
    QUORFillUserBytes(user, 0, size);
    QUORWriteGuard(user + size, QUOR_POSTFIX_GUARD);
    return user;
}

static void* QUORDebugReallocate(void* block, int32_t size)
{
    // A null block is not in the registry, so it ends as an invalid pointer here instead of acting
    // like an allocation. QUORModuleResize therefore sends a null array to the allocating
    // function.
    const int32_t index = QUORFindMemoryBlock(block);
    if (index < 0) {
        if (QUORWritesDetails()) {
            fprintf(QUORMemoryErrorFile, "Block reallocation error [%ld,%d]%s", reinterpret_cast<long>(block), size, "\n");
        }
        QUORCountInvalidPointer();
        return nullptr;
    }
    QUORMemoryBlock_t* record = QUORMemoryBlock[index];
    unsigned char* raw = static_cast<unsigned char*>(realloc(record->rawAddress, static_cast<size_t>(size) + 2 * QUOR_MEMORY_GUARD_SIZE));
    // The old block, its record and the counters are untouched at this point, so the caller still
    // owns a valid block.
    if (raw == nullptr) {
        return nullptr;
    }
    // Read before QUORPlaceBlock overwrites userSize; both the byte count and the fill need the
    // old value.
    const int32_t oldSize = record->userSize;
    QUORPlaceBlock(record, raw, size);
    QUORCountBytes(record->module, size - oldSize);

    unsigned char* user = static_cast<unsigned char*>(record->userAddress);
    QUORFillUserBytes(user, oldSize, size);
    // realloc carried the prefix guard along with the contents, but the end of the block has
    // moved, so only the postfix guard is written anew.
    QUORWriteGuard(user + size, QUOR_POSTFIX_GUARD);
    return user;
}

static void QUORReportGuardFault(int32_t index, const QUORMemoryBlock_t* record, const char* which)
{
    // Counted before the check for details, so QUORMemoryUtilsCleanup sees the fault even when no
    // message is written.
    QUORFaultCount[QUOR_FAULT_GUARD]++;
    QUORFaultCount[QUOR_FAULT_GUARD + 1 + static_cast<int32_t>(record->module)]++;
    if (!QUORWritesDetails()) {
        return;
    }
    if (record->traced) {
        // The block number is the registry position plus one. It drops when an earlier block is
        // released, so it does not identify a block for its whole life.
        fprintf(QUORMemoryErrorFile, "Block %d [%s] %s overwrite in %s:%d%s", index + 1,
                QUOR_MEMORY_USER_TEXT[record->module], which, record->fileName, record->line, "\n");
    } else {
        fprintf(QUORMemoryErrorFile, "Block %d [%s] %s overwrite%s", index + 1,
                QUOR_MEMORY_USER_TEXT[record->module], which, "\n");
    }
}

static void QUORDebugFree(void* block)
{
    const int32_t index = QUORFindMemoryBlock(block);
    if (index < 0) {
        if (QUORWritesDetails()) {
            fprintf(QUORMemoryErrorFile, "Block freeing error [%ld]%s", reinterpret_cast<long>(block), "\n");
        }
        QUORCountInvalidPointer();
        return;
    }
    QUORMemoryBlock_t* record = QUORMemoryBlock[index];
    // The guards must be checked before the memory is released. A damaged guard is reported, yet
    // the block is released all the same.
    if (!QUORGuardIntact(static_cast<unsigned char*>(record->prefixGuard), QUOR_PREFIX_GUARD)) {
        QUORReportGuardFault(index, record, "prefix");
    }
    if (!QUORGuardIntact(static_cast<unsigned char*>(record->postfixGuard), QUOR_POSTFIX_GUARD)) {
        QUORReportGuardFault(index, record, "postfix");
    }
    QUORCountBlock(record->module, -1);
    // Subtracted directly, because QUORCountBytes would lower the overall figures as well.
    QUORCurrentMemoryCount[QUOR_COUNT_BYTES] -= record->userSize;
    QUORCurrentMemoryCount[QUOR_COUNT_BYTES + 1 + static_cast<int32_t>(record->module)] -= record->userSize;
    free(record->rawAddress);
    free(record);

    // Closes the gap and keeps the order of allocation. Removing index 2 of 5 moves the 2 entries
    // behind it; the ranges overlap, hence memmove.
    memmove(&QUORMemoryBlock[index], &QUORMemoryBlock[index + 1],
            sizeof(QUORMemoryBlock_t*) * static_cast<size_t>(QUORNrOfMemoryBlocks - index - 1));
    // Lowered before the test, so the registry is cut to what remains: from 101 to 100 records it
    // shrinks to 100 entries, from 1 to 0 it is released.
    QUORNrOfMemoryBlocks--;
    if (QUORNrOfMemoryBlocks % QUOR_REGISTRY_CHUNK == 0) {
        // Shrinking never fails to keep the entries that remain.
        QUORResizeRegistry(QUORNrOfMemoryBlocks);
    }
}

// The part of a source path after its last separator; a separator in the last place is kept.
static const char* QUORBaseFileName(const char* file)
{
    const char* base = file;
    for (const char* c = file; *c != '\0'; c++) {
        // "src/a.c" gives "a.c", while "src/" stays "src/" because nothing follows its separator.
        if ((*c == '/' || *c == '\\') && c[1] != '\0') {
            base = c + 1;
        }
    }
    return base;
}

// ---------------------------------------------------------------------------------------------
// Allocation failures of the tests

#ifdef QUOR_TEST_HOOKS
static int64_t QUORAllocationCallCount = 0;
static int64_t QUORFirstFailingCall = 0;
static int64_t QUORLastFailingCall = 0;

void QUORFailAllocations(int64_t first, int64_t count)
{
    // Restarting the count makes first relative to this call: first 3 and count 2 let two requests
    // pass, then fail the third and fourth.
    QUORAllocationCallCount = 0;
    QUORFirstFailingCall = first > 0 && count > 0 ? first : 0;
    // With both limits at 0 no request fails, since the count is at least 1 when
    // QUORAllocationFails compares it.
    if (QUORFirstFailingCall == 0) {
        QUORLastFailingCall = 0;
    } else {
        // Tested by subtraction, so that first + count cannot overflow; a range that is too long
        // runs to the largest value.
        QUORLastFailingCall = count > INT64_MAX - first ? INT64_MAX : first + count - 1;
    }
}

int64_t QUORAllocationCalls(void)
{
    return QUORAllocationCallCount;
}

static int32_t QUORAllocationFails(void)
{
    QUORAllocationCallCount++;
    return QUORAllocationCallCount >= QUORFirstFailingCall && QUORAllocationCallCount <= QUORLastFailingCall;
}
#else
static int32_t QUORAllocationFails(void)
{
    return 0;
}
#endif

// ---------------------------------------------------------------------------------------------
// Allocator

void* QUORAllocateMemory(uint32_t module, int32_t size)
{
    // The arguments are tested first, so a request refused for its size or module is not counted
    // by the test hook. The module must be in range because it later serves as an index into
    // counters and names.
    if (size < 0 || module >= QUOR_NR_OF_MEMORY_USERS || QUORAllocationFails()) {
        return nullptr;
    }
    if (QUORMemoryDebugMode) {
        return QUORDebugAllocate(module, size);
    }
    return malloc(static_cast<size_t>(size));
}

void* QUORReallocateMemory(void* block, int32_t size)
{
    // Null means that the request failed and the old block is still the caller's to release.
    if (size < 0 || QUORAllocationFails()) {
        return nullptr;
    }
    if (QUORMemoryDebugMode) {
        return QUORDebugReallocate(block, size);
    }
    return realloc(block, static_cast<size_t>(size));
}

void QUORFreeMemory(void* block)
{
    // Releasing nothing is no fault, as with the standard release function.
    if (block == nullptr) {
        return;
    }
    if (QUORMemoryDebugMode) {
        QUORDebugFree(block);
        return;
    }
    free(block);
}

void QUORSetFileLineTrace(void* block, const char* file, int32_t line)
{
    // Without debug mode blocks have no record, so there is nowhere to keep the position.
    if (!QUORMemoryDebugMode) {
        return;
    }
    const int32_t index = QUORFindMemoryBlock(block);
    if (index < 0) {
        if (QUORWritesDetails()) {
            fprintf(QUORMemoryErrorFile, "Block set tracing error [%ld] in %s:%d%s", reinterpret_cast<long>(block),
                    file, line, "\n");
        }
        QUORCountInvalidPointer();
        return;
    }
    QUORMemoryBlock_t* record = QUORMemoryBlock[index];
    // Just the base name is stored, as the record has a fixed-size field for it.
    QUORStringCopy(record->fileName, sizeof(record->fileName), QUORBaseFileName(file));
    record->line = line;
    record->traced = 1;
}

void QUORMemoryUtilsInitialise(int32_t debugMode, int32_t verbose, int32_t details)
{
    QUORMemoryDebugMode = debugMode;
    QUORMemoryVerbose = verbose;
    QUORMemoryDetails = details;
    // Switching debug mode off leaves the registry and the counters as they were.
    if (!debugMode) {
        return;
    }
    // Drops the records but not the blocks they describe. A block handed out earlier is unknown
    // afterwards, and passing it back counts as an invalid pointer, so initialise before
    // allocating.
    for (int32_t i = 0; i < QUORNrOfMemoryBlocks; i++) {
        free(QUORMemoryBlock[i]);
    }
    QUORResizeRegistry(0);
    QUORNrOfMemoryBlocks = 0;
    memset(QUORCurrentMemoryCount, 0, sizeof(QUORCurrentMemoryCount));
    memset(QUORMaximumMemoryCount, 0, sizeof(QUORMaximumMemoryCount));
    memset(QUOROverallMemoryCount, 0, sizeof(QUOROverallMemoryCount));
    memset(QUORFaultCount, 0, sizeof(QUORFaultCount));
}

void QUORMemorySetErrorFile(FILE* stream)
{
    QUORMemoryErrorFile = stream;
}

// Works for the current, maximum and overall sets alike, because they share one layout.
static void QUORWriteCountSet(FILE* file, const char* heading, const int32_t* counts)
{
    fprintf(file, "%s%s", heading, "\n");
    fprintf(file, "      Total number of blocks: %d%s", counts[QUOR_COUNT_BLOCKS], "\n");
    fprintf(file, "      Total number of bytes:  %d%s", counts[QUOR_COUNT_BYTES], "\n");
    for (int32_t user = 0; user < QUOR_NR_OF_MEMORY_USERS; user++) {
        fprintf(file, "      [%s] number of blocks: %d%s", QUOR_MEMORY_USER_PADDED[user],
                counts[QUOR_COUNT_BLOCKS + 1 + user], "\n");
        fprintf(file, "      [%s] number of bytes:  %d%s", QUOR_MEMORY_USER_PADDED[user],
                counts[QUOR_COUNT_BYTES + 1 + user], "\n");
    }
}

static void QUORWriteBlockDetails(FILE* file)
{
    fprintf(file, "Memory debugging details:%s", "\n");
    fprintf(file, "   Number of unreleased blocks: %d%s", QUORNrOfMemoryBlocks, "\n");
    for (int32_t i = 0; i < QUORNrOfMemoryBlocks; i++) {
        const QUORMemoryBlock_t* record = QUORMemoryBlock[i];
        const unsigned long address = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record->userAddress));
        if (record->traced) {
            fprintf(file, "   Block %d [%s]: %lX (%d) in %s:%d%s", i + 1, QUOR_MEMORY_USER_TEXT[record->module], address,
                    record->userSize, record->fileName, record->line, "\n");
        } else {
            fprintf(file, "   Block %d [%s]: %lX (%d)%s", i + 1, QUOR_MEMORY_USER_TEXT[record->module], address,
                    record->userSize, "\n");
        }
    }
}

void QUORMemoryStatistics(int32_t details)
{
    FILE* file = QUORMemoryErrorFile;
    if (file == nullptr) {
        return;
    }
    fprintf(file, "Memory debugging statistics:%s", "\n");
    QUORWriteCountSet(file, "   Current memory allocation:", QUORCurrentMemoryCount);
    QUORWriteCountSet(file, "   Maximum memory allocation:", QUORMaximumMemoryCount);
    QUORWriteCountSet(file, "   Overall memory allocation:", QUOROverallMemoryCount);
    fprintf(file, "   Memory faults:%s", "\n");
    fprintf(file, "      Number of invalid pointers:   %d%s", QUORFaultCount[QUOR_FAULT_INVALID_POINTER], "\n");
    fprintf(file, "      Total number of guard faults: %d%s", QUORFaultCount[QUOR_FAULT_GUARD], "\n");
    for (int32_t user = 0; user < QUOR_NR_OF_MEMORY_USERS; user++) {
        fprintf(file, "      [%s] number of guard faults: %d%s", QUOR_MEMORY_USER_PADDED[user],
                QUORFaultCount[QUOR_FAULT_GUARD + 1 + user], "\n");
    }
    // The block list follows only when something is still allocated; its numbers are the ones used
    // in the guard fault messages.
    if (details && QUORNrOfMemoryBlocks > 0) {
        QUORWriteBlockDetails(file);
    }
}

int32_t QUORMemoryUtilsCleanup(void)
{
    if (!QUORMemoryDebugMode) {
        // Nothing is counted outside debug mode, so there is nothing to judge and the result is
        // success.
        return 1;
    }
    // Verbose alone writes the figures; details adds the list of unreleased blocks.
    if (QUORMemoryDetails || QUORMemoryVerbose) {
        QUORMemoryStatistics(QUORMemoryDetails);
    }
    // Gives 1 only when every counted block has been released and no fault occurred. The block
    // count matters beside the byte count, since an unreleased block of size 0 adds no bytes.
    return QUORCurrentMemoryCount[QUOR_COUNT_BLOCKS] == 0 && QUORCurrentMemoryCount[QUOR_COUNT_BYTES] == 0 &&
           QUORFaultCount[QUOR_FAULT_INVALID_POINTER] == 0 && QUORFaultCount[QUOR_FAULT_GUARD] == 0;
}

// ---------------------------------------------------------------------------------------------
// Per-module wrappers

typedef void (*QUORFatalReport_t)(void);

// The modules' report functions take different arguments, so these small functions give them one
// signature that QUORModuleMemory_t can hold.
static void CROutOfMemory(void) { CRReportError(QUOR_FATAL, QUOR_TRACE_HIERARCHY, QUOR_OUT_OF_MEMORY); }
static void DROutOfMemory(void) { DRReportError(QUOR_FATAL, QUOR_TRACE_HIERARCHY, QUOR_OUT_OF_MEMORY); }
static void IROutOfMemory(void) { IRReportError(QUOR_FATAL, QUOR_TRACE_HIERARCHY, QUOR_OUT_OF_MEMORY); }
static void EHOutOfMemory(void) { EHReportError(0, QUOR_FATAL, QUOR_TRACE_HIERARCHY, QUOR_OUT_OF_MEMORY); }
static void MHOutOfMemory(void) { MHReportError(QUOR_FATAL, QUOR_TRACE_FILE, QUOR_OUT_OF_MEMORY); }
static void TEOutOfMemory(void) { TEReportError(QUOR_FATAL, QUOR_OUT_OF_MEMORY); }

// A memory user with its chunk and its Fatal report.
typedef struct {
    uint32_t module;
    // Counted in elements, not bytes; array sizes are rounded to multiples of it.
    int32_t chunk;
    QUORFatalReport_t outOfMemory;
} QUORModuleMemory_t;

static const QUORModuleMemory_t QUORMemoryCR = {QUOR_MEMORY_USER_CR, 16, CROutOfMemory};
static const QUORModuleMemory_t QUORMemoryDR = {QUOR_MEMORY_USER_DR, 16, DROutOfMemory};
static const QUORModuleMemory_t QUORMemoryIR = {QUOR_MEMORY_USER_IR, 32, IROutOfMemory};
static const QUORModuleMemory_t QUORMemoryEH = {QUOR_MEMORY_USER_EH, 64, EHOutOfMemory};
static const QUORModuleMemory_t QUORMemoryMH = {QUOR_MEMORY_USER_MH, 128, MHOutOfMemory};
static const QUORModuleMemory_t QUORMemoryTE = {QUOR_MEMORY_USER_TE, 64, TEOutOfMemory};

// The module's Fatal "Out of memory" aborts the call; should the report ever come back, the
// call is aborted here all the same, so a wrapper never answers null.
[[noreturn]] static void QUOROutOfMemory(const QUORModuleMemory_t* user)
{
    user->outOfMemory();
    QUORFatalExit(static_cast<int32_t>(user->module), QUOR_OUT_OF_MEMORY);
}

static void* QUORModuleAllocate(const QUORModuleMemory_t* user, int32_t size, const char* file, int32_t line)
{
    void* block = QUORAllocateMemory(user->module, size);
    // QUOROutOfMemory does not return, so the code after this test, and every caller, can rely on
    // a block that is not null.
    if (block == nullptr) {
        QUOROutOfMemory(user);
    }
    QUORSetFileLineTrace(block, file, line);
    return block;
}

// Sizes the array to `bytes`, allocating it when it is not set yet.
static void* QUORModuleResize(const QUORModuleMemory_t* user, void* array, int64_t bytes, const char* file,
                              int32_t line)
{
    // Sizes are computed in 64 bits and checked here, before the casts to the allocator's 32-bit
    // size could cut them off.
    if (bytes > INT32_MAX) {
        QUOROutOfMemory(user);
    }
    if (array == nullptr) {
        return QUORModuleAllocate(user, static_cast<int32_t>(bytes), file, line);
    }
    // The file and line are not recorded again, so debug reports name the place where the array
    // was first allocated.
    void* resized = QUORReallocateMemory(array, static_cast<int32_t>(bytes));
    if (resized == nullptr) {
        QUOROutOfMemory(user);
    }
    return resized;
}

static int64_t QUORChunkBytes(const QUORModuleMemory_t* user, int32_t count, int32_t elementSize)
{
    // Rounds up to the next whole chunk above count, which leaves room for at least one more
    // element. With chunk 16 and elements of 8 bytes, a count of 0 to 15 gives 128 bytes and 16
    // gives 256.
    return (static_cast<int64_t>(count / user->chunk) + 1) * user->chunk * elementSize;
}

static void* QUORModuleReallocate(const QUORModuleMemory_t* user, void* array, int32_t count, int32_t elementSize,
                                  const char* file, int32_t line)
{
    // Call this with the present count before each append. The array grows only at exact multiples
    // of the chunk, so a count that jumps from 15 to 17 would miss the resize due at 16.
    if (count % user->chunk != 0) {
        return array;
    }
    return QUORModuleResize(user, array, QUORChunkBytes(user, count, elementSize), file, line);
}

// Geometric growth for lists that grow by appending: the array first holds one chunk and
// doubles each time it is full, that is when count reaches the chunk times a power of two.
// The count alone tells the capacity, so callers keep none of their own, and appending n
// elements copies fewer than 2n.
static void* QUORModuleGrow(const QUORModuleMemory_t* user, void* array, int32_t count, int32_t elementSize,
                            const char* file, int32_t line)
{
    const int32_t chunks = count / user->chunk;
    // chunks & (chunks - 1) is zero for 0 and for powers of two. With chunk 64 the array grows at
    // 0, 64, 128 and 256, but not at 192, where chunks is 3 and 3 & 2 is 2.
    if (count % user->chunk != 0 || (chunks & (chunks - 1)) != 0) {
        return array;
    }
    // Doubling a count of 0 would ask for no memory, so the first request is one chunk.
    const int64_t elements = count == 0 ? user->chunk : 2 * static_cast<int64_t>(count);
    return QUORModuleResize(user, array, elements * elementSize, file, line);
}

static void* QUORModuleMaxAllocate(const QUORModuleMemory_t* user, void* buffer, int32_t count, int32_t* capacity,
                                   int32_t elementSize, const char* file, int32_t line)
{
    const int64_t needed = QUORChunkBytes(user, count, elementSize);
    // Capacity is in bytes and belongs to the caller, who must keep it together with the buffer. A
    // buffer that is large enough is returned as it is and never shrinks.
    if (*capacity >= needed) {
        return buffer;
    }
    void* resized = QUORModuleResize(user, buffer, needed, file, line);
    *capacity = static_cast<int32_t>(needed);
    return resized;
}

static void QUORFreeSafe(void* variableAddress)
{
    // Takes the address of the caller's pointer variable, as void* so that any pointer type can be
    // passed without a cast. Resetting that variable makes a second release do nothing.
    void** variable = static_cast<void**>(variableAddress);
    if (variable == nullptr || *variable == nullptr) {
        return;
    }
    QUORFreeMemory(*variable);
    *variable = nullptr;
}

void* CRAllocateMemory(int32_t size, const char* file, int32_t line)
{
    return QUORModuleAllocate(&QUORMemoryCR, size, file, line);
}

// Grows by a fixed 16 elements each time, unlike the doubling used for EH and TE.
void* CRReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line)
{
    return QUORModuleReallocate(&QUORMemoryCR, array, count, elementSize, file, line);
}

void* CRMaxAllocateMemory(void* buffer, int32_t count, int32_t* capacity, int32_t elementSize, const char* file,
                          int32_t line)
{
    return QUORModuleMaxAllocate(&QUORMemoryCR, buffer, count, capacity, elementSize, file, line);
}

// Needs no module, since in debug mode the record tells whose counters to lower.
void CRFreeMemory(void* block)
{
    QUORFreeMemory(block);
}

void* DRAllocateMemory(int32_t size, const char* file, int32_t line)
{
    return QUORModuleAllocate(&QUORMemoryDR, size, file, line);
}

void* DRReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line)
{
    return QUORModuleReallocate(&QUORMemoryDR, array, count, elementSize, file, line);
}

void* DRMaxAllocateMemory(void* buffer, int32_t count, int32_t* capacity, int32_t elementSize, const char* file,
                          int32_t line)
{
    return QUORModuleMaxAllocate(&QUORMemoryDR, buffer, count, capacity, elementSize, file, line);
}

void DRFreeMemory(void* block)
{
    QUORFreeMemory(block);
}

void* IRAllocateMemory(int32_t size, const char* file, int32_t line)
{
    return QUORModuleAllocate(&QUORMemoryIR, size, file, line);
}

void* IRReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line)
{
    return QUORModuleReallocate(&QUORMemoryIR, array, count, elementSize, file, line);
}

// A count of 40 with 4-byte elements needs two chunks of 32, so the buffer gets 256 bytes and the
// capacity is set to 256.
void* IRMaxAllocateMemory(void* buffer, int32_t count, int32_t* capacity, int32_t elementSize, const char* file,
                          int32_t line)
{
    return QUORModuleMaxAllocate(&QUORMemoryIR, buffer, count, capacity, elementSize, file, line);
}

// Expects the address of the pointer variable, not the block itself as CRFreeMemory does.
void IRFreeSafeMemory(void* variableAddress)
{
    QUORFreeSafe(variableAddress);
}

void* EHAllocateMemory(int32_t size, const char* file, int32_t line)
{
    return QUORModuleAllocate(&QUORMemoryEH, size, file, line);
}

// Doubles the capacity, so the calls must follow the count upwards one element at a time; the
// capacity is worked out from the count alone.
void* EHReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line)
{
    return QUORModuleGrow(&QUORMemoryEH, array, count, elementSize, file, line);
}

// Sized in whole chunks of 64 elements, not by doubling, because the caller keeps the capacity
// here.
void* EHMaxAllocateMemory(void* buffer, int32_t count, int32_t* capacity, int32_t elementSize, const char* file,
                          int32_t line)
{
    return QUORModuleMaxAllocate(&QUORMemoryEH, buffer, count, capacity, elementSize, file, line);
}

void EHFreeMemory(void* block)
{
    QUORFreeMemory(block);
}

void* MHAllocateMemory(int32_t size, const char* file, int32_t line)
{
    return QUORModuleAllocate(&QUORMemoryMH, size, file, line);
}

// Adds 128 elements at each multiple of 128, so an array of 256 elements has been sized three
// times once the next append is prepared.
void* MHReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line)
{
    return QUORModuleReallocate(&QUORMemoryMH, array, count, elementSize, file, line);
}

void MHFreeMemory(void* block)
{
    QUORFreeMemory(block);
}

void* TEAllocateMemory(int32_t size, const char* file, int32_t line)
{
    return QUORModuleAllocate(&QUORMemoryTE, size, file, line);
}

// Same doubling as for EH, starting at 64 elements; an array must not be passed to a fixed-step
// function in between, as the two derive different capacities from one count.
void* TEReallocateMemory(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line)
{
    return QUORModuleGrow(&QUORMemoryTE, array, count, elementSize, file, line);
}

void TEFreeSafeMemory(void* variableAddress)
{
    QUORFreeSafe(variableAddress);
}
