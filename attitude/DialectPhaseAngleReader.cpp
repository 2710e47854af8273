/*
 * Turns one phase angle element into a call of the block setter for its kind. read() takes the
 * kind from the reference, checks the element against that kind's schema, reads the children into
 * members and passes them on, so the later steps depend on the kind found first. Problems in the
 * schema or the children only set m_failed, and the setter is reached only while that is false.
 * Dialect differences come from a rules object. The block start time and the derived and basic
 * flags come from the shared block state, which must be filled beforehand and receives an absolute
 * time read in a timeline.
 */
#include "DialectPhaseAngleReader.h"

#include <vector>

#include <rapidxml.hpp>

#include "DialectDefaults.h"

namespace orvo {

namespace {

// The flip of a flip phase angle always lasts one hour.
const double FLIP_DURATION = 3600.0;

// One kind of phase angle: its ref value (the fixed power-optimised one comes from the
// rules), the children its schema allows and the contexts of a failed schema check and of a
// refusal by the block.
struct PhaseAngleKind_s {
    const char* ref;
    // checkSchema() copies exactly two entries, so a kind with more or fewer children needs that
    // copy changed as well.
    FDXmlHandler::SubDef_s children[2];
    const char* schemaContext;
    const char* setContext;
};

const int NR_OF_KINDS = 4;
// Indexed by KindIndex_e, so the rows must keep that order. The null ref in the third row is never
// compared, because readKind() takes the references for that index from the rules.
const PhaseAngleKind_s PHASE_ANGLE_KINDS[NR_OF_KINDS] = {
    {"powerOptimised",
     {{"yDir", FDXmlHandler::ST_MANDATORY}, {"angle", FDXmlHandler::ST_OPTIONAL}},
     "When parsing power optimised phase angle parameters",
     "When parsing power optimised phase angle"},
    {"align",
     {{"SCAxis", FDXmlHandler::ST_MANDATORY}, {"inertialAxis", FDXmlHandler::ST_MANDATORY}},
     "When parsing align phase angle parameters",
     "When parsing align SC axis phase angle"},
    {nullptr,
     {{"refEpoch", FDXmlHandler::ST_MANDATORY}, {"deltaTime", FDXmlHandler::ST_MANDATORY}},
     "When parsing fixed power optimised phase angle parameters",
     "When parsing fixed power optimised phase angle"},
    {"flip",
     {{"flipType", FDXmlHandler::ST_MANDATORY}, {"flipStartTime", FDXmlHandler::ST_MANDATORY}},
     "When parsing flip phase angle parameters",
     "When parsing flip phase angle"},
};
// A new kind needs a row in the table, a higher NR_OF_KINDS and its own case in callSetter(),
// whose default branch would otherwise set it as a flip.
enum KindIndex_e { POWER_OPTIMISED_KIND = 0, ALIGN_KIND = 1, FIXED_POWER_OPTIMISED_KIND = 2, FLIP_KIND = 3 };

// Paired by index with FLIP_TYPES: "pyNegRot" at index 1 gives PY_NEG. Both arrays and the loop
// bound in readFlipType() have to change together.
const char* const FLIP_KEYWORDS[4] = {"pyPosRot", "pyNegRot", "myPosRot", "myNegRot"};
const BlockDefinition::FlipType_e FLIP_TYPES[4] = {BlockDefinition::PY_POS, BlockDefinition::PY_NEG,
                                                   BlockDefinition::MY_POS, BlockDefinition::MY_NEG};

// Paired by index with YDIR_AUTO_TYPES. The error message in readYDirWithAuto() spells these
// keywords out again, so a new one must be added there too.
const char* const YDIR_AUTO_KEYWORDS[3] = {"max_ptr_duration", "min_slew_before", "min_slew_after"};
const BlockDefinition::YDirComputationType_e YDIR_AUTO_TYPES[3] = {
    BlockDefinition::YDIR_MAX_PTR_DURATION, BlockDefinition::YDIR_MIN_SLEW_BEFORE,
    BlockDefinition::YDIR_MIN_SLEW_AFTER};

const char* const POWER_OPTIMISED_INFO = "In power optimised phase angle";
const char* const ALIGN_INFO = "In align SC axis phase angle";

} // namespace

// The messages of the time rule for one time of a phase angle.
struct DialectPhaseAngleReader::TimeTexts_s {
    // Reported outside a timeline when the block start is 0, which stands for an unknown start.
    const char* refused;
    const char* beforeStartInTimeline;
    const char* beforeStart;
    const char* context;
};

namespace {

const DialectPhaseAngleReader::TimeTexts_s REF_EPOCH_TEXTS = {
    "Absolute reference epoch cannot be used", "Reference time before block start time",
    "Reference epoch before block start time", "When parsing reference epoch parameter"};
const DialectPhaseAngleReader::TimeTexts_s FLIP_START_TEXTS = {
    "Absolute flip start time cannot be used", "Flip start time before block start time",
    "Flip start time before block start time", "When parsing flip start time parameter"};

} // namespace

// The names in the comments are only labels. The values are assigned by position, so they must
// follow the field order of PhaseAngleRules_s.
const PhaseAngleRules_s DialectPhaseAngleReader::GENERIC_RULES = {
    /* fixedPowerOptimisedRefs */ {"fixedPowerOptimised", nullptr},
    /* knowsFlipPowerOptimised */ true,
    /* yDirAuto */ false,
    /* alignAzimuth */ false,
    /* blockTimes */ false,
    /* recordsRefusedTimes */ true,
};

// Heron also reads the fixed power-optimised reference and the align azimuth that its block
// writer writes.
const PhaseAngleRules_s DialectPhaseAngleReader::HERON_RULES = {
    /* fixedPowerOptimisedRefs */ {"fixedPowerOptimised", "alignYMoroSCSunNormal"},
    /* knowsFlipPowerOptimised */ true,
    /* yDirAuto */ true,
    /* alignAzimuth */ true,
    /* blockTimes */ true,
    /* recordsRefusedTimes */ false,
};

// Here "fixedPowerOptimised" and "flipPowerOptimised" both end as invalid phase angles, since
// neither is among these rules.
const PhaseAngleRules_s DialectPhaseAngleReader::PLOVER_RULES = {
    /* fixedPowerOptimisedRefs */ {"alignYMoroSCSunNormal", nullptr},
    /* knowsFlipPowerOptimised */ false,
    /* yDirAuto */ false,
    /* alignAzimuth */ false,
    /* blockTimes */ false,
    /* recordsRefusedTimes */ false,
};

// The arguments are kept by reference or pointer and must outlive the reader. m_derived is settled
// here, so the state flags must be set before construction: derivedAttitude alone selects the
// derived setters, while both flags together, as inside the basic attitude, select the nominal
// ones. m_angle starts at the default sun angle, which the setter gets when there is no "angle"
// child.
DialectPhaseAngleReader::DialectPhaseAngleReader(FDXmlParser& parser, DialectBlockState_s& state,
                                                 const PhaseAngleRules_s& rules, ExtEventTimeline* events,
                                                 const FDXmlHandler::XmlNode* node, BlockDefinition& block)
    : m_parser(parser),
      m_state(state),
      m_rules(rules),
      m_events(events),
      m_node(node),
      m_block(block),
      m_derived(state.derivedAttitude && !state.basicAttitude),
      m_angle(DialectDefaults::SUN_ANGLE),
      m_spacecraftAxis(parser.registry),
      m_inertialAxis(parser.registry)
{
}

// Only marks the failure and does not stop the reading, so the children after this one are still
// checked and reported.
void DialectPhaseAngleReader::childFailed(const char* text, const char* kindText)
{
    info(text);
    if (kindText != nullptr) {
        info(kindText);
    }
    m_failed = true;
}

// Nothing clears m_failed again, so a reader serves a single call.
bool DialectPhaseAngleReader::read()
{
    // When no kind matches, m_kind is left at NR_OF_KINDS, one past the table, so nothing may
    // index with it after this failure.
    if (!readKind()) {
        return false;
    }
    const PhaseAngleKind_s& kind = PHASE_ANGLE_KINDS[m_kind];
    // No return here: the children are read even after a failed schema check, so that their own
    // problems are reported in the same run.
    if (!checkSchema()) {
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
    // The rule covers only a refusal by the setter. A time before the block start has already set
    // m_failed and left the method above.
    if (accepted || m_rules.recordsRefusedTimes) {
        recordAbsoluteTime();
    }
    return accepted;
}

bool DialectPhaseAngleReader::readKind()
{
    std::string value;
    if (!m_parser.readContentReference(m_node, "phase angle", m_ref, value)) {
        return false;
    }
    const bool caseSensitive = m_parser.caseSensitiveAttributeValues;
    // The member itself is the loop counter, so returning from inside the loop leaves it at the
    // matching row.
    for (m_kind = 0; m_kind < NR_OF_KINDS; m_kind++) {
        if (m_kind == FIXED_POWER_OPTIMISED_KIND) {
            // With Heron's rules "alignYMoroSCSunNormal" matches the second reference while m_kind
            // is 2; a null second entry is skipped.
            for (const char* ref : m_rules.fixedPowerOptimisedRefs) {
                if (ref != nullptr && FDXmlParser::isKeyword(value, ref, caseSensitive)) {
                    return true;
                }
            }
        } else if (FDXmlParser::isKeyword(value, PHASE_ANGLE_KINDS[m_kind].ref, caseSensitive)) {
            return true;
        }
    }
    const int line = m_parser.traceLine(m_ref, true);
    if (m_rules.knowsFlipPowerOptimised && FDXmlParser::isKeyword(value, "flipPowerOptimised", caseSensitive)) {
        m_parser.reportTraced("Unsupported phase angle flipPowerOptimised", line);
        info("Phase angle type has not been implemented yet");
        return false;
    }
    m_parser.reportTraced("Invalid phase angle " + value, line);
    return false;
}

bool DialectPhaseAngleReader::checkSchema() const
{
    const FDXmlHandler::SubDef_s attributeDefs[] = {{"ref", FDXmlHandler::ST_MANDATORY}};
    // Copied into a vector because the table is constant and a child may be appended: "align" with
    // the azimuth rule is checked against three children instead of two.
    std::vector<FDXmlHandler::SubDef_s> elementDefs(PHASE_ANGLE_KINDS[m_kind].children,
                                                    PHASE_ANGLE_KINDS[m_kind].children + 2);
    if (m_kind == ALIGN_KIND && m_rules.alignAzimuth) {
        elementDefs.push_back({"azi", FDXmlHandler::ST_OPTIONAL});
    }
    return m_parser.checkNode(m_node, 1, attributeDefs, static_cast<int>(elementDefs.size()), elementDefs.data(),
                              FDXmlHandler::DT_NONE);
}

// Looks for the children of every kind, not just the one found. An absent child leaves its member
// at its initial value, for example true for m_yDir.
void DialectPhaseAngleReader::readChildren()
{
    const XmlNode* node = child("yDir");
    if (node != nullptr) {
        readYDir(node);
    }
    node = child("angle");
    if (node != nullptr && !m_parser.parseAngle(node, m_angle)) {
        childFailed("When parsing angle parameter", POWER_OPTIMISED_INFO);
    }
    node = child("SCAxis");
    if (node != nullptr && !m_parser.parseDirectionDef(node, m_spacecraftAxis)) {
        childFailed("When parsing spacecraft axis parameter", ALIGN_INFO);
    }
    node = child("inertialAxis");
    if (node != nullptr && !m_parser.parseDirectionDef(node, m_inertialAxis)) {
        childFailed("When parsing inertial axis parameter", ALIGN_INFO);
    }
    // Without the rule the element is not even looked up, and m_alignAngle stays 0.
    node = m_rules.alignAzimuth ? child("azi") : nullptr;
    if (node != nullptr && !m_parser.parseAngle(node, m_alignAngle)) {
        childFailed("When parsing azi angle parameter", ALIGN_INFO);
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

void DialectPhaseAngleReader::readYDir(const XmlNode* node)
{
    if (m_rules.yDirAuto) {
        // The call stands before m_failed in the condition so that it runs even after an earlier
        // failure, which the second operand then keeps.
        m_failed = !readYDirWithAuto(m_parser, node, nullptr, m_yDir, m_computation) || m_failed;
    } else if (!m_parser.parseBoolean(node, m_yDir)) {
        childFailed("When parsing Y-direction parameter", POWER_OPTIMISED_INFO);
    }
}

// Works through the schema, the text and the attribute without stopping at a failure, so one call
// can report problems in all three. The result is true only if none of them failed.
bool DialectPhaseAngleReader::readYDirWithAuto(FDXmlParser& parser, const XmlNode* node, const char* checkContext,
                                               bool& yDir, BlockDefinition::YDirComputationType_e& computation)
{
    bool read = true;
    const FDXmlHandler::SubDef_s attributeDefs[] = {{"auto", FDXmlHandler::ST_OPTIONAL}};
    if (!parser.checkNode(node, 1, attributeDefs, 0, nullptr, FDXmlHandler::DT_SINGLE)) {
        parser.reportInfo("When parsing Y-direction parameter.", 0.0);
        if (checkContext != nullptr) {
            parser.reportInfo(checkContext, 0.0);
        }
        read = false;
    }
    // The length is passed explicitly because a rapidxml value need not end in a zero character.
    const std::string text(node->value(), node->value_size());
    const int line = parser.traceLine(node, true);
    if (FDXmlParser::isKeyword(text, "true", parser.caseSensitiveElementValues)) {
        yDir = true;
    } else if (FDXmlParser::isKeyword(text, "false", parser.caseSensitiveElementValues)) {
        yDir = false;
    } else {
        parser.reportTraced("Invalid boolean value " + text, line);
        parser.reportInfo("When parsing Y-direction parameter", 0.0);
        parser.reportInfo(POWER_OPTIMISED_INFO, 0.0);
        read = false;
    }
    const FDXmlHandler::XmlAttribute* autoAttribute = parser.findAttribute(node, "auto");
    // Without the attribute the computation is not written, so the caller's initial value stands;
    // for m_computation that is YDIR_FIXED.
    if (autoAttribute == nullptr) {
        return read;
    }
    const std::string value(autoAttribute->value(), autoAttribute->value_size());
    for (int i = 0; i < 3; i++) {
        if (FDXmlParser::isKeyword(value, YDIR_AUTO_KEYWORDS[i], parser.caseSensitiveAttributeValues)) {
            computation = YDIR_AUTO_TYPES[i];
            // Returns the collected result rather than true, so a valid attribute does not hide an
            // invalid text.
            return read;
        }
    }
    parser.reportTraced("Invalid yDir auto attribute value " + value +
                            ", expected: max_ptr_duration, min_slew_before or min_slew_after",
                        line);
    parser.reportInfo("When parsing Y-direction auto attribute value", 0.0);
    parser.reportInfo(POWER_OPTIMISED_INFO, 0.0);
    return false;
}

// On failure m_flipType stays UNDEFINED_FLIP, but m_failed keeps it from reaching the setter.
void DialectPhaseAngleReader::readFlipType(const XmlNode* node)
{
    std::string text;
    if (!m_parser.parseString(node, text)) {
        childFailed("When parsing flip type parameter");
        return;
    }
    for (int i = 0; i < 4; i++) {
        if (FDXmlParser::isKeyword(text, FLIP_KEYWORDS[i], m_parser.caseSensitiveElementValues)) {
            m_flipType = FLIP_TYPES[i];
            return;
        }
    }
    m_parser.reportTraced("Invalid flip type parameter value " + text, m_parser.traceLine(node, true));
    m_failed = true;
}

bool DialectPhaseAngleReader::readRelativeTime(const XmlNode* node, const TimeTexts_s& texts, double& relative)
{
    const bool timeline = m_state.parseOption == FDXmlParser::PO_PTR_DOCUMENT;
    double time = 0.0;
    const bool read = m_rules.blockTimes ? m_parser.parseTimeNode(node, m_state.parseOption, m_events, time)
                                         : m_parser.parseTimeValue(node, time);
    if (!read) {
        info(texts.context);
        return false;
    }
    // Kept before the check against the block start. If that check refuses the time, the caller
    // sets m_failed and read() returns before anything is recorded.
    if (timeline) {
        m_holdsAbsoluteTime = true;
        m_absoluteTime = time;
    }
    return relativeToBlockStart(node, texts, time, timeline, relative);
}

bool DialectPhaseAngleReader::relativeToBlockStart(const XmlNode* node, const TimeTexts_s& texts, double time,
                                                   bool timeline, double& relative) const
{
    const double blockStart = m_state.blockStartTime;
    const int line = m_parser.traceLine(node, true);
    // A start of 0 means that it is unknown. Outside a timeline the time is then refused, while in
    // a timeline it is accepted with a relative time of 0.
    if (!timeline && blockStart == 0.0) {
        m_parser.reportTraced(texts.refused, line);
        info("Block start time is not available here");
        info(texts.context);
        return false;
    }
    // With a block start of 1000, a time of 1600 gives 600, a time of 1000 gives 0 and is still
    // accepted, and 900 gives -100 and is refused.
    relative = blockStart == 0.0 ? 0.0 : time - blockStart;
    if (relative < 0.0) {
        m_parser.reportTraced(timeline ? texts.beforeStartInTimeline : texts.beforeStart, line);
        info(texts.context);
        return false;
    }
    return true;
}

bool DialectPhaseAngleReader::callSetter()
{
    BlockDefinition& b = m_block;
    switch (m_kind) {
    case POWER_OPTIMISED_KIND:
        return m_derived ? b.setDerPhaAngPowOpt(m_yDir, m_angle, m_computation, false)
                         : b.setPhaseAnglePowOpt(m_yDir, m_angle, m_computation, false);
    case ALIGN_KIND:
        if (m_rules.alignAzimuth) {
            return m_derived ? b.setDerPhaAngAlignAxis(m_spacecraftAxis, m_inertialAxis, m_alignAngle, false)
                             : b.setPhaseAngleAlignAxis(m_spacecraftAxis, m_inertialAxis, m_alignAngle, false);
        }
        // The element gives no align angle: the form without one leaves it out of the input,
        // so the block writes back the element as it was read.
        return m_derived ? b.setDerPhaAngAlignAxis(m_spacecraftAxis, m_inertialAxis, false)
                         : b.setPhaseAngleAlignAxis(m_spacecraftAxis, m_inertialAxis, false);
    case FIXED_POWER_OPTIMISED_KIND:
        return m_derived ? b.setDerPhaAngFixedPowOpt(m_refTime, m_deltaTime, false)
                         : b.setPhaseAngleFixedPowOpt(m_refTime, m_deltaTime, false);
    // Only the flip kind gets here, because read() stops when no kind was found.
    default:
        return m_derived ? b.setDerPhaAngFlip(m_flipType, m_flipStartTime, FLIP_DURATION, false)
                         : b.setPhaseAngleFlip(m_flipType, m_flipStartTime, FLIP_DURATION, false);
    }
}

// Does nothing for kinds without a time and outside timelines, where no absolute time was kept.
// The derived and nominal phase angles have separate fields, so one does not overwrite the other.
void DialectPhaseAngleReader::recordAbsoluteTime()
{
    if (!m_holdsAbsoluteTime) {
        return;
    }
    if (m_derived) {
        m_state.derPhaseAngleRefGiven = true;
        m_state.derPhaseAngleRefTime = m_absoluteTime;
    } else {
        m_state.phaseAngleRefGiven = true;
        m_state.phaseAngleRefTime = m_absoluteTime;
    }
}

} // namespace orvo
