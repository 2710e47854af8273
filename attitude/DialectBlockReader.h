#ifndef ORVO_DIALECT_BLOCK_READER_H
#define ORVO_DIALECT_BLOCK_READER_H

#include <string>

#include "BlockDefinition.h"
#include "DialectReader.h"

namespace orvo {

// One "block" element of a mission dialect read into a block definition: its name, its kind
// by the "ref" attribute (OBS, GSEP, SLEW, Tern's NADIR_SLEW, or the name of a predefined
// block) with the kind's rules, HGA defaults and metadata permissions, its times, attitude and
// metadata, then its evaluation. The parser's block state tells the caller what was read.
// Problems are collected: one block can report several before it fails.
class DialectBlockReader {
public:
    DialectBlockReader(FDXmlParser& parser, DialectBlockState_s& state, const DialectRules_s& rules,
                       const DialectHooks_s& hooks, const FDXmlHandler::XmlNode* node, BlockDefinition& block);

    // True when the block is complete and consistent (a slew is neither evaluated nor kept).
    bool read();

private:
    using XmlNode = FDXmlHandler::XmlNode;

    const XmlNode* child(const char* name) const { return m_parser.findElement(m_node, name); }
    void error(const std::string& text, int line);
    void errorAtRefValue(const std::string& text);
    void info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }
    // The Info of the block context; false.
    bool fail() const;
    bool hasGsepElement() const;
    bool hasAnyElement() const;
    void clearAttitudeFlags();

    bool checkSchema() const;
    void readName();
    void findChildren();
    void setDefaultHgaRequest(BlockDefinition::HGARequest_e request);
    void readObservation();
    // False when the read ends at once, without the context.
    bool readGsep();
    bool readPointedAxis();
    void readGsepFlag(const XmlNode* node, const char* missing, const char* unreadable, bool& flag, bool& read);
    // Answers whether the block reading goes on; the result is in m_result otherwise.
    bool readSlew(bool nadirSlew);
    bool readPredefinedReference();
    bool readTime(const XmlNode* node, const char* unreadable, const char* refused, double& time);
    bool readTimes();
    bool readAttitudeAndMetadata();
    void resetAttitude();

    FDXmlParser& m_parser;
    DialectBlockState_s& m_state;
    const DialectRules_s& m_rules;
    const DialectHooks_s& m_hooks;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    const std::string m_context;
    const bool m_predefined;
    const bool m_timeline;
    bool m_failed = false;
    bool m_result = false;
    const FDXmlHandler::XmlAttribute* m_ref = nullptr;
    std::string m_refText;
    const XmlNode* m_startTime = nullptr;
    const XmlNode* m_endTime = nullptr;
    const XmlNode* m_pointedAxis = nullptr;
    const XmlNode* m_sunPointing = nullptr;
    const XmlNode* m_ecliptic = nullptr;
    const XmlNode* m_north = nullptr;
    const XmlNode* m_attitude = nullptr;
    const XmlNode* m_metadata = nullptr;
    // The attitude element is refused by the kind of block and not read.
    bool m_attitudeRefused = false;
    // The block references a predefined block whose attitude the block's own replaces.
    bool m_replacesAttitude = false;
};

} // namespace orvo

#endif
