/*
 * Reads the reference of an attitude element, finds its keyword in a table and sets the matching
 * pointing mode on the block. read() checks the schema, collects targets and capture data in a
 * local Targets_s, and calls the setter only if nothing failed on the way. Whether defaults were
 * passed in decides the dialect behaviour: with them, absent targets are filled in and the
 * "_pwropt" suffix is understood; without them, Heron's extra children are allowed. A derived
 * phase angle sets no mode itself but hands its nested attitude to a hook with the same block,
 * while flags in the shared state tell the nested reading where it is.
 */
#include "DialectPointingModeReader.h"

#include <memory>

#include "BlockDefinition.h"
#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "PositionDefinition.h"
#include "StringUtils.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

// The children of an attitude element that a keyword's schema allows.
enum Child_e : unsigned {
    // One bit for each child, so that a keyword can hold its whole set in a single unsigned value
    // and checkKeyword() can test membership with a bitwise and.
    CHILD_BORESIGHT = 1u << 0,
    CHILD_PHASE_ANGLE = 1u << 1,
    CHILD_DER_PHASE_ANGLE = 1u << 2,
    CHILD_TARGET = 1u << 3,
    CHILD_TARGET_DIR = 1u << 4,
    CHILD_HEIGHT = 1u << 5,
    CHILD_SURFACE = 1u << 6,
    CHILD_OFFSET_REF_AXIS = 1u << 7,
    CHILD_OFFSET_ANGLES = 1u << 8,
    CHILD_CAPTURE_TIME = 1u << 9,
    CHILD_CAPTURE_BLOCK_REF = 1u << 10,
    CHILD_ATTITUDE = 1u << 11,
};

struct ChildDef_s {
    Child_e child;
    const char* name;
    // Applies wherever the child is allowed; a child cannot be mandatory for one keyword and
    // optional for another.
    bool mandatory;
    // Heron's schemas only.
    bool heronOnly;
};

// Adding a child takes a new bit and a row here. A bit without a row never enters the schema
// passed to the check, even if a keyword names it.
const ChildDef_s CHILD_DEFS[] = {
    {CHILD_BORESIGHT, "boresight", false, false},        {CHILD_PHASE_ANGLE, "phaseAngle", false, false},
    {CHILD_DER_PHASE_ANGLE, "derPhaseAngle", false, true}, {CHILD_TARGET, "target", false, false},
    {CHILD_TARGET_DIR, "targetDir", false, false},       {CHILD_HEIGHT, "height", false, false},
    {CHILD_SURFACE, "surface", false, false},            {CHILD_OFFSET_REF_AXIS, "offsetRefAxis", false, false},
    {CHILD_OFFSET_ANGLES, "offsetAngles", false, false}, {CHILD_CAPTURE_TIME, "captureTime", true, false},
    {CHILD_CAPTURE_BLOCK_REF, "captureBlockRef", true, true}, {CHILD_ATTITUDE, "attitude", true, false},
};

// Shared by the keywords that set an ordinary pointing, but not by capture or the derived phase
// angle. These children are only admitted to the schema here; this class does not read them.
const unsigned POINTING = CHILD_BORESIGHT | CHILD_PHASE_ANGLE | CHILD_OFFSET_REF_AXIS | CHILD_OFFSET_ANGLES;

enum Kind_e { INERTIAL, TRACK, LIMB, VELOCITY, SPECULAR, TERMINATOR, ILLUM_POINT, CAPTURE, DERIVED };

} // namespace

struct DialectPointingModeReader::Keyword_s {
    const char* name;
    Kind_e kind;
    // Combination of Child_e bits, narrowed by checkKeyword() to the dialect in use.
    unsigned children;
    const char* schemaInfo;
    // Context for a refusal by the block. Empty for the derived phase angle, which calls no mode
    // setter.
    const char* setterInfo;
    // Plover also knows the keyword with "_pwropt".
    bool powerOptimisable;
};

namespace {

const char* const PWROPT_SUFFIX = "_pwropt";

} // namespace

// The block's targets as read from the element or taken from the defaults, and which of them
// the element gave.
struct DialectPointingModeReader::Targets_s {
    explicit Targets_s(const ModuleRegistryIF* registry)
        : targetDirection(registry), targetPosition(registry), referenceDirection(registry), surface(registry)
    {
    }

