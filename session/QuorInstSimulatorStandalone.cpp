// Operations of the instrument simulator that run on their own, outside the session's run: a
// whole run at one-second steps, a whole run in one call without the event handler, and the
// downlink state traces of the command-generation timeline's link actions.
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "ConfigReader.h"
#include "InputReaderExt.h"
#include "OutputWriter.h"
#include "PluginApiImpl.h"
#include "QUORValue.h"
#include "QuorInstSimulator.h"
#include "ResourceBaselineReader.h"
#include "TEErrorHandler.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"
#include "abort_simulation.h"

namespace {

// Files of executeTimelinePro and extractDownlinkTimeline, in the output directory.
const char RUN_MESSAGE_FILE[] = "run_messages.txt";
const char RUN_OUTPUT_FILE[] = "run_output.txt";
const char KAB_LINK_TRACE_FILE[] = "KAB_LINK_states.csv";
const char XB_LINK_TRACE_FILE[] = "XB_LINK_states.csv";

// The seconds executeTimelinePro advances per step.
const double PRO_RUN_STEP = 1.0;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// A link action whose state goes into a trace, and the code of each state it can take.
struct LinkStateCode {
    const char* state;
    int code;
};
struct LinkAction {
    const char* experiment;
    const char* action;
    std::initializer_list<LinkStateCode> codes;
};

const LinkAction KAB_LINK_ACTION{"KAB_LINK", "SET_KAB_LINK_STATE",
                                 {{"DUMP_20_HGA", 1}, {"DUMP_50_HGA", 2}, {"DISABLED", 0}}};
const LinkAction XB_LINK_ACTION{"XB_LINK", "SET_XB_LINK_STATE", {{"DUMP_HGA", 1}, {"DISABLED", 0}}};

bool same(const char* text, const char* expected)
{
    return text != nullptr && std::string(text) == expected;
}

// Writes "time,state,code" for an instance of the link action whose state has a code.
void traceLinkState(const quorng::ITimelineInstance& instance, const LinkAction& link, FILE* trace)
{
    if (trace == nullptr || !same(instance.getExperimentLabel(), link.experiment) ||
        !same(instance.getInstanceLabel(), link.action)) {
        return;
    }
    const quorng::QUORValue* value = instance.getParameter("STATE");
    const char* state = value != nullptr ? value->getString() : nullptr;
    for (const LinkStateCode& known : link.codes) {
        if (same(state, known.state)) {
            const std::string line = fmt::format("{},{},{}\n", AbsTime(instance.getExecutionTime()).toDisplayText(),
                                                 known.state, known.code);
            std::fputs(line.c_str(), trace);
            return;
        }
    }
}

}  // namespace

std::string QuorInstSimulator::outputFilePath(const std::string& name) const
{
    return outputDirectory.empty() ? name : outputDirectory + "/" + name;
}

int QuorInstSimulator::simulateTimeline()
{
    try {
        reportMessage("INIT SIMULATION...");
        const double start = getOpsTimelineStartTime();
        if (initTimelineExecution(outputTimeStep, timeStep, AbsTime(start)) < 0) {
            return 0;
        }
        reportMessage("SIMULATION START...");
        const double end = getOpsTimelineEndTime();
        for (double time = start; time <= end && runPrepared; time += timeStep) {
            executeTimelineTimeStep(time);
        }
        terminateTimelineExecution();
        reportMessage("SIMULATION END...");
        return 0;
    } catch (const quorng::abort_simulation&) {
        exitGracefully();
        return 0;
    }
}

int QuorInstSimulator::executeTimelinePro()
{
    FilePtr messages(std::fopen(outputFilePath(RUN_MESSAGE_FILE).c_str(), "w"));
    FilePtr output(std::fopen(outputFilePath(RUN_OUTPUT_FILE).c_str(), "w"));
    bool writersOpen = false;
    return callEngine([&] {
        try {
            return runWholeTimeline(messages.get(), output.get(), writersOpen);
        } catch (const quorng::abort_simulation&) {
            if (writersOpen) {
                OutputWriterCleanup();
            }
            return exitGracefully();
        }
    });
}

