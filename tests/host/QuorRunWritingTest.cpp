// How quor-run writes where its outputs take little: a terminal (the side of a pseudo-terminal that
// programs write, or its master side, which a program that shows quor-run's output may hand it),
// one that takes nothing while a signal ends the run, and a session log that memory could not keep
// whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "FileContents.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::replaceInScenarioCopy;

// What came to the descriptor (a side of a pseudo-terminal, set not to wait), read until it holds
// at least the size or nothing more came within the timeout (a reading that finds nothing first
// takes in what the system has on its way), its line ends "\n" as written where the terminal shows
// them as "\r\n".
std::string readFrom(int descriptor, int timeoutMilliseconds, std::size_t size = std::string::npos)
{
    std::string text;
    char piece[4096];
    for (pollfd readable{descriptor, POLLIN, 0}; text.size() < size;) {
        const ssize_t count = read(descriptor, piece, sizeof piece);
        if (count > 0) {
            text.append(piece, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EAGAIN || poll(&readable, 1, timeoutMilliseconds) <= 0) {
            break;
        }
    }
    for (std::size_t found = text.find("\r\n"); found != std::string::npos; found = text.find("\r\n", found)) {
        text.erase(found, 1);
    }
    return text;
}

// A pseudo-terminal in the modes that it starts with, made by the test, which reads what came there
// only when it chooses, so that the terminal takes nothing more once it is full, as one that its
// user paused. quor-run writes the terminal's own path, and the test reads the master side; or
// quor-run writes the master side (see onTheMasterSide), and the test reads the terminal's own side
// in raw mode.
class PausedTerminal {
public:
    explicit PausedTerminal(bool quorRunWritesTheMasterSide = false) : master_(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname(master_) == nullptr) {
            return;
        }
        path_ = ptsname(master_);
        termios modes{};
        reader_ = quorRunWritesTheMasterSide ? open(path_.c_str(), O_RDWR | O_NOCTTY) : dup(master_);
        if (quorRunWritesTheMasterSide && tcgetattr(reader_, &modes) == 0) {
            cfmakeraw(&modes);
            tcsetattr(reader_, TCSANOW, &modes);
        }
        // A description of the test's own: quor-run's side keeps its modes.
        fcntl(reader_, F_SETFL, O_NONBLOCK);
    }
    ~PausedTerminal()
    {
        close(reader_);
        close(master_);
    }
    PausedTerminal(const PausedTerminal&) = delete;
    PausedTerminal& operator=(const PausedTerminal&) = delete;

    bool opened() const { return reader_ >= 0; }
    int master() const { return master_; }
    const std::string& path() const { return path_; }
    // How much came to the terminal and is not read yet, up to the first 4095 bytes.
    int unread() const
    {
        int count = 0;
        return ioctl(reader_, FIONREAD, &count) == 0 ? count : 0;
    }

    // What came to the terminal, read until it holds at least the size or nothing more came within
    // the timeout; where quor-run writes the terminal's own path, until no other process has it open.
    std::string read(int timeoutMilliseconds, std::size_t size = std::string::npos)
    {
        return readFrom(reader_, timeoutMilliseconds, size);
    }
    // What came to the terminal up to now, read without waiting.
    std::string readNow() { return read(0); }
    // What came to the terminal that quor-run writes by its own path, read once no other process
    // has it open (or after a minute).
    std::string readToTheEnd() { return read(60000); }

private:
    int master_;
    int reader_ = -1;
    std::string path_;
};

// The gate of the tests' opening shim (QUOR_RUN_TEST_OPENING_GATE) for the children started while
// the object lives: each opening of the shim's path makes the file "<gate>.reached", then waits
// until the gate is open.
class OpeningGate {
public:
    OpeningGate(fs::path gate, bool open) : gate_(std::move(gate))
    {
        if (open) {
            this->open();
        }
        setenv("QUOR_RUN_TEST_OPENING_GATE", gate_.c_str(), 1);
    }
    ~OpeningGate()
    {
        unsetenv("QUOR_RUN_TEST_OPENING_GATE");
        fs::remove(gate_);
        fs::remove(reachedFile());
    }
    OpeningGate(const OpeningGate&) = delete;
    OpeningGate& operator=(const OpeningGate&) = delete;

    bool reached() const { return fs::exists(reachedFile()); }
    void open() const { std::ofstream(gate_).close(); }

private:
    fs::path reachedFile() const { return gate_.string() + ".reached"; }

