// The generic parser with its block parse state set by hand and its block content readers in
// view, reading one element at a time on the pointing rig: the target body is PHOBOS, the
// spacecraft frame SC and the inertial frame EME2000. Messages come in the compact form of
// XmlReaderRig.h.
#ifndef BLOCK_READER_RIG_H
#define BLOCK_READER_RIG_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "DefinitionReaderRig.h"
#include "FDXmlParserGen.h"
#include "TimeUtils.h"

// How blocks come to the parser: in a bare block list, or as the blocks of a pointing request
// document; and the start of the timelines that the block tests read.
const orvo::FDXmlParser::ParseOption_e BLOCK_LIST = orvo::FDXmlParser::PO_BLOCK_LIST;
const orvo::FDXmlParser::ParseOption_e PTR_DOCUMENT = orvo::FDXmlParser::PO_PTR_DOCUMENT;
const std::string START_TEXT = "2030-01-01T00:00:00";

class BlockParser : public orvo::FDXmlParserGen {
public:
    explicit BlockParser(const orvo::ModuleRegistryIF* registry) : FDXmlParserGen(registry, nullptr) {}

    using FDXmlParserGen::isPlanningNodeAllowed;
    using FDXmlParserGen::parseAttitude;
    using FDXmlParserGen::parseMetadata;
    using FDXmlParserGen::parseOffsetAngles;
    using FDXmlParserGen::parsePhaseAngle;
    using FDXmlParserGen::parsePlanning;
    using FDXmlParserGen::reportErrorIfBehaveLikeSlew;
    using FDXmlParserGen::setAllowAttitude;
    using FDXmlParserGen::setAllowHgaRequest;
    using FDXmlParserGen::setBlockComments;
    using FDXmlParserGen::setHasInternalSlews;
    using FDXmlParserGen::setIsMaintenanceBlock;
    using FDXmlParserGen::setMaintBlockNumber;

    // The block parse state that the block element reader would set.
    ParseOption_e& option() { return blockState.parseOption; }
    double& startTime() { return blockState.blockStartTime; }
    bool& planning() { return blockState.planningAllowed; }
    bool& vstp() { return blockState.vstpAllowed; }
    bool& maintenance() { return blockState.refIsMaintenanceBlock; }
    bool& positionError() { return blockState.positionErrorAllowed; }
    bool& hgaRequest() { return blockState.hgaRequestAllowed; }
    bool& mtpMetadata() { return blockState.timelineMode; }
    bool& vstpFound() { return blockState.blockOpenedVstp; }
    bool& powerOptimisedFlag() { return blockState.powerOptimisedDerived; }
    bool& derivedFlag() { return blockState.derivedAttitude; }
    bool& basicFlag() { return blockState.basicAttitude; }

    // As the timeline reader does before each block.
    void clearRecordedTimes()
    {
        blockState.compositeRefGiven = false;
        blockState.phaseAngleRefGiven = false;
        blockState.derPhaseAngleRefGiven = false;
    }

    // The recorded absolute reference times: composite, nominal and derived phase angle; each
    // -1 when not recorded.
    std::vector<double> recordedTimes() const
    {
        const orvo::DialectBlockState_s& s = blockState;
        return {s.compositeRefGiven ? s.compositeRefTime : -1.0, s.phaseAngleRefGiven ? s.phaseAngleRefTime : -1.0,
                s.derPhaseAngleRefGiven ? s.derPhaseAngleRefTime : -1.0};
    }
};

// An Error, Warning or Info of the parser traced to the input of the kind.
inline std::string parserTraced(char severity, orvo::FDXmlHandler::ParseType_e parseType, int line,
                                const std::string& text)
{
    return tracedMessage(severity, "FDXmlParser", parseType, line, text);
}

// An absolute time text as seconds on the generator's time scale.
// A vector element of one-digit components given as "xyz", e.g. "010".
inline std::string vectorElement(const std::string& element, const std::string& frame, const std::string& xyz)
{
    return "<" + element + " frame='" + frame + "'><x>" + xyz.substr(0, 1) + "</x><y>" + xyz.substr(1, 1) + "</y><z>" +
           xyz.substr(2, 1) + "</z></" + element + ">";
}

inline double absolute(const std::string& text)
{
    double time = 0.0;
    EXPECT_TRUE(orvo::TimeUtils::parseAbsoluteTime(text, time, orvo::TimeUtils::PARSE_MSECS,
                                                   orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU))
        << text;
    return time;
}

inline std::string parserError(orvo::FDXmlHandler::ParseType_e parseType, int line, const std::string& text)
{
    return parserTraced('E', parseType, line, text);
}

inline std::string timelineError(int line, const std::string& text) { return parserError(TIMELINE, line, text); }

inline std::string predefinedError(int line, const std::string& text) { return parserError(PREDEFINED, line, text); }

struct BlockReaderRig : DefinitionReaderRig<BlockParser> {
    // A block that evaluates: boresight +Z in the spacecraft frame, inertial target +X, a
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

    // The root element of the text read as an input of the kind, the messages emptied.
    const XmlNode* element(const std::string& xml, orvo::FDXmlHandler::ParseType_e parseType)
    {
        const XmlNode* node = root(xml, parseType);
        clearMessages();
        return node;
    }
};

#endif
