/*
 * Exercises the module-tagged allocator through the variables it exposes: the block registry, the
 * memory counts and the fault counts. Blocks are registered only while the debug mode is on, so
 * tests that read sizes or counts call QUORMemoryUtilsInitialise first and look blocks up with
 * UserSize. Written reports go to a CapturedStream local to the test. The fixture's TearDown
 * resets the shared state, because leftovers would show up in the next test's counts.
 */
#include "QUORMemoryUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AbortedCallText.h"
#include "CRErrorHandler.h"
#include "CapturedStream.h"
#include "MHErrorHandler.h"
#include "TEErrorHandler.h"

namespace {

// Every test starts and ends with the debug mode off and an empty registry.
class QUORMemoryUtilsTest : public ::testing::Test {
protected:
    // The captured stream is a local of the test body and is already gone here, so its pointer is
    // dropped before the calls that follow.
    void TearDown() override
    {
        QUORMemorySetErrorFile(nullptr);
        QUORMemoryUtilsInitialise(1, 0, 0);
        QUORMemoryUtilsInitialise(0, 0, 0);
    }

    // Looks the block up by its user address and answers the size that was asked for, without the
    // guards. The answer is -1 for anything not in the registry, such as a null pointer.
    static int32_t UserSize(const void* block)
    {
        for (int32_t i = 0; i < QUORNrOfMemoryBlocks; i++) {
            if (QUORMemoryBlock[i]->userAddress == block) {
                return QUORMemoryBlock[i]->userSize;
            }
        }
        return -1;
    }
};

typedef void* (*Reallocator_t)(void*, int32_t, int32_t, const char*, int32_t);
typedef void (*Releaser_t)(void*);

struct ChunkCase {
    const char* prefix;
    Reallocator_t reallocate;
    uint32_t module;
    int32_t chunk;
};

// The IR and TE releasers take the address of a pointer variable. Here that is the by-value
// parameter, so the caller's own pointer stays unchanged.
void FreeSafe(void* block, ChunkCase const& c)
{
    if (std::string(c.prefix) == "IR" || std::string(c.prefix) == "TE") {
        (std::string(c.prefix) == "IR" ? IRFreeSafeMemory : TEFreeSafeMemory)(&block);
    } else {
        QUORFreeMemory(block);
    }
}

// The count passed is the number of elements in use. For CR with 8-byte elements, count 0 gives 16
// * 8 = 128 bytes, counts 1 and 15 return the same block, and count 16 gives 256 bytes.
TEST_F(QUORMemoryUtilsTest, ArraysGrowOnlyAtMultiplesOfTheModuleChunk)
{
    const ChunkCase cases[] = {
        {"CR", CRReallocateMemory, 1, 16}, {"DR", DRReallocateMemory, 2, 16}, {"IR", IRReallocateMemory, 3, 32},
        {"EH", EHReallocateMemory, 4, 64}, {"MH", MHReallocateMemory, 5, 128}, {"TE", TEReallocateMemory, 6, 64},
    };
    QUORMemoryUtilsInitialise(1, 0, 0);
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.prefix);
        void* array = c.reallocate(nullptr, 0, 8, __FILE__, __LINE__);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(UserSize(array), c.chunk * 8);
        EXPECT_EQ(QUORMemoryBlock[0]->module, c.module);
        for (int32_t count : {1, c.chunk - 1}) {
            EXPECT_EQ(c.reallocate(array, count, 8, __FILE__, __LINE__), array);
        }
        array = c.reallocate(array, c.chunk, 8, __FILE__, __LINE__);
        EXPECT_EQ(UserSize(array), 2 * c.chunk * 8);
        FreeSafe(array, c);
        EXPECT_EQ(QUORNrOfMemoryBlocks, 0);
    }
}

