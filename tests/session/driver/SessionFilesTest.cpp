// The files of a session through the exported functions: an output of the session (a report file,
// the output timeline, the log) never replaces an input that the session read, whatever its name,
// and every reader refuses the runtime error file, which the session emptied when it opened it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FilesToldApart.h"
#include "ForkedSessionRun.h"
#include "OpeningFailures.h"
#include "OverlayMountRun.h"
#include "QUORSessionFiles.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"
#include "TestFolder.h"

namespace {

using nlohmann::json;

class SessionFilesTest : public ::testing::Test {
protected:
    void TearDown() override { sgi_close(); }
};

// Whether sgi_init opened the scenario's session and answered success.
bool initialised(const SessionScenario& scenario)
{
    return json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()))["isSuccessfull"];
}

// Moves the scenario's file from the first occurrence of the text on into the include file, after
// the include's header, and ends the file with the include line instead; the include's text.
std::string moveIntoInclude(const SessionScenario& scenario, const std::string& file, const std::string& from,
                            const std::string& include, const std::string& header, const std::string& includeLine)
{
    const std::string text = scenario.read(file);
    const std::size_t moved = text.find(from);
    EXPECT_NE(moved, std::string::npos) << from;
    scenario.write(include, header + text.substr(moved));
    scenario.write(file, text.substr(0, moved) + includeLine + "\n");
    return header + text.substr(moved);
}

// An include of the timeline kept in the report folder under the name of a report file of the run:
// the run fails naming the report file and the include, which stays as it was, instead of a run
// answered as a good one whose report replaced the include.
TEST_F(SessionFilesTest, AReportFileNeverReplacesAnIncludeOfTheTimeline)
{
    for (const std::string name : {"modes.out", "actions.out"}) {
        const SessionScenario scenario("session/driver/data/scenario", name);
        const std::string include = moveIntoInclude(scenario, "TIMELINE/segment.itl", "1-Jan-2030_00:00:00 SCI_SEGMENT",
                                                    "OUTPUT/" + name, "", "Include_file: \"../OUTPUT/" + name + "\"");
        ASSERT_TRUE(initialised(scenario));
        const json run = json::parse(sgi_executeTimeline());
        EXPECT_FALSE(run["isSuccessfull"]) << name;
        // The include's name tells no file type: the reader's warning comes first.
        const std::vector<std::string> errors = answerTexts(run, "ERROR");
        ASSERT_FALSE(errors.empty()) << name;
        EXPECT_EQ(errors.back(), "Cannot create report file " + scenario.path("OUTPUT/.//" + name) +
                                     ": it is an input of the session (" +
                                     scenario.path("TIMELINE/../OUTPUT/" + name) + ")");
        EXPECT_TRUE(scenario.read("OUTPUT/" + name) == include) << name;
        sgi_close();
    }
}

// The output timeline and the log that a host names where an input of the session is (the session
// file, the timeline): the file stays as it was, and an ERROR names it and the input. The output
// timeline's call answers success as for any file it cannot open, its other file written.
TEST_F(SessionFilesTest, TheOutputTimelineAndTheLogNeverReplaceAnInput)
{
    for (const std::string input : {"session.json", "TIMELINE/segment.itl"}) {
        const SessionScenario scenario("session/driver/data/scenario", input.substr(0, 4));
        const std::string path = scenario.path(input);
        const std::string text = scenario.read(input);
        ASSERT_TRUE(initialised(scenario));
        ASSERT_TRUE(json::parse(sgi_executeTimeline())["isSuccessfull"]);
        const std::string refused = ": it is an input of the session (" + path + ")";
        const json written =
            json::parse(sgi_writeOutputTimeline(path.c_str(), scenario.path("OUTPUT/segments.txt").c_str()));
        EXPECT_TRUE(written["isSuccessfull"]) << input;
        EXPECT_EQ(answerTexts(written, "ERROR"), std::vector<std::string>{"Cannot open output file: " + path + refused})
            << input;
        EXPECT_FALSE(scenario.read("OUTPUT/segments.txt").empty()) << input;
        EXPECT_EQ(sgi_writeJsonLog(path.c_str()), 0);
        EXPECT_TRUE(scenario.read(input) == text) << input;
        EXPECT_EQ(sgi_writeJsonLog(scenario.path("OUTPUT/log.json").c_str()), 0);
        EXPECT_EQ(answerTexts(json{{"log", json::parse(scenario.read("OUTPUT/log.json"))}}, "ERROR"),
                  std::vector<std::string>{"Cannot write log file " + path + refused})
            << input;
        sgi_close();
    }
}

// Saves the file of the scenario as an editor does: a copy written beside it, then renamed over it.
void saveByRename(const SessionScenario& scenario, const std::string& file)
{
    scenario.write(file + ".saved", "saved by rename\n");
    std::filesystem::rename(scenario.path(file + ".saved"), scenario.path(file));
}

// Writes a comment at the end of the scenario's file in place, as an editor that appends does (an
// overlay mount copies a file of its lower layer up, born and modified anew).
void appendComment(const SessionScenario& scenario, const std::string& file)
{
    std::ofstream(scenario.path(file), std::ios::app) << "# appended\n";
}

