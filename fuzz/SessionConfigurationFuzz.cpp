// The session configuration reader on a JSON file, with its log collected and handed out as
// the exported functions do; and quor-run's own reading of the same file for its report folder,
// runtime error file and inputs.
#include "../host/SessionFiles.h"
#include "AppConfiguration.h"
#include "FuzzSupport.h"
#include "ReportHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = quorfuzz::writeScratchFile("session.json", data, size);
    ReportHandler log(0);
    AppConfiguration configuration(log);
    configuration.rootPath = quorfuzz::scratchFolder();
    configuration.readFromJsonFile(path);
    configuration.sessionConfiguration.simulationConfiguration.filterStartTime.toDisplayText();
    log.getErrorJson().dump();
    quorrun::SessionFiles files;
    files.read(quorfuzz::scratchFolder(), path);
    return 0;
}
