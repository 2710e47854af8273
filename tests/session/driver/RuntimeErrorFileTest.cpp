// The runtime error file when its writes fail, here at a limit of the file's size (set in a child
// process, SIGXFSZ ignored), for the timeline executor's messages written to it: from the message
// whose write fails on, the messages go to standard output after a line that says why, the message
// that the failure cut whole, and an Info that goes on with the executor's Warning after that
// Warning's lines, which the file holds already. A host is handed each message once, with its own
// module and where it went. The failure is told once; a later opening writes to its file again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileContents.h"
#include "ForkedCalls.h"
#include "QUORGlobal.h"
#include "RecordingHost.h"
#include "RuntimeErrorFile.h"
#include "TEErrorHandler.h"
#include "TestFolder.h"

namespace {

// The executor's messages of the test: two Warnings, an Info that goes on with the second, and a
// Warning after them.
struct ExecutorMessage {
    int32_t severity;
    const char* text;
    const char* written;
};

const ExecutorMessage kMessages[] = {
    {QUOR_WARNING, "Action CAM_ON ignored", "TimelineExecutor: Warning: Action CAM_ON ignored\n"},
    {QUOR_WARNING, "Mode change ignored", "TimelineExecutor: Warning: Mode change ignored\n"},
    {QUOR_INFO, "Mode updates only allowed in mode detail level",
     "   Info: Mode updates only allowed in mode detail level\n"},
    {QUOR_WARNING, "50% of the store used", "TimelineExecutor: Warning: 50%% of the store used\n"},
};

std::string allWritten()
{
    std::string text;
    for (const ExecutorMessage& message : kMessages) {
        text += message.written;
    }
    return text;
}

// What the host was handed of a message, as one line.
std::string handedOver(const RecordedMessage& message)
{
    const char* destination = message.destination == MessageDestination::runtimeErrorFile ? "file"
                              : message.destination == MessageDestination::standardOutput ? "stdout"
                                                                                          : "stderr";
    return std::string(destination) + (message.fallBack ? " fall-back" : "") + " | " + message.module + " | " +
           message.severity + " | " + message.text + " | " + (writtenAgainIsWritten(message) ? "" : "not ") +
           "written again";
}

struct LimitedRun {
    int writeError = 0;
    int laterWriteError = 0;
    std::vector<std::string> handed;
    std::string printed;
};

// The executor's messages written to the runtime error file at path, with the file-size limit.
LimitedRun writeWithLimit(const std::string& path, const std::string& again, rlim_t limitBytes)
{
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {limitBytes, limitBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
            int printed[2];
            if (pipe(printed) != 0 || dup2(printed[1], STDOUT_FILENO) < 0) {
                return;
            }
            RecordingHost host;
            setSessionHost(&host, PrintedMessages::printed);
            RuntimeErrorFile file;
            TESetErrorFile(file.open(path));
            for (const ExecutorMessage& message : kMessages) {
                TEReportError(message.severity, message.text);
            }
            send(std::to_string(file.takeWriteError()));
            send(std::to_string(file.takeWriteError()));
            file.open(again);
            file.writeMessage("five\n", false);
            file.close();
            TEResetErrorFile();
            TEResetDirectErrors();
            setSessionHost(nullptr, PrintedMessages::printed);
            send(std::to_string(file.takeWriteError()));
            for (const RecordedMessage& message : host.messages) {
                send(handedOver(message));
            }
            std::fflush(stdout);
            close(STDOUT_FILENO);
            close(printed[1]);
            char buffer[4096];
            std::string text;
            for (ssize_t count = 0; (count = read(printed[0], buffer, sizeof(buffer))) > 0;) {
                text.append(buffer, static_cast<std::size_t>(count));
            }
            send("printed");
            for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
                send(text.substr(start, end - start));
            }
        },
        60);
    LimitedRun limited;
    EXPECT_EQ(run.ending, "exit status 0");
    if (run.lines.size() < 3) {
        ADD_FAILURE() << "the child sent too little";
        return limited;
    }
    limited.writeError = std::stoi(run.lines[0]);
    EXPECT_EQ(run.lines[1], "0") << "the failure is told once";
    limited.laterWriteError = std::stoi(run.lines[2]);
    std::size_t line = 3;
    for (; line < run.lines.size() && run.lines[line] != "printed"; ++line) {
        limited.handed.push_back(run.lines[line]);
    }
    for (++line; line < run.lines.size(); ++line) {
        limited.printed += run.lines[line] + "\n";
    }
    return limited;
}

TEST(RuntimeErrorFileTest, AMessageThatAFailedWriteCutGoesToStandardOutputWholeAfterTheMessageItGoesOnWith)
{
    const std::string path = testFolder() + "/runtime_errors.log";
    const std::string again = testFolder() + "/again.log";
    const std::string all = allWritten();
    const std::size_t first = std::strlen(kMessages[0].written);
    const std::size_t second = first + std::strlen(kMessages[1].written);
    const std::size_t third = second + std::strlen(kMessages[2].written);
    const std::string notice = "[WARNING] - Cannot write runtime error file " + path + ": " + std::strerror(EFBIG) +
                               "; its messages go to standard output\n";
    const std::string noticeHanded = "stdout | ISE | WARNING | Cannot write runtime error file " + path + ": " +
                                     std::strerror(EFBIG) + "; its messages go to standard output | written again";
    struct Case {
        const char* where;
        std::size_t limit;
        // The first message that goes to standard output, and where the lines printed start.
        std::size_t firstMoved;
        std::size_t printedFrom;
    };
    const std::size_t none = 4;
    for (const Case& limitCase : {Case{"in the first message", 10, 0, 0},
                                  Case{"after the first message", first, 1, first},
                                  Case{"in the Warning", first + 5, 1, first},
                                  Case{"after the Warning, the Info failing", second, 2, first},
                                  Case{"in the Info", second + 3, 2, first},
                                  Case{"after the Info", third, 3, third},
                                  Case{"nowhere", 1 << 20, none, all.size()}}) {
        SCOPED_TRACE(limitCase.where);
        const LimitedRun run = writeWithLimit(path, again, limitCase.limit);
        EXPECT_EQ(fileContents(path), all.substr(0, limitCase.limit));
        EXPECT_EQ(run.writeError, limitCase.firstMoved == none ? 0 : EFBIG);
        EXPECT_EQ(run.printed, limitCase.firstMoved == none ? "" : notice + all.substr(limitCase.printedFrom));
        std::vector<std::string> handed;
        for (std::size_t index = 0; index < none; ++index) {
            if (index == limitCase.firstMoved) {
                handed.push_back(noticeHanded);
            }
            const bool moved = limitCase.firstMoved != none && index >= limitCase.firstMoved;
            handed.push_back(std::string(moved ? "stdout fall-back" : "file") + " | TimelineExecutor | " +
                             (kMessages[index].severity == QUOR_INFO ? "INFO" : "WARNING") + " | " +
                             kMessages[index].text + " | written again");
        }
        EXPECT_EQ(run.handed, handed);
        EXPECT_EQ(run.laterWriteError, 0);
        EXPECT_EQ(fileContents(again), "five\n");
    }
}

}  // namespace
