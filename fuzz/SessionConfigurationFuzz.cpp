// The session configuration reader on a JSON file, with its log collected and handed out as
// the exported functions do; and the library's answer of the session's files from the same file
// (its inputs, report folder and runtime error file).
#include "AppConfiguration.h"
#include "FuzzSupport.h"
#include "ReportHandler.h"
#include "SessionFileList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = quorfuzz::writeScratchFile("session.json", data, size);
    ReportHandler log(0);
    AppConfiguration configuration(log);
    configuration.rootPath = quorfuzz::scratchFolder();
    configuration.readFromJsonFile(path);
    configuration.sessionConfiguration.simulationConfiguration.filterStartTime.toDisplayText();
    log.getErrorJson().dump();
    readSessionFileList(quorfuzz::scratchFolder(), path);
    return 0;
}
