// A timeline rig with blocks of every kind that the timing and constraint checks tell apart,
// entries written as compact items, and hand-laid attitude profiles.
#ifndef TIMELINE_CHECK_RIG_H
#define TIMELINE_CHECK_RIG_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TimelineRig.h"

namespace orvo {

// Lays out the attitude profiles of a timeline by hand, as their generation would.
struct TimelineHandlerTestAccess {
    // Per entry, the sub-kinds of its profiles (none for an entry without profiles).
    static void layProfiles(TimelineHandler& handler,
                            const std::vector<std::vector<AttitudeProfileList::ProfileSubType_e>>& entries)
    {
        handler.resetAttitudeProfiles();
        double time = 1.0;
        for (const auto& subTypes : entries) {
            handler.m_entryFirstProfile.push_back(handler.m_attitudeProfiles.getNrOfProfiles());
            handler.m_entryNrOfProfiles.push_back(static_cast<int>(subTypes.size()));
            for (const AttitudeProfileList::ProfileSubType_e subType : subTypes) {
                EXPECT_TRUE(handler.m_attitudeProfiles.append(
                    AttitudeProfileList::createProfileData(time, time + 1.0, false, subType)));
                time += 1.0;
            }
        }
        handler.m_profilesGenerated = true;
    }

    // One hand-made attitude profile of an initialised timeline: its type, sub-kind, composite
    // index and span, with a constant quaternion, or none for a profile made without attitude.
    struct StepProfile {
        AttitudeProfileList::ProfileType_e type;
        AttitudeProfileList::ProfileSubType_e subType;
        int compositeIndex;
        double start;
        double end;
        std::vector<double> quaternion;
        AttitudeProfileList::CheckingStatus_e status = AttitudeProfileList::NOT_CHECKED;
    };

    // Lays the profiles as the initialisation would, every one on the handler's first entry
    // (with its definition, none for slews), and marks the timeline initialised with full
    // profiles.
    static void layStepProfiles(TimelineHandler& handler, const std::vector<StepProfile>& profiles)
    {
        handler.resetAttitudeProfiles();
        BlockDefinition* definition = handler.resolveEntry(handler.m_entries.at(0));
        for (const StepProfile& p : profiles) {
            AttitudeProfileList::AttitudeProfileData_s data =
                AttitudeProfileList::createProfileData(p.start, p.end, false, p.subType);
            data.profileType = p.type;
            data.compositeIndex = p.compositeIndex;
            data.checkingStatus = p.status;
            if (!p.quaternion.empty()) {
                data.profile.setAttitudeProfile(p.start, p.end,
                                                AttitudeValue(p.start, p.quaternion.data(), nullptr, nullptr));
            }
            EXPECT_TRUE(handler.m_attitudeProfiles.append(data)) << p.start;
            handler.m_profileEntryIndex.push_back(0);
            handler.m_profileBlockDefs.push_back(p.type == AttitudeProfileList::SLEW ? nullptr : definition);
        }
        handler.m_profilesGenerated = true;
        handler.m_fullProfiles = true;
        handler.m_timelineChecked = true;
        handler.m_initialised = true;
    }

    // Marks the timeline as needing a resolution, as the entry-sequence check does.
    static void markNeedsResolving(TimelineHandler& handler) { handler.m_needsResolving = true; }

    // Makes the profile row of an entry claim more profiles than the list holds.
    static void overstateProfiles(TimelineHandler& handler, int entry, int count)
    {
        handler.m_entryNrOfProfiles[static_cast<std::size_t>(entry)] = count;
    }
};

} // namespace orvo

class TimelineCheckRig : public TimelineRig {
protected:
    using Block = orvo::BlockDefinition;

