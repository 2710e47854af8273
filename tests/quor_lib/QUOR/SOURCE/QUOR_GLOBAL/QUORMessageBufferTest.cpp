/*
 * Exercises a message buffer whose state lives outside it: QUORMessageBuffer_t points at the
 * test's global variables, so every buffer made by TestBuffer works on the same stored messages,
 * counts, severity and stream. Adding a message stores it with the traces read at that moment, and
 * publishing writes the stored ones that reach a given severity. A fatal message is published at
 * once and aborts the call, and AbortedCallText hands back the text for comparison. The fixture
 * resets the shared state around each test.
 */
#include "QUORMessageBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbortedCallText.h"
#include "CapturedStream.h"
#include "QUORMemoryUtils.h"

namespace {

// Trace sources of the test buffer, set by each test.
std::string fileTrace = "At top level file";
// Empty means the top level: a message added with the hierarchy kind then falls back to the file
// kind.
std::string hierarchyTrace;

// snprintf cuts the trace to size - 1 characters and terminates it, so a trace of any length can
// be set.
void WriteFileTrace(char* buffer, size_t size)
{
    snprintf(buffer, size, "%s", fileTrace.c_str());
}

void WriteHierarchyTrace(char* buffer, size_t size)
{
    snprintf(buffer, size, "%s", hierarchyTrace.c_str());
}

const char* BaseDirectory()
{
    return "base;other";
}

QUORErrorMessage_t* testMessages = nullptr;
int32_t testNrOfMessages = 0;
int32_t testNrOfReported = 0;
QUORErrorSeverity_t testSeverity = QUOR_OK;
int32_t testOverflow = 0;
FILE* testFile = nullptr;
int32_t testFileDefined = 0;
int32_t testReportAll = 0;

// Fills the fields by position, so the order must follow the struct. A fileTraceOnly buffer gets
// neither a hierarchy writer nor a base directory, and passToLogHook decides whether its messages
// reach quorngLogMsg.
QUORMessageBuffer_t TestBuffer(int32_t capacity, int32_t fileTraceOnly, int32_t passToLogHook)
{
    return QUORMessageBuffer_t{"TestReader", "Too many test errors", QUOR_SEVERITY_TEXT, capacity, &testReportAll,
                               QUOR_MEMORY_USER_CR, 16, fileTraceOnly ? 1 : 2, fileTraceOnly, passToLogHook,
                               WriteFileTrace, fileTraceOnly ? nullptr : WriteHierarchyTrace,
                               fileTraceOnly ? nullptr : BaseDirectory, &testMessages, &testNrOfMessages,
                               &testNrOfReported, &testSeverity, &testOverflow, &testFile, &testFileDefined};
}

std::vector<std::pair<QUORErrorSeverity_t, std::string>> hookCalls;

void RecordHookCall(QUORErrorSeverity_t severity, char* text)
{
    hookCalls.emplace_back(severity, text);
}

class QUORMessageBufferTest : public ::testing::Test {
protected:
    // The stream is set before the reset, because a reset without a chosen stream picks standard
    // output.
    void SetUp() override
    {
        QUORMessageBufferSetFile(&buffer_, stream_.file());
        QUORMessageBufferReset(&buffer_);
    }

    // Cleanup drops the stream from the shared state while stream_ still exists, since members are
    // destroyed after TearDown. The globals a test may have set go back to their defaults.
    void TearDown() override
    {
        QUORMessageBufferCleanup(&buffer_);
        fileTrace = "At top level file";
        hierarchyTrace.clear();
        testReportAll = 0;
        quorngLogMsg = nullptr;
        hookCalls.clear();
    }

