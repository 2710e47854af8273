// The Tern parser's pointing modes: inertial pointing, three Sun-pointing modes (tracking,
// tracking with a fixed roll, occultation) and three nadir modes (power optimised, yaw
// suspension, ground track), each read from the whole attitude element over the mission's
// fixed geometry: the Sun, Mars as a sphere around the target body, the spacecraft axes and
// the ecliptic pole.
#include "FDXmlParserTern.h"

#include <vector>

#include <rapidxml.hpp>

#include "ConfigDefinitions.h"
#include "DialectDefaults.h"
#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

const char* const TERN_SPACECRAFT_FRAME = "SC";
// The frame of both the ecliptic pole and the default inertial target. The pole's coordinates hold
// only in this frame, so the two constants must change together.
const char* const INERTIAL_FRAME = "EME2000";
// The ecliptic pole in EME2000, as the mission gives it (not normalised).
const double ECLIPTIC_POLE[3] = {0.0, -0.3987, 0.9171};
const double MARS_RADIUS = 3397520.0;

const char* const AZIMUTH_CONTEXT = "When parsing azi angle parameter";
const char* const BORESIGHT_CONTEXT = "When parsing boresight direction parameters";
const char* const OFFSET_AXIS_CONTEXT = "When parsing offset reference axis";

} // namespace

// One pointing mode: its keyword, reader, the children its schema allows and the context of a
// failed reading (none for yaw suspension).
struct FDXmlParserTern::ModeDef_s {
    // Compared with the value of the ref attribute through isKeyword, whose case handling follows
    // caseSensitiveAttributeValues.
    const char* ref;
    // A pointer to member holds no object, so the table can be shared by all parsers and each call
    // supplies its own this.
    bool (FDXmlParserTern::*reader)(const XmlNode*, BlockDefinition&);
    // Handed to checkNode as pointer and size, so a child added here needs no count to be adjusted
    // elsewhere.
    std::vector<SubDef_s> children;
    const char* context;
};

namespace {

const FDXmlHandler::SubType_e REQUIRED = FDXmlHandler::ST_MANDATORY;
const FDXmlHandler::SubType_e OPTIONAL = FDXmlHandler::ST_OPTIONAL;

} // namespace

// Looks the ref attribute up in a table of modes and lets the matching reader fill the definition.
// A new mode needs an entry here and a reader; the schema check and the context message then
// follow from the entry.
bool FDXmlParserTern::parsePointingMode(const XmlNode* attitude, BlockDefinition& definition)
{
    // Static, so the table and its vectors are built once, on the first call, and not for each
    // attitude element.
    static const ModeDef_s MODES[] = {
        {"inertial",
         &FDXmlParserTern::parsePointingIntertial,
         {{"boresight", REQUIRED}, {"target", REQUIRED}, {"phaseAngle", REQUIRED}, {"offsetRefAxis", OPTIONAL},
          {"offsetAngles", OPTIONAL}},
         "When parsing inertial attitude parameters"},
        {"sunTracking",
         &FDXmlParserTern::parsePointingSunTracking,
         {{"boresight", REQUIRED}, {"azi", REQUIRED}, {"offsetRefAxis", OPTIONAL}, {"offsetAngles", OPTIONAL}},
         "When parsing Sun Tracking attitude parameters"},
        {"sunTrackingFixRoll",
         &FDXmlParserTern::parsePointingSunTrackingFixRoll,
         {{"boresight", REQUIRED}, {"fixRoll", REQUIRED}, {"offsetRefAxis", OPTIONAL}, {"offsetAngles", OPTIONAL}},
         "When parsing Sun Tracking Fix Roll attitude parameters"},
        {"occultation",
         &FDXmlParserTern::parsePointingOccultation,
         {{"boresight", REQUIRED}, {"azi", REQUIRED}},
         "When parsing Occultation attitude parameters"},
        {"nadirPowerOptimised",
         &FDXmlParserTern::parsePointingNadirPowerOptimised,
         {{"flipTime", FDXmlHandler::ST_MULTIPLE}},
         "When parsing Nadir Power Optimised attitude parameters"},
        {"nadirGroundTrack",
         &FDXmlParserTern::parsePointingNadirGroundTrack,
         {{"azi", REQUIRED}, {"refTime", REQUIRED}, {"lon", REQUIRED}, {"lat", REQUIRED}},
         "When parsing Nadir Ground Track attitude parameters"},
        {"nadirYawSusp", &FDXmlParserTern::parsePointingNadirYawSusp, {{"azi", REQUIRED}}, nullptr},
    };
    const char* const noReference = "Cannot parse attitude without a valid reference";
    const XmlAttribute* reference = findAttribute(attitude, "ref");
    if (reference == nullptr) {
        reportTraced("Missing reference attribute in attitude element", traceLine(attitude, false));
        reportInfo(noReference, 0.0);
        return false;
    }
    std::string value;
    if (!parseString(reference, value)) {
        reportInfo(noReference, 0.0);
        return false;
    }
    for (const ModeDef_s& mode : MODES) {
        if (!isKeyword(value, mode.ref, caseSensitiveAttributeValues)) {
            continue;
        }
        // The reader of the mode checks the element against the mode's schema first.
        const bool checked = checkModeSchema(attitude, mode);
        // The reader stands first in the condition, so it runs even when the schema check has
        // failed and its own errors are reported too. Readers therefore cannot rely on a mandatory
        // child being there, and test each node for null.
        if (!(this->*mode.reader)(attitude, definition) || !checked) {
            if (mode.context != nullptr) {
                reportInfo(mode.context, 0.0);
            }
            return false;
        }
        return true;
    }
    reportTraced("Invalid pointing " + value, traceLine(reference, true));
    return false;
}

