// The library's answer of a session's files (readSessionFileList), told from the session file
// alone, against the library's own course with that file: its session reads each input answered,
// writes its report files into the folder answered and its messages into the runtime error file
// answered, or on standard output where none is answered.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OpeningFailures.h"
#include "QUORSessionFiles.h"
#include "SessionExports.h"
#include "SessionFileList.h"
#include "SessionScenario.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SessionFileListTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        stopCountingOpenings();
        sgi_close();
    }
};

// The device and inode of the file at the path; none where there is no file.
std::optional<std::pair<dev_t, ino_t>> identity(const fs::path& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? std::optional(std::pair(status.st_dev, status.st_ino)) : std::nullopt;
}

// Whether one of the openings counted opened the file, for reading or for writing.
bool opened(const fs::path& file, bool forReading)
{
    return std::any_of(countedOpenings().begin(), countedOpenings().end(), [&](const CountedOpening& opening) {
        return opening.forReading == forReading && identity(opening.path) == identity(file);
    });
}

// The folders of the report files (".out") that the openings counted opened for writing.
std::vector<fs::path> reportFileFolders()
{
    std::vector<fs::path> folders;
    for (const CountedOpening& opening : countedOpenings()) {
        if (!opening.forReading && fs::path(opening.path).extension() == ".out") {
            folders.push_back(fs::path(opening.path).parent_path());
        }
    }
    return folders;
}

// The demo as a host runs it, with the session file changed; a report folder named with ';' takes
// the report files in its first folder, which a host makes before the run. The session reads
// every input answered, and the answer holds the runtime error file of the session and the folder
// of its report files.
TEST_F(SessionFileListTest, TheAnswerIsTheSessionsOwnCourse)
{
    const struct {
        const char* name;
        const char* from;
        const char* to;
    } cases[] = {
        {"demo", "", ""},
        {"no runtime error file", "\"runtimeErrorFilePath\": \"runtime_errors.log\"", "\"absent\": \"\""},
        {"separator", "\"simOutputFilesPath\": \".\"", "\"simOutputFilesPath\": \"a;b\""},
    };
    for (const auto& testCase : cases) {
        const SessionScenario scenario("../demo/scenario", testCase.name);
        if (testCase.from[0] != '\0') {
            scenario.replace("session.json", testCase.from, testCase.to);
        }
        fs::create_directories(scenario.path("OUTPUT/a"));
        const SessionFileList answer = readSessionFileList(scenario.root(), scenario.path("session.json"));
        EXPECT_EQ(answer.unread, "") << testCase.name;
        EXPECT_EQ(answer.inputs.size(), 8u) << testCase.name;
        ASSERT_TRUE(answer.reportFolder) << testCase.name;
        EXPECT_FALSE(answer.reportFolderBelow) << testCase.name;

        countOpenings(0, 0);
        const json init = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        ASSERT_TRUE(init["isSuccessfull"]) << testCase.name << init.dump();
        ASSERT_TRUE(json::parse(sgi_executeTimeline())["isSuccessfull"]) << testCase.name;
        stopCountingOpenings();
        for (const SessionInputFile& input : answer.inputs) {
            ASSERT_TRUE(input.read) << testCase.name << ": " << input.role;
            EXPECT_TRUE(opened(*input.read, true)) << testCase.name << ": " << input.role << " " << *input.read;
        }
        const QUORSessionFile_t* runtimeErrorFile = QUORFindSessionRuntimeErrorFile();
        EXPECT_EQ(answer.runtimeErrorFile.has_value(), runtimeErrorFile != nullptr) << testCase.name;
        if (answer.runtimeErrorFile && runtimeErrorFile != nullptr) {
            EXPECT_EQ(identity(*answer.runtimeErrorFile), identity(runtimeErrorFile->path)) << testCase.name;
        }
        const std::vector<fs::path> folders = reportFileFolders();
        EXPECT_GE(folders.size(), 9u) << testCase.name;
        for (const fs::path& folder : folders) {
            EXPECT_EQ(identity(folder), identity(*answer.reportFolder)) << testCase.name << ": " << folder;
        }
        sgi_close();
    }
}

// The canonical path of the file; the path as it is where it leads to none.
fs::path canonicalPath(const fs::path& path)
{
    std::error_code noFile;
    const fs::path canonical = fs::canonical(path, noFile);
    return noFile ? path : canonical;
}

