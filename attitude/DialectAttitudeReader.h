#ifndef ORVO_DIALECT_ATTITUDE_READER_H
#define ORVO_DIALECT_ATTITUDE_READER_H

#include <string>

#include "DialectReader.h"

namespace orvo {

class BlockDefinition;

// The "attitude" element of a Heron or Plover block: checked as a whole, then its pointing
// mode, boresight, nominal phase angle, offset reference axis, offset angles and (Heron)
// derived phase angle handed to their readers in that order, with the Plover defaults in
// between. A problem of one part does not stop the reading of the later ones.
class DialectAttitudeReader {
public:
    DialectAttitudeReader(FDXmlParser& parser, const DialectBlockState_s& state, const DialectHooks_s& hooks,
                          const FDXmlHandler::XmlNode* attitude, BlockDefinition& block);

    bool read();

    // The context of an attitude element: the basic attitude's, or the parse type's.
    static std::string context(FDXmlHandler::ParseType_e parseType, bool basicAttitude);

private:
    using XmlNode = FDXmlHandler::XmlNode;

    bool derivedOnly() const { return m_state.derivedAttitude && !m_state.basicAttitude; }
    void info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }
    void infoAt(const std::string& text, const XmlNode* node) const;
    // Runs a dialect default, when the dialect has it; its failure is reported.
    void setDefault(const DialectHooks_s::BlockDefault& setter, const char* failure);
    bool checkSchema() const;
    void readBoresight(const XmlNode* boresight);
    void readPhaseAngle(const XmlNode* phaseAngle, bool hasOffsetAngles);
    void readOffsetRefAxis(const XmlNode* offsetRefAxis);
    bool readDerivedPhaseAngle(const XmlNode* derPhaseAngle);
    bool fail() const;

    FDXmlParser& m_parser;
    const DialectBlockState_s& m_state;
    const DialectHooks_s& m_hooks;
    const XmlNode* m_attitude;
    BlockDefinition& m_block;
    const std::string m_context;
    bool m_failed = false;
};

} // namespace orvo

#endif