// The ref attribute is the only one declared, whatever the mode; what differs between modes is the
// list of children.
bool FDXmlParserTern::checkModeSchema(const XmlNode* attitude, const ModeDef_s& mode)
{
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    return checkNode(attitude, 1, attributeDefs, static_cast<int>(mode.children.size()), mode.children.data(),
                     DT_NONE);
}

// Gathers failures instead of stopping at the first, so one pass can report a bad boresight,
// target, phase angle and offsets together. The definition may be partly filled when false is
// returned.
bool FDXmlParserTern::parsePointingIntertial(const XmlNode* attitude, BlockDefinition& definition)
{
    bool read = definition.setMissionPointingMode(BlockDefinition::MPM_GENERIC);
    // The call stands left of && on purpose: with read first, an earlier failure would skip the
    // call and hide its errors. The other mode readers use the same order.
    read = readBoresight(attitude, definition) && read;
    const XmlNode* targetNode = findElement(attitude, "target");
    bool targetRead = false;
    if (targetNode != nullptr) {
        DirectionDefinition target(registry);
        targetRead = parseDirectionDef(targetNode, target);
        if (!targetRead) {
            reportInfo("When parsing target direction parameters", 0.0);
            read = false;
        } else if (!definition.setInertialPointing(target)) {
            read = false;
        }
    }
    const XmlNode* phaseAngle = findElement(attitude, "phaseAngle");
    if (phaseAngle != nullptr && !parseInertialPhaseAngle(phaseAngle, definition)) {
        reportInfo("When parsing phase angle parameters", 0.0);
        read = false;
    }
    read = readOffsets(attitude, definition) && read;
    // Called after failures as well. The first flag is true once the target direction has been
    // parsed, and false when the element is missing or unreadable.
    definition.setPointingParamsDefined(targetRead, false, false, false);
    return read;
}

// The Sun is the tracked target, the boresight comes from the element, and azi fixes the remaining
// rotation about it through the phase angle. Offsets are read last and also after a failure.
bool FDXmlParserTern::parsePointingSunTracking(const XmlNode* attitude, BlockDefinition& definition)
{
    bool read = definition.setMissionPointingMode(BlockDefinition::MPM_SUN_TRACKING);
    read = setTrackPointingTo("SUN", sunObjectId, definition) && read;
    read = readBoresight(attitude, definition) && read;
    const XmlNode* azi = findElement(attitude, "azi");
    if (azi != nullptr && !parseSunTrackingAziNode(azi, definition)) {
        read = false;
    }
    return readOffsets(attitude, definition) && read;
}

// Differs from plain Sun tracking in the roll: azi lies inside the fixRoll element, together with
// an optional time or height reference, and both go to the block in setSunTrackingFixRoll.
bool FDXmlParserTern::parsePointingSunTrackingFixRoll(const XmlNode* attitude, BlockDefinition& definition)
{
    bool read = definition.setMissionPointingMode(BlockDefinition::MPM_SUN_TRACKING_FIXROLL);
    read = setTrackPointingTo("SUN", sunObjectId, definition) && read;
    read = readBoresight(attitude, definition) && read;
    const XmlNode* fixRoll = findElement(attitude, "fixRoll");
    if (fixRoll != nullptr && !parseSunTrackingFixRollNode(fixRoll, definition)) {
        read = false;
    }
    return readOffsets(attitude, definition) && read;
}

