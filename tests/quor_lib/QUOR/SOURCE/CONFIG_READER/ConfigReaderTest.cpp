#include "ConfigReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case: a selection text, its answer, and the experiments then included of A, B and C.
TEST(ConfigReaderTest, ExperimentSelectionIncludesOrExcludes)
{
    const struct {
        std::string selection;
        int answer;
        std::vector<int> included;
    } cases[] = {
        {"", 0, {1, 1, 1}},
        {"+A +b", 1, {1, 1, 0}},
        {"A B", 1, {1, 1, 0}},
        {"-B", 1, {1, 0, 1}},
        {"-B C", 1, {1, 0, 0}},
        {"+A -B", 0, {1, 1, 1}},
        {"-A " + std::string(39, 'X'), 0, {1, 1, 1}},
        {"+", 0, {1, 1, 1}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.selection);
        EXPECT_EQ(CRGetInclExclExps(testCase.selection.c_str()), testCase.answer);
        EXPECT_EQ((std::vector<int>{CRCheckIfIncluded("a"), CRCheckIfIncluded("B"), CRCheckIfIncluded("C")}),
                  testCase.included);
    }
    CRGetInclExclExps("");
}

}  // namespace
