// The generic parser's reader of a block's attitude element: the pointing mode with its
// targets, boresight, phase angle, offset reference axis and offset rotations.
#include "FDXmlParserGen.h"

#include <vector>

#include "BlockDefinition.h"
#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

// The ref values of an attitude, the pointing mode each sets (UNDEFINED for the derived phase
// angle, which sets none at its own level), the children its schema allows and the contexts
// of a failed schema check and of a refusal by the block.
struct PointingModeDef_s {
    const char* ref;
    // The power-optimised form of the value, or null.
    const char* powerOptimisedRef;
    // UNDEFINED also steers the reader: it makes read() descend into the nested attitude instead
    // of calling setMode().
    BlockDefinition::PointingMode_e mode;
    std::vector<FDXmlHandler::SubDef_s> children;
    const char* schemaContext;
    // Null for the phaseAngle entry, which never reaches setMode(), the one place that reports
    // this text.
    const char* refusalContext;
};

// These shared children are all optional, so a limb attitude without height passes the schema
// check; PointingModeReader notes which targets were given and hands those flags to the block.
const FDXmlHandler::SubDef_s BORESIGHT = {"boresight", FDXmlHandler::ST_OPTIONAL};
const FDXmlHandler::SubDef_s PHASE_ANGLE = {"phaseAngle", FDXmlHandler::ST_OPTIONAL};
const FDXmlHandler::SubDef_s TARGET = {"target", FDXmlHandler::ST_OPTIONAL};
const FDXmlHandler::SubDef_s TARGET_DIR = {"targetDir", FDXmlHandler::ST_OPTIONAL};
const FDXmlHandler::SubDef_s HEIGHT = {"height", FDXmlHandler::ST_OPTIONAL};
const FDXmlHandler::SubDef_s SURFACE = {"surface", FDXmlHandler::ST_OPTIONAL};
const FDXmlHandler::SubDef_s OFFSET_REF_AXIS = {"offsetRefAxis", FDXmlHandler::ST_OPTIONAL};
const FDXmlHandler::SubDef_s OFFSET_ANGLES = {"offsetAngles", FDXmlHandler::ST_OPTIONAL};

// Built on the first call and never changed afterwards, so the m_mode pointer that readMode()
// takes into it stays valid. A new mode needs an entry here and also a case in setMode(), whose
// default branch would otherwise treat it as capture.
const std::vector<PointingModeDef_s>& pointingModes()
{
    static const std::vector<PointingModeDef_s> modes = {
        {"inertial",
         "inertial_pwropt",
         BlockDefinition::INERTIAL,
         {BORESIGHT, PHASE_ANGLE, TARGET, OFFSET_REF_AXIS, OFFSET_ANGLES},
         "When parsing inertial pointing parameters",
         "When parsing inertial pointing parameters"},
        {"track",
         "track_pwropt",
         BlockDefinition::TRACK,
         {BORESIGHT, PHASE_ANGLE, TARGET, OFFSET_REF_AXIS, OFFSET_ANGLES},
         "When parsing track pointing parameters",
         "When parsing track pointing parameters"},
        {"limb",
         "limb_pwropt",
         BlockDefinition::LIMB,
         {BORESIGHT, PHASE_ANGLE, TARGET_DIR, HEIGHT, SURFACE, OFFSET_REF_AXIS, OFFSET_ANGLES},
         "When parsing limb pointing parameters",
         "When parsing limb pointing parameters"},
        {"velocity",
         "velocity_pwropt",
         BlockDefinition::VELOCITY,
         {BORESIGHT, PHASE_ANGLE, OFFSET_REF_AXIS, OFFSET_ANGLES},
         "When parsing velocity pointing parameters",
         "When setting velocity pointing parameters"},
        {"specular",
         "specular_pwropt",
         BlockDefinition::SPECULAR,
         {BORESIGHT, PHASE_ANGLE, SURFACE, OFFSET_REF_AXIS, OFFSET_ANGLES},
         "When parsing specular pointing parameters",
         "When parsing specular pointing parameters"},
        {"terminator",
         "terminator_pwropt",
         BlockDefinition::TERMINATOR,
         {BORESIGHT, PHASE_ANGLE, SURFACE, OFFSET_REF_AXIS, OFFSET_ANGLES},
         "When parsing terminator pointing parameters",
         "When parsing terminator pointing parameters"},
        {"illuminatedPoint",
         "illuminatedPoint_pwropt",
         BlockDefinition::ILLUM_POINT,
         {BORESIGHT, PHASE_ANGLE, SURFACE, OFFSET_REF_AXIS, OFFSET_ANGLES},
         "When parsing illuminated point pointing parameters",
         "When parsing illuminated point parameters"},
        {"capture",
         nullptr,
         BlockDefinition::CAPTURE,
         {{"captureTime", FDXmlHandler::ST_MANDATORY}},
         "When parsing capture pointing parameters",
         "When parsing capture pointing parameters"},
        {"phaseAngle",
         nullptr,
         BlockDefinition::UNDEFINED,
         {{"attitude", FDXmlHandler::ST_MANDATORY}, BORESIGHT, PHASE_ANGLE},
         "When parsing derived phase angle parameters",
         nullptr},
    };
    return modes;
}

} // namespace

