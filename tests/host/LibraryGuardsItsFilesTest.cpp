// The files that only the library knows, guarded by the library itself as quor-run runs it: an
// include of the timeline is never replaced by a report file or an output file of the run, also
// where its name changes while the run goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "FileContents.h"
#include "FilesToldApart.h"
#include "OverlayMountRun.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::lastLineOf;
using quorruntest::linesOf;
using quorruntest::QuorRunTest;
using quorruntest::replaceInScenarioCopy;

class LibraryGuardsItsFilesTest : public QuorRunTest {};

// An include of the timeline kept in the report folder under the name of a report file of the
// run: the run fails with the ERROR that names the report file and the include, which stays byte
// for byte as it was, instead of a run that ended with "0 errors" and the include replaced by the
// report (and a next run that read the report as its include).
TEST_F(LibraryGuardsItsFilesTest, AReportFileNeverReplacesAnIncludeOfTheTimeline)
{
    for (const std::string name : {"modes.out", "actions.out"}) {
        freshScenario();
        const fs::path timeline = scenario() / "TIMELINE" / "demo.itl";
        const std::string text = fileContents(timeline.string());
        const std::size_t moved = text.find("1-Mar-2031_00:00:00 SCI_SEGMENT OBS_START");
        ASSERT_NE(moved, std::string::npos);
        const std::string include = text.substr(moved);
        fs::create_directories(reportFolder());
        std::ofstream(reportFolder() / name) << include;
        replaceInScenarioCopy(timeline, include, "Include_file: \"../OUTPUT/" + name + "\"\n");

        EXPECT_EQ(run(), 1) << name << "\n" << out_ << err_;
        EXPECT_TRUE(fileContents((reportFolder() / name).string()) == include) << name;
        const std::string error = "Cannot create report file " + fs::absolute(reportFolder() / name).string() +
                                  ": it is an input of the session (" +
                                  fs::absolute(scenario() / "TIMELINE/../OUTPUT" / name).string() + ")";
        EXPECT_EQ(linesHolding(error), 1) << name << "\n" << out_;
        EXPECT_EQ(linesHolding("[ERROR]"), 1) << name << "\n" << out_;
        EXPECT_EQ(lastLineOf(out_).rfind("Summary: 1 error, ", 0), 0u) << name << "\n" << out_;
    }
}

// An include of the timeline kept in the output directory under the name of an output file is
// not removed by quor-run, which replaces the earlier files of those names: the library refuses to
// write the output timeline there, quor-run to write its session log, each saying why, and the
// include stays byte for byte as it was. quor-run removed it before the library's writer could
// see it.
TEST_F(LibraryGuardsItsFilesTest, AnOutputFileNeverReplacesAnIncludeOfTheTimeline)
{
    for (const std::string name : {"segment_timeline.json", "session_log.json"}) {
        freshScenario();
        const fs::path timeline = scenario() / "TIMELINE" / "demo.itl";
        const std::string text = fileContents(timeline.string());
        const std::string include = text.substr(text.find("1-Mar-2031_00:00:00 SCI_SEGMENT OBS_START"));
        fs::create_directories(output());
        std::ofstream(output() / name) << include;
        replaceInScenarioCopy(timeline, include, "Include_file: \"../../output/" + name + "\"\n");

        EXPECT_EQ(run(), 1) << name << "\n" << out_ << err_;
        EXPECT_TRUE(fileContents((output() / name).string()) == include) << name;
        const std::string refusal = name == "session_log.json"
                                        ? "quor-run: cannot write the session log output/" + name + ": it is an input of the session ("
                                        : "Cannot open output file: output/" + name + ": it is an input of the session (";
        EXPECT_EQ(linesHolding(refusal), 1) << name << "\n" << out_ << err_;
        EXPECT_EQ(linesHolding("  output/" + name), 0) << name << "\n" << out_;
    }
}

// Whether the file exists within a minute, looked at again and again.
bool appearsInAMinute(const fs::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fs::exists(file);
}

// The runs of quor-run whose files change while the run goes on, once the library has read them.
class ChangedDuringTheRunTest : public LibraryGuardsItsFilesTest {
protected:
    // Moves the observations of the demo timeline into an include at the path below the test's
    // folder; the include's text.
    std::string moveObservationsInto(const std::string& path)
    {
        const fs::path timeline = scenario() / "TIMELINE" / "demo.itl";
        const std::string text = fileContents(timeline.string());
        const std::string include = text.substr(text.find("1-Mar-2031_00:00:00 SCI_SEGMENT OBS_START"));
        fs::create_directories(output());
        std::ofstream(folder_ / path) << include;
        const fs::path relative = fs::relative(folder_ / path, timeline.parent_path());
        replaceInScenarioCopy(timeline, include, "Include_file: \"" + relative.string() + "\"\n");
        return include;
    }

