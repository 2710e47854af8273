// The resource baseline file reader: one input read as a resource baseline file included by an
// instrument timeline (the file handed over open at its start), against the one experiment of
// the engine-core set-up. Then the baseline is advanced over a few steps around the observations
// read, with every getter asked at each, and the envelopes of each observation are written back as
// the generator writes them. Every input starts from an empty timeline, messages and baseline.
#include <cstdio>
#include <sstream>
#include <string>

#include "ExperimentResources.h"
#include "FuzzSupport.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "InputReader.h"
#include "ResourceBaselineReader.h"
#include "TimelineExecutor.h"

namespace {

const char *const kConfiguration = "Mission: Fuzz FZZ\n";

void askGetters()
{
    for (int experiment = -1; experiment <= 1; experiment++) {
        for (int flow = -1; flow <= 1; flow++) {
            double value = 0.0;
            double pointValue = 0.0;
            QUORBool_t reached = 0;
            quorngGetExpPowerResource(experiment, &value);
            quorngGetExpDataRateResource(experiment, &value, flow);
            quorngGetExpDataVolumeResource(experiment, &value, flow, &reached, &pointValue);
        }
    }
}

// Steps at the start, middle and end of every observation read, and one after the last.
void advanceAndWrite(quorng::ResourceBaselineReader *reader)
{
    for (const auto &resources : reader->getExperimentResources()) {
        for (const auto &observation : resources->getConsumers()) {
            const double start = observation->getStartTime();
            const double end = observation->getEndTime();
            for (double time : {start, (start + end) / 2.0, end, end + 1.0}) {
                TECurrentDateTime = time;
                quorngUpdateResourceBaseline();
                askGetters();
            }
            std::stringstream text;
            for (quorng::ResourceEnvelope *envelope : {observation->getPowerEnvelope(), observation->getDataRateEnvelope(),
                                                       observation->getDataVolumeEnvelope()}) {
                if (envelope != nullptr) {
                    envelope->writeToFile(text);
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quorfuzz::loadEngineSetup(kConfiguration);
    TEDeltaTime = 10.0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = quorfuzz::writeScratchFile("RBF_fuzz.rbf", data, size);
    quorfuzz::runInput([&] {
        IRSetErrorFile(quorfuzz::discardStream());
        quorng::ResourceBaselineReader *reader = quorng::ResourceBaselineReader::Instance();
        FILE *file = fopen(path.c_str(), "rb");
        if (file != nullptr) {
            quorngReadResourceBaseline(file, 4);
            fclose(file);
        }
        advanceAndWrite(reader);
    });
    delete quorng::ResourceBaselineReader::Instance();
    quorfuzz::resetInputReader();
    return 0;
}