// Reads one attitude element in the order mode, boresight, phase angle, offset axis, offset
// angles, writing straight into the block. For a derived phase angle two instances are active at
// once: the outer one waits in parsePointingMode() while the inner one reads the nested attitude
// into the same block.
class FDXmlParserGen::AttitudeReader {
public:
    AttitudeReader(FDXmlParserGen& parser, const XmlNode* node, BlockDefinition& block)
        : m_parser(parser),
          m_node(node),
          m_block(block),
          m_derivedLevel(false),
          m_failed(false)
    {
    }

    bool read();

private:
    std::string context() const;
    void info(const char* text) const { m_parser.reportInfo(text, 0.0); }
    // An Info at the element's name.
    void infoAt(const char* text, const XmlNode* node) const
    {
        m_parser.reportInfo(text, m_parser.traceFile(), m_parser.traceLine(node, false));
    }
    void readBoresight(const XmlNode* boresight);
    void readPhaseAngle(const XmlNode* phaseAngle, bool withOffsetAngles);
    void readOffsetRefAxis(const XmlNode* offsetRefAxis);

    FDXmlParserGen& m_parser;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    // The outer level of a derived-phase-angle attitude.
    bool m_derivedLevel;
    bool m_failed;
};

// Resolves ref to a table entry and collects the targets in its own members first. Only then does
// it make the one setter call on the block, or read the nested attitude, so a bad target leaves
// the block's pointing mode untouched.
class FDXmlParserGen::PointingModeReader {
public:
    PointingModeReader(FDXmlParserGen& parser, const XmlNode* node, BlockDefinition& block)
        : m_parser(parser),
          m_node(node),
          m_block(block),
          m_direction(parser.registry),
          m_position(parser.registry),
          m_targetDir(parser.registry),
          m_surface(parser.registry)
    {
    }

    bool read();

private:
    void info(const char* text) const { m_parser.reportInfo(text, 0.0); }
    // Reports at the line of the ref attribute, so it may be called only once readMode() has
    // fetched m_ref.
    void error(const std::string& text)
    {
        m_parser.reportTraced(text, m_parser.traceLine(m_ref, true));
        m_failed = true;
    }
    // Finds the mode named by ref; false after its messages when there is none.
    bool readMode();
    void applyValueRules();
    // False at once when the capture time cannot be read.
    bool readTargets();
    // False after the messages of a refusal.
    bool setMode();
    bool buildVelocityDirection(DirectionDefinition& direction) const;
    bool readBasicAttitude();

    FDXmlParserGen& m_parser;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    const XmlAttribute* m_ref = nullptr;
    const PointingModeDef_s* m_mode = nullptr;
    // Both forms of a value share one table entry, so after readMode() this flag alone tells them
    // apart.
    bool m_powerOptimisedRef = false;
    bool m_failed = false;
    // The targets read from the children, and which were given.
    DirectionDefinition m_direction;
    PositionDefinition m_position;
    DirectionDefinition m_targetDir;
    double m_height = 0.0;
    SurfaceDefinition m_surface;
    double m_captureTime = 0.0;
    // A given flag becomes true only when its element was read successfully, not by its mere
    // presence.
    bool m_targetGiven = false;
    bool m_targetDirGiven = false;
    bool m_heightGiven = false;
    bool m_surfaceGiven = false;
};

// The basic attitude flag is tested first because a nested attitude is read under the same parse
// type as its outer one and needs its own message.
std::string FDXmlParserGen::AttitudeReader::context() const
{
    if (m_parser.blockState.basicAttitude) {
        return "When parsing block basic attitude";
    }
    switch (m_parser.parseType) {
    case PREDEFINED_BLOCKS:
        return "When parsing predefined block attitude";
    case TIMELINE_BLOCKS:
        return "When parsing timeline block attitude";
    default:
        return "When parsing block attitude";
    }
}