    // Runs quor-run, which waits at the library's opening of its first report file while change
    // changes the files, and answers its exit status (-1 where it never reached that opening), its
    // standard output and error in out_ and err_.
    int runChangingFiles(const std::function<void()>& change)
    {
        const fs::path gate = folder_ / "gate";
        setenv("QUOR_RUN_TEST_OPENING_GATE", gate.c_str(), 1);
        // The library opens its report files by the absolute path of the report folder.
        const std::string report = fs::canonical(reportFolder().parent_path()).string() + "/OUTPUT/.//modes.out";
        quorruntest::QuorRunChild child({report, "0", "0", "scenario", "scenario/session.json", "output"},
                                        folder_.string(), (folder_ / "stderr.txt").string(),
                                        (folder_ / "stdout.txt").string(), {}, {}, QUOR_RUN_FAILING_OPENING_PATH);
        unsetenv("QUOR_RUN_TEST_OPENING_GATE");
        const bool reached = appearsInAMinute(folder_ / "gate.reached");
        if (reached) {
            change();
        }
        std::ofstream(gate).close();
        const int status = child.wait(std::chrono::seconds(300));
        out_ = fileContents((folder_ / "stdout.txt").string());
        err_ = fileContents((folder_ / "stderr.txt").string());
        return reached ? status : -1;
    }

    // In the child that sees an overlay mount: sends the course of a run that changed the files (its
    // exit status, whether the file taken is byte for byte as kept after the change, how many
    // lines hold the refusal), then every line that quor-run printed.
    void sendCourse(const ForkedLineSender& send, int status, const fs::path& taken, const std::string& kept,
                    const std::string& refusal)
    {
        send(std::to_string(status));
        send(fileContents(taken.string()) == kept ? "kept" : "changed");
        send(std::to_string(linesHolding(refusal)));
        for (const std::string& line : linesOf(out_ + err_)) {
            send(line);
        }
    }

    // Expects the course sent from the line at first on: the run failed, the file was kept and
    // one line held the refusal.
    static void expectRefusedAndKept(const std::vector<std::string>& lines, std::size_t first,
                                     const std::string& name, const std::string& refusal)
    {
        ASSERT_GE(lines.size(), first + 3) << name;
        std::string printed;
        for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(first) + 3; line != lines.end(); ++line) {
            printed += *line + "\n";
        }
        EXPECT_EQ(lines[first], "1") << name << "\n" << printed;
        EXPECT_EQ(lines[first + 1], "kept") << name;
        EXPECT_EQ(lines[first + 2], "1") << name << "\n" << refusal << "\n" << printed;
    }
};

// An include of the timeline whose name changes while the run goes on, once the library has read it
// (quor-run waits at the library's opening of a report file, and the test changes the name there):
// an editor saves the include that was kept in the output directory by rename, or the include is
// renamed into the output directory. Neither quor-run, which removes an earlier file of an output's
// name, nor the library's output timeline replaces it: the run says why and fails, and the file
// at the name stays byte for byte.
TEST_F(ChangedDuringTheRunTest, AnIncludeWhoseNameChangesDuringTheRunIsNeverReplaced)
{
    const std::string saved = "# saved by rename\n";
    const struct {
        const char* name;
        const char* include;  // where the include is, below the test's folder
        std::function<void(const fs::path&, const fs::path&)> change;
        bool atItsName;  // refused at the name that the include was read by, else as the file it is
    } cases[] = {
        {"saved by rename", "output/segment_timeline.json",
         [&saved](const fs::path& include, const fs::path&) {
             std::ofstream(include.string() + ".saved") << saved;
             fs::rename(include.string() + ".saved", include);
         },
         true},
        {"renamed", "scenario/TIMELINE/part.itl",
         [](const fs::path& include, const fs::path& output) { fs::rename(include, output); }, false},
    };
    for (const auto& change : cases) {
        freshScenario();
        moveObservationsInto(change.include);
        const fs::path json = output() / "segment_timeline.json";
        std::string kept;
        EXPECT_EQ(runChangingFiles([&] {
                      change.change(folder_ / change.include, json);
                      kept = fileContents(json.string());
                  }),
                  1)
            << change.name;
        EXPECT_TRUE(fileContents(json.string()) == kept) << change.name;
        const std::string reason = change.atItsName || HandlesTold(folder_.string())
                                       ? "it is an input of the session ("
                                       : "it cannot be told from an input of the session (";
        EXPECT_EQ(linesHolding("Cannot open output file: output/segment_timeline.json: " + reason), 1)
            << change.name << "\n" << out_ << err_;
    }
}