// The files that the openings counted opened for reading, by canonical path.
std::set<fs::path> filesRead()
{
    std::set<fs::path> read;
    for (const CountedOpening& opening : countedOpenings()) {
        if (opening.forReading) {
            read.insert(canonicalPath(opening.path));
        }
    }
    return read;
}

// The files that the answer says the session reads, by canonical path.
std::set<fs::path> answeredReadFiles(const SessionFileList& answer)
{
    std::set<fs::path> read;
    for (const SessionInputFile& input : answer.inputs) {
        if (input.read) {
            read.insert(canonicalPath(*input.read));
        }
    }
    return read;
}

// The answer against what the session then reads, both ways, over session files that name the
// demo's inputs in other ways: the units table, always "units.def" of the folder of its key, with
// the key left out, empty, not a text or a folder; a folder that holds ";", which the timeline's
// reader takes as it is and the event file's reader as a list of folders; "\" for "/"; a NUL in a
// name, which the system takes as its end; observation definitions that are named but not read; a
// scenario root relative to the working directory. Every file that the session opens for reading
// (none is left out: the demo reads no output of its own back, and loads no plug-in) is answered as
// read, and every file answered as read is read.
TEST_F(SessionFileListTest, TheAnswerHoldsEveryFileTheSessionReadsAndNoOther)
{
    const std::string units = "\"unitFileName\": \"units.def\",";
    const struct {
        const char* name;
        std::string from;
        std::string to;
        const char* named;  // a file that the session file names and the session does not read
        bool relativeRoot = false;
    } cases[] = {
        {"demo", "", "", nullptr},
        {"units key left out", units, "", nullptr},
        {"units key empty", units, "\"unitFileName\": \"\",", nullptr},
        {"units key a number", units, "\"unitFileName\": 7,", nullptr},
        {"units in a folder", units, "\"unitFileName\": \"sub/\",", nullptr},
        {"units in this folder", units, "\"unitFileName\": \"./\",", nullptr},
        {"units named otherwise", units, "\"unitFileName\": \"other.def\",", "CONFIG/other.def"},
        {"folder with a separator", "\"baselineRelPath\": \"TIMELINE\"", "\"baselineRelPath\": \"TIMELINE;NOPE\"",
         nullptr},
        {"backslashes", "\"../EDF/demo.edf\"", "\"..\\\\EDF\\\\demo.edf\"", nullptr},
        {"NUL in a name", "\"events.def\"", "\"events.def\\u0000.old\"", nullptr},
        {"observation definitions too short", "\"observations.def\"", "\"od\"", "CONFIG/od"},
        {"relative scenario root", "", "", nullptr, true},
    };
    for (const auto& testCase : cases) {
        const SessionScenario scenario("../demo/scenario", testCase.name);
        if (!testCase.from.empty()) {
            scenario.replace("session.json", testCase.from, testCase.to);
        }
        fs::create_directories(scenario.path("CONFIG/sub"));
        fs::copy_file(scenario.path("CONFIG/units.def"), scenario.path("CONFIG/sub/units.def"));
        fs::create_directories(scenario.path("TIMELINE;NOPE"));
        fs::copy_file(scenario.path("TIMELINE/demo.itl"), scenario.path("TIMELINE;NOPE/demo.itl"));
        scenario.write("CONFIG/od", "FileType: OBSERVATION\n");
        scenario.write("CONFIG/other.def", "");
        const std::string root = testCase.relativeRoot ? fs::relative(scenario.root()).string() : scenario.root();
        const std::string sessionFile = (fs::path(root) / "session.json").string();
        const SessionFileList answer = readSessionFileList(root, sessionFile);
        EXPECT_EQ(answer.unread, "") << testCase.name;

        countOpenings(0, 0);
        const json init = json::parse(sgi_init(root.c_str(), sessionFile.c_str()));
        EXPECT_TRUE(init["isSuccessfull"]) << testCase.name << init.dump();
        EXPECT_TRUE(json::parse(sgi_executeTimeline())["isSuccessfull"]) << testCase.name;
        stopCountingOpenings();
        sgi_close();
        const std::set<fs::path> read = filesRead();
        const std::set<fs::path> answered = answeredReadFiles(answer);
        EXPECT_GE(answered.size(), 7u) << testCase.name;
        for (const fs::path& file : read) {
            EXPECT_EQ(answered.count(file), 1u) << testCase.name << ": read, not answered: " << file;
        }
        for (const fs::path& file : answered) {
            EXPECT_EQ(read.count(file), 1u) << testCase.name << ": answered, not read: " << file;
        }
        if (testCase.named != nullptr) {
            const fs::path named = canonicalPath(scenario.path(testCase.named));
            const auto namesIt = [&named](const SessionInputFile& input) {
                return canonicalPath(input.named) == named;
            };
            EXPECT_TRUE(std::any_of(answer.inputs.begin(), answer.inputs.end(), namesIt)) << testCase.name;
            EXPECT_EQ(read.count(named), 0u) << testCase.name;
        }
    }
}