// The executor's and the event handler's lists grow with the run: past its first chunk such an
// array doubles when full (count at the chunk times a power of two), so that appending n
// elements resizes it about log2(n) times; a list that shrank grows again at the same counts.
TEST_F(QUORMemoryUtilsTest, RunListArraysDoubleWhenFull)
{
    using Reallocate = void* (*)(void*, int32_t, int32_t, const char*, int32_t);
    const struct {
        const char* module;
        Reallocate reallocate;
    } modules[] = {{"TE", TEReallocateMemory}, {"EH", EHReallocateMemory}};
    for (const auto& module : modules) {
        SCOPED_TRACE(module.module);
        QUORMemoryUtilsInitialise(1, 0, 0);
        void* array = nullptr;
        int32_t resizes = 0;
        for (int32_t count = 0; count < 20000; count++) {
            // Null is not registered, so before is -1 on the first round and the first allocation
            // counts as a resize.
            const int32_t before = UserSize(array);
            array = module.reallocate(array, count, 8, __FILE__, __LINE__);
            resizes += UserSize(array) != before;
            ASSERT_GT(UserSize(array), count * 8) << count;
        }
        EXPECT_EQ(resizes, 10);  // 64, 128, ... 32768 elements
        // 192 is three chunks, not a chunk times a power of two, so nothing changes; 256 = 64 * 4
        // does match and resizes to twice the count, even though that shrinks the array. Count 0
        // goes back to one chunk.
        const struct {
            int32_t count;
            int32_t elements;
        } cases[] = {{192, 32768}, {256, 512}, {300, 512}, {512, 1024}, {0, 64}};
        for (const auto& c : cases) {
            array = module.reallocate(array, c.count, 8, __FILE__, __LINE__);
            EXPECT_EQ(UserSize(array), c.elements * 8) << c.count;
        }
        QUORFreeMemory(array);
        EXPECT_EQ(QUORNrOfMemoryBlocks, 0);
    }
}

// The needed size is rounded up to whole chunks of the module, and the new capacity is written
// back through the pointer.
TEST_F(QUORMemoryUtilsTest, MaxAllocateGrowsOnlyWhenTheCapacityIsTooSmall)
{
    QUORMemoryUtilsInitialise(1, 0, 0);
    int32_t capacity = 32;
    char* buffer = static_cast<char*>(CRAllocateMemory(32, __FILE__, __LINE__));
    EXPECT_EQ(CRMaxAllocateMemory(buffer, 20, &capacity, 1, __FILE__, __LINE__), buffer);
    EXPECT_EQ(capacity, 32);

    // Understating the capacity forces a resize, although the block really has 32 bytes: 20 rounds
    // up to two CR chunks of 16.
    capacity = 16;
    char* grown = static_cast<char*>(CRMaxAllocateMemory(buffer, 20, &capacity, 1, __FILE__, __LINE__));
    EXPECT_EQ(capacity, 32);
    EXPECT_EQ(UserSize(grown), 32);

    // 40 elements round up to two IR chunks of 32; with 2 bytes each, the capacity comes back in
    // bytes as 128.
    int32_t none = 0;
    char* fresh = static_cast<char*>(IRMaxAllocateMemory(nullptr, 40, &none, 2, __FILE__, __LINE__));
    EXPECT_EQ(none, 64 * 2);
    EXPECT_EQ(UserSize(fresh), 128);
    CRFreeMemory(grown);
    IRFreeSafeMemory(&fresh);
}

