/*
 * Tests how the block handler turns timeline entries into block definitions, links capture blocks
 * to the entry they capture, validates names and dumps its lists. Blocks are moved into the
 * handler, which then owns them, and the tests keep plain addresses to compare with what a lookup
 * returns. Named blocks become predefined ones and unnamed blocks join the timeline, where the
 * order of adding gives the index. Resolving an entry can also change the block found, so the
 * order of the calls matters in the capture test.
 */
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "BlockRig.h"
#include "PointingBlock.h"

using orvo::BlockDefinition;
using orvo::PointingBlock;

namespace {

class BlockHandlerResolutionTest : public BlockRig {
protected:
    // Builds the expected text of a handler message: 'E' with "Block definition not found" gives
    // "E: BlockHandler: Block definition not found".
    static std::string handler(char severity, const std::string& text)
    {
        return std::string(1, severity) + ": BlockHandler: " + text;
    }

    // Hands a complete block to the handler, a predefined one when named; its address.
    Block* addBlock(const char* name)
    {
        auto block = completeBlock();
        // The name must be set before the block is handed over, because it decides which list the
        // block belongs to.
        if (name != nullptr) {
            block->setCurrentName(name);
        }
        // Taken before the move, which leaves the unique_ptr empty. The address is good only until
        // the handler drops the block.
        Block* address = block.get();
        blockHandler->addItem(std::move(block));
        return address;
    }

    // A predefined CAPTURE block at the entry start.
    Block* addCaptureBlock(const char* name)
    {
        auto block = std::make_unique<Block>(registry());
        EXPECT_TRUE(block->setCapturePointing(0.0, nullptr, false));
        block->setCurrentName(name);
        Block* address = block.get();
        blockHandler->addItem(std::move(block));
        return address;
    }

    // Whether the block has an attitude at t, the messages emptied.
    bool hasAttitude(Block& block, double t)
    {
        double q[4];
        // The entry window is fixed at 1000 to 2000, so callers have to ask for a time inside it,
        // such as 1500.
        const bool has = block.getAttitudeInert(t, q, {}, {1000.0, 2000.0});
        takeMessages();
        return has;
    }
};

TEST_F(BlockHandlerResolutionTest, ReferencesFindPredefinedBlocksByNameAndTimelineBlocksByIndex)
{
    Block* first = addBlock(nullptr);
    Block* second = addBlock(nullptr);
    // Not counted in the timeline: the two unnamed blocks hold index 0 and 1, and index 2 is not
    // found below.
    Block* predefined = addBlock("OBS_NADIR");
    Block* found = nullptr;
    // The lower case name finds OBS_NADIR, so case is ignored.
    EXPECT_TRUE(blockHandler->resolvePointingBlock(PointingBlock("obs_nadir", 0.0, 10.0, nullptr), found));
    EXPECT_EQ(found, predefined);
    EXPECT_TRUE(blockHandler->resolvePointingBlock(PointingBlock(1, 0.0, 10.0, nullptr), found));
    EXPECT_EQ(found, second);
    EXPECT_TRUE(blockHandler->resolvePointingBlock(PointingBlock(second, 0.0, 10.0, nullptr), found));
    EXPECT_EQ(found, second);
    EXPECT_TRUE(blockHandler->validate());
    EXPECT_TRUE(blockHandler->resolveBlockReference(PointingBlock(0, 0.0, 10.0, nullptr), found));
    EXPECT_EQ(found, first);
    EXPECT_TRUE(takeMessages().empty());

    const Texts notFound = {handler('E', "Block definition not found"),
                            handler('I', "Getting block definition from pointing block")};
    // Four ways to miss: an index below the range, one just past the last timeline block, an
    // unknown name and a null address. All give the same two messages.
    for (const PointingBlock& entry : {PointingBlock(-1, 0.0, 10.0, nullptr), PointingBlock(2, 0.0, 10.0, nullptr),
                                       PointingBlock("OBS_LIMB", 0.0, 10.0, nullptr),
                                       PointingBlock(static_cast<Block*>(nullptr), 0.0, 10.0, nullptr)}) {
        // Filled with a real address first, so that the null afterwards proves the call cleared
        // it.
        found = first;
        EXPECT_FALSE(blockHandler->resolvePointingBlock(entry, found));
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(takeMessages(), notFound);
    }

    found = first;
    EXPECT_FALSE(blockHandler->resolvePointingBlock(PointingBlock(orvo::BlockReference::NADIR_SLEW_SHORT, 0.0, 1.0),
                                                    found));
    // Unlike a failed lookup, a refused SLEW entry leaves the output argument as it was.
    EXPECT_EQ(found, first);
    EXPECT_EQ(takeMessages(), (Texts{handler('F', "Reference type SLEW not allowed"),
                                     handler('I', "Getting block definition from pointing block")}));

    // A block that does not evaluate.
    blockHandler->addItem(std::make_unique<Block>(registry()));
    // Index 2 now exists and holds the empty block. The lookup itself works, but this call also
    // evaluates the block, which fails.
    EXPECT_FALSE(blockHandler->resolveBlockReference(PointingBlock(2, 0.0, 10.0, nullptr), found));
    const Texts texts = takeMessages();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), handler('I', "Evaluating block definition"));
}

