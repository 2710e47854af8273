#ifndef ORVO_FD_XML_PARSER_GEN_H
#define ORVO_FD_XML_PARSER_GEN_H

#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;
class FDXmlDocument;
class ModuleRegistryIF;
class PointingBlock;

// The generic pointing-request parser: the generator's default parser and the one that the
// mission dialects mirror. It reads definitions documents and predefined blocks into the block
// handler, pointing timelines into the timeline handler (their blocks' definitions into the
// block handler), and keeps the state that the block readers share while one block is read.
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
    // A pointing document: with PO_BLOCK_LIST a bare list of blocks, handed to the block
    // handler (predefined blocks, or timeline blocks read in block mode); with PO_PTR_DOCUMENT
    // a "prm" timeline document, or a bare block list read as timeline entries (also the form
    // of an included timeline file). A top parser hands the planning periods and position
    // errors it collected to the timeline handler once the document is read, also after
    // errors. True when everything was read; an empty text reads nothing.
    bool parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option) override;
    // A text of exactly one timeline block, read, resolved and evaluated into the caller's
    // definition, which goes neither to the block handler nor to the timeline.
    bool parseSingleBlock(const char* text, BlockDefinition& block) override;

    // Empties the planning-period and position-error lists.
    void cleanup();

    // Times below this margin, in seconds, count as zero in offset patterns.
    static constexpr double TIME_ZERO_MARGIN = 0.001;
    static constexpr double SLEW_ZERO_MARGIN = 0.001;

protected:
    // A block element into the definition, setting the block parse state: its name, its kind
    // by the ref attribute (OBS, GSEP, SLEW or the name of a predefined block), its GSEP
    // parameters, times, attitude and metadata under the rules of the parse type and option,
    // then its evaluation. Every problem of the block is reported in one pass where possible;
    // true when the block is complete and valid (a slew block is neither timed nor evaluated).
    bool parseBlockDef(const XmlNode* node, BlockDefinition& block);
    // A block of a timeline into a timeline entry: a slew entry without definition, or an
    // entry holding the definition (handed to the block handler) with its input times and
    // absolute reference times. A block that opens a VSTP times it and closes the one before.
    // Problems set the document's error flag; false when the block cannot be queried and the
    // document read must end at once. Yields the entry's start and end, 0 for a slew or a
    // block that failed.
    bool readTimelineBlock(const XmlNode* node, const std::string& context, bool& error, double& start, double& end);
    // The "prm" element of a timeline document: header, segments with their planning
    // periods, includes and timeline blocks. True when no error was found.
    bool parsePRMNode(const XmlNode* prm);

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
    // The working state of one block element being read.
    class BlockReader;
    // The working state of the prm element of one timeline document being read.
    class TimelineReader;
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

    // The start of every read of a pointing document: the lists emptied, the parse type and
    // option set, the text parsed into the document unless it is empty (nothing to read).
    enum DocumentStart_e { DS_EMPTY, DS_PARSED, DS_FAILED };
    DocumentStart_e startPointingDocument(const char* text, ParseType_e parseType, ParseOption_e option,
                                          const std::string& context, FDXmlDocument& document);
    // The root blocks of a document read in block mode, each handed to the block handler.
    bool readBlockList(const XmlNode* root, const std::string& context);
    // The root blocks of a document read as timeline entries; false when the read must end
    // at once, with the document's error flag telling whether the blocks read failed.
    bool readTimelineBlockList(const XmlNode* root, const std::string& context, bool& error);
    // One absolute reference time of a timeline entry: recorded by the block's readers, or
    // the block's relative one after its start; false when the block cannot be queried.
    struct ReferenceTimeDef_s;
    bool readReferenceTime(BlockDefinition& block, const ReferenceTimeDef_s& def, double start,
                           const std::string& context, bool& error, double& time);
    // Appends the entry to the timeline; false when it is refused or no timeline handler is
    // registered.
    bool appendTimelineEntry(PointingBlock& entry);

    // Reads one child of the definition element into a new definition of type T and hands it
    // to the block handler; false, the definition dropped, when it cannot be read.
    template <class T, class Reader> bool readDefinition(const XmlNode* node, Reader reader);
};

} // namespace orvo

#endif
