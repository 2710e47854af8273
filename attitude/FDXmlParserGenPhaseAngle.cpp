// The generic parser's reader of a phase angle: power optimised, aligned axes, fixed power
// optimised from a reference epoch, or a flip.
#include "FDXmlParserGen.h"

#include "BlockDefinition.h"
#include "DirectionDefinition.h"

namespace orvo {

namespace {

// The flip of a flip phase angle always lasts one hour.
const double FLIP_DURATION = 3600.0;
const double DEFAULT_SUN_ANGLE = 90.0;

// One kind of phase angle: its ref value, the two children its schema allows and the
// contexts of a failed schema check and of a refusal by the block.
struct PhaseAngleKind_s {
    const char* ref;
    FDXmlHandler::SubDef_s children[2];
    const char* schemaContext;
    const char* setContext;
};

const int NR_OF_KINDS = 4;
const PhaseAngleKind_s PHASE_ANGLE_KINDS[NR_OF_KINDS] = {
    {"powerOptimised",
     {{"yDir", FDXmlHandler::ST_MANDATORY}, {"angle", FDXmlHandler::ST_OPTIONAL}},
     "When parsing power optimised phase angle parameters",
     "When parsing power optimised phase angle"},
    {"align",
     {{"SCAxis", FDXmlHandler::ST_MANDATORY}, {"inertialAxis", FDXmlHandler::ST_MANDATORY}},
     "When parsing align phase angle parameters",
     "When parsing align SC axis phase angle"},
    {"fixedPowerOptimised",
     {{"refEpoch", FDXmlHandler::ST_MANDATORY}, {"deltaTime", FDXmlHandler::ST_MANDATORY}},
     "When parsing fixed power optimised phase angle parameters",
     "When parsing fixed power optimised phase angle"},
    {"flip",
     {{"flipType", FDXmlHandler::ST_MANDATORY}, {"flipStartTime", FDXmlHandler::ST_MANDATORY}},
     "When parsing flip phase angle parameters",
     "When parsing flip phase angle"},
};
enum KindIndex_e { POWER_OPTIMISED_KIND = 0, ALIGN_KIND = 1, FIXED_POWER_OPTIMISED_KIND = 2, FLIP_KIND = 3 };

const char* const FLIP_KEYWORDS[4] = {"pyPosRot", "pyNegRot", "myPosRot", "myNegRot"};
const BlockDefinition::FlipType_e FLIP_TYPES[4] = {BlockDefinition::PY_POS, BlockDefinition::PY_NEG,
                                                   BlockDefinition::MY_POS, BlockDefinition::MY_NEG};

// The messages of the time rule for one absolute time of a phase angle.
struct TimeTexts_s {
    const char* refused;
    const char* beforeStartInTimeline;
    const char* beforeStart;
    const char* context;
};

const TimeTexts_s REF_EPOCH_TEXTS = {
    "Absolute reference epoch cannot be used", "Reference time before block start time",
    "Reference epoch before block start time", "When parsing reference epoch parameter"};
const TimeTexts_s FLIP_START_TEXTS = {
    "Absolute flip start time cannot be used", "Flip start time before block start time",
    "Flip start time before block start time", "When parsing flip start time parameter"};

} // namespace

class FDXmlParserGen::PhaseAngleReader {
public:
    PhaseAngleReader(FDXmlParserGen& parser, const XmlNode* node, BlockDefinition& block)
        : m_parser(parser),
          m_node(node),
          m_block(block),
          m_derived(parser.blockState.derivedAttitude && !parser.blockState.basicAttitude),
          m_spacecraftAxis(parser.registry),
          m_inertialAxis(parser.registry)
    {
    }

    bool read();

private:
    const XmlNode* child(const char* name) const { return m_parser.findElement(m_node, name); }
    void info(const char* text) const { m_parser.reportInfo(text, 0.0); }
    // Reports the Infos of a child that cannot be read and marks the phase angle failed.
    void childFailed(const char* text, const char* kindText = nullptr)
    {
        info(text);
        if (kindText != nullptr) {
            info(kindText);
        }
        m_failed = true;
    }