// The 16 bytes on either side of the user bytes hold guard patterns that repeat every four bytes.
TEST_F(QUORMemoryUtilsTest, DebugBlocksAreGuardedAndFilledWithThePattern)
{
    QUORMemoryUtilsInitialise(1, 0, 0);
    unsigned char* block = static_cast<unsigned char*>(QUORAllocateMemory(2, 5));
    const unsigned char fill[] = {0x99, 0xE7, 0x7E, 0x99, 0x99};
    const unsigned char prefix[] = {0x99, 0xA5, 0xBD, 0xC3};
    const unsigned char postfix[] = {0x3C, 0xDB, 0x5A, 0x99};
    for (int32_t i = 0; i < 5; i++) {
        EXPECT_EQ(block[i], fill[i]) << i;
    }
    for (int32_t i = 0; i < 16; i++) {
        EXPECT_EQ(block[i - 16], prefix[i % 4]) << i;
        EXPECT_EQ(block[5 + i], postfix[i % 4]) << i;
    }

    // Growing fills the new bytes by their position in the block and moves the postfix guard.
    block = static_cast<unsigned char*>(QUORReallocateMemory(block, 9));
    const unsigned char grownFill[] = {0xE7, 0x7E, 0x99, 0x99};
    for (int32_t i = 5; i < 9; i++) {
        EXPECT_EQ(block[i], grownFill[i - 5]) << i;
    }
    EXPECT_EQ(block[9], 0x3C);
    // Index 0 counts all blocks and 1 to 7 the blocks of modules 0 to 6; the byte counts follow in
    // the same order from index 8.
    EXPECT_EQ(QUORCurrentMemoryCount[0], 1);
    EXPECT_EQ(QUORCurrentMemoryCount[8], 9);       // total bytes
    EXPECT_EQ(QUORCurrentMemoryCount[8 + 1 + 2], 9); // bytes of DR
    EXPECT_EQ(QUOROverallMemoryCount[1 + 2], 1);     // blocks of DR
    QUORFreeMemory(block);
    EXPECT_EQ(QUORCurrentMemoryCount[8], 0);
    // The maximum survives the release, and is 9 rather than 5 + 9 = 14, as the resized block
    // replaces its old size.
    EXPECT_EQ(QUORMaximumMemoryCount[8], 9);
    EXPECT_EQ(QUORMemoryUtilsCleanup(), 1);
}

// Freeing a block brings the damage to light here. QUORFaultCount holds invalid pointers at 0, all
// guard faults at 1 and those of module m at 2 + m.
TEST_F(QUORMemoryUtilsTest, OverwrittenGuardsAreCountedForTheirModule)
{
    CapturedStream stream;
    QUORMemoryUtilsInitialise(1, 0, 1);
    QUORMemorySetErrorFile(stream.file());
    const int32_t line = __LINE__ + 1;
    unsigned char* traced = static_cast<unsigned char*>(IRAllocateMemory(5, "/src/INPUT_READER/IRData.cpp", line));
    unsigned char* untraced = static_cast<unsigned char*>(QUORAllocateMemory(6, 3));
    traced[5] = 0;      // one byte past the end
    untraced[-1] = 0;   // one byte before the start
    QUORFreeMemory(traced);
    QUORFreeMemory(untraced);

    EXPECT_EQ(QUORFaultCount[1], 2);
    EXPECT_EQ(QUORFaultCount[2 + 3], 1);
    EXPECT_EQ(QUORFaultCount[2 + 6], 1);
    // The TE block is reported as Block 1 although it was allocated second, because the IR block
    // had been freed by then. Of the traced path only the file name is written.
    EXPECT_EQ(stream.text(), "Block 1 [IR] postfix overwrite in IRData.cpp:" + std::to_string(line) +
                                 "\nBlock 1 [TE] prefix overwrite\n");
    // Everything was freed, yet the answer is 0: guard faults also count as failure.
    EXPECT_EQ(QUORMemoryUtilsCleanup(), 0);
}

// Freeing, resizing and tracing an unregistered pointer each add one to fault count 0 and write a
// line, without touching the block.
TEST_F(QUORMemoryUtilsTest, PointersOutsideTheRegistryAreCountedAndLeftAlone)
{
    CapturedStream stream;
    void* before = QUORAllocateMemory(1, 8);  // allocated while the debug mode is off
    QUORMemoryUtilsInitialise(1, 0, 1);
    QUORMemorySetErrorFile(stream.file());
    QUORFreeMemory(before);
    EXPECT_EQ(QUORReallocateMemory(before, 16), nullptr);
    QUORSetFileLineTrace(before, "f.cpp", 3);
    QUORFreeMemory(nullptr);  // no block at all is not a fault
    EXPECT_EQ(QUORFaultCount[0], 3);
    const std::string address = std::to_string(reinterpret_cast<long>(before));
    EXPECT_EQ(stream.text(), "Block freeing error [" + address + "]\nBlock reallocation error [" + address +
                                 ",16]\nBlock set tracing error [" + address + "] in f.cpp:3\n");
    QUORMemoryUtilsInitialise(0, 0, 0);
    free(before);  // still a valid block of the standard allocator
}

