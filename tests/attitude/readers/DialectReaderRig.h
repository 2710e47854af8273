// A mission dialect parser on the pointing rig with a timeline handler registered before it,
// every configuration parameter at an accepted value and the dialects' definitions fixture
// (data/dialects/definitions.xml) read at first. The dialect fixtures lie in
// data/dialects/<dialect>/. Messages come in the compact form of XmlReaderRig.h.
#ifndef DIALECT_READER_RIG_H
#define DIALECT_READER_RIG_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "FileData.h"
#include "PointingRig.h"
#include "TimelineHandler.h"
#include "XmlReaderRig.h"

inline std::string dialectFixture(const std::string& name)
{
    return std::string(QUOR_TEST_DATA_DIR) + "/attitude/data/dialects/" + name;
}

template <class P>
struct DialectReaderRig : PointingRig {
    std::unique_ptr<orvo::TimelineHandler> timeline;
    std::unique_ptr<P> parser;

    DialectReaderRig()
    {
        services.defineAllParameters();
        timeline = std::make_unique<orvo::TimelineHandler>(&services.registry);
        services.registry.registerUnit(timeline.get());
        parser = std::make_unique<P>(registry(), nullptr);
        orvo::FileData file(dialectFixture("definitions.xml"));
        ready = ready && file.load() && parser->parsePDFMData(file.getData(), orvo::FDXmlHandler::FIXED_DEFINITIONS);
        services.messages->resetMessageBuffer();
    }

    // Adds a complete predefined block of that name to the block handler: boresight +Z of
    // the spacecraft, inertial target +X, a power-optimised phase angle and an HGA request;
    // a maintenance block that allows no attitude when asked.
    void addPredefinedBlock(const std::string& name, bool maintenance = false)
    {
        auto block = std::make_unique<orvo::BlockDefinition>(registry());
        EXPECT_TRUE(block->setBoresight(cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false));
        EXPECT_TRUE(block->setInertialPointing(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000)));
        EXPECT_TRUE(block->setPhaseAnglePowOpt(true, 90.0, orvo::BlockDefinition::YDIR_FIXED, true));
        EXPECT_TRUE(block->setHGARequest(orvo::BlockDefinition::HGA_TRACK, false));
        block->setCurrentName(name);
        block->setIsPredefined(true);
        if (maintenance) {
            EXPECT_TRUE(block->setIsMaintenanceBlock(true));
            EXPECT_TRUE(block->setAllowAttitude(false));
        }
        blockHandler->addItem(std::move(block));
    }

    // Reads the fixture file with the parser as a document of that type and option.
    bool readFixture(const std::string& name, orvo::FDXmlHandler::ParseType_e parseType,
                     orvo::FDXmlParser::ParseOption_e option)
    {
        orvo::FileData file(dialectFixture(name));
        EXPECT_TRUE(file.load()) << name;
        parser->setFileTraceData("", "", "", name);
        return file.getData() != nullptr && parser->parsePTRData(file.getData(), parseType, option);
    }

    std::vector<std::string> messages() const { return tracedMessages(*services.messages); }

    std::vector<std::string> takeMessages()
    {
        const std::vector<std::string> texts = messages();
        services.messages->resetMessageBuffer();
        return texts;
    }

    // The start and end of every timeline entry, in list order.
    std::vector<std::pair<double, double>> entryTimes() const
    {
        std::vector<std::pair<double, double>> times;
        for (int i = 0; i < timeline->getNrOfPointingBlocks(); i++) {
            double start = 0.0;
            double end = 0.0;
            timeline->getPointingBlock(i).getTimeRange(&start, &end, nullptr);
            times.emplace_back(start, end);
        }
        return times;
    }

    // The slew kind of every entry, 0 for an entry that is not a slew.
    std::vector<int> slewKinds() const
    {
        std::vector<int> kinds;
        for (int i = 0; i < timeline->getNrOfPointingBlocks(); i++) {
            const orvo::PointingBlock& entry = timeline->getPointingBlock(i);
            kinds.push_back(entry.getBlockReference() == orvo::BlockReference::SLEW ? entry.getSlewType() : 0);
        }
        return kinds;
    }
};

#endif
