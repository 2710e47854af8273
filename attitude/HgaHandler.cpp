/*
 * Turns each attitude sample into antenna angles and findings, then reports those findings as
 * breaks. Configuration and the environment's object ids come first; after that update computes a
 * sample, updateAttitudeData copies it out and getInError reports on it. Two kinds of state live
 * side by side: the sample's findings, cleared at the start of each update, and the state that
 * spans samples (the Active flags, the tracking flags and the pending repositioning), which
 * resetConstraintFlags restores.
 */
#include "HgaHandler.h"

#include <cmath>
#include <exception>
#include <new>

#include "AntennaUtils.h"
#include "BlockDefinition.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "PointingBlock.h"
#include "StringUtils.h"

namespace orvo {

using namespace ConfigDefinitions;
using TimelineDefinitions::CheckType_e;

namespace {


} // namespace

HgaHandler::HgaHandler(const ModuleRegistryIF* registry) : MessageHandlerIF(registry), ConfigHandlerIF(registry)
{
    cleanup();
}

HgaHandler::~HgaHandler() { cleanup(); }

// ---------------------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------------------

bool HgaHandler::configureConstraintChecks()
{
    // std::bad_alloc derives from std::exception, so its handler has to stand first; otherwise
    // exhausted memory would be reported as a configuration failure and swallowed.
    try {
        readConfiguration();
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception& error) {
        reportFatal(error.what(), 0.0);
        // The enabling flags below are not reached on this path. After cleanup they are false, so
        // update then computes nothing.
        return false;
    }
    reposCheckEnabled = reposDuration > 0.0 || reposDurationMin > 0.0;
    // With no limit in force, no mask and no repositioning time, update returns early and the
    // sample keeps its neutral values.
    checksEnabled = limits.anyInForce() || shadeMask.size > 0 || plumeMask.size > 0 || reposCheckEnabled;
    // A matrix counts as defined as soon as one of its nine elements is not zero; i / 3 is the row
    // and i % 3 the column, so i = 5 looks at hgaToSc[1][2]. The result tells getEarthDirection
    // whether there is a matrix to use.
    hgaToScDefined = false;
    for (int i = 0; i < 9 && !hgaToScDefined; i++) {
        hgaToScDefined = hgaToSc[i / 3][i % 3] != 0.0;
    }
    return true;
}

void HgaHandler::readConfiguration()
{
    AntennaUtils::readLimits(*this, PID_AC_HGAELANGMIN, limits);
    readMask(PID_AC_HGASHADEMASK, "AC_HGASHADEMASK", shadeMask);
    readMask(PID_AC_HGAPLUMEMASK, "AC_HGAPLUMEMASK", plumeMask);
    reposDuration = getParameterDoubleValue(PID_AC_HGAREPOSDURATION, "AC_HGAREPOSDURATION");
    reposDurationMin = getParameterDoubleValue(PID_AC_HGAREPOSDURATIONMIN, "AC_HGAREPOSDURATIONMIN");
    getParameterMat33Value(PID_AC_HGA2SC, "AC_HGA2SC", hgaToSc);
}

// Copies the coordinates into pairs with azimuth at index 0 and elevation at index 1. insideMask
// builds its point in the same order, so the two must change together. A count of 0 leaves a mask
// that rejects nothing.
void HgaHandler::readMask(ParameterID_e id, const char* name, Mask_s& mask) const
{
    int count = 0;
    const std::unique_ptr<MaskCoord_s[]> coordinates = getParameterMaskValue(id, name, count);
    mask.vertices = std::make_unique<double[][2]>(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        mask.vertices[i][0] = coordinates[i].azimuth;
        mask.vertices[i][1] = coordinates[i].elevation;
    }
    mask.size = count;
}

// Besides the Active flags this forgets a pending repositioning and gives both solutions a fresh
// start, so that a new run over the samples does not inherit a tracking loss from the previous
// one.
void HgaHandler::resetConstraintFlags()
{
    outOfRangeActive = false;
    inShadeActive = false;
    inPlumeActive = false;
    ratesActive = false;
    accelActive = false;
    pathActive = false;
    solution1Tracking = true;
    solution2Tracking = true;
    reposPending = false;
    reposEndTime = 0.0;
}

// Stores the two object ids that update later hands to getEarthDirection, so it has to run before
// the first sample that is checked. cleanup does not reset them.
bool HgaHandler::notifyEnvironmentInitialised(EnvironmentHandler* environment)
{
    return AntennaUtils::getEnvironmentObjects(environment, *this, "Getting Earth object for HGA constraints check",
                                               "Getting Spacecraft object for HGA constraints check", earthObjectId,
                                               spacecraftObjectId);
}

// Leaves the state that spans samples alone; resetConstraintFlags is the one to call for that. The
// enabling flags become false, so a new configuration is needed before update computes anything
// again.
void HgaHandler::cleanup()
{
    limits = AntennaUtils::AntennaLimits_s();
    shadeMask = Mask_s();
    plumeMask = Mask_s();
    reposDuration = 0.0;
    reposDurationMin = 0.0;
    reposCheckEnabled = false;
    checksEnabled = false;
    HgaHandler::cleanupUpdatedData();
}

// The neutral values mean "no violation": the three break flags are false and the three Ok flags
// true. A sample that is skipped or fails early in update therefore raises no new finding.
void HgaHandler::cleanupUpdatedData()
{
    elevation = 0.0;
    azimuth = 0.0;
    elevationRate = 0.0;
    azimuthRate = 0.0;
    elevationAccel = 0.0;
    azimuthAccel = 0.0;
    clampedElevation = 0.0;
    clampedAzimuth = 0.0;
    outOfRange = false;
    inShade = false;
    inPlume = false;
    ratesOk = true;
    accelOk = true;
    pathOk = true;
}

// ---------------------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------------------

bool HgaHandler::update(double t, const double* quaternion, const double* bodyRate, const double* bodyAccel,
                        EnvironmentHandler* environment, bool checkPath, PointingBlock* block,
                        BlockDefinition* definition)
{
    // Clearing comes before both early returns, so that getInError cannot see the findings of an
    // earlier sample.
    cleanupUpdatedData();
    if (!checksEnabled) {
        return true;
    }
    double e[3];
    if (!AntennaUtils::getEarthDirection(t, quaternion, environment, earthObjectId, spacecraftObjectId, hgaToScDefined,
                                         hgaToSc, *this, "Getting Earth position for HGA constraints check",
                                         "Getting Spacecraft position for HGA constraints check", e)) {
        return false;
    }

    Solution_s first;
    // Adding 0 turns the -0 of a direction in the x-y plane into 0.
    first.elevation = std::atan2(-e[2], e[0]) * MathUtils::RAD_TO_DEG + 0.0;
    // The two folds bring the elevation into (-90, 90]. For 120 the first gives -240 and the
    // second -60; for -120 only the second applies and gives 60; -90 becomes 90.
    if (first.elevation > 90.0) {
        first.elevation -= 360.0;
    }
    if (first.elevation <= -90.0) {
        first.elevation += 180.0;
    }
    // The clamp keeps asin defined when rounding carries the component just past 1 or -1.
    first.azimuth = std::asin(std::fmax(-1.0, std::fmin(1.0, e[1]))) * MathUtils::RAD_TO_DEG;
    if (e[0] < 0.0) {
        first.azimuth -= 180.0;
    }
    // Keeps the azimuth within (-270, 90], the same interval that the second solution is folded
    // into below. The configured azimuth limits and mask vertices are compared with angles of this
    // interval.
    if (first.azimuth <= -270.0) {
        first.azimuth += 360.0;
    }
    Solution_s second;
    // The same direction is reached with the elevation turned by half a circle and the azimuth
    // mirrored: (30, 20) also gives (-150, -200). The second elevation thus lies in (-270, -90],
    // apart from the first solution's interval.
    second.elevation = first.elevation - 180.0;
    second.azimuth = -first.azimuth - 180.0;
    if (second.azimuth <= -270.0) {
        second.azimuth += 360.0;
    }
    evaluateSolution(first);
    evaluateSolution(second);
    // One solution within the ranges is enough. This has to be set before chooseSolution, which
    // reads it to decide between clamping and the mask findings.
    outOfRange = !first.inRange && !second.inRange;
    chooseSolution(first, second);

    // The rates and accelerations depend on the elevation of the chosen solution, so they can only
    // be computed after chooseSolution. updateRepositioning in turn needs both results.
    AntennaUtils::elevationAzimuthRates(bodyRate, elevation, elevationRate, azimuthRate);
    ratesOk = !limits.ratesAbove(elevationRate, azimuthRate);
    AntennaUtils::elevationAzimuthRates(bodyAccel, elevation, elevationAccel, azimuthAccel);
    accelOk = !limits.accelerationsAbove(elevationAccel, azimuthAccel);

    if (reposCheckEnabled && checkPath) {
        return updateRepositioning(t, passes(first), passes(second), block, definition);
    }
    return true;
}

// A range that is not in force accepts any angle. All three findings are filled in even when the
// first fails, because chooseSolution looks at them separately.
void HgaHandler::evaluateSolution(Solution_s& solution) const
{
    const bool elevationInRange = !limits.elevationRangeInForce() || (solution.elevation >= limits.elevationMin &&
                                                                      solution.elevation <= limits.elevationMax);
    const bool azimuthInRange = !limits.azimuthRangeInForce() ||
                                (solution.azimuth >= limits.azimuthMin && solution.azimuth <= limits.azimuthMax);
    solution.inRange = elevationInRange && azimuthInRange;
    solution.passesShade = insideMask(shadeMask, solution);
    solution.passesPlume = insideMask(plumeMask, solution);
}

// The test for an empty mask has to come first: pointInPolygon finds no point inside a polygon
// without vertices, which would turn a mask that is not configured into a permanent violation.
bool HgaHandler::insideMask(const Mask_s& mask, const Solution_s& solution)
{
    const double point[2] = {solution.azimuth, solution.elevation};
    return mask.size == 0 || MathUtils::pointInPolygon(mask.size, mask.vertices.get(), point);
}

bool HgaHandler::passes(const Solution_s& solution)
{
    return solution.inRange && solution.passesShade && solution.passesPlume;
}

// The second solution is taken only when it passes everything and the first does not; in all other
// cases the first is kept. The clamped angles equal the chosen ones unless both solutions are out
// of range.
void HgaHandler::chooseSolution(const Solution_s& first, const Solution_s& second)
{
    const Solution_s& chosen = !passes(first) && passes(second) ? second : first;
    elevation = chosen.elevation;
    azimuth = chosen.azimuth;
    clampedElevation = elevation;
    clampedAzimuth = azimuth;
    if (passes(first) || passes(second)) {
        return;
    }
    if (outOfRange) {
        // Only the ranges in force limit the angles.
        if (limits.elevationRangeInForce()) {
            // For limits of 0 to 80 an elevation of 85 is clamped to 80, while the unclamped value
            // stays available for the messages.
            clampedElevation = clamp(elevation, limits.elevationMin, limits.elevationMax);
        }
        if (limits.azimuthRangeInForce()) {
            clampedAzimuth = clamp(azimuth, limits.azimuthMin, limits.azimuthMax);
        }
        return;
    }
    // Here at least one solution is in range but none passes, so the one in range must have failed
    // a mask. A flag is set when the direction lies outside the mask's polygon, and both can be
    // set at once.
    const Solution_s& inRange = first.inRange ? first : second;
    inShade = !inRange.passesShade;
    inPlume = !inRange.passesPlume;
}

double HgaHandler::clamp(double value, double min, double max)
{
    if (value < min) {
        return min;
    }
    return value > max ? max : value;
}

bool HgaHandler::updateRepositioning(double t, bool firstPasses, bool secondPasses, PointingBlock* block,
                                     BlockDefinition* definition)
{
    // Tracking is latched: a solution that fails once stays lost, even if it passes again later,
    // until a repositioning ends or the flags are reset. Excessive rates or accelerations lose
    // both solutions together.
    solution1Tracking = solution1Tracking && firstPasses && ratesOk && accelOk;
    solution2Tracking = solution2Tracking && secondPasses && ratesOk && accelOk;
    if (!solution1Tracking && !solution2Tracking) {
        // pathOk starts as true on each sample, so the latched flags set it to false again for as
        // long as the repositioning has not ended.
        pathOk = false;
        if (reposDuration > 0.0) {
            scheduleRepositioning(t + reposDuration);
        }
    }
    // An entry strictly longer than the minimum offers time to reposition whether or not tracking
    // was lost, and the repositioning then ends with the entry. With a minimum of 300, an entry
    // from 1000 to 1400 schedules the end at 1400.
    if (reposDurationMin > 0.0 && block != nullptr) {
        double start = 0.0;
        double end = 0.0;
        block->getTimeRange(&start, &end, nullptr);
        if (end - start > reposDurationMin) {
            // HGA_MAINT is the assumption when no definition is given; with a definition, its own
            // request decides.
            BlockDefinition::HGARequest_e request = BlockDefinition::HGA_MAINT;
            if (definition != nullptr && !definition->getHGARequest(request)) {
                reportInfo("Getting HGA pointing request for HGA constraints check", 0.0);
                return false;
            }
            if (request == BlockDefinition::HGA_MAINT) {
                scheduleRepositioning(end);
            }
        }
    }
    // This comes last so that a sample at or after the end time overrules the loss found above.
    // With a duration of 600, a loss at 1000 keeps pathOk false up to 1600, where both solutions
    // start afresh.
    if (reposPending && t >= reposEndTime) {
        pathOk = true;
        solution1Tracking = true;
        solution2Tracking = true;
        reposPending = false;
    }
    return true;
}

// The first request wins. While tracking stays lost, each sample asks again with a later time, and
// accepting that would push the end away for ever.
void HgaHandler::scheduleRepositioning(double endTime)
{
    if (!reposPending) {
        reposPending = true;
        reposEndTime = endTime;
    }
}

// Copies the values of the last update, which are zeros when the checks are disabled. hgaTracking
// is set whatever the findings say.
void HgaHandler::updateAttitudeData(TimelineDefinitions::AttitudeData_s& data)
{
    data.hgaElevation = elevation;
    data.hgaAzimuth = azimuth;
    data.hgaElevationRate = elevationRate;
    data.hgaAzimuthRate = azimuthRate;
    data.hgaElevationAcc = elevationAccel;
    data.hgaAzimuthAcc = azimuthAccel;
    data.hgaClampedElevation = clampedElevation;
    data.hgaClampedAzimuth = clampedAzimuth;
    data.hgaTracking = true;
}

// ---------------------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------------------

bool HgaHandler::getInError(bool skip, bool report, CheckType_e checkType, bool& inError, bool fullCheck)
{
    // Each call stands to the left of || so that it runs even when an earlier check has returned
    // true. With the operands swapped, later checks would be skipped and their Active flags would
    // miss the start or end of a break.
    bool result = getOutOfAllowedRangeError(skip, report, checkType, inError);
    result = getInShadeError(skip, report, checkType, inError) || result;
    result = getInPlumeError(skip, report, checkType, inError) || result;
    result = getInRatesError(skip, report, checkType, inError) || result;
    result = getInAccelError(skip, report, checkType, inError) || result;
    if (fullCheck) {
        result = getInPathError(skip, report, inError) || result;
    }
    return result;
}

bool HgaHandler::getOutOfAllowedRangeError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    // The finding belongs to this sample and the Active flag spans samples; checkBreak gets both,
    // along with functions that build the texts for the start, the end and the current values. The
    // other checks follow the same pattern.
    return AntennaUtils::checkBreak(
        *this, outOfRange, outOfRangeActive, skip, report, checkType, inError,
        [this] {
            const std::string unit = getParameterUnit(PID_AC_HGAELANGMIN);
            return "HGA out of allowed range: " + StringUtils::dblToStr(limits.elevationMin) + " to " +
                   StringUtils::dblToStr(limits.elevationMax) + " [" + unit + "]" + " in elevation and " +
                   StringUtils::dblToStr(limits.azimuthMin) + " to " + StringUtils::dblToStr(limits.azimuthMax) + " [" +
                   unit + "]" + " in azimuth";
        },
        [] { return std::string("End of HGA out of range break"); }, [this] { return currentPositionText(); });
}