    // Finds the kind named by ref; false after its messages when there is none.
    bool readKind();
    void readChildren();
    void readFlipType(const XmlNode* node);
    // The absolute time of the element as a time relative to the block start; false after
    // its messages when the rule refuses it.
    bool readRelativeTime(const XmlNode* node, const TimeTexts_s& texts, double& relative);
    bool callSetter();
    void recordAbsoluteTime();

    FDXmlParserGen& m_parser;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    // The derived phase angle of a derived-phase-angle attitude, else the nominal one.
    const bool m_derived;
    const XmlAttribute* m_ref = nullptr;
    int m_kind = POWER_OPTIMISED_KIND;
    bool m_failed = false;
    bool m_yDir = true;
    double m_angle = DEFAULT_SUN_ANGLE;
    DirectionDefinition m_spacecraftAxis;
    DirectionDefinition m_inertialAxis;
    double m_refTime = 0.0;
    double m_deltaTime = 0.0;
    BlockDefinition::FlipType_e m_flipType = BlockDefinition::UNDEFINED_FLIP;
    double m_flipStartTime = 0.0;
    // The absolute time read in timeline mode, recorded in the block parse state.
    bool m_holdsAbsoluteTime = false;
    double m_absoluteTime = 0.0;
};

bool FDXmlParserGen::PhaseAngleReader::read()
{
    if (!readKind()) {
        return false;
    }
    const PhaseAngleKind_s& kind = PHASE_ANGLE_KINDS[m_kind];
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    if (!m_parser.checkNode(m_node, 1, attributeDefs, 2, kind.children, DT_NONE)) {
        info(kind.schemaContext);
        m_failed = true;
    }
    readChildren();
    if (m_failed) {
        return false;
    }
    const bool accepted = callSetter();
    if (!accepted) {
        m_parser.reportInfo(kind.setContext, m_parser.traceFile(), m_parser.traceLine(m_ref, true));
        info(m_derived ? "In derived phase angle of block definition" : "In nominal phase angle of block definition");
    }
    recordAbsoluteTime();
    return accepted;
}

bool FDXmlParserGen::PhaseAngleReader::readKind()
{
    std::string value;
    if (!m_parser.readContentReference(m_node, "phase angle", m_ref, value)) {
        return false;
    }
    const int line = m_parser.traceLine(m_ref, true);
    for (m_kind = 0; m_kind < NR_OF_KINDS; m_kind++) {
        if (isKeyword(value, PHASE_ANGLE_KINDS[m_kind].ref, m_parser.caseSensitiveAttributeValues)) {
            return true;
        }
    }
    if (isKeyword(value, "flipPowerOptimised", m_parser.caseSensitiveAttributeValues)) {
        m_parser.reportTraced("Unsupported phase angle flipPowerOptimised", line);
        info("Phase angle type has not been implemented yet");
        return false;
    }
    m_parser.reportTraced("Invalid phase angle " + value, line);
    return false;
}

void FDXmlParserGen::PhaseAngleReader::readChildren()
{
    const char* const powerOptimised = "In power optimised phase angle";
    const char* const align = "In align SC axis phase angle";
    const XmlNode* node = child("yDir");
    if (node != nullptr && !m_parser.parseBoolean(node, m_yDir)) {
        childFailed("When parsing Y-direction parameter", powerOptimised);
    }
    node = child("angle");
    if (node != nullptr && !m_parser.parseAngle(node, m_angle)) {
        childFailed("When parsing angle parameter", powerOptimised);
    }
    node = child("SCAxis");
    if (node != nullptr && !m_parser.parseDirectionDef(node, m_spacecraftAxis)) {
        childFailed("When parsing spacecraft axis parameter", align);
    }
    node = child("inertialAxis");
    if (node != nullptr && !m_parser.parseDirectionDef(node, m_inertialAxis)) {
        childFailed("When parsing inertial axis parameter", align);
    }
    node = child("refEpoch");
    if (node != nullptr && !readRelativeTime(node, REF_EPOCH_TEXTS, m_refTime)) {
        m_failed = true;
    }
    node = child("deltaTime");
    if (node != nullptr && !m_parser.parseDeltaTime(node, m_deltaTime)) {
        childFailed("When parsing delta time parameter");
    }
    node = child("flipType");
    if (node != nullptr) {
        readFlipType(node);
    }
    node = child("flipStartTime");
    if (node != nullptr && !readRelativeTime(node, FLIP_START_TEXTS, m_flipStartTime)) {
        m_failed = true;
    }
}

void FDXmlParserGen::PhaseAngleReader::readFlipType(const XmlNode* node)
{
    std::string text;
    if (!m_parser.parseString(node, text)) {
        childFailed("When parsing flip type parameter");
        return;
    }
    for (int i = 0; i < 4; i++) {
        if (isKeyword(text, FLIP_KEYWORDS[i], m_parser.caseSensitiveElementValues)) {
            m_flipType = FLIP_TYPES[i];
            return;
        }
    }
    m_parser.reportTraced("Invalid flip type parameter value " + text, m_parser.traceLine(node, true));
    m_failed = true;
}

bool FDXmlParserGen::PhaseAngleReader::readRelativeTime(const XmlNode* node, const TimeTexts_s& texts, double& relative)
{
    double absolute = 0.0;
    if (!m_parser.parseTimeValue(node, absolute)) {
        info(texts.context);
        return false;
    }
    const double blockStart = m_parser.blockState.blockStartTime;
    const bool timeline = m_parser.blockState.parseOption == PO_PTR_DOCUMENT;
    const int line = m_parser.traceLine(node, true);
    if (!timeline && blockStart == 0.0) {
        m_parser.reportTraced(texts.refused, line);
        info("Block start time is not available here");
        info(texts.context);
        return false;
    }
    if (timeline) {
        m_holdsAbsoluteTime = true;
        m_absoluteTime = absolute;
    }
    relative = blockStart == 0.0 ? 0.0 : absolute - blockStart;
    if (relative < 0.0) {
        m_parser.reportTraced(timeline ? texts.beforeStartInTimeline : texts.beforeStart, line);
        info(texts.context);
        return false;
    }
    return true;
}

bool FDXmlParserGen::PhaseAngleReader::callSetter()
{
    BlockDefinition& b = m_block;
    switch (m_kind) {
    case POWER_OPTIMISED_KIND:
        return m_derived ? b.setDerPhaAngPowOpt(m_yDir, m_angle, BlockDefinition::YDIR_FIXED, false)
                         : b.setPhaseAnglePowOpt(m_yDir, m_angle, BlockDefinition::YDIR_FIXED, false);
    case ALIGN_KIND:
        // The element gives no align angle: the form without one leaves it out of the input,
        // so the block writes back the element as it was read.
        return m_derived ? b.setDerPhaAngAlignAxis(m_spacecraftAxis, m_inertialAxis, false)
                         : b.setPhaseAngleAlignAxis(m_spacecraftAxis, m_inertialAxis, false);
    case FIXED_POWER_OPTIMISED_KIND:
        return m_derived ? b.setDerPhaAngFixedPowOpt(m_refTime, m_deltaTime, false)
                         : b.setPhaseAngleFixedPowOpt(m_refTime, m_deltaTime, false);
    default:
        return m_derived ? b.setDerPhaAngFlip(m_flipType, m_flipStartTime, FLIP_DURATION, false)
                         : b.setPhaseAngleFlip(m_flipType, m_flipStartTime, FLIP_DURATION, false);
    }
}

void FDXmlParserGen::PhaseAngleReader::recordAbsoluteTime()
{
    if (!m_holdsAbsoluteTime) {
        return;
    }
    if (m_derived) {
        m_parser.blockState.derPhaseAngleRefGiven = true;
        m_parser.blockState.derPhaseAngleRefTime = m_absoluteTime;
    } else {
        m_parser.blockState.phaseAngleRefGiven = true;
        m_parser.blockState.phaseAngleRefTime = m_absoluteTime;
    }
}

bool FDXmlParserGen::parsePhaseAngle(const XmlNode* phaseAngle, BlockDefinition& block)
{
    return PhaseAngleReader(*this, phaseAngle, block).read();
}

} // namespace orvo
