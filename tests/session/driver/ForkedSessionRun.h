// A whole session of a scenario folder through the exported functions (sgi_init,
// sgi_executeTimeline, sgi_writeOutputTimeline, sgi_close) in a child process, so that a run
// that ends its process, crashes or hangs is seen from outside instead of ending the caller.
// The child's standard output and error (sanitizer reports among them) go to a file of the
// folder.
//
// Once the launcher is started, the children are forked by the launcher process instead of by
// the caller: each session then starts from the library's state at the launcher's start, not
// from whatever sessions run in the calling process left behind.
#ifndef FORKED_SESSION_RUN_H
#define FORKED_SESSION_RUN_H

#include <sys/types.h>

#include <filesystem>
#include <string>

class ForkedSessionRun {
public:
    // Runs the session of root/session.json; a child still running after the time limit is
    // killed.
    ForkedSessionRun(const std::filesystem::path& root, int timeLimitSeconds);

    // Forks the launcher process (once); it ends when the calling process ends.
    static void startLauncher(void);

    // Runs the session of root/session.json in this process instead, writing the answers of the
    // calls into the folder's answers file as a child does.
    static void runInThisProcess(const std::filesystem::path& root);

    // The child returned from every call and ended with status 0.
    bool endedNormally() const { return endedNormally_; }
    // How the child ended: "exit status N", "signal N" or "still running after N s".
    const std::string& ending() const { return ending_; }
    // The answers of the calls, one line each, as far as the child wrote them.
    const std::string& answers() const { return answers_; }
    // The engine's runtime error file and the child's own output.
    const std::string& runtimeErrors() const { return runtimeErrors_; }
    const std::string& childOutput() const { return childOutput_; }

    // The first "An internal error [code N] has occurred" of the answers or the error file:
    // its code, or 0 when there is none.
    int internalErrorCode() const;
    // Whether sgi_init answered success without an ERROR entry and neither the error file nor the
    // child's output holds an Error or Fatal line of a reader (of any module but the timeline
    // executor).
    bool inputAccepted() const;
    // Whether the child's output holds a report of the address or undefined-behaviour sanitizer.
    bool sanitizerReported() const;

private:
    // Runs the session in a child of this process and waits for its end (true: status 0).
    static bool runAndWait(const std::filesystem::path& root, int timeLimitSeconds, std::string& ending);
    static void runChild(const std::filesystem::path& root);
    static void serveRequests(int socket);

    bool endedNormally_ = false;
    std::string ending_;
    std::string answers_;
    std::string runtimeErrors_;
    std::string childOutput_;
};

#endif