TEST_F(BlockHandlerResolutionTest, ACaptureBlockIsLinkedToTheCapturedEntryAndUnlinkedWithoutOne)
{
    services.defineAllParameters();
    addBlock(nullptr);
    Block* capture = addCaptureBlock("CAPTURE_A");
    // Refers to timeline block 0 and ends at 1000, just where the capturing entry starts. It must
    // outlive the entry's use of it, since the entry is given its address.
    const PointingBlock captured(0, 500.0, 1000.0, nullptr);
    PointingBlock entry("CAPTURE_A", 1000.0, 2000.0, nullptr);
    entry.setCaptureBlock(&captured);
    Block* found = nullptr;
    // Besides finding the block, this call links it to the captured entry; the attitude at 1500
    // depends on that link.
    EXPECT_TRUE(blockHandler->resolvePointingBlock(entry, found));
    EXPECT_EQ(found, capture);
    EXPECT_TRUE(hasAttitude(*capture, 1500.0));

    entry.setCaptureBlock(nullptr);
    // Resolving without a captured entry succeeds silently but removes the earlier link. The lack
    // shows up only when an attitude is asked for.
    EXPECT_TRUE(blockHandler->resolvePointingBlock(entry, found));
    EXPECT_TRUE(takeMessages().empty());
    double q[4];
    // Called directly because hasAttitude would throw away the message checked next.
    EXPECT_FALSE(capture->getAttitudeInert(1500.0, q, {}, {1000.0, 2000.0}));
    EXPECT_EQ(takeMessages().front(), tagged('E', "Missing reference block definition for capture pointing"));

    // Emptying the timeline drops the link into its blocks.
    entry.setCaptureBlock(&captured);
    // Restores the link first, so that the failure after the cleanup can only come from the
    // cleanup.
    EXPECT_TRUE(blockHandler->resolvePointingBlock(entry, found));
    blockHandler->cleanup(true);
    // The capture block is still used here and resolved again below: it is predefined, and
    // cleanup(true) leaves those in place. Only its link into the timeline is gone.
    EXPECT_FALSE(hasAttitude(*capture, 1500.0));

    // An entry built from two times alone is a SLEW and has no block definition to capture, so
    // resolving fails with the text for capture pointing.
    const PointingBlock slew(500.0, 1000.0);
    entry.setCaptureBlock(&slew);
    EXPECT_FALSE(blockHandler->resolvePointingBlock(entry, found));
    EXPECT_EQ(takeMessages(), (Texts{handler('F', "Reference type SLEW not allowed"),
                                     handler('I', "Getting block definition for capture pointing")}));

    // A CAPTURE block cannot capture another one.
    addCaptureBlock("CAPTURE_B");
    const PointingBlock otherCapture("CAPTURE_B", 500.0, 1000.0, nullptr);
    entry.setCaptureBlock(&otherCapture);
    EXPECT_FALSE(blockHandler->resolvePointingBlock(entry, found));
    const Texts texts = takeMessages();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), handler('I', "Setting capture data in pointing block definition"));
}

