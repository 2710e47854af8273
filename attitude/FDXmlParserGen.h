#ifndef ORVO_FD_XML_PARSER_GEN_H
#define ORVO_FD_XML_PARSER_GEN_H

#include "DialectBlockState.h"
#include "DialectReader.h"
#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;
class FDXmlDocument;
class ModuleRegistryIF;
class PointingBlock;

// The generic pointing-request parser: the generator's default parser. It reads definitions
// documents and predefined blocks into the block handler, pointing timelines into the timeline
// handler (their blocks' definitions into the block handler). Its documents, timelines and
// blocks are read by the readers that the mission dialects share, under the generic rules;
// the content of a block (attitude, phase angle, offsets, metadata) by its own readers.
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

protected:
    // A block element into the definition, setting the block parse state: its name, its kind
    // by the ref attribute (OBS, GSEP, SLEW or the name of a predefined block), its GSEP
    // parameters, times, attitude and metadata under the rules of the parse type and option,
    // then its evaluation. Every problem of the block is reported in one pass where possible;
    // true when the block is complete and valid (a slew block is neither timed nor evaluated).
    bool parseBlockDef(const XmlNode* node, BlockDefinition& block);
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

    // The block parse state, overwritten for every block read.
    DialectBlockState_s blockState;

private:
    // The working state of one attitude element, resp. its pointing mode, being read.
    class AttitudeReader;
    class PointingModeReader;

    DialectHooks_s m_hooks;
    DialectReader m_reader;
};

} // namespace orvo

#endif
