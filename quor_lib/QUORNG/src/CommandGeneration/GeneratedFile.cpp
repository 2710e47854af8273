/*
 * Builds the names of generated files from configured templates and writes their content through a
 * file descriptor. write runs the whole sequence: create opens or empties the file and identifies
 * it for the session's record, the text is written, and close reports the first failure and has
 * the cut file removed. Failures are reported where they are found, so callers only need the
 * returned false.
 */
#include "GeneratedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ConfigReader.h"
#include "MHErrorHandler.h"
#include "QUORAbortedCall.h"
#include "QUORFileAccess.h"

namespace quorng {

namespace {

// The configuration's enumeration of the file-name templates, for their labels in messages.
constexpr int kTemplateEnumeration = 11;

}  // namespace

bool GeneratedFile::buildName(int fileTemplate, const NameValues& values, const char* experiment, std::string& name)
{
    const char* label = CRGetEnumerationLabel(kTemplateEnumeration, fileTemplate);
    if (!CRFileTemplateDefined(fileTemplate)) {
        MHReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "File template %s not defined in CFG file", label);
        return false;
    }
    // The zeroed buffer is a valid empty string even if nothing gets written into it.
    char buffer[CR_TEMPLATE_LENGTH] = {};
    const int built = CRGetFileNameString(fileTemplate, values.aaa, values.bbb, 0, values.m, 0, values.P, values.q,
                                          values.tt, values.U, values.V, experiment, values.mtp, values.cp, buffer);
    // Assigned before the result is checked, so the caller also gets a partly built name; an
    // undefined template leaves name untouched.
    name = buffer;
    if (!built) {
        MHReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Could not convert file template %s (%s)", label, buffer);
        return false;
    }
    return true;
}

std::string GeneratedFile::directoryPrefix(const char* directory)
{
    // "out" gives "out/", while null or "" gives an empty prefix, which leaves a bare file name
    // relative to the working directory.
    return directory != nullptr && directory[0] != '\0' ? std::string(directory) + "/" : std::string();
}

int GeneratedFile::create(const std::string& path, QUORWrittenFile_t* file, const QUORWrittenFile_t** written)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        QUORAbortOnOpenOutOfMemory();
        MHReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Could not create file %s", path.c_str());
        return -1;
    }
    // No file of the session's record: where it is written over an output of the session, that
    // output is written again; one that took the inode of an output removed since is another file.
    *written = QUORWrittenFile(descriptor, file);
    if (*written != nullptr) {
        QUORNoteWrittenOutput(*written, QUOR_OUTPUT_UNDER_WAY);
    }
    return descriptor;
}

bool GeneratedFile::close(int descriptor, const std::string& path, const QUORWrittenFile_t* written, int writeError)
{
    // The descriptor is closed even after a failed write, and a failing close counts too, since
    // the system may report a delayed write error only there. errno is taken at once, before later
    // calls can change it.
    const int closeError = ::close(descriptor) != 0 ? errno : 0;
    // The write error wins because it came first; the close error is used only when the write
    // succeeded.
    const int error = writeError != 0 ? writeError : closeError;
    if (error != 0) {
        MHReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Cannot write report file %s: %s", path.c_str(),
                             std::strerror(error));
        QUORRemoveCutOutput(path.c_str(), QUORWrittenStatus(written));
        return false;
    }
    return true;
}

bool GeneratedFile::write(const std::string& path, const std::string& text)
{
    // Declared here rather than in create so that the storage lasts until close has used written.
    QUORWrittenFile_t file;
    const QUORWrittenFile_t* written = nullptr;
    const int descriptor = create(path, &file, &written);
    if (descriptor < 0) {
        return false;
    }
    std::size_t count = 0;
    // The argument is evaluated before close is entered, so the text is written first and its
    // error number, 0 for none, is passed on.
    return close(descriptor, path, written, QUORWriteWhole(descriptor, text.data(), text.size(), &count));
}

}  // namespace quorng