    CapturedStream stream_;
    QUORMessageBuffer_t buffer_ = TestBuffer(QUOR_MESSAGE_LIMIT, 0, 0);
};

// Errors and warnings carry the reader's name; info, debug and ok lines are indented instead.
// Publishing from QUOR_OK lets all of them through.
TEST_F(QUORMessageBufferTest, MessagesArePublishedInTheirTwoLayouts)
{
    QUORMessageBufferAdd(&buffer_, QUOR_ERROR, QUOR_TRACE_NONE, "Unknown keyword");
    QUORMessageBufferAdd(&buffer_, QUOR_INFO, QUOR_TRACE_NONE, "Default configuration used");
    QUORMessageBufferAddString(&buffer_, QUOR_WARNING, QUOR_TRACE_NONE, "Can not open %s", "x.cfg");
    QUORMessageBufferAddInt(&buffer_, QUOR_DEBUG, QUOR_TRACE_NONE, "Count %d", -3);
    QUORMessageBufferAddString2(&buffer_, QUOR_OK, QUOR_TRACE_NONE, "%s and %s", "a", "b");
    QUORMessageBufferAddInt2(&buffer_, QUOR_ERROR, QUOR_TRACE_NONE, "%d of %d", 1, 2);
    EXPECT_EQ(testSeverity, QUOR_ERROR);
    QUORMessageBufferPublish(&buffer_, QUOR_OK, 2);
    EXPECT_EQ(stream_.text(), "TestReader: Error: Unknown keyword\n"
                              "   Info: Default configuration used\n"
                              "TestReader: Warning: Can not open x.cfg\n"
                              "   Debug: Count -3\n"
                              "   Ok: a and b\n"
                              "TestReader: Error: 1 of 2\n");
}

// Mode 0 writes no traces. Messages below the asked severity are skipped, not removed, so a second
// publication repeats the same line and the count stays 3.
TEST_F(QUORMessageBufferTest, PublicationFiltersBySeverityAndKeepsTheBuffer)
{
    fileTrace = "In file f.cfg at line 3";
    QUORMessageBufferAdd(&buffer_, QUOR_WARNING, QUOR_TRACE_FILE, "warned");
    QUORMessageBufferAdd(&buffer_, QUOR_ERROR, QUOR_TRACE_FILE, "failed");
    QUORMessageBufferAdd(&buffer_, QUOR_INFO, QUOR_TRACE_NONE, "context");
    QUORMessageBufferPublish(&buffer_, QUOR_ERROR, 0);
    EXPECT_EQ(stream_.text(), "TestReader: Error: failed\n");
    QUORMessageBufferPublish(&buffer_, QUOR_ERROR, 0);
    EXPECT_EQ(stream_.text(), "TestReader: Error: failed\nTestReader: Error: failed\n");
    EXPECT_EQ(testNrOfMessages, 3);
}

TEST_F(QUORMessageBufferTest, TracesAndTheBaseDirectoryLineFollowTheirMessages)
{
    fileTrace = "In file inc.cfg at line 4";
    hierarchyTrace = "Called from line 7 of file top.cfg";
    QUORMessageBufferAdd(&buffer_, QUOR_INFO, QUOR_TRACE_NONE, "untraced");
    QUORMessageBufferAdd(&buffer_, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "first");
    // Traces are copied into the message when it is added, so changing both variables now leaves
    // the first message's traces as they were.
    fileTrace = "In file top.cfg at line 9";
    hierarchyTrace.clear();
    QUORMessageBufferAdd(&buffer_, QUOR_WARNING, QUOR_TRACE_HIERARCHY, "second");  // top level: kind 1
    EXPECT_EQ(testMessages[1].traceKind, QUOR_TRACE_HIERARCHY);
    EXPECT_EQ(testMessages[2].traceKind, QUOR_TRACE_FILE);

    QUORMessageBufferPublish(&buffer_, QUOR_INFO, 2);
    // The base-directory line comes once per publication, after the first message that has a
    // trace: not after the untraced one and not again after the second.
    const std::string full = "   Info: untraced\n"
                             "TestReader: Error: first\n"
                             "   In file inc.cfg at line 4\n"
                             "   Called from line 7 of file top.cfg\n"
                             "   (Base directory: base;other)\n"
                             "TestReader: Warning: second\n"
                             "   In file top.cfg at line 9\n";
    EXPECT_EQ(stream_.text(), full);

    // Mode 1 leaves out the include chain; every publication writes its own base-directory line.
    QUORMessageBufferPublish(&buffer_, QUOR_WARNING, 1);
    EXPECT_EQ(stream_.text(), full + "TestReader: Error: first\n"
                                     "   In file inc.cfg at line 4\n"
                                     "   (Base directory: base;other)\n"
                                     "TestReader: Warning: second\n"
                                     "   In file top.cfg at line 9\n");
}

// The doubling happens on output only; the stored text keeps single signs. QUORMessageBufferAdd
// does not treat its text as a format, so the %s in it is left alone.
TEST_F(QUORMessageBufferTest, PercentSignsArePublishedTwice)
{
    QUORMessageBufferAdd(&buffer_, QUOR_ERROR, QUOR_TRACE_NONE, "100% of %s");
    QUORMessageBufferAddString(&buffer_, QUOR_ERROR, QUOR_TRACE_NONE, "Value %s", "5%");
    QUORMessageBufferPublish(&buffer_, QUOR_OK, 0);
    EXPECT_EQ(stream_.text(), "TestReader: Error: 100%% of %%s\nTestReader: Error: Value 5%%\n");
    EXPECT_STREQ(testMessages[0].text, "100% of %s");
}

TEST_F(QUORMessageBufferTest, OverlongTextsAndTracesAreCut)
{
    fileTrace = std::string(2000, 'f');
    hierarchyTrace = std::string(2000, 'h');
    QUORMessageBufferAdd(&buffer_, QUOR_ERROR, QUOR_TRACE_HIERARCHY, std::string(3000, 't').c_str());
    QUORMessageBufferAddString(&buffer_, QUOR_ERROR, QUOR_TRACE_NONE, "%s!", std::string(3000, 's').c_str());
    // The limits are one short of 1280, 640 and 320, leaving room for the terminating zero. In the
    // formatted message the long argument uses up the room and the ! is lost.
    EXPECT_EQ(std::string(testMessages[0].text), std::string(1279, 't'));
    EXPECT_EQ(std::string(testMessages[0].hierarchyTrace), std::string(639, 'h'));
    EXPECT_EQ(std::string(testMessages[0].fileTrace), std::string(319, 'f'));
    EXPECT_EQ(std::string(testMessages[1].text), std::string(1279, 's'));

    // Doubling stops before the line would pass 1279 characters.
    QUORMessageBufferReset(&buffer_);
    // 1000 signs would double to 2000. Output stops at 639 whole pairs, 1278 characters, because
    // another pair would make 1280. The reader's name in front is not part of this limit.
    QUORMessageBufferAdd(&buffer_, QUOR_ERROR, QUOR_TRACE_NONE, std::string(1000, '%').c_str());
    QUORMessageBufferPublish(&buffer_, QUOR_OK, 0);
    EXPECT_EQ(stream_.text(), "TestReader: Error: " + std::string(1278, '%') + "\n");
}

// The 101st message is not stored, but still raises the reported count and the severity and sets
// the overflow flag.
TEST_F(QUORMessageBufferTest, MessagesPastTheCapacityAreCountedAndDropped)
{
    for (int32_t i = 0; i < 100; i++) {
        QUORMessageBufferAdd(&buffer_, QUOR_WARNING, QUOR_TRACE_NONE, "kept");
    }
    QUORMessageBufferAdd(&buffer_, QUOR_ERROR, QUOR_TRACE_NONE, "dropped");
    EXPECT_EQ(testNrOfMessages, 100);
    EXPECT_EQ(testNrOfReported, 101);
    EXPECT_EQ(testOverflow, 1);
    EXPECT_EQ(testSeverity, QUOR_ERROR);
    // The stored messages are all warnings, so nothing but the overflow notice is written at
    // QUOR_ERROR.
    QUORMessageBufferPublish(&buffer_, QUOR_ERROR, 0);
    EXPECT_EQ(stream_.text(), "TestReader: Too many test errors\nOnly displaying 100 of 101 error messages\n");

    QUORMessageBufferReset(&buffer_);
    EXPECT_EQ(testOverflow, 0);
    EXPECT_EQ(testNrOfReported, 0);
    EXPECT_EQ(testSeverity, QUOR_OK);
    EXPECT_EQ(testMessages, nullptr);
}

// With testReportAll set, 1000 messages are stored instead of 100; the 1001st overflows.
TEST_F(QUORMessageBufferTest, AskingForAllMessagesRaisesTheCapacity)
{
    testReportAll = 1;
    for (int32_t i = 0; i < 1001; i++) {
        QUORMessageBufferAdd(&buffer_, QUOR_INFO, QUOR_TRACE_NONE, "info");
    }
    EXPECT_EQ(testNrOfMessages, 1000);
    EXPECT_EQ(testOverflow, 1);
}

TEST_F(QUORMessageBufferTest, ResetChoosesStandardOutputOnlyWhenNoStreamWasChosen)
{
    QUORMessageBuffer_t buffer = TestBuffer(QUOR_MESSAGE_LIMIT, 0, 0);
    // This buffer shares its state with buffer_, so the cleanup forgets the stream that SetUp
    // chose. GetFile then answers stdout, and Reset stores it in testFile.
    QUORMessageBufferCleanup(&buffer);
    EXPECT_EQ(testFile, nullptr);
    EXPECT_EQ(QUORMessageBufferGetFile(&buffer), stdout);
    QUORMessageBufferReset(&buffer);
    EXPECT_EQ(testFile, stdout);
    QUORMessageBufferSetFile(&buffer, stream_.file());
    QUORMessageBufferReset(&buffer);
    EXPECT_EQ(testFile, stream_.file());
    EXPECT_EQ(QUORMessageBufferGetFile(&buffer), stream_.file());
}

TEST_F(QUORMessageBufferTest, FileTraceOnlyBuffersWriteKindOneTracesInModeOne)
{
    QUORMessageBuffer_t buffer = TestBuffer(QUOR_MESSAGE_LIMIT, 1, 0);
    fileTrace = "In file table.dat at line 2";
    hierarchyTrace = "never asked for";
    QUORMessageBufferAdd(&buffer, QUOR_ERROR, QUOR_TRACE_FILE, "bad row");
    QUORMessageBufferAdd(&buffer, QUOR_ERROR, QUOR_TRACE_NONE, "untraced");
    EXPECT_STREQ(testMessages[0].hierarchyTrace, "");
    // In mode 2 this kind of buffer writes no trace at all; mode 1 adds the file trace, and no
    // base-directory line follows it.
    QUORMessageBufferPublish(&buffer, QUOR_OK, 2);
    QUORMessageBufferPublish(&buffer, QUOR_OK, 1);
    EXPECT_EQ(stream_.text(), "TestReader: Error: bad row\n"
                              "TestReader: Error: untraced\n"
                              "TestReader: Error: bad row\n"
                              "   In file table.dat at line 2\n"
                              "TestReader: Error: untraced\n");
}

// The capacity is 2. The first message is stored before a hook is set, the second reaches the hook
// with its unknown severity 9 turned into QUOR_OK, and the third is dropped without reaching it,
// which leaves one call.
TEST_F(QUORMessageBufferTest, StoredMessagesReachTheLogHook)
{
    QUORMessageBuffer_t buffer = TestBuffer(2, 0, 1);
    QUORMessageBufferAdd(&buffer, QUOR_ERROR, QUOR_TRACE_NONE, "no hook yet");
    quorngLogMsg = RecordHookCall;
    QUORMessageBufferAdd(&buffer, 9, QUOR_TRACE_NONE, "odd severity");
    QUORMessageBufferAdd(&buffer, QUOR_WARNING, QUOR_TRACE_NONE, "dropped");
    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0].first, QUOR_OK);
    EXPECT_EQ(hookCalls[0].second, "odd severity");

    // The fixture's buffer was made with passToLogHook 0, so its messages bypass the hook although
    // one is still set.
    QUORMessageBufferReset(&buffer_);
    QUORMessageBufferAdd(&buffer_, QUOR_ERROR, QUOR_TRACE_NONE, "not a hooked buffer");
    EXPECT_EQ(hookCalls.size(), 1u);
}

