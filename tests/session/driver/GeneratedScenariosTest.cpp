// Generated scenarios that the readers accept run through a whole session without an internal
// error of the engine and without an abnormal end. Each seed's scenario (ScenarioGenerator) runs
// in a child process, so that a run that ends its process, crashes or hangs is reported with its
// seed while the other seeds still run. The seeds of scenarios that keep states (saves and loads
// of states, repeat actions leaving their module state and entering it again) run as well.
//
// Exploring more seeds than the test keeps: run the disabled test with
//   QUOR_EXPLORE_SEEDS=<first seed>:<count> [QUOR_EXPLORE_KEEP=<folder>]
//   test_session --gtest_also_run_disabled_tests --gtest_filter='*ExploreSeeds*'
// It prints one line per seed whose run is not clean (seed, ending, internal error code, first
// Error or Fatal line) and, with QUOR_EXPLORE_KEEP, keeps those scenario folders there. With
// QUOR_EXPLORE_WRITE=<folder> instead, it only writes the seeds' scenarios into that folder.
// QUOR_EXPLORE_STEP=<seconds> runs every scenario with that time step instead of its own.
// QUOR_EXPLORE_KIND=states explores (or writes) the scenarios that keep states.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ForkedSessionRun.h"
#include "ScenarioGenerator.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

const int kGeneratedFirstSeed = 1;
const int kGeneratedSeedCount = 300;
const int kStateKeepingFirstSeed = 1;
const int kStateKeepingSeedCount = 150;
const int kGeneratedTimeLimitSeconds = 60;

// The first Error or Fatal line of a text, or of a sanitizer report, or an empty text.
std::string generatedFirstProblem(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* mark : {": Error: ", ": Fatal: ", "Sanitizer", "runtime error:"}) {
            if (line.find(mark) != std::string::npos) {
                return line;
            }
        }
    }
    return "";
}

std::string generatedFileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

fs::path generatedRoot(int seed, bool keepsStates)
{
    return fs::path(testFolder()) / ((keepsStates ? "states_seed_" : "seed_") + std::to_string(seed));
}

// The seed's scenario, written afresh (with another time step when one is given) and run.
ForkedSessionRun generatedRun(int seed, bool keepsStates, const char* step = nullptr)
{
    const fs::path root = generatedRoot(seed, keepsStates);
    fs::remove_all(root);
    ScenarioGenerator(seed, keepsStates).write(root);
    if (step != nullptr) {
        const fs::path session = root / "session.json";
        std::string text = generatedFileText(session);
        const size_t value = text.find("\"timeStep\": ") + 12;
        text.replace(value, text.find(',', value) - value, step);
        std::ofstream(session, std::ios::trunc) << text;
    }
    return ForkedSessionRun(root, kGeneratedTimeLimitSeconds);
}

bool generatedRunIsClean(const ForkedSessionRun& run)
{
    return run.endedNormally() && run.internalErrorCode() == 0 && !run.sanitizerReported() && run.inputAccepted();
}

// The sessions of the seeds start from the library's state before any test of this executable
// ran: another test's session may leave state behind that changes a later session.
class GeneratedLauncherEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ForkedSessionRun::startLauncher(); }
};

::testing::Environment* const kGeneratedLauncher = ::testing::AddGlobalTestEnvironment(new GeneratedLauncherEnvironment);

// Runs the seed's scenario and expects a clean run.
void expectCleanRun(int seed, bool keepsStates)
{
    const ForkedSessionRun run = generatedRun(seed, keepsStates);
    const int code = run.internalErrorCode();
    EXPECT_TRUE(run.endedNormally()) << "seed " << seed << ": " << run.ending() << "\n"
                                     << generatedFirstProblem(run.runtimeErrors() + run.childOutput());
    EXPECT_EQ(code, 0) << "seed " << seed;
    EXPECT_FALSE(run.sanitizerReported()) << "seed " << seed << ": " << generatedFirstProblem(run.childOutput());
    EXPECT_TRUE(run.inputAccepted()) << "seed " << seed << ": " << generatedFirstProblem(run.runtimeErrors())
                                     << "\n"
                                     << run.answers().substr(0, run.answers().find('\n'));
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(generatedRoot(seed, keepsStates));
    }
}