// Takes no offsets, in line with its schema, which lists only boresight and azi.
bool FDXmlParserTern::parsePointingOccultation(const XmlNode* attitude, BlockDefinition& definition)
{
    bool read = definition.setMissionPointingMode(BlockDefinition::MPM_OCCULTATION);
    read = setTrackPointingTo("SUN", sunObjectId, definition) && read;
    read = readBoresight(attitude, definition) && read;
    const XmlNode* azi = findElement(attitude, "azi");
    // The azi test comes before read, so the angle is parsed and its errors reported even when an
    // earlier step failed.
    return (azi == nullptr || parseOccultationAziNode(azi, definition)) && read;
}

bool FDXmlParserTern::parsePointingNadirPowerOptimised(const XmlNode* attitude, BlockDefinition& definition)
{
    bool read = definition.setMissionPointingMode(BlockDefinition::MPM_NADIR_POWER_OPTIMISED);
    read = setTrackPointingTo("MARS", marsObjectId, definition) && read;
    read = setNadirBoresight(definition) && read;
    // The default phase angle, which stands when the element has no flipTime. It must be set
    // before readFlipTimes, which would otherwise have its flips overwritten.
    read = definition.setPhaseAnglePowOpt(false, DialectDefaults::SUN_ANGLE, BlockDefinition::YDIR_FIXED, false) && read;
    return readFlipTimes(attitude, definition) && read;
}

// Turns the flipTime elements, each giving the middle of a flip, into start times and equal
// durations for the block.
bool FDXmlParserTern::readFlipTimes(const XmlNode* attitude, BlockDefinition& definition)
{
    // Leaves before the configuration is asked, so a block without flips does not need
    // AC_FLIPDURATION to be defined.
    if (findElement(attitude, "flipTime") == nullptr) {
        return true;
    }
    const ConfigDefinitions::ParameterValue_s* flipDuration =
        getParameterValue(ConfigDefinitions::PID_AC_FLIPDURATION);
    if (flipDuration == nullptr) {
        reportFatal("Cannot get configuration parameter AC_FLIPDURATION", 0.0);
        return false;
    }
    const double duration = flipDuration->value.doubleValue;
    bool read = true;
    std::vector<double> starts;
    for (const XmlNode* node = findElement(attitude, "flipTime"); node != nullptr;
         node = findNextElement(node, "flipTime")) {
        double middle = 0.0;
        if (!parseTimeNode(node, blockState.parseOption, extEventTimeline, middle)) {
            reportError("When parsing flip time: " + std::string(node->value(), node->value_size()), 0.0);
            // The bad time is left out and the loop goes on, so later bad times are reported too.
            // The good ones are still set below, although the result is false.
            read = false;
            continue;
        }
        // From the middle in absolute time to a start relative to the block: with a block start of
        // 1000, a middle of 1500 and a duration of 200, the start is 1500 - 1000 - 100 = 400 and
        // the flip ends at 600.
        starts.push_back(middle - blockState.blockStartTime - duration / 2.0);
    }
    // At least one flipTime exists here, so an empty list means that every one failed to parse and
    // read is already false. The default phase angle then stays.
    if (starts.empty()) {
        return read;
    }
    // The flips replace the power-optimised phase angle.
    const std::vector<double> durations(starts.size(), duration);
    DirectionDefinition coolAxis(registry);
    // The starts are offsets from the block start, so that time is set as the reference before the
    // flips are. Testing read last lets the valid flips be stored even when another one was bad.
    return spacecraftAxis(0.0, 0.0, -1.0, coolAxis) && definition.setPhaseAngleRefTime(blockState.blockStartTime)
           && definition.setPhaseAngleFlipPowOpt(coolAxis, static_cast<int>(starts.size()), starts.data(),
                                                 durations.data(), false)
           && read;
}

// Only azi comes from the element; the target and the boresight are fixed by the mode.
bool FDXmlParserTern::parsePointingNadirYawSusp(const XmlNode* attitude, BlockDefinition& definition)
{
    bool read = definition.setMissionPointingMode(BlockDefinition::MPM_NADIR_YAW_SUSPENSION);
    read = setTrackPointingTo("MARS", marsObjectId, definition) && read;
    read = setNadirBoresight(definition) && read;
    const XmlNode* azi = findElement(attitude, "azi");
    return (azi == nullptr || parseNadirYawSuspAziNode(azi, definition)) && read;
}

