// The runtime error file belongs to the run whose library made it: two runs of quor-run that name
// one runtime error file, missing when both start, never show each other's messages, and a run
// under a umask that takes its owner's use away still writes its files, the extension layer's
// included, and reads and counts every message.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BusyRunScenario.h"
#include "FileContents.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::replaceInScenarioCopy;

// Whether the file exists within a minute, looked at again and again.
bool appearsWithinAMinute(const fs::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fs::exists(file);
}

// The demo with the mode updates of the experiment that the executor ignores, each a warning and
// its context line in the runtime error file.
void ignoreModeUpdates(const fs::path& scenario, const std::string& experiment, int updates)
{
    std::string lines;
    for (int minute = 10; minute < 10 + updates; ++minute) {
        lines += "1-Mar-2031_01:" + std::to_string(minute) + ":00 " + experiment + " ON\n";
    }
    replaceInScenarioCopy(scenario / "TIMELINE/demo.itl", "1-Mar-2031_02:30:00", lines + "1-Mar-2031_02:30:00");
}

class RuntimeErrorFileOfOneRunTest : public quorruntest::QuorRunTest {
protected:
    // One of two runs: its folder (with its copy of the demo), the experiment that its messages name
    // and how many, and quor-run's test build that waits at the openings of one path.
    struct GatedRun {
        fs::path folder;
        std::string experiment;
        int warnings;
        std::unique_ptr<quorruntest::QuorRunChild> child;
        int status = -1;

        std::string out() const { return fileContents((folder / "stdout.txt").string()); }
        fs::path gate() const { return folder / "gate"; }
        fs::path reached() const { return folder / "gate.reached"; }

        // Starts the run, which waits at each opening of the path until its gate is open.
        void start(const std::string& path)
        {
            setenv("QUOR_RUN_TEST_OPENING_GATE", gate().c_str(), 1);
            child = std::make_unique<quorruntest::QuorRunChild>(
                std::vector<std::string>{path, "0", "0", "scenario", "scenario/session.json", "output"},
                folder.string(), (folder / "stderr.txt").string(), (folder / "stdout.txt").string(),
                std::vector<int>{}, std::vector<quorruntest::ResourceLimit>{}, QUOR_RUN_FAILING_OPENING_PATH);
            unsetenv("QUOR_RUN_TEST_OPENING_GATE");
        }

        void openGate() const { std::ofstream(gate()).close(); }
        void end() { status = child->wait(std::chrono::seconds(300)); }
    };

    // The two runs, each in a folder of its own with the demo, its runtime error file at path.
    void prepare(GatedRun (&runs)[2], const fs::path& path)
    {
        runs[0] = {folder_ / "first", "CAM", 2, nullptr};
        runs[1] = {folder_ / "second", "SPEC", 1, nullptr};
        for (GatedRun& run : runs) {
            fs::create_directories(run.folder);
            fs::copy(scenario(), run.folder / "scenario", fs::copy_options::recursive);
            replaceInScenarioCopy(run.folder / "scenario/session.json",
                                  "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                                  "\"runtimeErrorFilePath\": \"" + path.string() + "\"");
            ignoreModeUpdates(run.folder / "scenario", run.experiment, run.warnings);
        }
    }

    // The run ended 0 having shown each of its own messages once, and none of the other's; held
    // tells whether it said that another process held its runtime error file, its warnings
    // counted with that one.
    static void expectOwnMessagesOnly(const GatedRun& run, const GatedRun& other, bool held)
    {
        const std::string out = run.out();
        EXPECT_EQ(run.status, 0) << out;
        EXPECT_EQ(linesHolding(quorruntest::linesOf(out), "Update of experiment " + run.experiment + " to mode ON"),
                  run.warnings)
            << out;
        EXPECT_EQ(linesHolding(quorruntest::linesOf(out), "experiment " + other.experiment + " "), 0) << out;
        EXPECT_EQ(linesHolding(quorruntest::linesOf(out), "another process holds it"), held)
            << out;
        const int warnings = run.warnings + (held ? 1 : 0);
        const std::string counts = std::to_string(warnings) + (warnings == 1 ? " warning," : " warnings,");
        EXPECT_NE(out.find("Summary: 0 errors, " + counts), std::string::npos) << out;
    }
};

