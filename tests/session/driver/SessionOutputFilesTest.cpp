// The answer of the outputs that a session wrote (sessionOutputFiles) and the host's news of each
// output as the session opens it (SessionHost::outputOpened), from the record of the session's
// files: after a run, the report files written whole and the runtime error file, then, after the
// output timeline is written, its two files; each opening told once, in order; nothing outside a
// session. Under a limit of the files' size (RLIMIT_FSIZE, SIGXFSZ ignored), a report file cut
// short is not whole (and removed), every other whole. Each session runs in a child process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BusyRunScenario.h"
#include "ForkedCalls.h"
#include "FileContents.h"
#include "RecordingHost.h"
#include "ScenarioGenerator.h"
#include "SessionExports.h"
#include "SessionScenario.h"

namespace {

namespace fs = std::filesystem;

std::string roleName(SessionOutputFile::Role role)
{
    switch (role) {
    case SessionOutputFile::Role::reportFile:
        return "report file";
    case SessionOutputFile::Role::outputFile:
        return "output file";
    default:
        return "runtime error file";
    }
}

std::string writingName(SessionOutputFile::Writing writing)
{
    switch (writing) {
    case SessionOutputFile::Writing::whole:
        return "whole";
    case SessionOutputFile::Writing::notWhole:
        return "not whole";
    default:
        return "under way";
    }
}

// Sends the answer, one output a line "role|path|writing", after a line with the name of the moment.
void sendOutputs(const ForkedLineSender& send, const std::string& moment)
{
    send(moment);
    for (const SessionOutputFile& output : sessionOutputFiles()) {
        send(roleName(output.role) + "|" + output.path + "|" + writingName(output.writing));
    }
}

struct OutputsOfARun {
    // The lines of each moment: before the session, after the run, after the output timeline,
    // after the close, and what the host was told.
    std::vector<std::string> before, afterRun, afterTimeline, afterClose, opened;
};

OutputsOfARun runSession(const SessionScenario& scenario, rlim_t limitBytes)
{
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            if (limitBytes > 0) {
                signal(SIGXFSZ, SIG_IGN);
                const struct rlimit limit = {limitBytes, limitBytes};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            RecordingHost host;
            setSessionHost(&host, PrintedMessages::handedOver);
            sendOutputs(send, "before");
            sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str());
            sgi_executeTimeline();
            sendOutputs(send, "after run");
            sgi_writeOutputTimeline(scenario.path("OUTPUT/segments.json").c_str(),
                                    scenario.path("OUTPUT/segments.txt").c_str());
            sendOutputs(send, "after timeline");
            sgi_close();
            sendOutputs(send, "after close");
            setSessionHost(nullptr, PrintedMessages::printed);
            send("opened");
            for (const auto& [role, path] : host.opened) {
                send(roleName(role) + "|" + path);
            }
        },
        60);
    EXPECT_EQ(run.ending, "exit status 0");
    OutputsOfARun outputs;
    std::vector<std::string>* moment = nullptr;
    for (const std::string& line : run.lines) {
        if (line == "before" || line == "after run" || line == "after timeline" || line == "after close" ||
            line == "opened") {
            moment = line == "before"           ? &outputs.before
                     : line == "after run"      ? &outputs.afterRun
                     : line == "after timeline" ? &outputs.afterTimeline
                     : line == "after close"    ? &outputs.afterClose
                                                : &outputs.opened;
        } else if (moment != nullptr) {
            moment->push_back(line);
        }
    }
    return outputs;
}

// The entry's line without its writing.
std::string withoutWriting(const std::string& line)
{
    return line.substr(0, line.rfind('|'));
}