    const fs::path gate_;
};

class QuorRunWritingTest : public quorruntest::QuorRunTest {
protected:
    // The library's message of a timeline named by 50,000 characters makes a line longer than a
    // pseudo-terminal holds.
    void nameTheTimelineLong()
    {
        replaceInScenarioCopy(scenario() / "session.json", "\"segmentTimelineFilePath\": \"demo.itl\"",
                              "\"segmentTimelineFilePath\": \"" + std::string(50000, 'X') + "\"");
    }

    // The arguments of bash that runs the program with the arguments, its standard output the
    // master side of the terminal (which the first argument holds open for it), as a program that
    // shows what quor-run writes hands it that side.
    static std::vector<std::string> onTheMasterSide(const PausedTerminal& terminal, const std::string& program,
                                                    const std::vector<std::string>& arguments)
    {
        const std::string master = std::to_string(terminal.master());
        std::vector<std::string> command = {"-c", "exec \"$@\" >&" + master + " " + master + ">&-",
                                            "/dev/fd/" + master, program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }

    // The arguments of quor-run built with the tests' opening shim, whose gate holds each opening of
    // the path (none fails).
    std::vector<std::string> openingsHeldAt(const std::string& path) const
    {
        std::vector<std::string> arguments = {path, "0", "0"};
        for (const std::string& argument : this->arguments()) {
            arguments.push_back(argument);
        }
        return arguments;
    }

    // The arguments of env that runs quor-run built without the sanitizers with the shim of poll preloaded, which
    // stops its terminal right after quor-run looked that it takes something, then stops the process for the test.
    std::vector<std::string> stoppedAfterTheLook() const
    {
        std::vector<std::string> command = {
            std::string("LD_PRELOAD=") + QUOR_RUN_TERMINAL_STOPPED_AFTER_THE_LOOK_PATH, plainQuorRun()};
        for (const std::string& argument : arguments()) {
            command.push_back(argument);
        }
        return command;
    }

    fs::path gatePath() const { return folder_.parent_path() / "gate"; }
    std::string errFile() const { return (folder_ / "stderr.txt").string(); }
};

// A terminal that takes every line as it comes (the demo's lines fit in what a pseudo-terminal
// holds) costs no opening: quor-run writes it through its descriptor, never opening /proc/self/fd/1
// (the opening shim counts such an opening, which makes the gate's file), and the terminal shows
// what a run into a file writes. quor-run opened the terminal anew for each line, which cost a
// quarter more CPU on a terminal.
TEST_F(QuorRunWritingTest, TerminalThatTakesEachLineCostsNoOpening)
{
    ASSERT_EQ(run(), 0) << err_;
    const std::string inAFile = out_;
    freshScenario();
    PausedTerminal terminal;
    ASSERT_TRUE(terminal.opened());
    const OpeningGate gate(gatePath(), true);
    quorruntest::QuorRunChild child(openingsHeldAt("/proc/self/fd/1"), folder_.string(), errFile(), terminal.path(),
                                    {}, {}, QUOR_RUN_FAILING_OPENING_PATH);
    ASSERT_TRUE(child.started());
    EXPECT_EQ(terminal.readToTheEnd(), inAFile);
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 0) << fileContents(errFile());
    EXPECT_FALSE(gate.reached());
}

