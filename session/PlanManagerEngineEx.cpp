/*
 * Runs a planning session from set-up to export. The initialisation methods create the engines,
 * loadInstrumentTimelines reads the events and the input timeline into the process-wide engine
 * core and collects the segments, executeInstTimeline steps the simulator over the operations
 * timeline, and exportJsonTimeline turns the segments and the payloads' resource profiles into
 * JSON and a text summary. The calls belong in that order, since loading needs an initialised
 * engine and the run takes its limits from the loaded timeline. The steps share the inherited
 * simulator and session configuration.
 */
#include "PlanManagerEngineEx.h"

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "InputReaderExt.h"
#include "JsonTextWriter.h"
#include "TimeUtils.h"

namespace {

// Arguments of this length or shorter name no file.
const std::size_t SHORTEST_FILE_ARGUMENT = 2;

// The argument when it names a file, else the configured path; split into directory and name.
void chooseFile(const std::string& argument, const std::filesystem::path& configured, std::string& directory,
                std::string& fileName)
{
    // An argument of two characters still falls back to the configured path. "/data/run.evf"
    // splits into "/data" and "run.evf", while a bare "run.evf" gives an empty directory.
    const std::filesystem::path chosen = argument.size() > SHORTEST_FILE_ARGUMENT ? std::filesystem::path(argument)
                                                                                  : configured;
    QuorInstSimulator::splitPath(chosen, directory, fileName);
}

const char ENGINE_NOT_INITIALISED[] = "Planning engine not initialised: the session must be initialised again";

// The configuration type of the joint simulation's attitude front end.
const char ATTITUDE_CONFIGURATION_TYPE[] = "TilletIF";

// The segment parameter whose value names an instrument's target; "NONE" names none.
const char NO_TARGET[] = "NONE";

// Width of the instrument column of the text summary.
const int INSTRUMENT_COLUMN_WIDTH = 6;

// The segment's parameter named after the instrument, empty when missing.
std::string segmentTarget(const QuorInstSimulator::timelineInstance_s& segment, const std::string& instrument)
{
    const auto found = segment.parameters.find(instrument);
    return found != segment.parameters.end() ? found->second : std::string();
}

// One resource object of a segment, with its summary line.
struct resourceLine_s {
    const char* category;
    const char* jsonUnit;
    const char* textUnit;
};

const resourceLine_s DATA_RATE_LINE = {"DATA_RATE", "bps", " bits/s"};
const resourceLine_s POWER_LINE = {"POWER", "W", " w"};

}  // namespace

PlanManagerEngineEx::PlanManagerEngineEx(ReportHandler* reportHandler)
    : SessionOrchestrator(reportHandler), timelineExecuted(false)
{
}

int PlanManagerEngineEx::initInstSimulator()
{
    // The old simulator goes before the new one exists, because its destructor cleans up
    // process-wide engine modules that both would use.
    releaseInstSimulator();
    instSimulator = new QuorInstSimulator(m_reportHandler);
    // Must come before initSim, which takes the definition file paths and the output folder from
    // the configuration.
    instSimulator->setAppConfiguration(appConfiguration);
    return instSimulator->callEngine([this] { return instSimulator->initSim() < 0 ? -1 : 0; });
}

int PlanManagerEngineEx::initSimulator()
{
    // The first two answer 0 in any case, so the sum is negative only through the simulator.
    const int sum = initEnvSimEngine() + initAttGenEngine() + initInstSimulator();
    return sum < 0 ? -1 : 0;
}

int PlanManagerEngineEx::initAttGenEngine()
{
    delete attGenEngine;
    attGenEngine = newAttitudeFrontEnd();
    attGenEngine->init(ATTITUDE_CONFIGURATION_TYPE);
    return 0;
}

int PlanManagerEngineEx::initEnvSimEngine()
{
    delete envSimEngine;
    envSimEngine = new EnvSimEngine(m_reportHandler);
    return 0;
}

int PlanManagerEngineEx::loadInstrumentTimelines(std::string eventFile, std::string timelineFile)
{
    if (instSimulator == nullptr || appConfiguration == nullptr) {
        return -1;
    }
    // After a failed initialisation, or once an abort released the engine, nothing is loaded
    // that the events and the timeline could be checked against.
    if (!instSimulator->isEngineInitialised()) {
        logMessage(MessageInstance::SEVERITY_ERROR, ENGINE_NOT_INITIALISED);
        return -1;
    }
    return instSimulator->callEngine([&] { return loadEventsAndTimeline(eventFile, timelineFile); });
}

