// The description reader on "fuzz.edf" (the file of the mission "Fuzz") read from a scratch
// base directory with its consistency checks, the configuration's cross-check against the
// description read, and the lookups of every record by label.
#include "CRDataChecker.h"
#include "CRErrorHandler.h"
#include "ConfigReader.h"
#include "DRErrorHandler.h"
#include "DescriptionReader.h"
#include "FuzzSupport.h"

namespace {

// The configuration every input is read with: the mission only, so that the description's
// default file name is "fuzz.edf" and every experiment is simulated.
const char *const kConfiguration = "Mission: Fuzz FZZ\n";

void readConfiguration()
{
    CRSetErrorFile(quorfuzz::discardStream());
    ConfigReaderSetBaseDir((quorfuzz::scratchFolder() + "/configuration").c_str());
    ConfigReaderInitialise();
}

void lookUpEveryRecord()
{
    for (int i = 0; i < DRGetNrOfExperiments(); i++) {
        DRExperiment_t *experiment = DRGetExperiment(i);
        const char *label = experiment->label;
        DRGetExperimentL(label);
        for (int m = 0; m < DRGetNrOfModules(experiment); m++) {
            DRModule_t *module = DRGetModule(experiment, m);
            DRGetModuleL(label, module->label);
            for (int s = 0; s < DRGetNrOfModuleStates(module); s++) {
                DRGetModuleStateL(label, module->label, DRGetModuleState(module, s)->label);
            }
        }
        for (int m = 0; m < DRGetNrOfModes(experiment); m++) {
            DRGetModeL(label, DRGetMode(experiment, m)->label);
        }
        for (int a = 0; a < DRGetNrOfActions(experiment); a++) {
            DRGetActionL(label, DRGetAction(experiment, a)->label);
        }
        for (int p = 0; p < DRGetNrOfParameters(experiment); p++) {
            DRParameter_s *parameter = DRGetParameter(experiment, p);
            DRGetParameterL(label, parameter->label, DRGetActionL(label, parameter->action));
        }
        for (int c = 0; c < DRGetNrOfConstraints(experiment); c++) {
            DRGetConstraintL(label, DRGetConstraint(experiment, c)->label);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quorfuzz::loadEngineUnits();
    quorfuzz::writeScratchText("configuration/quor.cfg", kConfiguration);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quorfuzz::runInput([&] {
        quorfuzz::writeScratchFile("fuzz.edf", data, size);
        readConfiguration();
        DRSetErrorFile(quorfuzz::discardStream());
        DescriptionReaderSetBaseDir(quorfuzz::scratchFolder().c_str());
        if (DescriptionReaderInitialise() >= QUOR_ERROR) {
            return;
        }
        ConfigReaderCrossCheck(1, 0);
        lookUpEveryRecord();
    });
    ConfigReaderCleanup();
    DescriptionReaderCleanup();
    return 0;
}
