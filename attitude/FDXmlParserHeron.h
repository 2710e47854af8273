#ifndef ORVO_FD_XML_PARSER_HERON_H
#define ORVO_FD_XML_PARSER_HERON_H

#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;
class ExtEventTimeline;
class ModuleRegistryIF;

// The pointing-request parser of the Heron mission: reads its timelines ("prm" documents of
// MTP segments), predefined block files, definitions files and single block texts. Absolute
// times may carry milliseconds, which are dropped; relative times are whole seconds.
class FDXmlParserHeron : public FDXmlParser {
public:
    // The parent is null for a top parser; a nested parser reads one included timeline file.
    FDXmlParserHeron(const ModuleRegistryIF* registry, FDXmlParser* parent);
    ~FDXmlParserHeron() override;

    bool parsePDFMData(const char* text, ParseType_e parseType) override;
    bool parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option) override;
    bool parseSingleBlock(const char* text, BlockDefinition& block) override;

protected:
    // Not owned; the event table that event-relative block times refer to.
    ExtEventTimeline* extEventTimeline;

    // The document being read.
    ParseOption_e parseOption;
    // The blocks belong to a timeline document or to a file included by one, so their
    // metadata records VSTP numbers and position errors.
    bool timelineMode;
    // The block being read appended a VSTP record to the current planning record.
    bool blockOpenedVstp;

    // The block being read, overwritten for every block. Times in seconds.
    bool isSlewBlock;
    double blockStartTime;
    double blockEndTime;
    bool vstpAllowed;
    bool planningAllowed;
    bool refIsMaintenanceBlock;
    bool positionErrorAllowed;
    bool hgaRequestAllowed;
    bool derivedAttitude;
    bool basicAttitude;
    // Absolute reference times given by the block's own text.
    bool compositeRefGiven;
    double compositeRefTime;
    bool phaseAngleRefGiven;
    double phaseAngleRefTime;
    bool derPhaseAngleRefGiven;
    double derPhaseAngleRefTime;
};

} // namespace orvo

#endif
