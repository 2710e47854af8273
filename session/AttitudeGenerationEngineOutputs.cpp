// The engine's operations on the generator's timeline once it is initialised: loading an
// XML timeline, its time range, stepping and simulating it, and writing it out.
#include "AttitudeGenerationEngine.h"

#include <new>

#include "VeldInterface.h"

namespace fs = std::filesystem;

int AttitudeGenerationEngine::loadTimeline(std::string ptrFile, AbsTime filterStart, AbsTime filterEnd, bool resize,
                                           orvo::ProgressHandlerIF* progress)
try {
    bool exists = false;
    // The order matters: without a wrapper the file system is not queried and the "not
    // initialized" message is the only one logged.
    if (!isInitialized() || !entryExists(ptrFile, exists)) {
        return -1;
    }
    if (!exists) {
        logMessage(MessageInstance::SEVERITY_ERROR, "XML PTR timeline file does't exist");
        logMessage(MessageInstance::SEVERITY_INFO, "Cannot open file: " + ptrFile);
        return -1;
    }
    // Reached only for an existing file, so a mistyped name leaves the previously stored filter in
    // place.
    m_timelineSegment.setTimeFilter(filterStart, filterEnd, resize);
    return m_veldInterface->loadTimeline(ptrFile, progress);
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

AbsTime AttitudeGenerationEngine::getTimelineStartTime()
{
    // Without a wrapper the caller gets a default-constructed AbsTime, as these two getters have
    // no code to answer with.
    return isInitialized() ? m_veldInterface->getTimelineStartTime() : AbsTime();
}

AbsTime AttitudeGenerationEngine::getTimelineEndTime()
{
    return isInitialized() ? m_veldInterface->getTimelineEndTime() : AbsTime();
}

int AttitudeGenerationEngine::simTimelineStep(AbsTime time, orvo::TimelineDefinitions::AttitudeData_s& data)
try {
    if (!isInitialized()) {
        return -1;
    }
    // The result travels through data, which stays untouched when the engine is not initialised.
    m_veldInterface->simTimelineStep(time, data);
    return 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int AttitudeGenerationEngine::simulateTimeline()
try {
    if (!isInitialized()) {
        return -1;
    }
    // The false flag and empty name ask for a run without a simulation file; the overload that
    // takes a file name passes true and that name.
    m_veldInterface->simulateTimeline(false, "");
    return 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int AttitudeGenerationEngine::simulateTimeline(std::string outputFile)
try {
    // An empty name means that no file is wanted, so it is handed to the plain form, which makes
    // its own initialisation check.
    if (outputFile.empty()) {
        return simulateTimeline();
    }
    if (!isInitialized()) {
        return -1;
    }
    // A bare file name has no folder, which counts as missing.
    const fs::path folder = fs::path(outputFile).parent_path();
    bool exists = false;
    // For "out/sim.txt" the folder is "out" and is looked up. For "sim.txt" it is empty, the
    // lookup is skipped, and exists keeps its initial false, which leads to the message below.
    if (!folder.empty() && !entryExists(folder, exists)) {
        return -1;
    }
    if (!exists) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Output path does't exist");
        logMessage(MessageInstance::SEVERITY_INFO, "Cannot locate path: " + folder.string());
        return -1;
    }
    // The wrapper's answer is reduced to two values: negative becomes -1, anything else 0.
    return m_veldInterface->simulateTimeline(true, outputFile) < 0 ? -1 : 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int AttitudeGenerationEngine::writeTimeline(const char*& text)
try {
    // When the engine is not initialised, text keeps the value the caller gave it, so the answer
    // has to be checked before text is used.
    return isInitialized() ? m_veldInterface->writeTimeline(text) : -1;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

// An entry already at the target path is settled first and goes to replaceSpiceCK; with no such
// entry the folder must exist and generateSpiceCK writes a new file. Both answers are reduced to 0
// or -1.
int AttitudeGenerationEngine::wrtiteCKFromTimeline(std::string directory, std::string fileName, int frameId,
                                                   double samplingTime)
try {
    if (!isInitialized()) {
        return -1;
    }
    const std::string kernelPath = directory + "/" + fileName;
    logMessage(MessageInstance::SEVERITY_INFO, "Writing Attitude Spice CK File: " + kernelPath);
    // An empty folder name would put the kernel at the file-system root: it counts as missing.
    bool folderExists = false;
    if (!directory.empty()) {
        std::error_code error;
        // The status is that of the entry itself, without following a link. A link to a regular
        // file is thus seen as a link, and acceptOldKernel refuses it.
        const fs::file_status kernel = fs::symlink_status(kernelPath, error);
        // The type is tested before the error because a missing entry can also set the error code.
        // For a new file that is the normal case and must not be reported as a failure; other
        // errors, such as refused access, are logged and end the operation.
        if (kernel.type() != fs::file_type::not_found) {
            if (error) {
                logFileSystemError(error, kernelPath);
                return -1;
            }
            if (!acceptOldKernel(kernelPath, kernel)) {
                return -1;
            }
            return m_veldInterface->replaceSpiceCK(directory, fileName, frameId, samplingTime) < 0 ? -1 : 0;
        }
        // No entry was found at the target, which leaves open whether the file alone is missing or
        // its folder too. This lookup tells the two apart.
        if (!entryExists(directory, folderExists)) {
            return -1;
        }
    }
    if (!folderExists) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Ck file path does't exist");
        logMessage(MessageInstance::SEVERITY_INFO, "Cannot locate path: " + directory);
        return -1;
    }
    return m_veldInterface->generateSpiceCK(directory, fileName, frameId, samplingTime) < 0 ? -1 : 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

// The old kernel is not deleted first: the new one replaces it only once it is written whole, so
// that a writing that fails leaves it as it was.
bool AttitudeGenerationEngine::acceptOldKernel(const std::string& kernelPath, const fs::file_status& kernel)
{
    // Logged for every kind of existing entry. A regular file is then followed by the INFO line
    // and true, anything else by the ERROR line and false.
    logMessage(MessageInstance::SEVERITY_WARNING, "CK file already exists");
    // Only a regular file is replaced: a folder, a link or a device stays as it is.
    if (!fs::is_regular_file(kernel)) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Cannot overwrite the entry: " + kernelPath);
        return false;
    }
    logMessage(MessageInstance::SEVERITY_INFO, "Overwriting the file: " + kernelPath);
    return true;
}

int AttitudeGenerationEngine::writeAttitudeTxtFromTimeline(std::string file, double step)
try {
    if (!isInitialized()) {
        return -1;
    }
    logMessage(MessageInstance::SEVERITY_INFO, "Writing Attitude Text File: " + file);
    // The wrapper's answer is returned unchanged, unlike the kernel writer above, which reduces it
    // to 0 or -1.
    return m_veldInterface->writeAttitudeToTxt(file, step, false);
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int AttitudeGenerationEngine::writeWrenInputs(std::string& parametersFile, std::string& attitudeFile)
try {
    if (!isInitialized()) {
        return -1;
    }
    logMessage(MessageInstance::SEVERITY_INFO,
               "Writing Wren Input Params: " + parametersFile + " and attitude file: " + attitudeFile);
    // Both names are passed on by reference, and the wrapper's answer is returned as it is.
    return m_veldInterface->writeWrenInputs(parametersFile, attitudeFile);
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}