// quor-run's standard output the master side of a pseudo-terminal (as a program that shows its
// output hands it), whose other side the test reads in raw mode: every line reaches the other side,
// as a run into a file writes them. Where the terminal takes nothing (the test fills it where
// quor-run stopped once it printed "[1/5] init: ok", and reads it again once quor-run waits for
// it), quor-run opens /proc/self/fd/1 to go on without waiting inside the system (the opening shim
// holds it there until the test has read what came), which makes a new pair rather than the same
// terminal: it goes on through its descriptor. quor-run wrote each line through such an opening, to
// a terminal that nobody has open: no byte reached the other side.
TEST_F(QuorRunWritingTest, MasterSideOfAPseudoTerminal)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    ASSERT_EQ(run(), 0) << err_;
    const std::string firstLine = "[1/5] init: ok\n";
    const std::size_t afterFirstLine = out_.find(firstLine) + firstLine.size();
    freshScenario();
    PausedTerminal terminal(true);
    ASSERT_TRUE(terminal.opened());
    const OpeningGate gate(gatePath(), false);
    const quorruntest::PauseOfQuorRun pause("[1/5] init: ok");
    quorruntest::QuorRunChild child(
        onTheMasterSide(terminal, QUOR_RUN_FAILING_OPENING_PATH, openingsHeldAt("/proc/self/fd/1")),
        folder_.string(), errFile(), "", {}, {}, "/bin/bash");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForStop()) << "quor-run never came to its pause";
    // The test's writes, a character at a time while the terminal takes one, wait for nothing.
    std::string filling;
    for (pollfd writable{terminal.master(), POLLOUT, 0}; poll(&writable, 1, 0) > 0; filling += '.') {
        ASSERT_EQ(write(terminal.master(), ".", 1), 1);
    }
    child.signalAndContinue({});
    ASSERT_TRUE(quorruntest::reachedWhileRunning(child, [&gate] { return gate.reached(); }))
        << "quor-run never waited for the terminal";
    std::string shown = terminal.readNow();
    gate.open();
    const std::string expected = out_.substr(0, afterFirstLine) + filling + out_.substr(afterFirstLine);
    shown += terminal.read(60000, expected.size() - shown.size());
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 0) << fileContents(errFile());
    shown += terminal.readNow();
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected) << shown.substr(0, afterFirstLine + 100);
}

// A signal while quor-run writes a line on a terminal that takes nothing more (its standard
// output, which the scenario's long line fills while the test does not read it): the line is cut
// short, and the notice says so. Where standard error is that terminal as well, the notice starts
// on a line of its own and waits for the terminal (the opening shim holds quor-run where it opens
// the terminal to wait for it, until the test has read what came): it shows whole once the terminal
// goes on, and quor-run then ends by the signal; a further signal while the notice waits ends
// quor-run at once, by that signal. Where standard error is a file, the notice goes there at once,
// without a line end before. quor-run gave the line up half written and counted it "not printed",
// and its notice, which waited for the terminal no longer than a moment, never came; or it waited
// for good in a write to the terminal, which a signal that comes before the write took anything
// does not end.
TEST_F(QuorRunWritingTest, SignalWhileATerminalTakesNothing)
{
    const std::string longLine = "[INFO]    <SKIFF>  Load Timeline File: \"" + std::string(50000, 'X') + "\" ";
    const std::string linesBefore = "[1/5] init: ok\n[INFO]    <SKIFF>  Load Event File: \"demo_events.evf\" \n";
    const std::string notice = "quor-run: 1 line cut short: standard output took nothing more\n"
                               "quor-run: run interrupted; ";
    const struct {
        bool errorToFile;
        int furtherSignal;  // sent while the notice waits for the terminal; 0: none
    } cases[] = {{false, 0}, {false, SIGTERM}, {true, 0}};
    for (const auto& testCase : cases) {
        const std::string name = (testCase.errorToFile ? "standard error in a file, " : "") +
                                 std::string(testCase.furtherSignal != 0 ? "a further signal" : "");
        freshScenario();
        nameTheTimelineLong();
        PausedTerminal terminal;
        ASSERT_TRUE(terminal.opened());
        const OpeningGate gate(gatePath(), false);
        const std::string errors = testCase.errorToFile ? errFile() : "";
        quorruntest::QuorRunChild child(openingsHeldAt("/proc/self/fd/2"), folder_.string(), errors, terminal.path(),
                                        {}, {}, QUOR_RUN_FAILING_OPENING_PATH);
        ASSERT_TRUE(child.started());
        // The terminal holds more than the lines before the long one: quor-run writes the long
        // line, which the terminal cannot take whole.
        ASSERT_TRUE(quorruntest::reachedWhileRunning(child, [&] { return terminal.unread() > 4000; })) << name;
        kill(child.pid(), SIGINT);
        std::string shown;
        if (!testCase.errorToFile) {
            ASSERT_TRUE(quorruntest::reachedWhileRunning(child, [&gate] { return gate.reached(); }))
                << name << ": the notice never waited for the terminal";
            if (testCase.furtherSignal != 0) {
                kill(child.pid(), testCase.furtherSignal);
                EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + testCase.furtherSignal) << name;
                continue;
            }
            shown = terminal.readNow();
            gate.open();
            shown += terminal.readToTheEnd();
        }
        EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + SIGINT) << name;
        // Where standard error is a file, the terminal goes on once quor-run has ended.
        shown += terminal.readToTheEnd();
        const std::string errorText = testCase.errorToFile ? fileContents(errFile()) : shown;
        const std::size_t noticeStart = errorText.find((testCase.errorToFile ? "" : "\n") + notice);
        const std::size_t lastBytes = std::min(errorText.size(), std::size_t{100});
        ASSERT_NE(noticeStart, std::string::npos)
            << name << ": standard error ends in " << errorText.substr(errorText.size() - lastBytes);
        EXPECT_EQ(errorText.find('\n', noticeStart + notice.size() + 1), errorText.size() - 1)
            << errorText.substr(noticeStart);
        EXPECT_EQ(shown.rfind(linesBefore, 0), 0u) << name << ": " << shown.substr(0, 100);
        const std::size_t cutLineEnd = testCase.errorToFile ? shown.size() : noticeStart;
        const std::string cutLine = shown.substr(linesBefore.size(), cutLineEnd - linesBefore.size());
        EXPECT_LT(cutLine.size(), longLine.size()) << name;
        EXPECT_EQ(longLine.rfind(cutLine, 0), 0u) << name << ": " << cutLine.substr(0, 100);
    }
}