// Reads all the values first and builds the target only when every one was good. Unlike the other
// nadir modes it tracks no object, but a landmark on the surface of Mars.
bool FDXmlParserTern::parsePointingNadirGroundTrack(const XmlNode* attitude, BlockDefinition& definition)
{
    bool read = definition.setMissionPointingMode(BlockDefinition::MPM_NADIR_GROUND_TRACK);
    const XmlNode* node = findElement(attitude, "azi");
    if (node != nullptr && !parseNadirGroundTrackAziNode(node, definition)) {
        read = false;
    }
    node = findElement(attitude, "refTime");
    if (node != nullptr) {
        double refTime = 0.0;
        if (!parseTimeNode(node, blockState.parseOption, extEventTimeline, refTime)) {
            reportInfo("When parsing reference time", 0.0);
            read = false;
        } else {
            // Only times from a pointing document are made relative to the block: 1600 in a block
            // starting at 1000 becomes 600. With other parse options the time is stored as parsed.
            if (blockState.parseOption == PO_PTR_DOCUMENT) {
                refTime -= blockState.blockStartTime;
            }
            read = definition.setTargetRefTime(refTime) && read;
        }
    }
    double longitude = 0.0;
    node = findElement(attitude, "lon");
    if (node != nullptr && !parseAngle(node, longitude)) {
        reportInfo("When parsing target longitude value", 0.0);
        read = false;
    }
    // A missing lat or lon leaves 0.0 here without a failure. Both are mandatory in the mode's
    // schema, so the check made in parsePointingMode is what has to refuse the element.
    double latitude = 0.0;
    node = findElement(attitude, "lat");
    if (node != nullptr && !parseAngle(node, latitude)) {
        reportInfo("When parsing target latitude value", 0.0);
        return false;
    }
    SurfaceDefinition mars(registry);
    // The order matters: after a failed reading neither the boresight nor the target is set.
    if (!read || !setNadirBoresight(definition) || !getMarsSurface(mars)) {
        return false;
    }
    PositionDefinition landmark(registry);
    // Longitude goes before latitude. Both are plain doubles, so the compiler would not notice a
    // swap.
    landmark.setLandmark(mars, longitude, latitude, 0.0);
    if (!definition.setGroundTrackPointing(landmark)) {
        return false;
    }
    // Reached only after the block has accepted the landmark, so the first flag can be a constant
    // true.
    definition.setPointingParamsDefined(true, false, false, false);
    return true;
}

// The phase angle is given by the spacecraft's +Z axis, the ecliptic pole and the azimuth. The
// block is left untouched when the angle cannot be parsed or an axis cannot be set.
bool FDXmlParserTern::parseSunTrackingAziNode(const XmlNode* azi, BlockDefinition& definition)
{
    double azimuth = 0.0;
    if (!parseAngle(azi, azimuth)) {
        reportInfo(AZIMUTH_CONTEXT, 0.0);
        return false;
    }
    DirectionDefinition plusZ(registry);
    DirectionDefinition pole(registry);
    return spacecraftAxis(0.0, 0.0, 1.0, plusZ) && eclipticPole(pole)
           && definition.setPhaseAngleAlignAxis(plusZ, pole, azimuth, false);
}

// Uses the same +Z axis as Sun tracking, but measures against the line from Mars to the spacecraft
// instead of the ecliptic pole.
bool FDXmlParserTern::parseOccultationAziNode(const XmlNode* azi, BlockDefinition& definition)
{
    double azimuth = 0.0;
    if (!parseAngle(azi, azimuth)) {
        reportInfo(AZIMUTH_CONTEXT, 0.0);
        return false;
    }
    DirectionDefinition plusZ(registry);
    PositionDefinition mars(registry);
    PositionDefinition spacecraft(registry);
    if (!spacecraftAxis(0.0, 0.0, 1.0, plusZ) || !objectPosition("MARS", marsObjectId, mars)
        || !spacecraftPosition(spacecraft)) {
        return false;
    }
    DirectionDefinition marsToSpacecraft(registry);
    // Origin first, then target: the direction points from Mars outwards. Swapping the two would
    // reverse the reference. setSunTrackingFixRoll uses the opposite direction.
    marsToSpacecraft.setOriginTarget(mars, spacecraft, false);
    return definition.setPhaseAngleAlignAxis(plusZ, marsToSpacecraft, azimuth, false);
}

