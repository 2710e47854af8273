/*
 * Reads one attitude element into a block, leaving what differs between dialects to a set of
 * hooks. read drives everything in a fixed order: schema check, defaults, pointing mode, then the
 * child elements, so explicit values are handled after the boresight and phase angle defaults.
 * Most problems are reported and remembered in m_failed while reading goes on, which lets one pass
 * report several of them. A refused pointing mode, offset angles or derived phase angle ends the
 * read with failure. On failure the block may already have been changed.
 */
#include "DialectAttitudeReader.h"

#include "BlockDefinition.h"
#include "DirectionDefinition.h"

namespace orvo {

DialectAttitudeReader::DialectAttitudeReader(FDXmlParser& parser, const DialectBlockState_s& state,
                                             const DialectHooks_s& hooks, const XmlNode* attitude,
                                             BlockDefinition& block)
    : m_parser(parser),
      m_state(state),
      m_hooks(hooks),
      m_attitude(attitude),
      m_block(block),
      m_context(context(parser.parseType, state.basicAttitude))
{
}

std::string DialectAttitudeReader::context(FDXmlHandler::ParseType_e parseType, bool basicAttitude)
{
    // Takes precedence over the parse type: a basic attitude within timeline blocks still gets the
    // basic attitude text.
    if (basicAttitude) {
        return "When parsing block basic attitude";
    }
    switch (parseType) {
    case FDXmlHandler::PREDEFINED_BLOCKS:
        return "When parsing predefined block attitude";
    case FDXmlHandler::TIMELINE_BLOCKS:
        return "When parsing timeline block attitude";
    default:
        return "When parsing block attitude";
    }
}

// Used where the block refuses a direction that was parsed successfully, so that the message
// carries the file and line of its element.
void DialectAttitudeReader::infoAt(const std::string& text, const XmlNode* node) const
{
    m_parser.reportInfo(text, m_parser.traceFile(), m_parser.traceLine(node, false));
}

void DialectAttitudeReader::setDefault(const DialectHooks_s::BlockDefault& setter, const char* failure)
{
    // An empty setter means the dialect has no such default and counts as success. A setter that
    // fails marks the attitude as failed without stopping the read.
    if (setter && !setter(m_block)) {
        info(failure);
        m_failed = true;
    }
}

// Adds the context line after the detailed messages; the constant false lets callers report and
// return in one statement.
bool DialectAttitudeReader::fail() const
{
    info(m_context);
    return false;
}

bool DialectAttitudeReader::checkSchema() const
{
    using SubDef_s = FDXmlHandler::SubDef_s;
    const FDXmlHandler::SubType_e once = FDXmlHandler::ST_OPTIONAL;
    const SubDef_s attributeDefs[] = {{"ref", FDXmlHandler::ST_MANDATORY}};
    // The dialect without a derived phase angle element (Plover) has the first ten only.
    const SubDef_s elementDefs[] = {{"attitude", once},        {"boresight", once},    {"phaseAngle", once},
                                    {"target", once},          {"targetDir", once},    {"height", once},
                                    {"surface", once},         {"captureTime", once},  {"offsetRefAxis", once},
                                    {"offsetAngles", once},    {"derPhaseAngle", once}, {"captureBlockRef", once},
                                    {"subNodeNameText", once}};
    // The shorter dialect uses a prefix of the table, so the three extra elements must stay last,
    // and a new shared element belongs before derPhaseAngle with both counts raised.
    const int nrOfElements = m_hooks.parseDerPhaseAngle ? 13 : 10;
    return m_parser.checkNode(m_attitude, 1, attributeDefs, nrOfElements, elementDefs, FDXmlHandler::DT_NONE);
}

bool DialectAttitudeReader::read()
{
    // A schema failure does not end the read, but it makes readBoresight parse a nominal boresight
    // without setting it.
    m_failed = !checkSchema();
    setDefault(m_hooks.setDefaultBoresight, "When setting the block default boresight");
    setDefault(m_hooks.setDefaultPhaseAngle, "When setting the block default phase angle");
    if (!m_hooks.parsePointingMode(m_attitude, m_block)) {
        return fail();
    }
    const XmlNode* boresight = m_parser.findElement(m_attitude, "boresight");
    const XmlNode* phaseAngle = m_parser.findElement(m_attitude, "phaseAngle");
    const XmlNode* offsetRefAxis = m_parser.findElement(m_attitude, "offsetRefAxis");
    const XmlNode* offsetAngles = m_parser.findElement(m_attitude, "offsetAngles");
    if (boresight != nullptr) {
        readBoresight(boresight);
    }
    if (phaseAngle != nullptr) {
        readPhaseAngle(phaseAngle, offsetAngles != nullptr);
    }
    // Comes before derPhaseAngle is read, so an explicit element is applied after the default.
    if (m_hooks.setDefaultDerivedPhaseAngle &&
        (m_state.powerOptimisedDerived || (phaseAngle == nullptr && derivedOnly()))) {
        setDefault(m_hooks.setDefaultDerivedPhaseAngle, "When setting the block default derived phase angle");
    }
    if (offsetRefAxis != nullptr) {
        readOffsetRefAxis(offsetRefAxis);
    }
    // Stays null when the dialect has no hook for it, which keeps readDerivedPhaseAngle from
    // calling an empty one.
    const XmlNode* derPhaseAngle =
        m_hooks.parseDerPhaseAngle ? m_parser.findElement(m_attitude, "derPhaseAngle") : nullptr;
    if (offsetAngles != nullptr) {
        // The result is held back so that the default axis and the derived phase angle are still
        // processed, and their problems reported, before the read fails.
        const bool offsetsRead = m_hooks.parseOffsetAngles(offsetAngles, m_block);
        if (!offsetsRead) {
            info("When parsing offset angles");
        }
        if (offsetRefAxis == nullptr) {
            setDefault(m_hooks.setDefaultOffsetRefAxis, "When setting the block default offset reference axis");
        }
        if (!offsetsRead) {
            // The result can be ignored because the attitude is refused either way.
            readDerivedPhaseAngle(derPhaseAngle);
            return fail();
        }
    }
    if (!readDerivedPhaseAngle(derPhaseAngle)) {
        return fail();
    }
    // Reached with m_failed set when, for example, only the schema check or a default failed; the
    // attitude is then still refused.
    return m_failed ? fail() : true;
}

void DialectAttitudeReader::readBoresight(const XmlNode* boresight)
{
    DirectionDefinition direction(m_parser.registry);
    if (!m_parser.parseDirectionDef(boresight, direction)) {
        info(derivedOnly() ? "When parsing derived boresight parameter" : "When parsing boresight parameter");
        m_failed = true;
    } else if (derivedOnly()) {
        // In the derived case the direction is only checked against the block, not set as its
        // boresight.
        if (!m_block.checkBoresight(direction)) {
            infoAt("When checking derived boresight parameter", boresight);
            m_failed = true;
        }
    } else if (!m_failed && !m_block.setBoresight(direction, false)) {
        infoAt("When parsing boresight parameter", boresight);
        m_failed = true;
    }
}

void DialectAttitudeReader::readPhaseAngle(const XmlNode* phaseAngle, bool hasOffsetAngles)
{
    if (!m_hooks.parsePhaseAngle(phaseAngle, m_block)) {
        info(derivedOnly() ? "When parsing derived phase angle" : "When parsing phase angle");
        m_failed = true;
    }
    // The nominal phase angle of a basic attitude without offsets is superseded by the
    // derived one: the attitude is accepted, the redundancy reported.
    if ((m_state.basicAttitude || m_state.powerOptimisedDerived) && !hasOffsetAngles) {
        // A warning only: m_failed stays as it was, so a phase angle that parsed well does not
        // cause a refusal here.
        m_parser.reportWarning("Redundant nominal phase angle provided", m_parser.traceFile(),
                               m_parser.traceLine(phaseAngle, false));
        info("No offset angles have been defined");
        info("Only derived phase angle will apply");
    }
}

void DialectAttitudeReader::readOffsetRefAxis(const XmlNode* offsetRefAxis)
{
    DirectionDefinition direction(m_parser.registry);
    if (!m_parser.parseDirectionDef(offsetRefAxis, direction)) {
        info("When parsing offset reference axis");
        // Unlike the nominal boresight, the axis is passed to the block even after an earlier
        // failure.
        m_failed = true;
    } else if (!m_block.setOffsetRefAxis(direction, false)) {
        infoAt("When parsing offset reference axis", offsetRefAxis);
        m_failed = true;
    }
}

bool DialectAttitudeReader::readDerivedPhaseAngle(const XmlNode* derPhaseAngle)
{
    // A missing element counts as success. A failure is returned and not stored in m_failed, so
    // the caller has to act on it.
    if (derPhaseAngle == nullptr || m_hooks.parseDerPhaseAngle(derPhaseAngle, m_block)) {
        return true;
    }
    info("When parsing derived phase angle");
    return false;
}

} // namespace orvo
