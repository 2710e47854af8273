/*
 * Checks how a block handler sorts definitions by kind, finds them again by name or index, and
 * empties its lists. Tests build definitions with named(), pass them to addItem as unique pointers
 * and then query the handler. A block with a name joins the predefined list and a block without
 * one joins the timeline list, so the same addItem call feeds both. The handler, the registry and
 * the environment come from the PointingRig base class.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "BlockHandler.h"
#include "DirectionDefinition.h"
#include "PointingRig.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

using orvo::BlockDefinition;

namespace {

class BlockHandlerTest : public ::testing::Test, protected PointingRig {
protected:
    // A null name skips setCurrentName, and that missing name is what sends a block to the
    // timeline list instead of the predefined one.
    template <class T>
    std::unique_ptr<T> named(const char* name)
    {
        auto definition = std::make_unique<T>(registry());
        if (name != nullptr) {
            definition->setCurrentName(name);
        }
        return definition;
    }

    // One named definition of every kind, and two timeline blocks.
    void fillAllLists()
    {
        blockHandler->addItem(named<orvo::PositionDefinition>("Pos"));
        blockHandler->addItem(named<orvo::DirectionDefinition>("Dir"));
        blockHandler->addItem(named<orvo::SurfaceDefinition>("Surf"));
        blockHandler->addItem(named<BlockDefinition>("Obs"));
        blockHandler->addItem(named<BlockDefinition>(nullptr));
        blockHandler->addItem(named<BlockDefinition>(nullptr));
        blockHandler->setDefinitionsFileName("defs.xml");
        blockHandler->setEOLType(orvo::OutputDefinitions::EOL_CRLF);
    }
};

TEST_F(BlockHandlerTest, ConstructionMakesTheEnvironmentMatchNamesWithoutLetterCase)
{
    ASSERT_TRUE(ready);
    // Case-sensitive matching is switched on first, so "mars" is not found. Constructing a handler
    // is the one step between the two lookups, which ties the changed result to the constructor.
    environmentHandler.setCaseSensitive(true);
    int id = -1;
    EXPECT_FALSE(environmentHandler.getEnvObjectId("mars", id));
    orvo::BlockHandler second(registry());
    EXPECT_TRUE(environmentHandler.getEnvObjectId("mars", id));
    EXPECT_EQ(id, AnalyticEnvironment::MARS);
    EXPECT_TRUE(environmentHandler.getEnvFrameId("Mars_Fixed", id));
    EXPECT_EQ(id, AnalyticEnvironment::MARS_FIXED);
    EXPECT_EQ(second.getNrOfBlockDefinitions(), 0);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockHandlerTest, NamedBlocksAreFoundByNameAndUnnamedOnesByIndexOnly)
{
    auto predefined = named<BlockDefinition>("Obs_Nadir");
    auto first = named<BlockDefinition>(nullptr);
    auto second = named<BlockDefinition>(nullptr);
    // The raw addresses are taken before the moves below empty the unique pointers; afterwards
    // they serve to identify the objects.
    BlockDefinition* predefinedAddress = predefined.get();
    BlockDefinition* firstAddress = first.get();
    BlockDefinition* secondAddress = second.get();
    // The named block is added between the two unnamed ones to show that it takes no timeline
    // index: first is 0 and second is 1, not 2.
    blockHandler->addItem(std::move(first));
    blockHandler->addItem(std::move(predefined));
    blockHandler->addItem(std::move(second));

    EXPECT_EQ(blockHandler->getBlockDefinition("OBS_NADIR"), predefinedAddress);
    EXPECT_EQ(blockHandler->getBlockDefinition("obs_nadir"), predefinedAddress);
    EXPECT_EQ(blockHandler->getNrOfBlockDefinitions(), 2);
    EXPECT_EQ(blockHandler->getBlockDefByIndex(0), firstAddress);
    EXPECT_EQ(blockHandler->getBlockDefByIndex(1), secondAddress);
    EXPECT_EQ(blockHandler->getBlockDefByIndex(2), nullptr);
    EXPECT_EQ(blockHandler->getBlockDefByIndex(-1), nullptr);
    // Two unnamed blocks are present, yet an empty name must not match either of them.
    EXPECT_EQ(blockHandler->getBlockDefinition(""), nullptr);
    EXPECT_EQ(blockHandler->getPredefinedBlockList().getNrOfDefinitions(), 1);
    EXPECT_EQ(blockHandler->getTimelineBlockList().getDefinition(1, false), secondAddress);
}

TEST_F(BlockHandlerTest, DefinitionsAreFoundByNameInAnyLetterCase)
{
    fillAllLists();
    EXPECT_NE(blockHandler->getPositionDefinition("POS"), nullptr);
    EXPECT_NE(blockHandler->getDirectionDefinition("dir"), nullptr);
    EXPECT_NE(blockHandler->getSurfaceDefinition("sURF"), nullptr);
    // "Dir" exists, but as a direction. A name is looked up within its own kind, so the position
    // lookup gives null.
    EXPECT_EQ(blockHandler->getPositionDefinition("Dir"), nullptr);
    EXPECT_EQ(blockHandler->getPositionDefList().getNrOfDefinitions(), 1);
    EXPECT_EQ(blockHandler->getDirectionDefList().getNrOfDefinitions(), 1);
    EXPECT_EQ(blockHandler->getSurfaceDefList().getNrOfDefinitions(), 1);
    EXPECT_FALSE(blockHandler->getPositionDefList().getCaseSensitive());
}

TEST_F(BlockHandlerTest, CleanupOfTheTimelineEmptiesOnlyTheTimelineBlocks)
{
    fillAllLists();
    blockHandler->cleanup(true);
    EXPECT_EQ(blockHandler->getNrOfBlockDefinitions(), 0);
    EXPECT_NE(blockHandler->getPositionDefinition("Pos"), nullptr);
    EXPECT_NE(blockHandler->getDirectionDefinition("Dir"), nullptr);
    EXPECT_NE(blockHandler->getSurfaceDefinition("Surf"), nullptr);
    EXPECT_NE(blockHandler->getBlockDefinition("Obs"), nullptr);
    // The file name and line ending outlast a timeline cleanup, whereas the full cleanup further
    // down resets both.
    EXPECT_EQ(blockHandler->getDefinitionsFileName(), "defs.xml");
    EXPECT_EQ(blockHandler->getEOLType(), orvo::OutputDefinitions::EOL_CRLF);

    // The named definitions are still listed here, so this adds their names a second time. After
    // the full cleanup the lookups must find neither copy.
    fillAllLists();
    blockHandler->cleanup(false);
    EXPECT_EQ(blockHandler->getNrOfBlockDefinitions(), 0);
    EXPECT_EQ(blockHandler->getPositionDefinition("Pos"), nullptr);
    EXPECT_EQ(blockHandler->getDirectionDefinition("Dir"), nullptr);
    EXPECT_EQ(blockHandler->getSurfaceDefinition("Surf"), nullptr);
    EXPECT_EQ(blockHandler->getBlockDefinition("Obs"), nullptr);
    EXPECT_EQ(blockHandler->getDefinitionsFileName(), "");
    EXPECT_EQ(blockHandler->getEOLType(), orvo::OutputDefinitions::EOL_PLATFORM);
}

TEST_F(BlockHandlerTest, OutputSettingsHaveTheirDefaultsAndSurviveCleanup)
{
    // The full cleanup comes before the settings are read, so the values below must hold after it
    // and not just after construction.
    blockHandler->cleanup(false);
    const orvo::OutputDefinitions::OutputDefs_s& defaults = blockHandler->getOutputDefs();
    EXPECT_EQ(defaults.precision, 9);
    EXPECT_EQ(defaults.indentation, "   ");
    EXPECT_EQ(defaults.valueSeparator, " ");
    EXPECT_TRUE(defaults.writeHeader);
    EXPECT_TRUE(defaults.writeStatistics);
    EXPECT_TRUE(defaults.writeBlankLines);
    EXPECT_TRUE(defaults.writeBlockComments);
    EXPECT_FALSE(defaults.writeAllParams);
    // A line ending other than the default is set first, otherwise the reset would have nothing to
    // change.
    blockHandler->setEOLType(orvo::OutputDefinitions::EOL_CR);
    blockHandler->resetEOLType();
    EXPECT_EQ(blockHandler->getEOLType(), orvo::OutputDefinitions::EOL_PLATFORM);
}

} // namespace