// One SIGTERM while quor-run's terminal takes nothing (stopped as by Ctrl-S, here with TCOOFF, and
// not started again while quor-run runs; the signal comes where quor-run stopped once it printed
// "[1/5] init: ok"), as a job runner's cancel or `timeout` without `-k` sends it: the notice waits a
// few seconds for the terminal, then quor-run ends by the signal without it. quor-run waited for the
// terminal for good.
TEST_F(QuorRunWritingTest, OneSignalEndsTheRunWhileTheTerminalIsStopped)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    PausedTerminal terminal;
    ASSERT_TRUE(terminal.opened());
    const quorruntest::PauseOfQuorRun pause("[1/5] init: ok");
    quorruntest::QuorRunChild child(arguments(), folder_.string(), "", terminal.path());
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForStop()) << "quor-run never came to its pause";
    const int stopper = open(terminal.path().c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(stopper, 0);
    ASSERT_EQ(tcflow(stopper, TCOOFF), 0);
    child.signalAndContinue({SIGTERM});
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + SIGTERM) << "-1: still running after a minute";
    tcflow(stopper, TCOON);
    close(stopper);
    EXPECT_EQ(quorruntest::lastLineOf(terminal.readToTheEnd()), "[1/5] init: ok");
}

// One SIGTERM while quor-run's write to its terminal waits inside the system: the terminal stopped
// (as by Ctrl-S) after quor-run looked that it takes something (the window forced by a shim of poll
// preloaded into quor-run, built without the sanitizers, which stops the terminal there, then the
// process for the test). The write holds quor-run's lock, and the system starts it anew after the
// handler: the thread that ends quor-run waits a few seconds for the lock, then ends it by the signal
// without its notice. quor-run waited for the terminal for good.
TEST_F(QuorRunWritingTest, OneSignalEndsTheRunWhileAWriteWaitsInsideTheSystem)
{
    if (plainQuorRun().empty()) {
        GTEST_SKIP() << NO_PLAIN_QUOR_RUN;
    }
    PausedTerminal terminal;
    ASSERT_TRUE(terminal.opened());
    quorruntest::QuorRunChild child(stoppedAfterTheLook(), folder_.string(), errFile(), terminal.path(), {}, {},
                                    "/usr/bin/env");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForStop()) << "the shim never stopped quor-run";
    child.signalAndContinue({SIGTERM});
    EXPECT_EQ(child.wait(std::chrono::seconds(30)), 1000 + SIGTERM) << "-1: still running after 30 seconds";
    EXPECT_EQ(fileContents(errFile()), "");
}

// A second signal while quor-run's write to its terminal waits inside the system (as above, SIGTERM,
// then SIGINT as soon as quor-run goes on, which may come before the first has reached its handler or
// while the thread that ends quor-run waits for the lock) ends quor-run at once, by one of the two,
// without the notice, well within the bound that the first waits for the lock. The second signal did
// nothing there: quor-run ended by the first once that bound (3 seconds) had passed.
TEST_F(QuorRunWritingTest, SecondSignalEndsTheRunAtOnceWhileAWriteWaitsInsideTheSystem)
{
    if (plainQuorRun().empty()) {
        GTEST_SKIP() << NO_PLAIN_QUOR_RUN;
    }
    PausedTerminal terminal;
    ASSERT_TRUE(terminal.opened());
    quorruntest::QuorRunChild child(stoppedAfterTheLook(), folder_.string(), errFile(), terminal.path(), {}, {},
                                    "/usr/bin/env");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForStop()) << "the shim never stopped quor-run";
    const auto continued = std::chrono::steady_clock::now();
    child.signalAndContinue({SIGTERM});
    kill(child.pid(), SIGINT);
    const int status = child.wait(std::chrono::seconds(30));
    const auto took = std::chrono::steady_clock::now() - continued;
    EXPECT_TRUE(status == 1000 + SIGTERM || status == 1000 + SIGINT) << status;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 3000)
        << "milliseconds: ended by the first signal once its bound had passed";
    EXPECT_EQ(fileContents(errFile()), "");
}

