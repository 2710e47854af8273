#include "GenericDefFile.h"

#include <cstring>

#include "ActivityDefinitionFile.h"
#include "IRErrorHandler.h"
#include "IRFileReader.h"
#include "IRRecordMemory.h"
#include "InputReaderExt.h"
#include "ObservationDefinitionFile.h"
#include "QUORGlobal.h"
#include "QUOROpenFileChain.h"
#include "QUOROwned.h"
#include "TimelineEntryDefinition.h"
#include "Utils.h"

namespace quorng {

namespace {

void releaseChainPath(void* block)
{
    IRFreeSafeMemory(&block);
}

// The definition files being read, by canonical path, so that a file including itself (under
// any name or through a link) is refused and includes cannot nest without bound.
QUOROpenFileChain_t openDefinitionFiles = {IRAllocateMemory, releaseChainPath, {}, 0};

std::string joinPath(const std::string& directory, const std::string& fileName)
{
    return directory + "/" + fileName;
}

// Opens the file of the name in the directory (GenericDefFile::readPath) for binary input through
// the engine core's input opener; a name too long for the traces, a missing file, or anything but
// a regular file (a folder's reading would throw, a named pipe's opening would wait for a writer, a
// device would read without end) stays closed. A file that exists but cannot be opened, or that
// the session writes (its runtime error file, which its opening emptied), aborts the call.
void openForReading(DefinitionFileStream& input, const std::string& fileName, const std::string& directory)
{
    const std::optional<std::string> path = GenericDefFile::readPath(fileName, directory);
    if (path) {
        input.open(*path);
    }
}

// The text of the first "FileType:" line of the stream, trimmed; empty without one.
std::string fileTypeOf(std::istream& input)
{
    std::string line;
    while (Utils::safeGetline(input, line)) {
        if (Utils::lineIsComment(line, GenericDefFile::BLANKS)) {
            continue;
        }
        const size_t found = line.find("FileType:");
        if (found != std::string::npos) {
            return Utils::trim(line.substr(found + std::strlen("FileType:")), GenericDefFile::WHITE_SPACE);
        }
    }
    return "";
}

// The Error of a reading of the file at path that failed with the error number.
std::string readFailure(const std::string& path, int error)
{
    return "Cannot read file " + path + ": " + std::strerror(error);
}

// The "FileType:" of the file, read and closed again before its reader opens it, so that the
// file is never open twice at once; false when it does not open. *readError holds the error
// number of a reading that failed (0 when none did): the kind is then not known.
bool readFileType(const std::string& fileName, const std::string& directory, std::string& kind, int* readError)
{
    DefinitionFileStream input;
    openForReading(input, fileName, directory);
    if (!input.isOpen()) {
        return false;
    }
    kind = fileTypeOf(input);
    *readError = input.readError();
    return true;
}

// A new reader of the kind that the "FileType:" line names.
GenericDefFile* newReaderOfKind(const std::string& kind, const std::string& fileName, const std::string& directory)
{
    if (kind == "OBSERVATION") {
        return new ObservationDefinitionFile(fileName, directory);
    }
    if (kind == "ACTIVITY") {
        return new ActivityDefinitionFile(fileName, directory);
    }
    return new GenericDefFile(fileName, directory);
}

}  // namespace

// The reader of the file's kind: observations, activities, or the frame's own keywords only. The
// reader opens the file again; should the file no longer open then (removed in between), the
// opening fails as the first one would, rather than leave a reader that reads nothing. A file
// whose kind could not be read for a reading that failed has no reader either, and its Error
// names the reason.
GenericDefFile* GenericDefFile::openFile(const std::string& fileName, const std::string& directory)
{
    const std::string path = joinPath(directory, fileName);
    std::string kind;
    int readError = 0;
    const bool opened = readFileType(fileName, directory, kind, &readError);
    GenericDefFile* reader = opened && readError == 0 ? newReaderOfKind(kind, fileName, directory) : nullptr;
    if (reader != nullptr && !reader->inputStream.isOpen()) {
        delete reader;
        reader = nullptr;
    }
    if (reader == nullptr) {
        const std::string error = readError != 0 ? readFailure(path, readError) : "Could not open file: " + path;
        IRReportError(QUOR_ERROR, QUOR_TRACE_NONE, error.c_str());
    }
    return reader;
}

std::optional<std::string> GenericDefFile::readPath(const std::string& fileName, const std::string& directory)
{
    const std::string path = joinPath(directory, fileName);
    return path.size() < QUOR_MAX_FILENAME_LENGTH ? std::optional<std::string>(path) : std::nullopt;
}

void GenericDefFile::resetOpenFiles()
{
    QUOROpenFileChainReset(&openDefinitionFiles);
}

GenericDefFile::GenericDefFile(const std::string& fileName, const std::string& directory)
    : fileName(fileName),
      directory(directory),
      fileLevel(),
      traced(true),
      nextLinePosition(0),
      lineStartPosition(0),
      lineCounter(0),
      pendingCalls(nullptr),
      nrOfPendingCalls(0),
      averageAllowed(false),
      flowAllowed(false)
{
    openForReading(inputStream, fileName, directory);
    IRPushTraceFile(fileName.c_str());
    addKeyword<GenericDefFile, &GenericDefFile::processInclude>("Include:", this);
    addKeyword<GenericDefFile, &GenericDefFile::processFileTypeKeyword>("FileType:", this);
    addKeyword<GenericDefFile, &GenericDefFile::processLoadLibrary>("LoadLibrary:", this);
    addKeyword<GenericDefFile, &GenericDefFile::processLoadExpLibrary>("LoadExpLibrary:", this);
    addKeyword<GenericDefFile, &GenericDefFile::processModifyTimelineFuncKeyword>("ModifyTimelineFunc:", this);
    // The file level of embedded timelines: a timed level of a timeline body whose relative
    // times stay relative, with no time window and no pointing requests.
    fileLevel.includeType = IR_INCLUDE_TIMED;
    fileLevel.fileType = IR_FILE_ITL;
    fileLevel.fileState = IR_STATE_BODY;
    fileLevel.hasRefDate = 1;
}

GenericDefFile::~GenericDefFile()
{
    for (auto& keyword : keywords) {
        delete keyword.second;
    }
    for (GenericDefFile* reader : includedReaders) {
        delete reader;
    }
    // Calls still pending belong to a definition that an aborted call never completed.
    releasePendingCalls();
    popTrace();
}

// A reader whose file did not open, or that was never processed, leaves the trace stack too.
void GenericDefFile::popTrace()
{
    if (traced) {
        IRPopTraceFile();
        traced = false;
    }
}

bool GenericDefFile::process()
{
    const bool read = readLines();
    popTrace();
    return read;
}

bool GenericDefFile::readLines()
{
    if (!inputStream.isOpen()) {
        return false;
    }
    const bool topLevel = openDefinitionFiles.nrOfFiles == 0 &&
                          QUOROpenFileChainEnter(&openDefinitionFiles, directory.c_str(), fileName.c_str()) ==
                              QUOR_CHAIN_ENTERED;
    // The top-level file leaves the chain when its reading ends, also when the call is aborted.
    const QUOROwned<QUOROpenFileChain_t> leave(topLevel ? &openDefinitionFiles : nullptr, QUOROpenFileChainLeave);
    inputStream.clear();
    nextLinePosition = 0;
    lineStartPosition = 0;
    lineCounter = 0;
    inputStream.seekg(0);
    std::string line;
    while (Utils::safeGetline(inputStream, line)) {
        lineStartPosition = nextLinePosition;
        nextLinePosition = inputStream.tellg();
        lineCounter++;
        IRSetTraceStackLineNumber(lineCounter);
        if (!Utils::lineIsComment(line, BLANKS)) {
            dispatch(line);
        }
    }
    // A reading that failed, wherever the reader read, ended the file there: it was not read whole.
    if (inputStream.readError() != 0) {
        give(QUOR_ERROR, readFailure(getFullFileName(), inputStream.readError()));
    }
    // The file is read whole: the reader, which the definitions keep, holds no descriptor.
    inputStream.close();
    return true;
}

// Runs the handler of the first keyword, in byte order, that the line holds, with the stream
// standing after the keyword.
void GenericDefFile::dispatch(const std::string& line)
{
    for (const auto& keyword : keywords) {
        if (line.find(keyword.first) != std::string::npos) {
            inputStream.clear();
            inputStream.seekg(lineStartPosition + static_cast<std::streamoff>(keyword.first.size()));
            (*keyword.second)();
            inputStream.clear();
            inputStream.seekg(nextLinePosition);
            return;
        }
    }
    std::ostringstream message;
    message << "Invalid keyword found: " << line << "\n" << "Valid Keywords for this filetype are: " << "\n";
    listKeywords(message);
    reportError(message);
}

std::string GenericDefFile::readKeywordItems()
{
    std::string rest;
    Utils::safeGetline(inputStream, rest);
    return Utils::trim(rest, WHITE_SPACE);
}

bool GenericDefFile::readBlockLine(std::string& line)
{
    if (!Utils::safeGetline(inputStream, line)) {
        return false;
    }
    lineCounter++;
    return true;
}

void GenericDefFile::markEndOfBlock()
{
    if (inputStream.eof()) {
        // The block ran to the end of the file: the reader's loop ends there too.
        inputStream.clear();
        inputStream.seekg(0, std::ios::end);
    }
    nextLinePosition = inputStream.tellg();
}

void GenericDefFile::processInclude()
{
    const std::string name = readKeywordItems();
    if (name.empty()) {
        std::ostringstream message;
        message << "Missing filename in Include:";
        reportError(message);
        return;
    }
    switch (QUOROpenFileChainEnter(&openDefinitionFiles, directory.c_str(), name.c_str())) {
    case QUOR_CHAIN_RECURSIVE: {
        std::ostringstream message;
        message << "Recursive include of file " << name;
        reportError(message);
        return;
    }
    case QUOR_CHAIN_TOO_DEEP: {
        std::ostringstream message;
        message << "Too many include levels for file " << name;
        reportError(message);
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Include files can be nested at most 64 deep");
        return;
    }
    default: {
        const QUOROwned<QUOROpenFileChain_t> leave(&openDefinitionFiles, QUOROpenFileChainLeave);
        includeFile(name);
    }
    }
}

void GenericDefFile::includeFile(const std::string& name)
{
    GenericDefFile* included = openFile(name, directory);
    if (included == nullptr) {
        std::ostringstream message;
        message << "Could not open Include: " << name;
        reportError(message);
        return;
    }
    includedReaders.push_back(included);
    included->process();
    inputStream.clear();
    inputStream.seekg(nextLinePosition);
}

void GenericDefFile::processFileTypeKeyword()
{
}

void GenericDefFile::processLoadLibrary()
{
    const std::string name = readKeywordItems();
    InputReaderExt* extension = InputReaderExt::Instance();
    if (extension->getEnablePlugins()) {
        extension->addLibrary(name);
    }
}

void GenericDefFile::processLoadExpLibrary()
{
    std::vector<std::string> words;
    Utils::splitString(readKeywordItems(), words, " ");
    InputReaderExt* extension = InputReaderExt::Instance();
    if (words.size() == 2 && extension->getEnablePlugins()) {
        extension->addExpLibrary(words[0], words[1]);
    }
}

void GenericDefFile::processModifyTimelineFuncKeyword()
{
    const std::string name = readKeywordItems();
    std::ostringstream message;
    InputReaderExt* extension = InputReaderExt::Instance();
    if (name.empty()) {
        message << "No plugin function was specified";
    } else if (extension->getEnablePlugins() && !extension->addModificationTimelinePlugin(name)) {
        message << "Could not find plugin function " << name;
    } else {
        return;
    }
    reportError(message);
}

void GenericDefFile::givePendingCallsTo(TimelineEntryDefinition& definition)
{
    definition.setParameters(pendingCalls, nrOfPendingCalls);
    pendingCalls = nullptr;
    nrOfPendingCalls = 0;
}

void GenericDefFile::releasePendingCalls()
{
    Utils::cleanupParameterCall(pendingCalls, nrOfPendingCalls);
    pendingCalls = nullptr;
    nrOfPendingCalls = 0;
}

bool GenericDefFile::claimExperimentFunction(const std::string& experiment, const std::string& name, bool pointing)
{
    InputReaderExt* extension = InputReaderExt::Instance();
    std::ostringstream message;
    const bool registered = pointing ? extension->isExpPTRPluginRegistered(experiment, name)
                                     : extension->isExpTimelinePluginRegistered(experiment, name);
    if (!registered) {
        message << name << " not registered in " << experiment << " plugin";
    } else if (!(pointing ? extension->addExpPTRPlugin(experiment, name)
                          : extension->addExpTimelinePlugin(experiment, name))) {
        message << name << " already registered for another observation";
    } else {
        return true;
    }
    reportError(message);
    return false;
}

void GenericDefFile::reportError(const std::ostringstream& message)
{
    report(QUOR_ERROR, message);
}

void GenericDefFile::reportFatal(const std::ostringstream& message)
{
    report(QUOR_FATAL, message);
}

// Once a reading of the file failed, what the reader read last was cut short: its complaints
// about that text are left out, and the read error, given at the end of the file, tells why.
void GenericDefFile::report(int32_t severity, const std::ostringstream& message)
{
    if (inputStream.readError() == 0) {
        give(severity, message.str());
    }
}

void GenericDefFile::give(int32_t severity, const std::string& text)
{
    IRSetTraceStackLineNumber(lineCounter);
    IRReportError(severity, QUOR_TRACE_HIERARCHY, text.c_str());
}

void GenericDefFile::listKeywords(std::ostringstream& list) const
{
    int number = 0;
    for (const auto& keyword : keywords) {
        list << number++ << ".  " << keyword.first << "\n";
    }
}

std::string GenericDefFile::getFullFileName() const
{
    return joinPath(directory, fileName);
}

}  // namespace quorng
