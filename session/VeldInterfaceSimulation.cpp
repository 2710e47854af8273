/*
 * Steps the timeline through time and reports attitude, event states and solar-array energy.
 * simTimelineStep and computeEventState serve a caller that drives the time itself, while
 * simulateTimeline runs the whole range in one call. In each step the timeline is updated first,
 * because the event states are computed from the attitude that update delivers, and the
 * generator's messages are printed afterwards with the step's time. simulateTimeline also feeds
 * two equal array models, one with the timeline's Sun angle and one with that of the loaded
 * kernels, and compares their energies block by block.
 */
#include <cmath>
#include <fstream>
#include <iostream>
#include <new>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "AttitudeValue.h"
#include "EnvSimEngine.h"
#include "SolarArrays.h"
#include "VeldInterface.h"

namespace {

// The energy sums add the power once per step without multiplying by this value, so they are
// watt-seconds only while it is 1 s.
const double SIMULATION_STEP = 1.0;
// Both solar-array models and the array's geometry in the spacecraft frame.
const int32_t NR_OF_CELLS = 23560;
const double CELL_AREA = 0.003018;
const double EFFICIENCY = 0.332;
// Equals the cell count times the cell area, 23560 * 0.003018 = 71.10408, so the three values have
// to change together.
const double ARRAY_AREA = 71.10408;
// Normal and axis are unit vectors at right angles to each other.
const double ARRAY_NORMAL[3] = {-1.0, 0.0, 0.0};
const double ARRAY_AXIS[3] = {0.0, 1.0, 0.0};
// Watt-seconds by which the loaded attitude may beat the timeline's before it is reported.
const double ENERGY_MARGIN = 1.0;
const double SECONDS_PER_HOUR = 3600.0;
// The attitude event whose changes are logged as the +X panel illumination.
const int32_t ILLUMINATION_EVENT = 0;
// The fifteen columns must keep the order in which writeCsvLine appends its values: the time, four
// torques, four angular momenta, three rates, three accelerations.
const char* const CSV_HEADER = "Date,Torque W1,Torque W2,Torque W3,Torque W4,AngMom W1,AngMom W2,AngMom W3,"
                               "AngMom W4,SatBodyRate 1,SatBodyRate 2,SatBodyRate 3,SatBodyAcc 1,SatBodyAcc 2,"
                               "SatBodyAcc 3";

// SLEW is padded to the eight characters of POINTING, so that the energy lines of both kinds
// align.
const char* blockKindName(int32_t kind)
{
    switch (kind) {
    case 1:
        return "POINTING";
    case 2:
        return "SLEW    ";
    default:
        return "UNDEFINED";
    }
}

std::string zuluTime(double time)
{
    return AbsTime(time).toDisplayText();
}

orvo::AttitudeValue attitudeValueOf(double time, const orvo::TimelineDefinitions::AttitudeData_s& data)
{
    return orvo::AttitudeValue(time, data.quaternion, data.bodyRate, data.bodyAccel);
}

// Leaves the angle and the flux to be set at each step. As both arrays are built here alike and
// get the same flux, their powers differ only through the angle.
SolarArrays newSolarArray()
{
    SolarArrays array;
    array.nrOfCells = NR_OF_CELLS;
    array.cellArea = CELL_AREA;
    array.efficiency = EFFICIENCY;
    array.area = ARRAY_AREA;
    return array;
}

// The solar-array energies (watt-seconds) of the block under way and of the whole run, for
// the timeline's attitude and for the attitude of the loaded kernels.
struct EnergySums_s {
    double timelineBlock = 0.0;
    double timelineTotal = 0.0;
    double kernelBlock = 0.0;
    double kernelTotal = 0.0;
};

// The block's energy comes first and the run's total in brackets: 7200 and 36000 watt-seconds read
// "2.000000 Wh (10.000000 Wh)".
std::string energyText(double block, double total)
{
    return fmt::format("{:f} Wh ({:f} Wh)", block / SECONDS_PER_HOUR, total / SECONDS_PER_HOUR);
}

// The energy lines of a block that ended at t, with the warning when the loaded attitude
// made noticeably more energy than the timeline's.
std::vector<std::pair<int32_t, std::string>> blockEnergyMessages(int32_t blockKind, double blockStart, double t,
                                                                 const EnergySums_s& energies)
{
    // The lines are returned with their severities because this free function has no log of its
    // own; simulateTimeline logs them in this order.
    std::vector<std::pair<int32_t, std::string>> messages = {
        {MessageInstance::SEVERITY_INFO, std::string(" TOTAL ENERGY for ") + blockKindName(blockKind) +
                                             " block from " + zuluTime(blockStart) + " to " + zuluTime(t)},
        {MessageInstance::SEVERITY_INFO,
         " Attitude from actual PTR: " + energyText(energies.timelineBlock, energies.timelineTotal)},
        {MessageInstance::SEVERITY_INFO,
         " Attitude from loaded CK:  " + energyText(energies.kernelBlock, energies.kernelTotal)}};
    // Compares the block sums, not the totals, and in one direction only: 5002 against 5000
    // watt-seconds warns, 5000.5 against 5000 does not, nor does a timeline that makes more than
    // the kernels.
    if (energies.kernelBlock - energies.timelineBlock > ENERGY_MARGIN) {
        messages.emplace_back(MessageInstance::SEVERITY_WARNING,
                              " The provided pointing is generating less power than the loaded attitude from the CK ");
    }
    return messages;
}

void writeCsvLine(std::ofstream& file, double time, const orvo::TimelineDefinitions::AttitudeData_s& data)
{
    std::string line = zuluTime(time);
    for (const double* values : {data.wmmWheelTorque, data.wheelAngMom}) {
        for (int wheel = 0; wheel < 4; ++wheel) {
            line += fmt::format(",{:g}", values[wheel]);
        }
    }
    for (const double* values : {data.bodyRate, data.bodyAccel}) {
        for (int axis = 0; axis < 3; ++axis) {
            line += fmt::format(",{:g}", values[axis]);
        }
    }
    file << line << '\n';
    // Flushing each line lets a run that stops early keep the rows written so far.
    file.flush();
}

} // namespace