// Memory that runs out for good while quor-run copies the messages that the library hands it
// (every allocation of its hand-over failing from the first on), on the demo with 200 mode updates
// that the executor ignores (a warning and an INFO each): every message is shown and counted all
// the same, but beyond the room made beforehand (64 messages) those of a call are never logged. The
// session log holds the messages kept, in the order shown; a line on standard error and the
// summary say how many it lacks, and those with the logged ones are the messages shown. The log
// lacked them with no word but "quor-run: out of memory". Runs without quor-run's second thread,
// so that the allocations are numbered alike in every run.
TEST_F(QuorRunWritingTest, SessionLogSaysTheMessagesThatMemoryCouldNotKeep)
{
    const std::vector<quorruntest::ResourceLimit> noSecondThread = {{RLIMIT_STACK, rlim_t{1} << 40}};
    const std::string handOver = "_ZN7quorrun15LibraryMessages14messageWrittenERK14WrittenMessage";
    std::string updates;
    for (int update = 0; update < 200; ++update) {
        updates += "1-Mar-2031_01:10:00 CAM ON\n";
    }
    const auto runFailing = [&](const std::string& failing) {
        freshScenario();
        replaceInScenarioCopy(scenario() / "TIMELINE/demo.itl", "1-Mar-2031_02:30:00 CAM * CAM_OFF\n",
                              updates + "1-Mar-2031_02:30:00 CAM * CAM_OFF\n");
        return runFixtureProgram(QUOR_RUN_FAILING_ALLOCATIONS_PATH, {failing}, noSecondThread,
                                 std::chrono::seconds(120));
    };
    const std::string notedFile = (folder_.parent_path() / "hand_over_allocations.txt").string();
    ASSERT_EQ(runFailing("inside:" + handOver + ":" + notedFile), 0) << err_;
    const std::string usualErrorLines = err_;
    const std::string usualSummary = quorruntest::lastLineOf(out_);
    const std::string noErrors = "Summary: 0 errors, ";
    ASSERT_EQ(usualSummary.rfind(noErrors, 0), 0u) << usualSummary;
    const std::size_t countsEnd = usualSummary.find(';');
    long first = 0;
    ASSERT_TRUE(std::ifstream(notedFile) >> first);

    EXPECT_EQ(runFailing("from:" + std::to_string(first) + ":" + handOver), 1);
    const std::vector<std::string> shown = printedMessages();
    const std::vector<std::string> logged = loggedLines();
    const std::size_t lacking = shown.size() - logged.size();
    EXPECT_GT(lacking, 200u);
    // The logged messages are some of those shown, in order.
    auto next = shown.begin();
    for (const std::string& line : logged) {
        next = std::find(next, shown.end(), line);
        ASSERT_NE(next, shown.end()) << line;
        ++next;
    }
    EXPECT_EQ(err_, usualErrorLines + "quor-run: out of memory\nquor-run: the session log output/session_log.json " +
                        "lacks " + std::to_string(lacking) + " messages that memory could not keep\n");
    EXPECT_EQ(quorruntest::lastLineOf(out_), "Summary: 1 error, " +
                                                 usualSummary.substr(noErrors.size(), countsEnd - noErrors.size()) +
                                                 ", " + std::to_string(lacking) + " messages not logged" +
                                                 usualSummary.substr(countsEnd));
}

// The demo with the mode updates that the executor ignores (a warning and an INFO each).
void addIgnoredModeUpdates(const fs::path& scenario, int count)
{
    std::string updates;
    for (int update = 0; update < count; ++update) {
        updates += "1-Mar-2031_01:10:00 CAM ON\n";
    }
    replaceInScenarioCopy(scenario / "TIMELINE/demo.itl", "1-Mar-2031_02:30:00 CAM * CAM_OFF\n",
                          updates + "1-Mar-2031_02:30:00 CAM * CAM_OFF\n");
}