// Only the fatal message is written, so the stored error does not appear, and its trace comes out
// in full as in mode 2.
TEST_F(QUORMessageBufferTest, FatalPublishesTheFatalMessagesAndAbortsTheCall)
{
    // Cleared first, so that a value left by an earlier test cannot satisfy the last check.
    QUORMemoryFatalUser = 0;
    QUORMessageBufferAdd(&buffer_, QUOR_ERROR, QUOR_TRACE_NONE, "an error");
    fileTrace = "In file a.cfg at line 1";
    hierarchyTrace = "Called from line 2 of file b.cfg";
    EXPECT_EQ(AbortedCallText([this] { QUORMessageBufferAdd(&buffer_, QUOR_FATAL, QUOR_TRACE_HIERARCHY, "the end"); }),
              "the end");
    EXPECT_EQ(stream_.text(), "TestReader: Fatal: the end\n   In file a.cfg at line 1\n"
                              "   Called from line 2 of file b.cfg\n   (Base directory: base;other)\n");
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_CR);
}

// A Fatal about memory of the module's own words aborts the call as a failed allocation does.
TEST_F(QUORMessageBufferTest, FatalOfTheModulesOwnOutOfMemoryTextAbortsAsOutOfMemory)
{
    // The module's own words go to the stream, while the aborted call carries the fixed text.
    EXPECT_EQ(AbortedCallText([this] { QUORMessageBufferAddOutOfMemory(&buffer_, QUOR_TRACE_NONE, "No room for x"); }),
              "Out of memory");
    EXPECT_EQ(stream_.text(), "TestReader: Fatal: No room for x\n");
}

