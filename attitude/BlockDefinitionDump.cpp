// The text dumps of a block definition: the full dump of every stored field and the short
// dump of its names, flags and pointing mode.
#include "BlockDefinition.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "DumpUtils.h"

namespace orvo {

namespace {

// The names of the pointing modes, the phase-angle types and the HGA requests by value.
const char* const POINTING_MODE_NAMES[] = {"UNDEFINED",  "INERTIAL",   "TRACK",       "GROUND_TRACK",
                                           "LIMB",       "VELOCITY",   "SPECULAR",    "TERMINATOR",
                                           "ILLUM_POINT", "CAPTURE",   "GSEP"};
// The position in each list is the enumerator's value, so a new or moved enumerator needs the same
// change here, or the dump shows a wrong name.
const char* const ANGLE_TYPE_NAMES[] = {"UNDEFINED", "POWER_OPTIMISED", "ALIGN_SC_AXIS", "FIXED_PO", "FLIP",
                                        "FLIP_PO"};
// The first entry doubles as the fallback of nameOf, so an unlisted flip type prints as
// <undefined>, in angle brackets unlike the other lists.
const char* const FLIP_TYPE_NAMES[] = {"<undefined>", "PY_POS", "PY_NEG", "MY_POS", "MY_NEG"};
const char* const HGA_REQUEST_NAMES[] = {"UNDEFINED",          "TRACK", "TRACK_IF_POSSIBLE", "TRACK_WHEN_POSSIBLE",
                                         "ELEVATION_MINUS_90", "STOW",  "MAINT"};
const char* const LINE_AXIS_NAMES[] = {"UNDEFINED", "X_AXIS", "Y_AXIS"};

// The name of the value, or the first name (the undefined one) for a value not listed.
template <std::size_t N>
const char* nameOf(const char* const (&names)[N], int32_t value)
{
    // The test for a positive value comes before the cast, which would turn -1 into a huge index.
    // With the three line axis names, 2 gives Y_AXIS, while 3 and -1 both give UNDEFINED, so the
    // dump can't tell an unlisted value from an undefined one.
    return value > 0 && static_cast<std::size_t>(value) < N ? names[value] : names[0];
}

// The number of listed items to dump: the stored count, bounded by the lengths of the lists.
std::size_t listedCount(int32_t count, std::initializer_list<std::size_t> lengths)
{
    // Lets a dump run on a block whose count and lists disagree: a count of 5 with lists of 3 and
    // 4 items gives 3, and a negative count gives 0. At least one length must be passed, as
    // std::min needs a list that isn't empty.
    return std::min(count > 0 ? static_cast<std::size_t>(count) : 0, std::min(lengths));
}

// The units start with a blank because they are printed right behind the value.
const char* const SECONDS = " (seconds)";
const char* const DEGREES = " (degrees)";
const char* const RATE = " (deg/sec)";

} // namespace

// Prints the stored fields as they are and does not evaluate the block, so it can be used on a
// definition that is still incomplete. The slots built for a composite block are not part of it.
// The captions are padded to one width so that the equals signs line up; a new one should keep to
// it.
void BlockDefinition::dumpData(std::ostream& out, const std::string& prefix) const
{
    std::string name;
    // Only the result is used further down, to decide on the two allow flags; the text of the name
    // is not needed here.
    const bool named = getCurrentName(name);
    DumpUtils::writeNames(out, prefix, *this, "Current name              = ", "Reference name            = ");
    DumpUtils::writeFlag(out, prefix, "Maintenance block         = ", m_isMaintenanceBlock);
    DumpUtils::writeFlag(out, prefix, "Internal slews            = ", m_hasInternalSlews);
    if (named) {
        DumpUtils::writeFlag(out, prefix, "Allow attitude            = ", m_allowAttitude);
        DumpUtils::writeFlag(out, prefix, "Allow HGA request         = ", m_allowHGARequest);
    }
    // An input time of exactly 0.0 counts as not given, and its line is then left out instead of
    // being printed as undefined.
    if (m_inputStartTime != 0.0) {
        DumpUtils::writeAbsoluteTime(out, prefix, "Input start time          = ", m_inputStartTime);
    }
    if (m_inputEndTime != 0.0) {
        DumpUtils::writeAbsoluteTime(out, prefix, "Input end time            = ", m_inputEndTime);
    }
    // The pointer is only lent for printing; the block keeps the ownership. Of the two captions,
    // one is a heading for nested output and the other a complete line for an undefined object.
    DumpUtils::writeNested(out, prefix, "Boresight:", "Boresight                 = <undefined>", m_boresight.get());
    dumpPhaseAngle(out, prefix, m_phaseAngle, "Phase angle type          = ");
    dumpPointingMode(out, prefix);
    // A flag decides here and not a comparison with zero, so a reference time of 0 seconds is
    // still printed as a value.
    if (m_hasTargetRefTime) {
        DumpUtils::writeValue(out, prefix, "Target reference time     = ", m_targetRefTime, SECONDS);
    } else {
        DumpUtils::writeLine(out, prefix, "Target reference time     = <undefined>");
    }
    DumpUtils::writeNested(out, prefix, "Offset reference axis:", "Offset reference axis     = <undefined>",
                           m_offsetRefAxis.get());
    dumpOffsets(out, prefix);
    // Same layout as for the phase angle above; only the caption of the type line tells the two
    // sections apart.
    dumpPhaseAngle(out, prefix, m_derivedPhaseAngle, "Derived phase angle type  = ");
    if (m_maintBlockNumberDefined) {
        DumpUtils::writeValue(out, prefix, "Maintenance block number  = ", m_maintBlockNumber);
    }
    // Listed in the order in which the slews surround the pointing: border and internal slew
    // before it, internal and border slew after it.
    if (m_hasInternalSlews) {
        DumpUtils::writeValue(out, prefix, "Border slew before        = ", m_borderSlewBefore, SECONDS);
        DumpUtils::writeValue(out, prefix, "Internal slew before      = ", m_internalSlewBefore, SECONDS);
        DumpUtils::writeValue(out, prefix, "Internal slew after       = ", m_internalSlewAfter, SECONDS);
        DumpUtils::writeValue(out, prefix, "Border slew after         = ", m_borderSlewAfter, SECONDS);
    }
    // Printed whether or not the block has a current name, unlike the flag that allows the
    // request.
    DumpUtils::writeValue(out, prefix, "HGA request               = ", nameOf(HGA_REQUEST_NAMES, m_hgaRequest));
    // One output line per stored text. The brackets make empty texts and blanks at either end
    // visible.
    for (const std::string& line : m_commentText) {
        DumpUtils::writeLine(out, prefix, "Comment text = [" + line + "]");
    }
}

// Has its own, narrower captions, which is why it writes the mode itself: dumpPointingMode would
// use the wide caption and add the target data.
void BlockDefinition::dumpBasicData(std::ostream& out, const std::string& prefix) const
{
    DumpUtils::writeNames(out, prefix, *this, "Current name      = ", "Reference name    = ");
    DumpUtils::writeFlag(out, prefix, "Maintenance block = ", m_isMaintenanceBlock);
    DumpUtils::writeFlag(out, prefix, "Internal slews    = ", m_hasInternalSlews);
    DumpUtils::writeValue(out, prefix, "Pointing mode     = ", nameOf(POINTING_MODE_NAMES, m_pointingMode));
}

// Takes the phase angle as an argument and reads no member of the block, so one routine serves
// both the given and the derived one. Only the fields that belong to the type are printed; values
// left in the others do not show up.
void BlockDefinition::dumpPhaseAngle(std::ostream& out, const std::string& prefix, const PhaseAngle_s& phaseAngle,
                                     const char* typeCaption)
{
    DumpUtils::writeValue(out, prefix, typeCaption, nameOf(ANGLE_TYPE_NAMES, phaseAngle.type));
    switch (phaseAngle.type) {
    case POWER_OPTIMISED:
        DumpUtils::writeFlag(out, prefix, "YDir flag                 = ", phaseAngle.yDirFlag);
        DumpUtils::writeValue(out, prefix, "Angle to Sun              = ", phaseAngle.sunAngle, DEGREES);
        break;
    // The align angle is printed even when one of the two axes is undefined.
    case ALIGN_SC_AXIS:
        DumpUtils::writeNested(out, prefix, "Spacecraft axis:", "Spacecraft axis           = <undefined>",
                               phaseAngle.spacecraftAxis.get());
        DumpUtils::writeNested(out, prefix, "Inertial axis:", "Inertial axis             = <undefined>",
                               phaseAngle.inertialAxis.get());
        DumpUtils::writeValue(out, prefix, "Align angle               = ", phaseAngle.alignAngle, DEGREES);
        break;
    case FIXED_PO:
        DumpUtils::writeValue(out, prefix, "Reference time            = ", phaseAngle.refTime, SECONDS);
        DumpUtils::writeValue(out, prefix, "Delta time                = ", phaseAngle.deltaTime, SECONDS);
        break;
    case FLIP:
        DumpUtils::writeValue(out, prefix, "Flip type                 = ", nameOf(FLIP_TYPE_NAMES, phaseAngle.flipType));
        DumpUtils::writeValue(out, prefix, "Flip start time           = ", phaseAngle.flipStartTime, SECONDS);
        DumpUtils::writeValue(out, prefix, "Flip duration             = ", phaseAngle.flipDuration, SECONDS);
        break;
    // The braces are needed: without them the jump to the default label would cross the
    // initialisation of count, which C++ does not allow.
    case FLIP_PO: {
        DumpUtils::writeNested(out, prefix, "Cool axis:", "Cool axis                 = <undefined>",
                               phaseAngle.coolAxis.get());
        // This is the stored number, while the loop below is bounded by the lists. With 3 flips
        // stored but only 2 durations the dump says 3 and then lists 2, which makes the mismatch
        // visible.
        DumpUtils::writeValue(out, prefix, "Number of flips           = ", phaseAngle.nrOfFlips);
        const std::size_t count =
            listedCount(phaseAngle.nrOfFlips, {phaseAngle.flipStartTimes.size(), phaseAngle.flipDurations.size()});
        for (std::size_t k = 0; k < count; k++) {
            // Flips are numbered from 1 in the text, so index 0 appears as "Flip 1:".
            out << prefix << "Flip " << k + 1 << ":" << '\n' << std::flush;
            DumpUtils::writeValue(out, prefix, "   Flip start time        = ", phaseAngle.flipStartTimes[k], SECONDS);
            DumpUtils::writeValue(out, prefix, "   Flip duration          = ", phaseAngle.flipDurations[k], SECONDS);
        }
        break;
    }
    // For an undefined or unlisted type the type line above is the whole output.
    default:
        break;
    }
}

// Writes the mode first and then only the data of that mode. A target that is still stored from
// another mode is left out, so its absence in the dump does not prove that it is unset.
void BlockDefinition::dumpPointingMode(std::ostream& out, const std::string& prefix) const
{
    DumpUtils::writeValue(out, prefix, "Pointing mode             = ", nameOf(POINTING_MODE_NAMES, m_pointingMode));
    switch (m_pointingMode) {
    case INERTIAL:
        DumpUtils::writeNested(out, prefix, "Inertial target:", "Inertial target           = <undefined>",
                               m_inertialTarget.get());
        break;
    case TRACK:
        DumpUtils::writeNested(out, prefix, "Track target:", "Track target              = <undefined>",
                               m_trackTarget.get());
        break;
    case GROUND_TRACK:
        DumpUtils::writeNested(out, prefix, "Ground track target:", "Ground track target       = <undefined>",
                               m_groundTrackTarget.get());
        break;
    // The height stands between target and surface and is printed even when both of them are
    // undefined.
    case LIMB:
        DumpUtils::writeNested(out, prefix, "Limb target:", "Limb target               = <undefined>",
                               m_limbTarget.get());
        DumpUtils::writeValue(out, prefix, "Limb height               = ", m_limbHeight, " (meters)");
        DumpUtils::writeNested(out, prefix, "Limb surface:", "Limb surface              = <undefined>",
                               m_limbSurface.get());
        break;
    case VELOCITY:
        DumpUtils::writeNested(out, prefix, "Velocity target:", "Velocity target           = <undefined>",
                               m_velocityTarget.get());
        break;
    case SPECULAR:
        DumpUtils::writeNested(out, prefix, "Specular surface:", "Specular surface          = <undefined>",
                               m_specularSurface.get());
        break;
    case TERMINATOR:
        DumpUtils::writeNested(out, prefix, "Terminator surface:", "Terminator surface        = <undefined>",
                               m_terminatorSurface.get());
        break;
    case ILLUM_POINT:
        DumpUtils::writeNested(out, prefix, "Illuminated point surface:", "Illuminated point surface = <undefined>",
                               m_illumPointSurface.get());
        break;
    case CAPTURE:
        // Printed as an absolute time also when it is stored relative to the entry.
        DumpUtils::writeAbsoluteTime(out, prefix, "Capture time              = ", m_captureTime);
        break;
    // This mode has no target object; its three flags are its whole data.
    case GSEP:
        DumpUtils::writeFlag(out, prefix, "Sun pointing              = ", m_gsepSunPointing);
        DumpUtils::writeFlag(out, prefix, "Ecliptic flag             = ", m_gsepEcliptic);
        DumpUtils::writeFlag(out, prefix, "North flag                = ", m_gsepNorth);
        break;
    // UNDEFINED and unlisted modes end after the mode line.
    default:
        break;
    }
}

// Branches on the same type as buildCompositeSlots, but FIXED has its own output here although it
// builds no slots there. The fallback prints NONE for an unset type and for an unlisted value
// alike.
void BlockDefinition::dumpOffsets(std::ostream& out, const std::string& prefix) const
{
    switch (m_offsetType) {
    case FIXED:
        DumpUtils::writeLine(out, prefix, "Offset angles type        = FIXED");
        DumpUtils::writeValue(out, prefix, "Fixed X angle             = ", m_fixedXAngle, DEGREES);
        DumpUtils::writeValue(out, prefix, "Fixed Y angle             = ", m_fixedYAngle, DEGREES);
        break;
    case RASTER:
        dumpRaster(out, prefix);
        break;
    case SCAN:
        dumpScan(out, prefix);
        break;
    case CUSTOM:
        dumpCustom(out, prefix);
        break;
    default:
        DumpUtils::writeLine(out, prefix, "Offset angles type        = NONE");
    }
}

// Shows the inputs of buildRasterKnots by x and y, not by their role. Which of them are points and
// which are lines follows from the line axis: 3 X points and 2 Y points with Y_AXIS mean 3 lines
// of 2 points each.
void BlockDefinition::dumpRaster(std::ostream& out, const std::string& prefix) const
{
    DumpUtils::writeLine(out, prefix, "Offset angles type        = RASTER");
    DumpUtils::writeValue(out, prefix, "Raster reference time     = ", m_rasterRefTime, SECONDS);
    DumpUtils::writeValue(out, prefix, "Raster X points           = ", m_rasterXPoints);
    DumpUtils::writeValue(out, prefix, "Raster Y points           = ", m_rasterYPoints);
    DumpUtils::writeValue(out, prefix, "Raster X start            = ", m_rasterXStart, DEGREES);
    DumpUtils::writeValue(out, prefix, "Raster Y start            = ", m_rasterYStart, DEGREES);
    DumpUtils::writeValue(out, prefix, "Raster X delta            = ", m_rasterXDelta, DEGREES);
    DumpUtils::writeValue(out, prefix, "Raster Y delta            = ", m_rasterYDelta, DEGREES);
    // Together with the dwell time these give the length of the raster: 2 lines of 2 points with
    // dwell 10, point slew 5 and line slew 20 take 4 * 10 + 2 * 5 + 20 = 70 seconds.
    DumpUtils::writeValue(out, prefix, "Raster point slew time    = ", m_rasterPointSlewTime, SECONDS);
    DumpUtils::writeValue(out, prefix, "Raster line slew time     = ", m_rasterLineSlewTime, SECONDS);
    DumpUtils::writeValue(out, prefix, "Raster dwell time         = ", m_rasterDwellTime, SECONDS);
    // An axis shown as UNDEFINED is handled like X_AXIS when the knots are built, since only
    // Y_AXIS is tested there.
    DumpUtils::writeValue(out, prefix, "Raster line axis          = ", nameOf(LINE_AXIS_NAMES, m_rasterLineAxis));
    DumpUtils::writeFlag(out, prefix, "Raster keep line dir      = ", m_rasterKeepLineDir);
}

// Shows the inputs of buildScanKnots as stored. The duration and rate worked out there, with their
// signs for reversed scans, have to be derived from these lines.
void BlockDefinition::dumpScan(std::ostream& out, const std::string& prefix) const
{
    DumpUtils::writeLine(out, prefix, "Offset angles type        = SCAN");
    DumpUtils::writeValue(out, prefix, "Scan reference time       = ", m_scanRefTime, SECONDS);
    DumpUtils::writeValue(out, prefix, "Scan number of lines      = ", m_scanNrOfLines);
    DumpUtils::writeValue(out, prefix, "Number of scans per line  = ", m_scanNrOfScansPerLine);
    DumpUtils::writeValue(out, prefix, "Scan X start              = ", m_scanXStart, DEGREES);
    DumpUtils::writeValue(out, prefix, "Scan Y start              = ", m_scanYStart, DEGREES);
    // The delta is the signed length of one scan along the line axis, the line delta the step from
    // one line to the next across it.
    DumpUtils::writeValue(out, prefix, "Scan delta                = ", m_scanDelta, DEGREES);
    DumpUtils::writeValue(out, prefix, "Scan line delta           = ", m_scanLineDelta, DEGREES);
    // Time and speed are both printed, but only one of them sets the duration: the speed when it
    // is at least 1e-9, otherwise the time. With delta 2, speed 0.1 and time 50 a scan takes 20
    // seconds, not 50.
    DumpUtils::writeValue(out, prefix, "Scan time                 = ", m_scanTime, SECONDS);
    DumpUtils::writeValue(out, prefix, "Scan speed                = ", m_scanSpeed, RATE);
    DumpUtils::writeValue(out, prefix, "Scan slew time            = ", m_scanSlewTime, SECONDS);
    DumpUtils::writeValue(out, prefix, "Scan line slew time       = ", m_scanLineSlewTime, SECONDS);
    // One value serves both border slews, the one before the first scan and the one after the
    // last.
    DumpUtils::writeValue(out, prefix, "Scan border slew time     = ", m_scanBorderSlewTime, SECONDS);
    DumpUtils::writeValue(out, prefix, "Scan line axis            = ", nameOf(LINE_AXIS_NAMES, m_scanLineAxis));
    // Read the two flags together: a scan runs reversed when exactly one of them, combined with an
    // odd line or an odd scan number, turns it round.
    DumpUtils::writeFlag(out, prefix, "Scan keep line dir        = ", m_scanKeepLineDir);
    DumpUtils::writeFlag(out, prefix, "Scan keep scan dir        = ", m_scanKeepScanDir);
}

// The points are spread over five parallel lists with one entry per point in each. The loop stops
// at the shortest list, so no list is read past its end.
void BlockDefinition::dumpCustom(std::ostream& out, const std::string& prefix) const
{
    DumpUtils::writeLine(out, prefix, "Offset angles type        = CUSTOM");
    DumpUtils::writeValue(out, prefix, "Custom reference time     = ", m_customRefTime, SECONDS);
    // The stored number, which may be larger than the number of points listed below when a list is
    // short.
    DumpUtils::writeValue(out, prefix, "Custom number of points   = ", m_customNrOfPoints);
    const std::size_t count =
        listedCount(m_customNrOfPoints, {m_customDeltaTimes.size(), m_customXAngles.size(), m_customXRates.size(),
                                         m_customYAngles.size(), m_customYRates.size()});
    for (std::size_t index = 0; index < count; index++) {
        out << prefix << "Custom point " << index + 1 << ":" << '\n' << std::flush;
        // Printed as stored, that is from the point before and not from the reference time. Delta
        // times of 10, 20 and 30 stand for points at 10, 30 and 60 seconds after the reference
        // time.
        DumpUtils::writeValue(out, prefix, "   Delta time             = ", m_customDeltaTimes[index], SECONDS);
        DumpUtils::writeValue(out, prefix, "   X angle                = ", m_customXAngles[index], DEGREES);
        // The rates are in degrees per second here; the scaling to the slot length is done only
        // when the slots are built.
        DumpUtils::writeValue(out, prefix, "   X rate                 = ", m_customXRates[index], RATE);
        DumpUtils::writeValue(out, prefix, "   Y angle                = ", m_customYAngles[index], DEGREES);
        DumpUtils::writeValue(out, prefix, "   Y rate                 = ", m_customYRates[index], RATE);
    }
}

} // namespace orvo
