/*
 * Runs the file reader on small files written into the test's directory and compares the messages,
 * traces and lists of files it leaves behind. To get nested includes without relying on include
 * lines, a test installs an action through UseResourceBaselineHook and reads an .rbf file: the
 * reader calls the hook while that file is open, and the action includes further files or inspects
 * the trace. The later tests turn to line handling, meaning comments, continuation and column
 * rules, partly through LogicalLines, which calls the line reader directly. The hook counters and
 * collected texts are globals, so they have to be reset before each use.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "IRFileTestSupport.h"
#include "IRLineModes.h"
#include "IRRecordMemory.h"
#include "QUORMemoryUtils.h"

namespace {

using IRFileReaderTest = IRFileTest;
using Messages = std::vector<IRMessage>;

// What the resource-baseline hook does while its file is open; the tests nest files with it.
std::function<void(FILE*)> whileOpen;
// Counts the hook calls since the last installation. Actions use it both to stop after the
// outermost file and to tell how deep they are nested.
int hookCalls = 0;

void ResourceBaselineHook(FILE* stream, int32_t kind)
{
    EXPECT_EQ(kind, IR_FILE_RBF);
    // The count goes up before the action runs, so the action sees 1 for the outermost file. The
    // nesting test builds its file names on this.
    hookCalls++;
    if (whileOpen) {
        whileOpen(stream);
    }
}

// Installs the hook with its action and starts the count again. QUORNG must be switched on, as
// baseline files are refused without it. The action stays stored after the test, so locals it
// captures by reference are valid only while that test runs.
void UseResourceBaselineHook(std::function<void(FILE*)> action)
{
    usingQUORNG = 1;
    quorngReadResourceBaseline = ResourceBaselineHook;
    whileOpen = std::move(action);
    hookCalls = 0;
}

std::string parsedXml;
// Tells a hook that was not called from one that was called with the same text again, which
// parsedXml alone cannot show.
int xmlCalls = 0;

// Copies the text into a string of its own, so that the test can compare it after the reader has
// returned.
void XmlHook(const char* text)
{
    parsedXml = text;
    xmlCalls++;
}

// A line by which the reader recognises a request file from its contents, whatever the file is
// called.
const char POR_FIRST_LINE[] = "POR_ ABCDE FGHIJ\n";

// The header keywords are not performed yet; a top-level timeline or pointing file would
// otherwise be reported incomplete at its end.
void HeaderAlreadyRead()
{
    IRTimelineVersionFound = 1;
    IRTimelineStartTimeFound = 1;
    IRTimelineEndTimeFound = 1;
    IRPointingStartTimeFound = 1;
    IRPointingEndTimeFound = 1;
}

// Most names in the table have no file behind them, so their kind comes from the name alone. Upper
// and lower case are treated alike, as in x.LoR and x.Itl, and LOR names count as request files.
// The three files written here are judged by their contents.
TEST_F(IRFileReaderTest, FileKindsFromNamesAndContents)
{
    // The name gives no hint of a kind, and the leading empty line shows that the search for the
    // telling line does not stop at the first one.
    Write("plan.txt", std::string("\n") + POR_FIRST_LINE);
    Write("timeline.itl", std::string(POR_FIRST_LINE));  // the contents win over the name
    Write("data.txt", "<?xml version=\"1.0\"?>\n<timeline/>\n");
    usingQUORNG = 1;
    const struct {
        const char* name;
        int32_t kind;
    } cases[] = {
        {"ptr_a.itl", IR_FILE_ITL},   // the ending wins over the beginning
        {"ITL_x.ptr", IR_FILE_PTR},   {"POR_x.itl", IR_FILE_ITL},   {"POR_x", IR_FILE_POR},
        {"LOR_x", IR_FILE_POR},       {"x.LoR", IR_FILE_POR},       {"x.XML", IR_FILE_XML},
        {"rbf_x", IR_FILE_RBF},       {"x.Itl", IR_FILE_ITL},       {"plan.txt", IR_FILE_POR},
        {"timeline.itl", IR_FILE_POR}, {"data.txt", IR_FILE_XML},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IRResetErrorBuffer();
        // Starts from a value that is none of the expected kinds, so a call that forgets to set it
        // is noticed.
        int32_t kind = -1;
        EXPECT_EQ(IRGetFileType(c.name, 0, 1, &kind), 1);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(IRBufferedMessages(), Messages{});
    }
}

// The include rules depend on the including file. In pointing-only mode just PTR is accepted,
// outside it PTR needs allowPointing, and XML and RBF need QUORNG. A name without a known kind is
// not refused: it gives a warning and a default, PTR in pointing-only mode and ITL otherwise.
TEST_F(IRFileReaderTest, RefusedKindsAndDefaultKinds)
{
    const struct {
        const char* name;
        int32_t pointingOnly;
        int32_t allowPointing;
        int32_t quorng;
        int32_t accepted;
        Messages messages;
    } cases[] = {
        {"ab", 0, 1, 0, 1,
         {{QUOR_WARNING, 1, "No file type found for include file ab"}, {QUOR_INFO, 0, "Assuming default file type ITL"}}},
        {"ab", 1, 1, 0, 1,
         {{QUOR_WARNING, 1, "No file type found for include file ab"}, {QUOR_INFO, 0, "Assuming default file type PTR"}}},
        {"x.itl", 1, 1, 0, 0,
         {{QUOR_ERROR, 1, "Illegal ITL include file x.itl"}, {QUOR_INFO, 0, "ITL include not allowed for PTR"}}},
        {"x.por", 1, 1, 0, 0,
         {{QUOR_ERROR, 1, "Illegal POR include file x.por"}, {QUOR_INFO, 0, "POR include not allowed for PTR"}}},
        {"x.xml", 1, 1, 1, 0,
         {{QUOR_ERROR, 1, "Illegal XML include file x.xml"}, {QUOR_INFO, 0, "XML include not allowed for PTR"}}},
        {"x.rbf", 1, 1, 1, 0,
         {{QUOR_ERROR, 1, "Illegal RBF include file x.rbf"}, {QUOR_INFO, 0, "RBF include not allowed for PTR"}}},
        {"x.ptr", 0, 0, 0, 0,
         {{QUOR_ERROR, 1, "Illegal PTR include file x.ptr"},
          {QUOR_INFO, 0, "PTR include not allowed for POR or ITL"}}},
        {"x.xml", 0, 1, 0, 0, {{QUOR_ERROR, 1, "Illegal XML include file x.xml. You are not using QUORNG..."}}},
        {"x.rbf", 0, 1, 0, 0, {{QUOR_ERROR, 1, "Illegal RBF include file x.rbf. You are not using QUORNG..."}}},
        {"x.xml", 0, 1, 1, 1, {}},
        {"x.ptr", 1, 1, 0, 1, {}},
        {"x.ptr", 0, 1, 0, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " pointingOnly " + std::to_string(c.pointingOnly));
        IRResetErrorBuffer();
        usingQUORNG = c.quorng;
        int32_t kind = -1;
        // For a refused file the kind is not checked; the return value and the messages are what
        // counts.
        EXPECT_EQ(IRGetFileType(c.name, c.pointingOnly, c.allowPointing, &kind), c.accepted);
        EXPECT_EQ(IRBufferedMessages(), c.messages);
    }
}

TEST_F(IRFileReaderTest, MissingFileIsAssumedTimelineAndReported)
{
    // The unknown name first falls back to the default kind, and that kind then chooses the word
    // in the final error, here a timeline file. No level is left open and the file does not count
    // as loaded.
    ReadTopLevel("ab");
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_WARNING, 1, "No file type found for include file ab"},
                                              {QUOR_INFO, 0, "Assuming default file type ITL"},
                                              {QUOR_ERROR, 1, "Can not open timeline file ab"}}));
    EXPECT_EQ(IRNrOfFileLevels, 0);
    EXPECT_EQ(IRGetNrOfLoadedFiles(), 0);
    // The buffer has not been cleared and still holds the three messages above, hence the look at
    // the last one only.
    ReadTopLevel("missing.ptr", 1);
    EXPECT_EQ(IRBufferedMessages().back(), (IRMessage{QUOR_ERROR, 1, "Can not open pointing file missing.ptr"}));
}

TEST_F(IRFileReaderTest, RefusedFileReleasesTheInfoMessagesHandedIn)
{
    IRInfoMessage_t** messages = nullptr;
    int32_t count = 0;
    IRInfoMessage_t* message = IRNewRecord<IRInfoMessage_t>();
    IRAppendToList(&messages, &count, message);
    // The reader takes over the message list with this call. The refusal comes before there is a
    // file level to own the list, so that path has to release it itself.
    IRFileReaderProcessFile("x.itl", IR_INCLUDE_GLOBAL, nullptr, 0, "", 1, 0.0, 1, count, messages, 0, 0);
    EXPECT_EQ(IRBufferedMessages()[0].text, "Illegal ITL include file x.itl");
    EXPECT_EQ(IRNrOfFileLevels, 0);  // the sanitizers find the messages if they were kept
}

TEST_F(IRFileReaderTest, MissingAttitudeFilesAreWarningsWhenTheSettingsSaySo)
{
    // The name must satisfy the naming rules for GSEP files, or the message would be about the
    // name and not about the file that cannot be opened.
    const char* gsepName = "ABCD_EFGHIJ_KLP0N1H1_MNOPQR_00001.txt";
    // Each kind of attitude file has its own setting. The text is the same in both rows of a pair,
    // and only the severity changes from warning to error when the setting is off.
    const struct {
        int32_t isCustom;
        int32_t setting;
        int32_t on;
        IRMessage message;
    } cases[] = {
        {1, CUSTOM_FILE_WARNING, 1, {QUOR_WARNING, 1, "Can not open custom file custom.att"}},
        {1, CUSTOM_FILE_WARNING, 0, {QUOR_ERROR, 1, "Can not open custom file custom.att"}},
        {0, GSEP_FILE_WARNING, 1, {QUOR_WARNING, 1, std::string("Can not open GSEP file ") + gsepName}},
        {0, GSEP_FILE_WARNING, 0, {QUOR_ERROR, 1, std::string("Can not open GSEP file ") + gsepName}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.text);
        IRResetErrorBuffer();
        IRReleaseLists();  // the GSEP file is registered even when it cannot be opened
        CRSetting[c.setting].value.boolValue = c.on;
        // The last two arguments mark the file as custom or as GSEP, and exactly one of them is
        // set in each row.
        IRFileReaderProcessFile(c.isCustom ? "custom.att" : gsepName, IR_INCLUDE_GLOBAL, nullptr, 0, "", 1, 0.0, 1, 0,
                                nullptr, c.isCustom, !c.isCustom);
        EXPECT_EQ(IRBufferedMessages(), Messages{c.message});
        EXPECT_EQ(IRNrOfFileLevels, 0);
    }
}

// Recursion has to be recognised by the file itself and not by its spelling. Both ./a.rbf and the
// symbolic link lead to the open a.rbf, and the messages use the name as it was given.
TEST_F(IRFileReaderTest, FileReachedAgainUnderAnotherNameIsNotReadAgain)
{
    Write("a.rbf", "resources\n");
    std::filesystem::create_symlink(Path("a.rbf"), Path("link.rbf"));
    UseResourceBaselineHook([](FILE*) {
        // Includes on the first call only, so that a reader failing to notice the recursion gives
        // a wrong count instead of nesting ever deeper.
        if (hookCalls == 1) {
            ReadInclude("./a.rbf");
            ReadInclude("link.rbf");
        }
    });
    ReadTopLevel("a.rbf");
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "Recursive include of file ./a.rbf"},
                                              {QUOR_ERROR, 1, "Recursive include of file link.rbf"}}));
    EXPECT_EQ(IRGetNrOfLoadedFiles(), 1);
    EXPECT_EQ(IRNrOfFileLevels, 0);
}

TEST_F(IRFileReaderTest, SixtyFifthNestedFileIsRefusedAndTheOthersGoOn)
{
    // Writes one file more than may be open at once: d0 to d64, which is 65 files for a limit of
    // 64.
    for (int i = 0; i <= QUOR_MAX_OPEN_FILES; i++) {
        Write("d" + std::to_string(i) + ".rbf", "x\n");
    }
    int deepest = 0;
    // Call number n has d(n-1) open and includes d(n). The 64th call thus asks for d64, which
    // would be the 65th open file and is refused, so the hook is not called again.
    UseResourceBaselineHook([&deepest](FILE*) {
        deepest = hookCalls;
        ReadInclude(("d" + std::to_string(hookCalls) + ".rbf").c_str());
    });
    ReadTopLevel("d0.rbf");
    EXPECT_EQ(deepest, QUOR_MAX_OPEN_FILES);
    ASSERT_EQ(IRBufferedMessages().size(), 2u);
    EXPECT_EQ(IRBufferedMessages()[0], (IRMessage{QUOR_ERROR, 1, "Too many include levels for file d64.rbf"}));
    EXPECT_EQ(IRBufferedMessages()[1], (IRMessage{QUOR_INFO, 0, "Include files can be nested at most 64 deep"}));
    EXPECT_EQ(IRGetNrOfLoadedFiles(), QUOR_MAX_OPEN_FILES);
    // The list counts from 0 and the levels from 1: entry 63 is the deepest file, at level 64.
    EXPECT_EQ(IRGetLoadedFile(QUOR_MAX_OPEN_FILES - 1)->includeLevel, QUOR_MAX_OPEN_FILES);
    EXPECT_EQ(IRNrOfFileLevels, 0);
    // Everything is closed again: the same chain can be read a second time.
    IRResetErrorBuffer();
    // The action derives the next file name from this count, so it has to start from 0 for the
    // chain to begin at d1 again.
    hookCalls = 0;
    ReadTopLevel("d0.rbf");
    EXPECT_EQ(deepest, QUOR_MAX_OPEN_FILES);
}

TEST_F(IRFileReaderTest, TracesNameTheFileAndItsLine)
{
    Write("outer.rbf", "x\n");
    Write("inner.itl", "Version: 1\n\n# comment\nBad: 1\n");
    std::vector<std::string> traces;
    UseResourceBaselineHook([&traces](FILE*) {
        char trace[QUOR_MAX_FILE_TRACE];
        IRGetFileTraceMessage(trace, sizeof(trace));
        traces.push_back(trace);
        IRSetTraceStackLineNumber(7);
        IRGetFileTraceMessage(trace, sizeof(trace));
        traces.push_back(trace);
        ReadInclude("inner.itl");
    });
    char trace[QUOR_MAX_FILE_TRACE];
    // With no file open there is still a trace text, so messages raised outside any file have
    // something to show.
    IRGetFileTraceMessage(trace, sizeof(trace));
    EXPECT_STREQ(trace, "At top level file");
    ReadTopLevel("outer.rbf");
    EXPECT_EQ(traces, (std::vector<std::string>{"In file outer.rbf", "In file outer.rbf at line 7"}));
    ASSERT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "Unknown keyword Bad found"}}));
    EXPECT_STREQ(IRErrorMessage[0].fileTrace, "In file inner.itl at line 4");
    EXPECT_STREQ(IRErrorMessage[0].hierarchyTrace, "Called from line 7 of file outer.rbf");
}

// Two lists are kept. The loaded files hold everything that was read, in order, with the top-level
// file at level 1 and its includes at level 2. The source files leave out the top-level file and
// the pointing file.
TEST_F(IRFileReaderTest, IncludedRequestXmlTimelineAndBaselineFilesAreSourceFiles)
{
    Write("top.rbf", "x\n");
    for (const char* name : {"inc.itl", "inc.por", "inc.xml", "inc.ptr", "more.rbf"}) {
        Write(name, "x\n");
    }
    UseResourceBaselineHook([](FILE*) {
        // The guard is needed because more.rbf is itself a baseline file and calls this hook
        // again.
        if (hookCalls == 1) {
            for (const char* name : {"inc.itl", "inc.por", "inc.xml", "inc.ptr", "more.rbf"}) {
                ReadInclude(name);
            }
        }
    });
    ReadTopLevel("top.rbf");
    std::vector<std::string> sources;
    for (int32_t i = 0; i < IRGetNrOfSourceFiles(); i++) {
        sources.push_back(IRGetSourceFile(i));
    }
    EXPECT_EQ(sources, (std::vector<std::string>{"inc.itl", "inc.por", "inc.xml", "more.rbf"}));
    ASSERT_EQ(IRGetNrOfLoadedFiles(), 6);
    EXPECT_STREQ(IRGetLoadedFile(0)->fileName, "top.rbf");
    EXPECT_EQ(IRGetLoadedFile(0)->includeLevel, 1);
    EXPECT_STREQ(IRGetLoadedFile(4)->fileName, "inc.ptr");
    EXPECT_EQ(IRGetLoadedFile(4)->includeLevel, 2);
    // There are six files, so 6 is just past the end. An index outside the list gives null on
    // either side.
    EXPECT_EQ(IRGetLoadedFile(6), nullptr);
    EXPECT_EQ(IRGetLoadedFile(-1), nullptr);
}

// An XML timeline is not split into lines: the hook receives the text complete with its line ends.
TEST_F(IRFileReaderTest, XmlTimelinesGoWholeToTheirHook)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<timeline>\n</timeline>\n";
    Write("plan.xml", text);
    Write("empty.xml", "");
    usingQUORNG = 1;
    ReadTopLevel("plan.xml");  // without the hook the file is read and ignored
    EXPECT_EQ(IRBufferedMessages(), Messages{});
    quorngParseXmlTimeline = XmlHook;
    xmlCalls = 0;
    ReadTopLevel("plan.xml");
    EXPECT_EQ(xmlCalls, 1);
    EXPECT_EQ(parsedXml, text);
    ReadTopLevel("empty.xml");
    // The count stays at 1 because the empty file is reported before the hook would be called.
    EXPECT_EQ(xmlCalls, 1);
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "Input file does not contain any data"}}));
}

// The position in the stream of UnreadableStream, which holds 64 bytes.
off64_t unreadablePosition = 0;

// A stream of 64 bytes whose every reading fails with an input/output error.
FILE* UnreadableStream()
{
    // Uses the GNU fopencookie interface, which builds a stream from callbacks. This yields a read
    // error on demand, which a file on disk cannot easily give.
    cookie_io_functions_t functions = {};
    functions.read = [](void*, char*, size_t) -> ssize_t {
        // Returning -1 makes this an error and not the end of the file; errno carries the reason
        // that the message is expected to quote.
        errno = EIO;
        return -1;
    };
    functions.seek = [](void*, off64_t* offset, int whence) {
        // Seeking works even though reading does not. Going to the end gives position 64, so a
        // reader that measures the stream this way finds data to read and does not take it for an
        // empty file.
        const off64_t origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? unreadablePosition : 64;
        unreadablePosition = origin + *offset;
        *offset = unreadablePosition;
        return 0;
    };
    // The position is a global shared by these streams, so a new one has to start at the
    // beginning.
    unreadablePosition = 0;
    return fopencookie(nullptr, "r", functions);
}

// An XML timeline whose reading fails is named with its path and the reason, as the other kinds
// of file are, rather than as a file whose data is missing.
TEST_F(IRFileReaderTest, AnXmlTimelineWhoseReadingFailsIsNamedWithTheReason)
{
    Write("data.rbf", "");
    // The failing stream is passed in as XML while data.rbf is the open file. The reader takes the
    // path for its message from that open file, which is why the error names data.rbf.
    UseResourceBaselineHook([](FILE*) {
        FILE* unreadable = UnreadableStream();
        ASSERT_NE(unreadable, nullptr);
        IRProcessFile(unreadable, IR_FILE_XML);
        fclose(unreadable);
    });
    ReadTopLevel("data.rbf");
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(IRBufferedMessages(),
              (Messages{{QUOR_ERROR, 1, "Cannot read file " + Path("data.rbf") + ": " + std::strerror(EIO)}}));
}

// With QUORNG on but no hook installed, the file is neither refused nor skipped. Its lines go
// through the keyword reader, which then complains about Bad.
TEST_F(IRFileReaderTest, BaselineFilesWithoutTheirHookAreReadLikeTimelines)
{
    Write("data.rbf", "Bad: 1\n");
    usingQUORNG = 1;
    ReadTopLevel("data.rbf");
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "Unknown keyword Bad found"}}));
}

TEST_F(IRFileReaderTest, FreeModeCommentsContinuationAndTooLongLines)
{
    // Marks the header as complete, so that the list below holds nothing but the messages caused
    // by the lines themselves.
    HeaderAlreadyRead();
    Write("a.itl", "Bad1: 1 # Bad2: 1\nCustom_file: \\\n  x\n# " + std::string(1300, 'y') + "\nBad3: \"#\"\n");
    ReadTopLevel("a.itl");
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "Unknown keyword Bad1 found"},
                                              {QUOR_ERROR, 1, "Invalid (non-string) item x"},
                                              {QUOR_INFO, 0, "Keyword Custom_file expects a single string"},
                                              {QUOR_ERROR, 1, "Input line too long"},
                                              {QUOR_ERROR, 1, "No local time window defined for event " +
                                                                  std::string(23, 'y')},
                                              {QUOR_ERROR, 1, "Unknown keyword Bad3 found"}}));
    // The rest of the long line is read as the next line, with the same number.
    EXPECT_EQ(FileTraces(),
              (std::vector<std::string>{"In file a.itl at line 1", "In file a.itl at line 3", "", "In file a.itl at line 4",
                                        "In file a.itl at line 4", "In file a.itl at line 5"}));
}

std::vector<std::string> collected;

// Receives each logical line from the reader and keeps a copy of its text; the other arguments are
// not needed here.
void Collect(void*, const char* text, int, int, const int*, const int*)
{
    collected.push_back(text);
}

// Runs text through the line reader with its own reader state, apart from the one the other tests
// use. With rules it is read as a request file, with null as a timeline file. The file's record is
// copied to loaded, since the caller looks at it after the reader's list has been reset.
std::vector<std::string> LogicalLines(const std::string& text, const QUORLineRules_t* rules, QUORLoadedFile_t* loaded)
{
    static QUORFileReaderState_t state = {};
    static const QUORKeywordFileReader_t reader = {
        IRAllocateMemory, IRReallocateMemory, IRMaxAllocateMemory, [](void* block) { IRFreeSafeMemory(&block); },
        IRReportError,    QUOR_NO_C_COMMENT_MODE, &state};
    collected.clear();
    FILE* stream = tmpfile();
    fputs(text.c_str(), stream);
    // The stream has just been written, so it must be set back to the start before the reader can
    // see the text.
    rewind(stream);
    QUORFileReaderPushFile(&reader, "test.por");
    if (rules != nullptr) {
        QUORFileReaderReadLinesWithRules(&reader, stream, IR_FILE_POR, rules, Collect, nullptr);
    } else {
        QUORFileReaderReadLines(&reader, stream, IR_FILE_ITL, Collect, nullptr);
    }
    *loaded = *QUORFileReaderGetLoadedFile(&reader, 0);
    // The record has been copied by now. Resetting the list makes entry 0 the right one for the
    // next call as well, because the state is static and survives between calls.
    QUORFileReaderPopFile(&reader);
    QUORFileReaderResetLoadedFiles(&reader);
    fclose(stream);
    return collected;
}

TEST_F(IRFileReaderTest, RequestFilesJoinContinuedLinesByLineFeedsAndKeepEverything)
{
    using Lines = std::vector<std::string>;
    // The doubled backslashes stand for a backslash followed by n or N at the end of a line, the
    // continuation mark of request files. The mark is removed and a line feed put in its place,
    // and the blanks before cd's mark and ef are kept. The empty line is dropped, and the comment
    // sign in H1 stays because request files have no such comments.
    const std::string text = "R1 ab\\n\ncd \\N\n  ef\nH1 # \"kept\n\nC $Log: x $\nC Revision 1.7\n";
    QUORLoadedFile_t loaded = {};
    EXPECT_EQ(LogicalLines(text, &IRPORLineRules, &loaded),
              (Lines{"R1 ab\ncd \n  ef", "H1 # \"kept", "C $Log: x $", "C Revision 1.7"}));
    // The version is picked up in passing from the Revision line that follows the $Log line, which
    // is still handed on as an ordinary line.
    EXPECT_EQ(loaded.versionFound, 1);
    EXPECT_STREQ(loaded.version, "1.7");
    // A timeline file ends the same line where it ends, and cuts the comment.
    EXPECT_EQ(LogicalLines(text, nullptr, &loaded),
              (Lines{"R1 ab\\n", "cd \\N", "  ef", "H1", "C $Log: x $", "C Revision 1.7"}));
}

TEST_F(IRFileReaderTest, StrictFlightDynamicsColumnRules)
{
    CRPTRStricktZEMBLAInput = 1;
    HeaderAlreadyRead();
    Write("fd.ptr",
          "# comment\nC comment\nc\nCS comment\nC-- comment\nCCC comment\nC123\nC***\n"
          "CX: 1\nCE\nCE Version: 1\nCE Custom_file: \\\n  x\nA: #1\n");
    ReadTopLevel("fd.ptr", 1);
    // The kept lines CCC and CE are entry lines of the grammar.
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "No local time window defined for event CCC"},
                                              {QUOR_ERROR, 1, "Unknown keyword CX found"},
                                              {QUOR_ERROR, 1, "No local time window defined for event CE"},
                                              {QUOR_ERROR, 1, "Keyword Version not allowed in ZEMBLA FD PTR file"},
                                              {QUOR_ERROR, 1, "Invalid (non-string) item x"},
                                              {QUOR_INFO, 0, "Keyword Custom_file expects a single string"},
                                              {QUOR_ERROR, 1, "Invalid character (#) found"}}));
    EXPECT_EQ(FileTraces()[0], "In file fd.ptr at line 6");
    EXPECT_EQ(FileTraces()[1], "In file fd.ptr at line 9");
    EXPECT_EQ(FileTraces()[4], "In file fd.ptr at line 13");
    // With PTR_C_CHAR_COMMENT every line led by C is a comment line.
    IRResetErrorBuffer();
    CRSetting[PTR_C_CHAR_COMMENT].value.boolValue = 1;
    // CX gave an unknown keyword error above. With the setting on, this line and the CSX line are
    // both skipped without a message.
    Write("fd.ptr", "CX: 1\nCSX: 1\n");
    ReadTopLevel("fd.ptr", 1);
    EXPECT_EQ(IRBufferedMessages(), Messages{});
}

TEST_F(IRFileReaderTest, BaseDirectoryIsCutAndDefaultsToTheCurrentOne)
{
    IRSetBaseDirectory("");
    EXPECT_STREQ(IRGetBaseDirectory(), ".");
    // The path is longer than the buffer, so it is cut to one character less than the maximum,
    // which leaves room for the terminating zero.
    IRSetBaseDirectory(std::string(600, 'd').c_str());
    EXPECT_EQ(strlen(IRGetBaseDirectory()), static_cast<size_t>(QUOR_MAX_DIRECTORY_LENGTH - 1));
}

}  // namespace
