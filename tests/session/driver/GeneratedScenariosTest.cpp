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
// such a seed is skipped while it meets that code. 3044 (a nested action that ends while its
// parent no longer lists it as started) was found by this generator.
const std::map<int, int> kGeneratedKnownInternalErrors = {
    {5, 3052},   {7, 2131},   {8, 2039},   {11, 2039},  {17, 2131},  {18, 2039},  {30, 2131},  {31, 2039},
    {32, 2039},  {33, 3052},  {43, 2039},  {50, 2131},  {55, 2131},  {56, 2131},  {58, 2131},  {59, 2131},
    {60, 2039},  {63, 2039},  {64, 2131},  {68, 2039},  {71, 2039},  {72, 2039},  {75, 2039},  {85, 2039},
    {93, 2131},  {94, 2039},  {96, 2039},  {97, 2039},  {100, 2131}, {107, 2039}, {111, 2039}, {115, 3073},
    {117, 2131}, {120, 3044}, {123, 2039}, {127, 2131}, {134, 2131}, {139, 2131}, {140, 2131}, {146, 3052},
    {147, 2039}, {148, 2039}, {154, 2039}, {159, 2131}, {160, 2131}, {162, 2039}, {174, 2039}, {180, 2131},
    {183, 2131}, {184, 3073}, {191, 2039}, {194, 2131}, {200, 3073}, {205, 2131}, {207, 2131}, {209, 2131},
    {212, 2131}, {214, 2039}, {215, 2039}, {226, 2131}, {228, 2039}, {231, 2131}, {232, 2131}, {234, 2039},
    {235, 2039}, {242, 2039}, {248, 2131}, {251, 3052}, {252, 3052}, {254, 2039}, {257, 2131}, {262, 2039},
    {276, 2039}, {288, 2131}, {289, 2131}, {290, 2039}, {291, 2039}, {299, 2039}, {300, 2131}};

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

fs::path generatedRoot(int seed)
{
    return fs::path(generatedScratch().path()) / ("seed_" + std::to_string(seed));
}

// The seed's scenario, written afresh and run.
ForkedSessionRun generatedRun(int seed)
{
    fs::remove_all(generatedRoot(seed));
    ScenarioGenerator(seed).write(generatedRoot(seed));
    return ForkedSessionRun(generatedRoot(seed), kGeneratedTimeLimitSeconds);
}

bool generatedRunIsClean(const ForkedSessionRun& run)
{
    return run.endedNormally() && run.internalErrorCode() == 0 && !run.sanitizerReported() && run.inputAccepted();
}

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

std::string generatedFileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A 64-bit FNV-1a digest of the files of a written scenario.
uint64_t generatedDigest(const fs::path& root)
{
    uint64_t digest = 14695981039346656037ull;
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
// of the generator changes the digest: update it and the known seeds together.
TEST(GeneratedScenarioFilesTest, SeedDecidesEveryFile)
{
    const fs::path first = fs::path(generatedScratch().path()) / "same_first";
    const fs::path second = fs::path(generatedScratch().path()) / "same_second";
    ScenarioGenerator(7).write(first);
    ScenarioGenerator(7).write(second);
    EXPECT_EQ(generatedDigest(first), generatedDigest(second));
    EXPECT_FALSE(generatedFileText(first / "EDF/gen.edf").empty());
    EXPECT_EQ(generatedDigest(first), 4877986444636473568u);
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
    for (int seed = first; seed < first + count; seed++) {
        if (writeOnly != nullptr) {
            ScenarioGenerator(seed).write(fs::path(writeOnly) / ("seed_" + std::to_string(seed)));
            continue;
        }
        const ForkedSessionRun run = generatedRun(seed);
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