// Gives the file the modification time of the other file, as a copy that keeps the times does and
// as an image whose files all carry one time has.
void giveTimeOf(const std::string& other, const std::string& file)
{
    struct stat status {};
    stat(other.c_str(), &status);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// Copies the file to the path with its modification time, as a copy that keeps the times does
// (cp -p, and an overlay mount's copy of a file with a second link in its lower layer).
void copyWithItsTime(const std::string& file, const std::string& copy)
{
    std::filesystem::copy_file(file, copy);
    giveTimeOf(file, copy);
}

// How an output named at the input after the change is refused where the file system tells no
// handle: as where it tells one, at the name that the input was read by; as a file that cannot be
// told from the input, by its device and inode, or, of an input with a second link in the
// scenario's image, by its size and modification time (a copy that keeps them, written where a
// handle is told); an input that has a second link in the scenario's image, which an overlay mount
// whose lower layer holds it copies to an inode number of its own (and, its layers on two file
// systems, to the device of its upper layer), by its size and time there, else by its device and
// inode. Not at all: a copy of an input with one link, which keeps its
// size and time, is written as another file; and, a limit, an input with a second link that is
// written in place and moved to an output's name, which an overlay mount whose lower layer holds it
// copies to an inode number of its own with a new size and time, is written over there (elsewhere
// refused by its device and inode).
enum class Refusal { none, atTheNameReadBy, ofTheInode, ofTheSizeAndTime, ofTheSecondLink, noneWhereCopiedUp };

// An input of the session whose name changes while the session runs, after the run.
struct NameChange {
    const char* name;
    const char* timeline;  // the name of the timeline that the session file gives, in TIMELINE
    const char* input;     // the input's file before the change, below the scenario root
    std::function<void(const SessionScenario&)> change;
    // Below the scenario root: a name that leads to the input after the change, or the name that
    // the input was read by.
    const char* output;
    Refusal refusal;
    // Below the scenario root: a second link of the input in the scenario's image, made before the
    // session opens; null for none.
    const char* secondLink = nullptr;
};

const NameChange kNameChanges[] = {
    {"saved by rename", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) { saveByRename(s, "TIMELINE/segment.itl"); }, "TIMELINE/segment.itl",
     Refusal::atTheNameReadBy},
    {"read through a link that leads elsewhere since", "link.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) {
         std::filesystem::copy_file(s.path("TIMELINE/segment.itl"), s.path("TIMELINE/other.itl"));
         std::filesystem::remove(s.path("TIMELINE/link.itl"));
         std::filesystem::create_symlink("other.itl", s.path("TIMELINE/link.itl"));
     },
     "TIMELINE/segment.itl", Refusal::atTheNameReadBy},
    {"hard-linked, then renamed", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) {
         std::filesystem::create_hard_link(s.path("TIMELINE/segment.itl"), s.path("TIMELINE/hard.itl"));
         std::filesystem::rename(s.path("TIMELINE/segment.itl"), s.path("moved.itl"));
     },
     "TIMELINE/hard.itl", Refusal::ofTheInode},
    {"renamed", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) {
         std::filesystem::rename(s.path("TIMELINE/segment.itl"), s.path("TIMELINE/renamed.itl"));
     },
     "TIMELINE/renamed.itl", Refusal::ofTheInode},
    {"the session file read from another working folder", "segment.itl", "session.json",
     [](const SessionScenario& s) { std::filesystem::current_path(s.path("OUTPUT")); }, "session.json",
     Refusal::atTheNameReadBy},
    {"written in place, then renamed", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) {
         appendComment(s, "TIMELINE/segment.itl");
         std::filesystem::rename(s.path("TIMELINE/segment.itl"), s.path("TIMELINE/appended.itl"));
     },
     "TIMELINE/appended.itl", Refusal::ofTheInode},
    {"written in place, then hard-linked", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) {
         appendComment(s, "TIMELINE/segment.itl");
         std::filesystem::create_hard_link(s.path("TIMELINE/segment.itl"), s.path("TIMELINE/hard.itl"));
     },
     "TIMELINE/hard.itl", Refusal::ofTheInode},
    {"copied with its time kept", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) { copyWithItsTime(s.path("TIMELINE/segment.itl"), s.path("OUTPUT/copy.json")); },
     "OUTPUT/copy.json", Refusal::none},
    {"with a second link, copied with its time kept", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) { copyWithItsTime(s.path("TIMELINE/segment.itl"), s.path("OUTPUT/copy.json")); },
     "OUTPUT/copy.json", Refusal::ofTheSizeAndTime, "TIMELINE/second.itl"},
    {"with a second link, renamed to an output's name", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) {
         std::filesystem::rename(s.path("TIMELINE/segment.itl"), s.path("OUTPUT/timeline.json"));
     },
     "OUTPUT/timeline.json", Refusal::ofTheSecondLink, "TIMELINE/second.itl"},
    {"with a second link, written in place, the output at its other link", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) { appendComment(s, "TIMELINE/segment.itl"); }, "TIMELINE/second.itl",
     Refusal::ofTheSecondLink, "TIMELINE/second.itl"},
    {"with a second link, saved by rename, the output at its other link", "segment.itl", "TIMELINE/segment.itl",
     [](const SessionScenario& s) { saveByRename(s, "TIMELINE/segment.itl"); }, "TIMELINE/second.itl",
     Refusal::ofTheSecondLink, "TIMELINE/second.itl"},
    {"with a second link, written in place, then renamed to an output's name", "segment.itl",
     "TIMELINE/segment.itl",
     [](const SessionScenario& s) {
         appendComment(s, "TIMELINE/segment.itl");
         std::filesystem::rename(s.path("TIMELINE/segment.itl"), s.path("OUTPUT/timeline.json"));
     },
     "OUTPUT/timeline.json", Refusal::noneWhereCopiedUp, "TIMELINE/second.itl"},
    {"with a second link, renamed to an output's name, then written in place", "segment.itl",
     "TIMELINE/segment.itl",
     [](const SessionScenario& s) {
         std::filesystem::rename(s.path("TIMELINE/segment.itl"), s.path("OUTPUT/timeline.json"));
         appendComment(s, "OUTPUT/timeline.json");
     },
     "OUTPUT/timeline.json", Refusal::noneWhereCopiedUp, "TIMELINE/second.itl"},
};