// Cleanup leaves the kept block registered, so it can be freed afterwards and a second cleanup
// answers 1.
TEST_F(QUORMemoryUtilsTest, CleanupAnswersWhetherEverythingWasReleased)
{
    void* kept = QUORAllocateMemory(1, 8);
    EXPECT_EQ(QUORMemoryUtilsCleanup(), 1);  // the debug mode is off
    QUORFreeMemory(kept);

    QUORMemoryUtilsInitialise(1, 0, 0);
    kept = QUORAllocateMemory(1, 8);
    EXPECT_EQ(QUORMemoryUtilsCleanup(), 0);
    QUORFreeMemory(kept);
    EXPECT_EQ(QUORMemoryUtilsCleanup(), 1);
}

// Every block gets its own size, i + 1, so a registry entry mixed up while the even ones are freed
// would show as a wrong size. The registry itself goes with the last block, leaving
// QUORMemoryBlock null.
TEST_F(QUORMemoryUtilsTest, RegistryFollowsManyBlocksInAnyOrder)
{
    QUORMemoryUtilsInitialise(1, 0, 0);
    void* blocks[250];
    for (int32_t i = 0; i < 250; i++) {
        blocks[i] = QUORAllocateMemory(0, i + 1);
    }
    EXPECT_EQ(QUORNrOfMemoryBlocks, 250);
    for (int32_t i = 0; i < 250; i += 2) {
        QUORFreeMemory(blocks[i]);
    }
    for (int32_t i = 1; i < 250; i += 2) {
        EXPECT_EQ(UserSize(blocks[i]), i + 1);
        QUORFreeMemory(blocks[i]);
    }
    EXPECT_EQ(QUORNrOfMemoryBlocks, 0);
    EXPECT_EQ(QUORMemoryBlock, nullptr);
    EXPECT_EQ(QUORMaximumMemoryCount[0], 250);
    EXPECT_EQ(QUORFaultCount[0], 0);
}

TEST_F(QUORMemoryUtilsTest, StatisticsAreWrittenInTheirLayout)
{
    CapturedStream stream;
    QUORMemoryUtilsInitialise(1, 1, 1);
    QUORMemorySetErrorFile(stream.file());
    const int32_t line = __LINE__ + 1;
    void* block = CRAllocateMemory(10, __FILE__, line);
    QUORMemoryStatistics(1);
    const std::vector<std::string> lines = stream.lines();
    // Three allocation sections have 1 + 2 + 7 * 2 = 17 lines each, so they start at 1, 18 and 35;
    // the fault section takes 1 + 2 + 7 lines from 52, and the details three more up to 64.
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_EQ(lines[0], "Memory debugging statistics:");
    EXPECT_EQ(lines[1], "   Current memory allocation:");
    EXPECT_EQ(lines[2], "      Total number of blocks: 1");
    EXPECT_EQ(lines[3], "      Total number of bytes:  10");
    EXPECT_EQ(lines[4], "      [QUOR] number of blocks: 0");
    EXPECT_EQ(lines[6], "      [CR ] number of blocks: 1");
    EXPECT_EQ(lines[7], "      [CR ] number of bytes:  10");
    EXPECT_EQ(lines[18], "   Maximum memory allocation:");
    EXPECT_EQ(lines[35], "   Overall memory allocation:");
    EXPECT_EQ(lines[52], "   Memory faults:");
    EXPECT_EQ(lines[53], "      Number of invalid pointers:   0");
    EXPECT_EQ(lines[54], "      Total number of guard faults: 0");
    EXPECT_EQ(lines[61], "      [TE ] number of guard faults: 0");
    EXPECT_EQ(lines[62], "Memory debugging details:");
    EXPECT_EQ(lines[63], "   Number of unreleased blocks: 1");
    const std::string head = "   Block 1 [CR]: ";
    const std::string tail = " (10) in QUORMemoryUtilsTest.cpp:" + std::to_string(line);
    ASSERT_GT(lines[64].size(), head.size() + tail.size()) << lines[64];
    EXPECT_EQ(lines[64].substr(0, head.size()), head);
    EXPECT_EQ(lines[64].substr(lines[64].size() - tail.size()), tail);
    // The address differs from run to run, so only its form, upper-case hexadecimal, is checked.
    const std::string address = lines[64].substr(head.size(), lines[64].size() - head.size() - tail.size());
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << address;

    // Cleanup writes the statistics once more and reports the unreleased block.
    EXPECT_EQ(QUORMemoryUtilsCleanup(), 0);
    EXPECT_EQ(stream.lines().size(), 130u);
    CRFreeMemory(block);
}

