/*
 * Turns one block element into a BlockDefinition in a fixed order: schema and name, then the ref
 * attribute, which selects how the kind of block is read, then times, attitude, metadata and
 * evaluation. The kind step sets the permissions and the HGA default that metadata reading builds
 * on, so it has to come first. Many input problems just set m_failed and let reading continue, and
 * the flag is turned into the result near the end. Attitude and metadata go through the
 * DialectHooks_s callbacks, while DialectBlockState_s carries what was learned about the block to
 * other readers and the caller.
 */
#include "DialectBlockReader.h"

#include "DirectionDefinition.h"
#include "EnvironmentIF.h"

namespace orvo {

// The context text and the two kind flags are fixed here, so parser.parseType must already be set
// when the reader is built. For a parse type that is neither predefined nor timeline, both flags
// are false.
DialectBlockReader::DialectBlockReader(FDXmlParser& parser, DialectBlockState_s& state, const DialectRules_s& rules,
                                       const DialectHooks_s& hooks, const XmlNode* node, BlockDefinition& block)
    : m_parser(parser),
      m_state(state),
      m_rules(rules),
      m_hooks(hooks),
      m_node(node),
      m_block(block),
      m_context(FDXmlParser::blockContext(parser.parseType)),
      m_predefined(parser.parseType == FDXmlHandler::PREDEFINED_BLOCKS),
      m_timeline(parser.parseType == FDXmlHandler::TIMELINE_BLOCKS)
{
}

// Remembers the failure instead of returning it, so callers carry on. info() leaves m_failed
// alone, so a failure reported through info() alone has to set the flag or return false itself.
void DialectBlockReader::error(const std::string& text, int line)
{
    m_parser.reportTraced(text, line);
    m_failed = true;
}

// Serves problems that are tied to the kind of block, such as a missing element that has no line
// of its own. It needs m_ref, so it must not be called before read() has found the attribute.
void DialectBlockReader::errorAtRefValue(const std::string& text) { error(text, m_parser.traceLine(m_ref, true)); }

bool DialectBlockReader::fail() const
{
    info(m_context);
    return false;
}

// False for a dialect without gsepBlocks, because findChildren leaves these four pointers null
// there.
bool DialectBlockReader::hasGsepElement() const
{
    return m_pointedAxis != nullptr || m_sunPointing != nullptr || m_ecliptic != nullptr || m_north != nullptr;
}

bool DialectBlockReader::hasAnyElement() const
{
    return m_startTime != nullptr || m_endTime != nullptr || hasGsepElement() || m_attitude != nullptr ||
           m_metadata != nullptr;
}

// The state outlives this reader, so flags of an earlier block could still be set. Slew exits that
// bypass readAttitudeAndMetadata therefore call this too.
void DialectBlockReader::clearAttitudeFlags()
{
    m_state.derivedAttitude = false;
    m_state.basicAttitude = false;
    m_state.powerOptimisedDerived = false;
}

bool DialectBlockReader::checkSchema() const
{
    using SubDef_s = FDXmlHandler::SubDef_s;
    const FDXmlHandler::SubType_e once = FDXmlHandler::ST_OPTIONAL;
    // The name is optional at schema level because the need for it depends on the parse type,
    // which readName checks.
    const SubDef_s attributeDefs[] = {{"name", once}, {"ref", FDXmlHandler::ST_MANDATORY}};
    const SubDef_s gsepDefs[] = {{"startTime", once}, {"endTime", once},  {"attitude", once},
                                 {"metadata", once},  {"pointedAxis", once}, {"sunPointing", once},
                                 {"ecliptic", once},  {"north", once}};
    const SubDef_s ternDefs[] = {{"startTime", once}, {"endTime", once},  {"attitude", once},
                                 {"metadata", once},  {"direction", once}};
    // The counts 2, 8 and 5 must match the lengths of the arrays above; adding an element means
    // changing both.
    return m_rules.gsepBlocks
               ? m_parser.checkNode(m_node, 2, attributeDefs, 8, gsepDefs, FDXmlHandler::DT_NONE)
               : m_parser.checkNode(m_node, 2, attributeDefs, 5, ternDefs, FDXmlHandler::DT_NONE);
}

bool DialectBlockReader::read()
{
    // A schema failure does not stop the reading, but it keeps m_failed set, so the block can no
    // longer succeed.
    m_failed = !checkSchema();
    readName();
    m_ref = m_parser.findAttribute(m_node, "ref");
    if (m_ref == nullptr || !m_parser.parseString(m_ref, m_refText)) {
        return fail();
    }
    if (m_predefined) {
        m_block.setIsPredefined(true);
    }
    findChildren();
    // The state is reset before the kind is known, since the kind steps set just what applies to
    // them. A GSEP block, for example, leaves planningAllowed and hgaRequestAllowed false. A time
    // of 0.0 stands for "not given".
    m_state.blockStartTime = 0.0;
    m_state.blockEndTime = 0.0;
    m_state.vstpAllowed = false;
    m_state.planningAllowed = false;
    m_state.refIsMaintenanceBlock = false;
    m_state.positionErrorAllowed = false;
    m_state.hgaRequestAllowed = false;

    const bool caseSensitive = m_parser.caseSensitiveAttributeValues;
    // Keywords are tested before names, so a predefined block called OBS cannot be reached by
    // reference. A keyword the dialect does not support, such as GSEP without gsepBlocks, falls
    // through and is looked up as a predefined block name.
    if (FDXmlParser::isKeyword(m_refText, "OBS", caseSensitive)) {
        readObservation();
    } else if (m_rules.gsepBlocks && FDXmlParser::isKeyword(m_refText, "GSEP", caseSensitive)) {
        if (!readGsep()) {
            return false;
        }
    } else if (FDXmlParser::isKeyword(m_refText, "SLEW", caseSensitive)) {
        if (!readSlew(false)) {
            return m_result;
        }
    } else if (m_rules.readsSlewContent && FDXmlParser::isKeyword(m_refText, "NADIR_SLEW", caseSensitive)) {
        // The answer can be ignored: with readsSlewContent set, readSlew returns true on every
        // path.
        readSlew(true);
    } else if (!readPredefinedReference()) {
        return false;
    }
    // Times must be read before metadata, because DialectMetadataReader uses blockStartTime as the
    // default epoch of a position error and as the lower limit for given epochs.
    return readTimes() && readAttitudeAndMetadata();
}

// A name is mandatory on a predefined block, refused on a timeline block and optional otherwise.
// None of its problems ends the block reading.
void DialectBlockReader::readName()
{
    const FDXmlHandler::XmlAttribute* name = m_parser.findAttribute(m_node, "name");
    if (name == nullptr) {
        if (m_predefined) {
            error("Block name mandatory on predefined block", m_parser.traceLine(m_node, false));
        }
        return;
    }
    if (m_timeline) {
        error("Block name not allowed on timeline block", m_parser.traceLine(name, false));
        return;
    }
    std::string text;
    if (m_parser.parseString(name, text)) {
        m_block.setCurrentName(text);
    } else {
        m_failed = true;
    }
}

void DialectBlockReader::findChildren()
{
    m_startTime = child("startTime");
    m_endTime = child("endTime");
    m_attitude = child("attitude");
    m_metadata = child("metadata");
    if (m_rules.gsepBlocks) {
        m_pointedAxis = child("pointedAxis");
        m_sunPointing = child("sunPointing");
        m_ecliptic = child("ecliptic");
        m_north = child("north");
    }
}

// The argument true marks the request as a default; DialectMetadataReader passes false for one
// written in the input. The default is set before the metadata is read, so an explicit request
// comes after it.
void DialectBlockReader::setDefaultHgaRequest(BlockDefinition::HGARequest_e request)
{
    if (!m_block.setHGARequest(request, true)) {
        info("When setting the block default HGA request");
        m_failed = true;
    }
}

void DialectBlockReader::readObservation()
{
    if (hasGsepElement()) {
        errorAtRefValue("GSEP parameters not allowed on OBS block");
    }
    if (m_attitude == nullptr) {
        errorAtRefValue("Attitude element mandatory on OBS block");
    }
    // In a parse that is neither predefined nor timeline, no default HGA request is set, but an
    // explicit one is still allowed.
    if (m_predefined) {
        setDefaultHgaRequest(BlockDefinition::HGA_MAINT);
        m_state.planningAllowed = true;
    } else if (m_timeline) {
        setDefaultHgaRequest(BlockDefinition::HGA_TRACK_WHEN_POSSIBLE);
        m_state.vstpAllowed = true;
        m_state.planningAllowed = m_rules.obsTimelinePlanning;
        m_state.positionErrorAllowed = true;
    }
    m_state.hgaRequestAllowed = true;
}

bool DialectBlockReader::readGsep()
{
    if (!readPointedAxis()) {
        return false;
    }
    bool sunPointing = false;
    bool ecliptic = false;
    bool north = false;
    bool sunPointingRead = false;
    bool eclipticRead = false;
    bool northRead = false;
    readGsepFlag(m_sunPointing, "GSEP Sun pointing flag not defined", "When parsing GSEP Sun pointing flag",
                 sunPointing, sunPointingRead);
    readGsepFlag(m_ecliptic, "GSEP ecliptic flag not defined", "When parsing GSEP ecliptic flag", ecliptic,
                 eclipticRead);
    readGsepFlag(m_north, "GSEP north flag not defined", "When parsing GSEP north flag", north, northRead);
    // A missing or unreadable Sun pointing or ecliptic flag has already set m_failed, so these two
    // conditions together mean that all three flags were read.
    if (northRead && !m_failed) {
        if (!m_block.setGSEPPointing(sunPointing, ecliptic, north)) {
            info("When setting GSEP pointing mode");
            return false;
        }
        m_block.setGSEPParamsDefined(true, true, true);
    }
    if (m_attitude != nullptr) {
        error("Attitude not allowed on GSEP pointing", m_parser.traceLine(m_attitude, false));
        // Keeps readAttitudeAndMetadata from parsing the element that was just refused.
        m_attitudeRefused = true;
    }
    setDefaultHgaRequest(BlockDefinition::HGA_TRACK);
    if (m_timeline) {
        m_state.vstpAllowed = true;
        m_state.positionErrorAllowed = true;
    }
    return true;
}

bool DialectBlockReader::readPointedAxis()
{
    if (m_pointedAxis == nullptr) {
        errorAtRefValue("GSEP pointed axis parameter not defined");
        return true;
    }
    DirectionDefinition direction(m_parser.registry);
    if (!m_parser.parseDirectionDef(m_pointedAxis, direction)) {
        info("When parsing GSEP pointed axis parameter");
        m_failed = true;
    }
    EnvironmentIF::ReferenceFrame_e frame = EnvironmentIF::INERTIAL;
    if (!direction.getReferenceFrame(frame)) {
        info("When parsing GSEP pointed axis parameter");
        return false;
    }
    if (frame != EnvironmentIF::SPACECRAFT) {
        error("Invalid pointed axis definition", m_parser.traceLine(m_pointedAxis, false));
        info("Axis shall be defined in the spacecraft frame");
    } else if (!m_failed && !m_block.setBoresight(direction, false)) {
        info("When setting GSEP pointed axis parameter");
        return false;
    }
    return true;
}

void DialectBlockReader::readGsepFlag(const XmlNode* node, const char* missing, const char* unreadable, bool& flag,
                                      bool& read)
{
    if (node == nullptr) {
        errorAtRefValue(missing);
    } else if (!m_parser.parseBoolean(node, flag)) {
        info(unreadable);
        m_failed = true;
    } else {
        read = true;
    }
}

// Without readsSlewContent a slew ends here: the answer is false and m_result holds the outcome.
// With it, problems are just recorded and the common steps follow.
bool DialectBlockReader::readSlew(bool nadirSlew)
{
    const bool blockMode = m_state.parseOption == FDXmlParser::PO_BLOCK_LIST;
    m_state.isSlewBlock = true;
    if (!m_rules.readsSlewContent && hasAnyElement()) {
        errorAtRefValue("No parameters allowed on slew block");
        // In block mode the reading goes on to the next check, so a slew with a start time gets
        // both errors there.
        if (!blockMode) {
            clearAttitudeFlags();
            m_result = fail();
            return false;
        }
    }
    if (blockMode) {
        errorAtRefValue("Slew block not allowed when parsing in block mode");
        info(m_predefined ? "Timeline nodes not allowed for predefined blocks"
                          : "No parser timeline option has been selected");
        if (!m_rules.readsSlewContent) {
            m_result = fail();
            return false;
        }
    }
    if (m_rules.readsSlewContent) {
        // Tern reads a slew's times, attitude and metadata like those of any block.
        m_state.slewType = nadirSlew ? static_cast<BlockReference::SlewType_e>(0) : BlockReference::NORMAL_SLEW;
        if (nadirSlew && !m_hooks.parseNadirSlewBlock(m_node, m_state.slewType)) {
            m_failed = true;
        }
        return true;
    }
    clearAttitudeFlags();
    // A slew without content can still fail here because of its name or schema.
    m_result = m_failed ? fail() : true;
    return false;
}

bool DialectBlockReader::readPredefinedReference()
{
    if (hasGsepElement()) {
        error("GSEP parameters not allowed on referenced block", m_parser.traceLine(m_ref, false));
    }
    if (m_predefined) {
        error("Predefined block not allowed to reference any block", m_parser.traceLine(m_ref, false));
    }
    // The name must be set before the reference is resolved, and the queries below need the
    // resolved block.
    m_block.setReferenceName(m_refText);
    if (!m_block.resolveReference()) {
        return fail();
    }
    bool maintenance = false;
    bool allowAttitude = false;
    bool allowHgaRequest = false;
    if (!m_block.getIsMaintenanceBlock(maintenance) || !m_block.getAllowAttitude(allowAttitude) ||
        !m_block.getAllowHGARequest(allowHgaRequest)) {
        info("When querying reference to predefined block " + m_refText);
        return false;
    }
    if (m_attitude != nullptr && !allowAttitude) {
        error("Attitude not allowed on predefined block " + m_refText, m_parser.traceLine(m_attitude, false));
        m_attitudeRefused = true;
    }
    if (m_timeline) {
        m_state.vstpAllowed = true;
        m_state.positionErrorAllowed = true;
        m_state.refIsMaintenanceBlock = maintenance;
    }
    m_state.hgaRequestAllowed = allowHgaRequest;
    m_replacesAttitude = allowAttitude;
    return true;
}

// Leaves time untouched unless a value is accepted, so the caller's 0.0 remains. On a predefined
// block the value is parsed before it is refused, so an unreadable time is reported as unreadable.
bool DialectBlockReader::readTime(const XmlNode* node, const char* unreadable, const char* refused, double& time)
{
    if (node == nullptr) {
        return false;
    }
    double read = 0.0;
    const bool parsed = m_rules.absoluteBlockTimesOnly
                            ? m_parser.parseTimeValue(node, read)
                            : m_parser.parseTimeNode(node, m_state.parseOption, m_hooks.extEventTimeline, read);
    if (!parsed) {
        info(unreadable);
        m_failed = true;
        return false;
    }
    if (m_predefined) {
        error(refused, m_parser.traceLine(node, false));
        return false;
    }
    time = read;
    return true;
}

bool DialectBlockReader::readTimes()
{
    readTime(m_startTime, "When parsing start time value", "Start time not allowed on predefined block",
             m_state.blockStartTime);
    readTime(m_endTime, "When parsing end time value", "End time not allowed on predefined block",
             m_state.blockEndTime);
    const double start = m_state.blockStartTime;
    const double end = m_state.blockEndTime;
    // One given time is enough: a start of 0.0 and an end of 500.0 still set the range, with 0.0
    // for the missing side.
    if (!m_failed && (start != 0.0 || end != 0.0) && !m_block.setInputTimeRange(start, end)) {
        info("When setting input time range");
        return fail();
    }
    return true;
}

void DialectBlockReader::resetAttitude()
{
    m_block.resetBoresight();
    m_block.resetPhaseAngle();
    m_block.resetPointingMode();
    m_block.resetOffsetRefAxis();
    m_block.resetOffsetAngles();
    m_block.resetDerivedPhaseAngle();
}

bool DialectBlockReader::readAttitudeAndMetadata()
{
    clearAttitudeFlags();
    if (m_attitude != nullptr && !m_attitudeRefused) {
        // The attitude parts taken over from the predefined block are reset first, so they do not
        // mix with those the element gives.
        if (m_replacesAttitude) {
            resetAttitude();
        }
        if (!m_hooks.parseAttitude(m_attitude, m_block)) {
            // The metadata is still parsed after a failed attitude so that its problems are
            // reported too; its result no longer matters.
            if (m_metadata != nullptr) {
                m_hooks.parseMetadata(m_metadata, m_block);
            }
            return fail();
        }
    }
    if (m_metadata != nullptr && !m_hooks.parseMetadata(m_metadata, m_block)) {
        return fail();
    }
    if (m_failed) {
        return fail();
    }
    // Slews stop short of evaluateDefinition, but only after the m_failed test, so their errors
    // still count.
    if (m_state.isSlewBlock) {
        return true;
    }
    return m_block.evaluateDefinition() || fail();
}

} // namespace orvo
