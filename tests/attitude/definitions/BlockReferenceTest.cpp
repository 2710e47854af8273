/*
 * Builds BlockReference objects from a name, an index, a definition, a slew type or nothing, and
 * checks what the getters return for them. A table pairs each reference with its expected values,
 * so the getters that a kind does not use are pinned to their empty values as well. A second test
 * changes the slew type afterwards and checks that the kind and the name stay put.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReference.h"

using orvo::BlockReference;

namespace {

TEST(BlockReferenceTest, EachConstructorFillsItsKindAndLeavesTheOthersEmpty)
{
    // Never read through: the reference only keeps the address.
    char storage = 0;
    auto* block = reinterpret_cast<orvo::BlockDefinition*>(&storage);
    struct Case {
        const char* name;
        BlockReference reference;
        int kind;
        std::string blockName;
        int index;
        orvo::BlockDefinition* definition;
        int slewType;
    };
    // Empty values are "", -1, nullptr and slew type 0. The default constructor is no empty
    // reference: it is a SLEW of type 1.
    const std::vector<Case> cases = {
        {"by name", BlockReference("OBS_1"), BlockReference::BY_NAME, "OBS_1", -1, nullptr, 0},
        {"by null name", BlockReference(static_cast<const char*>(nullptr)), BlockReference::BY_NAME, "", -1, nullptr,
         0},
        {"by index", BlockReference(4), BlockReference::BY_INDEX, "", 4, nullptr, 0},
        {"by definition", BlockReference(block), BlockReference::BY_DEFINITION, "", -1, block, 0},
        {"nadir slew", BlockReference(BlockReference::NADIR_SLEW_LONG), BlockReference::SLEW, "", -1, nullptr, 3},
        {"default", BlockReference(), BlockReference::SLEW, "", -1, nullptr, 1},
    };
    for (const Case& c : cases) {
        const BlockReference copy = c.reference;
        for (const BlockReference* reference : {&c.reference, &copy}) {
            EXPECT_EQ(reference->getBlockReference(), c.kind) << c.name;
            // Wrapping in std::string compares characters instead of addresses. It also needs a
            // non-null pointer, so a reference built from a null name has to return an empty
            // string.
            EXPECT_EQ(std::string(reference->getReferenceBlockName()), c.blockName) << c.name;
            EXPECT_EQ(reference->getReferenceBlockIndex(), c.index) << c.name;
            EXPECT_EQ(reference->getReferenceBlockDefinition(), c.definition) << c.name;
            EXPECT_EQ(reference->getBlockDefinition(), c.definition) << c.name;
            EXPECT_EQ(reference->getSlewType(), c.slewType) << c.name;
        }
    }
}

TEST(BlockReferenceTest, OnlyTheSlewTypeChangesAfterConstruction)
{
    BlockReference reference("OBS_1");
    reference.setSlewTypeRef(BlockReference::NADIR_SLEW_SHORT);
    EXPECT_EQ(reference.getSlewType(), BlockReference::NADIR_SLEW_SHORT);
    EXPECT_EQ(reference.getBlockReference(), BlockReference::BY_NAME);
    EXPECT_STREQ(reference.getReferenceBlockName(), "OBS_1");
}

} // namespace
