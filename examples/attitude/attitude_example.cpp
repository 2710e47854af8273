// The attitude example: configures the attitude generator for the Heron mission around
// Jupiter, loads an XML pointing timeline and writes it out as a SPICE attitude kernel.
//   attitude_example <input folder> <kernel folder> <output folder>
// Prints the session log and each call's answer; exits with 0 when every call answered 0,
// 1 when one did not (or the output folder cannot be created, or memory ran out outside the
// calls) and 2 on wrong usage.
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "AttitudeGenerationEngine.h"
#include "ReportHandler.h"

namespace {

// The frame of the spacecraft's attitude: FRAME_HERON_SPACECRAFT of the frames kernel heron.tf.
const int HERON_SPACECRAFT_FRAME = -960000;

bool createFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "attitude_example: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    }
    return !error;
}

bool succeeded(const char* call, int answer)
{
    std::printf("%s answered %d\n", call, answer);
    return answer == 0;
}

int runExample(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: attitude_example <input folder> <kernel folder> <output folder>\n");
        return 2;
    }
    const std::string inputs = argv[1];   // definitions, predefined blocks, pointing timeline
    const std::string kernels = argv[2];  // the kernels that write_heron_kernels wrote
    const std::string output = argv[3];   // the attitude kernel's folder, created when missing
    if (!createFolder(output)) {
        return 1;
    }

    ReportHandler log(0);                  // the session log: prints each message and collects it
    AttitudeGenerationEngine engine(log);  // the attitude front end, log module "AGE"

    // Configuration type "TilletIF", the definitions and predefined blocks, no attitude events,
    // and the SPICE kernels, loaded in this order.
    int answer = engine.init(inputs + "/definitions.xml", inputs + "/predefined_blocks.xml", "",
                             {kernels + "/heron_leapseconds.tls", kernels + "/heron_constants.tpc",
                              kernels + "/heron.tf", kernels + "/heron.tsc", kernels + "/heron_bodies.bsp"},
                             "TilletIF");
    if (!succeeded("init", answer)) {
        return 1;
    }
    // The whole timeline: no time window, blocks not resized, no progress callback.
    answer = engine.loadTimeline(inputs + "/pointing_timeline.xml", AbsTime(), AbsTime(), false, nullptr);
    if (!succeeded("loadTimeline", answer)) {
        return 1;
    }
    // Into <output folder>/attitude.bc, for the spacecraft's attitude frame, one sample a second.
    answer = engine.wrtiteCKFromTimeline(output, "attitude.bc", HERON_SPACECRAFT_FRAME, 1.0);
    if (!succeeded("wrtiteCKFromTimeline", answer)) {
        return 1;
    }
    std::printf("attitude kernel %s/attitude.bc covers %s to %s\n", output.c_str(),
                engine.getTimelineStartTime().toDisplayText().c_str(),
                engine.getTimelineEndTime().toDisplayText().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Each call of the front end answers memory that runs out with its failure code; the program's
    // own texts, and the log and the front end as they are made, may still run out of it.
    try {
        return runExample(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("attitude_example: out of memory\n", stderr);
        return 1;
    }
}
