// Writing the blocks of a pointing timeline in the Heron dialect (writeDefinition), every
// block fully populated: times and reference times, a derived power-optimised phase angle
// around an inertial attitude with boresight, target and align phase angle, a raster offset
// with all its values, and every metadata item (planning, VSTP number, maintenance number,
// a position error, HGA request, comments, WOL times, wheel targets, solar arrays). The
// blocks follow each other by an hour; the event "A84F" occurs 100 times over the timeline,
// whatever its length, since each look-up of the nearest occurrence takes a time that grows
// with the occurrences. Each block is written into the emptied stream, as the block handler
// does. The first argument is the number of blocks, the second 1 for times relative to the
// event. Items are blocks written; "bytes" counts the text per block.
#include "BlockDefinition.h"
#include "ExtEventTimeline.h"
#include "PointingBlock.h"
#include "PointingRig.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using orvo::BlockDefinition;

const double BLOCK_SPACING = 3600.0;
const int NR_OF_EVENTS = 100;

struct HeronTimeline {
    PointingRig rig;
    orvo::ExtEventTimeline events;
    std::vector<std::unique_ptr<BlockDefinition>> definitions;
    std::vector<std::unique_ptr<orvo::PointingBlock>> entries;
    std::vector<std::vector<orvo::TimelineDefinitions::PositionError_s>> positionErrors;

    // False when the events or a block cannot be set up.
    bool build(int nrOfBlocks)
    {
        rig.services.registry.registerUnit(&events);
        rig.services.config->setMissionID(orvo::ConfigDefinitions::MISSION_HERON);
        rig.services.config->setRelTimeEventName("A84F");
        if (!rig.ready || !addEvents(nrOfBlocks * BLOCK_SPACING)) {
            return false;
        }
        for (int i = 0; i < nrOfBlocks; i++) {
            definitions.push_back(std::make_unique<BlockDefinition>(rig.registry()));
            if (!populate(*definitions.back())) {
                return false;
            }
            const double start = 1000.0 + i * BLOCK_SPACING;
            BlockDefinition::ReferenceTime_s refTimes;
            refTimes.compositeRefTime = start + 60.0;
            refTimes.phaseAngleRefTime = start;
            refTimes.derPhaAngRefTime = start;
            entries.push_back(std::make_unique<orvo::PointingBlock>(definitions.back().get(), start,
                                                                    start + 0.5 * BLOCK_SPACING, &refTimes));
            positionErrors.push_back({{start, 1500.0, -250.0, 2.0}});
        }
        rig.services.messages->resetMessageBuffer();
        return true;
    }

    bool addEvents(double span)
    {
        std::string state = "A84F";
        if (!events.startBulkEventInsertion()) {
            return false;
        }
        for (int count = 1; count <= NR_OF_EVENTS; count++) {
            events.inserBulktEvent(count * span / NR_OF_EVENTS, state, state, count);
        }
        return events.stopBulkEventInsertion();
    }

    bool populate(BlockDefinition& block) const
    {
        const int sc = AnalyticEnvironment::SC_FRAME;
        const int inertial = AnalyticEnvironment::EME2000;
        const orvo::WMMReset_s wheels[4] = {{true, 1.5}, {true, -2.0}, {true, 0.25}, {true, 4.0}};
        bool populated = block.setInertialPointing(rig.cartesian(1.0, 0.0, 0.0, inertial))
                         && block.setBoresight(rig.cartesian(0.0, 0.0, 1.0, sc), false)
                         && block.setPhaseAngleAlignAxis(rig.cartesian(1.0, 0.0, 0.0, sc),
                                                         rig.cartesian(0.0, 0.0, 1.0, inertial), 30.0, false)
                         && block.setDerPhaAngPowOpt(true, 90.0, BlockDefinition::YDIR_FIXED, false)
                         && block.setOffsetRefAxis(rig.cartesian(1.0, 0.0, 0.0, sc), false)
                         && block.setRasterOffsetAngles(0.0, 3, 2, 1.0, -2.0, 0.5, 0.25, 5.0, 20.0, 10.0,
                                                        BlockDefinition::X_AXIS, false)
                         && block.setMaintBlockNumber(12) && block.setHGARequest(BlockDefinition::HGA_TRACK, false)
                         && block.setCommentText({"observation & calibration", "second line"})
                         && block.setWolTime({60.0, 900.0}, {10.0, 10.0}) && block.setAllowResetWheelMomentum(true)
                         && block.setResetWheelMomentumValues(wheels, false);
        block.setPointingParamsDefined(true, false, false, false);
        block.setRasterParamsDefined(true, true, true, true, true, true, true, true, true, true, true);
        block.setSArotAngle(0.5);
        block.setMetaData({"MAG", "SCAN", "", "ON"});
        return populated;
    }
};

void BM_HeronBlockWriting(benchmark::State& state)
{
    HeronTimeline timeline;
    if (!timeline.build(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the timeline cannot be set up");
        return;
    }
    const orvo::OutputDefinitions::OutputDefs_s defs;
    const bool relative = state.range(1) == 1;
    std::ostringstream stream;
    stream.precision(9);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (std::size_t i = 0; i < timeline.entries.size(); i++) {
            const orvo::PointingBlock& entry = *timeline.entries[i];
            stream.str("");
            if (!timeline.definitions[i]->writeDefinition(entry, stream, defs, static_cast<int>(i / 100) + 1,
                                                          timeline.positionErrors[i], "      ", relative)) {
                state.SkipWithError("a block was not written");
                return;
            }
            bytes += static_cast<std::size_t>(stream.tellp());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.range(0));
}

BENCHMARK(BM_HeronBlockWriting)
    ->Args({1000, 0})
    ->Args({3000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({3000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