    // One entry: a kind letter, its times and its composite reference time. Kinds: 'S' slew,
    // 'O' plain block, 'I' with internal slews, 'L' behaving like a slew, 'M' maintenance,
    // 'C' raster composite, 'F' two flips (100 to 150 s and 160 to 210 s after its start),
    // 'G' GSEP, and Y directions 'A' max_ptr_duration, 'B' min_slew_before, 'X' min_slew_after.
    struct Item {
        char kind;
        double start;
        double end;
        double compositeRef = 0.0;
    };

    TimelineCheckRig()
    {
        setDouble(orvo::ConfigDefinitions::PID_SE_DURATIONMIN, 60.0);
        setDouble(orvo::ConfigDefinitions::PID_AG_DURATIONMIN, 120.0);
        setDouble(orvo::ConfigDefinitions::PID_AC_WOLDURATION, 600.0);
        setDouble(orvo::ConfigDefinitions::PID_AC_FLIPDURATION, 600.0);
        define('O', [](Block&) { return true; });
        define('I', [](Block& b) { return b.setHasInternalSlews(true); });
        define('L', [](Block& b) { return b.setMustBehaveLikeSlew(true); });
        define('M', [](Block& b) { return b.setIsMaintenanceBlock(true); });
        define('C', [this](Block& b) {
            return b.setOffsetRefAxis(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false) &&
                   b.setRasterOffsetAngles(0.0, 3, 2, 1.0, -2.0, 0.5, 0.25, 5.0, 20.0, 10.0, Block::X_AXIS, false);
        });
        define('F', [this](Block& b) {
            const double starts[2] = {100.0, 160.0};
            const double durations[2] = {50.0, 50.0};
            return b.setPhaseAngleFlipPowOpt(cartesian(0.0, 0.0, -1.0, AnalyticEnvironment::SC_FRAME), 2, starts,
                                             durations, false);
        });
        define('G', [](Block& b) { return b.setGSEPPointing(true, true, true); });
        define('A', [](Block& b) { return b.setPhaseAnglePowOpt(true, 90.0, Block::YDIR_MAX_PTR_DURATION, false); });
        define('B', [](Block& b) { return b.setPhaseAnglePowOpt(true, 90.0, Block::YDIR_MIN_SLEW_BEFORE, false); });
        define('X', [](Block& b) { return b.setPhaseAnglePowOpt(true, 90.0, Block::YDIR_MIN_SLEW_AFTER, false); });
    }

    void SetUp() override
    {
        TimelineRig::SetUp();
        ASSERT_TRUE(handler->loadSettings());
    }

    // A block of that kind, owned by the rig.
    template <class Change>
    void define(char kind, Change change)
    {
        auto definition = block();
        EXPECT_TRUE(change(*definition)) << kind;
        kinds[kind] = std::move(definition);
    }

    static orvo::PointingBlock entryOf(Block* definition, const Item& item)
    {
        if (item.kind == 'S') {
            return orvo::PointingBlock(item.start, item.end);
        }
        Block::ReferenceTime_s times;
        times.compositeRefTime = item.compositeRef;
        return orvo::PointingBlock(definition, item.start, item.end, &times);
    }

    orvo::PointingBlock entry(const Item& item) { return entryOf(kinds[item.kind].get(), item); }

    void appendItems(const std::vector<Item>& items)
    {
        for (const Item& item : items) {
            orvo::PointingBlock added = entry(item);
            ASSERT_TRUE(handler->appendPointingBlock(added)) << item.kind << " " << item.start;
        }
        takeMessages();
    }

    // One planning period over the whole test day, so that strict checks find metadata.
    void setDayMetadata()
    {
        orvo::TimelineDefinitions::MTPMetadata_s mtp;
        mtp.number = 1;
        mtp.startTime = START_TIME;
        mtp.endTime = END_TIME;
        mtp.vstps = {{1, START_TIME, END_TIME}};
        handler->setPlanningMetadata({mtp});
    }

    void setDefaultBlock()
    {
        auto definition = block();
        ASSERT_TRUE(handler->setDefaultBlockDef(*definition));
    }

    std::map<char, std::unique_ptr<Block>> kinds;
};

#endif