// The run of executeTimelinePro; writersOpen is set once the report writers are open.
int QuorInstSimulator::runWholeTimeline(FILE* messages, FILE* output, bool& writersOpen)
{
    resourceBaseline = quorng::ResourceBaselineReader::Instance();
    commandGeneration = quorng::InputReaderExt::Instance();
    prepareProRun(messages);
    if (TEExecutionState == TE_STATE_ABORTED) {
        executionCleanup();
        return -1;
    }
    const int32_t firstOutputFileMessage = TENrOfDirectErrors;
    openOutputWriters();
    writersOpen = true;
    core.initialiseSimulation();
    reportOutputFileMessages(firstOutputFileMessage);
    if (makeProStep(true) < 0) {
        return -1;
    }
    if (output != nullptr) {
        std::fflush(output);
    }
    while (TEExecutionState == TE_STATE_RUNNING) {
        if (makeProStep(false) < 0) {
            return -1;
        }
    }
    finishProRun(messages);
    return 0;
}

// The executor over the whole operations timeline, stopping at its end, conflicts reported.
void QuorInstSimulator::prepareProRun(FILE* messages)
{
    OWReportingInterval = 1;
    TESurpressConflicts = 0;
    TECurrentDateTime = getOpsTimelineStartTime();
    CRCurrentDateTime = TECurrentDateTime;
    TEStopAtDateTime = getOpsTimelineEndTime();
    TEStopTimeDefined = 1;
    if (messages != nullptr) {
        TESetErrorFile(messages);
    }
    TimelineExecutorInitialise();
    commandGeneration->generateResources();
}

// One step of executeTimelinePro: the initial pass at the prepared time, later ones one second
// on. An aborted executor closes the report files, cut off where it stopped, and releases the
// engine (-1).
int QuorInstSimulator::makeProStep(bool initialPass)
{
    TimelineExecutorTimeStepReset();
    if (!initialPass) {
        TECurrentDateTime += PRO_RUN_STEP;
        CRCurrentDateTime = TECurrentDateTime;
    }
    ConfigReaderTimeStep();
    TimelineExecutorTimeStep();
    core.simulationTimeStep();
    if (initialPass) {
        fireShellSignal();
    }
    OutputWriterTimeStep();
    if (TEExecutionState == TE_STATE_ABORTED) {
        closeRunFiles();
        executionCleanup();
        return -1;
    }
    return 0;
}

void QuorInstSimulator::finishProRun(FILE* messages)
{
    TimelineExecutorFinish();
    const int32_t firstFinishMessage = TENrOfDirectErrors;
    OutputWriterFinish();
    core.finaliseSimulation();
    reportOutputFileMessages(firstFinishMessage);
    TimelineExecutorCleanup();
    TEResetErrorFile();
    if (messages != nullptr && TETotalConflicts > 0) {
        std::fprintf(messages, "QUOR: %d conflicts detected during execution\n", TETotalConflicts);
    }
    closeReportFiles(messages);
    pluginApi->notifySimulationEnd();
}

int QuorInstSimulator::extractDownlinkTimeline()
{
    commandGeneration = quorng::InputReaderExt::Instance();
    writeDownlinkTraces(commandGeneration->getInstances(TIMELINE_INSTANCE_ACTION));
    return 0;
}

void QuorInstSimulator::writeDownlinkTraces(const std::vector<quorng::ITimelineInstance*>& actions) const
{
    FilePtr kabTrace(std::fopen(outputFilePath(KAB_LINK_TRACE_FILE).c_str(), "w"));
    FilePtr xbTrace(std::fopen(outputFilePath(XB_LINK_TRACE_FILE).c_str(), "w"));
    for (const quorng::ITimelineInstance* action : actions) {
        traceLinkState(*action, KAB_LINK_ACTION, kabTrace.get());
        traceLinkState(*action, XB_LINK_ACTION, xbTrace.get());
    }
}
