// A whole session under a limit of the size of the files it writes (setrlimit RLIMIT_FSIZE, with
// SIGXFSZ ignored, as "ulimit -f" in a shell that ignores the signal): every report file, the
// extension layer's included, and the runtime error file that could not be written whole is an
// ERROR of the answer of the call that finished it, with the reason; the answers' success flags
// stay as they are without the limit. The session runs in a child process, which alone has the
// limit, and hands its answers over a pipe (a pipe has no size limit).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BusyRunScenario.h"
#include "ForkedCalls.h"
#include "ScratchDirectory.h"
#include "SessionExports.h"
#include "SessionLog.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const rlim_t FILE_SIZE_LIMIT = 1024;

// The answers of the session of root run in a child with the limit; empty when it did not end
// normally within a minute.
std::vector<json> answersUnderTheLimit(const fs::path& root, std::string& ending)
{
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {FILE_SIZE_LIMIT, FILE_SIZE_LIMIT};
            setrlimit(RLIMIT_FSIZE, &limit);
            send(sgi_init(root.c_str(), (root / "session.json").c_str()));
            send(sgi_executeTimeline());
            send(sgi_writeOutputTimeline((root / "OUTPUT/segments.json").c_str(),
                                         (root / "OUTPUT/segments.txt").c_str()));
            sgi_close();
        },
        60);
    ending = run.ending;
    std::vector<json> answers;
    for (const std::string& line : run.lines) {
        answers.push_back(json::parse(line));
    }
    return answers;
}

// The busy run writes every report file; those that reach the limit were cut by it, and the
// errors of the run name each of them, and none other. So many errors do not fit in the runtime
// error file either.
TEST(FileSizeLimitTest, FilesCutByTheLimitAreErrorsOfTheCallsThatWroteThem)
{
    const ScratchDirectory scratch("quor_file_size_limit_");
    const fs::path root = fs::path(scratch.path()) / "busy";
    busyrun::writeScenario(root, fs::path(QUOR_TEST_DATA_DIR) / "../demo/scenario");
    std::string ending;
    const std::vector<json> answers = answersUnderTheLimit(root, ending);
    ASSERT_EQ(answers.size(), 3u) << ending;
    EXPECT_TRUE(answers[0]["isSuccessfull"]) << answers[0].dump();
    EXPECT_TRUE(answers[1]["isSuccessfull"]) << answers[1].dump();
    EXPECT_TRUE(answers[2]["isSuccessfull"]) << answers[2].dump();

    std::set<std::string> cut;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "OUTPUT")) {
        if (entry.file_size() >= FILE_SIZE_LIMIT && entry.path().filename() != "runtime_errors.log") {
            cut.insert(entry.path().filename().string());
        }
    }
    // Files of the engine core, of the extension layer's writers and of its object writers.
    for (const char* name : {"action_changes.out", "mode_ms_changes.out", "pid_data_rates.out"}) {
        EXPECT_EQ(cut.count(name), 1u) << name;
    }
    const std::string prefix = "Cannot write report file " + (root / "OUTPUT/.//").string();
    const std::string reason = ": File too large";
    std::set<std::string> named;
    std::vector<std::string> others;
    for (const std::string& error : answerTexts(answers[1], "ERROR")) {
        if (error.rfind(prefix, 0) == 0 && error.size() > prefix.size() + reason.size() &&
            error.compare(error.size() - reason.size(), reason.size(), reason) == 0) {
            named.insert(error.substr(prefix.size(), error.size() - prefix.size() - reason.size()));
        } else {
            others.push_back(error);
        }
    }
    EXPECT_EQ(named, cut);
    EXPECT_EQ(others, std::vector<std::string>{"Cannot write runtime error file " +
                                               (root / "OUTPUT/runtime_errors.log").string() + reason});

}

}  // namespace