// The refusals of quor-run's two outputs, each but for its reason.
const struct {
    const char* name;
    const char* refusal;
} kOutputs[] = {
    {"segment_timeline.json", "Cannot open output file: output/segment_timeline.json: "},
    {"session_log.json", "quor-run: cannot write the session log output/session_log.json: "},
};

// An include of the timeline on an overlay mount, as a container's scenario is, whose name changes
// while the run goes on: written in place and then renamed or linked to where the output timeline
// or the session log goes, or, where the mount's lower layer gives it a second link (as `cp -al`
// and the layers of packages make), renamed there, or written in place or saved by rename with its
// second link at that name. Left in the mount's lower layer, it is copied up when it is written,
// renamed or linked, of the same inode number but born and modified anew, or, with a second link,
// of an inode number of its own with its size and modification time, and, where the layers lie on
// two file systems, on the device that the mount shows for its upper layer; made on the mount, it
// is not. No handle tells the files apart there. Neither quor-run, which removes an earlier file of
// an output's name, nor the library replaces the file at that name: the run says that it cannot be
// told from the include, and why, and fails, and the file stays byte for byte. The mounts are made
// in a child that runs quor-run; the test is skipped where none can be made.
TEST_F(ChangedDuringTheRunTest, AnIncludeWrittenInPlaceOnAnOverlayMountIsNeverReplaced)
{
    const std::string byInode = "same device and inode, and the file system tells no file handle";
    const std::string bySizeAndTime =
        "same size and modification time as that input had when it was read, and the file system tells no file handle";
    const auto append = [](const fs::path& include) { std::ofstream(include, std::ios::app) << "# appended\n"; };
    enum class SecondLink { none, beside, atTheOutput };
    const struct {
        const char* name;
        SecondLink secondLink;  // made in the scenario's image before the run
        std::function<void(const fs::path& include, const fs::path& output)> change;
    } changes[] = {
        {"written in place, then renamed", SecondLink::none,
         [&](const fs::path& include, const fs::path& output) {
             append(include);
             fs::rename(include, output);
         }},
        {"written in place, then hard-linked", SecondLink::none,
         [&](const fs::path& include, const fs::path& output) {
             append(include);
             fs::create_hard_link(include, output);
         }},
        {"with a second link, renamed", SecondLink::beside,
         [](const fs::path& include, const fs::path& output) { fs::rename(include, output); }},
        {"with a second link at the output's name, written in place", SecondLink::atTheOutput,
         [&](const fs::path& include, const fs::path&) { append(include); }},
        {"with a second link at the output's name, saved by rename", SecondLink::atTheOutput,
         [](const fs::path& include, const fs::path&) {
             std::ofstream(include.string() + ".saved") << "# saved by rename\n";
             fs::rename(include.string() + ".saved", include);
         }},
    };
    const struct {
        const char* name;
        OverlayFiles files;
        OverlayLayers layers;
    } mounts[] = {
        {"lower layer, ", OverlayFiles::inTheLowerLayer, OverlayLayers::onTmpfs},
        {"made on it, ", OverlayFiles::madeOnTheMount, OverlayLayers::onTmpfs},
        {"lower layer on ext4, upper on a tmpfs, ", OverlayFiles::inTheLowerLayer,
         OverlayLayers::lowerOnExt4UpperOnTmpfs},
    };
    const fs::path part = "scenario/TIMELINE/part.itl";
    std::string notMounted;
    for (const auto& mount : mounts) {
        const bool inTheLowerLayer = mount.files == OverlayFiles::inTheLowerLayer;
        const fs::path image = inTheLowerLayer ? fs::path(overlayLowerLayer(folder_.string())) : folder_;
        for (const auto& change : changes) {
            for (const auto& output : kOutputs) {
                const std::string name = mount.name + std::string(change.name) + ", " + output.name;
                freshScenario();
                moveObservationsInto(part.string());
                const std::string& reason =
                    inTheLowerLayer && change.secondLink != SecondLink::none ? bySizeAndTime : byInode;
                const std::string refusal = output.refusal +
                                            std::string("it cannot be told from an input of the session (") +
                                            fs::absolute(scenario() / "TIMELINE/part.itl").string() + "): " + reason;
                const OverlayMountRun overlay = runOnAnOverlayMount(
                    folder_.string(), mount.files, mount.layers,
                    [&](const ForkedLineSender& send) {
                        const fs::path taken = this->output() / output.name;
                        if (change.secondLink != SecondLink::none) {
                            fs::create_hard_link(image / part, change.secondLink == SecondLink::beside
                                                                   ? image / "scenario/TIMELINE/second.itl"
                                                                   : image / "output" / output.name);
                        }
                        std::string kept;
                        const int status = runChangingFiles([&] {
                            change.change(folder_ / part, taken);
                            kept = fileContents(taken.string());
                        });
                        sendCourse(send, status, taken, kept, refusal);
                    },
                    300);
                notMounted = overlay.notMounted;
                if (notMounted.empty()) {
                    expectRefusedAndKept(overlay.calls.lines, 0, name + ": " + overlay.calls.ending, refusal);
                }
            }
        }
    }
    if (!notMounted.empty()) {
        GTEST_SKIP() << "no overlay mount can be made here: " << notMounted;
    }
}