// Under limits of the address space (ulimit -v) at which memory runs out while the library runs the
// timeline (3000 ignored mode updates), taken in steps below the least limit under which the run goes
// as without one (found by halving, as it depends on the build: quor-run built without the
// sanitizers): where the session log stays, the messages that it lacks are said once, after its last
// writing, with the summary's count; where memory ran out before it was written, that it was not
// written. The line counted the log of phase 4, which the log written again after the close replaces
// with the messages held meanwhile: 64 more than the summary.
TEST_F(QuorRunWritingTest, SessionLogGapSaidOnceWithTheSummarysCount)
{
    if (plainQuorRun().empty()) {
        GTEST_SKIP() << NO_PLAIN_QUOR_RUN;
    }
    const auto runUnder = [this](rlim_t kilobytes) {
        freshScenario();
        addIgnoredModeUpdates(scenario(), 3000);
        const std::vector<quorruntest::ResourceLimit> limits = {{RLIMIT_AS, kilobytes * 1024}};
        return run(arguments(), {}, kilobytes == 0 ? std::vector<quorruntest::ResourceLimit>{} : limits,
                   std::chrono::seconds(60), plainQuorRun());
    };
    ASSERT_EQ(runUnder(0), 0) << err_;
    const std::string usualOutput = out_;
    rlim_t tooTight = 4096;
    rlim_t enough = 1 << 20;
    while (enough - tooTight > 64) {
        const rlim_t limit = (tooTight + enough) / 2;
        runUnder(limit);
        (out_ == usualOutput && err_.empty() ? enough : tooTight) = limit;
    }
    int gaps = 0;
    for (rlim_t limit = enough - 64; limit + 4096 > enough; limit -= 64) {
        runUnder(limit);
        const std::string summary = quorruntest::lastLineOf(out_);
        const std::size_t countEnd = summary.find(" not logged;");
        if (countEnd == std::string::npos) {
            continue;
        }
        const std::size_t countStart = summary.rfind(", ", countEnd) + 2;
        const std::string count = summary.substr(countStart, countEnd - countStart);
        const std::string log = (output() / "session_log.json").string();
        const std::string said = fs::exists(log) ? "quor-run: the session log output/session_log.json lacks " + count +
                                                        " that memory could not keep\n"
                                                  : "quor-run: cannot write the session log output/session_log.json: " +
                                                        std::string(std::strerror(ENOMEM)) + "\n";
        EXPECT_EQ(linesHolding("quor-run: the session log "), fs::exists(log) ? 1 : 0) << limit << "\n" << err_;
        EXPECT_NE(err_.find(said), std::string::npos) << limit << "\n" << err_;
        gaps += fs::exists(log) ? 1 : 0;
    }
    EXPECT_GT(gaps, 0) << "no limit left the session log with a gap";
}

// Memory that runs out for good once the library has written the output timeline (every allocation
// from the first after that call on failing, the library's and quor-run's, without quor-run's second
// thread, so that the allocations are numbered alike in every run): no session log is written, and a
// line says so, naming it, after "quor-run: out of memory". That line alone was said.
TEST_F(QuorRunWritingTest, SessionLogThatMemoryLeftUnwrittenIsSaid)
{
    const std::vector<quorruntest::ResourceLimit> noSecondThread = {{RLIMIT_STACK, rlim_t{1} << 40}};
    const std::string notedFile = (folder_.parent_path() / "output_timeline_allocations.txt").string();
    ASSERT_EQ(runFixtureProgram(QUOR_RUN_FAILING_ALLOCATIONS_PATH, {"inside:sgi_writeOutputTimeline:" + notedFile},
                                noSecondThread),
              0)
        << err_;
    const std::string usualErrorLines = err_;
    long last = 0;
    for (std::ifstream noted(notedFile); noted >> last;) {
    }
    ASSERT_GT(last, 0);
    freshScenario();
    EXPECT_EQ(runFixtureProgram(QUOR_RUN_FAILING_ALLOCATIONS_PATH, {std::to_string(last + 1)}, noSecondThread), 1);
    EXPECT_EQ(err_, usualErrorLines + "quor-run: out of memory\nquor-run: cannot write the session log " +
                        "output/session_log.json: " + std::strerror(ENOMEM) + "\n");
    EXPECT_FALSE(fs::exists(output() / "session_log.json"));
}

}  // namespace