TEST_F(QUORMemoryUtilsTest, FreeSafeClearsTheVariableAndIgnoresNull)
{
    char* block = static_cast<char*>(TEAllocateMemory(4, __FILE__, __LINE__));
    TEFreeSafeMemory(&block);
    EXPECT_EQ(block, nullptr);
    TEFreeSafeMemory(&block);
    IRFreeSafeMemory(nullptr);
}

#ifdef QUOR_TEST_HOOKS
// The tests' hook fails the chosen calls of the allocator, counted from its setting, and then
// lets the allocator work again.
TEST_F(QUORMemoryUtilsTest, TheTestHookFailsTheChosenCallsOfTheAllocator)
{
    // Calls 2 and 3 fail and call 4 works again; resizing calls count like allocating ones, and so
    // do failed calls.
    QUORFailAllocations(2, 2);
    void* block = QUORAllocateMemory(QUOR_MEMORY_USER_CR, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(QUORAllocateMemory(QUOR_MEMORY_USER_CR, 8), nullptr);
    // The result is not stored in block: a failed resize leaves the old block valid, and the next
    // call still needs it.
    EXPECT_EQ(QUORReallocateMemory(block, 16), nullptr);
    block = QUORReallocateMemory(block, 16);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(QUORAllocationCalls(), 4);
    // The fixture's TearDown does not touch the hook, so it is set back here.
    QUORFailAllocations(0, 0);
    QUORFreeMemory(block);
}
#endif

// Each module's wrapper turns a failed allocation into its Fatal "Out of memory", which aborts
// the call: the wrapper never answers null.
TEST(QUORMemoryUtilsFatalTest, FailedAllocationIsTheModulesFatalOutOfMemory)
{
    CapturedStream stream;
    CRSetErrorFile(stream.file());
    EXPECT_EQ(AbortedCallText([] { CRAllocateMemory(-1, __FILE__, __LINE__); }), "Out of memory");
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_CR);
    EXPECT_EQ(stream.text().rfind("ConfigReader: Fatal: Out of memory\n   At top level file\n", 0), 0u)
        << stream.text();
    CRCleanupErrorBuffer();
    // A chunked size past the allocator's range is a failed allocation too.
    MHSetErrorFile(stream.file());
    // 2^17 elements of 2^14 bytes are 2^31 bytes, one more than the largest int32_t. The count is
    // a multiple of the chunk of 128, so the wrapper does have to allocate.
    EXPECT_EQ(AbortedCallText([] { MHReallocateMemory(nullptr, 128 * 1024, 1 << 14, __FILE__, __LINE__); }),
              "Out of memory");
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_MH);
    MHCleanupErrorBuffer();
    TESetErrorFile(stream.file());
    EXPECT_EQ(AbortedCallText([] { TEAllocateMemory(-1, __FILE__, __LINE__); }), "Out of memory");
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_TE);
    TEResetErrorFile();
}

} // namespace
