// The timeline file reader on one input read as each kind of timeline file in turn, from a
// scratch base directory: an instrument timeline ("fuzz.itl", pointing allowed), a pointing
// timeline ("fuzz.ptr") in free and in strict flight-dynamics mode, and a payload operation
// request ("fuzz.por"), a custom attitude file and a GSEP attitude file; the contents decide the
// kind where they show one. Every read starts
// from empty lists, header values, loaded files and messages; then the getters of every list
// the read filled. The description of the engine-core set-up gives the experiments.
#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "FuzzSupport.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileReader.h"
#include "InputReader.h"

namespace {

const char *const kConfiguration = "Mission: Fuzz FZZ\n";

// How one read takes the input.
struct Reading {
    const char *fileName;
    int32_t pointingOnly;
    int32_t strictPointing;
    int32_t customFile;
    int32_t gsepFile;
};

const Reading kReadings[] = {
    {"fuzz.itl", 0, 0, 0, 0},
    {"fuzz.ptr", 1, 0, 0, 0},
    {"fuzz.ptr", 1, 1, 0, 0},
    {"fuzz.por", 0, 0, 0, 0},
    {"fuzz.att", 1, 0, 1, 0},
    {"FUZZ_ATTITU_KLP0N1H1_MNOPQR_00001.txt", 1, 0, 0, 1},
};

const std::string &timelineFolder()
{
    static const std::string folder = quorfuzz::scratchFolder() + "/timeline";
    return folder;
}

void getEveryRecord()
{
    for (int32_t i = 0; i < IRGetNrOfTimelineEntries(); i++) {
        IRTimelineEntry_t *entry = IRGetTimelineEntry(i);
        IRGetTimeEntry(entry);
        IRGetEventEntry(entry);
        IRGetActionDef(entry);
        IRGetIncludeFile(entry);
        IRGetCommentDef(entry);
    }
    for (int32_t i = 0; i < IRGetNrOfPointingRequests(); i++) {
        IRGetPointingDef(IRGetPointingRequest(i));
    }
    for (int32_t i = 0; i < IRGetNrOfLoadedFiles(); i++) {
        IRGetLoadedFile(i);
    }
    IRHasUnresolvedTimelineRequest();
    IRHasUnresolvedPointingRequest();
}

void readAs(const Reading &reading)
{
    quorfuzz::runInput([&] {
        IRSetErrorFile(quorfuzz::discardStream());
        IRSetBaseDirectory(timelineFolder().c_str());
        CRPTRStricktZEMBLAInput = reading.strictPointing;
        IRFileReaderProcessFile(reading.fileName, IR_INCLUDE_GLOBAL, nullptr, 0, "", reading.pointingOnly, 0.0, 1, 0,
                                nullptr, reading.customFile, reading.gsepFile);
        getEveryRecord();
    });
    CRPTRStricktZEMBLAInput = 0;
    quorfuzz::resetInputReader();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quorfuzz::loadEngineSetup(kConfiguration);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every name holds the input before the first read, so that a file including another of
    // them reads this input, not an earlier one.
    for (const Reading &reading : kReadings) {
        quorfuzz::writeScratchFile(std::string("timeline/") + reading.fileName, data, size);
    }
    for (const Reading &reading : kReadings) {
        readAs(reading);
    }
    return 0;
}
