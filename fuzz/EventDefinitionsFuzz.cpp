// The event definition file reader: "events.fuzz.def" (the file of the mission "Fuzz") read
// from a scratch directory by the event handler's initialisation of its definitions, with the
// files it includes, the checks of the definitions and the building of the state list (a
// state per field of view of the described camera for engine events, the configured derived,
// related and output events); then the lookups of every definition by name and state label.
#include "ConfigReader.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "FuzzSupport.h"

namespace {

// Derived, related and output events named after the events of the tests' definition files.
const char *const kConfiguration = "Mission: Fuzz FZZ\n"
                                   "Related_events: PASS SLEW\n"
                                   "Derived_event: MANOEUVRE NOT SLEW AND PASS 1 5\n"
                                   "Derived_event: OBS ECLIPSE OR PASS\n"
                                   "Output_events: PASS SLEW OBS\n";

// A flight-dynamics event description: from its fifth character on, the sub-event key "AB" of
// the tests' eclipse events, which selects among the definitions sharing a POR label.
const char *const kDescriptionText = "UMBSAB_0001 eclipse by the moon";

void lookUpLabel(const char *label)
{
    int isActive = 0;
    char key[EH_LABEL_LENGTH];
    EventHandlerGetEventDef(label, &isActive);
    EHGetEventDefByState(label, kDescriptionText, &isActive, key);
    EventHandlerGetEventState(label, "CAMERA", "WIDE", &isActive);
}

void lookUpEveryDefinition()
{
    for (int i = 0; i < EHGetNrOfEventDefs(); i++) {
        const EHEventDef_t *definition = EHGetEventDefByIndex(i);
        EventHandlerGetEventLabel(definition->eventName);
        for (const char *label : {definition->activeLabel, definition->inactiveLabel, definition->porActiveLabel,
                                  definition->porInactiveLabel}) {
            lookUpLabel(label);
        }
        int nrOfStates = 0;
        EHGetFirstStateOfDef(i, &nrOfStates);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quorfuzz::loadEngineSetup(kConfiguration);
    CRComputeDerivedEvents = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quorfuzz::runInput([&] {
        quorfuzz::writeScratchFile("events/events.fuzz.def", data, size);
        EHSetErrorFile(quorfuzz::discardStream());
        EventHandlerSetDefDir((quorfuzz::scratchFolder() + "/events").c_str());
        EHGlobalEventSource = EHQUOREventSource = EH_SOURCE_COMPUTED;
        EHFixedEventSource = EHPTBEventSource = EH_SOURCE_INPUT_FILE;
        EventHandlerInitDefinitions();
        lookUpEveryDefinition();
    });
    EventHandlerCleanup();
    return 0;
}
