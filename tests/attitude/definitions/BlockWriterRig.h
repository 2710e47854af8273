// Block writers over the pointing rig: an event table holding two occurrences of "A84F" (at
// 1000 s, count 3, and at 100000 s, count 4) and one of "MASN" (at 2000 s), the block handler's output settings, a stream
// with its precision and lines ending in LF, and named definitions that blocks refer to, so
// that each is written as one line: the spacecraft axes "SC_X", "SC_Y", "SC_Z", the inertial
// axis "J2000_X", the position of Mars "MARS_POS", the sphere "MARS_SURF" and the landmark
// "SITE" on it at longitude 10 and latitude -20.
#ifndef BLOCK_WRITER_RIG_H
#define BLOCK_WRITER_RIG_H

#include <sstream>
#include <string>
#include <vector>

#include "BlockRig.h"
#include "ExtEventTimeline.h"
#include "PointingBlock.h"

class BlockWriterRig : public BlockRig {
protected:
    using Mission = orvo::ConfigDefinitions::Mission_e;
    using PositionErrors = std::vector<orvo::TimelineDefinitions::PositionError_s>;

    static constexpr const char* HERON_WARNING =
        "W: BlockDefinition: No relTimeEventName was defined in .ini file to be used when writing relative "
        "times. Using default: A84F";

    BlockWriterRig() { services.registry.registerUnit(&events); }

    void SetUp() override
    {
        BlockRig::SetUp();
        orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_LF;
        std::string state = "A84F";
        ASSERT_TRUE(events.startBulkEventInsertion());
        ASSERT_TRUE(events.inserBulktEvent(1000.0, state, state, 3));
        ASSERT_TRUE(events.inserBulktEvent(100000.0, state, state, 4));
        std::string otherState = "MASN";
        ASSERT_TRUE(events.inserBulktEvent(2000.0, otherState, otherState, 1));
        ASSERT_TRUE(events.stopBulkEventInsertion());
        stream.precision(9);
        addNamed("SC_X", spacecraftAxis(1.0, 0.0, 0.0));
        addNamed("SC_Y", spacecraftAxis(0.0, 1.0, 0.0));
        addNamed("SC_Z", spacecraftAxis(0.0, 0.0, 1.0));
        addNamed("J2000_X", inertialAxis(1.0, 0.0, 0.0));
        addNamed("MARS_POS", objectPosition(AnalyticEnvironment::MARS));
        addNamed("MARS_SURF", sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 3.4e6));
        orvo::PositionDefinition site(registry());
        site.setLandmark(reference<orvo::SurfaceDefinition>("MARS_SURF"), 10.0, -20.0, 0.0);
        addNamed("SITE", site);
    }

    orvo::DirectionDefinition direction(const std::string& name) const
    {
        return reference<orvo::DirectionDefinition>(name);
    }

    // An inertial block pointing the given boresight "SC_Z" at "J2000_X", the target not given,
    // with the readers' default phase angle and HGA request (not given either), so that it
    // evaluates.
    std::unique_ptr<Block> pointedBlock() const
    {
        auto block = std::make_unique<Block>(registry());
        EXPECT_TRUE(block->setInertialPointing(direction("J2000_X")));
        EXPECT_TRUE(block->setBoresight(direction("SC_Z"), false));
        EXPECT_TRUE(block->setPhaseAnglePowOpt(true, 90.0, Block::YDIR_FIXED, true));
        EXPECT_TRUE(block->setHGARequest(Block::HGA_TRACK, true));
        return block;
    }

    // The attitude head of the rig's complete block: its boresight and given inertial target,
    // written in full.
    static constexpr const char* COMPLETE_ATTITUDE_HEAD = "   <attitude ref=\"inertial\">\n"
                                                          "      <boresight frame=\"SC\">\n"
                                                          "         <x> 0 </x>\n"
                                                          "         <y> 0 </y>\n"
                                                          "         <z> 1 </z>\n"
                                                          "      </boresight>\n"
                                                          "      <target frame=\"EME2000\">\n"
                                                          "         <x> 1 </x>\n"
                                                          "         <y> 0 </y>\n"
                                                          "         <z> 0 </z>\n"
                                                          "      </target>\n";

    // The lines inside an unnamed block element.
    static std::string inBlock(const std::string& lines) { return "<block ref=\"OBS\">\n" + lines + "</block>\n"; }

    void TearDown() override { orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_PLATFORM; }

    // The block written as the entry from start to end in the mission; the messages (those of
    // making the entry included) and the stream emptied first, the result in written.
    std::string write(Block& block, Mission mission, double start = 0.0, double end = 0.0,
                      Block::ReferenceTime_s refTimes = {}, int vstpNumber = 0, PositionErrors errors = {},
                      bool relative = false)
    {
        EXPECT_TRUE(services.config->setMissionID(mission));
        stream.str("");
        const orvo::PointingBlock entry(&block, start, end, &refTimes);
        services.messages->resetMessageBuffer();
        written = block.writeDefinition(entry, stream, defs, vstpNumber, std::move(errors), "", relative);
        return stream.str();
    }

    orvo::ExtEventTimeline events;
    orvo::OutputDefinitions::OutputDefs_s defs;
    std::ostringstream stream;
    bool written = false;
};

#endif