// An include of the timeline made on an overlay mount whose layers lie on ext4, removed while the
// run goes on, after which another program makes a file that takes its inode number (ext4 gives a
// freed inode number to the next files made) under the name of the output timeline: no handle
// tells the two files apart there, so neither quor-run nor the library replaces the file. The run
// says that it cannot be told from the include by its device and inode and fails, and the file
// stays byte for byte. Skipped where no overlay mount on ext4 can be made, or where the file
// system gave none of the new files the inode.
TEST_F(ChangedDuringTheRunTest, AFileThatTakesTheInodeOfARemovedIncludeOnAnOverlayMountIsNeverReplaced)
{
    const fs::path part = folder_ / "scenario/TIMELINE/part.itl";
    moveObservationsInto("scenario/TIMELINE/part.itl");
    const std::string refusal = std::string(kOutputs[0].refusal) + "it cannot be told from an input of the session (" +
                                fs::absolute(scenario() / "TIMELINE/part.itl").string() +
                                "): same device and inode, and the file system tells no file handle";
    const OverlayMountRun overlay = runOnAnOverlayMount(
        folder_.string(), OverlayFiles::madeOnTheMount, OverlayLayers::onExt4,
        [&](const ForkedLineSender& send) {
            const fs::path taken = this->output() / kOutputs[0].name;
            bool tookTheInode = false;
            std::string kept;
            const int status = runChangingFiles([&] {
                struct stat include {};
                stat(part.c_str(), &include);
                fs::remove(part);
                for (int made = 0; made < 64 && !tookTheInode; made++) {
                    const fs::path file = this->output() / ("made" + std::to_string(made));
                    std::ofstream(file) << "made by another program\n";
                    struct stat status {};
                    stat(file.c_str(), &status);
                    tookTheInode = status.st_ino == include.st_ino;
                    if (tookTheInode) {
                        fs::rename(file, taken);
                    }
                }
                kept = fileContents(taken.string());
            });
            send(tookTheInode ? "taken" : "not taken");
            sendCourse(send, status, taken, kept, refusal);
        },
        300);
    if (!overlay.notMounted.empty()) {
        GTEST_SKIP() << "no overlay mount on ext4 can be made here: " << overlay.notMounted;
    }
    const std::vector<std::string>& lines = overlay.calls.lines;
    ASSERT_GE(lines.size(), 1u) << overlay.calls.ending;
    if (lines[0] == "not taken") {
        GTEST_SKIP() << "the file system gave none of the new files the inode of the include";
    }
    expectRefusedAndKept(lines, 1, overlay.calls.ending, refusal);
}

// Gives every file below the folder one modification time, as reproducible image builders do.
const struct timespec kOneTime[2] = {{1577836800, 0}, {1577836800, 0}};

void giveEveryFileOneTime(const fs::path& folder)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            utimensat(AT_FDCWD, entry.path().c_str(), kOneTime, 0);
        }
    }
}

