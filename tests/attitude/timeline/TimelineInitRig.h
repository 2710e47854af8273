// A timeline from S to E on the check rig with the slew estimator and the attitude handler in
// place, for the resolution and the initialisation of the timeline.
#ifndef TIMELINE_INIT_RIG_H
#define TIMELINE_INIT_RIG_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AttitudeHandler.h"
#include "ProgressHandlerIF.h"
#include "SlewEstimator.h"
#include "TimeUtils.h"
#include "TimelineCheckRig.h"
#include "TimelineStart.h"

namespace timeline_init {

using orvo::BlockReference;
using orvo::ConfigDefinitions::ParameterID_e;
using Times = std::vector<std::pair<double, double>>;

inline const double E = 80000.0;
inline const double HOUR = 3600.0;

// Stops the operation at the first percentage it is given.
struct StoppingProgress : orvo::ProgressHandlerIF {
    std::vector<int> seen;
    bool updateProgress(int percent) override
    {
        seen.push_back(percent);
        return false;
    }
};

// A timeline from S to E with the slew estimator and the attitude handler in
// place: every block of the rig has one attitude, so every slew is sized to the attitude-control
// minimum of 300 s; gaps above 600 s take the default block (the rig's plain block).
class TimelineInitRig : public TimelineCheckRig {
protected:
    TimelineInitRig()
    {
        using namespace orvo::ConfigDefinitions;
        setDouble(PID_AC_SLEWDURATIONMIN, 300.0);
        setDouble(PID_AC_GSEPSLEWDURATIONMIN, 400.0);
        setDouble(PID_AG_GAPDURATIONMIN, 600.0);
        setDouble(PID_AG_PROFILETIMESTEP, 10.0);
        setDouble(PID_SE_ACCURACY, 1.0);
        setDouble(PID_AC_CHECKTIMESTEP, 10.0);
        // Same attitude as the default block, but not equal to it.
        define('N', [](Block& b) { return b.setHGARequest(Block::HGA_TRACK_IF_POSSIBLE, false); });
        estimator = std::make_unique<orvo::SlewEstimator>(&services.registry);
        services.registry.registerUnit(estimator.get());
        attitude = std::make_unique<orvo::AttitudeHandler>(&services.registry);
        services.registry.registerUnit(attitude.get());
        handler = std::make_unique<orvo::TimelineHandler>(&services.registry);
        services.registry.registerUnit(handler.get());
        services.messages->resetMessageBuffer();
    }

    void SetUp() override
    {
        TimelineCheckRig::SetUp();
        ASSERT_TRUE(attitude->loadSettings());
        ASSERT_TRUE(attitude->notifyEnvironmentInitialised());
        handler->setTimelineTimeRange(S, E);
        takeMessages();
    }

    // Settings read again after a change.
    void setFlags(bool fill, bool merge)
    {
        setFlag(orvo::ConfigDefinitions::PID_AG_FILLGAPSSTARTANDEND, fill);
        setFlag(orvo::ConfigDefinitions::PID_AG_MERGEBLOCKSWITHDEFAULTBLOCK, merge);
        ASSERT_TRUE(handler->loadSettings());
        takeMessages();
    }

    bool resolve(orvo::ProgressHandlerIF* progress = nullptr)
    {
        orvo::TimelineHandlerTestAccess::markNeedsResolving(*handler);
        return handler->resolveTimelineBlocks(progress);
    }

    // 'S' for a slew (with its type when it is a nadir slew), 'D' for an entry on a copy of
    // the default block, 'B' for any other block.
    std::string kindsOfEntries()
    {
        std::string text;
        for (int i = 0; i < handler->getNrOfPointingBlocks(); i++) {
            const orvo::PointingBlock& entry = handler->getPointingBlock(i);
            if (entry.getBlockReference() == BlockReference::SLEW) {
                text += entry.getSlewType() == BlockReference::NORMAL_SLEW ? "S" : std::to_string(entry.getSlewType());
            } else {
                bool isRig = false;
                for (const auto& kind : kinds) {
                    isRig = isRig || kind.second.get() == entry.getBlockDefinition();
                }
                text += isRig ? "B" : "D";
            }
        }
        return text;
    }

    static std::string timeText(double time) { return orvo::TimeUtils::absoluteTimeToStr(time); }

    static std::string discarded(const std::string& event, double time)
    {
        std::string text;
        orvo::TimeUtils::formatAbsoluteTime(time, text, orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU);
        return tag('W', event + " event at " + text +
                            " has been discarded, possibly because overlapping a pointing block or an existing nadir "
                            "slew.");
    }

    std::unique_ptr<orvo::SlewEstimator> estimator;
    std::unique_ptr<orvo::AttitudeHandler> attitude;
};

} // namespace timeline_init

#endif