// Shared by yaw suspension and ground track, so a change here alters both modes. It relates the
// spacecraft's +X axis to the ground track, through the inverted form of the alignment call.
bool FDXmlParserTern::parseAziNode(const XmlNode* azi, BlockDefinition& definition)
{
    double azimuth = 0.0;
    if (!parseAngle(azi, azimuth)) {
        reportInfo(AZIMUTH_CONTEXT, 0.0);
        return false;
    }
    DirectionDefinition plusX(registry);
    DirectionDefinition groundTrack(registry);
    return spacecraftAxis(1.0, 0.0, 0.0, plusX) && groundTrackDirection(groundTrack)
           && definition.setPhaseAngleAlignAxisInverted(plusX, groundTrack, azimuth, false);
}

bool FDXmlParserTern::parseNadirYawSuspAziNode(const XmlNode* azi, BlockDefinition& definition)
{
    return parseAziNode(azi, definition);
}

bool FDXmlParserTern::parseNadirGroundTrackAziNode(const XmlNode* azi, BlockDefinition& definition)
{
    return parseAziNode(azi, definition);
}

// At most one of refTime, refHeight and minHeight may be given. refType records which was found,
// and with none of them it stays REF_TYPE_NONE and is passed on as such.
bool FDXmlParserTern::parseSunTrackingFixRollNode(const XmlNode* fixRoll, BlockDefinition& definition)
{
    const SubDef_s elementDefs[] = {
        {"azi", ST_MANDATORY}, {"refTime", ST_OPTIONAL}, {"refHeight", ST_OPTIONAL}, {"minHeight", ST_OPTIONAL}};
    // A schema failure is only remembered, whereas a bad azimuth, a bad refTime or a conflict
    // between references ends the reading at once.
    bool read = checkNode(fixRoll, 0, nullptr, 4, elementDefs, DT_NONE);
    double azimuth = 0.0;
    const XmlNode* node = findElement(fixRoll, "azi");
    if (node != nullptr && !parseAngle(node, azimuth)) {
        reportInfo(AZIMUTH_CONTEXT, 0.0);
        return false;
    }
    double deltaTime = 0.0;
    BlockDefinition::TimeRef_e timeRef = BlockDefinition::TIME_REF_NONE;
    BlockDefinition::RefType_e refType = BlockDefinition::REF_TYPE_NONE;
    node = findElement(fixRoll, "refTime");
    if (node != nullptr) {
        if (!parseSunTrackingFixRollRelTimeNode(node, timeRef, deltaTime)) {
            reportInfo("When parsing reference time attribute", 0.0);
            return false;
        }
        refType = BlockDefinition::REF_TIME;
    }
    double height = 0.0;
    node = findElement(fixRoll, "refHeight");
    if (node != nullptr) {
        // refType doubles as the mark that a reference was already chosen: with both refTime and
        // refHeight present it is REF_TIME by now, and the element is refused.
        if (refType != BlockDefinition::REF_TYPE_NONE) {
            reportInfo("Cannot define refTime and refHeight at the same time", 0.0);
            return false;
        }
        // A bad distance does not return here, so a conflict with minHeight is still reported.
        read = parseDistance(node, height) && read;
        refType = BlockDefinition::REF_HEIGHT;
    }
    // Only the presence of minHeight counts: its content is not read, and height is passed on as
    // 0.0.
    if (findElement(fixRoll, "minHeight") != nullptr) {
        if (refType != BlockDefinition::REF_TYPE_NONE) {
            reportInfo("Cannot define minHeight together with refTime or refHeight", 0.0);
            return false;
        }
        refType = BlockDefinition::MIN_HEIGHT;
    }
    // Testing read first keeps the block unchanged when the schema or a value failed.
    return read && setSunTrackingFixRoll(deltaTime, timeRef, refType, azimuth, height, definition);
}