bool HgaHandler::getInShadeError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    return AntennaUtils::checkBreak(
        *this, inShade, inShadeActive, skip, report, checkType, inError,
        [this] {
            return "HGA pointing direction inside shading region: " +
                   AntennaUtils::elevationAndAzimuth(elevation, azimuth, "deg");
        },
        [] { return std::string("End of HGA shading region break"); }, [this] { return currentPositionText(); });
}

bool HgaHandler::getInPlumeError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    return AntennaUtils::checkBreak(
        *this, inPlume, inPlumeActive, skip, report, checkType, inError,
        [this] {
            return "HGA pointing direction inside plume impingement region: " +
                   AntennaUtils::elevationAndAzimuth(elevation, azimuth, "deg");
        },
        [] { return std::string("End of HGA plume impingement region break"); },
        [this] { return currentPositionText(); });
}

bool HgaHandler::getInRatesError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    // ratesOk is true when all is well, so it is negated to match the findings of the checks
    // above; accelOk and pathOk are treated alike.
    return AntennaUtils::checkBreak(
        *this, !ratesOk, ratesActive, skip, report, checkType, inError,
        [this] {
            return "HGA rates above maximum allowed: " +
                   AntennaUtils::elevationAndAzimuth(limits.elevationRateMax, limits.azimuthRateMax,
                                                     getParameterUnit(PID_AC_HGAELANGVELMAX));
        },
        [] { return std::string("End of HGA rates break"); },
        [this] {
            return "Current HGA rates: " + AntennaUtils::elevationAndAzimuth(elevationRate, azimuthRate,
                                                                             getParameterUnit(PID_AC_HGAELANGVELMAX));
        });
}