// The courses of the output timeline that the record's cases check.
const std::string kRefused = "refused as an input";
const std::string kUntoldByInode = "refused as a file that cannot be told from an input by its device and inode";
const std::string kUntoldBySizeAndTime = "refused as a file that cannot be told from an input by its size and time";
const std::string kWritten = "written";

// The course of the output timeline's file at path, which holds text afterwards: written, refused
// for one of the reasons above, or the call's answer otherwise. The call's other file takes a
// course of its own.
std::string outputCourse(const json& answer, const std::string& path, const std::string& text)
{
    const std::string opening = "Cannot open output file: " + path + ": ";
    std::vector<std::string> errors = answerTexts(answer, "ERROR");
    errors.erase(std::remove_if(errors.begin(), errors.end(),
                                [&](const std::string& error) { return error.rfind(opening, 0) != 0; }),
                 errors.end());
    if (errors.empty()) {
        return text.empty() ? "nothing written: " + answer.dump() : kWritten;
    }
    const std::string untold = opening + "it cannot be told from an input of the session (";
    const struct {
        std::string start;
        std::string end;
        const std::string& course;
    } refusals[] = {
        {opening + "it is an input of the session (", ")", kRefused},
        {untold, "): same device and inode, and the file system tells no file handle", kUntoldByInode},
        {untold,
         "): same size and modification time as that input had when it was read, and the file system tells no "
         "file handle",
         kUntoldBySizeAndTime},
    };
    for (const auto& refusal : refusals) {
        const std::string& error = errors[0];
        if (errors.size() == 1 && error.rfind(refusal.start, 0) == 0 && error.size() >= refusal.end.size() &&
            error.compare(error.size() - refusal.end.size(), refusal.end.size(), refusal.end) == 0) {
            return refusal.course;
        }
    }
    return answer.dump();
}

// The device and inode of the input whose every name is gone, for the action of the shim (a plain
// function) by which an output takes them.
struct stat freedInput;

void takeFreedInputsInode(struct stat* status)
{
    status->st_dev = freedInput.st_dev;
    status->st_ino = freedInput.st_ino;
}

// Removes every name of the file below the folder.
void removeEveryName(const std::filesystem::path& folder, const struct stat& file)
{
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat status;
        if (lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == file.st_dev &&
            status.st_ino == file.st_ino) {
            names.push_back(entry.path());
        }
    }
    for (const auto& name : names) {
        std::filesystem::remove(name);
    }
}

// The course of the output timeline written at the file below the scenario root (its text file at
// textFile), with whether the file there stays byte for byte.
std::string courseAt(const SessionScenario& scenario, const std::string& file, const std::string& textFile)
{
    const std::string path = scenario.path(file);
    const std::string before = scenario.read(file);
    const json written = json::parse(sgi_writeOutputTimeline(path.c_str(), scenario.path(textFile).c_str()));
    const std::string after = scenario.read(file);
    return outputCourse(written, path, after) + (after == before ? ", the file kept" : ", the file changed");
}

// Runs the scenario's session with the session file given by a relative path from the folder above
// the scenario (the input's second link made first in the scenario's image, the folder that holds
// its files as made), changes the input's name after the run, and writes the output timeline at
// the name of the change; then, once every name of the input is gone, at a file that another
// program made and that takes the input's device and inode (the shim gives them), and twice at a
// new name whose file takes them too: made anew, then written again. The courses of the four, the
// first two with whether the file at the name stays byte for byte.
std::vector<std::string> coursesAfterNameChange(const SessionScenario& scenario, const NameChange& input,
                                                const std::string& image)
{
    namespace fs = std::filesystem;
    if (input.secondLink != nullptr) {
        fs::create_hard_link(fs::path(image) / input.input, fs::path(image) / input.secondLink);
    }
    // The output timeline's text file is there before the session: it takes no inode that the
    // change frees, which the file that another program makes is to take.
    scenario.write("OUTPUT/segments.txt", "");
    scenario.replace("session.json", "\"segmentTimelineFilePath\": \"segment.itl\"",
                     std::string("\"segmentTimelineFilePath\": \"") + input.timeline + "\"");
    fs::create_symlink("segment.itl", scenario.path("TIMELINE/link.itl"));
    const fs::path testsFolder = fs::current_path();
    const fs::path root(scenario.root());
    fs::current_path(root.parent_path());
    const std::string relativeRoot = root.filename().string();
    const json init = json::parse(sgi_init(relativeRoot.c_str(), (relativeRoot + "/session.json").c_str()));
    const json run = json::parse(sgi_executeTimeline());
    std::vector<std::string> courses;
    if (init["isSuccessfull"] && run["isSuccessfull"] &&
        stat(scenario.path(input.input).c_str(), &freedInput) == 0) {
        input.change(scenario);
        courses.push_back(courseAt(scenario, input.output, "OUTPUT/segments.txt"));

        removeEveryName(root, freedInput);
        scenario.write("OUTPUT/other.json", "made by another program\n");
        countDescriptorCallsOf(DescriptorCall::fstat, fs::weakly_canonical(scenario.path("OUTPUT/other.json")).c_str(),
                               0, 0);
        runAtCountedStatus(takeFreedInputsInode);
        const std::string other = courseAt(scenario, "OUTPUT/other.json", "OUTPUT/taking.txt");
        stopCountingDescriptorCalls();
        runAtCountedStatus(nullptr);
        courses.push_back(countedDescriptorCalls() == 0 ? "the freed inode not taken" : other);

        const std::string taking = scenario.path("OUTPUT/segments.json");
        countDescriptorCallsOf(DescriptorCall::fstat, fs::weakly_canonical(taking).c_str(), 0, 0);
        runAtCountedStatus(takeFreedInputsInode);
        const json taken =
            json::parse(sgi_writeOutputTimeline(taking.c_str(), scenario.path("OUTPUT/taking.txt").c_str()));
        const std::string course = outputCourse(taken, taking, scenario.read("OUTPUT/segments.json"));
        const json takenAgain =
            json::parse(sgi_writeOutputTimeline(taking.c_str(), scenario.path("OUTPUT/taking.txt").c_str()));
        stopCountingDescriptorCalls();
        runAtCountedStatus(nullptr);
        courses.push_back(countedDescriptorCalls() == 0 ? "the freed inode not taken" : course);
        courses.push_back(outputCourse(takenAgain, taking, scenario.read("OUTPUT/segments.json")));
    } else {
        courses.push_back("no session: " + init.dump() + run.dump());
    }
    sgi_close();
    fs::current_path(testsFolder);
    return courses;
}

