/*
 * Steps the attitude front end, the Sun-geometry engine and the planning engine together over a
 * period. It has two drivers: runJointSteps, which relies on startRun having begun the planning
 * engine's run, and executePTR, which begins its own. Both call runJointStep and then logProgress
 * for each time, and end the run after the loop. A record and a solar flux declared anew for each
 * step carry the results out of runJointStep; runJointSteps passes them to writeOutputFile when a
 * data file is configured.
 */
#include "SessionOrchestrator.h"

#include <fmt/format.h>

namespace {

// Degrees per radian.
const double DEGREES_PER_RADIAN = 57.29577951308232;

// These 15 columns match the 15 values of writeOutputFile by position only, so a column added or
// moved here needs the same change there.
const char DATA_FILE_HEADER[] =
    "time,solarFluxAtSpc,isSArotFixed[bool],isSAOptRotValid[bool],saFixRotAngle[deg],saOptRotAngle[deg],"
    "saRotAngle[deg],saSunOptAngle[deg],saSunAngle[deg],solarPanelsGeneratedPower[w],quorAvailablePower[w],"
    "qs,qx,qy,qz";

const char* flagText(bool flag)
{
    return flag ? "TRUE" : "FALSE";
}

// The run's progress in whole percent, toward zero; a period of zero length is complete.
int progressPercentage(double time, double start, double end)
{
    // The test also keeps a zero period from dividing by zero. From 0 to 30, time 10 gives 33.3
    // and so 33.
    return end > start ? static_cast<int>((time - start) / (end - start) * 100.0) : 100;
}

}  // namespace

bool SessionOrchestrator::startRun(double start)
{
    // Checked before the planning engine's run begins, so a refusal leaves no run to end. After
    // false the caller must not go on to runJointSteps, whose loop would not end with a step of
    // zero.
    if (!checkTimeStep()) {
        return false;
    }
    const AppConfiguration::simulationConfiguration_s& settings = simulationSettings();
    instSimulator->initTimelineExecution(settings.outputTimeStep, settings.timeStep, AbsTime(start));
    logTimeSteps();
    return true;
}

void SessionOrchestrator::logRunPeriod(double start, double end)
{
    logMessage(MessageInstance::SEVERITY_INFO, "Simulation Start Time " + runTimeText(start));
    logMessage(MessageInstance::SEVERITY_INFO, "Simulation End Time " + runTimeText(end));
}

void SessionOrchestrator::logTimeSteps()
{
    const AppConfiguration::simulationConfiguration_s& settings = simulationSettings();
    logMessage(MessageInstance::SEVERITY_INFO, fmt::format("Simulation Time Step {}s", settings.timeStep));
    logMessage(MessageInstance::SEVERITY_INFO, fmt::format("Simulation Output Time Step {}s", settings.outputTimeStep));
}

void SessionOrchestrator::runJointSteps(double start, double end, AttitudeBounds bounds, bool prepareOutputProfiles)
{
    const std::filesystem::path& dataPath = appConfiguration->sessionConfiguration.outputFiles.simDataFilePath;
    const bool withDataFile = dataPath.has_filename();
    std::ofstream dataFile;
    if (withDataFile) {
        dataFile.open(dataPath, std::ios::trunc);
        dataFile << DATA_FILE_HEADER << '\n' << std::flush;
    }
    if (prepareOutputProfiles) {
        instSimulator->initOuputProfiles();
    }
    const double timeStep = simulationSettings().timeStep;
    int lastPercentage = 0;
    // The end itself is stepped only when the steps land on it: from 0 to 10 by 4 the times are 0,
    // 4 and 8. The time is summed in floating point, so a fractional step can land just beside the
    // end.
    for (double time = start; time <= end; time += timeStep) {
        orvo::TimelineDefinitions::AttitudeData_s record;
        double solarFlux = 0.0;
        runJointStep(time, bounds, record, solarFlux);
        // The power values are those of the planning engine's last step: once its timeline's
        // last entry has run it takes no further step, and they stay as they were.
        if (withDataFile) {
            writeOutputFile(dataFile, runTimeText(time), solarFlux, instSimulator->getPowerValues(), record);
        }
        logProgress(time, start, end, time, lastPercentage);
    }
    instSimulator->terminateTimelineExecution();
    if (withDataFile) {
        dataFile.close();
    }
    logMessage(MessageInstance::SEVERITY_INFO, "Simulation Finished");
}