TEST_F(QUORMessageBufferTest, FatalIsPublishedEvenWhenTheBufferIsFull)
{
    QUORMessageBuffer_t buffer = TestBuffer(2, 0, 1);
    quorngLogMsg = RecordHookCall;
    QUORMessageBufferSetFile(&buffer, stream_.file());
    QUORMessageBufferReset(&buffer);
    QUORMessageBufferAdd(&buffer, QUOR_ERROR, QUOR_TRACE_NONE, "one");
    QUORMessageBufferAdd(&buffer, QUOR_ERROR, QUOR_TRACE_NONE, "two");
    // Two stored errors fill the capacity, so the fatal message is the third reported. It is
    // written after the overflow notice and reaches the hook all the same, while the stored errors
    // stay unwritten.
    EXPECT_EQ(AbortedCallText([&buffer] { QUORMessageBufferAdd(&buffer, QUOR_FATAL, QUOR_TRACE_NONE, "Out of memory"); }),
              "Out of memory");
    EXPECT_EQ(stream_.text(), "TestReader: Too many test errors\nOnly displaying 2 of 3 error messages\n"
                              "TestReader: Fatal: Out of memory\n");
    EXPECT_EQ(hookCalls.back().second, "Out of memory");
    QUORMessageBufferCleanup(&buffer);
}

} // namespace
