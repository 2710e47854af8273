// Readings of the observation definitions that fail, through the exported functions: each reading
// of the file failing in turn with an input/output error fails the initialisation with an Error
// that names the file and the reason, instead of a file taken as ending there. The tests' shim of
// the calls on descriptors (OpeningFailures.h) fails the reading.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OpeningFailures.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

using nlohmann::json;

// The answer of sgi_init on the scenario with the failing-th reading of the file failing with the
// error number (0: none); *readings tells how many readings of the file were counted.
json initialisationWithFailingReading(const SessionScenario& scenario, const std::string& file, long failing,
                                      int error, long* readings)
{
    const std::string path = std::filesystem::weakly_canonical(scenario.path(file)).string();
    countDescriptorCallsOf(DescriptorCall::read, path.c_str(), failing, error);
    const json answer = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
    stopCountingDescriptorCalls();
    *readings = countedDescriptorCalls();
    sgi_close();
    return answer;
}

// Each reading of the demo's observation definitions fails in turn.
TEST(DefinitionReadingFailureTest, EachReadingOfTheObservationDefinitionsThatFailsFailsTheInitialisation)
{
    const SessionScenario demo("../demo/scenario");
    const std::string file = "CONFIG/observations.def";
    long readings = 0;
    const json unfailed = initialisationWithFailingReading(demo, file, 0, 0, &readings);
    ASSERT_TRUE(unfailed["isSuccessfull"]) << unfailed.dump();
    ASSERT_GT(readings, 2);
    const std::string expected = "Cannot read file " + demo.path(file) + ": " + std::strerror(EIO);
    for (long failing = 1; failing <= readings; failing++) {
        long counted = 0;
        const json answer = initialisationWithFailingReading(demo, file, failing, EIO, &counted);
        EXPECT_GE(counted, failing);
        EXPECT_FALSE(answer["isSuccessfull"]) << "reading " << failing << "\n" << answer.dump();
        EXPECT_EQ(answerTexts(answer, "ERROR"), std::vector<std::string>{expected})
            << "reading " << failing << " of " << readings;
    }
}

}  // namespace