int SessionOrchestrator::executePTR()
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    const AppConfiguration::simulationConfiguration_s& settings = simulationSettings();
    const double start = instSimulator->getOpsTimelineStartTime();
    logMessage(MessageInstance::SEVERITY_INFO, "Starting Simulation");
    logTimeSteps();
    logRunPeriod(start, instSimulator->getOpsTimelineEndTime());
    // A refused time step still answers 0, since -1 stands for a missing configuration or engine;
    // the logged ERROR is what tells the two endings apart.
    if (!checkTimeStep()) {
        return 0;
    }
    instSimulator->initTimelineExecution(settings.outputTimeStep, settings.timeStep, AbsTime(start));
    int lastPercentage = 0;
    // The end is asked again before every step; the progress is that of the next step time.
    for (double time = start; time <= instSimulator->getOpsTimelineEndTime();) {
        orvo::TimelineDefinitions::AttitudeData_s record;
        double solarFlux = 0.0;
        runJointStep(time, AttitudeBounds::EXCLUSIVE, record, solarFlux);
        const double next = time + settings.timeStep;
        logProgress(next, start, instSimulator->getOpsTimelineEndTime(), time, lastPercentage);
        time = next;
    }
    instSimulator->terminateTimelineExecution();
    logMessage(MessageInstance::SEVERITY_INFO, "Simulation Finished");
    return 0;
}

void SessionOrchestrator::runJointStep(double time, AttitudeBounds bounds,
                                       orvo::TimelineDefinitions::AttitudeData_s& record, double& solarFlux)
{
    const AbsTime stepTime(time);
    const AbsTime attitudeStart = attGenEngine->getTimelineStartTime();
    const AbsTime attitudeEnd = attGenEngine->getTimelineEndTime();
    // For an attitude timeline from 100 to 200, a step at 100 or 200 gets an attitude only with
    // INCLUSIVE; a step at 150 gets one either way.
    const bool withAttitude = bounds == AttitudeBounds::INCLUSIVE
                                  ? attitudeStart <= stepTime && stepTime <= attitudeEnd
                                  : attitudeStart < stepTime && stepTime < attitudeEnd;
    double sunElevation = 0.0;
    if (withAttitude) {
        attGenEngine->simTimelineStep(stepTime, record);
        sunElevation = record.saSunAngle;
    }
    solarFlux = envSimEngine->getSolarFluxAtSpc(stepTime);
    // Set before the planning engine steps, so that the flux and the Sun angle belong to the time
    // being stepped. Outside the attitude timeline the angle is 0; inside, it goes in without the
    // conversion to degrees that the data file applies.
    instSimulator->setExecEnvData(true, sunElevation, solarFlux);
    instSimulator->executeTimelineTimeStep(time);
}

void SessionOrchestrator::logProgress(double progressTime, double start, double end, double stepTime,
                                      int& lastPercentage)
{
    const int percentage = progressPercentage(progressTime, start, end);
    // Both drivers start lastPercentage at 0, so a first step at 0 % logs nothing, and several
    // steps within the same percent give one message at most.
    if (percentage != lastPercentage) {
        logMessage(MessageInstance::SEVERITY_INFO,
                   fmt::format("Simulation time {} at {} %", runTimeText(stepTime), percentage));
        lastPercentage = percentage;
    }
}

int SessionOrchestrator::writeOutputFile(std::ofstream& file, const std::string& timeText, double solarFlux,
                                         const QuorInstSimulator::powerModelValues_t* powerValues,
                                         const orvo::TimelineDefinitions::AttitudeData_s& record)
{
    const double availablePower = powerValues != nullptr ? powerValues->solarPanelAvailablePower : 0.0;
    const double panelPower = powerValues != nullptr ? powerValues->solarPanelPower : 0.0;
    // Element 3 of the quaternion goes first, under qs, then 0 to 2 under qx, qy and qz. Without
    // power values the row is still written, with both powers 0.
    file << fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{} \n", timeText, solarFlux,
                        flagText(record.isSArotFixed), flagText(record.isSAOptRotValid),
                        record.saFixRotAngle * DEGREES_PER_RADIAN, record.saOptRotAngle * DEGREES_PER_RADIAN,
                        record.saRotAngle * DEGREES_PER_RADIAN, record.saSunOptAngle * DEGREES_PER_RADIAN,
                        record.saSunAngle * DEGREES_PER_RADIAN, availablePower, panelPower, record.quaternion[3],
                        record.quaternion[0], record.quaternion[1], record.quaternion[2]);
    return 0;
}
