/*
 * Writes the attitude part of a block: which way it points, its phase angle, and the target that
 * the pointing mode needs. writeAttitude leads; it nests the attitude in an outer one when a
 * derived phase angle was given, works out the ref name, and then calls the boresight, phase
 * angle, target and offset writers in that order. Input flags and writeAllParams decide which
 * items appear, and the test for an empty element has to agree with the writers' conditions. Nadir
 * and other mission modes replace some elements by shorter ones. The writers return false on
 * failure, which ends the block.
 */
#include "BlockDefinition.h"
#include "BlockDefinitionWriting.h"

#include <algorithm>
#include <string>

#include "SurfaceDefinition.h"
#include "TimeUtils.h"
#include "XmlWriterUtils.h"

namespace orvo {

namespace {

// The mission pointing modes whose align phase angle is only its azimuth.
bool alignIsAzimuthOnly(BlockDefinition::MissionPointingMode_e mode, bool derived)
{
    // For these modes writeAlignPhaseAngle puts out a bare azi element instead of a phaseAngle
    // element with two axes.
    switch (mode) {
    case BlockDefinition::MPM_SUN_TRACKING:
    case BlockDefinition::MPM_SUN_TRACKING_FIXROLL:
    case BlockDefinition::MPM_OCCULTATION:
    case BlockDefinition::MPM_NADIR_GROUND_TRACK:
        return true;
    // In this mode the short form holds for the block's own phase angle only; a derived one is
    // still written in full with both axes.
    case BlockDefinition::MPM_NADIR_YAW_SUSPENSION:
        return !derived;
    default:
        return false;
    }
}

} // namespace

// Without a pointing mode in the input there is no attitude element, even with writeAllParams, and
// that counts as success.
bool BlockDefinition::writeAttitude(BlockWriting_s& writing) const
{
    if (!m_inputFlags.pointingModeInInput) {
        return true;
    }
    const bool derived = m_inputFlags.derivedPhaseAngleInInput;
    if (derived && !writeDerivedAttitudeHead(writing)) {
        return false;
    }
    // With a derived phase angle the real attitude sits inside the outer one and moves one level
    // in. The phase angle children then reach level 4, the last one writeMissionDef fills.
    const int level = derived ? 2 : 1;
    std::string name;
    if (!attitudeRefName(name)) {
        return false;
    }
    writing.stream << writing.indent[level] << "<attitude";
    XmlWriterUtils::writeAttribute(writing.stream, "ref", name);
    // The self-closing form is chosen before any child is written, so attitudeIsEmpty has to
    // foresee what the writers below will do.
    if (attitudeIsEmpty(writing.defs)) {
        writing.stream << " />" << endls;
    } else {
        writing.stream << '>' << endls;
        const bool nadir = m_missionPointingMode == MPM_NADIR_POWER_OPTIMISED
                           || m_missionPointingMode == MPM_NADIR_GROUND_TRACK
                           || m_missionPointingMode == MPM_NADIR_YAW_SUSPENSION;
        // The same condition appears in attitudeIsEmpty; change both together. An angle that was
        // not given needs a defined type as well as writeAllParams, so that an undefined one does
        // not end in an error.
        const bool phaseAngle =
            m_inputFlags.phaseAngleInInput || (m_phaseAngle.type != UNDEFINED_ANGLE && writing.defs.writeAllParams);
        // The three nadir modes skip the boresight altogether, given or not. The chain sets the
        // order of the elements and stops at the first failure.
        if ((!nadir && !writeBoresight(writing, level + 1, "Undefined attitude boresight found"))
            || (phaseAngle && !writePhaseAngle(writing, level + 1, false)) || !writeTargets(writing, level + 1)
            || !writeOffsets(writing, level + 1)) {
            return false;
        }
        writing.line(level, "</attitude>");
    }
    // Closes the outer element that writeDerivedAttitudeHead left open.
    if (derived) {
        writing.line(1, "</attitude>");
    }
    return true;
}

// Opens the outer attitude and fills in boresight and derived phase angle, but leaves the element
// open: the inner attitude still has to go into it, and writeAttitude closes it afterwards.
bool BlockDefinition::writeDerivedAttitudeHead(BlockWriting_s& writing) const
{
    writing.line(1, "<attitude ref=\"phaseAngle\">");
    return writeBoresight(writing, 2, "Undefined derived attitude boresight found")
           && writePhaseAngle(writing, 2, true);
}

// Finds the value of the ref attribute in three steps: the name of the pointing mode, a possible
// suffix, then a mission name that replaces both. The pointing mode must be valid even when its
// name is replaced in the end.
bool BlockDefinition::attitudeRefName(std::string& name) const
{
    // Both tables are indexed by enum value and must follow the order of the enums. Their empty
    // first entries stand for UNDEFINED, rejected before the lookup, and for MPM_GENERIC, which
    // keeps the name already found.
    static const char* const MODE_NAMES[] = {"",         "inertial", "track",      "groundTrack",      "limb",
                                             "velocity", "specular", "terminator", "illuminatedPoint", "capture"};
    // sunTracking stands twice because two mission modes share it, so the ref alone does not tell
    // them apart.
    static const char* const MISSION_MODE_NAMES[] = {"",
                                                     "sunTracking",
                                                     "sunTracking",
                                                     "occultation",
                                                     "nadirPowerOptimised",
                                                     "nadirGroundTrack",
                                                     "nadirYawSusp"};
    if (m_pointingMode == UNDEFINED) {
        return writerError("Undefined pointing mode found");
    }
    // Must stay ahead of the lookup, as it keeps the index within the table.
    if (m_pointingMode < UNDEFINED || m_pointingMode > CAPTURE) {
        return writerError("Invalid pointing mode found");
    }
    name = MODE_NAMES[m_pointingMode];
    // A derived phase angle that exists but was not in the input shows only as a suffix, for
    // example inertial_pwropt. One that was in the input has its own outer element and needs no
    // suffix.
    if (!m_inputFlags.derivedPhaseAngleInInput && m_derivedPhaseAngle.type != UNDEFINED_ANGLE) {
        name += "_pwropt";
    }
    if (m_missionPointingMode < MPM_GENERIC || m_missionPointingMode > MPM_NADIR_YAW_SUSPENSION) {
        return writerError("Invalid mission specific pointing mode found");
    }
    // A plain assignment, so the suffix added above is dropped for mission modes.
    if (m_missionPointingMode != MPM_GENERIC) {
        name = MISSION_MODE_NAMES[m_missionPointingMode];
    }
    return true;
}

// Tells attitudeIsEmpty whether writeTargets will write something for the current mode, so the two
// must follow the same flags. Limb has three separate parts, any of which is enough. Capture is
// always true because its time is written without asking a flag.
bool BlockDefinition::modeTargetToWrite(const OutputDefinitions::OutputDefs_s& outputDefs) const
{
    const InputFlags_s& given = m_inputFlags;
    const bool writeAll = outputDefs.writeAllParams;
    switch (m_pointingMode) {
    case INERTIAL:
        return given.inertialTargetInInput || writeAll;
    case TRACK:
        return given.trackTargetInInput || writeAll;
    case GROUND_TRACK:
        return given.groundTrackTargetInInput || writeAll;
    case LIMB:
        return given.limbTargetInInput || given.limbHeightInInput || given.limbSurfaceInInput || writeAll;
    case SPECULAR:
        return given.specularSurfaceInInput || writeAll;
    case TERMINATOR:
        return given.terminatorSurfaceInInput || writeAll;
    case ILLUM_POINT:
        return given.illumPointSurfaceInInput || writeAll;
    case CAPTURE:
        return true;
    default:
        return false;
    }
}

// Empty means that none of the child writers has a reason to write. A boresight flagged as given
// counts even if the object is missing, so that the element stays open and writeBoresight can
// report the error.
bool BlockDefinition::attitudeIsEmpty(const OutputDefinitions::OutputDefs_s& outputDefs) const
{
    const InputFlags_s& given = m_inputFlags;
    const bool writeAll = outputDefs.writeAllParams;
    return !(given.boresightInInput || (m_boresight && writeAll) || modeTargetToWrite(outputDefs)
             || given.phaseAngleInInput || (m_phaseAngle.type != UNDEFINED_ANGLE && writeAll)
             || given.offsetRefAxisInInput || m_offsetType != NONE);
}

// A boresight that was given but does not exist is an error with the caller's text. One that was
// not given and does not exist is skipped even with writeAllParams, unlike the pointed axis in
// writeGsep.
bool BlockDefinition::writeBoresight(BlockWriting_s& writing, int level, const char* missingError) const
{
    if (m_inputFlags.boresightInInput && !m_boresight) {
        return writerError(missingError);
    }
    if (m_boresight && (m_inputFlags.boresightInInput || writing.defs.writeAllParams)) {
        m_boresight->writeDefinition(writing.stream, writing.defs, "boresight", writing.indent[level]);
    }
    return true;
}

// Serves both the block's own and the derived phase angle; the flag picks the data, the reference
// time and the wording of errors. Types that break out of the switch share the end tag below it,
// while those that return have finished their element, or written none, by themselves.
bool BlockDefinition::writePhaseAngle(BlockWriting_s& writing, int level, bool derived) const
{
    static const char* const FLIP_TYPES[] = {"pyPosRot", "pyNegRot", "myPosRot", "myNegRot"};
    const PhaseAngle_s& angle = derived ? m_derivedPhaseAngle : m_phaseAngle;
    const std::string kind = derived ? "derived phase angle" : "phase angle";
    const double refTime = derived ? writing.refTimes.derPhaAngRefTime : writing.refTimes.phaseAngleRefTime;
    switch (angle.type) {
    case POWER_OPTIMISED:
        // In this mission mode the block's own power optimised angle is left out as a success. A
        // derived one still gets the full element.
        if (!derived && m_missionPointingMode == MPM_NADIR_POWER_OPTIMISED) {
            return true;
        }
        writing.line(level, "<phaseAngle ref=\"powerOptimised\">");
        writing.boolElement(level + 1, "yDir", angle.yDirFlag);
        writing.valueElement(level + 1, "angle", "deg", angle.sunAngle);
        break;
    // Returns directly because the align form may have no phaseAngle element at all; falling
    // through to the end tag below would then break the XML.
    case ALIGN_SC_AXIS:
        return writeAlignPhaseAngle(writing, level, derived);
    case FIXED_PO:
        writing.line(level, "<phaseAngle ref=\"alignYMoroSCSunNormal\">");
        // The reference time comes from the time range lookup in writeMissionDef, not from the
        // angle itself, and 0.0 there is reported as undefined.
        if (!writeAbsoluteTimeElement(writing, level + 1, "refEpoch", refTime,
                                      "Undefined " + kind + " reference epoch found",
                                      "Cannot format " + kind + " reference epoch")) {
            return false;
        }
        writing.valueElement(level + 1, "deltaTime", "sec", angle.deltaTime);
        break;
    case FLIP:
        writing.line(level, "<phaseAngle ref=\"flip\">");
        if (!writeAbsoluteTimeElement(writing, level + 1, "flipStartTime", refTime,
                                      "Undefined " + kind + " flip start time found",
                                      "Cannot format " + kind + " flip start time")) {
            return false;
        }
        // Guards the table lookup below, whose index is the distance from PY_POS. The four names
        // must keep the order of the enum from PY_POS to MY_NEG.
        if (angle.flipType < PY_POS || angle.flipType > MY_NEG) {
            return writerError("Undefined " + kind + " flip type found");
        }
        writing.textElement(level + 1, "flipType", FLIP_TYPES[angle.flipType - PY_POS]);
        break;
    case FLIP_PO:
        return writeFlipPowOptPhaseAngle(writing, level, derived);
    // Reached also for UNDEFINED_ANGLE, for instance when the input flag is set but no type was
    // stored.
    default:
        return writerError("Undefined " + kind + " type found");
    }
    writing.line(level, "</phaseAngle>");
    return true;
}

// Has two forms: a lone azimuth for the modes named in alignIsAzimuthOnly, or a phaseAngle element
// with spacecraft and inertial axis. Both axes are required in the second form and neither is
// looked at in the first.
bool BlockDefinition::writeAlignPhaseAngle(BlockWriting_s& writing, int level, bool derived) const
{
    const PhaseAngle_s& angle = derived ? m_derivedPhaseAngle : m_phaseAngle;
    const bool azimuthGiven = derived ? m_inputFlags.derivedAlignAngleInInput : m_inputFlags.alignAngleInInput;
    if (alignIsAzimuthOnly(m_missionPointingMode, derived)) {
        // Without a given azimuth nothing is written and the call still succeeds; writeAllParams
        // makes no difference here.
        if (azimuthGiven) {
            writing.valueElement(level, "azi", "deg", angle.alignAngle);
        }
        return true;
    }
    // Held in a named string because writerError takes a plain pointer, which must stay valid
    // during the call.
    const std::string context = derived ? "In derived phase angle align roll mode" : "In phase angle align roll mode";
    writing.line(level, "<phaseAngle ref=\"align\">");
    if (!angle.spacecraftAxis) {
        return writerError("Undefined spacecraft axis found", context.c_str());
    }
    angle.spacecraftAxis->writeDefinition(writing.stream, writing.defs, "SCAxis", writing.indent[level + 1]);
    if (!angle.inertialAxis) {
        return writerError("Undefined inertial axis found", context.c_str());
    }
    angle.inertialAxis->writeDefinition(writing.stream, writing.defs, "inertialAxis", writing.indent[level + 1]);
    // A given azimuth is always added to a derived angle, but to the block's own angle only if the
    // dialect allows it in the full form.
    if (azimuthGiven && (derived || writing.dialect.azimuthInFullAlign)) {
        writing.valueElement(level + 1, "azi", "deg", angle.alignAngle);
    }
    writing.line(level, "</phaseAngle>");
    return true;
}

// In the power optimised nadir mode each flip becomes a flipTime element of its own; otherwise one
// phaseAngle element holds the cool axis and the lists of start times and durations.
bool BlockDefinition::writeFlipPowOptPhaseAngle(BlockWriting_s& writing, int level, bool derived) const
{
    const PhaseAngle_s& angle = derived ? m_derivedPhaseAngle : m_phaseAngle;
    if (m_missionPointingMode == MPM_NADIR_POWER_OPTIMISED) {
        // Starts and durations are read in pairs. Taking the shorter length keeps the index valid
        // in both lists, and entries without a partner are not written.
        const std::size_t flips = std::min(angle.flipStartTimes.size(), angle.flipDurations.size());
        for (std::size_t i = 0; i < flips; i++) {
            // The time written is the middle of the flip: a start of 100 and a duration of 40 give
            // 120.
            const double middle = angle.flipStartTimes[i] + 0.5 * angle.flipDurations[i];
            // A derived flip stays an offset in seconds. For the block's own angle the block start
            // is added, and the result goes through writeTime, so it can come out relative to an
            // event.
            if (derived) {
                writing.valueElement(level, "flipTime", "sec", middle);
            } else if (!writing.writeTime(level, writing.startTime + middle, "flipTime")) {
                return false;
            }
        }
        return true;
    }
    writing.line(level, "<phaseAngle ref=\"flip_pwropt\">");
    if (!angle.coolAxis) {
        return writerError("Undefined cool axis found", derived ? "In derived phase angle flip power optimised mode"
                                                                : "In phase angle flip power optimised mode");
    }
    angle.coolAxis->writeDefinition(writing.stream, writing.defs, "coolAxis", writing.indent[level + 1]);
    writing.listElement(level + 1, "flipStartTimes", "sec", angle.flipStartTimes);
    writing.listElement(level + 1, "flipDurations", "sec", angle.flipDurations);
    writing.line(level, "</phaseAngle>");
    return true;
}

// Each mode writes an item if it was given or if writeAllParams is set, and a due item whose
// object is missing is an error. Modes without a target fall to the default and succeed without
// output.
bool BlockDefinition::writeTargets(BlockWriting_s& writing, int level) const
{
    const InputFlags_s& given = m_inputFlags;
    const bool writeAll = writing.defs.writeAllParams;
    std::ostream& stream = writing.stream;
    const std::string& indent = writing.indent[level];
    switch (m_pointingMode) {
    case INERTIAL:
        if (given.inertialTargetInInput || writeAll) {
            if (!m_inertialTarget) {
                return writerError("Undefined inertial target found");
            }
            m_inertialTarget->writeDefinition(stream, writing.defs, "target", indent);
        }
        return true;
    case TRACK:
        if (given.trackTargetInInput || writeAll) {
            if (!m_trackTarget) {
                return writerError("Undefined track target found");
            }
            m_trackTarget->writeDefinition(stream, writing.defs, "target", indent);
        }
        return true;
    case GROUND_TRACK:
        if (!(given.groundTrackTargetInInput || writeAll)) {
            return true;
        }
        if (!m_groundTrackTarget) {
            return writerError("Undefined ground track target found");
        }
        // This mission mode takes plain lon and lat elements instead of a target element. The
        // altitude is fetched because getLandmark returns it too, but it is not written.
        if (m_missionPointingMode == MPM_NADIR_GROUND_TRACK) {
            SurfaceDefinition surface(m_moduleRegistry);
            double longitude = 0.0, latitude = 0.0, altitude = 0.0;
            if (!m_groundTrackTarget->getLandmark(surface, longitude, latitude, altitude)) {
                // Only context lines are added here, with no error message of its own, so this
                // branch does not go through writerError.
                reportInfo("When getting coordinates from ground target", 0.0);
                reportInfo(BlockWriting_s::CONTEXT, 0.0);
                return false;
            }
            writing.valueElement(level, "lon", "deg", longitude);
            writing.valueElement(level, "lat", "deg", latitude);
        } else {
            m_groundTrackTarget->writeDefinition(stream, writing.defs, "target", indent);
        }
        return true;
    // The three limb parts are decided one by one, so an input with only a height gives only a
    // height element.
    case LIMB:
        if (given.limbTargetInInput || writeAll) {
            if (!m_limbTarget) {
                return writerError("Undefined limb target found");
            }
            m_limbTarget->writeDefinition(stream, writing.defs, "targetDir", indent);
        }
        if (given.limbHeightInInput || writeAll) {
            // Divided by 1000 to fit the unit km: a stored 50000 is written as 50.
            writing.valueElement(level, "height", "km", m_limbHeight / 1000.0);
        }
        if (given.limbSurfaceInInput || writeAll) {
            if (!m_limbSurface) {
                return writerError("Undefined limb surface found");
            }
            m_limbSurface->writeDefinition(stream, writing.defs, "surface", indent);
        }
        return true;
    case SPECULAR:
    case TERMINATOR:
    case ILLUM_POINT:
        return writeModeSurface(writing, level);
    case CAPTURE:
        return writeCaptureTarget(writing, level);
    default:
        return true;
    }
}

// Handles three modes that differ only in surface, flag and error text. The caller must pass no
// other mode, since whatever is not SPECULAR or TERMINATOR is treated as the illuminated point.
bool BlockDefinition::writeModeSurface(BlockWriting_s& writing, int level) const
{
    struct ModeSurface {
        // A reference, because a unique_ptr cannot be copied and the block keeps ownership. The
        // struct must therefore not outlive this call.
        const std::unique_ptr<SurfaceDefinition>& surface;
        bool given;
        const char* missingError;
    };
    const InputFlags_s& given = m_inputFlags;
    const ModeSurface modeSurface =
        m_pointingMode == SPECULAR
            ? ModeSurface{m_specularSurface, given.specularSurfaceInInput, "Undefined specular surface found"}
        : m_pointingMode == TERMINATOR
            ? ModeSurface{m_terminatorSurface, given.terminatorSurfaceInInput, "Undefined terminator surface found"}
            : ModeSurface{m_illumPointSurface, given.illumPointSurfaceInInput,
                          "Undefined illuminated point surface found"};
    if (!(modeSurface.given || writing.defs.writeAllParams)) {
        return true;
    }
    if (!modeSurface.surface) {
        return writerError(modeSurface.missingError);
    }
    modeSurface.surface->writeDefinition(writing.stream, writing.defs, "surface", writing.indent[level]);
    return true;
}

// The capture time is required: no flag is asked, and an unset time makes the block fail.
bool BlockDefinition::writeCaptureTarget(BlockWriting_s& writing, int level) const
{
    if (!writeAbsoluteTimeElement(writing, level, "captureTime", m_captureTime, "Undefined capture time found",
                                  "Cannot format capture time")) {
        return false;
    }
    if (writing.dialect.captureBlockRef) {
        // A capture block without captured block, or with a nameless one, refers to no name.
        std::string name;
        if (m_captureBlock == nullptr || !m_captureBlock->getReferenceName(name)) {
            // Drops anything a failed name lookup may have left in the string, so the element is
            // still written but without a name.
            name.clear();
        }
        writing.textElement(level, "captureBlockRef", name);
    }
    return true;
}

// Writes the absolute form even in a block whose other times are relative to an event, as it does
// not go through writeTime. A time of exactly 0.0 counts as not set and gets a different message
// from one that cannot be formatted.
bool BlockDefinition::writeAbsoluteTimeElement(BlockWriting_s& writing, int level, const char* tag, double time,
                                               const std::string& undefinedError,
                                               const std::string& formatError) const
{
    if (time == 0.0) {
        return writerError(undefinedError);
    }
    std::string text;
    if (!TimeUtils::formatAbsoluteTime(time, text, TimeUtils::NO_USE_MSECS, TimeUtils::NO_USE_ZULU)) {
        return writerError(formatError);
    }
    writing.textElement(level, tag, text);
    return true;
}

} // namespace orvo
