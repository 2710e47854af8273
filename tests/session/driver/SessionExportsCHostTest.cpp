// A host written in C includes the header of the exported functions and links the library (the
// host is compiled as C11 by the build): it opens a session, writes its log and closes it as a C++
// host does.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FileContents.h"
#include "ProgramRun.h"
#include "SessionScenario.h"

namespace {

TEST(SessionExportsCHostTest, AHostWrittenInCRunsASessionThroughTheHeader)
{
    const SessionScenario scenario;
    const std::string log = scenario.path("OUTPUT/log.json");
    const ProgramRun run =
        runProgram({QUOR_SESSION_EXPORTS_HOST_PATH, scenario.root(), scenario.path("session.json"), log},
                   scenario.path("host_output.txt"), 60);
    ASSERT_EQ(run.ending, "exit status 0") << run.output;
    // The host's own lines, among the session's messages that the library prints.
    std::vector<std::string> lines;
    std::istringstream output(run.output);
    for (std::string line; std::getline(output, line);) {
        if (line.rfind("versions: ", 0) == 0 || line.rfind("sgi_", 0) == 0) {
            lines.push_back(line);
        }
    }
    ASSERT_EQ(lines.size(), 4u) << run.output;
    EXPECT_EQ(lines[0], "versions: 1.0.0 1.x.x");
    const std::string init = lines[1].substr(lines[1].find(' ') + 1);
    EXPECT_TRUE(nlohmann::json::parse(init)["isSuccessfull"]) << init;
    EXPECT_EQ(lines[2], "sgi_writeJsonLog: 0");
    EXPECT_EQ(lines[3], "sgi_close: 0");
    EXPECT_EQ(fileContents(log), "[]\n");
}

}  // namespace
