#ifndef ORVO_FD_XML_PARSER_TERN_H
#define ORVO_FD_XML_PARSER_TERN_H

#include "BlockReference.h"
#include "DialectBlockState.h"
#include "DialectReader.h"
#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;
class ExtEventTimeline;
class ModuleRegistryIF;

// The pointing-request parser of the Tern mission: reads its timelines ("prm" documents of
// MTP segments), predefined block files, definitions files and single block texts. Absolute
// and relative times may carry milliseconds, which are kept. Slews come in kinds (normal,
// nadir the short or the long way), which their timeline entries carry.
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

    bool parsePRMNode(const XmlNode* prm);
    bool parseBlockDef(const XmlNode* block, BlockDefinition& definition);
    bool parseAttitude(const XmlNode* attitude, BlockDefinition& definition);
    // The "direction" child of a NADIR_SLEW block: "SHORT" or "LONG" into the kind of slew.
    bool parseNadirSlewBlock(const XmlNode* block, BlockReference::SlewType_e& slewType);
    bool parsePointingMode(const XmlNode* attitude, BlockDefinition& definition);
    bool parseMetadata(const XmlNode* metadata, BlockDefinition& definition);

    // The metadata's planning element with its "behaveLikeSlew" attribute, and the offsets
    // from the block start of the wheel off-loading epochs of a "wolTimes" element.
    bool parsePlanning(const XmlNode* planning, BlockDefinition& definition);
    bool setBehaveLikeSlew(const XmlNode* planning, BlockDefinition& definition, bool& error);
    bool parseWolTimesNode(const XmlNode* wolTimes, std::vector<double>& offsets);
    // The wheel off-loading slots of the metadata, each of the configured duration.
    bool readWolTimes(const XmlNode* wolTimes, BlockDefinition& definition);

    // Not owned; the event table that event-relative block times refer to.
    ExtEventTimeline* extEventTimeline;
    // The environment's ids of MARS, SUN and EARTH, looked up for every pointing document.
    int marsObjectId;
    int sunObjectId;
    int earthObjectId;
    DialectBlockState_s blockState;

private:
    DialectHooks_s m_hooks;
    DialectReader m_reader;
};

} // namespace orvo

#endif