class GeneratedScenariosTest : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedScenariosTest, RunsWithoutInternalErrorOrAbnormalEnd)
{
    expectCleanRun(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedScenariosTest,
                         ::testing::Range(kGeneratedFirstSeed, kGeneratedFirstSeed + kGeneratedSeedCount),
                         [](const ::testing::TestParamInfo<int>& seed) { return "seed_" + std::to_string(seed.param); });

class GeneratedStateKeepingScenariosTest : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedStateKeepingScenariosTest, RunsWithoutInternalErrorOrAbnormalEnd)
{
    expectCleanRun(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedStateKeepingScenariosTest,
                         ::testing::Range(kStateKeepingFirstSeed, kStateKeepingFirstSeed + kStateKeepingSeedCount),
                         [](const ::testing::TestParamInfo<int>& seed) { return "seed_" + std::to_string(seed.param); });

// A 64-bit FNV-1a digest of the files of a written scenario, continuing from a digest.
uint64_t generatedDigest(const fs::path& root, uint64_t digest = 14695981039346656037ull)
{
    for (const char* file : {"session.json", "CONFIG/quor.cfg", "CONFIG/observations.def", "EDF/gen.edf",
                             "TIMELINE/gen.itl", "TIMELINE/gen.evf"}) {
        for (const char character : generatedFileText(root / file)) {
            digest = (digest ^ static_cast<unsigned char>(character)) * 1099511628211ull;
        }
    }
    return digest;
}

// A seed writes the same scenario at every call and with every compiler (no random draw depends
// on an unspecified order of evaluation), so that a seed that a run reports keeps its meaning. A
// change of the generator changes the digest of the first seeds: update it with the change.
// The digest of the first seeds' scenarios of a kind.
uint64_t firstSeedsDigest(bool keepsStates)
{
    const fs::path again = fs::path(testFolder()) / "same_again";
    uint64_t digest = 14695981039346656037ull;
    for (int seed = 1; seed <= 5; seed++) {
        const fs::path root = fs::path(testFolder()) / ("same_" + std::to_string(seed));
        ScenarioGenerator(seed, keepsStates).write(root);
        ScenarioGenerator(seed, keepsStates).write(again);
        EXPECT_EQ(generatedDigest(root), generatedDigest(again)) << "seed " << seed;
        EXPECT_FALSE(generatedFileText(root / "EDF/gen.edf").empty());
        digest = generatedDigest(root, digest);
    }
    return digest;
}

TEST(GeneratedScenarioFilesTest, SeedDecidesEveryFile)
{
    EXPECT_EQ(firstSeedsDigest(false), 3147698560423137625u);
    EXPECT_EQ(firstSeedsDigest(true), 17227525351254460668u);
}

TEST(GeneratedScenariosExploration, DISABLED_ExploreSeeds)
{
    const char* range = std::getenv("QUOR_EXPLORE_SEEDS");
    int first = 1;
    int count = 100;
    if (range != nullptr) {
        std::sscanf(range, "%d:%d", &first, &count);
    }
    const char* keep = std::getenv("QUOR_EXPLORE_KEEP");
    const char* writeOnly = std::getenv("QUOR_EXPLORE_WRITE");
    const char* step = std::getenv("QUOR_EXPLORE_STEP");
    const char* kind = std::getenv("QUOR_EXPLORE_KIND");
    const bool keepsStates = kind != nullptr && std::string(kind) == "states";
    for (int seed = first; seed < first + count; seed++) {
        if (writeOnly != nullptr) {
            ScenarioGenerator(seed, keepsStates).write(fs::path(writeOnly) / ("seed_" + std::to_string(seed)));
            continue;
        }
        const ForkedSessionRun run = generatedRun(seed, keepsStates, step);
        const fs::path root = generatedRoot(seed, keepsStates);
        if (generatedRunIsClean(run)) {
            fs::remove_all(root);
            continue;
        }
        std::printf("seed %d\t%s\tcode %d\taccepted %d\t%s\n", seed, run.ending().c_str(), run.internalErrorCode(),
                    run.inputAccepted() ? 1 : 0,
                    generatedFirstProblem(run.runtimeErrors() + run.childOutput()).c_str());
        std::fflush(stdout);
        if (keep != nullptr) {
            const fs::path target = fs::path(keep) / ("seed_" + std::to_string(seed));
            fs::remove_all(target);
            fs::create_directories(target.parent_path());
            fs::copy(root, target, fs::copy_options::recursive);
        }
        fs::remove_all(root);
    }
}

}  // namespace
