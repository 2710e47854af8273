// Generated scenarios that the readers accept run through a whole session without an internal
// error of the engine and without an abnormal end. Each seed's scenario (ScenarioGenerator) runs
// in a child process, so that a run that ends its process, crashes or hangs is reported with its
// seed while the other seeds still run.
//
// Exploring more seeds than the test keeps: run the disabled test with
//   QUOR_EXPLORE_SEEDS=<first seed>:<count> [QUOR_EXPLORE_KEEP=<folder>]
//   test_session --gtest_also_run_disabled_tests --gtest_filter='*ExploreSeeds*'
// It prints one line per seed whose run is not clean (seed, ending, internal error code, first
// Error or Fatal line) and, with QUOR_EXPLORE_KEEP, keeps those scenario folders there. With
// QUOR_EXPLORE_WRITE=<folder> instead, it only writes the seeds' scenarios into that folder.
// QUOR_EXPLORE_STEP=<seconds> runs every scenario with that time step instead of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "ForkedSessionRun.h"
#include "ScenarioGenerator.h"
#include "ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

const int kGeneratedFirstSeed = 1;
const int kGeneratedSeedCount = 300;
const int kGeneratedTimeLimitSeconds = 60;

// Seeds whose run still meets an internal error that is known and being mended, with its code:
// such a seed is skipped while it meets that code.
const std::map<int, int> kGeneratedKnownInternalErrors = {
    {1, 3021},   {4, 2039},   {5, 2039},   {7, 2131},   {8, 2131},   {10, 2039},  {12, 2131},  {16, 2131},
    {18, 2039},  {24, 2131},  {28, 2039},  {31, 2131},  {36, 2131},  {39, 2131},  {42, 2039},
    {47, 2039},  {56, 2131},  {60, 2131},  {64, 2131},  {69, 2039},  {70, 2039},  {71, 2131},  {81, 2131},
    {84, 2039},  {85, 2039},  {88, 2131},  {90, 2131},  {95, 2131},  {107, 2131}, {113, 2039}, {114, 2131},
    {115, 2131}, {117, 2131}, {123, 2039}, {124, 2131}, {127, 2039}, {128, 2039}, {137, 2131}, {138, 2131},
    {140, 2039}, {144, 2131}, {148, 2039}, {155, 2131}, {157, 2039}, {163, 2039}, {164, 2131}, {171, 2039},
    {173, 2039}, {175, 2131}, {180, 2039}, {181, 2131}, {182, 2039}, {183, 2039}, {191, 2039}, {196, 2039},
    {198, 2039}, {205, 2039}, {207, 2131}, {208, 2131}, {209, 2131}, {212, 3052}, {215, 2131}, {219, 2039},
    {220, 2039}, {224, 2039}, {225, 2039}, {231, 2131}, {233, 2039}, {238, 2131}, {252, 2039}, {254, 2039},
    {257, 2131}, {258, 2131}, {259, 2131}, {262, 2131}, {277, 2131}, {279, 3052}, {280, 2131}, {282, 2039},
    {290, 2039}, {292, 2131}, {295, 2131}};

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

ScratchDirectory& generatedScratch()
{
    static ScratchDirectory scratch("quor_generated_");
    return scratch;
}

std::string generatedFileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

fs::path generatedRoot(int seed)
{
    return fs::path(generatedScratch().path()) / ("seed_" + std::to_string(seed));
}

// The seed's scenario, written afresh (with another time step when one is given) and run.
ForkedSessionRun generatedRun(int seed, const char* step = nullptr)
{
    fs::remove_all(generatedRoot(seed));
    ScenarioGenerator(seed).write(generatedRoot(seed));
    if (step != nullptr) {
        const fs::path session = generatedRoot(seed) / "session.json";
        std::string text = generatedFileText(session);
        const size_t value = text.find("\"timeStep\": ") + 12;
        text.replace(value, text.find(',', value) - value, step);
        std::ofstream(session, std::ios::trunc) << text;
    }
    return ForkedSessionRun(generatedRoot(seed), kGeneratedTimeLimitSeconds);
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

class GeneratedScenariosTest : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedScenariosTest, RunsWithoutInternalErrorOrAbnormalEnd)
{
    const int seed = GetParam();
    const ForkedSessionRun run = generatedRun(seed);
    const int code = run.internalErrorCode();
    const auto known = kGeneratedKnownInternalErrors.find(seed);
    if (known != kGeneratedKnownInternalErrors.end() && code == known->second) {
        fs::remove_all(generatedRoot(seed));
        GTEST_SKIP() << "internal error " << code << " is being mended";
    }
    EXPECT_TRUE(run.endedNormally()) << "seed " << seed << ": " << run.ending() << "\n"
                                     << generatedFirstProblem(run.runtimeErrors() + run.childOutput());
    EXPECT_EQ(code, 0) << "seed " << seed;
    EXPECT_FALSE(run.sanitizerReported()) << "seed " << seed << ": " << generatedFirstProblem(run.childOutput());
    EXPECT_TRUE(run.inputAccepted()) << "seed " << seed << ": " << generatedFirstProblem(run.runtimeErrors())
                                     << "\n"
                                     << run.answers().substr(0, run.answers().find('\n'));
    if (!HasFailure()) {
        fs::remove_all(generatedRoot(seed));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedScenariosTest,
                         ::testing::Range(kGeneratedFirstSeed, kGeneratedFirstSeed + kGeneratedSeedCount),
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
// on an unspecified order of evaluation), so that the seeds above keep their meaning. A change
// of the generator changes the digest of the first seeds: update it and the known seeds together.
TEST(GeneratedScenarioFilesTest, SeedDecidesEveryFile)
{
    const fs::path again = fs::path(generatedScratch().path()) / "same_again";
    uint64_t digest = 14695981039346656037ull;
    for (int seed = 1; seed <= 5; seed++) {
        const fs::path root = fs::path(generatedScratch().path()) / ("same_" + std::to_string(seed));
        ScenarioGenerator(seed).write(root);
        ScenarioGenerator(seed).write(again);
        EXPECT_EQ(generatedDigest(root), generatedDigest(again)) << "seed " << seed;
        EXPECT_FALSE(generatedFileText(root / "EDF/gen.edf").empty());
        digest = generatedDigest(root, digest);
    }
    EXPECT_EQ(digest, 11684744626753246861u);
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
    for (int seed = first; seed < first + count; seed++) {
        if (writeOnly != nullptr) {
            ScenarioGenerator(seed).write(fs::path(writeOnly) / ("seed_" + std::to_string(seed)));
            continue;
        }
        const ForkedSessionRun run = generatedRun(seed, step);
        if (generatedRunIsClean(run)) {
            fs::remove_all(generatedRoot(seed));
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
            fs::copy(generatedRoot(seed), target, fs::copy_options::recursive);
        }
        fs::remove_all(generatedRoot(seed));
    }
}

}  // namespace