// An overlay mount on the scenario: its files as given, its layers on the file system given.
struct OverlaySetting {
    OverlayFiles files;
    OverlayLayers layers;
};

// The courses of the output timeline through the name change, in this process with what the shim
// lets the file system tell, or in a child that sees an overlay mount on the scenario
// (runOnAnOverlayMount; *notMounted tells why where it sees none).
std::vector<std::string> coursesWhereTold(const SessionScenario& scenario, const NameChange& input,
                                          FileIdentity told, const OverlaySetting* overlay, std::string* notMounted)
{
    if (overlay == nullptr) {
        tellFileIdentity(told);
        const std::vector<std::string> courses = coursesAfterNameChange(scenario, input, scenario.root());
        tellFileIdentity(FileIdentity::asTold);
        return courses;
    }
    const std::string image =
        overlay->files == OverlayFiles::inTheLowerLayer ? overlayLowerLayer(scenario.root()) : scenario.root();
    const OverlayMountRun run = runOnAnOverlayMount(
        scenario.root(), overlay->files, overlay->layers,
        [&](const ForkedLineSender& send) {
            for (const std::string& course : coursesAfterNameChange(scenario, input, image)) {
                send(course);
            }
        },
        120);
    *notMounted = run.notMounted;
    return run.calls.ending == "exit status 0" ? run.calls.lines : std::vector<std::string>{run.calls.ending};
}

// The first course of the output timeline after the change, in a setting that tells handles or
// not, on an overlay mount whose lower layer holds the scenario's files or elsewhere.
std::string courseAfterChange(Refusal refusal, bool handlesTold, bool inTheLowerLayer)
{
    switch (refusal) {
    case Refusal::none:
        return kWritten + ", the file changed";
    case Refusal::atTheNameReadBy:
        return kRefused + ", the file kept";
    case Refusal::ofTheInode:
        return (handlesTold ? kRefused : kUntoldByInode) + ", the file kept";
    case Refusal::ofTheSizeAndTime:
        return handlesTold ? kWritten + ", the file changed" : kUntoldBySizeAndTime + ", the file kept";
    case Refusal::ofTheSecondLink:
        return (handlesTold ? kRefused : inTheLowerLayer ? kUntoldBySizeAndTime : kUntoldByInode) + ", the file kept";
    case Refusal::noneWhereCopiedUp:
        return inTheLowerLayer ? kWritten + ", the file changed"
                               : (handlesTold ? kRefused : kUntoldByInode) + ", the file kept";
    }
    return "";
}

