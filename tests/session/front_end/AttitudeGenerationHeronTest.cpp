// The attitude generation engine on the Heron kit: segment timelines built into the
// generator, the slews of every pair of slew policies, the attitude kernel it writes and the
// failures of its file operations.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "AttitudeGenerationEngine.h"
#include "DafFile.h"
#include "FileContents.h"
#include "ForkedCalls.h"
#include "FrontEndData.h"
#include "KernelNamingRefusals.h"
#include "LoggedLines.h"
#include "PointingBlock.h"
#include "SegmentTimelineText.h"
#include "TestFolder.h"
#include "ToolkitState.h"
#include "VeldInterface.h"

namespace fs = std::filesystem;

namespace {

// A segment timeline file of the segments, on 2015-03-03 (times without the date).
std::string writeSegments(const std::string& fileName, std::vector<SegmentText> segments)
{
    for (SegmentText& segment : segments) {
        segment.start = "2015-03-03T" + segment.start;
        segment.end = "2015-03-03T" + segment.end;
    }
    const std::string path = testFolder() + "/" + fileName;
    std::ofstream(path, std::ios::binary) << segmentTimelineText(segments);
    return path;
}

// True when the text matches the pattern, in which each "*" stands for any run of characters.
bool matches(const std::string& text, const std::string& pattern)
{
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos) {
        return text == pattern;
    }
    if (text.compare(0, star, pattern, 0, star) != 0) {
        return false;
    }
    const std::string rest = pattern.substr(star + 1);
    for (std::size_t from = star; from <= text.size(); from++) {
        if (matches(text.substr(from), rest)) {
            return true;
        }
    }
    return false;
}

class AttitudeGenerationHeronTest : public ToolkitStateTest {
protected:
    AttitudeGenerationHeronTest() : log(0), engine(log) {}

    void SetUp() override
    {
        ToolkitStateTest::SetUp();
        HERON_KIT_KERNELS_OR_SKIP(kit);
        ::testing::internal::CaptureStdout();
        const int answer = engine.init(HERON_EXAMPLE_DIR + "definitions.xml", HERON_EXAMPLE_DIR + "predefined_blocks.xml", "",
                                       std::vector<fs::path>(kit.begin(), kit.end()), "TilletIF");
        const std::string printed = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(answer, 0) << printed;
        takeModuleLines(log, "AGE");
    }

    void TearDown() override
    {
        for (const std::string& kernel : loadedKernels) {
            unload_c(kernel.c_str());
        }
        ToolkitStateTest::TearDown();
    }

    // Builds without filter, the generator's printing captured; the engine's lines.
    int build(const std::string& segmentFile)
    {
        ::testing::internal::CaptureStdout();
        const int answer = engine.buildTimeline(segmentFile, "", AbsTime(), AbsTime(), false, nullptr);
        generatorOutput = ::testing::internal::GetCapturedStdout();
        return answer;
    }

    LogLines logged() { return takeModuleLines(log, "AGE"); }

    // Writes the kernel engine.bc of heron_segments.json into the folder of that name under the
    // test's folder, which it creates; the kernel's path.
    std::string writeSegmentsKernel(const std::string& folderName)
    {
        const std::string folder = testFolder() + "/" + folderName;
        fs::create_directories(folder);
        EXPECT_EQ(build(DATA_DIR + "heron_segments.json"), 0) << generatorOutput;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine.wrtiteCKFromTimeline(folder, "engine.bc", HeronKit::SPACECRAFT_FRAME_ID, 1.0), 0);
        ::testing::internal::GetCapturedStdout();
        return folder + "/engine.bc";
    }

    ReportHandler log;
    AttitudeGenerationEngine engine;
    std::vector<std::string> loadedKernels;
    std::string generatorOutput;
};

const LogLines START_BANNER = {{"INFO", "************************************************************"},
                               {"INFO", "***                START SLEW CALCULATION                ***"},
                               {"INFO", "************************************************************"}};
const LogLines END_BANNER = {{"INFO", "************************************************************"},
                             {"INFO", "***                END SLEW CALCULATION                  ***"},
                             {"INFO", "************************************************************"}};

