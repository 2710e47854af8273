#ifndef ORVO_DIALECT_METADATA_READER_H
#define ORVO_DIALECT_METADATA_READER_H

#include <functional>
#include <memory>
#include <string>

#include "DialectBlockState.h"
#include "FDXmlParser.h"

namespace orvo {

class BlockDefinition;

// One "metadata" element of a block read into its block definition, step by step in the order
// of the parser's dialect: the planning-period number that opens a VSTP, the planning element,
// the maintenance block number, the position error, the HGA request and the comments. One
// failed mark covers the whole element: each step reports its problems and sets it, and the
// steps after a problem still read and check their values but store none. In timeline mode
// VSTP entries and position errors go to the lists of the top parser of the chain.
class DialectMetadataReader {
public:
    using XmlNode = FDXmlHandler::XmlNode;
    using ElementReader = std::function<bool(const XmlNode*, BlockDefinition&)>;

    // The element of a planning-period number and the word its messages name it by.
    struct PeriodNumber_s {
        const char* element;
        const char* word;
    };
    static const PeriodNumber_s VSTP_NUMBER;
    // Tern names its periods STPs.
    static const PeriodNumber_s STP_NUMBER;

    DialectMetadataReader(FDXmlParser& parser, DialectBlockState_s& state, const XmlNode* metadata,
                          BlockDefinition& block);

    // The schema of the dialect's metadata element: no attributes, no text, these children.
    void checkSchema(int nrOfElements, const FDXmlHandler::SubDef_s* elementDefs);
    // The whole element as the generic and Plover dialects read it: the common steps below
    // on the schema of their six children. True when nothing was found.
    bool readGenericElement(const ElementReader& parsePlanning);
    // The steps that the generic, Plover and Heron dialects share, in their order: VSTP
    // number, planning, maintenance block number, position error, HGA request, comments.
    // False when the read ends at once.
    bool readCommonSteps(const ElementReader& parsePlanning);
    // False after the Fatal of a number without planning period: the read ends at once.
    bool readPeriodNumber(const PeriodNumber_s& periodNumber);
    void readPlanning(const ElementReader& parsePlanning);
    // False when the block refuses the number, resp. the request, or the comments: the read
    // ends at once.
    bool readMaintBlockNumber();
    void readPositionError();
    bool readHgaRequest();
    bool readComments();

    const XmlNode* child(const char* name) const { return m_parser.findElement(m_node, name); }
    bool failed() const { return m_failed; }
    void markFailed() { m_failed = true; }
    // The result of the whole element: with the failed mark, the Info of the context and false.
    bool finish() const;

private:
    // The epochs of one position error and whether they were given by an epoch element.
    struct Epochs_s {
        bool given = false;
        int count = 0;
        std::unique_ptr<double[]> times;
    };

    void error(const std::string& text, int line);
    void warning(const std::string& text, int line) const;
    void info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }

    void readEpochs(const XmlNode* positionError, Epochs_s& epochs);
    void checkEpochList(const Epochs_s& epochs, int line);
    // The offsets of one list (along track, cross track, radial) in metres, as many as the
    // epochs; null when they are not.
    std::unique_ptr<double[]> readOffsets(const XmlNode* positionError, int listIndex, const Epochs_s& epochs);
    void checkPlacement(const XmlNode* positionError);
    void storePositionErrors(const XmlNode* positionError, const Epochs_s& epochs,
                             const std::unique_ptr<double[]> (&offsets)[3]);

    FDXmlParser& m_parser;
    DialectBlockState_s& m_state;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    const std::string m_context;
    bool m_failed = false;
};

} // namespace orvo

#endif