// The record's cases where the file system tells a handle and a birth time of a file (ext4,
// tmpfs), where it tells no handle (the shim, and an overlay mount with the scenario's files made on
// it or left in its lower layer, whose copy of a file written, renamed or linked is born and
// modified anew, of the same inode number, but of an inode number of its own for a file with a
// second link there, its layers on a tmpfs or on ext4; and, its lower layer on ext4 and its upper
// layer on a tmpfs, on the device that the mount shows for its upper layer: only the files left in
// its lower layer are copied up there), and where it tells neither (ramfs): the
// output timeline named where the input's name leads after the change, or at the name that it was
// read by, is refused naming the input and why, and the file there stays byte for byte. Where no
// handle is told, a file that cannot be told from the input is refused so, by its device and inode
// or, of an input with a second link, by the size and modification time that the input had when it
// was read (a copy that keeps them, written where a handle tells it apart); a copy of an input with
// one link is written. A limit: an input with a second link in the mount's lower layer, written in
// place and renamed to an output's name in either order, is written over there. Once every name of
// the input is gone, a file that another program made and that takes its inode is refused where no
// handle tells it apart, and written where one does; an output that the session makes anew and that
// takes the inode is another file and is written, and written again by a later call. The settings
// on an overlay mount are skipped where none can be made.
TEST_F(SessionFilesTest, AnInputStaysGuardedWhenItsNameChanges)
{
    const OverlaySetting madeOnTheMount = {OverlayFiles::madeOnTheMount, OverlayLayers::onTmpfs};
    const OverlaySetting inTheLowerLayer = {OverlayFiles::inTheLowerLayer, OverlayLayers::onTmpfs};
    const OverlaySetting madeOnTheMountOnExt4 = {OverlayFiles::madeOnTheMount, OverlayLayers::onExt4};
    const OverlaySetting inTheLowerLayerOnExt4 = {OverlayFiles::inTheLowerLayer, OverlayLayers::onExt4};
    const OverlaySetting inTheLowerLayerOnTwo = {OverlayFiles::inTheLowerLayer, OverlayLayers::lowerOnExt4UpperOnTmpfs};
    const struct {
        const char* name;
        FileIdentity told;
        const OverlaySetting* overlay;  // null: this process's file system
    } settings[] = {
        {"as the file system tells", FileIdentity::asTold, nullptr},
        {"no handle", FileIdentity::noHandle, nullptr},
        {"neither a handle nor a birth time", FileIdentity::neitherHandleNorBirthTime, nullptr},
        {"an overlay mount, the files made on it", FileIdentity::asTold, &madeOnTheMount},
        {"an overlay mount, the files in its lower layer", FileIdentity::asTold, &inTheLowerLayer},
        {"an overlay mount on ext4, the files made on it", FileIdentity::asTold, &madeOnTheMountOnExt4},
        {"an overlay mount on ext4, the files in its lower layer", FileIdentity::asTold, &inTheLowerLayerOnExt4},
        {"an overlay mount, its lower layer on ext4 and upper on a tmpfs, the files in its lower layer",
         FileIdentity::asTold, &inTheLowerLayerOnTwo},
    };
    std::set<std::string> notMade;
    for (const auto& setting : settings) {
        for (const NameChange& input : kNameChanges) {
            const SessionScenario scenario("session/driver/data/scenario", std::to_string(&setting - settings) + "_" +
                                                                               std::to_string(&input - kNameChanges));
            std::string notMounted;
            const std::vector<std::string> courses =
                coursesWhereTold(scenario, input, setting.told, setting.overlay, &notMounted);
            const bool handlesTold = setting.overlay == nullptr && setting.told == FileIdentity::asTold &&
                                     HandlesTold(scenario.root());
            const bool inTheLowerLayer =
                setting.overlay != nullptr && setting.overlay->files == OverlayFiles::inTheLowerLayer;
            const std::string atTheFreedInode =
                handlesTold ? kWritten + ", the file changed" : kUntoldByInode + ", the file kept";
            if (notMounted.empty()) {
                EXPECT_EQ(courses, (std::vector<std::string>{courseAfterChange(input.refusal, handlesTold,
                                                                               inTheLowerLayer),
                                                             atTheFreedInode, kWritten, kWritten}))
                    << setting.name << ", " << input.name;
            } else {
                notMade.insert(std::string(setting.name) + ": " + notMounted);
            }
        }
    }
    if (!notMade.empty()) {
        std::string reasons;
        for (const std::string& reason : notMade) {
            reasons += (reasons.empty() ? "" : "; ") + reason;
        }
        GTEST_SKIP() << "settings on an overlay mount that cannot be made here: " << reasons;
    }
}

// Notes the file at path in the role, through a descriptor of it, as the openers do.
void noteThroughADescriptor(const std::string& path, int32_t role)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    fstat(descriptor, &status);
    EXPECT_EQ(QUORNoteSessionFile(descriptor, &status, path.c_str(), role), 1) << path;
    close(descriptor);
}

// The input of the session that the file at path is, looked at through a descriptor of it (with
// no descriptor: by its device and inode alone): the reason why an output is not opened there, or
// "none".
std::string inputThrough(const std::string& path, bool descriptorAtHand)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    fstat(descriptor, &status);
    const QUORSessionFile_t* input = QUORFindSessionInput(&status, descriptorAtHand ? descriptor : -1);
    close(descriptor);
    return input != nullptr ? QUORSessionFileConflict(input) : "none";
}