LogLines joined(std::initializer_list<LogLines> parts)
{
    LogLines lines;
    for (const LogLines& part : parts) {
        lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
}

void expectLines(const LogLines& lines, const LogLines& patterns)
{
    ASSERT_EQ(lines.size(), patterns.size()) << ::testing::PrintToString(lines);
    for (std::size_t index = 0; index < lines.size(); index++) {
        EXPECT_EQ(lines[index].first, patterns[index].first) << index << " " << lines[index].second;
        EXPECT_TRUE(matches(lines[index].second, patterns[index].second))
            << lines[index].second << " does not match " << patterns[index].second;
    }
}

TEST_F(AttitudeGenerationHeronTest, EmptySegmentTimelineEndsAfterTheStartBanner)
{
    EXPECT_EQ(build(writeSegments("empty.json", {})), -1);
    expectLines(logged(), joined({START_BANNER, {{"ERROR", "Attitude Timeline is empty"}}}));
}

TEST_F(AttitudeGenerationHeronTest, SingleSegmentIsOneCheckedBlock)
{
    EXPECT_EQ(build(writeSegments("single.json", {{"ONLY", "10:00:00", "10:30:00", "KEEP_BLOCK", 0.0}})), 0)
        << generatorOutput;
    expectLines(logged(), joined({START_BANNER, END_BANNER,
                                  {{"INFO", "Checking Attitude Timeline"}, {"INFO", "Initializing Attitude Timeline"}}}));
    EXPECT_EQ(engine.getTimelineStartTime().getSeconds(), timeOf("2015-03-03T10:00:00").getSeconds());
    EXPECT_EQ(engine.getTimelineEndTime().getSeconds(), timeOf("2015-03-03T10:30:00").getSeconds());
}

TEST_F(AttitudeGenerationHeronTest, EachPairOfPoliciesPlacesItsSlew)
{
    struct Case {
        std::string first;
        std::string second;
        std::string secondStart;
        int answer;
        LogLines pairLines;
    };
    const std::string slewLine = "[SLEW 1 of 1] Calulating slew between blocks \"C\" and \"N\"";
    const std::vector<Case> cases = {
        {"KEEP_BLOCK", "KEEP_BLOCK", "10:20:30", -1,
         {{"ERROR", "Fix gap below slew minimum duration"},
          {"INFO", "Check the slew policy: current block is KEEP_BLOCK and next block is KEEP_BLOCK"},
          {"INFO", "Gap duration is 30 while minimum slew duration allowed is 60"}}},
        // Fixed ends 60 s apart are no blocking error; the generator's check wants more.
        {"KEEP_END", "KEEP_START", "10:21:00", -2,
         {{"INFO", "start at 2015-03-03T10:20:00Z end at 2015-03-03T10:21:00Z with duration 60s"}}},
        {"KEEP_BLOCK", "KEEP_START", "10:30:00", 0,
         {{"INFO", "start at 2015-03-03T10:20:00Z end at 2015-03-03T10:30:00Z with duration 600s"}}},
        {"KEEP_BLOCK", "FLEXIBLE_BLOCK", "10:20:00", 0, {{"INFO", "start at 2015-03-03T10:20:00Z end at *"}}},
        {"FLEXIBLE_BLOCK", "KEEP_START", "10:20:00", 0,
         {{"INFO", "start at 2015-03-03T10:1* end at 2015-03-03T10:20:00Z with duration *"}}},
        {"FLEXIBLE_BLOCK", "KEEP_END", "10:20:00", 0,
         {{"INFO", "Incompatible open slew policies"},
          {"INFO", "Check the slew policy: current block is FLEXIBLE_BLOCK and next block is KEEP_END"},
          {"INFO", "start at 2015-03-03T10:20:00Z end at *"}}},
        {"", "", "10:20:00", 0,
         {{"INFO", "Incompatible open slew policies"},
          {"INFO", "Check the slew policy: current block is NONE and next block is NONE"},
          {"INFO", "start at 2015-03-03T10:20:00Z end at *"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " then " + c.second);
        const std::string file = writeSegments("pair.json", {{"C", "10:00:00", "10:20:00", c.first, 0.0},
                                                             {"N", c.secondStart, "10:40:00", c.second, 20.0}});
        // -2: built, but the check failed.
        EXPECT_EQ(build(file), c.answer == -2 ? -1 : c.answer) << generatorOutput;
        const LogLines blocking = {{"ERROR", "Blocking errors found during slew calculation"},
                                   {"INFO", "Correct the timeline before simulating it"}};
        const LogLines checked = {{"INFO", "Checking Attitude Timeline"}, {"INFO", "Initializing Attitude Timeline"}};
        const LogLines ending = c.answer == 0 ? checked : c.answer == -1 ? blocking : LogLines{checked.front()};
        expectLines(logged(), joined({START_BANNER, {{"INFO", slewLine}}, c.pairLines, END_BANNER, ending}));
    }
}

TEST_F(AttitudeGenerationHeronTest, WorkedExampleInsertsEachBlockBetweenItsSlews)
{
    EXPECT_EQ(build(DATA_DIR + "heron_segments.json"), 0) << generatorOutput;
    const LogLines lines = logged();
    expectLines(lines,
                joined({START_BANNER,
                        {{"INFO", "[SLEW 1 of 2] Calulating slew between blocks \"A\" and \"B\""},
                         {"INFO", "start at 2015-03-03T10:30:00Z end at 2015-03-03T10:* with duration *"},
                         {"INFO", "[SLEW 2 of 2] Calulating slew between blocks \"B\" and \"C\""},
                         {"INFO", "start at 2015-03-03T10:* end at 2015-03-03T11:00:00Z with duration *"}},
                        END_BANNER,
                        {{"INFO", "Checking Attitude Timeline"}, {"INFO", "Initializing Attitude Timeline"}}}));

    // Inside each segment's block, away from the slews, the attitude is a pointing. Without
    // event definitions the steps leave the events alone and print nothing.
    for (const char* inside : {"2015-03-03T10:15:00", "2015-03-03T10:45:00", "2015-03-03T11:15:00"}) {
        orvo::TimelineDefinitions::AttitudeData_s data;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine.simTimelineStep(timeOf(inside), data), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << inside;
        ASSERT_NE(data.pointingBlock, nullptr) << inside;
        EXPECT_NE(data.pointingBlock->getBlockReference(), orvo::BlockReference::SLEW) << inside;
    }
}

TEST_F(AttitudeGenerationHeronTest, AttitudeKernelHoldsTheTimelineAttitudeEverySecond)
{
    ASSERT_EQ(build(DATA_DIR + "heron_segments.json"), 0) << generatorOutput;
    logged();
    const std::string& folder = testFolder();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine.wrtiteCKFromTimeline(folder, "engine.bc", HeronKit::SPACECRAFT_FRAME_ID, 1.0), 0);
    ::testing::internal::GetCapturedStdout();
    const std::string kernel = folder + "/engine.bc";
    EXPECT_EQ(logged(), (LogLines{{"INFO", "Writing Attitude Spice CK File: " + kernel}}));

    furnsh_c(kernel.c_str());
    loadedKernels.push_back(kernel);
    ASSERT_FALSE(failed_c()) << realkernels::shortMessage();
    const double start = engine.getTimelineStartTime().getSeconds();
    const double end = engine.getTimelineEndTime().getSeconds();
    double largest = 0.0;
    std::string failedAt;
    // The generator prints its messages on every step.
    ::testing::internal::CaptureStdout();
    // The kernel's last sample lies before the timeline's end.
    for (double t = start; t < end && failedAt.empty(); t += 1.0) {
        orvo::TimelineDefinitions::AttitudeData_s data;
        EXPECT_EQ(engine.simTimelineStep(AbsTime(t), data), 0);
        double dcm[3][3];
        VeldInterface::q2dcm(data.quaternion, dcm);
        double rotation[3][3];
        pxform_c("J2000", "HERON_SPACECRAFT", AbsTime(t).et(), rotation);
        if (failed_c()) {
            failedAt = AbsTime(t).toDisplayText() + " " + realkernels::shortMessage();
        }
        for (int row = 0; row < 3; row++) {
            for (int column = 0; column < 3; column++) {
                largest = std::max(largest, std::fabs(rotation[row][column] - dcm[column][row]));
            }
        }
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(failedAt, "");
    EXPECT_LT(largest, 1e-6);
}

// The smallest attitude run of a host, as the README shows it: the engine configured for the
// mission with its kernels (set-up), an XML pointing timeline loaded and written out as an
// attitude kernel, which gives back the timeline's attitude.
TEST_F(AttitudeGenerationHeronTest, XmlPointingTimelineBecomesAnAttitudeKernel)
{
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(engine.loadTimeline(HERON_EXAMPLE_DIR + "pointing_timeline.xml", AbsTime(), AbsTime(), false, nullptr), 0);
    const std::string folder = testFolder() + "/xml";
    fs::create_directories(folder);
    ASSERT_EQ(engine.wrtiteCKFromTimeline(folder, "timeline.bc", HeronKit::SPACECRAFT_FRAME_ID, 1.0), 0);
    ::testing::internal::GetCapturedStdout();
    const std::string kernel = folder + "/timeline.bc";
    furnsh_c(kernel.c_str());
    loadedKernels.push_back(kernel);
    ASSERT_FALSE(failed_c()) << realkernels::shortMessage();

    const double start = engine.getTimelineStartTime().getSeconds();
    const double end = engine.getTimelineEndTime().getSeconds();
    ::testing::internal::CaptureStdout();
    for (double t : {start, (start + end) / 2.0, end - 60.0}) {
        orvo::TimelineDefinitions::AttitudeData_s data;
        EXPECT_EQ(engine.simTimelineStep(AbsTime(t), data), 0);
        double fromTimeline[3][3];
        VeldInterface::q2dcm(data.quaternion, fromTimeline);
        double fromKernel[3][3];
        pxform_c("J2000", "HERON_SPACECRAFT", AbsTime(t).et(), fromKernel);
        ASSERT_FALSE(failed_c()) << AbsTime(t).toDisplayText() << " " << realkernels::shortMessage();
        for (int row = 0; row < 3; row++) {
            for (int column = 0; column < 3; column++) {
                EXPECT_NEAR(fromKernel[row][column], fromTimeline[column][row], 1e-6) << AbsTime(t).toDisplayText();
            }
        }
    }
    ::testing::internal::GetCapturedStdout();
}

TEST_F(AttitudeGenerationHeronTest, OverwrittenKernelHoldsOnlyTheNewTimeline)
{
    const std::string kernel = writeSegmentsKernel("overwrite");
    ASSERT_FALSE(HasFailure());
    const std::string folder = fs::path(kernel).parent_path().string();
    ASSERT_EQ(build(writeSegments("later.json", {{"LATER", "11:40:00", "12:00:00", "KEEP_BLOCK", 20.0}})), 0)
        << generatorOutput;
    logged();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine.wrtiteCKFromTimeline(folder, "engine.bc", HeronKit::SPACECRAFT_FRAME_ID, 1.0), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(logged(), (LogLines{{"INFO", "Writing Attitude Spice CK File: " + kernel},
                                  {"WARNING", "CK file already exists"},
                                  {"INFO", "Overwriting the file: " + kernel}}));

    const auto file = spice::DafFile::open(kernel);
    ASSERT_NE(file, nullptr) << realkernels::shortMessage();
    ASSERT_FALSE(file->segments().empty());
    const double laterStart = timeOf("2015-03-03T11:40:00").et();
    const double laterEnd = timeOf("2015-03-03T12:00:00").et();
    for (const spice::DafSegment& segment : file->segments()) {
        double first = 0.0;
        double last = 0.0;
        sct2e_c(HeronKit::SPACECRAFT_ID, segment.doubles[0], &first);
        sct2e_c(HeronKit::SPACECRAFT_ID, segment.doubles[1], &last);
        EXPECT_GE(first, laterStart - 1.0);
        EXPECT_LE(last, laterEnd + 1.0);
    }
}

// A kernel whose writing fails (here cut by a file-size limit, with SIGXFSZ ignored, as "ulimit -f"
// in a shell that ignores the signal) leaves the earlier kernel of its name as it was, byte for
// byte, and no file of its own; the failure is named with the reason of the write that failed.
// The writing runs in a child process, which alone has the limit.
TEST_F(AttitudeGenerationHeronTest, AKernelWhoseWritingFailsLeavesTheEarlierOneAsItWas)
{
    const std::string kernel = writeSegmentsKernel("cut");
    ASSERT_FALSE(HasFailure());
    const std::string folder = fs::path(kernel).parent_path().string();
    logged();
    const std::string earlier = fileContents(kernel);
    const rlim_t fileSizeLimit = earlier.size() / 2;

    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            send(std::to_string(engine.wrtiteCKFromTimeline(folder, "engine.bc", HeronKit::SPACECRAFT_FRAME_ID, 1.0)));
            for (const auto& [severity, text] : logged()) {
                send(severity + " " + text);
            }
        },
        120);
    ASSERT_EQ(run.ending, "exit status 0");
    ASSERT_EQ(run.lines.size(), 6u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], "-1");
    EXPECT_EQ(std::vector<std::string>(run.lines.begin() + 1, run.lines.begin() + 5),
              (std::vector<std::string>{"INFO Writing Attitude Spice CK File: " + kernel,
                                        "WARNING CK file already exists", "INFO Overwriting the file: " + kernel,
                                        "ERROR Cannot write SPICE kernel file: " + kernel}));
    const std::string reason = "INFO Record * of the DAF '" + kernel + ".*' could not be written: File too large.";
    EXPECT_TRUE(matches(run.lines[5], reason)) << run.lines[5];
    EXPECT_TRUE(fileContents(kernel) == earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Where the file system has no hard links (the link to the kernel's name refused), and where it
// cannot rename without replacing either, a new kernel of the engine is written all the same, byte
// for byte the kernel written where links are made. The calls are refused in a child process.
TEST_F(AttitudeGenerationHeronTest, ANewKernelIsWrittenWhereHardLinksAreRefused)
{
    const std::string linked = writeSegmentsKernel("linked");
    ASSERT_FALSE(HasFailure());
    const std::string expected = fileContents(linked);
    for (const int renameError : {0, EINVAL}) {
        SCOPED_TRACE(renameError != 0 ? "rename refused" : "rename passed");
        const std::string folder = testFolder() + "/unlinked_" + std::to_string(renameError);
        fs::remove_all(folder);
        fs::create_directories(folder);
        logged();
        const ForkedCalls run = runForkedCalls(
            [&](const ForkedLineSender& send) {
                refuseKernelNaming(EPERM, renameError);
                ::testing::internal::CaptureStdout();
                send(std::to_string(engine.wrtiteCKFromTimeline(folder, "engine.bc", HeronKit::SPACECRAFT_FRAME_ID, 1.0)));
                ::testing::internal::GetCapturedStdout();
                send("refused " + std::to_string(refusedKernelNamings()));
                for (const auto& [severity, text] : logged()) {
                    send(severity + " " + text);
                }
            },
            120);
        ASSERT_EQ(run.ending, "exit status 0");
        EXPECT_EQ(run.lines, (std::vector<std::string>{"0", "refused " + std::to_string(renameError != 0 ? 2 : 1),
                                                      "INFO Writing Attitude Spice CK File: " + folder +
                                                          "/engine.bc"}));
        EXPECT_TRUE(fileContents(folder + "/engine.bc") == expected);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

// Memory that runs out while a kernel is written (one allocation failing, at points spread over
// the writing) answers "Out of memory" and leaves the earlier kernel of its name as it was, byte
// for byte, no file of its own and no toolkit error.
TEST_F(AttitudeGenerationHeronTest, MemoryThatRunsOutInTheKernelWritingLeavesTheEarlierOneAsItWas)
{
    const std::string folder = testFolder() + "/out_of_memory";
    fs::create_directories(folder);
    const std::string kernel = folder + "/engine.bc";
    const std::string fileName = "engine.bc";
    ASSERT_EQ(build(DATA_DIR + "heron_segments.json"), 0) << generatorOutput;
    // Writes the kernel with the n-th allocation of the call failing (none for 0); allocations
    // receives the number the call made.
    long allocations = 0;
    const auto writeKernel = [&](long n) {
        ::testing::internal::CaptureStdout();
        const long before = heapAllocations();
        failHeapAllocation(n);
        const int answer = engine.wrtiteCKFromTimeline(folder, fileName, HeronKit::SPACECRAFT_FRAME_ID, 1.0);
        failHeapAllocation(0);
        allocations = heapAllocations() - before;
        ::testing::internal::GetCapturedStdout();
        return answer;
    };
    ASSERT_EQ(writeKernel(0), 0);
    const std::string earlier = fileContents(kernel);
    // A writing over a kernel, into an emptied log, makes as many allocations as every later one.
    logged();
    ASSERT_EQ(writeKernel(0), 0);
    const long writing = allocations;
    ASSERT_TRUE(fileContents(kernel) == earlier);
    logged();

    // The first allocation copies the folder's name for the call, before the call.
    const long points = 12;
    for (long point = 0; point < points; point++) {
        const long n = 2 + point * (writing - 2) / (points - 1);
        EXPECT_EQ(writeKernel(n), -1) << "allocation " << n << " of " << writing;
        const LogLines lines = logged();
        EXPECT_NE(std::find(lines.begin(), lines.end(), LogLines::value_type{"ERROR", "Out of memory"}), lines.end())
            << "allocation " << n << ": " << ::testing::PrintToString(lines);
        EXPECT_TRUE(fileContents(kernel) == earlier) << "allocation " << n;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "allocation " << n;
        EXPECT_FALSE(failed_c()) << "allocation " << n;
    }
}

// Definitions that cannot be read (here a named pipe, whose reading would wait for a writer) fail
// the initialisation with an ERROR that names the file and what it is, before the reading message.
// The initialisation runs in a child process with a time limit.
TEST_F(AttitudeGenerationHeronTest, ANamedPipeAsTheDefinitionsFailsTheInitialisationWithoutWaiting)
{
    HERON_KIT_KERNELS_OR_SKIP(kit);
    const std::string pipe = testFolder() + "/definitions_pipe.xml";
    fs::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            ReportHandler childLog(0);
            AttitudeGenerationEngine fresh(childLog);
            send(std::to_string(fresh.init(pipe, HERON_EXAMPLE_DIR + "predefined_blocks.xml", "",
                                           std::vector<fs::path>(kit.begin(), kit.end()), "TilletIF")));
            for (const auto& [severity, text] : takeModuleLines(childLog, "AGE")) {
                send(severity + " " + text);
            }
        },
        60);
    fs::remove(pipe);
    ASSERT_EQ(run.ending, "exit status 0");
    ASSERT_GE(run.lines.size(), 4u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], "-1");
    EXPECT_EQ(std::vector<std::string>(run.lines.end() - 3, run.lines.end()),
              (std::vector<std::string>{"ERROR Cannot read file " + pipe + ": a named pipe, not a file",
                                        "INFO Error in reading file: \"" + pipe + "\"",
                                        "ERROR Attitude Generation Module initialization failed"}));
}

TEST_F(AttitudeGenerationHeronTest, FileOperationsRefuseMissingFoldersAndForeignEntries)
{
    const std::string folder = testFolder() + "/entries";
    fs::remove_all(folder);
    fs::create_directories(folder + "/kernel.bc");
    // Entries that are no regular file either: they stay as they are too (no link followed, no
    // pipe opened), the engine's writing over an entry being its own.
    const std::string target = folder + "/target.bc";
    std::ofstream(target) << "earlier kernel";
    fs::create_symlink(target, folder + "/link.bc");
    fs::create_symlink(folder + "/missing.bc", folder + "/dangling.bc");
    ASSERT_EQ(mkfifo((folder + "/pipe.bc").c_str(), 0600), 0);
    struct Case {
        std::string directory;
        std::string fileName;
        LogLines lines;
    };
    std::vector<Case> cases = {
        {"", "engine.bc",
         {{"INFO", "Writing Attitude Spice CK File: /engine.bc"},
          {"ERROR", "Ck file path does't exist"},
          {"INFO", "Cannot locate path: "}}},
        {folder + "/missing", "engine.bc",
         {{"INFO", "Writing Attitude Spice CK File: " + folder + "/missing/engine.bc"},
          {"ERROR", "Ck file path does't exist"},
          {"INFO", "Cannot locate path: " + folder + "/missing"}}},
    };
    for (const std::string entry : {"kernel.bc", "link.bc", "dangling.bc", "pipe.bc"}) {
        cases.push_back({folder, entry,
                         {{"INFO", "Writing Attitude Spice CK File: " + folder + "/" + entry},
                          {"WARNING", "CK file already exists"},
                          {"ERROR", "Cannot overwrite the entry: " + folder + "/" + entry}}});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(engine.wrtiteCKFromTimeline(c.directory, c.fileName, HeronKit::SPACECRAFT_FRAME_ID, 1.0), -1);
        EXPECT_EQ(logged(), c.lines);
    }
    EXPECT_TRUE(fs::is_directory(folder + "/kernel.bc"));
    EXPECT_EQ(fs::read_symlink(folder + "/link.bc"), target);
    EXPECT_TRUE(fileContents(target) == "earlier kernel");
    EXPECT_EQ(fs::read_symlink(folder + "/dangling.bc"), folder + "/missing.bc");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder + "/pipe.bc")));
    // The target and the four entries: no kernel is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5);

    EXPECT_EQ(engine.simulateTimeline("simulation.csv"), -1);
    EXPECT_EQ(logged(), (LogLines{{"ERROR", "Output path does't exist"}, {"INFO", "Cannot locate path: "}}));
    EXPECT_EQ(engine.loadTimeline(folder + "/timeline.xml", AbsTime(), AbsTime(), false, nullptr), -1);
    EXPECT_EQ(logged(), (LogLines{{"ERROR", "XML PTR timeline file does't exist"},
                                  {"INFO", "Cannot open file: " + folder + "/timeline.xml"}}));
}

} // namespace
