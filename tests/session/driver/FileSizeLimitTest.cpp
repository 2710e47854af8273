// A whole session under a limit of the size of the files it writes (setrlimit RLIMIT_FSIZE, with
// SIGXFSZ ignored, as "ulimit -f" in a shell that ignores the signal): every report file, the
// extension layer's included, and the runtime error file that could not be written whole is an
// ERROR of the answer of the call that finished it, with the reason, and a report file cut short
// is removed; the answers' success flags stay as they are without the limit. The session runs in
// a child process, which alone has the limit, and hands its answers over a pipe (a pipe has no
// size limit).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BusyRunScenario.h"
#include "ForkedCalls.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const rlim_t FILE_SIZE_LIMIT = 1024;

// The answers of the session of root run in a child with the limit of that many bytes (none for
// RLIM_INFINITY); empty when it did not end normally within a minute.
std::vector<json> answersOfTheSession(const fs::path& root, rlim_t bytes, std::string& ending)
{
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            if (bytes != RLIM_INFINITY) {
                signal(SIGXFSZ, SIG_IGN);
                const struct rlimit limit = {bytes, bytes};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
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

// The report files in the report folder of root, by name, with their sizes.
std::map<std::string, std::uintmax_t> reportFilesOf(const fs::path& root)
{
    std::map<std::string, std::uintmax_t> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "OUTPUT")) {
        const std::string name = entry.path().filename().string();
        if (name != "runtime_errors.log" && name.rfind("segments.", 0) != 0) {
            files[name] = entry.file_size();
        }
    }
    return files;
}

// The busy run writes every report file. Under the limit, those that it cut are named by the
// errors of the run, each once, with the reason of the write that failed, and removed; the others
// are whole, within the limit. So many errors do not fit in the runtime error file either. Under
// 1280 bytes the rows of pid_data_rates.out alone would fit, and only the header put in front of
// them passes the limit: the file is written at the end of the run, the header and then the rows
// that its writer kept, and the write of the rows behind the header is what falls short.
TEST(FileSizeLimitTest, FilesCutByTheLimitAreErrorsOfTheCallsThatWroteThemAndRemoved)
{
    const fs::path root = fs::path(testFolder()) / "busy";
    busyrun::writeScenario(root, fs::path(QUOR_TEST_DATA_DIR) / "../demo/scenario");
    std::string ending;
    ASSERT_EQ(answersOfTheSession(root, RLIM_INFINITY, ending).size(), 3u) << ending;
    std::map<std::string, std::uintmax_t> unlimited = reportFilesOf(root);

    for (const rlim_t bytes : {FILE_SIZE_LIMIT, rlim_t{1280}}) {
        SCOPED_TRACE(bytes);
        const std::vector<json> answers = answersOfTheSession(root, bytes, ending);
        ASSERT_EQ(answers.size(), 3u) << ending;
        EXPECT_TRUE(answers[0]["isSuccessfull"]) << answers[0].dump();
        EXPECT_TRUE(answers[1]["isSuccessfull"]) << answers[1].dump();
        EXPECT_TRUE(answers[2]["isSuccessfull"]) << answers[2].dump();

        const std::string prefix = "Cannot write report file " + (root / "OUTPUT/.//").string();
        const std::string reason = ": File too large";
        std::set<std::string> named;
        std::vector<std::string> others;
        for (const std::string& error : answerTexts(answers[1], "ERROR")) {
            if (error.rfind(prefix, 0) == 0 && error.size() > prefix.size() + reason.size() &&
                error.compare(error.size() - reason.size(), reason.size(), reason) == 0) {
                EXPECT_TRUE(
                    named.insert(error.substr(prefix.size(), error.size() - prefix.size() - reason.size())).second)
                    << error;
            } else {
                others.push_back(error);
            }
        }
        EXPECT_EQ(others, std::vector<std::string>{"Cannot write runtime error file " +
                                                   (root / "OUTPUT/runtime_errors.log").string() + reason});
        // Files of the engine core, of the extension layer's writers and of its object writers.
        for (const char* name : {"action_changes.out", "mode_ms_changes.out", "pid_data_rates.out"}) {
            EXPECT_EQ(named.count(name), 1u) << name;
        }
        const std::map<std::string, std::uintmax_t> limited = reportFilesOf(root);
        for (const auto& [name, size] : unlimited) {
            if (named.count(name) > 0) {
                EXPECT_EQ(limited.count(name), 0u) << name << " cut short and left under its name";
            } else {
                ASSERT_EQ(limited.count(name), 1u) << name;
                EXPECT_EQ(limited.at(name), size) << name;
                EXPECT_LE(size, bytes) << name;
            }
        }
        for (const std::string& name : named) {
            EXPECT_EQ(unlimited.count(name), 1u) << name;
        }
    }
}

