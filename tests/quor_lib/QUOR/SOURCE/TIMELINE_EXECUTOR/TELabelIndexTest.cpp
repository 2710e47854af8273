#include "TELabelIndex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Labels are found ignoring letter case, the first position of a label stays, and the index
// answers only for the list and count it was built from.
TEST(TELabelIndexTest, FindsTheFirstPositionOfALabelIgnoringCase)
{
    const int list[3] = {};
    TELabelIndex_t* index = TENewLabelIndex(list, 3);
    std::string label = "Exp_1";
    TEAddToLabelIndex(index, label.c_str(), 0);
    label = "changed";  // the index keeps its own copy
    TEAddToLabelIndex(index, "EXP_2", 1);
    TEAddToLabelIndex(index, "exp_1", 2);

    const struct {
        const char* label;
        int32_t position;
    } cases[] = {{"EXP_1", 0}, {"exp_1", 0}, {"Exp_2", 1}, {"EXP_", -1}, {"EXP_12", -1}, {"changed", -1}, {"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(TEFindInLabelIndex(index, c.label), c.position) << c.label;
    }
    EXPECT_TRUE(TELabelIndexCovers(index, list, 3));
    EXPECT_FALSE(TELabelIndexCovers(index, list, 2));
    EXPECT_FALSE(TELabelIndexCovers(index, list + 1, 3));
    EXPECT_FALSE(TELabelIndexCovers(nullptr, list, 3));
    TEFreeLabelIndex(&index);
    EXPECT_EQ(index, nullptr);
}

}  // namespace
