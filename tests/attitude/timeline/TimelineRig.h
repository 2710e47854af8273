// A timeline handler on the pointing rig (the analytic environment and the block handler)
// with every configuration parameter at an accepted value, settable one by one, and an
// external event table that the tests fill.
#ifndef TIMELINE_RIG_H
#define TIMELINE_RIG_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "ConstraintParameters.h"
#include "ExtEventTimeline.h"
#include "PointingRig.h"
#include "TimelineHandler.h"

class TimelineRig : public ::testing::Test, protected PointingRig, protected ConstraintParameters {
protected:
    TimelineRig() : ConstraintParameters(services.config.get())
    {
        services.defineAllParameters();
        services.registry.registerUnit(&events);
        handler = std::make_unique<orvo::TimelineHandler>(&services.registry);
        services.registry.registerUnit(handler.get());
        services.messages->resetMessageBuffer();
    }

    void SetUp() override { ASSERT_TRUE(ready); }

    // Fills the event table with (time, planning-engine state) pairs.
    void addEvents(const std::vector<std::pair<double, std::string>>& list)
    {
        ASSERT_TRUE(events.startBulkEventInsertion());
        int count = 1;
        for (const auto& [time, state] : list) {
            std::string name = state;
            std::string quorState = state;
            ASSERT_TRUE(events.inserBulktEvent(time, name, quorState, count++));
        }
        ASSERT_TRUE(events.stopBulkEventInsertion());
    }

    // Appends named entries from (start, end); a start and end of 0 and 0 appends a slew.
    void appendEntries(const std::vector<std::pair<double, double>>& times)
    {
        for (const auto& [start, end] : times) {
            if (start == 0.0 && end == 0.0) {
                orvo::PointingBlock slew(0.0, 0.0);
                ASSERT_TRUE(handler->appendPointingBlock(slew));
            } else {
                orvo::PointingBlock entry("OBS", start, end, nullptr);
                ASSERT_TRUE(handler->appendPointingBlock(entry)) << start;
            }
        }
        takeMessages();
    }

    // A complete block: boresight +Z pointing inertially at +X, power optimised, HGA tracking.
    std::unique_ptr<orvo::BlockDefinition> block() const { return plainBlock(); }

    static std::string tag(char severity, const std::string& text)
    {
        return std::string(1, severity) + ": TimelineHandler: " + text;
    }

    // The start and end of every entry, in list order.
    std::vector<std::pair<double, double>> entryTimes() const
    {
        std::vector<std::pair<double, double>> times;
        for (int i = 0; i < handler->getNrOfPointingBlocks(); i++) {
            double start = 0.0;
            double end = 0.0;
            handler->getPointingBlock(i).getTimeRange(&start, &end, nullptr);
            times.emplace_back(start, end);
        }
        return times;
    }

    orvo::ExtEventTimeline events;
    std::unique_ptr<orvo::TimelineHandler> handler;
};

#endif