// Validation goes on after an error and collects the findings of all lists. Names are compared
// without regard to case.
TEST_F(BlockHandlerResolutionTest, ValidationReportsEveryReservedAndDuplicatedName)
{
    addNamed("earth", objectPosition(AnalyticEnvironment::MARS));
    addNamed("Moon_A", objectPosition(AnalyticEnvironment::MARS));
    addNamed("MOON_A", objectPosition(AnalyticEnvironment::SUN));
    addNamed("Rotate", inertialAxis(1.0, 0.0, 0.0));
    // EARTH and rotate are refused as position and direction names but draw no message as surface
    // names, so reserved names depend on the kind of definition.
    addNamed("EARTH", sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 1000.0));
    addNamed("rotate", sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 1000.0));
    addBlock("obs");
    addBlock("Gsep");
    addBlock("slew");
    // A timeline block has no name to check and adds no message.
    addBlock(nullptr);
    EXPECT_FALSE(blockHandler->validate());
    // Messages for the blocks come in the order Gsep, obs, slew although obs was added first, so
    // they follow the names and not the order of adding.
    EXPECT_EQ(takeMessages(),
              (Texts{handler('E', "Invalid position definition name earth"),
                     handler('I', "Environment object names cannot be redefined"),
                     handler('E', "Invalid direction definition name Rotate"),
                     handler('I', "Reference name <rotate> is a predefined name"),
                     handler('E', "Duplicate names found in position definitions"),
                     handler('I', "Duplicate name: MOON_A"), handler('E', "Invalid predefined block name Gsep"),
                     handler('I', "Reference names <OBS|GSEP|SLEW> are predefined"),
                     handler('E', "Invalid predefined block name obs"),
                     handler('I', "Reference names <OBS|GSEP|SLEW> are predefined"),
                     handler('E', "Invalid predefined block name slew"),
                     handler('I', "Reference names <OBS|GSEP|SLEW> are predefined")}));

    // Empties the predefined lists too; otherwise the names above would be reported again.
    blockHandler->cleanup(false);
    addBlock("A");
    addBlock("b");
    addBlock("B");
    addBlock("a");
    addBlock("C");
    EXPECT_FALSE(blockHandler->validate());
    const Texts texts = takeMessages();
    // Five names hold two pairs, A with a and B with b, while C is unique: two error lines and one
    // line for each pair.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], handler('E', "Duplicate names found in predefined block definitions"));
    EXPECT_EQ(texts[1], handler('E', "Duplicate names found in predefined blocks"));
    // Finding the text at position 0 makes this a prefix test, which leaves open which spelling of
    // the pair is named.
    EXPECT_EQ(texts[2].rfind(handler('I', "Duplicate name: "), 0), 0u);
    EXPECT_EQ(texts[3].rfind(handler('I', "Duplicate name: "), 0), 0u);

    // Definitions that fail to evaluate fail the validation with their own messages.
    blockHandler->cleanup(false);
    auto undefined = std::make_unique<orvo::DirectionDefinition>(registry());
    undefined->setCurrentName("D1");
    blockHandler->addItem(std::move(undefined));
    blockHandler->addItem(std::make_unique<Block>(registry()));
    EXPECT_FALSE(blockHandler->validate());
    EXPECT_FALSE(takeMessages().empty());
    blockHandler->cleanup(false);
    // With all lists empty there is nothing to refuse, so validation succeeds again.
    EXPECT_TRUE(blockHandler->validate());
}

TEST_F(BlockHandlerResolutionTest, ListDumpsCountTheirEntriesAndNestEachDump)
{
    std::ostringstream empty;
    blockHandler->dumpPositionDefList(empty);
    blockHandler->dumpDirectionDefList(empty);
    blockHandler->dumpSurfaceDefList(empty);
    blockHandler->dumpPredefinedBlockList(empty);
    blockHandler->dumpTimelineBlockList(empty);
    EXPECT_EQ(empty.str(), "No position definitions found\nNo direction definitions found\n"
                           "No surface definitions found\nNo predefined blocks found\nNo timeline blocks found\n");

    addBlock(nullptr);
    addNamed("P1", objectPosition(AnalyticEnvironment::MARS));
    addNamed("P0", objectPosition(AnalyticEnvironment::SUN));
    std::ostringstream timeline;
    blockHandler->dumpTimelineBlockList(timeline);
    // Compares the beginning only, as the rest of the block dump is not of interest here. A single
    // entry is counted in the singular, and the text shows the position from 1 beside the index
    // from 0.
    EXPECT_EQ(timeline.str().rfind("Found 1 timeline block\nTimeline block: 1 (index = 0)\n"
                                   "   Maintenance block         = FALSE\n",
                                   0),
              0u);
    ASSERT_TRUE(blockHandler->validate());
    std::ostringstream positions;
    blockHandler->dumpPositionDefList(positions);
    // P1 was added before P0 but is listed second, so the validated list is ordered by name. Each
    // definition's own dump is indented by three spaces under its heading.
    EXPECT_EQ(positions.str(), "Found 2 position definitions\n"
                               "Position definition: 1 (index = 0)\n"
                               "   Current name     = P0\n"
                               "   Position type    = OBJECT\n"
                               "   Position object  = SUN\n"
                               "Position definition: 2 (index = 1)\n"
                               "   Current name     = P1\n"
                               "   Position type    = OBJECT\n"
                               "   Position object  = MARS\n");
}

} // namespace