// Both outputs are written only on success, so the caller's defaults survive a failure. Zero is a
// valid time, a negative one is not.
bool FDXmlParserTern::parseSunTrackingFixRollRelTimeNode(const XmlNode* refTime, BlockDefinition::TimeRef_e& timeRef,
                                                         double& deltaTime)
{
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}, {"units", ST_MANDATORY}};
    // This check must come first. It demands units, which the check inside parseRealValueFixRoll
    // leaves optional, and it demands ref, which is used below without a null test.
    if (!checkNode(refTime, 2, attributeDefs, 0, nullptr, DT_SINGLE)) {
        return false;
    }
    double value = 0.0;
    if (!parseRealValueFixRoll(refTime, UT_DELTA_TIME, value)) {
        return false;
    }
    if (value < 0.0) {
        reportTraced("Negative time not allowed", traceLine(refTime, true));
        return false;
    }
    const XmlAttribute* reference = findAttribute(refTime, "ref");
    const std::string name(reference->value(), reference->value_size());
    // The reference names its point of the block with the exact letter case.
    if (name == "blockStart") {
        timeRef = BlockDefinition::BLOCK_START;
    } else if (name == "blockEnd") {
        timeRef = BlockDefinition::BLOCK_END;
    } else if (name == "blockCenter") {
        timeRef = BlockDefinition::BLOCK_CENTER;
    } else {
        reportError("Invalid delta time type: \"" + name + "\"", 0.0);
        return false;
    }
    deltaTime = value;
    return true;
}

// Declares ref next to units, so that an element carrying its point of the block can still be read
// as a plain number.
bool FDXmlParserTern::parseRealValueFixRoll(const XmlNode* node, UnitType_e unitType, double& value)
{
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}, {"units", ST_OPTIONAL}};
    return checkNode(node, 2, attributeDefs, 0, nullptr, DT_SINGLE) && readRealValue(node, unitType, value);
}

// Sets two things from one azimuth: the fixed roll, relative to the direction from the spacecraft
// to Mars, and then the phase angle, relative to the ecliptic pole. If the second fails, the first
// stays in the definition.
bool FDXmlParserTern::setSunTrackingFixRoll(double deltaTime, BlockDefinition::TimeRef_e timeRef,
                                            BlockDefinition::RefType_e refType, double azimuth, double height,
                                            BlockDefinition& definition)
{
    PositionDefinition spacecraft(registry);
    PositionDefinition mars(registry);
    DirectionDefinition plusZ(registry);
    if (!spacecraftPosition(spacecraft) || !objectPosition("MARS", marsObjectId, mars)
        || !spacecraftAxis(0.0, 0.0, 1.0, plusZ)) {
        return false;
    }
    DirectionDefinition spacecraftToMars(registry);
    spacecraftToMars.setOriginTarget(spacecraft, mars, false);
    if (!definition.setSunTrackingFixRoll(plusZ, spacecraftToMars, azimuth, deltaTime, timeRef, height, refType)) {
        return false;
    }
    DirectionDefinition pole(registry);
    if (!eclipticPole(pole) || !definition.setPhaseAngleAlignAxis(plusZ, pole, azimuth, false)) {
        reportInfo("When setting phase angle", 0.0);
        return false;
    }
    return true;
}

// Builds the sphere around the target body, in the body's own frame. The surface is untouched when
// the environment or one of its ids is missing, and nothing is reported here, so any message is up
// to the callers.
bool FDXmlParserTern::getMarsSurface(SurfaceDefinition& surface)
{
    int targetId = 0;
    int frameId = 0;
    if (environmentHandler == nullptr || !environmentHandler->getTargetObjectId(targetId)
        || !environmentHandler->getTargetFrameId(frameId)) {
        return false;
    }
    PositionDefinition centre(registry);
    centre.setObject(targetId);
    // Three equal semi-axes make the ellipsoid a sphere, so the frame matters for longitude and
    // latitude but not for the shape.
    const double semiAxes[3] = {MARS_RADIUS, MARS_RADIUS, MARS_RADIUS};
    surface.setOrigin(centre);
    surface.setFrame(frameId);
    surface.setSemiAxis(semiAxes);
    surface.setDefaultEllipsoidAttitude();
    return true;
}

// The +Z axis of EME2000, which is the Earth's mean north pole at J2000.
bool FDXmlParserTern::getDefaultInertialTarget(DirectionDefinition& target)
{
    const double plusZ[3] = {0.0, 0.0, 1.0};
    return target.setCoordinates(plusZ, INERTIAL_FRAME);
}

// Sets the target by name alone, without the environment look-up that objectPosition makes, so it
// cannot fail here.
bool FDXmlParserTern::getDefaultTrackTarget(PositionDefinition& target)
{
    target.setReferenceName("Mars");
    return true;
}

