// One element of a block's attitude read by a reader of a mission dialect parser P, on the
// dialect rig of DialectReaderRig.h: the probe P_ exposes the parser's readers and its block
// state, and the block read into starts as the pointing rig's plain block. Messages come in
// the compact form of XmlReaderRig.h.
#ifndef DIALECT_ELEMENT_RIG_H
#define DIALECT_ELEMENT_RIG_H

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "DialectReaderRig.h"
#include "FDXmlDocument.h"
#include "FDXmlParserHeron.h"
#include "FDXmlParserPlover.h"
#include "FDXmlParserTern.h"

// The dialect parsers with their readers of a block's parts in view.
struct HeronProbe : orvo::FDXmlParserHeron {
    using FDXmlParserHeron::FDXmlParserHeron;
    using FDXmlParserHeron::parseDerPhaseAngle;
    using FDXmlParserHeron::parseOffsetAngles;
    using FDXmlParserHeron::parsePhaseAngle;
    using FDXmlParserHeron::parseYDirNode;
    orvo::DialectBlockState_s& state() { return blockState; }
};

struct PloverProbe : orvo::FDXmlParserPlover {
    using FDXmlParserPlover::FDXmlParserPlover;
    using FDXmlParserPlover::parseOffsetAngles;
    using FDXmlParserPlover::parsePhaseAngle;
    using FDXmlParserPlover::setDefaultBoresight;
    using FDXmlParserPlover::setDefaultDerivedPhaseAngle;
    using FDXmlParserPlover::setDefaultOffsetRefAxis;
    using FDXmlParserPlover::setDefaultPhaseAngle;
    orvo::DialectBlockState_s& state() { return blockState; }
};

struct TernProbe : orvo::FDXmlParserTern {
    using FDXmlParserTern::FDXmlParserTern;
    using FDXmlParserTern::getDefaultInertialTarget;
    using FDXmlParserTern::getDefaultTrackTarget;
    using FDXmlParserTern::getMarsSurface;
    using FDXmlParserTern::parseInertialPhaseAngle;
    using FDXmlParserTern::parseOffsetAngles;
    using FDXmlParserTern::parsePhaseAngle;
    using FDXmlParserTern::parsePointingMode;
    using FDXmlParserTern::setDefaultBoresight;
    using FDXmlParserTern::setDefaultDerivedPhaseAngle;
    using FDXmlParserTern::setDefaultOffsetRefAxis;
    using FDXmlParserTern::setDefaultPhaseAngle;
    orvo::DialectBlockState_s& state() { return blockState; }
};

template <class Probe>
struct DialectElementRig {
    using Option = orvo::FDXmlParser::ParseOption_e;

    DialectReaderRig<Probe> rig;
    std::unique_ptr<orvo::BlockDefinition> block = rig.plainBlock();
    std::string text;
    std::unique_ptr<orvo::FDXmlDocument> document;
    bool offsetAxis = false;

    orvo::DialectBlockState_s& state() { return rig.parser->state(); }

    // The root element of the text read as input of the type, the block state set for a
    // block of that start read with the option, the messages emptied.
    const XmlNode* element(const std::string& xml, Option option = orvo::FDXmlParser::PO_PTR_DOCUMENT,
                           double blockStart = 0.0,
                           orvo::FDXmlHandler::ParseType_e parseType = orvo::FDXmlHandler::TIMELINE_BLOCKS)
    {
        state().parseOption = option;
        state().blockStartTime = blockStart;
        text = xml;
        document = std::make_unique<orvo::FDXmlDocument>(*rig.parser);
        EXPECT_TRUE(document->parse(text.c_str(), parseType, "PTR parse error: ", "")) << xml;
        rig.takeMessages();
        return document->getDocumentNode()->first_node();
    }

    // The block read into equals the plain block changed by the setter.
    bool blockEqualsPlainWith(const std::function<bool(orvo::BlockDefinition&)>& setter)
    {
        auto expected = rig.plainBlock();
        if (offsetAxis) {
            EXPECT_TRUE(expected->setOffsetRefAxis(scAxis(1.0, 0.0, 0.0), false));
        }
        EXPECT_TRUE(setter(*expected));
        bool equal = false;
        EXPECT_TRUE(block->checkIfEqual(*expected, equal));
        return equal;
    }

    orvo::DirectionDefinition scAxis(double x, double y, double z) const
    {
        return rig.cartesian(x, y, z, AnalyticEnvironment::SC_FRAME);
    }

    // Reads offsets into the block, which takes the offset reference axis +X of the spacecraft
    // first (offsets are evaluated along it), as does the plain block compared with.
    bool offsets(const std::string& xml, Option option = orvo::FDXmlParser::PO_PTR_DOCUMENT, double blockStart = 0.0)
    {
        if (!offsetAxis) {
            offsetAxis = true;
            EXPECT_TRUE(block->setOffsetRefAxis(scAxis(1.0, 0.0, 0.0), false));
        }
        return rig.parser->parseOffsetAngles(element(xml, option, blockStart), *block);
    }
};

#endif