// The first schema check accepts the children of every mode, and the pointing mode reader then
// checks against the mode in use: a height on a track attitude passes here and is refused there. A
// pointing mode failure ends the read at once; other problems are gathered in m_failed, so the
// remaining children are still read.
bool FDXmlParserGen::AttitudeReader::read()
{
    const std::string contextText = context();
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {
        {"attitude", ST_OPTIONAL},    BORESIGHT,       PHASE_ANGLE,  TARGET, TARGET_DIR, HEIGHT, SURFACE,
        {"captureTime", ST_OPTIONAL}, OFFSET_REF_AXIS, OFFSET_ANGLES};
    m_failed = !m_parser.checkNode(m_node, 1, attributeDefs, 10, elementDefs, DT_NONE);
    // The mode goes first: it sets the derived and power-optimised flags tested below and, for a
    // derived phase angle, reads the whole nested attitude before this level's other children.
    if (!m_parser.parsePointingMode(m_node, m_block)) {
        m_parser.reportInfo(contextText, 0.0);
        return false;
    }
    // Has to follow the mode, which sets derivedAttitude. For the nested attitude basicAttitude is
    // true and the result is false; back on the outer level basicAttitude is false again and the
    // result is true.
    m_derivedLevel = m_parser.blockState.derivedAttitude && !m_parser.blockState.basicAttitude;
    const XmlNode* boresight = m_parser.findElement(m_node, "boresight");
    const XmlNode* phaseAngle = m_parser.findElement(m_node, "phaseAngle");
    const XmlNode* offsetRefAxis = m_parser.findElement(m_node, "offsetRefAxis");
    const XmlNode* offsetAngles = m_parser.findElement(m_node, "offsetAngles");
    if (boresight != nullptr) {
        readBoresight(boresight);
    }
    if (phaseAngle != nullptr) {
        readPhaseAngle(phaseAngle, offsetAngles != nullptr);
    }
    if (offsetRefAxis != nullptr) {
        readOffsetRefAxis(offsetRefAxis);
    }
    if (offsetAngles != nullptr && !m_parser.parseOffsetAngles(offsetAngles, m_block)) {
        info("When parsing offset angles");
        m_failed = true;
    }
    // Comes after the phase angle and the offsets have been read. For a derived phase angle the
    // nested level skips this call and the outer level makes it. It also runs when m_failed is
    // set.
    if (m_parser.blockState.powerOptimisedDerived || m_derivedLevel) {
        m_block.rationalisePhaseAngles();
    }
    if (m_failed) {
        m_parser.reportInfo(contextText, 0.0);
        return false;
    }
    return true;
}

// A plain or nested attitude stores its boresight in the block. The outer level of a derived phase
// angle only compares, so leaving the boresight out there is no error.
void FDXmlParserGen::AttitudeReader::readBoresight(const XmlNode* boresight)
{
    DirectionDefinition direction(m_parser.registry);
    if (!m_parser.parseDirectionDef(boresight, direction)) {
        info(m_derivedLevel ? "When parsing derived boresight parameter" : "When parsing boresight parameter");
        m_failed = true;
        return;
    }
    if (m_derivedLevel) {
        // The basic attitude has set the boresight, which this one must repeat.
        if (!m_block.checkBoresight(direction)) {
            infoAt("When checking derived boresight parameter", boresight);
            m_failed = true;
        }
        return;
    }
    // An earlier failure, such as a refused schema, keeps the boresight from being stored, though
    // its element has been parsed and its messages given.
    if (!m_failed && !m_block.setBoresight(direction, false)) {
        infoAt("When parsing boresight parameter", boresight);
        m_failed = true;
    }
}

void FDXmlParserGen::AttitudeReader::readPhaseAngle(const XmlNode* phaseAngle, bool withOffsetAngles)
{
    if (!m_parser.parsePhaseAngle(phaseAngle, m_block)) {
        info(m_derivedLevel ? "When parsing derived phase angle" : "When parsing phase angle");
        m_failed = true;
    }
    // A power-optimised or basic attitude takes a nominal phase angle only with offsets.
    if ((m_parser.blockState.powerOptimisedDerived || m_parser.blockState.basicAttitude) && !withOffsetAngles) {
        // Reported as a warning, yet it fails the attitude, since m_failed makes read() answer
        // false.
        m_parser.reportWarning("Redundant nominal phase angle provided", m_parser.traceFile(),
                               m_parser.traceLine(phaseAngle, false));
        info("No offset angles have been defined");
        info("Only derived phase angle will apply");
        m_failed = true;
    }
}