// An earlier run's file with the size and modification time of an input, in an image on an overlay
// mount whose files all carry one time: an empty segment_timeline.txt beside an empty include of the
// experiment description, a modes.out of the timeline's size. Where the input has one link, which
// the mount copies up with its inode number, no file is taken for it: the run replaces the earlier
// file as any, and ends 0. Where the include has a second link in the image, which the mount would
// copy to an inode number of its own with its size and time, the earlier file cannot be told from
// it, on whatever device: the run is refused, saying why, and fails, the file kept; once the file
// is removed, or, written again with the image's time, touched, the next run writes it and ends 0.
// With the files left in the mount's lower layer or made on it. The mounts are made in a child that
// runs quor-run; the test is skipped where none can be made.
TEST_F(LibraryGuardsItsFilesTest, AnEarlierFileOfAnInputsSizeAndTimeOnAnOverlayMountIsReplacedUnlessTheInputHasTwoLinks)
{
    const struct {
        const char* name;
        const char* earlier;  // below the test's folder
        const char* input;    // below the test's folder: the input whose size the earlier file has
        const char* refusal;  // the line that refuses the earlier file, where the input has a second link
    } earlierFiles[] = {
        {"an empty segment_timeline.txt beside an empty include", "output/segment_timeline.txt",
         "scenario/EDF/extra.edf", nullptr},
        {"a modes.out of the timeline's size", "scenario/OUTPUT/modes.out", "scenario/TIMELINE/demo.itl", nullptr},
        {"an empty segment_timeline.txt beside an empty include with a second link", "output/segment_timeline.txt",
         "scenario/EDF/extra.edf", "Cannot open output file: output/segment_timeline.txt: "},
    };
    std::string notMounted;
    for (const OverlayFiles files : {OverlayFiles::inTheLowerLayer, OverlayFiles::madeOnTheMount}) {
        const bool inTheLowerLayer = files == OverlayFiles::inTheLowerLayer;
        const fs::path image = inTheLowerLayer ? fs::path(overlayLowerLayer(folder_.string())) : folder_;
        for (const auto& earlier : earlierFiles) {
            const std::string name = std::string(inTheLowerLayer ? "lower layer, " : "made on it, ") + earlier.name;
            freshScenario();
            std::ofstream(scenario() / "EDF/extra.edf").close();
            std::ofstream(scenario() / "EDF/demo.edf", std::ios::app) << "Include_file: \"extra.edf\"\n";
            fs::create_directories((folder_ / earlier.earlier).parent_path());
            const std::string earlierText(fs::file_size(folder_ / earlier.input), '#');
            std::ofstream(folder_ / earlier.earlier) << earlierText;
            const std::string refusal =
                earlier.refusal == nullptr
                    ? "cannot be told from an input"
                    : earlier.refusal + std::string("it cannot be told from an input of the session (") +
                          fs::absolute(scenario() / "CONFIG/../EDF/extra.edf").string() +
                          "): same size and modification time as that input had when it was read, and the file "
                          "system tells no file handle";
            const OverlayMountRun overlay = runOnAnOverlayMount(
                folder_.string(), files, OverlayLayers::onTmpfs,
                [&](const ForkedLineSender& send) {
                    if (earlier.refusal != nullptr) {
                        fs::create_hard_link(image / earlier.input, image / "scenario/EDF/second.edf");
                    }
                    giveEveryFileOneTime(image);
                    const fs::path earlierFile = folder_ / earlier.earlier;
                    const auto sendRun = [&] {
                        send(std::to_string(run()));
                        send(fileContents(earlierFile.string()) == earlierText ? "kept" : "replaced");
                        send(std::to_string(linesHolding(refusal)));
                    };
                    if (earlier.refusal == nullptr) {
                        sendRun();
                        return;
                    }
                    for (const bool removed : {true, false}) {
                        std::ofstream(earlierFile) << earlierText;
                        utimensat(AT_FDCWD, earlierFile.c_str(), kOneTime, 0);
                        sendRun();
                        if (removed) {
                            fs::remove(earlierFile);
                        } else {
                            utimensat(AT_FDCWD, earlierFile.c_str(), nullptr, 0);
                        }
                        sendRun();
                    }
                },
                300);
            notMounted = overlay.notMounted;
            if (notMounted.empty()) {
                const std::vector<std::string> refusedThenWritten = {"1", "kept", "1", "0", "replaced", "0"};
                std::vector<std::string> courses = {"0", "replaced", "0"};
                if (earlier.refusal != nullptr) {
                    courses = refusedThenWritten;
                    courses.insert(courses.end(), refusedThenWritten.begin(), refusedThenWritten.end());
                }
                EXPECT_EQ(overlay.calls.lines, courses) << name << ": " << overlay.calls.ending;
            }
        }
    }
    if (!notMounted.empty()) {
        GTEST_SKIP() << "no overlay mount can be made here: " << notMounted;
    }
}

}  // namespace