// The way to the runtime error file, as the library walks it to make the file there: a plain name;
// a dangling link, relative to its folder; a chain of a relative link and an absolute one; a loop
// of links, through which no file is made; a name that holds a NUL, which the system takes as its
// end. The session makes the runtime error file at the way's end, through the links on it.
TEST_F(SessionFileListTest, TheWayToTheRuntimeErrorFile)
{
    const struct {
        const char* name;
        const char* named;  // as the session file names it, below OUTPUT
        std::vector<std::pair<const char*, const char*>> links;  // below the root; "@" stands for the root
        const char* runtimeErrorFile;  // as answered, below the root
        std::vector<const char*> way;  // below the root
    } cases[] = {
        {"plain", "runtime_errors.log", {}, "OUTPUT/runtime_errors.log", {"OUTPUT/runtime_errors.log"}},
        {"dangling link", "runtime_errors.log", {{"OUTPUT/runtime_errors.log", "target.log"}},
         "OUTPUT/runtime_errors.log", {"OUTPUT/runtime_errors.log", "OUTPUT/target.log"}},
        {"chain",
         "runtime_errors.log",
         {{"OUTPUT/runtime_errors.log", "../other/first.log"}, {"other/first.log", "@/last/final.log"}},
         "OUTPUT/runtime_errors.log",
         {"OUTPUT/runtime_errors.log", "OUTPUT/../other/first.log", "last/final.log"}},
        {"loop", "a.log", {{"OUTPUT/a.log", "b.log"}, {"OUTPUT/b.log", "a.log"}}, "OUTPUT/a.log", {}},
        {"NUL", "err\\u0000ors.log", {}, "OUTPUT/err", {"OUTPUT/err"}},
    };
    for (const auto& testCase : cases) {
        const SessionScenario scenario("../demo/scenario", testCase.name);
        scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                         std::string("\"runtimeErrorFilePath\": \"") + testCase.named + "\"");
        fs::create_directories(scenario.path("other"));
        fs::create_directories(scenario.path("last"));
        for (const auto& [link, target] : testCase.links) {
            fs::create_symlink(target[0] == '@' ? scenario.root() + (target + 1) : target, scenario.path(link));
        }
        const SessionFileList answer = readSessionFileList(scenario.root(), scenario.path("session.json"));
        ASSERT_TRUE(answer.runtimeErrorFile) << testCase.name;
        EXPECT_EQ(*answer.runtimeErrorFile, scenario.path(testCase.runtimeErrorFile)) << testCase.name;
        std::vector<fs::path> way;
        for (const char* name : testCase.way) {
            way.push_back(scenario.path(name));
        }
        EXPECT_EQ(answer.runtimeErrorFileWay, way) << testCase.name;

        const json init = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        ASSERT_TRUE(init["isSuccessfull"]) << testCase.name << init.dump();
        EXPECT_EQ(QUORFindSessionRuntimeErrorFile() != nullptr, !way.empty()) << testCase.name;
        sgi_close();
        for (std::size_t step = 0; step < way.size(); ++step) {
            EXPECT_EQ(fs::is_symlink(way[step]), step + 1 < way.size()) << testCase.name << ": " << way[step];
        }
        if (!way.empty()) {
            EXPECT_TRUE(fs::is_regular_file(way.back())) << testCase.name;
        }
    }
}

