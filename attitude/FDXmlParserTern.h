#ifndef ORVO_FD_XML_PARSER_TERN_H
#define ORVO_FD_XML_PARSER_TERN_H

#include "BlockReference.h"
#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;
class ExtEventTimeline;
class ModuleRegistryIF;

// The pointing-request parser of the Tern mission: reads its timelines ("prm" documents of
// MTP segments), predefined block files, definitions files and single block texts. Absolute
// and relative times may carry milliseconds, which are kept.
class FDXmlParserTern : public FDXmlParser {
public:
    // The parent is null for a top parser; a nested parser reads one included timeline file.
    FDXmlParserTern(const ModuleRegistryIF* registry, FDXmlParser* parent);
    ~FDXmlParserTern() override;

    bool parsePDFMData(const char* text, ParseType_e parseType) override;
    bool parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option) override;
    bool parseSingleBlock(const char* text, BlockDefinition& block) override;

protected:
    // Looks up the ids of the environment objects that the pointing modes name.
    void lookUpObjectIds();

    // Not owned; the event table that event-relative block times refer to.
    ExtEventTimeline* extEventTimeline;

    // The document being read.
    ParseOption_e parseOption;
    // The blocks belong to a timeline document or to a file included by one, so their
    // metadata records VSTP numbers and position errors.
    bool timelineMode;
    // The block being read appended a VSTP record to the current planning record.
    bool blockOpenedVstp;
    // A segment that opened no VSTP gets a default one.
    bool addDefaultVstp;
    // The environment's ids of MARS, SUN and EARTH, looked up for every pointing document.
    int marsObjectId;
    int sunObjectId;
    int earthObjectId;

    // The block being read, overwritten for every block. Times in seconds.
    bool isSlewBlock;
    BlockReference::SlewType_e slewType;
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