// A missing boresight counts as success, since requiring it is the job of the mode's schema. A
// direction that parses but is refused by the block gives the same message as one that does not
// parse.
bool FDXmlParserTern::readBoresight(const XmlNode* attitude, BlockDefinition& definition)
{
    const XmlNode* node = findElement(attitude, "boresight");
    if (node == nullptr) {
        return true;
    }
    DirectionDefinition boresight(registry);
    if (!parseDirectionDef(node, boresight) || !definition.setBoresight(boresight, false)) {
        reportInfo(BORESIGHT_CONTEXT, 0.0);
        return false;
    }
    return true;
}

// Reads the offset axis and the offset angles independently, so errors in both are reported. An
// axis without angles is stored and no default is needed.
bool FDXmlParserTern::readOffsets(const XmlNode* attitude, BlockDefinition& definition)
{
    bool read = true;
    const XmlNode* axisNode = findElement(attitude, "offsetRefAxis");
    if (axisNode != nullptr) {
        DirectionDefinition axis(registry);
        if (!parseDirectionDef(axisNode, axis)) {
            reportInfo(OFFSET_AXIS_CONTEXT, 0.0);
            read = false;
        } else if (!definition.setOffsetRefAxis(axis, false)) {
            reportInfo(OFFSET_AXIS_CONTEXT, traceFile(), traceLine(axisNode, false));
            read = false;
        }
    }
    const XmlNode* offsets = findElement(attitude, "offsetAngles");
    if (offsets == nullptr) {
        return read;
    }
    if (!parseOffsetAngles(offsets, definition)) {
        reportInfo("When parsing offset angles", 0.0);
        read = false;
    }
    // The default axis is for angles given without any axis. An axis that is present but bad does
    // not fall back to it, and the reading simply fails.
    if (axisNode == nullptr && !setDefaultOffsetRefAxis(definition)) {
        reportInfo("When setting the block default offset reference axis", 0.0);
        read = false;
    }
    return read;
}

// objectId is the parser's own member, passed by reference, so the look-up also refreshes the id
// kept there.
bool FDXmlParserTern::setTrackPointingTo(const char* objectName, int& objectId, BlockDefinition& definition)
{
    PositionDefinition target(registry);
    return objectPosition(objectName, objectId, target) && definition.setTrackPointing(target);
}

// The nadir modes read no boresight from the element: all three point the spacecraft's -Y axis at
// their target.
bool FDXmlParserTern::setNadirBoresight(BlockDefinition& definition)
{
    DirectionDefinition minusY(registry);
    return spacecraftAxis(0.0, -1.0, 0.0, minusY) && definition.setBoresight(minusY, false);
}

bool FDXmlParserTern::spacecraftAxis(double x, double y, double z, DirectionDefinition& axis)
{
    const double coordinates[3] = {x, y, z};
    return axis.setCoordinates(coordinates, TERN_SPACECRAFT_FRAME);
}

bool FDXmlParserTern::eclipticPole(DirectionDefinition& pole)
{
    return pole.setCoordinates(ECLIPTIC_POLE, INERTIAL_FRAME);
}

bool FDXmlParserTern::objectPosition(const char* name, int& objectId, PositionDefinition& position)
{
    // Looked up again, as a definitions document or a single block is read without the
    // look-up of a pointing document.
    if (environmentHandler == nullptr || !environmentHandler->getEnvObjectId(name, objectId)) {
        reportError(std::string("Environment setup missing object ") + name, 0.0);
        return false;
    }
    position.setObject(objectId);
    return true;
}

// Unlike objectPosition it reports nothing on failure, so a caller that needs a message must give
// its own.
bool FDXmlParserTern::spacecraftPosition(PositionDefinition& position)
{
    int spacecraftId = 0;
    if (environmentHandler == nullptr || !environmentHandler->getSpacecraftObjectId(spacecraftId)) {
        return false;
    }
    position.setObject(spacecraftId);
    return true;
}

// The direction depends on both the spacecraft and the surface below it, so it is left unset
// unless both could be built.
bool FDXmlParserTern::groundTrackDirection(DirectionDefinition& direction)
{
    PositionDefinition spacecraft(registry);
    SurfaceDefinition mars(registry);
    if (!spacecraftPosition(spacecraft) || !getMarsSurface(mars)) {
        return false;
    }
    direction.setGTrackDirVec(spacecraft, mars);
    return true;
}

} // namespace orvo