    DirectionDefinition targetDirection;
    PositionDefinition targetPosition;
    DirectionDefinition referenceDirection;
    SurfaceDefinition surface;
    double height = 0.0;
    double captureTime = 0.0;
    std::string captureBlockName;
    // The flags are true only for a target read from the element. One filled from the defaults
    // leaves its flag false, which is how the block learns the difference.
    bool targetGiven = false;
    bool targetDirGiven = false;
    bool heightGiven = false;
    bool surfaceGiven = false;
};

DialectPointingModeReader::DialectPointingModeReader(FDXmlParser& parser, DialectBlockState_s& state,
                                                     const DialectHooks_s& hooks, const PointingDefaults_s* defaults,
                                                     const XmlNode* attitude, BlockDefinition& block)
    : m_parser(parser), m_state(state), m_hooks(hooks), m_defaults(defaults), m_attitude(attitude), m_block(block)
{
}

// Marks the failure but lets the caller go on, so further problems of the element are still
// reported before read() gives up.
void DialectPointingModeReader::errorAtReference(const std::string& text)
{
    m_parser.reportTraced(text, m_parser.traceLine(m_reference, true));
    m_failed = true;
}

// Adds context only. It does not set m_failed, so the caller has to return the failure itself.
void DialectPointingModeReader::infoAtReference(const std::string& text) const
{
    m_parser.reportInfo(text, m_parser.traceFile(), m_parser.traceLine(m_reference, true));
}

// The order matters: the keyword decides the schema and the type of the target, and the mode is
// set before the basic attitude is read. A missing or unknown reference ends the reading at once,
// since nothing else can be interpreted without it; later problems are collected first.
bool DialectPointingModeReader::read()
{
    const char* const noReference = "Cannot parse attitude without a valid reference";
    m_reference = m_parser.findAttribute(m_attitude, "ref");
    if (m_reference == nullptr) {
        m_parser.reportTraced("Missing reference attribute in attitude element", m_parser.traceLine(m_attitude, false));
        info(noReference);
        return false;
    }
    if (!m_parser.parseString(m_reference, m_value)) {
        info(noReference);
        return false;
    }
    if (!findKeyword()) {
        m_parser.reportTraced("Invalid pointing " + m_value, m_parser.traceLine(m_reference, true));
        return false;
    }
    checkKeyword();
    Targets_s targets(m_parser.registry);
    readTargets(targets);
    // readCapture() comes first in the condition so that it runs, and reports, even when an
    // earlier step has already failed.
    if (!readCapture(targets) || m_failed) {
        return false;
    }
    if (m_keyword->kind != DERIVED) {
        if (!setMode(targets)) {
            return false;
        }
        // Called only once the mode was accepted, so a refused element does not change these flags
        // in the block.
        m_block.setPointingParamsDefined(targets.targetGiven, targets.targetDirGiven, targets.heightGiven,
                                         targets.surfaceGiven);
    }
    return readBasicAttitude();
}