void FDXmlParserGen::AttitudeReader::readOffsetRefAxis(const XmlNode* offsetRefAxis)
{
    DirectionDefinition axis(m_parser.registry);
    if (!m_parser.parseDirectionDef(offsetRefAxis, axis)) {
        info("When parsing offset reference axis");
        m_failed = true;
        return;
    }
    if (!m_block.setOffsetRefAxis(axis, false)) {
        infoAt("When parsing offset reference axis", offsetRefAxis);
        m_failed = true;
    }
}

// Each step rests on the one before: the mode entry selects the value rules, the schema and the
// meaning of target. A broken value rule or schema does not stop the targets from being read, so
// their messages appear in the same pass.
bool FDXmlParserGen::PointingModeReader::read()
{
    if (!readMode()) {
        return false;
    }
    applyValueRules();
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    if (!m_parser.checkNode(m_node, 1, attributeDefs, static_cast<int>(m_mode->children.size()),
                            m_mode->children.data(), DT_NONE)) {
        info(m_mode->schemaContext);
        m_failed = true;
    }
    // readTargets() is called before m_failed is looked at, since it may set the flag itself; the
    // reverse order would also drop its messages after a schema error.
    if (!readTargets() || m_failed) {
        return false;
    }
    if (m_mode->mode == BlockDefinition::UNDEFINED) {
        return readBasicAttitude();
    }
    if (!setMode()) {
        return false;
    }
    // Tells the block which targets were really given, because setMode() passes
    // default-constructed directions, positions and surfaces, and a height of 0.0, for the missing
    // ones.
    m_block.setPointingParamsDefined(m_targetGiven, m_targetDirGiven, m_heightGiven, m_surfaceGiven);
    return true;
}

bool FDXmlParserGen::PointingModeReader::readMode()
{
    std::string value;
    if (!m_parser.readContentReference(m_node, "attitude", m_ref, value)) {
        return false;
    }
    const bool caseSensitive = m_parser.caseSensitiveAttributeValues;
    for (const PointingModeDef_s& mode : pointingModes()) {
        if (isKeyword(value, mode.ref, caseSensitive)) {
            m_mode = &mode;
            return true;
        }
        // Capture and phaseAngle have no power-optimised form, and their null must not reach the
        // comparison.
        if (mode.powerOptimisedRef != nullptr && isKeyword(value, mode.powerOptimisedRef, caseSensitive)) {
            m_mode = &mode;
            m_powerOptimisedRef = true;
            return true;
        }
    }
    error("Invalid pointing " + value);
    return false;
}

// Turns the value into block state. A basic attitude may not be power-optimised, capture or
// another derived phase angle, which limits the nesting to one level. Errors are only recorded
// here, and read() stops after the targets.
void FDXmlParserGen::PointingModeReader::applyValueRules()
{
    const bool basic = m_parser.blockState.basicAttitude;
    if (m_powerOptimisedRef) {
        if (basic) {
            error("Power optimised derived phase angle not allowed");
            info("When parsing basic attitude pointing parameters");
        } else {
            m_parser.blockState.powerOptimisedDerived = true;
        }
    } else if (m_mode->mode == BlockDefinition::CAPTURE && basic) {
        error("Capture pointing not allowed in basic attitude");
    } else if (m_mode->mode == BlockDefinition::UNDEFINED) {
        m_parser.blockState.derivedAttitude = true;
        if (basic) {
            error("Derived phase angle not allowed in basic attitude");
        }
    }
}

bool FDXmlParserGen::PointingModeReader::readTargets()
{
    const XmlNode* target = m_parser.findElement(m_node, "target");
    const XmlNode* targetDir = m_parser.findElement(m_node, "targetDir");
    const XmlNode* height = m_parser.findElement(m_node, "height");
    const XmlNode* surface = m_parser.findElement(m_node, "surface");
    const XmlNode* captureTime = m_parser.findElement(m_node, "captureTime");
    if (target != nullptr) {
        // In inertial mode a target is a direction and otherwise a position, so the same element
        // needs two parsers and two messages.
        const bool inertial = m_mode->mode == BlockDefinition::INERTIAL;
        m_targetGiven =
            inertial ? m_parser.parseDirectionDef(target, m_direction) : m_parser.parsePositionDef(target, m_position);
        if (!m_targetGiven) {
            info(inertial ? "When parsing target direction parameter" : "When parsing target position parameter");
            m_failed = true;
        }
    }
    if (targetDir != nullptr) {
        m_targetDirGiven = m_parser.parseDirectionDef(targetDir, m_targetDir);
        if (!m_targetDirGiven) {
            info("When parsing target direction parameter");
            m_failed = true;
        }
    }
    if (height != nullptr) {
        m_heightGiven = m_parser.parseDistance(height, m_height);
        if (!m_heightGiven) {
            info("When parsing height parameter");
            m_failed = true;
        }
    }
    if (surface != nullptr) {
        m_surfaceGiven = m_parser.parseSurfaceDef(surface, m_surface);
        if (!m_surfaceGiven) {
            info("When parsing surface parameter");
            m_failed = true;
        }
    }
    // The capture time has no given flag: the capture schema makes it mandatory, so read() does
    // not get as far as setMode() without one.
    if (captureTime != nullptr && !m_parser.parseTimeValue(captureTime, m_captureTime)) {
        info("When parsing capture time parameter");
        return false;
    }
    return true;
}