bool HgaHandler::getInAccelError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    return AntennaUtils::checkBreak(
        *this, !accelOk, accelActive, skip, report, checkType, inError,
        [this] {
            return "HGA accelerations above maximum allowed: " +
                   AntennaUtils::elevationAndAzimuth(limits.elevationAccelMax, limits.azimuthAccelMax,
                                                     getParameterUnit(PID_AC_HGAELANGACCMAX));
        },
        [] { return std::string("End of HGA accelerations break"); },
        [this] {
            return "Current HGA accelerations: " +
                   AntennaUtils::elevationAndAzimuth(elevationAccel, azimuthAccel,
                                                     getParameterUnit(PID_AC_HGAELANGACCMAX));
        });
}

bool HgaHandler::getInPathError(bool skip, bool report, bool& inError)
{
    // The repositioning check has no current values.
    return AntennaUtils::checkBreak(
        *this, !pathOk, pathActive, skip, report, TimelineDefinitions::CT_NO_CHECKS, inError,
        [] { return std::string("HGA requires repositioning to allow continuous tracking"); },
        [] { return std::string("End of HGA requiring repositioning break"); }, [] { return std::string(); });
}

// Shows the chosen solution before clamping, so an out-of-range message gives the angle that broke
// the limit.
std::string HgaHandler::currentPositionText() const
{
    return "Current HGA position: " + AntennaUtils::elevationAndAzimuth(elevation, azimuth, "deg");
}

} // namespace orvo
