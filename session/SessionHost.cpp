/*
 * Connects the session's record of files to a listening host in two ways: setSessionHost installs
 * a hook that passes on an output as the session opens it, and sessionOutputFiles answers the
 * outputs on request. Both turn the record's integer codes into the host's enums, where a code
 * that is not named falls to the default branch.
 */
#include "SessionHost.h"

#include "MessageOutput.h"
#include "QUORSessionFiles.h"
#include "SessionProcess.h"

namespace {

SessionOutputFile::Role outputRole(int32_t role)
{
    switch (role) {
    case QUOR_SESSION_REPORT_FILE:
        return SessionOutputFile::Role::reportFile;
    case QUOR_SESSION_RUNTIME_ERROR_FILE:
        return SessionOutputFile::Role::runtimeErrorFile;
    default:
        return SessionOutputFile::Role::outputFile;
    }
}

SessionOutputFile::Writing outputWriting(int32_t writing)
{
    switch (writing) {
    case QUOR_OUTPUT_WHOLE:
        return SessionOutputFile::Writing::whole;
    case QUOR_OUTPUT_NOT_WHOLE:
        return SessionOutputFile::Writing::notWhole;
    default:
        return SessionOutputFile::Writing::underWay;
    }
}

void tellOutputOpened(int32_t role, const char* path)
{
    // Asked at each call, since the hook is installed before the host is set; with no host the
    // opening goes untold.
    if (SessionHost* host = MessageOutput::host()) {
        host->outputOpened(outputRole(role), path);
    }
}

}  // namespace

void setSessionHost(SessionHost* host, PrintedMessages printed)
{
    QUORSessionOutputHook = host != nullptr ? &tellOutputOpened : nullptr;
    MessageOutput::setHost(host, printed);
}

std::vector<SessionOutputFile> sessionOutputFiles()
{
    std::vector<SessionOutputFile> outputs;
    if (sessionInAnotherProcess()) {
        return outputs;
    }
    QUORVisitSessionFiles(
        [](const QUORSessionFile_t* file, void* context) {
            // Inputs are left out here because outputRole would turn their role into outputFile.
            if (file->role != QUOR_SESSION_INPUT) {
                static_cast<std::vector<SessionOutputFile>*>(context)->push_back(
                    {outputRole(file->role), file->path, outputWriting(file->writing)});
            }
        },
        &outputs);
    return outputs;
}