// Makes the one setter call that belongs to the mode. A refusal by the block adds the mode's own
// context at the ref line, whereas a velocity direction that cannot be built returns early with
// just its own message.
bool FDXmlParserGen::PointingModeReader::setMode()
{
    bool accepted = false;
    switch (m_mode->mode) {
    case BlockDefinition::INERTIAL:
        accepted = m_block.setInertialPointing(m_direction);
        break;
    case BlockDefinition::TRACK:
        accepted = m_block.setTrackPointing(m_position);
        break;
    case BlockDefinition::LIMB:
        accepted = m_block.setLimbPointing(m_targetDir, m_height, m_surface);
        break;
    case BlockDefinition::VELOCITY: {
        DirectionDefinition velocity(m_parser.registry);
        if (!buildVelocityDirection(velocity)) {
            return false;
        }
        accepted = m_block.setVelocityPointing(velocity);
        break;
    }
    case BlockDefinition::SPECULAR:
        accepted = m_block.setSpecularPointing(m_surface);
        break;
    case BlockDefinition::TERMINATOR:
        accepted = m_block.setTerminatorPointing(m_surface);
        break;
    case BlockDefinition::ILLUM_POINT:
        accepted = m_block.setIllumPointPointing(m_surface);
        break;
    default:
        // Capture is the one mode left for this branch, because read() has already sent UNDEFINED
        // to readBasicAttitude().
        accepted = m_block.setCapturePointing(m_captureTime, nullptr, false);
        break;
    }
    if (!accepted) {
        m_parser.reportInfo(m_mode->refusalContext, m_parser.traceFile(), m_parser.traceLine(m_ref, true));
    }
    return accepted;
}

// Velocity pointing takes no target element; its direction is built from two object ids supplied
// by the environment handler. If either is unavailable, the direction is left as it was passed in.
bool FDXmlParserGen::PointingModeReader::buildVelocityDirection(DirectionDefinition& direction) const
{
    int targetId = 0;
    if (!m_parser.environmentHandler->getTargetObjectId(targetId)) {
        info("Getting target object to parse velocity pointing mode");
        return false;
    }
    int spacecraftId = 0;
    if (!m_parser.environmentHandler->getSpacecraftObjectId(spacecraftId)) {
        info("Getting spacecraft object to parse velocity pointing mode");
        return false;
    }
    PositionDefinition targetObject(m_parser.registry);
    targetObject.setObject(targetId);
    PositionDefinition spacecraft(m_parser.registry);
    spacecraft.setObject(spacecraftId);
    // The spacecraft's velocity relative to the target object.
    direction.setOriginTarget(targetObject, spacecraft, true);
    return true;
}

// Recurses through parseAttitude() into a second AttitudeReader on the same block. With ref
// phaseAngle around a track attitude, the inner pass stores the track pointing and its boresight;
// the outer pass then checks its own boresight and reads the derived phase angle.
bool FDXmlParserGen::PointingModeReader::readBasicAttitude()
{
    const XmlNode* basic = m_parser.findElement(m_node, "attitude");
    if (basic == nullptr || m_parser.blockState.basicAttitude) {
        return true;
    }
    m_parser.blockState.basicAttitude = true;
    const bool read = m_parser.parseAttitude(basic, m_block);
    // Cleared whatever the result, because the outer reader goes on with the same block state.
    // Left set, m_derivedLevel would come out false and the derived boresight would be stored
    // instead of checked.
    m_parser.blockState.basicAttitude = false;
    if (!read) {
        info("When parsing basic attitude parameter");
    }
    return read;
}

bool FDXmlParserGen::parseAttitude(const XmlNode* attitude, BlockDefinition& block)
{
    // A fresh reader per call keeps m_failed and the level of the outer and the nested attitude
    // apart; what they share is the block and blockState.
    return AttitudeReader(*this, attitude, block).read();
}

bool FDXmlParserGen::parsePointingMode(const XmlNode* attitude, BlockDefinition& block)
{
    return PointingModeReader(*this, attitude, block).read();
}

} // namespace orvo
