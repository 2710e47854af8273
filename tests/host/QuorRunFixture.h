// The fixture of quor-run's tests: a fresh copy of the demo scenario for each test, quor-run run
// there as a child process, and what it printed and logged.
#ifndef QUOR_RUN_FIXTURE_H
#define QUOR_RUN_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "FileContents.h"
#include "QuorRunChild.h"
#include "TestFolder.h"

namespace quorruntest {

namespace fs = std::filesystem;

// Replaces the first occurrence of a text in a file of the scenario.
inline void replaceInScenarioCopy(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = fileContents(file.string());
    const std::size_t found = text.find(from);
    ASSERT_NE(found, std::string::npos) << from;
    std::ofstream(file, std::ios::trunc) << text.replace(found, from.size(), to);
}

// A fresh copy of the demo scenario in a folder of its own, run there with relative paths: the
// scenario root "scenario" and the session file "scenario/session.json", both taken from the
// working directory.
class QuorRunTest : public ::testing::Test {
protected:
    void SetUp() override { freshScenario(); }

    // The test's folder anew with an untouched copy of the demo scenario.
    void freshScenario()
    {
        folder_ = fs::path(testFolder()) / "run";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy(fs::path(QUOR_TEST_DATA_DIR) / ".." / "demo" / "scenario", scenario(), fs::copy_options::recursive);
    }

    // quor-run built without the sanitizers, for the tests under limits of the address space or of
    // the descriptors, which the sanitizers' quor-run cannot meet (see AddressSanitizerBuild.h): the
    // build's own, or in a build with the sanitizers the one that QUOR_PLAIN_QUOR_RUN names (the test
    // command builds it); empty when none is named, and those tests are skipped with this reason.
    static std::string plainQuorRun() { return QUOR_RUN_PLAIN_PATH; }
    static constexpr const char* NO_PLAIN_QUOR_RUN =
        "no quor-run built without the sanitizers (configure with -DQUOR_PLAIN_QUOR_RUN=<its path>)";

    // unshare, which runs quor-run as the first process of a namespace of processes of its own (as in
    // a container), where the system makes one; the tests that need it skip with this reason.
    static constexpr const char* UNSHARE_OF_PROCESSES = "/usr/bin/unshare";
    static bool namespaceOfProcessesAvailable()
    {
        const std::string trial = std::string(UNSHARE_OF_PROCESSES) + " --pid --fork true >/dev/null 2>&1";
        return fs::exists(UNSHARE_OF_PROCESSES) && std::system(trial.c_str()) == 0;
    }
    static constexpr const char* NO_NAMESPACE_OF_PROCESSES = "no namespace of processes of its own for quor-run";

    fs::path scenario() const { return folder_ / "scenario"; }
    fs::path reportFolder() const { return scenario() / "OUTPUT"; }
    fs::path output() const { return folder_ / "output"; }
    std::vector<std::string> arguments() const { return {"scenario", "scenario/session.json", "output"}; }

    // Runs quor-run (or the program, a build of it) to its end, with the signals ignored and the
    // limits set; its exit status, standard output and standard error. A run still going after the
    // time limit is killed, with exit status -1.
    int run(const std::vector<std::string>& arguments, const std::vector<int>& ignoredSignals = {},
            const std::vector<quorruntest::ResourceLimit>& limits = {},
            std::chrono::seconds timeLimit = std::chrono::seconds(300), const std::string& program = QUOR_RUN_PATH)
    {
        const std::string outFile = (folder_ / "stdout.txt").string();
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, ignoredSignals, limits,
                                        program);
        EXPECT_TRUE(child.started());
        const int status = child.wait(timeLimit);
        out_ = fileContents(outFile);
        err_ = fileContents(errFile);
        return status;
    }
    int run() { return run(arguments()); }

