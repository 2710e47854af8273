#include "ForkedSessionRun.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ProgramRun.h"
#include "SessionExports.h"

namespace {

const char kAnswersFile[] = "answers.txt";
const char kChildOutputFile[] = "child_output.txt";

std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One line from the launcher's socket, without its line end; an empty text at the socket's end.
std::string readLine(int descriptor)
{
    std::string line;
    char character = 0;
    while (read(descriptor, &character, 1) == 1 && character != '\n') {
        line += character;
    }
    return line;
}

void writeLine(int descriptor, const std::string& line)
{
    const std::string text = line + "\n";
    for (size_t written = 0; written < text.size();) {
        // A closed peer gives an error instead of ending this process with SIGPIPE.
        const ssize_t count = send(descriptor, text.data() + written, text.size() - written, MSG_NOSIGNAL);
        if (count <= 0) {
            return;
        }
        written += static_cast<size_t>(count);
    }
}

// The launcher process and this process's end of the socket pair to it, once started.
pid_t launcherProcess = -1;
int launcherSocket = -1;

}  // namespace

void ForkedSessionRun::startLauncher(void)
{
    int sockets[2];
    if (launcherProcess > 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) {
        return;
    }
    std::fflush(nullptr);
    launcherProcess = fork();
    if (launcherProcess == 0) {
        close(sockets[0]);
        serveRequests(sockets[1]);
    }
    close(sockets[1]);
    launcherSocket = sockets[0];
}

// Each request is a scenario root and a time limit; each answer the normal-end flag and the ending.
void ForkedSessionRun::serveRequests(int socket)
{
    for (std::string root = readLine(socket); !root.empty(); root = readLine(socket)) {
        const int timeLimitSeconds = std::atoi(readLine(socket).c_str());
        std::string ending;
        const bool normal = runAndWait(root, timeLimitSeconds, ending);
        writeLine(socket, (normal ? "1 " : "0 ") + ending);
    }
    _exit(0);
}

ForkedSessionRun::ForkedSessionRun(const std::filesystem::path& root, int timeLimitSeconds)
{
    if (launcherProcess > 0) {
        writeLine(launcherSocket, root.string());
        writeLine(launcherSocket, std::to_string(timeLimitSeconds));
        const std::string answer = readLine(launcherSocket);
        endedNormally_ = answer.rfind("1 ", 0) == 0;
        ending_ = answer.size() > 2 ? answer.substr(2) : "no answer from the launcher";
    } else {
        endedNormally_ = runAndWait(root, timeLimitSeconds, ending_);
    }
    answers_ = readWhole(root / kAnswersFile);
    runtimeErrors_ = readWhole(root / "OUTPUT/runtime_errors.log");
    childOutput_ = readWhole(root / kChildOutputFile);
}

bool ForkedSessionRun::runAndWait(const std::filesystem::path& root, int timeLimitSeconds, std::string& ending)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        runChild(root);
    }
    return waitForChildProcess(child, timeLimitSeconds, ending);
}

void ForkedSessionRun::runChild(const std::filesystem::path& root)
{
    const int output = open((root / kChildOutputFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    runInThisProcess(root);
    _exit(0);
}

// Each answer is written as soon as it is known, so that the answers before an abnormal end stay.
void ForkedSessionRun::runInThisProcess(const std::filesystem::path& root)
{
    std::ofstream answers(root / kAnswersFile, std::ios::trunc | std::ios::binary);
    const std::string init = sgi_init(root.c_str(), (root / "session.json").c_str());
    answers << init << "\n" << std::flush;
    if (init.find("\"isSuccessfull\":true") != std::string::npos) {
        answers << sgi_executeTimeline() << "\n" << std::flush;
        answers << sgi_writeOutputTimeline((root / "OUTPUT/segment_timeline.json").c_str(),
                                           (root / "OUTPUT/segment_timeline.txt").c_str())
                << "\n"
                << std::flush;
    }
    answers << sgi_close() << "\n" << std::flush;
}

int ForkedSessionRun::internalErrorCode() const
{
    static const std::string kText = "An internal error [code ";
    for (const std::string* text : {&answers_, &runtimeErrors_}) {
        const size_t found = text->find(kText);
        if (found != std::string::npos) {
            return std::atoi(text->c_str() + found + kText.size());
        }
    }
    return 0;
}

bool ForkedSessionRun::inputAccepted() const
{
    const std::string init = answers_.substr(0, answers_.find('\n'));
    if (init.find("\"isSuccessfull\":true") == std::string::npos || init.find("\"ERROR\"") != std::string::npos) {
        return false;
    }
    // The input timeline reader writes into the error file; the event handler, whose event file is
    // read by the run, and the other readers write on standard output.
    std::istringstream lines(runtimeErrors_ + childOutput_);
    std::string line;
    while (std::getline(lines, line)) {
        const bool problem = line.find(": Error: ") != std::string::npos || line.find(": Fatal: ") != std::string::npos;
        if (problem && line.rfind("TimelineExecutor: ", 0) != 0) {
            return false;
        }
    }
    return true;
}

bool ForkedSessionRun::sanitizerReported() const
{
    return childOutput_.find("Sanitizer") != std::string::npos || childOutput_.find("runtime error:") != std::string::npos;
}