// A file that is no file of the session but has the size and modification time that an input with
// a second link had when it was read, as an overlay mount's copy of such a file in its lower layer
// has: where no handle is told (the shim), it cannot be told from that input, and is found as that
// input, saying why, through its descriptor and by its path; where handles are told, it is another
// file. Neither where it is not looked at (no descriptor: device and inode alone decide), nor
// where it is an output of the session, nor where its size or time differs, nor where the input
// had one link (which an overlay mount's copy keeps the inode number of: an earlier empty output
// beside an empty input, in an image whose files all carry one time). On another device it is
// found too: the copy up of the input's other link on an overlay mount whose layers lie on two file
// systems, which shows the device of the upper layer; and, a refusal that the look keeps where it
// need not, a copy that keeps the time on another mount. Each is made in a child of its own mounts,
// and skipped where none can be made.
TEST_F(SessionFilesTest, AFileWithTheSizeAndTimeOfAnInputWithASecondLinkCannotBeToldFromItWhereNoHandleIsTold)
{
    const std::string folder = testFolder();
    const std::string input = folder + "/input.itl";
    const std::string empty = folder + "/empty.itl";
    std::ofstream(input) << "an input\n";
    std::filesystem::create_hard_link(input, folder + "/second.itl");
    std::ofstream(empty).close();
    std::ofstream(folder + "/earlier.json").close();
    giveTimeOf(empty, folder + "/earlier.json");
    copyWithItsTime(input, folder + "/copy.json");
    copyWithItsTime(input, folder + "/output.json");
    copyWithItsTime(input, folder + "/later.json");
    std::ofstream(folder + "/grown.json") << "an input, grown\n";
    giveTimeOf(input, folder + "/grown.json");
    struct stat inputStatus {};
    stat(input.c_str(), &inputStatus);
    struct timespec times[2] = {inputStatus.st_atim, inputStatus.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    utimensat(AT_FDCWD, (folder + "/later.json").c_str(), times, 0);
    const auto untold = [](const std::string& path) {
        return "it cannot be told from an input of the session (" + path +
               "): same size and modification time as that input had when it was read, and the file system tells "
               "no file handle";
    };
    const auto noteInputs = [&](const std::string& inputFolder) {
        QUORSessionFilesOpen();
        noteThroughADescriptor(inputFolder + "/input.itl", QUOR_SESSION_INPUT);
        noteThroughADescriptor(inputFolder + "/empty.itl", QUOR_SESSION_INPUT);
    };
    for (const FileIdentity told : {FileIdentity::asTold, FileIdentity::noHandle}) {
        tellFileIdentity(told);
        noteInputs(folder);
        noteThroughADescriptor(folder + "/output.json", QUOR_SESSION_OUTPUT);
        const std::string copy = told == FileIdentity::noHandle || !HandlesTold(folder) ? untold(input) : "none";
        EXPECT_EQ(inputThrough(folder + "/copy.json", true), copy);
        const QUORSessionFile_t* atPath = QUORFindSessionInputAt((folder + "/copy.json").c_str());
        EXPECT_EQ(atPath != nullptr ? QUORSessionFileConflict(atPath) : "none", copy);
        EXPECT_EQ(inputThrough(folder + "/copy.json", false), "none");
        for (const char* other : {"/output.json", "/later.json", "/grown.json", "/earlier.json"}) {
            EXPECT_EQ(inputThrough(folder + other, true), "none") << other;
            EXPECT_EQ(QUORFindSessionInputAt((folder + other).c_str()), nullptr) << other;
        }
        QUORSessionFilesCleanup();
    }
    tellFileIdentity(FileIdentity::asTold);

    // The input's other link in the mount's lower layer, opened for writing on the mount, which
    // copies it up; with whether it is then on the device that the input was read on.
    const std::string image = folder + "/image";
    std::filesystem::create_directory(image);
    std::ofstream(image + "/input.itl") << "an input\n";
    std::ofstream(image + "/empty.itl").close();
    const OverlayMountRun copiedUp = runOnAnOverlayMount(
        image, OverlayFiles::inTheLowerLayer, OverlayLayers::lowerOnExt4UpperOnTmpfs,
        [&](const ForkedLineSender& send) {
            const std::string lower = overlayLowerLayer(image);
            std::filesystem::create_hard_link(lower + "/input.itl", lower + "/second.itl");
            struct stat read {};
            stat((image + "/input.itl").c_str(), &read);
            noteInputs(image);
            const int written = open((image + "/second.itl").c_str(), O_WRONLY | O_CLOEXEC);
            struct stat copy {};
            fstat(written, &copy);
            close(written);
            send(copy.st_dev == read.st_dev ? "the input's device" : "another device");
            send(inputThrough(image + "/second.itl", true));
            QUORSessionFilesCleanup();
        },
        60);

    const std::string mount = folder + "/mount";
    std::filesystem::create_directory(mount);
    const ForkedCalls onAnotherMount = runForkedCalls(
        [&](const ForkedLineSender& send) {
            const int error = mountOwnTmpfs(mount, nullptr);
            send(error == 0 ? "" : std::strerror(error));
            if (error == 0) {
                copyWithItsTime(input, mount + "/copy.json");
                tellFileIdentity(FileIdentity::noHandle);
                noteInputs(folder);
                send(inputThrough(mount + "/copy.json", true));
                const QUORSessionFile_t* atPath = QUORFindSessionInputAt((mount + "/copy.json").c_str());
                send(atPath != nullptr ? QUORSessionFileConflict(atPath) : "none");
                QUORSessionFilesCleanup();
            }
        },
        60);
    ASSERT_EQ(onAnotherMount.ending, "exit status 0");
    ASSERT_FALSE(onAnotherMount.lines.empty());
    std::string notMade = copiedUp.notMounted;
    if (notMade.empty()) {
        ASSERT_EQ(copiedUp.calls.lines.size(), 2u) << copiedUp.calls.ending;
        EXPECT_EQ(copiedUp.calls.lines[1], untold(image + "/input.itl"));
        // A kernel whose overlay gives its layers' files one device (extended inode numbers) shows
        // no copy on another device.
        notMade = copiedUp.calls.lines[0] == "another device" ? "" : "the copy up is on " + copiedUp.calls.lines[0];
    }
    if (onAnotherMount.lines[0].empty()) {
        EXPECT_EQ(onAnotherMount.lines, (std::vector<std::string>{"", untold(input), untold(input)}));
    }
    if (!notMade.empty() || !onAnotherMount.lines[0].empty()) {
        GTEST_SKIP() << "another device that cannot be shown here: " << notMade << "; " << onAnotherMount.lines[0];
    }
}

// Every other output of the session named where its runtime error file is: the call takes the
// course of an output that it cannot open, naming the runtime error file, which keeps the engine's
// messages. A report file fails the run before it writes a report there; the output timeline's
// files and the log are refused with an ERROR, their calls answering as for any file they cannot
// open.
TEST_F(SessionFilesTest, NoOtherOutputReplacesTheRuntimeErrorFile)
{
    const std::string refusal = ": it is the runtime error file of the session";
    const SessionScenario reported("session/driver/data/scenario", "report");
    reported.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                     "\"runtimeErrorFilePath\": \"modes.out\"");
    ASSERT_TRUE(initialised(reported));
    const json run = json::parse(sgi_executeTimeline());
    EXPECT_FALSE(run["isSuccessfull"]);
    EXPECT_EQ(answerTexts(run, "ERROR"), std::vector<std::string>{"Cannot create report file " +
                                                                  reported.path("OUTPUT/.//modes.out") + refusal});
    sgi_close();
    EXPECT_EQ(reported.read("OUTPUT/modes.out").find("Modes Table"), std::string::npos);

    const SessionScenario scenario("session/driver/data/scenario", "calls");
    ASSERT_TRUE(initialised(scenario));
    ASSERT_TRUE(json::parse(sgi_executeTimeline())["isSuccessfull"]);
    const std::string path = scenario.path("OUTPUT/runtime_errors.log");
    const std::string messages = scenario.read("OUTPUT/runtime_errors.log");
    ASSERT_FALSE(messages.empty());
    for (const bool json : {true, false}) {
        const std::string jsonPath = json ? path : scenario.path("OUTPUT/segments.json");
        const std::string textPath = json ? scenario.path("OUTPUT/segments.txt") : path;
        const nlohmann::json written =
            nlohmann::json::parse(sgi_writeOutputTimeline(jsonPath.c_str(), textPath.c_str()));
        EXPECT_TRUE(written["isSuccessfull"]) << json;
        EXPECT_EQ(answerTexts(written, "ERROR"),
                  std::vector<std::string>{"Cannot open output file: " + path + refusal});
        EXPECT_TRUE(scenario.read("OUTPUT/runtime_errors.log") == messages) << json;
    }
    EXPECT_EQ(sgi_writeJsonLog(path.c_str()), 0);
    EXPECT_TRUE(scenario.read("OUTPUT/runtime_errors.log") == messages);
    EXPECT_EQ(sgi_writeJsonLog(scenario.path("OUTPUT/log.json").c_str()), 0);
    EXPECT_EQ(answerTexts(json{{"log", json::parse(scenario.read("OUTPUT/log.json"))}}, "ERROR"),
              std::vector<std::string>{"Cannot write log file " + path + refusal});
}

