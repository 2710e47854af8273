#ifndef ORVO_FD_XML_PARSER_HERON_H
#define ORVO_FD_XML_PARSER_HERON_H

#include <string>

#include "BlockDefinition.h"
#include "DialectBlockState.h"
#include "DialectReader.h"
#include "FDXmlParser.h"

namespace orvo {

class ExtEventTimeline;
class ModuleRegistryIF;

// The pointing-request parser of the Heron mission: reads its timelines ("prm" documents of
// MTP segments), predefined block files, definitions files and single block texts. Absolute
// times may carry milliseconds, which are dropped; relative times are whole seconds. Block
// times may refer to events of the external event table.
class FDXmlParserHeron : public FDXmlParser {
public:
    // The parent is null for a top parser; a nested parser reads one included timeline file.
    FDXmlParserHeron(const ModuleRegistryIF* registry, FDXmlParser* parent);
    ~FDXmlParserHeron() override;

    bool parsePDFMData(const char* text, ParseType_e parseType) override;
    bool parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option) override;
    bool parseSingleBlock(const char* text, BlockDefinition& block) override;

    // A segment name "MTP_nnn", "MTP" in any letter case.
    bool isValidMTPNumber(const std::string& name) const;

protected:
    bool parsePRMNode(const XmlNode* prm);
    bool parseBlockDef(const XmlNode* block, BlockDefinition& definition);
    bool parseAttitude(const XmlNode* attitude, BlockDefinition& definition);
    bool parsePointingMode(const XmlNode* attitude, BlockDefinition& definition);
    // The phase angles and offsets of an attitude.
    // The nominal phase angle, or the derived one inside a derived-phase-angle attitude.
    bool parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& definition);
    // The derived phase angle: power optimised only; a failed element leaves the block as it was.
    bool parseDerPhaseAngle(const XmlNode* derPhaseAngle, BlockDefinition& definition);
    // "true" or "false" with an optional "auto" choice; the caller sets both outputs before,
    // and each is written only when its part of the element is valid.
    bool parseYDirNode(const XmlNode* yDir, bool& yDirFlag, BlockDefinition::YDirComputationType_e& computation);
    // Fixed offsets or a raster, scan or custom pattern, whose start is a block time.
    bool parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& definition);
    bool parseMetadata(const XmlNode* metadata, BlockDefinition& definition);

    // The metadata's planning element, its "source" of planning metadata and its
    // "resetWheelMomentum" attribute, and the metadata's equipment requests: the reaction-wheel
    // momenta to reset to and the fixed solar-array rotation angle.
    bool parsePlanning(const XmlNode* planning, BlockDefinition& definition);
    bool parseBlockMetadata(const XmlNode* source, BlockDefinition& definition, bool& error);
    bool setResetWheelMomentum(const XmlNode* planning, BlockDefinition& definition, bool& error);
    bool parseWheelMomentumTarget(const XmlNode* wheelMomentumTarget, BlockDefinition& definition);
    // The element's "unit" attribute is "Nms"; false without a message when it is absent.
    bool validWheelMomentumUnit(const XmlNode* node);
    bool parseSolarArraysNode(const XmlNode* solarArrays, BlockDefinition& definition);

    // Not owned; the event table that event-relative block times refer to.
    ExtEventTimeline* extEventTimeline;
    DialectBlockState_s blockState;

private:
    // The working state of one wheelMomentumTarget element being read.
    class WheelMomentumTargetReader;

    DialectHooks_s m_hooks;
    DialectReader m_reader;
};

} // namespace orvo

#endif
