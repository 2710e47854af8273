/*
 * Writes a readable listing of the default surface and the stored event configurations to a
 * stream. The two-argument dumpEventConfig walks eventConfigs and hands each entry to the
 * three-argument one, which calls the helpers in a fixed order, from the settings down to the
 * surface. Settings that were not given are mostly left out: the helpers skip null pointers,
 * cleared has-flags and kinds of zero. The configuration is only read, and no number format is set
 * here, so values follow the precision of the caller's stream.
 */
#include "AttitudeEventHandler.h"

#include "DirectionDefinition.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

// Captions start three spaces in, so six puts the definition's lines below them.
const char* const DEFINITION_PREFIX = "      ";

// Fixed words keep the output independent of the stream's boolalpha setting.
const char* flag(bool value) { return value ? "TRUE" : "FALSE"; }

// A caption line, then the definition's own dump one level deeper.
template <class T>
void dumpDefinition(std::ostream& out, const char* caption, const T* definition)
{
    // A null pointer means the definition was not given; the caption is skipped with it, so no
    // caption stands without data.
    if (definition != nullptr) {
        out << caption << std::endl;
        definition->dumpData(out, DEFINITION_PREFIX);
    }
}

// The whole line of a kind, "UNDEFINED" for a value outside the names; nothing for 0.
void dumpKind(std::ostream& out, const char* label, int kind, const char* const* names, int nrOfNames)
{
    // Zero stands for "not given", which is different from a wrong value.
    if (kind == 0) {
        return;
    }
    // Names count from 1: kind 2 of the three FOV names gives names[1], RECTANGULAR, while 4 or -1
    // gives UNDEFINED. The count must match the array, since the pointer carries no length.
    out << label << (kind >= 1 && kind <= nrOfNames ? names[kind - 1] : "UNDEFINED") << std::endl;
}

void dumpPoints(std::ostream& out, const char* axis, const std::vector<double>& points)
{
    out << "   Number of " << axis << "-points = " << points.size() << std::endl;
    // k is the printed number and starts at 1, hence points[k - 1].
    for (std::size_t k = 1; k <= points.size(); k++) {
        // The extra blank makes "[9] " as wide as "[10]", so the equal signs line up up to 99
        // points.
        out << "      " << axis << "-point [" << k << "]" << (k <= 9 ? " " : "") << "     = " << points[k - 1]
            << " (degrees)" << std::endl;
    }
}

void dumpFieldOfView(std::ostream& out, const EventHandler::EventConfig_s& config)
{
    // The order must follow the fovType values, starting at 1.
    static const char* const FOV_NAMES[] = {"CIRCULAR", "RECTANGULAR", "CUSTOM"};
    dumpKind(out, "   FOV type         = ", config.fovType, FOV_NAMES, 3);
    dumpDefinition(out, "   Boresight:", config.boresight);
    dumpDefinition(out, "   Reference axis:", config.refAxis);
    // Sizes are printed for the active kind alone, so values left in the fields of another kind do
    // not show up.
    if (config.fovType == EventHandler::FOV_CIRCULAR) {
        out << "   Diameter         = " << config.diameter << " (degrees)" << std::endl;
    } else if (config.fovType == EventHandler::FOV_RECTANGULAR) {
        out << "   Width            = " << config.width << " (degrees)" << std::endl;
        out << "   Height           = " << config.height << " (degrees)" << std::endl;
    } else if (config.fovType == EventHandler::FOV_CUSTOM) {
        dumpPoints(out, "X", config.fovXPoints);
        dumpPoints(out, "Y", config.fovYPoints);
    }
}

void dumpArea(std::ostream& out, const EventHandler::EventConfig_s& config)
{
    if (config.areaType == EventHandler::AREA_RADIUS) {
        out << "   Area type        = RADIUS" << std::endl;
        out << "   Area radius      = " << config.areaRadius << " (meters)" << std::endl;
    } else if (config.areaType == EventHandler::AREA_ANGLE) {
        out << "   Area type        = ANGLE" << std::endl;
        out << "   Area angle       = " << config.areaAngle << " (degrees)" << std::endl;
    } else if (config.areaType == EventHandler::AREA_NONE) {
        // AREA_NONE is a setting of its own, given to landmarks when the object is read, and is
        // printed; AREA_UNDEFINED stays silent.
        out << "   Area type        = NONE" << std::endl;
    } else if (config.areaType != EventHandler::AREA_UNDEFINED) {
        out << "   Area type        = UNDEFINED" << std::endl;
    }
}