TEST(SessionOutputFilesTest, TheAnswerListsTheOutputsOfTheSessionAsItOpenedThem)
{
    const SessionScenario scenario("../demo/scenario");
    const OutputsOfARun outputs = runSession(scenario, 0);
    EXPECT_TRUE(outputs.before.empty());
    EXPECT_TRUE(outputs.afterClose.empty());
    ASSERT_GE(outputs.afterRun.size(), 3u);
    EXPECT_EQ(outputs.afterRun[0], "runtime error file|" + scenario.path("OUTPUT/runtime_errors.log") + "|under way");
    for (std::size_t index = 1; index < outputs.afterRun.size(); ++index) {
        const std::string& line = outputs.afterRun[index];
        EXPECT_EQ(line.rfind("report file|" + scenario.path("OUTPUT/"), 0), 0u) << line;
        EXPECT_EQ(line.substr(line.rfind('|') + 1), "whole") << line;
        EXPECT_TRUE(fs::exists(line.substr(line.find('|') + 1, line.rfind('|') - line.find('|') - 1))) << line;
    }
    std::vector<std::string> afterTimeline = outputs.afterRun;
    afterTimeline.push_back("output file|" + scenario.path("OUTPUT/segments.json") + "|whole");
    afterTimeline.push_back("output file|" + scenario.path("OUTPUT/segments.txt") + "|whole");
    EXPECT_EQ(outputs.afterTimeline, afterTimeline);
    std::vector<std::string> opened;
    for (const std::string& line : afterTimeline) {
        opened.push_back(withoutWriting(line));
    }
    EXPECT_EQ(outputs.opened, opened);
}

// The demo under 1 KiB, and the busy run under 1280 bytes, where the rows of pid_data_rates.out
// alone would fit and the write of its header and rows at the end of the run falls short.
TEST(SessionOutputFilesTest, AReportFileCutShortIsNotWhole)
{
    for (const bool busy : {false, true}) {
        const SessionScenario scenario("../demo/scenario");
        if (busy) {
            fs::remove_all(scenario.root());
            busyrun::writeScenario(scenario.root(), fs::path(QUOR_TEST_DATA_DIR) / "../demo/scenario");
        }
        const OutputsOfARun outputs = runSession(scenario, busy ? 1280 : 1024);
        std::vector<std::string> notWhole;
        for (const std::string& line : outputs.afterRun) {
            if (line.rfind("report file|", 0) != 0) {
                continue;
            }
            const std::string path = line.substr(line.find('|') + 1, line.rfind('|') - line.find('|') - 1);
            const std::string writing = line.substr(line.rfind('|') + 1);
            // A report file cut short is removed: one that is there was written whole.
            EXPECT_EQ(writing, fs::exists(path) ? "whole" : "not whole") << line;
            if (writing == "not whole") {
                notWhole.push_back(path.substr(path.rfind('/') + 1));
            }
        }
        EXPECT_FALSE(notWhole.empty()) << busy;
        if (busy) {
            EXPECT_NE(std::find(notWhole.begin(), notWhole.end(), "pid_data_rates.out"), notWhole.end());
        }
    }
}

// A run that the executor stopped on an error (a generated scenario whose starts never settle
// within a step) closes its report files at the end of the run, as any run does: each is whole in
// the answer after the run. They stayed open, under way, until the process ended, which alone
// wrote what they still held.
TEST(SessionOutputFilesTest, TheReportFilesOfARunStoppedByAnErrorAreClosedWithTheRun)
{
    const SessionScenario scenario("../demo/scenario");
    fs::remove_all(scenario.root());
    ScenarioGenerator(10, true).write(scenario.root());
    const OutputsOfARun outputs = runSession(scenario, 0);
    ASSERT_NE(fileContents(scenario.path("OUTPUT/runtime_errors.log")).find("Maximum recursion level exceeded"),
              std::string::npos);
    std::size_t reportFiles = 0;
    for (const std::string& line : outputs.afterRun) {
        if (line.rfind("report file|", 0) == 0) {
            EXPECT_EQ(line.substr(line.rfind('|') + 1), "whole") << line;
            ++reportFiles;
        }
    }
    EXPECT_GT(reportFiles, 0u);
}