bool DialectPointingModeReader::findKeyword()
{
    // Static because m_keyword keeps a pointer into the table after this method returns.
    static const Keyword_s KEYWORDS[] = {
        {"inertial", INERTIAL, POINTING | CHILD_TARGET, "When parsing inertial pointing parameters",
         "When parsing inertial pointing parameters", true},
        {"track", TRACK, POINTING | CHILD_DER_PHASE_ANGLE | CHILD_TARGET, "When parsing track pointing parameters",
         "When parsing track pointing parameters", true},
        {"limb", LIMB, POINTING | CHILD_TARGET_DIR | CHILD_HEIGHT | CHILD_SURFACE, "When parsing limb pointing parameters",
         "When parsing limb pointing parameters", true},
        {"velocity", VELOCITY, POINTING, "When parsing velocity pointing parameters",
         "When setting velocity pointing parameters", true},
        {"specular", SPECULAR, POINTING | CHILD_SURFACE, "When parsing specular pointing parameters",
         "When parsing specular pointing parameters", true},
        {"terminator", TERMINATOR, POINTING | CHILD_SURFACE, "When parsing terminator pointing parameters",
         "When parsing terminator pointing parameters", true},
        {"illuminatedPoint", ILLUM_POINT, POINTING | CHILD_SURFACE, "When parsing illuminated point pointing parameters",
         "When parsing illuminated point parameters", true},
        {"capture", CAPTURE, CHILD_CAPTURE_TIME | CHILD_CAPTURE_BLOCK_REF, "When parsing capture pointing parameters",
         "When parsing capture pointing parameters", false},
        {"phaseAngle", DERIVED, CHILD_ATTITUDE | CHILD_BORESIGHT | CHILD_PHASE_ANGLE, "When parsing derived phase angle parameters",
         "", false},
    };
    const bool caseSensitive = m_parser.caseSensitiveAttributeValues;
    const std::string suffix = PWROPT_SUFFIX;
    // The value must be longer than the suffix, so that a keyword remains: "track_pwropt" has 12
    // characters, the suffix 7, and the first 5 give "track". A bare "_pwropt" is not split and
    // matches nothing.
    const bool powerOptimised = m_defaults != nullptr && m_value.size() > suffix.size() &&
                                StringUtils::equals(m_value.substr(m_value.size() - suffix.size()), suffix, caseSensitive);
    const std::string base = powerOptimised ? m_value.substr(0, m_value.size() - suffix.size()) : m_value;
    for (const Keyword_s& keyword : KEYWORDS) {
        // A suffix on a keyword that does not take it is no match, so "capture_pwropt" is reported
        // as an invalid pointing with its full text.
        if (FDXmlParser::isKeyword(base, keyword.name, caseSensitive) &&
            (!powerOptimised || keyword.powerOptimisable)) {
            m_keyword = &keyword;
            break;
        }
    }
    if (m_keyword == nullptr) {
        return false;
    }
    // Inside a basic attitude the suffix is an error, yet the keyword counts as found, so the rest
    // of the element is still checked. m_failed stops it later.
    if (powerOptimised && m_state.basicAttitude) {
        errorAtReference("Power optimised derived phase angle not allowed");
        info("When parsing basic attitude pointing parameters");
    } else if (powerOptimised) {
        m_state.powerOptimisedDerived = true;
    }
    return true;
}

void DialectPointingModeReader::checkKeyword()
{
    if (m_keyword->kind == CAPTURE && m_state.basicAttitude) {
        errorAtReference("Capture pointing not allowed in basic attitude");
    }
    // The flag is set before the nested attitude is read, because readBasicAttitude() depends on
    // it. A derived phase angle within a basic attitude also sets m_failed, so read() returns
    // before descending a second time.
    if (m_keyword->kind == DERIVED) {
        m_state.derivedAttitude = true;
        if (m_state.basicAttitude) {
            errorAtReference("Derived phase angle not allowed in basic attitude");
        }
    }
    std::vector<FDXmlHandler::SubDef_s> elementDefs;
    for (const ChildDef_s& def : CHILD_DEFS) {
        // A child needs both its bit in the keyword and a dialect that knows it. For "capture"
        // this gives captureTime and captureBlockRef without defaults, but captureTime alone with
        // them.
        if ((m_keyword->children & def.child) != 0 && (m_defaults == nullptr || !def.heronOnly)) {
            elementDefs.push_back({def.name, def.mandatory ? FDXmlHandler::ST_MANDATORY : FDXmlHandler::ST_OPTIONAL});
        }
    }
    const FDXmlHandler::SubDef_s attributeDefs[] = {{"ref", FDXmlHandler::ST_MANDATORY}};
    if (!m_parser.checkNode(m_attitude, 1, attributeDefs, static_cast<int>(elementDefs.size()), elementDefs.data(),
                            FDXmlHandler::DT_NONE)) {
        info(m_keyword->schemaInfo);
        m_failed = true;
    }
}

