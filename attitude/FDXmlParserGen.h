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

    // Times below this margin, in seconds, count as zero in offset patterns.
    static constexpr double TIME_ZERO_MARGIN = 0.001;
    static constexpr double SLEW_ZERO_MARGIN = 0.001;

protected:
    // The readers of a block's content, run on the block parse state below. Each answers true
    // when everything was read and accepted; its messages end with its own context.
    //
    // The planning element of a predefined OBS block: its four flags and slew durations.
    bool parsePlanning(const XmlNode* planning, BlockDefinition& block);
    // The metadata element: VSTP number, planning, maintenance block number, position error,
    // HGA request and comments. VSTP entries and position errors go to the top parser's lists
    // while a document with planning periods is read.
    bool parseMetadata(const XmlNode* metadata, BlockDefinition& block);
    // The attitude element: pointing mode and targets, boresight, phase angle, offset
    // reference axis and offset rotations; a derived-phase-angle attitude nests one basic one.
    bool parseAttitude(const XmlNode* attitude, BlockDefinition& block);
    bool parsePointingMode(const XmlNode* attitude, BlockDefinition& block);
    // The nominal phase angle, or the derived one of a derived-phase-angle attitude.
    bool parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& block);
    // Fixed offset angles or a raster, scan or custom offset pattern.
    bool parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& block);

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
    // The working state of one phase angle, resp. offset element, being read.
    class PhaseAngleReader;
    class OffsetAnglesReader;
    // The working state of one metadata element being read.
    class MetadataReader;
    // The working state of one attitude element, resp. its pointing mode, being read.
    class AttitudeReader;
    class PointingModeReader;

    // The ref attribute of a block content element and its text. False when it is absent or
    // cannot be read, after "Missing reference attribute in <kind> element" or the reader's
    // messages, each followed by "Cannot parse <kind> without a valid reference".
    bool readContentReference(const XmlNode* node, const std::string& kind, const XmlAttribute*& reference,
                              std::string& value) const;

    // Reads one child of the definition element into a new definition of type T and hands it
    // to the block handler; false, the definition dropped, when it cannot be read.
    template <class T, class Reader>
    bool readDefinition(const XmlNode* node, Reader reader);
};

} // namespace orvo

#endif