int PlanManagerEngineEx::loadEventsAndTimeline(const std::string& eventFile, const std::string& timelineFile)
{
    const AppConfiguration::inputFiles_s& inputs = appConfiguration->sessionConfiguration.inputFiles;
    std::string directory;
    std::string fileName;
    // The events come before the timeline, whose loading resolves events in the event handler and
    // so needs them in place.
    chooseFile(eventFile, inputs.eventTimelineFilePath, directory, fileName);
    logMessage(MessageInstance::SEVERITY_INFO, "Load Event File: \"" + fileName + "\"");
    if (instSimulator->loadEventsFile(directory, fileName) < 0) {
        return -1;
    }

    chooseFile(timelineFile, inputs.segmentTimelineFilePath, directory, fileName);
    logMessage(MessageInstance::SEVERITY_INFO, "Load Timeline File: \"" + fileName + "\"");
    if (instSimulator->loadInputTimelineFile(directory, fileName) < 0) {
        return -1;
    }
    // The timeline loader empties the reader's message buffer as it ends, so the report after the
    // expansion carries only what the reader buffered since then.
    quorng::InputReaderExt::Instance()->expand();
    instSimulator->reportReaderMessages();
    instSimulator->extractSegmentTimeline();
    return 0;
}

int PlanManagerEngineEx::executeInstTimeline()
{
    if (instSimulator == nullptr || appConfiguration == nullptr) {
        return -1;
    }
    if (timelineExecuted) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Timeline already executed in this session");
        return -1;
    }
    // Set before the time step check, so a run which that check turns down (answering 0) also
    // counts as made, and a later call answers -1.
    timelineExecuted = true;
    logMessage(MessageInstance::SEVERITY_INFO, "Starting Simulation");
    const double start = instSimulator->getOpsTimelineStartTime();
    const double end = instSimulator->getOpsTimelineEndTime();
    const AppConfiguration::simulationConfiguration_s& settings =
        appConfiguration->sessionConfiguration.simulationConfiguration;
    logRunPeriod(start, end);
    logTimeSteps();
    if (!checkTimeStep()) {
        return 0;
    }

    instSimulator->initTimelineExecution(settings.outputTimeStep, settings.timeStep, AbsTime(start));
    instSimulator->initOuputProfiles();
    // The end itself is simulated: from 0 to 10 with a step of 5 the times are 0, 5 and 10, while
    // a step of 4 stops at 8. An end before the start gives no step at all.
    for (double time = start; end >= time; time += settings.timeStep) {
        instSimulator->setExecEnvData(true, 0.0, 0.0);
        instSimulator->executeTimelineTimeStep(time);
    }
    instSimulator->terminateTimelineExecution();
    logMessage(MessageInstance::SEVERITY_INFO, "Simulation Finished");
    return instSimulator->wasEngineAborted() ? -1 : 0;
}

bool PlanManagerEngineEx::isTimelineExecuted() const
{
    return timelineExecuted;
}

int PlanManagerEngineEx::exportJsonTimeline(std::ostream& jsonStream, std::ostream& textStream)
{
    // Without a session configuration the texts are those of a default source_s, and without a
    // simulator the segment array stays empty; the document is written in both cases.
    const AppConfiguration::source_s source =
        appConfiguration != nullptr ? appConfiguration->sessionConfiguration.source : AppConfiguration::source_s();
    JsonTextWriter document(4);
    document.beginObject();
    document.key("description");
    document.value(source.description);
    document.key("is_public");
    document.value(true);
    document.key("mnemonic");
    document.value(source.mnemonic);
    document.key("name");
    document.value(source.name);
    document.key("segment_timeline");
    document.beginArray();
    if (instSimulator != nullptr) {
        for (const QuorInstSimulator::timelineInstance_s& segment : instSimulator->getSegments()) {
            exportSegment(segment, document, textStream);
        }
    }
    document.endArray();
    document.key("trajectory");
    document.value(source.trajectory);
    document.endObject();
    jsonStream << document.text() << std::endl;
    return 0;
}