// Two runs that name one runtime error file, missing when each starts: one waits at its library's
// opening of the file while the other makes the file and holds it, up to the opening of its
// session log (the file appearing tells nothing: it is made before it is locked). The run that
// finds the file held says so and shows its messages from standard output, the file keeps only the
// holder's messages, and no run shows the other's. Each of the two runs waits once.
TEST_F(RuntimeErrorFileOfOneRunTest, TwoRunsInOneRuntimeErrorFile)
{
    for (const bool firstWaits : {true, false}) {
        freshScenario();
        const fs::path file = folder_ / "shared.log";
        GatedRun runs[2];
        prepare(runs, file);
        GatedRun& waiting = firstWaits ? runs[0] : runs[1];
        GatedRun& maker = firstWaits ? runs[1] : runs[0];
        // Started first, so that its quor-run looks at the file's name before the file is there.
        waiting.start(file.string());
        ASSERT_TRUE(appearsWithinAMinute(waiting.reached())) << firstWaits;
        maker.start("output/session_log.json");
        ASSERT_TRUE(appearsWithinAMinute(maker.reached())) << firstWaits;
        waiting.openGate();
        waiting.end();
        maker.openGate();
        maker.end();

        const std::string messages = fileContents(file.string());
        expectOwnMessagesOnly(maker, waiting, false);
        expectOwnMessagesOnly(waiting, maker, true);
        EXPECT_NE(messages.find("experiment " + maker.experiment + " "), std::string::npos) << messages;
        EXPECT_EQ(messages.find("experiment " + waiting.experiment + " "), std::string::npos) << messages;
    }
}

// Without "outputFiles" in its session file: the library makes the report folder, named from the
// date and time, in the working directory, and the messages come on its standard output.
void leaveTheReportFolderToTheLibrary(const fs::path& scenario)
{
    nlohmann::json session = nlohmann::json::parse(fileContents((scenario / "session.json").string()));
    session["sessionConfiguration"].erase("outputFiles");
    std::ofstream(scenario / "session.json", std::ios::trunc) << session.dump(4);
}

// The text with the name of the folder that the library named from the date in the folder put as
// "<dated>".
std::string withoutDatedFolder(std::string text, const fs::path& folder)
{
    const std::string prefix = fs::canonical(folder).string() + "/";
    for (std::size_t start = text.find(prefix); start != std::string::npos; start = text.find(prefix, start + 1)) {
        const std::size_t nameStart = start + prefix.size();
        const std::size_t nameEnd = text.find_first_of("/\n", nameStart);
        text.replace(nameStart, nameEnd - nameStart, "<dated>");
    }
    return text;
}

// The files of the extension layer's writers (the object writers' ds_oldest_data.out,
// pid_data_rates.out and cyclic_ds_latency.out, the mode and module-state change files) that a run
// left anywhere under the folder, by name, each with its text less the line of its generation time.
// Their owner is let read them for the while: a umask may have left them unreadable, and a later
// run meets them with the mode that the run left.
std::map<std::string, std::string> extensionLayerFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "ds_oldest_data.out" && name != "pid_data_rates.out" && name != "cyclic_ds_latency.out" &&
            name.rfind("mode_ms_changes", 0) != 0) {
            continue;
        }
        const fs::perms mode = fs::status(entry.path()).permissions();
        fs::permissions(entry.path(), fs::perms::owner_read, fs::perm_options::add);
        std::string text;
        for (const std::string& line : quorruntest::linesOf(fileContents(entry.path().string()))) {
            if (line.rfind("# Generation Time:", 0) != 0) {
                text += line + "\n";
            }
        }
        fs::permissions(entry.path(), mode);
        files[name] = text;
    }
    return files;
}

