#ifndef ORVO_FD_XML_PARSER_GEN_H
#define ORVO_FD_XML_PARSER_GEN_H

#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;
class ModuleRegistryIF;

// The generic pointing-request parser: the generator's default parser and the one that the
// mission dialects mirror. It reads definitions documents into the block handler, and keeps
// the state that the block readers share while one block is read.
class FDXmlParserGen : public FDXmlParser {
public:
    // The parent is null for a top parser; a nested parser reads an included timeline file.
    FDXmlParserGen(const ModuleRegistryIF* registry, FDXmlParser* parent);
    ~FDXmlParserGen() override;

    // A definitions document (fixed or user definitions): a root "definition" holding orbit,
    // dirVector and surface elements, each read into a definition that is handed to the block
    // handler. A definition that cannot be read is dropped and the others are kept. True
    // when everything was read (an empty text reads nothing); the text is not modified.
    bool parsePDFMData(const char* text, ParseType_e parseType) override;
    bool parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option) override;
    bool parseSingleBlock(const char* text, BlockDefinition& block) override;

    // Empties the planning-period and position-error lists.
    void cleanup();

protected:
    // The block parse state, overwritten for every block read. Absolute times in seconds.
    ParseOption_e parseOption;
    bool isSlewBlock;
    double blockStartTime;
    bool vstpAllowed;
    bool planningAllowed;
    bool maintenanceBlock;
    bool positionErrorAllowed;
    bool hgaRequestAllowed;
    bool powerOptimised;
    bool derivedPhaseAngle;
    bool basicAttitude;
    bool hasCompositeRefTime;
    double compositeRefTime;
    bool hasPhaseAngleRefTime;
    double phaseAngleRefTime;
    bool hasDerPhaAngRefTime;
    double derPhaAngRefTime;
    bool mtpMetadataAvailable;
    bool newVstpFound;

private:
    // Reads one child of the definition element into a new definition of type T and hands it
    // to the block handler; false, the definition dropped, when it cannot be read.
    template <class T, class Reader>
    bool readDefinition(const XmlNode* node, Reader reader);
};

} // namespace orvo

#endif
