#include "FDXmlParserHeron.h"

#include "ModuleRegistryIF.h"

namespace orvo {

FDXmlParserHeron::FDXmlParserHeron(const ModuleRegistryIF* registry, FDXmlParser* parent)
    : FDXmlParser(registry, parent),
      extEventTimeline(registry->getExtEventTimeline()),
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
    cleanup();
    shouldParseMsecsInAbsTimes(true);
    shouldUseMsecsInAbsTimes(false);
    shouldParseMsecsInRelTimes(false);
    shouldUseMsecsInRelTimes(false);
}

FDXmlParserHeron::~FDXmlParserHeron() { cleanup(); }

// Not complete yet: the readers of Heron documents are still to come; an empty text reads
// nothing, any other is refused.
bool FDXmlParserHeron::parsePDFMData(const char* text, ParseType_e parseType)
{
    cleanup();
    this->parseType = parseType;
    return text == nullptr || text[0] == '\0';
}

bool FDXmlParserHeron::parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option)
{
    cleanup();
    this->parseType = parseType;
    parseOption = option;
    nestedDefinition = false;
    return text == nullptr || text[0] == '\0';
}

bool FDXmlParserHeron::parseSingleBlock(const char*, BlockDefinition&) { return false; }

} // namespace orvo
