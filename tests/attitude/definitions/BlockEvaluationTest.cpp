/*
 * Tests what evaluating a block accepts, refuses and derives, and how a block that names a
 * predefined one takes over its content. The refusal tests are tables: a factory makes an
 * evaluable block, one change spoils it, and checkRefusals compares the messages that evaluation
 * leaves. The later tests drive single blocks through setters, evaluation and getters, and read
 * flip windows, reference times or slot counts back. Messages collect in a buffer shared by the
 * whole test and are emptied by takeMessages, so each check has to take them before the next one
 * starts.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BlockRig.h"

using orvo::DirectionDefinition;
using orvo::PositionDefinition;
using orvo::SurfaceDefinition;

namespace {

class BlockEvaluationTest : public BlockRig {
protected:
    // One row of a refusal table. The change is applied to a block that would otherwise evaluate,
    // so the expected messages can be put down to that change alone.
    struct Case {
        // Printed with a failed expectation, since the rows of a table share the same assertion
        // lines.
        const char* name;
        std::function<void(Block&)> change;
        // The messages of the evaluation, or only its last ones when partial.
        Texts messages;
        // Set for rows where a nested definition fails and may report its own messages first. Rows
        // that leave it out have their messages compared in full.
        bool partial = false;
    };

    // A block that captures: no boresight, phase angle, offsets or HGA request needed.
    std::unique_ptr<Block> captureBlock() const
    {
        auto block = std::make_unique<Block>(registry());
        // EXPECT is used instead of ASSERT because the fatal GoogleTest macros return without a
        // value and do not compile in a function that returns a pointer.
        EXPECT_TRUE(block->setCapturePointing(10.0, nullptr, false));
        return block;
    }

    // Sets the GSEP mode on top of a complete block. The result evaluates as it stands, but a
    // phase angle or offsets set afterwards are refused.
    std::unique_ptr<Block> gsepBlock() const
    {
        auto block = completeBlock();
        EXPECT_TRUE(block->setGSEPPointing(true, true, true));
        return block;
    }

    // Calls make once per row, so a change never leaks into the next row. Both the return value of
    // evaluateDefinition and the evaluated state must show the refusal, because a block that
    // failed must not pass for an evaluated one.
    void checkRefusals(const std::function<std::unique_ptr<Block>()>& make, const std::vector<Case>& cases)
    {
        for (const Case& item : cases) {
            auto block = make();
            item.change(*block);
            // Drops whatever the setters reported, so that the comparison below sees the
            // evaluation alone.
            takeMessages();
            EXPECT_FALSE(block->evaluateDefinition()) << item.name;
            EXPECT_FALSE(block->getIsEvaluated()) << item.name;
            Texts messages = takeMessages();
            // Cuts the front so that the tail has the expected length: with three messages and one
            // expected, the first two are erased. The size test keeps end() minus the count from
            // pointing before begin(); a list that is too short stays whole and fails the
            // comparison.
            if (item.partial && messages.size() > item.messages.size()) {
                messages.erase(messages.begin(), messages.end() - item.messages.size());
            }
            EXPECT_EQ(messages, item.messages) << item.name;
        }
    }

    // Returns a change rather than making it, so a table row can use it directly or a longer
    // change can call it first.
    static std::function<void(Block&)> flipPowOpt(const DirectionDefinition& coolAxis)
    {
        // The axis is captured by copy because the lambda runs after this function has returned,
        // when the referenced argument may be gone.
        return [coolAxis](Block& b) {
            // One flip window, from 10 to 30. Both values live on the stack of the lambda and are
            // gone when the block is evaluated later, so evaluation cannot rely on these
            // addresses.
            const double start = 10.0;
            const double duration = 20.0;
            b.setPhaseAngleFlipPowOpt(coolAxis, 1, &start, &duration, false);
        };
    }
};

// Rows follow the order of the checks. Several spoil two things at once and expect the message of
// the earlier check only, which pins the order; moving a check inside the evaluation therefore
// breaks rows here even if each message still exists. The last row removes the HGA request alone,
// to show that its absence is refused once nothing earlier is wrong.
TEST_F(BlockEvaluationTest, ChecksRunInOrderAndTheFirstRefusalDecides)
{
    const Texts incomplete = refusal("Cannot evaluate incomplete block", "Block definition is missing the phase angle");
    checkRefusals([this] { return completeBlock(); },
                  {
                      {"no boresight",
                       [](Block& b) {
                           // The HGA request is removed as well, but only the boresight may be
                           // reported, so the boresight is checked first.
                           b.resetBoresight();
                           b.resetHGARequest();
                       },
                       refusal("Cannot evaluate incomplete block", "Block definition is missing the boresight")},
                      {"no phase angle, target not looked at",
                       [this](Block& b) {
                           b.resetPhaseAngle();
                           // This target cannot be resolved and would add messages of its own. The
                           // full comparison shows that the missing phase angle stops the
                           // evaluation before the target is looked at.
                           b.setTrackPointing(reference<PositionDefinition>("NOWHERE"));
                       },
                       incomplete},
                      {"no pointing mode",
                       [](Block& b) {
                           // Again the HGA request is missing too and must stay unmentioned, which
                           // places the pointing mode check before it.
                           b.resetPointingMode();
                           b.resetHGARequest();
                       },
                       refusal("Cannot evaluate incomplete block", "Block definition is missing the pointing mode")},
                      {"track target that fails",
                       [this](Block& b) { b.setTrackPointing(reference<PositionDefinition>("NOWHERE")); },
                       {tagged('I', "In track pointing mode target")},
                       true},
                      {"limb surface that fails",
                       [this](Block& b) {
                           // The axis is valid and the surface is not, so the closing message has
                           // to name the surface.
                           b.setLimbPointing(inertialAxis(0.0, 1.0, 0.0), 0.0, reference<SurfaceDefinition>("NOWHERE"));
                       },
                       {tagged('I', "In limb pointing mode surface")},
                       true},
                      {"cool axis that fails",
                       flipPowOpt(reference<DirectionDefinition>("NOWHERE")),
                       {tagged('I', "In nominal phase angle spacecraft cool axis")},
                       true},
                      {"offsets without axis",
                       [](Block& b) {
                           // Offsets are given without the axis they refer to. The HGA request is
                           // removed too, so the axis check has to come before that one.
                           b.setFixedOffsetAngles(1.0, 0.0);
                           b.resetHGARequest();
                       },
                       refusal("Cannot evaluate incomplete block with offset rotations",
                               "Block definition is missing offset reference axis")},
                      {"offset axis along the boresight",
                       [this](Block& b) { b.setOffsetRefAxis(spacecraftAxis(0.0, 0.0, 2.0), false); },
                       {tagged('E', "Offset reference axis aligned with boresight")}},
                      {"two flips",
                       [](Block& b) {
                           // One nominal and one derived flip. The refusal names the derived phase
                           // angle, so the nominal flip is taken first and the derived one finds
                           // the place occupied.
                           b.setPhaseAngleFlip(Block::PY_POS, 0.0, 10.0, false);
                           b.setDerPhaAngFlip(Block::PY_NEG, 0.0, 10.0, false);
                       },
                       refusal("Cannot evaluate flip derived phase angle", "Block has already another flip manoeuvre")},
                      {"nominal flip on a raster",
                       [this](Block& b) {
                           b.setPhaseAngleFlip(Block::PY_POS, 0.0, 10.0, false);
                           // The raster needs an offset axis. Without this line the missing axis
                           // would be refused and the flip would not be reached.
                           b.setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false);
                           setExampleRaster(b);
                       },
                       {tagged('E', "Invalid nominal phase angle type with flip manoeuvres"),
                        tagged('I', "Option not allowed for composite blocks")}},
                      {"derived flip before a raster",
                       [this](Block& b) {
                           // Same combination with the derived phase angle, which has its own
                           // error text but shares the closing message.
                           b.setDerPhaAngFlip(Block::PY_POS, 0.0, 10.0, false);
                           b.setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false);
                           setExampleRaster(b);
                       },
                       {tagged('E', "Invalid derived phase angle type with flip manoeuvres"),
                        tagged('I', "Option not allowed for composite blocks")}},
                      {"flip power optimised on a scan",
                       [this](Block& b) {
                           // Builds the change and applies it at once. The cool axis is valid
                           // here, unlike in the earlier row, so evaluation gets past it to the
                           // clash with the scan. That clash is reported with severity F, where
                           // the raster rows above give E.
                           flipPowOpt(spacecraftAxis(0.0, 0.0, -1.0))(b);
                           b.setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false);
                           b.setScanOffsetAngles(0.0, 1, 2, 0.0, 0.0, 10.0, 1.0, 0.0, 1.0, 5.0, 5.0, 3.0, Block::X_AXIS,
                                                 true, false);
                       },
                       {tagged('F', "Unsupported flip manoeuvre option"),
                        tagged('I', "Option not allowed for composite blocks")}},
                      {"no HGA request", [](Block& b) { b.resetHGARequest(); },
                       refusal("Cannot evaluate incomplete block", "Block definition is missing HGA request option")},
                  });
}

// In these two modes, settings that other blocks need are refused. Having a setting is what
// counts, not its size: the capture row with offsets of 0.0 and 0.0 is refused like any other.
TEST_F(BlockEvaluationTest, CaptureAndGSEPBlocksForbidWhatTheyDoNotUse)
{
    const char* CAPTURE = "Cannot evaluate capture pointing mode";
    checkRefusals(
        [this] { return captureBlock(); },
        {
            {"boresight", [this](Block& b) { b.setBoresight(spacecraftAxis(0.0, 0.0, 1.0), false); },
             refusal(CAPTURE, "Boresight is not allowed here")},
            {"phase angle", [](Block& b) { b.setPhaseAnglePowOpt(true, 90.0, Block::YDIR_FIXED, true); },
             refusal(CAPTURE, "Nominal phase angle is not allowed here")},
            {"offset axis", [this](Block& b) { b.setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false); },
             refusal(CAPTURE, "Offset reference axis is not allowed here")},
            {"offsets", [](Block& b) { b.setFixedOffsetAngles(0.0, 0.0); },
             refusal(CAPTURE, "Offset angles are not allowed here")},
            {"derived phase angle", [](Block& b) { b.setDerPhaAngPowOpt(true, 90.0, Block::YDIR_FIXED, true); },
             refusal(CAPTURE, "Derived phase angle is not allowed here")},
        });
    const char* GSEP = "Cannot evaluate GSEP pointing mode";
    // GSEP pointing still needs a boresight, so its first row expects the ordinary refusal for an
    // incomplete block instead of the GSEP text.
    checkRefusals([this] { return gsepBlock(); },
                  {
                      {"no boresight", [](Block& b) { b.resetBoresight(); },
                       refusal("Cannot evaluate incomplete block", "Block definition is missing the boresight")},
                      {"phase angle", [](Block& b) { b.setPhaseAngleFixedPowOpt(5.0, 0.0, false); },
                       refusal(GSEP, "Nominal phase angle is not allowed here")},
                      {"offsets", [](Block& b) { b.setFixedOffsetAngles(1.0, 0.0); },
                       refusal(GSEP, "Offset angles are not allowed here")},
                  });

    // The untouched blocks must evaluate without a message. This proves that the refusals above
    // come from the changes and not from the factories.
    auto capture = captureBlock();
    EXPECT_TRUE(capture->evaluateDefinition());
    auto gsep = gsepBlock();
    EXPECT_TRUE(gsep->evaluateDefinition());
    EXPECT_TRUE(gsep->getIsDynamic());
    EXPECT_TRUE(takeMessages().empty());
}

// Only an axis in the spacecraft frame that points the same way as the boresight is refused;
// length does not matter, as the axis of 0, 0, 2 in the refusal table shows.
TEST_F(BlockEvaluationTest, AnOffsetAxisIsComparedWithTheBoresightOnlyInTheSpacecraftFrame)
{
    auto opposite = completeBlock();
    // Exactly opposite to the boresight, and still accepted.
    ASSERT_TRUE(opposite->setOffsetRefAxis(spacecraftAxis(0.0, 0.0, -1.0), false));
    // Offsets are set so that the axis is in use; otherwise the redundancy warning at the end of
    // this test would appear here too.
    ASSERT_TRUE(opposite->setFixedOffsetAngles(1.0, 0.0));
    EXPECT_TRUE(opposite->evaluateDefinition());
    auto inertial = completeBlock();
    // Same numbers as the boresight but in the inertial frame, where they say nothing about the
    // angle between the two until the attitude is known.
    ASSERT_TRUE(inertial->setOffsetRefAxis(inertialAxis(0.0, 0.0, 1.0), false));
    ASSERT_TRUE(inertial->setFixedOffsetAngles(1.0, 0.0));
    EXPECT_TRUE(inertial->evaluateDefinition());
    EXPECT_TRUE(takeMessages().empty());

    // An axis without offsets is only redundant.
    auto redundant = completeBlock();
    ASSERT_TRUE(redundant->setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false));
    // The warning does not make the evaluation fail.
    EXPECT_TRUE(redundant->evaluateDefinition());
    EXPECT_EQ(takeMessages(), (Texts{tagged('W', "Redundant offset reference axis definition"),
                                     tagged('I', "No offset angles have been defined")}));
}

TEST_F(BlockEvaluationTest, PhaseAngleReferenceTimesAndFlipsAreRegistered)
{
    auto block = completeBlock();
    ASSERT_TRUE(block->setDerPhaAngFixedPowOpt(600.0, 5.0, false));
    bool has = false;
    double time = 0.0;
    ASSERT_TRUE(block->getHasDerPhaAngRef(has));
    EXPECT_TRUE(has);
    ASSERT_TRUE(block->getDerPhaAngRefTime(time));
    EXPECT_EQ(time, 600.0);
    ASSERT_TRUE(block->getHasFlipManoeuvre(has));
    EXPECT_FALSE(has);

    const double starts[2] = {100.0, 300.0};
    const double durations[2] = {50.0, 60.0};
    // The nominal flip joins the fixed derived phase angle set above. That one is not a flip, so
    // the two do not clash.
    ASSERT_TRUE(block->setPhaseAngleFlipPowOpt(spacecraftAxis(0.0, 0.0, -1.0), 2, starts, durations, false));
    // Starts from another value than the expected one, so a getter that leaves its argument alone
    // is noticed.
    Block::FlipOption_e option = Block::NO_FLIP;
    ASSERT_TRUE(block->getFlipOption(option));
    EXPECT_EQ(option, Block::NOMINAL_FLIP_PO);
    int count = 0;
    const double* flipStarts = nullptr;
    const double* flipEnds = nullptr;
    ASSERT_TRUE(block->getFlipTiming(count, flipStarts, flipEnds));
    // Fatal on purpose: the vectors below read two elements through the raw pointers.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<double>(flipStarts, flipStarts + 2), (std::vector<double>{100.0, 300.0}));
    // Ends are start plus duration: 100 + 50 = 150 and 300 + 60 = 360.
    EXPECT_EQ(std::vector<double>(flipEnds, flipEnds + 2), (std::vector<double>{150.0, 360.0}));
    // The power optimised flip registers windows but no reference time for the nominal phase
    // angle.
    ASSERT_TRUE(block->getHasPhaseAngleRef(has));
    EXPECT_FALSE(has);

    // A setter followed by evaluation rebuilds the flip windows.
    block->resetDerivedPhaseAngle();
    ASSERT_TRUE(block->setDerPhaAngFlip(Block::MY_POS, 30.0, 40.0, false));
    // Replaces the nominal flip. If it stayed, the derived flip set just before would be refused
    // as a second one.
    block->setPhaseAnglePowOpt(true, 90.0, Block::YDIR_FIXED, false);
    ASSERT_TRUE(block->getFlipTiming(count, flipStarts, flipEnds));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(flipStarts[0], 0.0);
    // The window runs from 0 to the duration of 40. The 30 given to the setter is not its start
    // but comes back below as the reference time.
    EXPECT_EQ(flipEnds[0], 40.0);
    ASSERT_TRUE(block->getFlipOption(option));
    EXPECT_EQ(option, Block::DERIVED_FLIP);
    ASSERT_TRUE(block->getDerPhaAngRefTime(time));
    EXPECT_EQ(time, 30.0);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockEvaluationTest, AnEvaluatedBlockIsNotEvaluatedAgainUntilItChanges)
{
    auto block = offsetBlock();
    ASSERT_TRUE(block->evaluateDefinition());
    // The two messages act as a marker: a second evaluation would report them again, so the empty
    // list after the next call shows that nothing was redone.
    EXPECT_EQ(takeMessages().size(), 2u);
    ASSERT_TRUE(block->evaluateDefinition());
    EXPECT_TRUE(takeMessages().empty());

    ASSERT_TRUE(setExampleRaster(*block));
    // A successful setter withdraws the evaluated state. The slot count below is nevertheless
    // available without calling evaluateDefinition here.
    EXPECT_FALSE(block->getIsEvaluated());
    int slots = 0;
    ASSERT_TRUE(block->getNrOfSubPointings(slots));
    EXPECT_EQ(slots, 11);
    ASSERT_TRUE(block->setRasterOffsetAngles(0.0, 2, 1, 0.0, 0.0, 1.0, 1.0, 5.0, 5.0, 10.0, Block::X_AXIS, true));
    ASSERT_TRUE(block->getNrOfSubPointings(slots));
    // The new raster must give its own count; 11 would mean that the earlier result was kept.
    EXPECT_EQ(slots, 3);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockEvaluationTest, AReferencedPredefinedBlockIsCopiedIn)
{
    auto predefined = offsetBlock();
    // The 25.0 is the value that the referring block must later return as its composite reference
    // time.
    ASSERT_TRUE(setExampleRaster(*predefined, 25.0));
    predefined->setMaintBlockNumber(4);
    addNamed("RASTER_BLOCK", *predefined);

    Block block(registry());
    block.setCurrentName("OWN");
    // Written in lower case to show that the lookup ignores case; the getter below returns the
    // name in upper case.
    block.setReferenceName("raster_block");
    // Set before resolving, as the name is, because both belong to the referring block and must
    // survive the copy.
    ASSERT_TRUE(block.setWolTime({9.0}, {1.0}));
    ASSERT_TRUE(block.resolveReference());
    EXPECT_TRUE(block.getIsEvaluated());
    std::string name;
    EXPECT_TRUE(block.getCurrentName(name));
    EXPECT_EQ(name, "OWN");
    EXPECT_TRUE(block.getReferenceName(name));
    EXPECT_EQ(name, "RASTER_BLOCK");
    // The number 4 is copied, but the flags describe what the block itself was given, so a copied
    // value does not count as input.
    EXPECT_FALSE(block.getInputFlags().maintBlockNumberInInput);
    EXPECT_FALSE(block.getInputFlags().boresightInInput);
    double refTime = 0.0;
    ASSERT_TRUE(block.getCompositeRefTime(refTime));
    EXPECT_EQ(refTime, 25.0);
    int number = 0;
    ASSERT_TRUE(block.getMaintBlockNumber(number));
    EXPECT_EQ(number, 4);
    std::vector<double> starts;
    std::vector<double> durations;
    block.getWolTime(starts, durations);
    EXPECT_EQ(starts, std::vector<double>{9.0});
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockEvaluationTest, AnUnknownOrCircularReferenceIsNotResolved)
{
    Block unknown(registry());
    unknown.setReferenceName("MISSING");
    unknown.setFileAndLineTrace("timeline.xml", 12);
    EXPECT_FALSE(unknown.resolveReference());
    // Reads the buffer directly because the trace fields are needed as well as the text. The count
    // is checked first so that index 0 exists.
    ASSERT_EQ(services.messages->getNrOfBufferedMessages(), 1);
    const auto* message = services.messages->getBufferedMessage(0);
    EXPECT_EQ(message->text, std::string(PREFIX) + "Cannot resolve block definition MISSING");
    EXPECT_TRUE(message->hasFileTrace && message->hasLineTrace);
    EXPECT_EQ(message->fileTrace, "timeline.xml");
    EXPECT_EQ(message->lineTrace, 12);
    // Comes after the last use of message, which points into the buffer emptied here.
    takeMessages();

    Block self(registry());
    self.setReferenceName("LOOP");
    addNamed("LOOP", self);
    // A loop over two blocks: FIRST refers to SECOND and SECOND back to FIRST.
    Block first(registry());
    first.setReferenceName("SECOND");
    addNamed("FIRST", first);
    Block second(registry());
    second.setReferenceName("FIRST");
    addNamed("SECOND", second);
    // Name to resolve, then the name to be reported. For the longer loop both are FIRST: the path
    // goes FIRST, SECOND, FIRST, and the name met again is the one reported.
    const std::vector<std::pair<std::string, std::string>> cases = {{"LOOP", "LOOP"}, {"FIRST", "FIRST"}};
    for (const auto& item : cases) {
        Block block(registry());
        block.setReferenceName(item.first);
        EXPECT_FALSE(block.resolveReference()) << item.first;
        const Texts messages = takeMessages();
        // Guards the iterator arithmetic below. Messages before the last two are left open.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(Texts(messages.end() - 2, messages.end()),
                  (Texts{tagged('E', "Cannot resolve block definition " + item.second),
                         tagged('I', "Circular reference to block definition " + item.second)}))
            << item.first;
    }

    // A predefined block that does not evaluate adds no message of the referring block.
    addNamed("INCOMPLETE", Block(registry()));
    Block referring(registry());
    referring.setReferenceName("INCOMPLETE");
    EXPECT_FALSE(referring.resolveReference());
    // The empty block lacks nearly everything, yet the boresight alone is reported, as it is
    // checked first.
    EXPECT_EQ(takeMessages(), refusal("Cannot evaluate incomplete block", "Block definition is missing the boresight"));
}

} // namespace
