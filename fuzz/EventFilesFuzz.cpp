// The input event file reader: one input read from a scratch directory as an engine event file
// ("fuzz.evf") and as a flight-dynamics event file ("EVTF_fuzz"); the contents decide the kind
// where they show one. The files may include each other. Every read starts from empty input
// events, state records, loaded files and messages, read contexts and header values, and ends
// with the completion of the input event list. The definitions (after the tests' reader
// definitions: fixed, global, PTB and engine events, with sub-events, POR labels and a
// COMBINED event) are read once.
#include <cstdlib>
#include <string>

#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHFileReader.h"
#include "EventHandler.h"
#include "FuzzSupport.h"

namespace {

const char *const kConfiguration = "Mission: Fuzz FZZ\n";

const char *const kDefinitions =
    "10    PASS        AOS        LOS       ACQS  LOSS  FALSE  -   0     FIXED   CONTINUOUS  INACTIVE\n"
    "11    ECLIPSE     ECL_ON     ECL_OFF   UMBS  UMBE  TRUE   -   0     GLOBAL  CONTINUOUS  INACTIVE\n"
    "12    ECLIPSE_AB  AB_ON      AB_OFF    UMBS  UMBE  FALSE  AB  4     GLOBAL  CONTINUOUS  INACTIVE\n"
    "13    PERICENTRE  PERIAPSIS  -         PERI  -     FALSE  -   0     FIXED   MOMENTARY   INACTIVE\n"
    "14    MANOEUVRE   MAN_ON     MAN_OFF   MANS  MANE  FALSE  -   0     FIXED   COMBINED    INACTIVE\n"
    "15    CRUISE      CRUISE     -         CRUI  -     FALSE  -   0     GLOBAL  MOMENTARY   INACTIVE\n"
    "20    SLEW        SLEW_ON    SLEW_OFF  -     -     FALSE  -   0     PTB     CONTINUOUS  INACTIVE\n"
    "21    OBS         OBS_ON     OBS_OFF   -     -     TRUE   3   1000  PTB     CONTINUOUS  INACTIVE\n"
    "4900  FOV_VIEW    FOV_ON     FOV_OFF   -     -     FALSE  -   0     QUOR    CONTINUOUS  INACTIVE\n";

const char *const kFileNames[] = {"fuzz.evf", "EVTF_fuzz"};

const std::string &inputFolder()
{
    static const std::string folder = quorfuzz::scratchFolder() + "/input_events";
    return folder;
}

void readAs(const char *fileName)
{
    quorfuzz::runInput([&] {
        EHSetErrorFile(quorfuzz::discardStream());
        EHSetInBaseDirectory(inputFolder().c_str());
        EHInitialiseSyntaxData();
        EHFileReaderProcessFile(fileName, 0.0);
        EHCompleteSyntaxData();
    });
    EHReleaseInputEvents();
    EventHandlerResetStates();
    EHResetLoadedFiles();
    EHResetErrorBuffer();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quorfuzz::loadEngineSetup(kConfiguration);
    quorfuzz::writeScratchText("definitions/events.fuzz.def", kDefinitions);
    EHSetErrorFile(quorfuzz::discardStream());
    EventHandlerSetDefDir((quorfuzz::scratchFolder() + "/definitions").c_str());
    EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = EH_SOURCE_INPUT_FILE;
    EventHandlerInitDefinitions();
    if (EHGetNrOfEventDefs() == 0) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Both names hold the input before the first read, so that a file including the other
    // reads this input, not an earlier one.
    for (const char *fileName : kFileNames) {
        quorfuzz::writeScratchFile(std::string("input_events/") + fileName, data, size);
    }
    for (const char *fileName : kFileNames) {
        readAs(fileName);
    }
    return 0;
}