// A run that the executor stops on an error in its eleventh step (KEEP, the state action of S_ON,
// which the timeline's WARM puts the heater in at 00:10, restarts itself for ever) with every report
// file asked for: the files of the extension layer's object writers are closed with the run, as
// its other report files are, each whole in the answer right after the run. They stayed open,
// under way, until the session's close. Each holds what the run wrote up to its stop: a row of the
// packet identifiers (none here) at each step up to the stop, whose header goes in front of them
// at the end of a run only; the oldest data's header (no pass ended); no latency table, which is
// written at the end of a run only.
TEST(SessionOutputFilesTest, TheExtensionLayersFilesOfARunStoppedByAnErrorAreClosedWithTheRun)
{
    const SessionScenario scenario("session/driver/data/repeat_action_restart_cycle");
    const std::string on = "Module_state: S_ON\nMS_power: 1 [W]\nRepeat_action: KEEP\n";
    const std::string off = "Module_state: S_OFF\nMS_power: 5 [W]\n";
    scenario.replace("EDF/heater.edf", on + off, off + on);
    scenario.replace("EDF/heater.edf", "Global_actions: GO", "Global_actions: GO WARM");
    scenario.replace("EDF/heater.edf", "Nr_of_actions: 3\n",
                     "Nr_of_actions: 4\nAction: WARM\nDuration: 60 [seconds]\nUpdate_at_start: MS HEATER S_ON\n");
    scenario.replace("TIMELINE/heater.itl", "1-Jan-2030_00:25:00",
                     "1-Jan-2030_00:10:00 CAM * WARM\n1-Jan-2030_00:25:00");
    scenario.write("CONFIG/quor.cfg", "Mission: Kiwi\nOutput_files: ALL\n");
    const OutputsOfARun outputs = runSession(scenario, 0);
    ASSERT_NE(fileContents(scenario.path("OUTPUT/runtime_errors.log")).find("Maximum recursion level exceeded"),
              std::string::npos);
    std::vector<std::string> objectWritersFiles;
    for (const std::string& line : outputs.afterRun) {
        if (line.rfind("report file|", 0) != 0) {
            continue;
        }
        EXPECT_EQ(line.substr(line.rfind('|') + 1), "whole") << line;
        const std::string path = withoutWriting(line);
        const std::string name = path.substr(path.rfind('/') + 1);
        if (name == "ds_oldest_data.out" || name == "pid_data_rates.out" || name == "cyclic_ds_latency.out") {
            objectWritersFiles.push_back(name);
        }
    }
    EXPECT_EQ(objectWritersFiles,
              (std::vector<std::string>{"ds_oldest_data.out", "pid_data_rates.out", "cyclic_ds_latency.out"}));
    std::string rows;
    for (int minute = 0; minute <= 10; ++minute) {
        rows += std::string("01-Jan-2030_00:") + (minute < 10 ? "0" : "") + std::to_string(minute) + ":00,\n";
    }
    EXPECT_EQ(scenario.read("OUTPUT/pid_data_rates.out"), rows);
    EXPECT_EQ(scenario.read("OUTPUT/ds_oldest_data.out"), "Time\n\n\n");
    EXPECT_EQ(scenario.read("OUTPUT/cyclic_ds_latency.out"), "");
    EXPECT_TRUE(outputs.afterClose.empty());
}

}  // namespace

// A host that shows the progress of a run asks for the answer on a thread of its own while its
// main thread makes the calls: each answer is the record as it stands at one moment, whatever
// the session notes, grows or releases meanwhile. Sessions of a generated scenario that writes
// more outputs than the record's first array holds, asked throughout (a use of memory that the
// record released meanwhile ends the child under the sanitizers).
TEST(SessionOutputFilesTest, TheAnswerIsSafeFromAnotherThread)
{
    const SessionScenario scenario("../demo/scenario");
    fs::remove_all(scenario.root());
    ScenarioGenerator(3).write(scenario.root());
    scenario.replace("CONFIG/quor.cfg", "Output_files: POWER_AVG DATA_RATE_AVG CONFLICTS MODE_CHANGES MODES PASSES "
                                        "DS_FILLRATE FINAL_STATES",
                     "Output_files: ALL");
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            RecordingHost host;
            setSessionHost(&host, PrintedMessages::handedOver);
            std::atomic<bool> stop{false};
            std::atomic<std::size_t> most{0};
            std::thread asking([&] {
                while (!stop.load()) {
                    most = std::max(most.load(), sessionOutputFiles().size());
                }
            });
            for (int session = 0; session < 8; ++session) {
                sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str());
                sgi_executeTimeline();
                sgi_writeOutputTimeline(scenario.path("OUTPUT/segments.json").c_str(),
                                        scenario.path("OUTPUT/segments.txt").c_str());
                sgi_close();
            }
            stop = true;
            asking.join();
            send(std::to_string(most.load()));
        },
        120);
    ASSERT_EQ(run.ending, "exit status 0");
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_GT(std::stoul(run.lines[0]), 16u);
}
