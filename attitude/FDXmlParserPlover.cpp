#include "FDXmlParserPlover.h"

namespace orvo {

FDXmlParserPlover::FDXmlParserPlover(const ModuleRegistryIF* registry, FDXmlParser* parent)
    : FDXmlParser(registry, parent),
      parseOption(PO_BLOCK_LIST),
      timelineMode(false),
      blockOpenedVstp(false),
      isSlewBlock(false),
      blockStartTime(0.0),
      blockEndTime(0.0),
      vstpAllowed(false),
      planningAllowed(false),
      refIsMaintenanceBlock(false),
      positionErrorAllowed(false),
      hgaRequestAllowed(false),
      derivedAttitude(false),
      basicAttitude(false),
      powerOptimisedDerived(false),
      compositeRefGiven(false),
      compositeRefTime(0.0),
      phaseAngleRefGiven(false),
      phaseAngleRefTime(0.0),
      derPhaseAngleRefGiven(false),
      derPhaseAngleRefTime(0.0)
{
    setMessagePrefix("FDXmlParser");
    // A mission's timelines are read whatever interface version their header names, unless
    // the caller asks for the check.
    setCheckPtrIcdVersion(false);
    // The millisecond settings stay the reading base's.
    cleanup();
}

FDXmlParserPlover::~FDXmlParserPlover() { cleanup(); }

void FDXmlParserPlover::cleanup() { FDXmlParser::cleanup(); }

// Not complete yet: the readers of Plover documents are still to come; an empty text reads
// nothing, any other is refused.
bool FDXmlParserPlover::parsePDFMData(const char* text, ParseType_e parseType)
{
    cleanup();
    this->parseType = parseType;
    return text == nullptr || text[0] == '\0';
}

bool FDXmlParserPlover::parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option)
{
    cleanup();
    this->parseType = parseType;
    parseOption = option;
    nestedDefinition = false;
    return text == nullptr || text[0] == '\0';
}

bool FDXmlParserPlover::parseSingleBlock(const char*, BlockDefinition&) { return false; }

} // namespace orvo