void dumpThermal(std::ostream& out, const EventHandler::EventConfig_s& config)
{
    // The Sun angles and their inclusive flags are listed only together with type ZX.
    if (config.thermalType == EventHandler::THERMAL_ZX) {
        out << "   Thermal type     = ZX" << std::endl;
        out << "   Minimum Sun angle   = " << config.minSunAngle << " (degrees)" << std::endl;
        out << "   Minimum inclusive   = " << flag(config.minInclusive) << std::endl;
        out << "   Maximum Sun angle   = " << config.maxSunAngle << " (degrees)" << std::endl;
        out << "   Maximum inclusive   = " << flag(config.maxInclusive) << std::endl;
    } else if (config.thermalType != EventHandler::THERMAL_UNDEFINED) {
        out << "   Thermal type     = UNDEFINED" << std::endl;
    }
}

void dumpSettings(std::ostream& out, const EventHandler::EventConfig_s& config)
{
    // The type is used directly as an index, so it must be a valid row number of eventDefList.
    const EventHandler::EventDef_s& row = EventHandler::eventDefList[config.type];
    out << "   Name             = " << config.name << std::endl;
    out << "   Type             = " << row.name << std::endl;
    out << "   Aggregate        = " << flag(config.isAggregate) << std::endl;
    // Separate flags tell an absent number from a given one, so a minimum of 0 is still printed.
    if (config.hasOutputUnit) {
        out << "   Output unit      = " << config.outputUnit << std::endl;
    }
    if (config.hasMinValue) {
        out << "   Minimum value    = " << config.minValue << std::endl;
    }
    if (config.hasMaxValue) {
        out << "   Maximum value    = " << config.maxValue << std::endl;
    }
    if (config.hasThreshold) {
        out << "   Threshold        = " << config.threshold << std::endl;
    }
    out << "   Inverted         = " << flag(config.inverted) << std::endl;
    if (row.isParametric) {
        out << "   Get profile      = " << flag(config.getProfile) << std::endl;
    }
    if (config.hasTimeStep) {
        out << "   Time step        = " << config.timeStep << " (seconds)" << std::endl;
    }
}

} // namespace

void EventHandler::dumpEventConfig(std::ostream& out) const
{
    if (defaultSurface != nullptr) {
        out << "Default surface:" << std::endl;
        defaultSurface->dumpData(out, "   ");
    } else {
        out << "No default surface defined" << std::endl;
    }
    // The default surface has been written by now; this return also keeps zero away from the
    // plural choice below.
    if (eventConfigs.empty()) {
        out << "No event definitions found" << std::endl;
        return;
    }
    out << "Found " << eventConfigs.size() << " event definition" << (eventConfigs.size() == 1 ? "" : "s")
        << std::endl;
    for (std::size_t i = 0; i < eventConfigs.size(); i++) {
        // The index and configuration arguments select the overload for a single event.
        dumpEventConfig(out, static_cast<int>(i), eventConfigs[i]);
    }
}

void EventHandler::dumpEventConfig(std::ostream& out, int index, const EventConfig_s& config) const
{
    // Same order as the keywords that readPanel accepts; both tables rely on panel values running
    // from 1 to 7.
    static const char* const PANEL_NAMES[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z", "NORMAL"};
    // Gives both countings: the first entry reads "Event: 1 (index = 0)".
    out << "Event: " << index + 1 << " (index = " << index << ")" << std::endl;
    dumpSettings(out, config);
    dumpFieldOfView(out, config);
    dumpDefinition(out, "   Object:", config.object);
    dumpDefinition(out, "   Target:", config.target);
    dumpDefinition(out, "   Plane X-axis:", config.planeX);
    dumpDefinition(out, "   Plane Y-axis:", config.planeY);
    dumpArea(out, config);
    dumpThermal(out, config);
    dumpKind(out, "   Panel type       = ", config.panelType, PANEL_NAMES, 7);
    dumpDefinition(out, "   Panel normal:", config.panelNormal);
    dumpDefinition(out, "   Surface:", config.surface);
}

} // namespace orvo