// Session files that name less than the demo: the answer says what the library takes, and notes
// nothing in the record of a session that is open meanwhile.
TEST_F(SessionFileListTest, SessionFilesThatNameLess)
{
    const SessionScenario open("../demo/scenario", "open");
    ASSERT_TRUE(json::parse(sgi_init(open.root().c_str(), open.path("session.json").c_str()))["isSuccessfull"]);
    const std::string tooLong = "\"simOutputFilesPath\": \"" + std::string(480, 'r') + "\"";
    const struct {
        const char* name;
        std::string from;  // replaced in the session file; "*" replaces the whole file
        std::string to;
        std::size_t inputs;
        const char* reportFolder;  // below the scenario root; null: none; "*": the working directory
        const char* runtimeErrorFile;  // below the scenario root; null: none
    } cases[] = {
        {"demo", "", "", 8, "OUTPUT/.", "OUTPUT/runtime_errors.log"},
        {"not JSON", "*", "{\"sessionConfiguration\": ", 1, nullptr, nullptr},
        {"no session configuration", "*", "{\"session\": {}}", 1, nullptr, nullptr},
        {"no outputFiles", "\"outputFiles\"", "\"unknown\"", 8, "*", nullptr},
        {"empty outputFiles",
         "\"baselineRelPath\": \"OUTPUT\",\n            \"simOutputFilesPath\": \".\",\n"
         "            \"runtimeErrorFilePath\": \"runtime_errors.log\"",
         "", 8, "", nullptr},
        {"runtime error file of no name", "\"runtime_errors.log\"", "\"\"", 8, "OUTPUT/.", nullptr},
        {"runtime error file as a number", "\"runtime_errors.log\"", "7", 8, "OUTPUT/.", nullptr},
        {"runtime error file as a folder", "\"runtime_errors.log\"", "\"logs/\"", 8, "OUTPUT/.", nullptr},
        {"no observation definitions", "\"observations.def\"", "\"\"", 7, "OUTPUT/.", "OUTPUT/runtime_errors.log"},
        {"short observation definitions", "\"observations.def\"", "\"ab\"", 8, "OUTPUT/.",
         "OUTPUT/runtime_errors.log"},
        {"report folder too long", "\"simOutputFilesPath\": \".\"", tooLong, 8, nullptr, "OUTPUT/runtime_errors.log"},
    };
    for (const auto& testCase : cases) {
        const SessionScenario scenario("../demo/scenario", testCase.name);
        if (testCase.from == "*") {
            scenario.write("session.json", testCase.to);
        } else if (!testCase.from.empty()) {
            scenario.replace("session.json", testCase.from, testCase.to);
        }
        const SessionFileList answer = readSessionFileList(scenario.root(), scenario.path("session.json"));
        EXPECT_EQ(answer.unread, "") << testCase.name;
        ASSERT_EQ(answer.inputs.size(), testCase.inputs) << testCase.name;
        EXPECT_STREQ(answer.inputs[0].role, "the session file");
        EXPECT_EQ(answer.inputs[0].read, scenario.path("session.json"));
        if (testCase.inputs > 1) {
            EXPECT_STREQ(answer.inputs[1].role, "the units table");
            EXPECT_EQ(answer.inputs[1].read, scenario.path("CONFIG/units.def"));
        }
        EXPECT_EQ(answer.reportFolder.has_value(), testCase.reportFolder != nullptr) << testCase.name;
        const bool workingDirectory = testCase.reportFolder != nullptr && std::string(testCase.reportFolder) == "*";
        EXPECT_EQ(answer.reportFolderBelow, workingDirectory) << testCase.name;
        if (answer.reportFolder && testCase.reportFolder != nullptr) {
            const fs::path expected = workingDirectory ? fs::current_path() : fs::path(scenario.path(testCase.reportFolder));
            EXPECT_EQ(identity(*answer.reportFolder), identity(expected)) << testCase.name << " " << *answer.reportFolder;
        }
        EXPECT_EQ(answer.runtimeErrorFile.has_value(), testCase.runtimeErrorFile != nullptr) << testCase.name;
        if (answer.runtimeErrorFile && testCase.runtimeErrorFile != nullptr) {
            EXPECT_EQ(answer.runtimeErrorFile->lexically_normal(),
                      fs::path(scenario.path(testCase.runtimeErrorFile)).lexically_normal())
                << testCase.name;
        }
        struct stat sessionFile;
        ASSERT_EQ(stat(scenario.path("session.json").c_str(), &sessionFile), 0);
        EXPECT_EQ(QUORFindSessionInput(&sessionFile, -1), nullptr) << testCase.name;
    }
    EXPECT_EQ(QUORSessionFilesSetNoting(1), 1);

    const SessionScenario unread("../demo/scenario", "unread");
    fs::create_directories(unread.path("folder"));
    EXPECT_EQ(readSessionFileList(unread.root(), unread.path("folder")).unread, "a folder, not a file");
    EXPECT_EQ(readSessionFileList(unread.root(), unread.path("missing")).unread, std::strerror(ENOENT));
}

}  // namespace
