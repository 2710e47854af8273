// The line that quor-run writes on standard error when SIGINT or SIGTERM ends it (see
// CallWatcher), which says what the interruption cut short: nothing before the run, the report
// files while the library simulates, only quor-run's own outputs after that (where a run that
// failed left its report files incomplete all the same).
#ifndef QUOR_RUN_INTERRUPT_NOTICE_H
#define QUOR_RUN_INTERRUPT_NOTICE_H

#include <string>

namespace quorrun {

const int INTERRUPTED_EXIT_STATUS = 130;

// How far quor-run has come: before the library's first call, while the library reads the
// scenario and runs the timeline (writing the report files), after the library's run has
// returned.
enum class RunStage { starting, simulating, finishing };

// The notice; the report folder is empty when the run wrote no report file (yet). After the run,
// its report files are complete unless the run failed.
inline std::string interruptNotice(RunStage stage, const std::string& reportFolder, bool reportFilesComplete)
{
    const std::string reportFiles = reportFolder.empty() ? "the report files" : "the report files in " + reportFolder;
    switch (stage) {
    case RunStage::starting:
        return "quor-run: interrupted before the run started";
    case RunStage::simulating:
        return "quor-run: run interrupted; " + reportFiles + " are incomplete";
    case RunStage::finishing:
        break;
    }
    const char* state = reportFilesComplete ? " are complete" : " are incomplete";
    return reportFolder.empty() ? "quor-run: interrupted after the run"
                                : "quor-run: interrupted after the run; " + reportFiles + state;
}

}  // namespace quorrun

#endif