// The runtime error file named where the session file is, which the session read before: the
// session file stays as it is, and the engine's messages go to standard output after the line
// that names both, as for any runtime error file that cannot be made; the session runs.
TEST_F(SessionFilesTest, TheRuntimeErrorFileNeverReplacesTheSessionFile)
{
    const SessionScenario scenario;
    scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                     "\"runtimeErrorFilePath\": \"../session.json\"");
    const std::string text = scenario.read("session.json");
    const ForkedSessionRun run(scenario.root(), 30);
    ASSERT_TRUE(run.endedNormally()) << run.ending();
    EXPECT_TRUE(json::parse(run.answers().substr(0, run.answers().find('\n')))["isSuccessfull"]) << run.answers();
    EXPECT_TRUE(scenario.read("session.json") == text);
    const std::string notice = "[WARNING] - Cannot create runtime error file " +
                               scenario.path("OUTPUT/../session.json") + ": it is an input of the session (" +
                               scenario.path("session.json") + "); its messages go to standard output\n";
    EXPECT_NE(run.childOutput().find(notice), std::string::npos) << run.childOutput();
}

// The runtime error file named where an include of the observation definitions is: the session
// cannot know an include before it reads it, so its opening of the runtime error file emptied it,
// and the initialisation fails naming it, instead of definitions read as empty (a session answered
// as a good one, or a run refused for observations that another file names).
TEST_F(SessionFilesTest, TheObservationDefinitionsReaderRefusesTheRuntimeErrorFile)
{
    const SessionScenario scenario("../demo/scenario");
    moveIntoInclude(scenario, "CONFIG/observations.def", "ObservationName: DOWNLINK", "CONFIG/downlink.def",
                    "FileType: OBSERVATION\n", "Include: downlink.def");
    scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                     "\"runtimeErrorFilePath\": \"../CONFIG/downlink.def\"");
    const json answer = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
    EXPECT_FALSE(answer["isSuccessfull"]);
    EXPECT_EQ(answerTexts(answer, "ERROR"),
              std::vector<std::string>{"Cannot read file " + scenario.path("CONFIG/downlink.def") +
                                       ": it is the runtime error file of the session"});
}

// The runtime error file named where an input that the session file names is, each of the seven,
// whether the session has read it before it opens the runtime error file or reads it later: the
// input stays byte for byte as it was, the engine's messages go to standard output after the line
// that names both, as for the session file itself, and the session runs. The opening emptied the
// input, and the call that read it then failed.
TEST_F(SessionFilesTest, TheRuntimeErrorFileNeverReplacesAnInputThatTheSessionFileNames)
{
    const struct {
        const char* file;  // below the scenario root
        const char* read;  // the path by which the library reads it, below the scenario root
    } inputs[] = {
        {"CONFIG/units.def", "CONFIG/units.def"},
        {"CONFIG/quor.cfg", "CONFIG/quor.cfg"},
        {"EDF/demo.edf", "CONFIG/../EDF/demo.edf"},
        {"CONFIG/events.def", "CONFIG/events.def"},
        {"CONFIG/observations.def", "CONFIG/observations.def"},
        {"TIMELINE/demo.itl", "TIMELINE/demo.itl"},
        {"TIMELINE/demo_events.evf", "TIMELINE/demo_events.evf"},
    };
    for (const auto& input : inputs) {
        const SessionScenario scenario("../demo/scenario", std::filesystem::path(input.file).filename().string());
        const std::string named = std::string("../") + input.file;
        scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                         "\"runtimeErrorFilePath\": \"" + named + "\"");
        const std::string text = scenario.read(input.file);
        const ForkedSessionRun run(scenario.root(), 60);
        ASSERT_TRUE(run.endedNormally()) << input.file << ": " << run.ending();
        EXPECT_EQ(std::count(run.answers().begin(), run.answers().end(), '\n'), 4) << input.file;
        EXPECT_EQ(run.answers().find("\"isSuccessfull\":false"), std::string::npos) << input.file << run.answers();
        EXPECT_TRUE(scenario.read(input.file) == text) << input.file;
        const std::string notice = "[WARNING] - Cannot create runtime error file " + scenario.path("OUTPUT/" + named) +
                                   ": it is an input of the session (" + scenario.path(input.read) +
                                   "); its messages go to standard output\n";
        EXPECT_NE(run.childOutput().find(notice), std::string::npos) << input.file << "\n" << run.childOutput();
    }
}

