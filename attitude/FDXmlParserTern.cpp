#include "FDXmlParserTern.h"

#include "EnvironmentHandler.h"
#include "ModuleRegistryIF.h"

namespace orvo {

FDXmlParserTern::FDXmlParserTern(const ModuleRegistryIF* registry, FDXmlParser* parent)
    : FDXmlParser(registry, parent),
      extEventTimeline(registry->getExtEventTimeline()),
      parseOption(PO_BLOCK_LIST),
      timelineMode(false),
      blockOpenedVstp(false),
      addDefaultVstp(true),
      marsObjectId(0),
      sunObjectId(0),
      earthObjectId(0),
      isSlewBlock(false),
      slewType(BlockReference::NORMAL_SLEW),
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
    shouldUseMsecsInAbsTimes(true);
    shouldParseMsecsInRelTimes(true);
    shouldUseMsecsInRelTimes(true);
}

FDXmlParserTern::~FDXmlParserTern() { cleanup(); }

void FDXmlParserTern::lookUpObjectIds()
{
    const EnvironmentHandler* environment = registry->getEnvironmentHandler();
    if (environment == nullptr) {
        return;
    }
    // A name the environment does not know leaves its id as it was.
    environment->getEnvObjectId("MARS", marsObjectId);
    environment->getEnvObjectId("SUN", sunObjectId);
    environment->getEnvObjectId("EARTH", earthObjectId);
}

// Not complete yet: the readers of Tern documents are still to come; an empty text reads
// nothing, any other is refused.
bool FDXmlParserTern::parsePDFMData(const char* text, ParseType_e parseType)
{
    cleanup();
    this->parseType = parseType;
    return text == nullptr || text[0] == '\0';
}

bool FDXmlParserTern::parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option)
{
    cleanup();
    lookUpObjectIds();
    this->parseType = parseType;
    parseOption = option;
    nestedDefinition = false;
    return text == nullptr || text[0] == '\0';
}

bool FDXmlParserTern::parseSingleBlock(const char*, BlockDefinition&) { return false; }

} // namespace orvo
