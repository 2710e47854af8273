#ifndef ORVO_FD_XML_PARSER_HERON_H
#define ORVO_FD_XML_PARSER_HERON_H

#include <string>

#include "DialectBlockState.h"
#include "DialectReader.h"
#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;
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
    bool parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& definition);
    bool parseDerPhaseAngle(const XmlNode* derPhaseAngle, BlockDefinition& definition);
    bool parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& definition);
    bool parseMetadata(const XmlNode* metadata, BlockDefinition& definition);

    // Not owned; the event table that event-relative block times refer to.
    ExtEventTimeline* extEventTimeline;
    DialectBlockState_s blockState;

private:
    DialectHooks_s m_hooks;
    DialectReader m_reader;
};

} // namespace orvo

#endif
