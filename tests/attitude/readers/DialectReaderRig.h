// A mission dialect parser on the timeline rig of ParserTimelineRig.h, with the dialects'
// definitions fixture (data/dialects/definitions.xml) read at first. The dialect fixtures lie in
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
#include "ParserTimelineRig.h"

inline std::string dialectFixture(const std::string& name)
{
    return std::string(QUOR_TEST_DATA_DIR) + "/attitude/data/dialects/" + name;
}

template <class P>
struct DialectReaderRig : ParserTimelineRig<P> {
    using Rig = ParserTimelineRig<P>;
    using Rig::blockHandler;
    using Rig::cartesian;
    using Rig::parser;
    using Rig::registry;
    using Rig::timeline;

    DialectReaderRig() : Rig(dialectFixture("definitions.xml")) {}

    // A block that evaluates: boresight +Z of the spacecraft, inertial target +X, a
    // power-optimised phase angle and an HGA request.
    std::unique_ptr<orvo::BlockDefinition> completeBlock() const
    {
        auto block = std::make_unique<orvo::BlockDefinition>(registry());
        EXPECT_TRUE(block->setBoresight(cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false));
        EXPECT_TRUE(block->setInertialPointing(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000)));
        EXPECT_TRUE(block->setPhaseAnglePowOpt(true, 90.0, orvo::BlockDefinition::YDIR_FIXED, true));
        EXPECT_TRUE(block->setHGARequest(orvo::BlockDefinition::HGA_TRACK, false));
        return block;
    }

    // Adds a complete predefined block of that name to the block handler; a maintenance
    // block that allows no attitude when asked.
    void addPredefinedBlock(const std::string& name, bool maintenance = false)
    {
        std::unique_ptr<orvo::BlockDefinition> block = completeBlock();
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