    // Runs quor-run on the scenario, stopped at the pause point of its test build, where atTheStop
    // runs and it gets the signals (none: it only goes on), with the limits set; its exit status
    // (1000 plus the signal that ended it), the lines of its standard output (a pipe) in lines, and
    // its standard error in err_. -1 where it never stopped there.
    int runStoppedAt(const std::string& point, const std::function<void()>& atTheStop, const std::vector<int>& signals,
                     std::vector<std::string>& lines, const std::vector<quorruntest::ResourceLimit>& limits = {})
    {
        const quorruntest::PauseOfQuorRun pause(point);
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, "", {}, limits);
        if (!child.started() || !child.waitForStop()) {
            return -1;
        }
        atTheStop();
        child.signalAndContinue(signals);
        for (std::string line; child.readLine(line);) {
            lines.push_back(line);
        }
        const int status = child.wait(std::chrono::seconds(60));
        err_ = fileContents(errFile);
        return status;
    }

    // Runs quor-run on the scenario to its end with its standard output and error on one pipe and
    // the limits set; its exit status and what it wrote (in out_).
    int runWithOutputOnAPipe(const std::vector<quorruntest::ResourceLimit>& limits)
    {
        quorruntest::QuorRunChild child(arguments(), folder_.string(), "", "", {}, limits);
        EXPECT_TRUE(child.started());
        out_.clear();
        err_.clear();
        for (std::string line; child.readLine(line);) {
            out_ += line + "\n";
        }
        return child.wait(std::chrono::seconds(300));
    }

    // A program of quor-run's own source built with a fixture of the tests, run to its end as
    // run() runs quor-run: its own arguments first, then quor-run's, under the limits; out_ and
    // err_ hold what came on standard output and error.
    int runFixtureProgram(const char* program, const std::vector<std::string>& ownArguments,
                          const std::vector<quorruntest::ResourceLimit>& limits = {},
                          std::chrono::seconds timeout = std::chrono::seconds(300))
    {
        std::vector<std::string> arguments = ownArguments;
        for (const std::string& argument : this->arguments()) {
            arguments.push_back(argument);
        }
        const std::string outFile = (folder_ / "stdout.txt").string();
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, {}, limits, program);
        EXPECT_TRUE(child.started());
        const int status = child.wait(timeout);
        out_ = fileContents(outFile);
        err_ = fileContents(errFile);
        return status;
    }

    // quor-run run to its end as run() runs it, with the failing-th opening of the path (the text
    // as quor-run passes it to the system) failing with the error number.
    int runWithFailingOpening(const std::string& path, long failing, int error)
    {
        return runFixtureProgram(QUOR_RUN_FAILING_OPENING_PATH, {path, std::to_string(failing), std::to_string(error)});
    }

    // The summary line of a run that wrote report files, with its counts.
    std::string summary(const std::string& counts) const
    {
        return "Summary: " + counts + "; report files in " + fs::absolute(reportFolder()).string();
    }

    nlohmann::json sessionLog() const
    {
        std::ifstream file(output() / "session_log.json");
        return nlohmann::json::parse(file);
    }

    // Every message of the session log file as it is printed: in the layout of the library's
    // session log with "file:line: " before the text where the engine names them, or as it came
    // when it has no module.
    std::vector<std::string> loggedLines() const
    {
        std::vector<std::string> lines;
        for (const nlohmann::json& entry : sessionLog()) {
            const std::string text = entry["text"];
            if (entry["module"] == "") {
                lines.push_back(text);
                continue;
            }
            const std::string label = "[" + entry["severity"].get<std::string>() + "]";
            const std::string time = entry["time"];
            std::string location;
            if (entry.contains("file")) {
                location = entry["file"].get<std::string>() + ":";
                location += entry.contains("line") ? std::to_string(entry["line"].get<int>()) + ": " : " ";
            }
            lines.push_back(fmt::format("{:<9} <{}> {} {}{} ", label, entry["module"].get<std::string>(),
                                        time.empty() ? time : time.substr(0, time.size() - 1), location, text));
        }
        return lines;
    }

    // The lines of standard output that are not quor-run's own (phase lines, the files written
    // and the summary).
    std::vector<std::string> printedMessages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : linesOf(out_)) {
            const bool phaseLine = line.size() > 6 && line[0] == '[' && line.compare(2, 4, "/5] ") == 0;
            if (!phaseLine && line.rfind("written:", 0) != 0 && line.rfind("  ", 0) != 0 &&
                line.rfind("Summary: ", 0) != 0) {
                messages.push_back(line);
            }
        }
        return messages;
    }

    // How many of the lines hold the text.
    static long linesHolding(const std::vector<std::string>& lines, const std::string& text)
    {
        return std::count_if(lines.begin(), lines.end(),
                             [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // How many lines of standard output and standard error hold the text.
    long linesHolding(const std::string& text) const { return linesHolding(linesOf(out_ + err_), text); }

    // Each message of the session log is printed on one line only: no other line of standard
    // output or error holds its text.
    void expectEveryLoggedTextPrintedOnce(const std::string& name) const
    {
        const std::vector<std::string> logged = loggedLines();
        const std::vector<std::string> printed = linesOf(out_ + err_);
        for (const nlohmann::json& entry : sessionLog()) {
            const std::string text = entry["text"];
            EXPECT_EQ(linesHolding(printed, text), linesHolding(logged, text)) << name << ": " << entry;
        }
    }

    // The child, stopped before the library's first call, gets SIGINT: it ends by the signal after
    // the notice that the run did not start, prints nothing, and leaves neither the output directory
    // nor the report folder.
    void expectInterruptedBeforeTheRun(QuorRunChild& child, const std::string& outFile, const std::string& errFile)
    {
        child.signalAndContinue({SIGINT});
        EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + SIGINT);
        EXPECT_EQ(fileContents(errFile), "quor-run: interrupted before the run started\n");
        EXPECT_EQ(fileContents(outFile), "");
        EXPECT_FALSE(std::filesystem::exists(output()));
        EXPECT_FALSE(std::filesystem::exists(reportFolder()));
    }

    // quor-run with its standard output on a pipe or in a file, interrupted by SIGINT once the
    // run has opened its report files (so that the library has printed the run's first messages);
    // its exit status, and standard output and error up to the interruption.
    int runInterrupted(bool outputOnPipe)
    {
        const std::string outFile = outputOnPipe ? "" : (folder_ / "stdout.txt").string();
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, outFile);
        EXPECT_TRUE(child.started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!fs::exists(reportFolder() / "modes.out") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(child.pid(), SIGINT);
        out_.clear();
        for (std::string line; child.readLine(line);) {
            out_ += line + "\n";
        }
        const int status = child.wait(std::chrono::seconds(60));
        if (!outputOnPipe) {
            out_ = fileContents(outFile);
        }
        err_ = fileContents(errFile);
        return status;
    }

    fs::path folder_;
    std::string out_;
    std::string err_;
};

}  // namespace quorruntest

#endif
