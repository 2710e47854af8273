/*
 * Exercises the event handler module through its global functions and variables: definitions are
 * read, occurrences are gathered and sorted, state records are stepped through time and an output
 * event file is written. The module keeps its state in globals such as EHExecutionState,
 * EHInputEventList and the message arrays, so a test sets globals and files first, calls the
 * initialisation, then reads the globals back. Definitions have to be loaded before events, and an
 * initialised module needs a cleanup before it can be initialised again. Printed output is
 * compared through the fixture, which hands out just the lines that are new since its last look.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AbortedCallText.h"
#include "EHComputedEvents.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHInternalError.h"
#include "EHTestSupport.h"
#include "QUORMemoryUtils.h"

namespace {

using ehtest::Lines;

// Several tests depend on the mix of records here: PASS is the one FIXED event, SLEW and POINT are
// both PTB, and POINT alone is MOMENTARY. Adding or removing a record changes the state counts of
// 3 and 4 expected below.
const char *const kModuleDefinitions =
    "10 PASS AOS LOS ACQS LOSS FALSE - 0 FIXED CONTINUOUS INACTIVE\n"
    "20 SLEW SLEW_ON SLEW_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n"
    "21 POINT POINT - - - FALSE - 0 PTB MOMENTARY INACTIVE\n";

class EHModuleTest : public ehtest::EHTest {
protected:
    // Has to run before the definitions are initialised. Tests that clean the module up and start
    // it again call this a second time, which also rewrites the file and so undoes a changed
    // version of it.
    static void UseDefinitions()
    {
        ehtest::WriteFile(testFolder() + "/events.module.def", kModuleDefinitions);
        EHSetDefDirectory(testFolder().c_str());
        EHSetDefFile("events.module.def");
    }

    // The lines printed since the last call.
    Lines NewlyPrinted()
    {
        Lines printed = Printed();
        // Printed() returns the whole output so far, so the lines already handed out are skipped:
        // with seen_ at 3 and five lines printed, the last two are returned. This relies on the
        // output never shrinking within a test, otherwise the start would lie past the end.
        Lines fresh(printed.begin() + static_cast<long>(seen_), printed.end());
        seen_ = printed.size();
        return fresh;
    }

    // Number of printed lines already returned by NewlyPrinted(); a call whose result is dropped
    // still advances it.
    size_t seen_ = 0;
};

TEST_F(EHModuleTest, NamesAndDirectories)
{
    // A refused name is quoted in the message with its end cut off: 640 characters become 636 plus
    // three dots, 639 in all, and 480 become 476 plus three dots, 479 in all.
    const std::string longName(640, 'n');
    EventHandlerSetInFileName("a_rather_long_name.evf");
    EventHandlerSetInFileName("short.evf");
    EventHandlerSetInFileName(longName.c_str());
    EventHandlerSetOutFileName(longName.c_str());
    EventHandlerSetBaseDir(std::string(480, 'd').c_str());
    EventHandlerSetDefDir(std::string(480, 'e').c_str());
    EventHandlerSetDefFileName(std::string(480, 'f').c_str());
    EXPECT_EQ(NewlyPrinted(),
              (Lines{"EventHandler: Error: Too long event input filename " + std::string(636, 'n') + "...",
                     "EventHandler: Error: Too long event output filename " + std::string(636, 'n') + "...",
                     "EventHandler: Error: Too long base directory pathname " + std::string(476, 'd') + "...",
                     "EventHandler: Error: Too long event definition pathname " + std::string(476, 'e') + "...",
                     "EventHandler: Error: Too long event definition filename " + std::string(476, 'f') + "..."}));
    // A refused name leaves the one before; a shorter name replaces a longer one exactly.
    EXPECT_STREQ(EventHandlerGetInFileName(0), "short.evf");
    // Index 1 was never set, so it still holds the default name. The output name below is also the
    // default, because its only new value was refused.
    EXPECT_STREQ(EventHandlerGetInFileName(1), "input_events.evf");
    EXPECT_STREQ(EventHandlerGetOutFileName(0), "output_events.evf");
    EHSetInBaseDirectory("");
    EXPECT_STREQ(EventHandlerGetBaseDir(), ".");
    // This setter shortens instead of refusing: of 600 characters the first 479 are kept, whereas
    // EventHandlerSetBaseDir above rejected 480 outright.
    EHSetOutBaseDirectory(std::string(600, 'o').c_str());
    EXPECT_EQ(std::string(EHGetOutBaseDirectory()), std::string(479, 'o'));
}

TEST_F(EHModuleTest, DirectMessages)
{
    // A first argument of 1 sends the message out directly; 0, as used in the next test, puts it
    // in the error buffer. The debug message appears neither in the output nor among the kept
    // messages.
    EHReportError(1, QUOR_DEBUG, QUOR_TRACE_NONE, "not shown");
    // The percent sign arrives in an argument, not in the format, so it must come out unchanged.
    EHReportErrorString(1, QUOR_INFO, QUOR_TRACE_NONE, "file %s", "50% done");
    EHReportErrorInt2(1, QUOR_WARNING, QUOR_TRACE_NONE, "%d of %d", 1, 2);
    // A warning leaves the execution state alone; the Error on the next line is what moves it to
    // EH_STATE_IN_ERROR.
    EXPECT_EQ(EHExecutionState, EH_STATE_UNDEFINED);
    EHReportErrorString2(1, QUOR_ERROR, QUOR_TRACE_NONE, "%s and %s", "a", "b");
    EXPECT_EQ(NewlyPrinted(), (Lines{"   Info: file 50% done", "EventHandler: Warning: 1 of 2",
                                     "EventHandler: Error: a and b"}));
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
    EXPECT_EQ(EHNrOfErrorMessages, 0);
    // The printed ones are kept, as printed, for the session driver's log; the 101st only
    // overflows.
    ASSERT_EQ(EHNrOfDirectMessages, 3);
    EXPECT_STREQ(EHDirectMessage[0].text, "file 50% done");
    EXPECT_EQ(EHDirectMessage[1].severity, QUOR_WARNING);
    EXPECT_STREQ(EHDirectMessage[2].text, "a and b");
    // Three messages are already kept, so 98 more make 101: the store stops at 100 and the
    // overflow flag is set by the last one.
    for (int i = 0; i < 98; i++) {
        EHReportError(1, QUOR_INFO, QUOR_TRACE_NONE, "more");
    }
    EXPECT_EQ(EHNrOfDirectMessages, 100);
    EXPECT_EQ(EHDirectMessageOverflow, 1);
    EHResetDirectMessages();
    EXPECT_EQ(EHNrOfDirectMessages, 0);
    EXPECT_EQ(EHDirectMessageOverflow, 0);
}

TEST_F(EHModuleTest, BufferedMessagesArePublishedWithTheirTraces)
{
    // Set first because the trace published below names the base directory.
    EHSetInBaseDirectory("events");
    EHReportError(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "50% done");
    EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "count %d", 3);
    // The buffer reports its worst severity, so the later Info does not lower it. Unlike a direct
    // Error, a buffered one leaves the execution state undefined.
    EXPECT_EQ(EHGetErrorSeverity(), QUOR_ERROR);
    EXPECT_EQ(EHExecutionState, EH_STATE_UNDEFINED);
    // Without an include chain the message keeps its file trace only.
    EXPECT_EQ(EHErrorMessage[0].traceKind, QUOR_TRACE_FILE);
    // The first argument is the lowest severity to publish; with QUOR_INFO the count message is
    // printed along with the Error.
    EHPublishErrorBuffer(QUOR_INFO, QUOR_TRACE_HIERARCHY);
    EXPECT_EQ(NewlyPrinted(), (Lines{"EventHandler: Error: 50%% done", "   At top level file",
                                     "   (Base directory: events)", "   Info: count 3"}));

    EHResetErrorBuffer();
    // Messages 0 to 99 fill the buffer and number 100 is only counted, which is why 100 are stored
    // while 101 are reported.
    for (int i = 0; i < 101; i++) {
        EHReportErrorInt(0, QUOR_ERROR, QUOR_TRACE_NONE, "message %d", i);
    }
    EXPECT_EQ(EHNrOfErrorMessages, 100);
    EXPECT_EQ(EHNrOfReportedMessages, 101);
    EHPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
    const Lines printed = NewlyPrinted();
    // Two heading lines plus 100 messages give 102, so message 99 is at index 101. The assertion
    // stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(printed.size(), 102u);
    EXPECT_EQ(printed[0], "EventHandler: Too many errors in the input event file");
    EXPECT_EQ(printed[1], "Only displaying 100 of 101 error messages");
    EXPECT_EQ(printed[101], "EventHandler: Error: message 99");
    EHResetErrorBuffer();
    EXPECT_EQ(EHGetErrorSeverity(), QUOR_OK);
    EXPECT_EQ(EHErrorBufferOverflow, 0);
}

TEST_F(EHModuleTest, FatalMessagesAbortTheCall)
{
    // AbortedCallText runs the call and gives back the text with which it was aborted, so the test
    // itself carries on after a fatal message.
    EXPECT_EQ(AbortedCallText([] { EHReportError(1, QUOR_FATAL, QUOR_TRACE_NONE, "stop"); }), "stop");
    EXPECT_EQ(NewlyPrinted(), Lines{"EventHandler: Fatal: stop"});
    // Left in the buffer on purpose: the fatal message that follows is printed at once, even with
    // a first argument of 0, and the buffered Error is not printed with it.
    EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "kept");
    EXPECT_EQ(AbortedCallText([] { EHReportError(0, QUOR_FATAL, QUOR_TRACE_NONE, "Out of memory"); }),
              "Out of memory");
    EXPECT_EQ(NewlyPrinted(), Lines{"EventHandler: Fatal: Out of memory"});
    EHResetErrorBuffer();
    // A property text that cannot be stored is the module's own words for memory that ran out.
    EXPECT_EQ(AbortedCallText([] { EHReportOutOfMemory(QUOR_TRACE_NONE, "There is no enough memory to store event data"); }),
              "Out of memory");
    EXPECT_EQ(NewlyPrinted(), Lines{"EventHandler: Fatal: There is no enough memory to store event data"});
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_EH);
}

// The hooks of the extension layer, in the order in which they were called.
std::vector<std::string> gModuleHookCalls;

// Adds a fourth definition to the three from the file. The occurrences added by the next hook
// refer to OBS_A, so this one has to be called first.
int AddObservationDefinition()
{
    gModuleHookCalls.push_back("definitions");
    ehtest::InsertDef({90000, "OBS_A", "OBS_A_ON", "OBS_A_OFF", EH_EVENT_PTB});
    return 1;
}

// The later time is added first, so the order found after initialisation can only come from the
// module's sorting.
int AddObservationEvents()
{
    gModuleHookCalls.push_back("events");
    ehtest::AddOccurrence("OBS_A", 30.0, 0);
    ehtest::AddOccurrence("OBS_A", 10.0, 1);
    return 1;
}

// Records how many events exist when it is called; "check 2" therefore shows that both hook
// occurrences were in place before the check.
int CheckEvents()
{
    gModuleHookCalls.push_back("check " + std::to_string(EHNrOfInputEvents));
    return 1;
}

TEST_F(EHModuleTest, InitialisationCallsTheExtensionHooks)
{
    // The call list is a global that outlives a single test run, so leftovers from an earlier run
    // must be dropped.
    gModuleHookCalls.clear();
    UseDefinitions();
    // The hooks are plain global pointers read during initialisation, so they have to be set
    // before EventHandlerInitialise().
    quorngGenerateExternalEventDefs = AddObservationDefinition;
    quorngGenerateExternalEvents = AddObservationEvents;
    quorngCheckEvents = CheckEvents;
    EHPTBEventSource = 1;
    EHInitTimeType = 1;
    ehtest::UseEventFile(5000.0, 5.0);
    EventHandlerInitialise();
    EXPECT_EQ(NewlyPrinted(), Lines{});
    EXPECT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    EXPECT_EQ(gModuleHookCalls, (std::vector<std::string>{"definitions", "events", "check 2"}));
    // The reference date 5000 plus the start offset 5 gives 5005.
    EXPECT_DOUBLE_EQ(EHCurrentDateTime, 5005.0);
    EXPECT_EQ(EHNrOfEventStates, 4);
    // The outside events were completed: sorted, with their positions renumbered.
    EXPECT_DOUBLE_EQ(EHInputEventList[0]->time, 10.0);
    const EHStateItem_s *observation = ehtest::State("OBS_A");
    ASSERT_EQ(observation->nrOfEventIndices, 2);
    EXPECT_EQ(observation->eventIndices[0], 0);
    EXPECT_EQ(observation->eventIndices[1], 1);

    // Initialising again without a cleanup is refused, and the refusal itself puts the module into
    // the error state.
    EventHandlerInitialise();
    EXPECT_EQ(NewlyPrinted(), Lines{"EventHandler: Error: Execution state not undefined at init"});
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);

    // Cleanup returns the module to its state at load.
    CleanupModule();
    EXPECT_EQ(EHExecutionState, EH_STATE_UNDEFINED);
    EXPECT_EQ(EHGetNrOfEventDefs(), 0);
    EXPECT_EQ(EHNrOfEventStates, 0);
    EXPECT_EQ(EHNrOfInputEvents, 0);
    EXPECT_EQ(EHPTBEventSource, 0);
    EXPECT_DOUBLE_EQ(EHEventRefDate, 0.0);
}

TEST_F(EHModuleTest, DefinitionsStayAcrossEventReads)
{
    UseDefinitions();
    EventHandlerInitDefinitions();
    EXPECT_EQ(EHNrOfEventStates, 3);
    // Loading definitions alone must not mark the module as initialised, because
    // EventHandlerInitEvents() accepts only the undefined state.
    EXPECT_EQ(EHExecutionState, EH_STATE_UNDEFINED);
    EHFixedEventSource = 1;
    ehtest::UseEventFile(0.0);
    EventHandlerInitEvents();
    EXPECT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    ehtest::AddOccurrence("PASS", 10.0, 1);
    EHResortRecords();
    EXPECT_EQ(ehtest::State("PASS")->nrOfEventIndices, 1);

    // Drops the occurrences and each state's index list but keeps the definitions and state
    // records, so events can be initialised again without reading the definitions anew.
    EventHandlerEventsCleanup();
    EXPECT_EQ(EHExecutionState, EH_STATE_UNDEFINED);
    EXPECT_EQ(EHNrOfInputEvents, 0);
    EXPECT_EQ(ehtest::State("PASS")->nrOfEventIndices, 0);
    EventHandlerInitEvents();
    EXPECT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    EXPECT_EQ(EHGetNrOfEventDefs(), 3);
}

// Definitions with an Error leave no state records: the events cleanup does not let an event
// file be read against them (its occurrences met the internal error 3003).
TEST_F(EHModuleTest, AnErrorOfTheDefinitionsOutlastsTheEventsCleanup)
{
    UseDefinitions();
    // One broken record is enough: although the three records before it are well formed, no state
    // record is made at all.
    ehtest::WriteFile(testFolder() + "/events.module.def", std::string(kModuleDefinitions) + "99 BROKEN\n");
    EventHandlerInitDefinitions();
    EXPECT_EQ(EHNrOfEventStates, 0);
    EHFixedEventSource = 1;
    ehtest::UseEventFile(0.0, 0.0, "0_00:00:10 AOS\n");
    EventHandlerEventsCleanup();
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
    // Discards the messages about the broken definition so that the next comparison sees only the
    // refusal.
    NewlyPrinted();
    EventHandlerInitEvents();
    EXPECT_EQ(NewlyPrinted(), Lines{"EventHandler: Error: Execution state not undefined at init"});
    EXPECT_EQ(EHNrOfInputEvents, 0);

    // The full cleanup, unlike the events cleanup, clears the error. UseDefinitions() then puts
    // back the file without the broken record.
    EventHandlerCleanup();
    UseDefinitions();
    EventHandlerInitDefinitions();
    EventHandlerEventsCleanup();
    EXPECT_EQ(EHExecutionState, EH_STATE_UNDEFINED);
}

// PASS goes on at 20 and off at 40 after the reference date, both with count 3; the step loop
// below is built around these two times.
int AddPassEvents()
{
    ehtest::AddOccurrence("PASS", 20.0, 1, 3);
    ehtest::AddOccurrence("PASS", 40.0, 0, 3);
    return 1;
}

TEST_F(EHModuleTest, SessionDriverCallOrder)
{
    // Loading the event definitions.
    UseDefinitions();
    EventHandlerInitDefinitions();
    ASSERT_EQ(EHNrOfEventStates, 3);
    // Loading the events file (its occurrences come through the extension layer's hook here).
    ehtest::UseEventFile(2000.0);
    EventHandlerSetBaseDir(testFolder().c_str());
    EventHandlerSetInFileName("input_events.evf");
    EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 1;
    EHFixedEventTarget = EHGlobalEventTarget = EHPTBEventTarget = EHQUOREventTarget = 0;
    EventHandlerSetResolution(1, 0);
    EHInitTimeType = 1;
    quorngGenerateExternalEvents = AddPassEvents;
    // Sources, targets, resolution and hook are all set by now, as this call reads the events and
    // completes the list.
    EventHandlerInitEvents();
    EXPECT_LE(EHGetErrorSeverity(), QUOR_WARNING);
    ASSERT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    EXPECT_STREQ(EventHandlerGetBaseDir(), testFolder().c_str());
    // Every step after the first.
    const EHStateItem_s *pass = ehtest::State("PASS");
    std::vector<int> states;
    for (double date = 2010.0; date <= 2050.0; date += 10.0) {
        EHCurrentDateTime = date;
        if (EHExecutionState == EH_STATE_INITIALISED) {
            EventHandlerTimeStep();
        }
        // Packs both values into one number, state in the tens and changed in the units. With
        // reference date 2000 the steps fall at 10, 20, 30, 40 and 50: 11 at 2020 is switched on
        // in this step, 10 at 2030 is still on, 1 at 2040 is switched off, and 0 is off without a
        // change. An event on the exact step time takes effect in that step.
        states.push_back(pass->state * 10 + pass->changed);
    }
    EXPECT_EQ(states, (std::vector<int>{0, 11, 10, 1, 0}));
    EXPECT_EQ(pass->count, 3);
    EventHandlerCleanup();
    EXPECT_EQ(EHExecutionState, EH_STATE_UNDEFINED);
    EXPECT_EQ(NewlyPrinted(), Lines{});
}

TEST_F(EHModuleTest, OutputFileIsWrittenOnlyForATarget)
{
    const std::string directory = testFolder() + "/output";
    std::filesystem::create_directories(directory);
    const std::filesystem::path written = directory + "/written.evf";
    for (int target : {0, 1}) {
        // Removes any file from an earlier run or pass, so that its existence afterwards is due to
        // this pass alone.
        std::filesystem::remove(written);
        UseDefinitions();
        EventHandlerSetBaseDir(directory.c_str());
        EventHandlerSetOutFileName("written.evf");
        EHPTBEventTarget = target;
        EventHandlerInitialise();
        // The cleanup writes the output file when a target is set, so no explicit write is needed
        // in the loop.
        EventHandlerCleanup();
        EXPECT_EQ(std::filesystem::exists(written), target == 1);
    }
    UseDefinitions();
    EventHandlerSetBaseDir((directory + "/missing").c_str());
    EHPTBEventTarget = 1;
    EventHandlerInitialise();
    EventHandlerWriteEventFile();
    // The message names the default file, not "written.evf": the cleanup in the loop has reset the
    // output name, and only the directory was set again.
    EXPECT_EQ(NewlyPrinted(), Lines{"EventHandler: Error: Can not open output event file output_events.evf"});
    EXPECT_STREQ(EHGetOutBaseDirectory(), (directory + "/missing").c_str());
}

// An output event file that could not be written whole (here under a file-size limit, with the
// signal of the limit ignored as a shell's "ulimit -f" leaves it) is an Error naming the file and
// the reason. The limit is set in a child process.
TEST_F(EHModuleTest, AnOutputFileCutByAWriteErrorIsAnError)
{
    const std::string directory = testFolder() + "/cut";
    std::filesystem::create_directories(directory);
    UseDefinitions();
    EventHandlerSetBaseDir(directory.c_str());
    EventHandlerSetOutFileName("cut.evf");
    EHPTBEventTarget = 1;
    EventHandlerInitialise();
    const auto writeUnderTheLimit = [&directory] {
        // Ignoring the signal makes a write past the limit fail with an error code instead of
        // ending the process, which is what lets the module report "File too large".
        signal(SIGXFSZ, SIG_IGN);
        // Both the soft and the hard limit are 64 bytes, small enough for the event file to run
        // into it.
        const struct rlimit limit = {64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Clears messages from the initialisation so that the count of exactly one below belongs
        // to the write.
        EHResetDirectMessages();
        EventHandlerWriteEventFile();
        const std::string expected = "Cannot write report file " + directory + "/cut.evf: File too large";
        const bool reported = EHNrOfDirectMessages == 1 && expected == EHDirectMessage[0].text;
        std::fprintf(stderr, "%s\n", EHNrOfDirectMessages > 0 ? EHDirectMessage[0].text : "no message");
        // Leaves the child at once, without exit handlers or destructors, and passes the verdict
        // to the parent as the exit code.
        _exit(reported ? 0 : 1);
    };
    // The child works on a copy of the initialised module, so the parent has neither the limit nor
    // the message and can clean up normally. The empty pattern accepts any text on stderr.
    EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(0), "");
    EventHandlerCleanup();
}

// An output folder named with a ";" or a backslash: the output event file is written where the
// opening's normalised folder leads (the first of a ";"-separated list, a backslash separating
// folders). A cut file is named and removed there; a user's file of its name in the folder that
// the text names, which was never opened, stays as it was.
TEST_F(EHModuleTest, AnOutputFileCutInAFolderNamedWithASeparatorIsRemovedWhereItWasWritten)
{
    const std::string directory = testFolder() + "/separated";
    const struct {
        std::string folder;
        std::string written;
    } cases[] = {
        {directory + "/cut;kept", directory + "/cut/cut.evf"},
        {directory + "/cut\\kept", directory + "/cut/kept/cut.evf"},
    };
    for (const auto &c : cases) {
        // Both characters are ordinary in a POSIX file name, so this creates one folder literally
        // called "cut;kept" or "cut\kept". The next line creates the different folder to which the
        // module's reading of that text leads.
        std::filesystem::create_directories(c.folder);
        std::filesystem::create_directories(std::filesystem::path(c.written).parent_path());
        // At 256 characters the text is longer than the 64-byte limit, so a file that had been
        // rewritten under the limit could not match it.
        const std::string userText(256, 'u');
        ehtest::WriteFile(c.folder + "/cut.evf", userText);
        UseDefinitions();
        EventHandlerSetBaseDir(c.folder.c_str());
        EventHandlerSetOutFileName("cut.evf");
        EHPTBEventTarget = 1;
        EventHandlerInitialise();
        const auto writeUnderTheLimit = [&c] {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {64, 64};
            setrlimit(RLIMIT_FSIZE, &limit);
            EHResetDirectMessages();
            EventHandlerWriteEventFile();
            const std::string expected = "Cannot write report file " + c.written + ": File too large";
            const bool reported = EHNrOfDirectMessages == 1 && expected == EHDirectMessage[0].text;
            std::fprintf(stderr, "%s\n", EHNrOfDirectMessages > 0 ? EHDirectMessage[0].text : "no message");
            // Success needs both the message with the resolved path and the removal of the cut
            // file.
            _exit(reported && !std::filesystem::exists(c.written) ? 0 : 1);
        };
        EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(0), "") << c.folder;
        std::ifstream kept(c.folder + "/cut.evf", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), userText)
            << c.folder;
        // Comes after the check of the user's file, since this cleanup runs without the limit and
        // may write the output file itself.
        EventHandlerCleanup();
    }
}

// An internal error stops the module whatever its execution level, so that its cleanup writes no
// output event file from records that the error may have left half updated.
TEST_F(EHModuleTest, AnInternalErrorStopsTheModuleBeforeItsOutputFile)
{
    const std::string directory = testFolder() + "/stopped";
    std::filesystem::create_directories(directory);
    UseDefinitions();
    EventHandlerSetBaseDir(directory.c_str());
    // With a target set, a normal cleanup would write the file; its absence at the end is
    // therefore due to the error.
    EHPTBEventTarget = 1;
    EventHandlerInitialise();
    ASSERT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    // Raised above QUOR_ERROR to show that the stop does not depend on this level; it is set back
    // right after the call so the rest runs at the Error level.
    EHExecutionLevel = QUOR_FATAL;
    EXPECT_THROW(EHReportInternalError(4012), EHInternalError);
    EHExecutionLevel = QUOR_ERROR;
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
    EXPECT_EQ(NewlyPrinted().back(), "EventHandler: Error: Internal error found");
    EventHandlerCleanup();
    EXPECT_FALSE(std::filesystem::exists(directory + "/output_events.evf"));
}

TEST_F(EHModuleTest, CompletedInputListIsInEventOrder)
{
    UseDefinitions();
    EventHandlerInitDefinitions();
    ehtest::AddOccurrence("PASS", 20.0, 1);
    ehtest::AddOccurrence("SLEW", 20.0, 1);
    ehtest::AddOccurrence("PASS", -1.0, 0);  // an initial value
    ehtest::AddOccurrence("SLEW", 5.0, 0);
    ehtest::AddOccurrence("PASS", 20.0, 0);
    EHResortRecords();
    Lines order;
    for (int i = 0; i < EHNrOfInputEvents; i++) {
        const EHEventItem_t *event = EHInputEventList[i];
        // Each entry reads name, isTimed, time, state. The occurrence added with time -1 shows up
        // as untimed with time 0 and sorts ahead of all timed ones.
        order.push_back(std::string(event->stateItem->eventDef->eventName) + " " + std::to_string(event->isTimed) +
                        " " + std::to_string(static_cast<int>(event->time)) + " " + std::to_string(event->state));
    }
    // The three occurrences at time 20 stay in the order in which they were added: PASS on, SLEW
    // on, PASS off. Grouping them by event would give a different sequence of changes.
    EXPECT_EQ(order, (Lines{"PASS 0 0 0", "SLEW 1 5 0", "PASS 1 20 1", "SLEW 1 20 1", "PASS 1 20 0"}));
    const EHStateItem_s *pass = ehtest::State("PASS");
    // The indices are positions in the sorted list, so PASS owns entries 0, 2 and 4 and SLEW owns
    // 1 and 3.
    EXPECT_EQ(std::vector<int>(pass->eventIndices, pass->eventIndices + pass->nrOfEventIndices),
              (std::vector<int>{0, 2, 4}));
    const EHStateItem_s *slew = ehtest::State("SLEW");
    EXPECT_EQ(std::vector<int>(slew->eventIndices, slew->eventIndices + slew->nrOfEventIndices),
              (std::vector<int>{1, 3}));
}

TEST_F(EHModuleTest, PointingEventsBecomeOccurrences)
{
    UseDefinitions();
    EventHandlerInitDefinitions();
    EHEventRefDate = 1000.0;
    // Takes a count, an absolute start date and a duration. Occurrence times are relative to the
    // reference date, so 1100 becomes 100, and a duration of 10 puts the end at 110.
    EHAddPTREvent(1, 1100.0, 10.0);
    EXPECT_EQ(EHNrOfPTREvents, 0);  // no pointing event is configured

    CRPointingEventDefined = 1;
    struct Case {
        const char *event;
        Lines occurrences;
    };
    const Case cases[] = {
        // A continuous pointing event: active at the start, inactive at the end, none for duration 0.
        {"SLEW", {"100 1 1", "110 0 1", "300 1 3", "360 0 3"}},
        // A momentary one: one occurrence each, also for duration 0.
        {"POINT", {"100 1 1", "200 1 2", "300 1 3"}},
    };
    for (const Case &c : cases) {
        QUORStringCopy(CRPointingEventLabel, sizeof(CRPointingEventLabel), c.event);
        EHAddPTREvent(1, 1100.0, 10.0);
        EHAddPTREvent(2, 1200.0, 0.0);
        EHAddPTREvent(3, 1300.0, 60.0);
        // Turns the pending pointing events into occurrences of the labelled event and empties the
        // pending list, so the second case starts from none.
        EHResortRecords();
        EXPECT_EQ(EHNrOfPTREvents, 0);
        Lines occurrences;
        const EHStateItem_s *state = ehtest::State(c.event);
        for (int i = 0; i < state->nrOfEventIndices; i++) {
            const EHEventItem_t *event = EHInputEventList[state->eventIndices[i]];
            occurrences.push_back(std::to_string(static_cast<int>(event->time)) + " " + std::to_string(event->state) +
                                  " " + std::to_string(event->count));
        }
        EXPECT_EQ(occurrences, c.occurrences) << c.event;
    }
    // Computed pointing events replace the occurrences read before.
    CRComputePointingEvents = 1;
    ehtest::AddOccurrence("PASS", 50.0, 1);
    EHAddPTREvent(9, 1500.0, 1.0);
    // Set after the event was added and still effective, because the label is looked up when the
    // records are sorted again.
    QUORStringCopy(CRPointingEventLabel, sizeof(CRPointingEventLabel), "SLEW");
    EHResortRecords();
    const EHStateItem_s *slew = ehtest::State("SLEW");
    ASSERT_EQ(slew->nrOfEventIndices, 2);
    EXPECT_EQ(EHInputEventList[slew->eventIndices[0]]->count, 9);
    // The four earlier SLEW occurrences are gone: three of POINT, two new ones of SLEW and one of
    // PASS remain. Only the labelled event is replaced.
    EXPECT_EQ(EHNrOfInputEvents, 3 + 2 + 1);
    const EHStateItem_s *pass = ehtest::State("PASS");
    ASSERT_EQ(pass->nrOfEventIndices, 1);
    EXPECT_DOUBLE_EQ(EHInputEventList[pass->eventIndices[0]]->time, 50.0);
}

TEST_F(EHModuleTest, DefaultComputationsReportUnhandledEvents)
{
    UseDefinitions();
    // A source value of 2 makes the module compute PTB events instead of reading them. The default
    // function does not handle ID 20, and a single message appears although ID 21 is a PTB event
    // too.
    EHPTBEventSource = 2;
    EventHandlerInitialise();
    EXPECT_EQ(NewlyPrinted(), Lines{"EventHandler: Error: PTB event ID 20 not handled in computation"});
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
    EXPECT_EQ(EHGetComputePTBEvent(), EHComputePTBEvent);
}

}  // namespace