// The result tells whether the element gave the value, not whether all went well: false is also
// returned for a value taken from the defaults. Failures are passed on through m_failed alone.
template <class T, class Reader, class Default>
bool DialectPointingModeReader::readTarget(const char* name, T& value, Reader reader, const Default& fallback,
                                           const char* unreadable, const char* defaultFailure)
{
    const XmlNode* node = m_parser.findElement(m_attitude, name);
    if (node != nullptr) {
        if (!reader(node, value)) {
            info(unreadable);
            m_failed = true;
            return false;
        }
        return true;
    }
    // Without defaults an absent child is no failure and the value keeps its initial state. The
    // fallback is called only when defaults exist.
    if (m_defaults != nullptr && !fallback(value)) {
        info(defaultFailure);
        m_failed = true;
    }
    return false;
}

// Reads every target whatever the keyword, so that an unreadable child is reported in any case.
// With defaults this also means that a failing default fails the element even if its mode does not
// use that target.
void DialectPointingModeReader::readTargets(Targets_s& targets)
{
    FDXmlParser& parser = m_parser;
    auto direction = [&parser](const XmlNode* node, DirectionDefinition& value) {
        return parser.parseDirectionDef(node, value);
    };
    auto position = [&parser](const XmlNode* node, PositionDefinition& value) {
        return parser.parsePositionDef(node, value);
    };
    auto distance = [&parser](const XmlNode* node, double& value) {
        return parser.parseRealValue(node, FDXmlHandler::UT_DISTANCE, value);
    };
    auto surface = [&parser](const XmlNode* node, SurfaceDefinition& value) {
        return parser.parseSurfaceDef(node, value);
    };
    // Only gives the references below something to bind to when there are no defaults;
    // readTarget() does not call its members then.
    const PointingDefaults_s none;
    const PointingDefaults_s& defaults = m_defaults != nullptr ? *m_defaults : none;
    // The same child name holds a direction for inertial pointing and a position for the other
    // keywords, so the keyword must be known before it is parsed.
    if (m_keyword->kind == INERTIAL) {
        targets.targetGiven = readTarget("target", targets.targetDirection, direction, defaults.inertialTarget,
                                         "When parsing target direction parameter",
                                         "When setting the default inertial target");
    } else {
        targets.targetGiven = readTarget("target", targets.targetPosition, position, defaults.trackTarget,
                                         "When parsing target position parameter",
                                         "When setting the default track target");
    }
    targets.targetDirGiven = readTarget("targetDir", targets.referenceDirection, direction, defaults.limbTargetDir,
                                        "When parsing target direction parameter",
                                        "When setting the default limb target direction");
    targets.heightGiven = readTarget("height", targets.height, distance, defaults.limbHeight,
                                     "When parsing height parameter", "When setting the default limb height");
    targets.surfaceGiven = readTarget("surface", targets.surface, surface, defaults.surface,
                                      "When parsing surface parameter", "When setting the default surface");
}

// Runs for all keywords and succeeds when neither child is present. Failures are returned directly
// instead of through m_failed.
bool DialectPointingModeReader::readCapture(Targets_s& targets)
{
    const XmlNode* captureTime = m_parser.findElement(m_attitude, "captureTime");
    // With defaults the block reference is not looked up, so the capture block name stays empty.
    const XmlNode* blockRef = m_defaults == nullptr ? m_parser.findElement(m_attitude, "captureBlockRef") : nullptr;
    const char* const unreadableBlockRef = "When parsing capture block reference parameter";
    if (captureTime != nullptr) {
        const bool read = m_defaults != nullptr
                              ? m_parser.parseTimeValue(captureTime, targets.captureTime)
                              : m_parser.parseTimeNode(captureTime, m_state.parseOption, m_hooks.extEventTimeline,
                                                       targets.captureTime);
        if (!read) {
            info("When parsing capture time parameter");
            // The method fails here in any case; the reference is parsed only so that its own
            // problem is reported along with that of the time.
            if (blockRef != nullptr && !m_parser.parseString(blockRef, targets.captureBlockName)) {
                info(unreadableBlockRef);
            }
            return false;
        }
    }
    if (blockRef != nullptr && !m_parser.parseString(blockRef, targets.captureBlockName)) {
        info(unreadableBlockRef);
        return false;
    }
    return true;
}