int VeldInterface::simTimelineStep(AbsTime time, orvo::TimelineDefinitions::AttitudeData_s& data)
{
    const double t = time.getSeconds();
    m_generator.updateTimeline(t, orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS, data);
    // Without initialised event states the events are left alone instead of reporting a failed
    // update at every step.
    if (m_generator.getEventStatesInitialised()) {
        // Uses the attitude that updateTimeline has just put into data, so the two calls cannot be
        // swapped.
        m_generator.updateEventStates(t, attitudeValueOf(t, data));
    }
    reportError(t, &std::cout);
    return 0;
}

int VeldInterface::computeEventState(int32_t eventIndex, AbsTime time, bool& state, double& value)
{
    if (m_generator.computeEventState(eventIndex, time.getSeconds(), state, value)) {
        return 0;
    }
    // Messages are printed here only when the computation failed.
    reportError(time.getSeconds(), &std::cout);
    return -1;
}

int VeldInterface::simulateTimeline(bool writeFile, std::string filePath)
try {
    double start = 0.0;
    double end = 0.0;
    m_generator.getTimelineTimeRange(start, end);
    std::ofstream file;
    if (writeFile) {
        file.open(filePath, std::ios::out | std::ios::trunc);
        if (!file.is_open()) {
            logMessage(MessageInstance::SEVERITY_ERROR, "Cannot open file: " + filePath);
            return -1;
        }
        file << CSV_HEADER << '\n';
    }
    EnvSimEngine sunGeometry(m_reportHandler);
    SolarArrays timelineArray = newSolarArray();
    SolarArrays kernelArray = newSolarArray();
    // Without an event 0 there is no illumination to follow.
    const bool followIllumination = m_generator.getEventName(ILLUMINATION_EVENT) != nullptr;

    orvo::TimelineDefinitions::AttitudeData_s data;
    // Finds the block under way at the start before the loop begins. Otherwise step 0 would see a
    // change from no block and log an energy report for a block that never ran.
    m_generator.updateTimeline(start, orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS, data);
    const orvo::PointingBlock* currentBlock = data.pointingBlock;
    int32_t currentKind = data.profileKind;
    double blockStart = start;
    EnergySums_s energies;
    bool illuminated = false;

    // Each time is computed from the start, so that no rounding accumulates over long runs.
    for (long step = 0; start + step * SIMULATION_STEP <= end; ++step) {
        const double t = start + step * SIMULATION_STEP;
        // A fresh structure keeps values of the previous second from showing up in fields that
        // this update might leave alone.
        data = orvo::TimelineDefinitions::AttitudeData_s();
        m_generator.updateTimeline(t, orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS, data);
        const AbsTime time(t);
        const double flux = sunGeometry.getSolarFluxAtSpc(time);
        timelineArray.angle = data.saSunAngle;
        timelineArray.solarFlux = flux;
        const double timelinePower = timelineArray.availablePower();
        // Both angles belong to the same instant, so the powers can be compared step by step.
        kernelArray.angle = kernelSunElevation(sunGeometry, time);
        kernelArray.solarFlux = flux;
        const double kernelPower = kernelArray.availablePower();

        // Blocks are told apart by their address, so two neighbouring blocks of the same kind
        // still count as a change. This comes before the step's power is added, as that belongs to
        // the new block: for a block from 0 with the change seen at 5, the sums hold the samples
        // of seconds 0 to 4.
        if (data.pointingBlock != currentBlock) {
            for (const auto& [severity, text] : blockEnergyMessages(currentKind, blockStart, t, energies)) {
                logMessage(severity, text);
            }
            currentBlock = data.pointingBlock;
            // Replaced only after the report, which needs the kind of the block that ended; data
            // already describes the new one.
            currentKind = data.profileKind;
            blockStart = t;
            // Only the block sums restart; the totals run on.
            energies.timelineBlock = 0.0;
            energies.kernelBlock = 0.0;
        }
        energies.timelineBlock += timelinePower;
        energies.timelineTotal += timelinePower;
        energies.kernelBlock += kernelPower;
        energies.kernelTotal += kernelPower;

        if (m_generator.getEventStatesInitialised()) {
            m_generator.updateEventStates(t, attitudeValueOf(t, data));
        }
        // Starting from the last known state means that no change is seen when there is no event
        // to follow.
        bool state = illuminated;
        if (followIllumination) {
            double value = 0.0;
            m_generator.computeEventState(ILLUMINATION_EVENT, t, state, value);
        }
        reportError(t, &std::cout);
        // As illuminated begins as false, a timeline that starts lit logs a Start at its first
        // step, while one that starts dark logs nothing until the state changes.
        if (state != illuminated) {
            logMessage(MessageInstance::SEVERITY_WARNING,
                       std::string(" +X Panel Illumination ") + (state ? "Start" : "End"), time);
            illuminated = state;
        }
        if (writeFile) {
            writeCsvLine(file, t, data);
        }
    }
    return 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

double VeldInterface::kernelSunElevation(EnvSimEngine& sunGeometry, const AbsTime& time)
{
    double sunDirection[3] = {0.0, 0.0, 0.0};
    sunGeometry.getSunPosSpcFrame(time, sunDirection);
    double rotation = 0.0;
    double optimalRotation = 0.0;
    double optimalElevation = 0.0;
    double elevation = 0.0;
    bool optimalValid = false;
    // The elevation alone is used; the other results are received because the call delivers them
    // together.
    sunGeometry.calcSolarAraysRotAngle(sunDirection, ARRAY_NORMAL, ARRAY_AXIS, M_PI, -M_PI, 0.0, 0.0, false, rotation,
                                       optimalRotation, optimalElevation, elevation, optimalValid);
    return elevation;
}

int VeldInterface::getSunPosition(double&) { return 0; }