void PlanManagerEngineEx::exportSegment(const QuorInstSimulator::timelineInstance_s& segment, JsonTextWriter& json,
                                        std::ostream& textStream) const
{
    const std::string startText = segment.start.toDisplayText();
    const std::string endText = segment.end.toDisplayText();
    textStream << startText << " - " << endText << " " << segment.instanceLabel << std::endl;

    json.beginObject();
    json.key("end");
    json.value(endText);
    json.key("instrument_overwritten");
    json.value(true);
    json.key("instrument_resources");
    json.beginArray();
    const std::vector<QuorInstSimulator::payload_s>& payloads = instSimulator->getPayloads();
    std::size_t targetWidth = 0;
    for (const QuorInstSimulator::payload_s& payload : payloads) {
        targetWidth = std::max(targetWidth, segmentTarget(segment, payload.name).size());
    }
    for (const QuorInstSimulator::payload_s& payload : payloads) {
        const std::string target = segmentTarget(segment, payload.name);
        // The position in this table is the profile's index: 0 is the data rate, 1 the power. The
        // loop's limit of two matches the table, so further profiles of a payload are left out.
        const resourceLine_s* lines[] = {&DATA_RATE_LINE, &POWER_LINE};
        for (std::size_t profile = 0; profile < payload.profiles.size() && profile < 2; ++profile) {
            const std::map<AbsTime, double>& values = payload.profiles[profile].values;
            // Leaving the profile out of both outputs keeps missing data distinct from a real
            // average of 0.
            if (values.empty()) {
                continue;
            }
            const double average = getAvgDataRate(segment.start, segment.end, values);
            json.beginObject();
            json.key("category");
            json.value(std::string(lines[profile]->category));
            json.key("instrument");
            json.value(payload.name);
            json.key("target");
            // Only the JSON turns "NONE" into an empty target; the summary line below prints the
            // word as it stands.
            json.value(target == NO_TARGET ? std::string() : target);
            json.key("unit");
            json.value(std::string(lines[profile]->jsonUnit));
            json.key("value");
            json.value(average);
            json.endObject();
            // A line that cannot grow for want of memory aborts the export rather than lose its end.
            std::ostringstream line;
            line.exceptions(std::ios::badbit);
            // setw holds for one field only and is therefore set again for the target, while left
            // stays in force. The average prints with the stream's default six significant digits,
            // so 1234567 shows as 1.23457e+06.
            line << "  " << std::left << std::setw(INSTRUMENT_COLUMN_WIDTH) << payload.name << " "
                 << std::setw(static_cast<int>(targetWidth)) << target << " " << average << lines[profile]->textUnit;
            textStream << line.str() << std::endl;
        }
    }
    json.endArray();
    json.key("overwritten");
    json.value(false);
    json.key("segment_definition");
    json.value(segment.instanceLabel);
    json.key("start");
    json.value(startText);
    json.key("timeline");
    json.value(std::string("PRIME"));
    json.endObject();
}

// Collects the values in force during the period as pairs of seconds and value, weights each by
// the time to the next one and the last by the time to end, then divides by the whole period. For
// a period from 0 to 10 with 100 from 2 and 50 from 6, the sum is 4 * 100 + 4 * 50 = 600 and the
// average 60. Power profiles are averaged here too.
double PlanManagerEngineEx::getAvgDataRate(const AbsTime& start, const AbsTime& end,
                                           const std::map<AbsTime, double>& values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::vector<std::pair<double, double>> samples;
    // upper_bound finds the first value strictly after start, so the one before it, if any, is in
    // force at start, even when set exactly then. It enters with start as its time, which leaves
    // out what it held earlier.
    auto after = values.upper_bound(start);
    if (after != values.begin()) {
        samples.emplace_back(start.getSeconds(), std::prev(after)->second);
    }
    // A value exactly at end is collected too but weighs nothing, as its time to end is 0.
    for (; after != values.end() && after->first <= end; ++after) {
        samples.emplace_back(after->first.getSeconds(), after->second);
    }
    if (samples.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t index = 1; index < samples.size(); ++index) {
        sum += (samples[index].first - samples[index - 1].first) * samples[index - 1].second;
    }
    sum += (end.getSeconds() - samples.back().first) * samples.back().second;
    return sum / (end.getSeconds() - start.getSeconds());
}