bool DialectPointingModeReader::setMode(const Targets_s& targets)
{
    bool accepted = false;
    switch (m_keyword->kind) {
    case INERTIAL:
        accepted = m_block.setInertialPointing(targets.targetDirection);
        break;
    case TRACK:
        accepted = m_block.setTrackPointing(targets.targetPosition);
        break;
    case LIMB:
        accepted = m_block.setLimbPointing(targets.referenceDirection, targets.height, targets.surface);
        break;
    case VELOCITY:
        // Velocity and capture return directly because they report their own context; going on
        // would add the common one a second time.
        return setVelocityMode();
    case SPECULAR:
        accepted = m_block.setSpecularPointing(targets.surface);
        break;
    case TERMINATOR:
        accepted = m_block.setTerminatorPointing(targets.surface);
        break;
    case ILLUM_POINT:
        accepted = m_block.setIllumPointPointing(targets.surface);
        break;
    case CAPTURE:
        return setCaptureMode(targets);
    // Not reached from read(), which skips this method for the derived kind; listed so that the
    // switch covers every kind.
    case DERIVED:
        return true;
    }
    if (!accepted) {
        infoAtReference(m_keyword->setterInfo);
    }
    return accepted;
}

// The element carries no direction for this mode, so it is built from the object ids of the
// environment. Without a handler, or without either id, the mode cannot be set and the reading
// fails.
bool DialectPointingModeReader::setVelocityMode()
{
    const EnvironmentHandler* environment = m_parser.environmentHandler;
    int targetId = 0;
    int spacecraftId = 0;
    if (environment == nullptr || !environment->getTargetObjectId(targetId)) {
        info("Getting target object to parse velocity pointing mode");
        return false;
    }
    if (!environment->getSpacecraftObjectId(spacecraftId)) {
        info("Getting spacecraft object to parse velocity pointing mode");
        return false;
    }
    PositionDefinition target(m_parser.registry);
    PositionDefinition spacecraft(m_parser.registry);
    target.setObject(targetId);
    spacecraft.setObject(spacecraftId);
    DirectionDefinition velocity(m_parser.registry);
    velocity.setOriginTarget(target, spacecraft, true);
    if (!m_block.setVelocityPointing(velocity)) {
        infoAtReference(m_keyword->setterInfo);
        return false;
    }
    return true;
}

// With defaults only the time is set. Otherwise the block reference is set even after the time was
// refused, so that both refusals are reported, and the result is true only if both were accepted.
bool DialectPointingModeReader::setCaptureMode(const Targets_s& targets)
{
    const bool timeAccepted = m_block.setCapturePointing(targets.captureTime, nullptr, false);
    if (m_defaults != nullptr) {
        if (!timeAccepted) {
            infoAtReference("When parsing capture pointing parameters");
        }
        return timeAccepted;
    }
    if (!timeAccepted) {
        infoAtReference("When parsing capture pointing time parameters");
    }
    // The placeholder only names the captured block; resolving the timeline links the entry
    // itself. The block keeps it alive, and releases it when it refuses it.
    auto placeholder = std::make_shared<BlockDefinition>(m_parser.registry);
    placeholder->setReferenceName(targets.captureBlockName);
    if (!m_block.setCaptureBlockPlaceholder(placeholder, nullptr)) {
        infoAtReference("When parsing capture pointing block reference parameters");
        return false;
    }
    return timeAccepted;
}

// Does nothing unless the attitude is derived and has a nested one. An absent nested attitude is
// no error here, since the schema check has already treated it as mandatory.
bool DialectPointingModeReader::readBasicAttitude()
{
    const XmlNode* basic = m_parser.findElement(m_attitude, "attitude");
    if (!m_state.derivedAttitude || basic == nullptr) {
        return true;
    }
    // Set only around the hook. While it is true, capture, a further derived phase angle and the
    // power-optimised suffix are refused, and a phase angle reader created then uses the nominal
    // setters.
    m_state.basicAttitude = true;
    const bool read = m_hooks.parseAttitude(basic, m_block);
    // Reset before the result is looked at, so that a failed nested attitude does not leave later
    // readers of this state in basic mode.
    m_state.basicAttitude = false;
    if (!read) {
        info("When parsing basic attitude parameter");
        return false;
    }
    return true;
}

} // namespace orvo