// quor-run as a user that is not root under a umask that takes away from the owner of what the run
// makes reading (0444), writing (0222) or everything (0777), where a file or folder that the run
// makes is not usable by its owner unless the run says so: every message of the run is shown and
// counted as in the plain run, the runtime error file read as it is written, and the report files
// written and found in the report folder that quor-run made (it refused the run: "cannot look for
// report files in <report folder>: Permission denied", and "output directory output: Permission
// denied" for the output directory that it made), or, without "outputFiles", in the folder named
// from the date that the library made. The demo's run, and the busy run, which writes every file of
// the extension layer's writers: each of them is written whole, as in the plain run. Under umask
// 0444 a second and a third run into the same folders meet the files that the run before left
// write-only, and write each of them whole again: the packet-identifier file, whose header is put
// in front of its rows at the end, is written from the rows that its writer kept, never read back
// (a file that its owner may not read, "Cannot write report file .../pid_data_rates.out:
// Permission denied", and the file removed).
TEST_F(RuntimeErrorFileOfOneRunTest, RunUnderAUmaskThatTakesTheOwnersUseAway)
{
    std::vector<std::string> asUser;
    if (geteuid() == 0) {
        const std::string trial = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /bin/true 2>/dev/null";
        if (std::system(trial.c_str()) != 0) {
            GTEST_SKIP() << "running as root, and setpriv cannot run a program as user 65534";
        }
        asUser = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        // That user reaches the run's folder through the test's folder, which is its owner's alone.
        fs::permissions(testFolder(), fs::perms::others_exec, fs::perm_options::add);
    }
    // The demo with two warnings, or the busy run.
    const auto prepare = [this](bool busy, bool outputFiles) {
        freshScenario();
        if (busy) {
            fs::remove_all(scenario());
            busyrun::writeScenario(scenario(), fs::path(QUOR_TEST_DATA_DIR) / ".." / "demo" / "scenario");
        } else {
            ignoreModeUpdates(scenario(), "CAM", 2);
        }
        if (!outputFiles) {
            leaveTheReportFolderToTheLibrary(scenario());
        }
    };
    for (const bool busy : {false, true}) {
        for (const char* mask : {"0444", "0222", "0777"}) {
            for (const bool outputFiles : {true, false}) {
                const std::string row =
                    std::string(busy ? "busy run " : "") + mask + (outputFiles ? "" : " without outputFiles");
                prepare(busy, outputFiles);
                ASSERT_EQ(run(), 0) << row << out_ << err_;
                const std::string plainOut = withoutDatedFolder(out_, folder_);
                const std::string plainErr = err_;
                const std::map<std::string, std::string> plainFiles = extensionLayerFiles(folder_);
                if (busy) {
                    for (const char* name : {"ds_oldest_data.out", "pid_data_rates.out", "cyclic_ds_latency.out",
                                             "mode_ms_changes.out", "mode_ms_changes_EXP_00.out"}) {
                        ASSERT_EQ(plainFiles.count(name), 1u) << row << ": " << name;
                    }
                }

                prepare(busy, outputFiles);
                if (geteuid() == 0) {
                    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
                        ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
                    }
                    ASSERT_EQ(chown(folder_.c_str(), 65534, 65534), 0);
                }
                std::vector<std::string> program = asUser;
                for (const std::string& part : {std::string("/bin/sh"), std::string("-c"),
                                                "umask " + std::string(mask) + " && exec \"$0\" \"$@\"",
                                                std::string(QUOR_RUN_PATH)}) {
                    program.push_back(part);
                }
                const std::vector<std::string> ownArguments(program.begin() + 1, program.end());
                const int runs = std::string(mask) == "0444" && outputFiles ? 3 : 1;
                for (int run = 1; run <= runs; ++run) {
                    const std::string runRow = row + " run " + std::to_string(run);
                    EXPECT_EQ(runFixtureProgram(program[0].c_str(), ownArguments), 0) << runRow << out_ << err_;
                    EXPECT_EQ(withoutDatedFolder(out_, folder_), plainOut) << runRow;
                    EXPECT_EQ(err_, plainErr) << runRow;
                    const std::map<std::string, std::string> files = extensionLayerFiles(folder_);
                    for (const auto& [name, text] : plainFiles) {
                        const auto file = files.find(name);
                        EXPECT_TRUE(file != files.end() && file->second == text)
                            << runRow << ": " << name
                            << (file == files.end() ? " missing" : " not as in the plain run");
                    }
                    EXPECT_EQ(files.size(), plainFiles.size()) << runRow;
                }
            }
        }
    }
}

}  // namespace