// The runtime error file named where a file is that the session file names as an input, in a way
// other than the demo's: the units table that the library reads in the folder of its key whatever
// the key holds (left out, empty, a number, a folder), a timeline in a folder whose name holds ";",
// and observation definitions that the session file names but the library does not read (a name
// of two characters). The file stays byte for byte as it was, the engine's messages go to standard
// output after the line that names both, and the session runs.
TEST_F(SessionFilesTest, TheRuntimeErrorFileNeverReplacesAFileThatTheSessionFileNamesOtherwise)
{
    const std::string units = "\"unitFileName\": \"units.def\",";
    const struct {
        const char* name;
        std::string from;
        std::string to;
        const char* file;  // the input, as the session notes it, below the scenario root
    } cases[] = {
        {"units left out", units, "", "CONFIG/units.def"},
        {"units empty", units, "\"unitFileName\": \"\",", "CONFIG/units.def"},
        {"units a number", units, "\"unitFileName\": 7,", "CONFIG/units.def"},
        {"units in a folder", units, "\"unitFileName\": \"sub/\",", "CONFIG/sub/units.def"},
        {"units in this folder", units, "\"unitFileName\": \"./\",", "CONFIG/./units.def"},
        {"timeline", "\"baselineRelPath\": \"TIMELINE\"", "\"baselineRelPath\": \"TIMELINE;NOPE\"",
         "TIMELINE;NOPE/demo.itl"},
        {"observation definitions", "\"observations.def\"", "\"od\"", "CONFIG/od"},
    };
    for (const auto& testCase : cases) {
        const SessionScenario scenario("../demo/scenario", testCase.name);
        std::filesystem::create_directories(scenario.path("CONFIG/sub"));
        std::filesystem::copy_file(scenario.path("CONFIG/units.def"), scenario.path("CONFIG/sub/units.def"));
        std::filesystem::create_directories(scenario.path("TIMELINE;NOPE"));
        std::filesystem::copy_file(scenario.path("TIMELINE/demo.itl"), scenario.path("TIMELINE;NOPE/demo.itl"));
        std::filesystem::copy_file(scenario.path("CONFIG/observations.def"), scenario.path("CONFIG/od"));
        scenario.replace("session.json", testCase.from, testCase.to);
        const std::string named = std::string("../") + testCase.file;
        scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                         "\"runtimeErrorFilePath\": \"" + named + "\"");
        const std::string text = scenario.read(testCase.file);
        const ForkedSessionRun run(scenario.root(), 60);
        ASSERT_TRUE(run.endedNormally()) << testCase.name << ": " << run.ending();
        EXPECT_EQ(std::count(run.answers().begin(), run.answers().end(), '\n'), 4) << testCase.name;
        EXPECT_EQ(run.answers().find("\"isSuccessfull\":false"), std::string::npos) << testCase.name << run.answers();
        EXPECT_TRUE(scenario.read(testCase.file) == text) << testCase.name;
        const std::string notice = "[WARNING] - Cannot create runtime error file " + scenario.path("OUTPUT/" + named) +
                                   ": it is an input of the session (" + scenario.path(testCase.file) +
                                   "); its messages go to standard output\n";
        EXPECT_NE(run.childOutput().find(notice), std::string::npos) << testCase.name << "\n" << run.childOutput();
    }
}

// A report folder that the report writers would ignore (480 bytes or more), writing the
// report files into the working directory instead, over any files of those names there, while
// every call answered success: the session refuses it when it opens, naming the folder and its
// length in bytes, and writes nothing. A folder of 479 bytes takes the report files.
TEST_F(SessionFilesTest, AReportFolderTooLongForTheReportWritersIsRefused)
{
    for (const std::size_t length : {479, 480, 700}) {
        const SessionScenario scenario("session/driver/data/scenario", std::to_string(length));
        std::string folder = scenario.path("OUTPUT");
        while (folder.size() < length) {
            folder += "/" + std::string(std::min<std::size_t>(length - folder.size() - 1, 200), 'd');
        }
        ASSERT_EQ(folder.size(), length);
        if (length < 480) {
            std::filesystem::create_directories(folder);
        }
        scenario.replace("session.json", "\"simOutputFilesPath\": \".\"", "\"simOutputFilesPath\": \"" + folder + "\"");
        const std::filesystem::path workingFolder = scenario.path("working");
        std::filesystem::create_directories(workingFolder);
        const std::filesystem::path testsFolder = std::filesystem::current_path();
        std::filesystem::current_path(workingFolder);
        const json init = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        const json run = json::parse(sgi_executeTimeline());
        sgi_close();
        std::filesystem::current_path(testsFolder);
        EXPECT_TRUE(std::filesystem::is_empty(workingFolder)) << length;
        if (length < 480) {
            EXPECT_TRUE(init["isSuccessfull"]) << init.dump();
            EXPECT_TRUE(run["isSuccessfull"]) << run.dump();
            EXPECT_TRUE(std::filesystem::exists(folder + "/modes.out"));
            continue;
        }
        EXPECT_FALSE(init["isSuccessfull"]) << length;
        EXPECT_EQ(answerTexts(init, "ERROR"),
                  std::vector<std::string>{"simOutputFilesPath names a folder of " + std::to_string(length) +
                                           " bytes, longer than the report writers take (at most 479): \"" +
                                           folder + "\""});
    }
}

}  // namespace
