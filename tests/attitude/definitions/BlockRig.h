// Pointing blocks over the analytic environment: axes in the spacecraft and inertial frames,
// and a complete block (boresight +Z, inertial target +X, the readers' default phase angle,
// an HGA request) that evaluates, to which each test adds what it studies.
#ifndef BLOCK_RIG_H
#define BLOCK_RIG_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "NonFiniteValues.h"
#include "PointingRig.h"

class BlockRig : public ::testing::Test, protected PointingRig {
protected:
    using Block = orvo::BlockDefinition;
    using Texts = PointingRig::Texts;

    static constexpr const char* PREFIX = "BlockDefinition: ";

    void SetUp() override { ASSERT_TRUE(ready); }

    orvo::DirectionDefinition spacecraftAxis(double x, double y, double z) const
    {
        return cartesian(x, y, z, AnalyticEnvironment::SC_FRAME);
    }

    orvo::DirectionDefinition inertialAxis(double x, double y, double z) const
    {
        return cartesian(x, y, z, AnalyticEnvironment::EME2000);
    }

    // A block of the rig's generator that evaluates: every part a block needs, nothing more.
    static std::unique_ptr<Block> completeBlockOf(const PointingRig& rig)
    {
        auto block = std::make_unique<Block>(rig.registry());
        EXPECT_TRUE(block->setBoresight(rig.cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false));
        EXPECT_TRUE(block->setInertialPointing(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000)));
        EXPECT_TRUE(block->setPhaseAnglePowOpt(true, 90.0, Block::YDIR_FIXED, true));
        EXPECT_TRUE(block->setHGARequest(Block::HGA_TRACK, false));
        return block;
    }

    std::unique_ptr<Block> completeBlock() const { return completeBlockOf(*this); }

    // A complete block with the offset reference axis that offset patterns need.
    std::unique_ptr<Block> offsetBlock() const
    {
        auto block = completeBlock();
        EXPECT_TRUE(block->setOffsetRefAxis(spacecraftAxis(1.0, 0.0, 0.0), false));
        return block;
    }

    // The RASTER of the timing example: 3 x 2 points along X, dwell 10, point slew 5, line
    // slew 20, every second line backwards.
    static bool setExampleRaster(Block& block, double refTime = 0.0)
    {
        return block.setRasterOffsetAngles(refTime, 3, 2, 1.0, -2.0, 0.5, 0.25, 5.0, 20.0, 10.0, Block::X_AXIS, false);
    }

    // An Error with the context then an Info with the reason, both prefixed.
    static Texts refusal(const std::string& context, const std::string& reason)
    {
        return {std::string("E: ") + PREFIX + context, std::string("I: ") + PREFIX + reason};
    }

    static std::string tagged(char severity, const std::string& text)
    {
        return std::string(1, severity) + ": " + PREFIX + text;
    }

    // Whether a message was reported with the text, tagged.
    bool reported(const std::string& taggedText) const
    {
        const Texts texts = services.taggedTexts();
        return std::find(texts.begin(), texts.end(), taggedText) != texts.end();
    }

    // Whether every buffered message has no reference time.
    bool messagesWithoutTime() const
    {
        for (int i = 0; i < services.messages->getNrOfBufferedMessages(); i++) {
            if (services.messages->getBufferedMessage(i)->hasTime) {
                return false;
            }
        }
        return true;
    }
};

#endif
