// The session configuration reader on a JSON file, with its log collected and handed out as
// the exported functions do; and the library's answer of the session's files from the same file
// (its inputs, report folder and runtime error file), which gives every path as the system takes it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
    // Every path of the answer is one that the system can take: no NUL in it.
    const SessionFileList files = readSessionFileList(quorfuzz::scratchFolder(), path);
    std::vector<std::filesystem::path> paths = files.runtimeErrorFileWay;
    for (const SessionInputPath& input : sessionInputPaths(files.inputs)) {
        paths.push_back(input.path);
    }
    for (const std::filesystem::path& answered : paths) {
        if (answered.native().find('\0') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
