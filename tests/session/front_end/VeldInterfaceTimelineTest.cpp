/*
 * Takes a wrapped generator through a six-hour planning period and checks what comes out of it:
 * the timeline, slews, attitude text, SPICE kernels, scenario and simulation files, and the logged
 * messages. Most tests start from loadedWrapper(), which loads the sample timeline and empties the
 * log so that later message comparisons can be exact. Expected line counts follow from the
 * period's 21600 seconds and the sampling step. Tests that need the system to refuse a call, or
 * that might block, run the writer in a child process and compare the lines it sends back; files
 * it leaves are examined by the parent.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeProfileList.h"
#include "DafFile.h"
#include "FileContents.h"
#include "ForkedCalls.h"
#include "KernelNamingRefusals.h"
#include "OpeningFailures.h"
#include "SlewEstimationEngine.h"
#include "TestFolder.h"
#include "TimeUtils.h"
#include "WrapperRig.h"

namespace fs = std::filesystem;

namespace {

const char* const POLE_BLOCK = "<block ref=\"GSEP_POLE\"/>";
const char* const SUN_BLOCK = "<block ref=\"GSEP\"><pointedAxis ref=\"SC_Z\"/><sunPointing>true</sunPointing>"
                              "<ecliptic>false</ecliptic><north>true</north></block>";

// A text that does not parse marks the test as failed but still returns. EXPECT is needed here,
// since an ASSERT can be used only in a function that returns void.
double generatorTimeOf(const std::string& text)
{
    double time = 0.0;
    EXPECT_TRUE(orvo::TimeUtils::parseAbsoluteTime(text, time, orvo::TimeUtils::PARSE_MSECS,
                                                   orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU));
    return time;
}

// A file that cannot be opened gives an empty list and no failure, so a caller has to check the
// size before it indexes. A line break at the end of the file adds no empty line.
std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Counts separators and adds one: "a,b,c" has three fields, and an empty line counts as one.
// Separators inside quotes would count too.
std::size_t fieldCount(const std::string& line, char separator)
{
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), separator)) + 1;
}

// Whether a host can have the wrapper write a kernel over an entry of its name: only the attitude
// generation engine, which writes over a regular file alone, may do that.
template <typename Wrapper, typename = void>
struct HostReplacesKernelEntries : std::false_type {};
// Chosen when the call to replaceSpiceCK compiles with these argument types; otherwise
// substitution fails and the false primary template remains. Access is part of substitution, so a
// private or protected member counts as not callable.
template <typename Wrapper>
struct HostReplacesKernelEntries<Wrapper, std::void_t<decltype(std::declval<Wrapper&>().replaceSpiceCK(
                                              std::string(), std::string(), 0, 0.0))>> : std::true_type {};
static_assert(!HostReplacesKernelEntries<VeldInterface>::value,
              "the wrapper's kernel writing over an entry of the kernel's name is the engine's own");

class VeldInterfaceTimelineTest : public WrapperTest {
protected:
    // The three-block timeline of the fixture, loaded, checked and initialised.
    VeldInterface& loadedWrapper()
    {
        VeldInterface& made = initialisedWrapper();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(made.loadTimeline(HERON_EXAMPLE_DIR + "pointing_timeline.xml", nullptr), 0);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("[ERROR]"), std::string::npos) << printed;
        // Takes the stage messages of the loading out of the log; left there, they would turn up
        // in the first exact comparison of the calling test.
        loggedMessages();
        return made;
    }
};

TEST_F(VeldInterfaceTimelineTest, BuiltTimelineIsCheckedIntoOnePlanningPeriod)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = initialisedWrapper();
    const double start = generatorTimeOf("2015-03-02T14:00:00");
    const double end = generatorTimeOf("2015-03-02T20:00:00");
    EXPECT_EQ(made.initTimeline(start, end), 0);
    EXPECT_EQ(made.setDefaultBlock(POLE_BLOCK), 0);
    EXPECT_EQ(made.insertTimelineBlock(POLE_BLOCK, start, start + 3600.0), 0);
    // The blocks cover 14:00 to 15:00 and 17:00 to 20:00. The two hours between have no inserted
    // block, and the timeline passes its check with the default block set above.
    EXPECT_EQ(made.insertTimelineBlock(SUN_BLOCK, start + 10800.0, end), 0);

    ::testing::internal::CaptureStdout();
    // The refused block lies inside that gap. Its error goes to standard output and not to the
    // log, and the check below still has to pass, so the refusal must leave the timeline usable.
    EXPECT_EQ(made.insertTimelineBlock("<block ref=\"NO_SUCH_BLOCK\"/>", start + 4000.0, start + 5000.0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("[ERROR]"), std::string::npos);
    EXPECT_TRUE(loggedMessages().empty());

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(made.checkTimeline(nullptr), 0);
    // Only the two log lines: the generator reported nothing.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
    EXPECT_EQ(loggedMessages(), (std::vector<std::string>{"INFO |Checking Attitude Timeline",
                                                          "INFO |Initializing Attitude Timeline"}));
    // Exact equality is possible because the limits are whole seconds, which a double holds
    // without rounding.
    EXPECT_EQ(made.getTimelineStartTime().getSeconds(), start);
    EXPECT_EQ(made.getTimelineEndTime().getSeconds(), end);
}

TEST_F(VeldInterfaceTimelineTest, LoadedTimelineIsWrittenBackAndItsStagesLogged)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = initialisedWrapper();
    // This one call loads, checks and initialises, as its three log lines show, so the period's
    // limits can be read further down without a separate check.
    EXPECT_EQ(made.loadTimeline(HERON_EXAMPLE_DIR + "pointing_timeline.xml", "", "", nullptr), 0);
    EXPECT_EQ(loggedMessages(),
              (std::vector<std::string>{"INFO |Loading Timeline " + HERON_EXAMPLE_DIR + "pointing_timeline.xml",
                                        "INFO |Checking Timeline", "INFO |Initalizing Timeline"}));
    const char* text = nullptr;
    // Success is answered with 1 here, unlike the 0 of the loading call, and the text comes back
    // through the reference argument.
    EXPECT_EQ(made.writeTimeline(text), 1);
    // Has to stop the test on null, because building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text).find("GSEP_POLE"), std::string::npos);
    EXPECT_EQ(made.getTimelineStartTime().getSeconds(), generatorTimeOf("2015-03-02T14:00:00"));
    EXPECT_EQ(made.getTimelineEndTime().getSeconds(), generatorTimeOf("2015-03-02T20:00:00"));
}

TEST_F(VeldInterfaceTimelineTest, SlewEngineAnswersTheSlewAfterTheBlockBefore)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    // The result is not needed: the same object stays in the fixture's wrapper member, which is
    // used from here on.
    initialisedWrapper();
    const double start = generatorTimeOf("2015-03-02T14:00:00");
    ASSERT_EQ(wrapper->initTimeline(start, start + 21600.0), 0);
    SlewEstimationEngine* engine = wrapper->getSlewEstimator();
    ASSERT_NE(engine, nullptr);
    AbsTime slewStart(1.0);
    AbsTime slewEnd(2.0);
    double duration = -1.0;
    // No block has been set yet, so there is no slew to compute. The -1.0 put into duration
    // beforehand shows that a failed calculation leaves it untouched.
    EXPECT_EQ(engine->calculateSlew(slewStart, slewEnd, duration), -1);
    EXPECT_EQ(duration, -1.0);

    ASSERT_EQ(engine->setBlockBefore(POLE_BLOCK, start, start + 1800.0), 0);
    // The block before runs from 14:00 to 14:30 and the current one from 16:30 to 19:00, which
    // leaves two hours for the slew.
    ASSERT_EQ(engine->setCurrentBlock(SUN_BLOCK, start + 9000.0, start + 18000.0), 0);
    EXPECT_EQ(engine->setBlockPos(SlewEstimationEngine::RP_AFTER), 0);
    EXPECT_EQ(engine->setSlewType(SlewEstimationEngine::RF_ADJUST_START), 0);
    ::testing::internal::CaptureStdout();
    // The refusal falls between the set-up and the calculation, so the success below also shows
    // that it does not disturb the blocks already set.
    EXPECT_EQ(engine->setBlockAfter("<block ref=\"NO_SUCH_BLOCK\"/>", start, start + 60.0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("[ERROR]   <AGE> "), std::string::npos);

    ASSERT_EQ(engine->calculateSlew(slewStart, slewEnd, duration), 0);
    // With the current block placed after the block before, the slew starts exactly where that
    // block ends, at 14:30; its end is computed and is merely known to be later.
    EXPECT_EQ(slewStart.getSeconds(), start + 1800.0);
    EXPECT_GT(slewEnd.getSeconds(), slewStart.getSeconds());
    EXPECT_DOUBLE_EQ(duration, slewEnd.getSeconds() - slewStart.getSeconds());

    // Placed before the block after, the slew ends where that block starts.
    ASSERT_EQ(engine->setCurrentBlock(SUN_BLOCK, start + 1800.0, start + 10800.0), 0);
    // Now the current block runs from 14:30 to 17:00 and the block after from 19:00 to 20:00, so
    // the fixed point is the slew's end at 19:00 and its start is the computed side.
    ASSERT_EQ(engine->setBlockAfter(POLE_BLOCK, start + 18000.0, start + 21600.0), 0);
    // Position and slew type are switched together, since the engine still holds the pair set for
    // the first calculation.
    engine->setBlockPos(SlewEstimationEngine::RP_BEFORE);
    engine->setSlewType(SlewEstimationEngine::RF_ADJUST_END);
    ASSERT_EQ(engine->calculateSlew(slewStart, slewEnd, duration), 0);
    EXPECT_EQ(slewEnd.getSeconds(), start + 18000.0);
    EXPECT_LT(slewStart.getSeconds(), slewEnd.getSeconds());
    EXPECT_TRUE(loggedMessages().empty());
}

TEST_F(VeldInterfaceTimelineTest, QuaternionTextExcludesTheEndAndRefusesABadStep)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = loadedWrapper();
    const std::string path = testFolder() + "/attitude.txt";
    ASSERT_EQ(made.writeAttitudeToTxt(path, 1800.0, true), 0);
    const std::vector<std::string> lines = fileLines(path);
    // A step of 1800 s puts 12 samples into 21600 s, and the header makes 13 lines. The last
    // sample is 19:30, as 20:00 is the excluded end.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "time,qx,qy,qz,qw");
    EXPECT_EQ(lines[1].substr(0, 20), "2015-03-02T14:00:00,");
    EXPECT_EQ(lines[12].substr(0, 20), "2015-03-02T19:30:00,");
    EXPECT_EQ(fieldCount(lines[1], ','), 5u);

    // Zero and a negative step would never reach the end. NaN compares false with any number, so a
    // plain "step <= 0" would let it through, and so would infinity, which is positive.
    for (const double step : {0.0, -5.0, std::nan(""), HUGE_VAL}) {
        const std::string refused = testFolder() + "/refused.txt";
        EXPECT_EQ(made.writeAttitudeToTxt(refused, step, false), -1) << step;
        // The step must be judged before the file is opened, or an empty file would stay behind.
        EXPECT_FALSE(std::filesystem::exists(refused));
        EXPECT_EQ(loggedMessages(), (std::vector<std::string>{"ERROR |Invalid attitude sampling step"}));
    }
}

TEST_F(VeldInterfaceTimelineTest, KernelOfTheTimelineGivesBackItsAttitude)
{
    LOAD_HERON_KIT_OR_SKIP(false);
    VeldInterface& made = loadedWrapper();
    // The folder ends in a slash here, while other tests pass it without one; the kernel has to
    // land in the same folder either way.
    ASSERT_EQ(made.generateSpiceCK(testFolder() + "/", "timeline.bc", HeronKit::SPACECRAFT_FRAME_ID, 5.0), 0);
    const std::string kernel = testFolder() + "/timeline.bc";
    const std::unique_ptr<spice::DafFile> file = spice::DafFile::open(kernel);
    ASSERT_NE(file, nullptr);
    const orvo::AttitudeProfileList* profiles = nullptr;
    made.getTimelineAttProfileList(&profiles);
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(file->internalName(), "timeline.bc");
    // The writer makes one segment for each profile of the timeline, slews included.
    ASSERT_EQ(static_cast<int>(file->segments().size()), profiles->getNrOfProfiles());
    for (const spice::DafSegment& segment : file->segments()) {
        // The integers of a CK segment descriptor begin with the object, the reference frame and
        // the data type: frame 1 is J2000, and the data are of type 5.
        EXPECT_EQ(segment.integers[0], HeronKit::SPACECRAFT_FRAME_ID);
        EXPECT_EQ(segment.integers[1], 1);
        EXPECT_EQ(segment.integers[2], 5);
        const spice::DafArrayView words = file->array(segment);
        // A type 5 segment closes with its subtype, window size, interval count and packet count,
        // so the fourth word from the end is the subtype. Subtype 3 holds quaternions with angular
        // velocities.
        EXPECT_EQ(words[words.size() - 4], 3.0);
    }

    const std::string text = testFolder() + "/attitude.txt";
    ASSERT_EQ(made.writeAttitudeToTxt(text, 600.0, false), 0);
    const std::vector<std::string> lines = fileLines(text);
    // Loaded kernels are shared by the whole process, so this one is unloaded again at the end of
    // the test; left loaded, it could answer attitude requests of later tests.
    furnsh_c(kernel.c_str());
    ASSERT_FALSE(failed_c());
    // The list is reached through a pointer to const; the copy gives an object of the test's own
    // for the lookups below.
    orvo::AttitudeProfileList copy = *profiles;
    // Row 0 is the header. The step of 600 s gives a sample every ten minutes, so slews as well as
    // pointing blocks can be met.
    for (std::size_t row = 1; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        std::istringstream fields(lines[row]);
        std::string timeText;
        std::getline(fields, timeText, ',');
        double written[4];
        // The components are read in the order of the text's header, qx, qy, qz, qw, which is also
        // the order handed to q2dcm.
        for (double& component : written) {
            std::string field;
            std::getline(fields, field, ',');
            component = std::stod(field);
        }
        const double t = generatorTimeOf(timeText);
        const orvo::AttitudeValue value = copy.getAttitudeValue(t, orvo::AttitudeProfile::ATTITUDE_ONLY);
        // The kernel keeps its epochs in clock ticks of 2^-16 s: while the attitude turns,
        // that rounding alone moves it by up to the rate times 8 microseconds.
        int entry = -1;
        ASSERT_TRUE(copy.getProfileIndex(t, entry));
        // Half a tick is 2^-17 s, about 7.6 microseconds, so as far as this rounding goes 1e-9
        // covers turn rates up to about 1.3e-4 rad/s. Entries that are not slews are held to the
        // tighter 1e-12.
        const double tolerance = copy.getProfileType(entry) == orvo::AttitudeProfileList::SLEW ? 1e-9 : 1e-12;
        double fromTimeline[3][3];
        double fromText[3][3];
        VeldInterface::q2dcm(value.getQuaternion(), fromTimeline);
        VeldInterface::q2dcm(written, fromText);
        double rotation[3][3];
        pxform_c("J2000", "HERON_SPACECRAFT", AbsTime(t).et(), rotation);
        ASSERT_FALSE(failed_c());
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // pxform_c turns J2000 vectors into the spacecraft frame, while q2dcm gives the
                // opposite direction. The inverse of a rotation is its transpose, hence [i][j]
                // against [j][i].
                EXPECT_NEAR(rotation[i][j], fromTimeline[j][i], tolerance);
                EXPECT_NEAR(rotation[i][j], fromText[j][i], tolerance);
            }
        }
    }
    unload_c(kernel.c_str());
}

TEST_F(VeldInterfaceTimelineTest, KernelWritersRefuseUnknownSpacecraftAndUnopenablePaths)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = loadedWrapper();
    const orvo::AttitudeProfileList* profiles = nullptr;
    made.getTimelineAttProfileList(&profiles);
    // The name has to be resolved before a file is created, which is why no kernel may exist
    // afterwards and the log holds a single message.
    EXPECT_EQ(made.writeAttitudeToCK(*profiles, testFolder(), "unknown.bc", "NOBODY", 5.0), -1);
    EXPECT_FALSE(std::filesystem::exists(testFolder() + "/unknown.bc"));
    EXPECT_EQ(loggedMessages(), (std::vector<std::string>{"ERROR |Spacecraft name not known to SPICE: NOBODY"}));

    const std::string folder = testFolder() + "/no_such_folder";
    EXPECT_EQ(made.generateSpiceCK(folder, "a.bc", HeronKit::SPACECRAFT_FRAME_ID, 5.0), -1);
    const std::vector<std::string> messages = loggedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "ERROR |Cannot open SPICE kernel file: " + folder + "/a.bc");
    // The toolkit's error state persists until it is reset, and toolkit calls made meanwhile may
    // return without doing their work. The writer therefore has to clear it after a failed
    // opening; the successful write below depends on that.
    EXPECT_FALSE(failed_c());

    EXPECT_EQ(made.writeAttitudeToCK(*profiles, testFolder(), "list.bc", "HERON", 5.0), 0);
    EXPECT_TRUE(std::filesystem::exists(testFolder() + "/list.bc"));
}

// The kernel of the timeline is a new file only: an entry of its name (a file, a link to a file, a
// dangling link, a named pipe) is refused before anything is written and stays as it was, the link
// a link to the same target, whose bytes are unchanged, and the pipe a pipe that nothing opened
// (the calls run in a child process with a time limit, so that an opening that waits fails the
// test). A kernel of a free name is written beside them, and no other file is left.
TEST_F(VeldInterfaceTimelineTest, KernelOfTheTimelineLeavesAnEntryOfItsNameAsItWas)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = loadedWrapper();
    const std::string folder = testFolder() + "/entries";
    fs::create_directories(folder);
    const std::string target = folder + "/target.txt";
    const std::string missing = folder + "/missing.bc";
    // The link's target is a file of its own, so a writer that followed the link would show up in
    // the target's bytes.
    std::ofstream(target) << "earlier kernel";
    std::ofstream(folder + "/file.bc") << "earlier kernel";
    fs::create_symlink(target, folder + "/link.bc");
    fs::create_symlink(missing, folder + "/dangling.bc");
    // Opening a pipe for writing normally waits until something reads from it, which is the reason
    // for the 60 second limit on the child.
    ASSERT_EQ(mkfifo((folder + "/pipe.bc").c_str(), 0600), 0);
    const std::vector<std::string> refused = {"file.bc", "link.bc", "dangling.bc", "pipe.bc"};

    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            for (const std::string& name : refused) {
                send(name + " " + std::to_string(made.generateSpiceCK(folder, name, HeronKit::SPACECRAFT_FRAME_ID, 5.0)));
                // The log has to be read in the child: its memory is a copy, so messages logged
                // there never reach the parent's log. The files, in contrast, are shared with the
                // parent.
                for (const std::string& message : loggedMessages()) {
                    send(message);
                }
            }
            send("new.bc " + std::to_string(made.generateSpiceCK(folder, "new.bc", HeronKit::SPACECRAFT_FRAME_ID, 5.0)));
            send(failed_c() ? "toolkit error pending" : "no toolkit error");
        },
        60);
    ASSERT_EQ(run.ending, "exit status 0");
    std::vector<std::string> expected;
    for (const std::string& name : refused) {
        // Three lines are expected for each refused name: the answer, the error that names the
        // path, and the system's reason. With four names and the two closing lines that makes 14.
        expected.insert(expected.end(), {name + " -1", "ERROR |Cannot open SPICE kernel file: " + folder + "/" + name,
                                         "INFO |" + std::string(std::strerror(EEXIST))});
    }
    expected.insert(expected.end(), {"new.bc 0", "no toolkit error"});
    EXPECT_EQ(run.lines, expected);

    EXPECT_TRUE(fileContents(folder + "/file.bc") == "earlier kernel");
    EXPECT_TRUE(fs::is_symlink(folder + "/link.bc"));
    EXPECT_EQ(fs::read_symlink(folder + "/link.bc"), target);
    EXPECT_TRUE(fileContents(target) == "earlier kernel");
    EXPECT_EQ(fs::read_symlink(folder + "/dangling.bc"), missing);
    // symlink_status looks at the name itself. Had the writer followed the dangling link, the
    // missing target would now exist.
    EXPECT_FALSE(fs::exists(fs::symlink_status(missing)));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder + "/pipe.bc")));
    EXPECT_NE(spice::DafFile::open(folder + "/new.bc"), nullptr);
    // The target, the four refused entries and the new kernel.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 6);
}

// Where the file system has no hard links (the link to the kernel's name refused with EPERM,
// EOPNOTSUPP, or ENOSYS where the file system does not know the call), and where it cannot rename without replacing either (EINVAL, ENOSYS), a new kernel
// of the timeline is written all the same, byte for byte the kernel written where links are made,
// with nothing left beside it; an existing file of its name is still refused and left as it was.
// The calls are refused in a child process.
TEST_F(VeldInterfaceTimelineTest, AKernelOfTheTimelineIsWrittenWhereHardLinksAreRefused)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = loadedWrapper();
    const std::string linked = testFolder() + "/linked";
    fs::create_directories(linked);
    // The reference kernel is written by the parent with no call refused, so its bytes can be
    // compared with the kernel of each case below.
    ASSERT_EQ(made.generateSpiceCK(linked, "timeline.bc", HeronKit::SPACECRAFT_FRAME_ID, 5.0), 0);
    const std::string expected = fileContents(linked + "/timeline.bc");
    ASSERT_FALSE(expected.empty());
    // Each pair holds the error for the link call and the error for the rename call, where 0 lets
    // the rename pass. The first three cases thus end with a rename, and the last three need a way
    // without either call.
    const std::vector<std::pair<int, int>> refusals = {{EPERM, 0}, {EOPNOTSUPP, 0}, {ENOSYS, 0}, {EPERM, EINVAL}, {EOPNOTSUPP, ENOSYS}, {ENOSYS, EINVAL}};
    for (std::size_t index = 0; index < refusals.size(); index++) {
        const int linkError = refusals[index].first;
        const int renameError = refusals[index].second;
        SCOPED_TRACE(std::string("link: ") + std::strerror(linkError) +
                     ", rename: " + (renameError != 0 ? std::strerror(renameError) : "passed"));
        // A folder for each case keeps the count of entries at the end free of what earlier cases
        // left.
        const std::string folder = testFolder() + "/unlinked" + std::to_string(index);
        fs::create_directories(folder);
        std::ofstream(folder + "/file.bc") << "earlier kernel";
        const ForkedCalls run = runForkedCalls(
            [&](const ForkedLineSender& send) {
                // Set inside the child, the refusals end with it, so neither the parent nor the
                // next case is affected.
                refuseKernelNaming(linkError, renameError);
                send(std::to_string(made.generateSpiceCK(folder, "timeline.bc", HeronKit::SPACECRAFT_FRAME_ID, 5.0)));
                send(std::to_string(made.generateSpiceCK(folder, "file.bc", HeronKit::SPACECRAFT_FRAME_ID, 5.0)));
                for (const std::string& message : loggedMessages()) {
                    send(message);
                }
                // Both writes together meet one refusal when just the link fails, and two when the
                // rename fails as well. The write to file.bc adds none, so an existing name is
                // turned down before a naming call is tried.
                send("refused " + std::to_string(refusedKernelNamings()));
            },
            60);
        ASSERT_EQ(run.ending, "exit status 0");
        EXPECT_EQ(run.lines, (std::vector<std::string>{"0", "-1",
                                                      "ERROR |Cannot open SPICE kernel file: " + folder + "/file.bc",
                                                      "INFO |" + std::string(std::strerror(EEXIST)),
                                                      "refused " + std::to_string(renameError != 0 ? 2 : 1)}));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the binary content of both
        // kernels.
        EXPECT_TRUE(fileContents(folder + "/timeline.bc") == expected);
        EXPECT_TRUE(fileContents(folder + "/file.bc") == "earlier kernel");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
}

// A kernel file whose opening fails (no room on the device, no permission, no descriptor left, a
// folder in its way) answers -1 with the ERROR that names the kernel, followed by the reason that
// the system gave, whichever writer opens it. The opening fails in a child process.
TEST_F(VeldInterfaceTimelineTest, AKernelFileThatCannotBeOpenedIsLoggedWithTheSystemsReason)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = loadedWrapper();
    const orvo::AttitudeProfileList* profiles = nullptr;
    made.getTimelineAttProfileList(&profiles);
    ASSERT_NE(profiles, nullptr);
    const std::string folder = testFolder() + "/unopened";
    fs::create_directories(folder);
    const std::string kernel = folder + "/unopened.bc";
    for (const int error : {ENOSPC, EACCES, EMFILE, EISDIR}) {
        // Both writers meet the same error, which makes eight children for the four errors.
        for (const bool wholeTimeline : {true, false}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + (wholeTimeline ? ", timeline" : ", profile list"));
            const ForkedCalls run = runForkedCalls(
                [&](const ForkedLineSender& send) {
                    // Counting begins right before the writer and stops right after it, so the
                    // refused first opening is the writer's own and the sending of lines stays
                    // outside.
                    countOpenings(1, error);
                    const int answer =
                        wholeTimeline
                            ? made.generateSpiceCK(folder, "unopened.bc", HeronKit::SPACECRAFT_FRAME_ID, 5.0)
                            : made.writeAttitudeToCK(*profiles, folder, "unopened.bc", "HERON", 5.0);
                    stopCountingOpenings();
                    send(std::to_string(answer));
                    // The list is tested first, since front() on an empty vector is undefined; the
                    // substitute text also keeps the number of lines at four.
                    send(countedOpenings().empty() ? "no opening" : countedOpenings().front().path);
                    for (const std::string& message : loggedMessages()) {
                        send(message);
                    }
                },
                60);
            ASSERT_EQ(run.ending, "exit status 0");
            // Four lines are the answer, the opened path and two messages. They are read by
            // position below, so another count stops the test and prints them.
            ASSERT_EQ(run.lines.size(), 4u) << ::testing::PrintToString(run.lines);
            EXPECT_EQ(run.lines[0], "-1");
            // The kernel's file, or the file beside it that the kernel is written into.
            EXPECT_EQ(run.lines[1].rfind(kernel, 0), 0u) << run.lines[1];
            EXPECT_EQ(run.lines[2], "ERROR |Cannot open SPICE kernel file: " + kernel);
            EXPECT_NE(run.lines[3].find(std::strerror(error)), std::string::npos) << run.lines[3];
            EXPECT_TRUE(fs::is_empty(folder));
        }
    }
}

// A kernel of the timeline whose writing fails (cut by a file-size limit, with SIGXFSZ ignored, as
// "ulimit -f" in a shell that ignores the signal) answers -1 with the ERROR that names the kernel,
// followed by the toolkit's message with the system's reason, and leaves no file: neither a cut
// kernel under its name nor the file written beside it. The limit is set in a child process.
TEST_F(VeldInterfaceTimelineTest, AKernelWhoseWritingFailsIsNamedWithTheReasonAndLeavesNoFile)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = loadedWrapper();
    const std::string folder = testFolder() + "/cut";
    // 8192 bytes are eight DAF records of 1024 bytes each.
    fs::create_directories(folder);
    // Room for the records that a new kernel starts with, not for the timeline's segments.
    const rlim_t fileSizeLimit = 8192;
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit
            // fails with EFBIG instead, and the writer gets the chance to report and to remove its
            // file.
            signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are set to the same value. The limit cannot be lifted again
            // without privileges, another reason to set it in the child alone.
            const struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            ::testing::internal::CaptureStdout();
            send(std::to_string(made.generateSpiceCK(folder, "cut.bc", HeronKit::SPACECRAFT_FRAME_ID, 5.0)));
            ::testing::internal::GetCapturedStdout();
            for (const std::string& message : loggedMessages()) {
                send(message);
            }
        },
        60);
    ASSERT_EQ(run.ending, "exit status 0");
    ASSERT_EQ(run.lines.size(), 3u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], "-1");
    EXPECT_EQ(run.lines[1], "ERROR |Cannot write SPICE kernel file: " + folder + "/cut.bc");
    EXPECT_NE(run.lines[2].find(std::strerror(EFBIG)), std::string::npos) << run.lines[2];
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(VeldInterfaceTimelineTest, WrenInputsCoverTheComputedWindow)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = loadedWrapper();
    const std::string scenario = testFolder() + "/scenario.m";
    const std::string attitude = testFolder() + "/attitude.dat";
    ASSERT_EQ(made.writeWrenInputs(scenario, attitude), 0);
    const std::vector<std::string> script = fileLines(scenario);
    ASSERT_EQ(script.size(), 11u);
    EXPECT_EQ(script[0], "% Simulation epoch");
    // The window opens one second after the timeline does, at 14:00:01, and runs to 20:00:00,
    // which gives the 21599 s of tSimu. The reference date lies within half a second of its
    // middle.
    EXPECT_EQ(script[1], "% Scenario start date = 2015-03-02T14:00:01.000 end date = '2015-03-02T20:00:00.000'");
    EXPECT_EQ(script[2], "refDate = '2015-03-02T17:00:01'; ");
    EXPECT_EQ(script[3], "tSimu = 21599;");
    EXPECT_EQ(script[4], "");
    EXPECT_EQ(script[5], "% Initial conditions");
    // Both labels are padded to the same width, so 19 characters reach up to and including the
    // bracket; the numbers after it are left unchecked.
    EXPECT_EQ(script[6].substr(0, 19), "InitialRate     = [");
    EXPECT_EQ(script[7].substr(0, 19), "InitialAttitude = [");
    EXPECT_EQ(script[10], "InitialRW_Rates = [0 0 0 0];  % RW initial rates");

    const std::vector<std::string> rows = fileLines(attitude);
    // One row per second from 14:00:01 to 20:00:00 with both ends included makes 21600 rows, and
    // the header one more. Unlike the comma-separated text, this file contains the end time.
    ASSERT_EQ(rows.size(), 21601u);
    // The scalar part comes first here, whereas the comma-separated text puts qw last.
    EXPECT_EQ(rows[0], "Time Absolute_Quaternion_Value Absolute_Quaternion_Axis_1 Absolute_Quaternion_Axis_2 "
                       "Absolute_Quaternion_Axis_3");
    EXPECT_EQ(rows[1].substr(0, 20), "2015-03-02T14:00:01 ");
    EXPECT_EQ(rows.back().substr(0, 20), "2015-03-02T20:00:00 ");
}

TEST_F(VeldInterfaceTimelineTest, SimulationAgainstItsOwnKernelLogsEqualEnergies)
{
    LOAD_HERON_KIT_OR_SKIP(false);
    VeldInterface& made = loadedWrapper();
    ASSERT_EQ(made.generateSpiceCK(testFolder(), "own.bc", HeronKit::SPACECRAFT_FRAME_ID, 1.0), 0);
    const std::string kernel = testFolder() + "/own.bc";
    // The kernel must be loaded before the simulation, which compares the timeline's attitude with
    // the one that the loaded kernels give.
    furnsh_c(kernel.c_str());
    ASSERT_FALSE(failed_c());

    const std::string csv = testFolder() + "/simulation.csv";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(made.simulateTimeline(true, csv), 0);
    ::testing::internal::GetCapturedStdout();
    unload_c(kernel.c_str());

    const std::vector<std::string> rows = fileLines(csv);
    // One row per second from 14:00:00 to 20:00:00, both ends included, makes 21601 rows, and the
    // header one more.
    ASSERT_EQ(rows.size(), 21602u);
    EXPECT_EQ(fieldCount(rows[0], ','), 15u);
    EXPECT_EQ(fieldCount(rows[1], ','), 15u);
    EXPECT_EQ(rows[1].substr(0, 21), "2015-03-02T14:00:00Z,");
    EXPECT_EQ(rows.back().substr(0, 21), "2015-03-02T20:00:00Z,");

    std::vector<std::string> totals;
    std::vector<double> timelineEnergies;
    std::vector<double> kernelEnergies;
    // Both prefixes have to match the log to the character, blanks included, because the number is
    // cut out right after them. std::stod stops where the number ends, so text behind it would do
    // no harm.
    const std::string timelinePrefix = "INFO | Attitude from actual PTR: ";
    const std::string kernelPrefix = "INFO | Attitude from loaded CK:  ";
    const std::vector<std::string> messages = loggedMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "WARNING 2015-03-02T14:00:00Z | +X Panel Illumination Start");
    for (const std::string& message : messages) {
        // This text must not turn up, as both attitudes come from the same timeline.
        EXPECT_EQ(message.find("The provided pointing"), std::string::npos) << message;
        if (message.find("TOTAL ENERGY") != std::string::npos) {
            totals.push_back(message);
        } else if (message.rfind(timelinePrefix, 0) == 0) {
            timelineEnergies.push_back(std::stod(message.substr(timelinePrefix.size())));
        } else if (message.rfind(kernelPrefix, 0) == 0) {
            kernelEnergies.push_back(std::stod(message.substr(kernelPrefix.size())));
        }
    }
    // The three lists are walked with one index below, so they need equal lengths: one energy from
    // each source for every total.
    ASSERT_EQ(timelineEnergies.size(), totals.size());
    ASSERT_EQ(kernelEnergies.size(), totals.size());
    for (std::size_t block = 0; block < totals.size(); ++block) {
        // Without this check two zero energies would count as agreement.
        EXPECT_GT(timelineEnergies[block], 0.0);
        EXPECT_NEAR(kernelEnergies[block], timelineEnergies[block], 1e-3) << totals[block];
    }
    // Five entries (three blocks, two slews) close four of them.
    ASSERT_EQ(totals.size(), 4u);
    // The first entry closed is the pointing block from 14:00 to 15:00, and the second is the slew
    // that follows it. The slew's times are computed, so just the text up to its kind is compared.
    EXPECT_EQ(totals[0], "INFO | TOTAL ENERGY for POINTING block from 2015-03-02T14:00:00Z to 2015-03-02T15:00:00Z");
    EXPECT_EQ(totals[1].substr(0, 29), "INFO | TOTAL ENERGY for SLEW ");
}

TEST_F(VeldInterfaceTimelineTest, UnopenableSimulationFileStopsTheRun)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    VeldInterface& made = loadedWrapper();
    // The folder does not exist, so the file cannot be created. The single message shows that the
    // file is opened before the run logs anything of its own.
    const std::string path = testFolder() + "/no_such_folder/simulation.csv";
    EXPECT_EQ(made.simulateTimeline(true, path), -1);
    EXPECT_EQ(loggedMessages(), (std::vector<std::string>{"ERROR |Cannot open file: " + path}));
}

} // namespace
