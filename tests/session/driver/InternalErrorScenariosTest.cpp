// The scenarios of the shared data's internal-errors folder, beside the kernels: each was cut down
// from a generated scenario whose run once ended in an internal error of the executor (codes
// 3052, 2039, 2131, 3021, 3073 and 3037). Each runs its whole session through the exported
// functions, which complete with their outputs. The tests skip when the folder is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SessionScenario.h"

namespace {

const std::filesystem::path scenarios = std::filesystem::path(QUOR_KERNELS_DIR).parent_path() / "internal-errors";

class InternalErrorScenariosTest : public ::testing::TestWithParam<std::string> {};

TEST_P(InternalErrorScenariosTest, RunsToItsEnd)
{
    if (!std::filesystem::is_directory(scenarios / GetParam())) {
        GTEST_SKIP() << "no scenario " << GetParam() << " in " << scenarios;
    }
    const SessionScenario scenario((scenarios / GetParam()).string());
    EXPECT_EQ(scenario.runToCompletion()["log"].back()["text"], "Simulation Finished");
}

INSTANTIATE_TEST_SUITE_P(Shared, InternalErrorScenariosTest,
                         ::testing::Values("cancel-idle-action", "init-mode-flow", "init-states-flow",
                                           "repeated-block-stop", "init-mode-pid", "observations-enter-action"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& character : name) {
                                 if (character == '-') {
                                     character = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
