#ifndef ORVO_FD_XML_PARSER_PLOVER_H
#define ORVO_FD_XML_PARSER_PLOVER_H

#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;
class ModuleRegistryIF;

// The pointing-request parser of the Plover mission: reads its timelines ("prm" documents of
// MTP segments), predefined block files, definitions files and single block texts. Block
// times are not event-relative here, so it keeps no event table.
class FDXmlParserPlover : public FDXmlParser {
public:
    // The parent is null for a top parser; a nested parser reads one included timeline file.
    FDXmlParserPlover(const ModuleRegistryIF* registry, FDXmlParser* parent);
    ~FDXmlParserPlover() override;

    bool parsePDFMData(const char* text, ParseType_e parseType) override;
    bool parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option) override;
    bool parseSingleBlock(const char* text, BlockDefinition& block) override;

    // Empties the planning-period and position-error lists.
    void cleanup();

protected:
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
    bool powerOptimisedDerived;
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