// A report folder named with a ";" or a backslash: the library writes its report files where the
// name leads once the engine's openings read it (the ";" ends the first of a list of folders, the
// backslash separates folders), which is not the folder that the text names. The files cut short
// there are named by the errors and removed; a user's files of report names in the folder that the
// text names, which the run never opened, are kept byte for byte, and nothing is written there.
TEST(FileSizeLimitTest, AReportFolderNamedWithASeparatorLosesNoFileOfTheFolderItsTextNames)
{
    const struct {
        std::string folder;
        std::string jsonFolder;
        std::string writtenFolder;
    } cases[] = {
        {"a;b", "a;b", "a/"},
        {"a\\b", "a\\\\b", "a/b//"},
    };
    const std::string userText = [] {
        std::string text;
        while (text.size() < 20000) {
            text += "a line of the user's own file\n";
        }
        return text;
    }();
    // Files of the engine core, of the extension layer's writers and of its object writers.
    const std::set<std::string> userFiles = {"power_avg.out", "action_changes.out", "mode_ms_changes.out",
                                             "pid_data_rates.out"};
    for (const auto& c : cases) {
        const fs::path root = fs::path(testFolder()) / "busy";
        fs::remove_all(root);
        busyrun::writeScenario(root, fs::path(QUOR_TEST_DATA_DIR) / "../demo/scenario");
        std::string session = busyrun::session();
        const std::string key = "\"simOutputFilesPath\": \".\"";
        session.replace(session.find(key), key.size(), "\"simOutputFilesPath\": \"" + c.jsonFolder + "\"");
        busyrun::writeText(root / "session.json", session);
        const fs::path named = root / "OUTPUT" / c.folder;
        const std::string written = (root / "OUTPUT").string() + "/" + c.writtenFolder;
        fs::create_directories(named);
        fs::create_directories(written);
        for (const std::string& name : userFiles) {
            busyrun::writeText(named / name, userText);
        }

        std::string ending;
        const std::vector<json> answers = answersOfTheSession(root, FILE_SIZE_LIMIT, ending);
        ASSERT_EQ(answers.size(), 3u) << c.folder << ": " << ending;
        const std::string prefix = "Cannot write report file " + written;
        std::set<std::string> cut;
        for (const std::string& error : answerTexts(answers[1], "ERROR")) {
            if (error.rfind(prefix, 0) == 0) {
                cut.insert(error.substr(prefix.size(), error.find(':', prefix.size()) - prefix.size()));
            } else if (error.rfind("Cannot write report file ", 0) == 0) {
                ADD_FAILURE() << c.folder << ": not the file written: " << error;
            }
        }
        for (const std::string& name : userFiles) {
            EXPECT_EQ(cut.count(name), 1u) << c.folder << ": " << name;
        }
        for (const std::string& name : cut) {
            EXPECT_FALSE(fs::exists(written + name)) << c.folder << ": " << name << " cut short and left";
        }
        std::set<std::string> kept;
        for (const fs::directory_entry& entry : fs::directory_iterator(named)) {
            const std::string name = entry.path().filename().string();
            kept.insert(name);
            std::ifstream in(entry.path(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), userText)
                << c.folder << ": " << name;
        }
        EXPECT_EQ(kept, userFiles) << c.folder;
    }
}

}  // namespace
