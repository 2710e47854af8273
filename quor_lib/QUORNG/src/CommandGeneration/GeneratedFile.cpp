#include "GeneratedFile.h"

#include <cstring>
#include <fstream>

#include "ConfigReader.h"
#include "MHErrorHandler.h"
#include "OutputWriterHelper.h"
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
    char buffer[CR_TEMPLATE_LENGTH] = {};
    const int built = CRGetFileNameString(fileTemplate, values.aaa, values.bbb, 0, values.m, 0, values.P, values.q,
                                          values.tt, values.U, values.V, experiment, values.mtp, values.cp, buffer);
    name = buffer;
    if (!built) {
        MHReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Could not convert file template %s (%s)", label, buffer);
        return false;
    }
    return true;
}

std::string GeneratedFile::directoryPrefix(const char* directory)
{
    return directory != nullptr && directory[0] != '\0' ? std::string(directory) + "/" : std::string();
}

bool GeneratedFile::create(std::ofstream& file, const std::string& path, OutputWriterHelper::writtenFile_t& written)
{
    if (!OutputWriterHelper::openStream(file, path, std::ios::out | std::ios::trunc | std::ios::binary, written)) {
        MHReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Could not create file %s", path.c_str());
        return false;
    }
    return true;
}

bool GeneratedFile::close(std::ofstream& file, const OutputWriterHelper::writtenFile_t& written)
{
    const int error = OutputWriterHelper::closeStream(file);
    if (error != 0) {
        MHReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Cannot write report file %s: %s", written.path.c_str(),
                             std::strerror(error));
        QUORRemoveCutOutput(written.path.c_str(), written.identity());
        return false;
    }
    return true;
}

bool GeneratedFile::write(const std::string& path, const std::string& text)
{
    std::ofstream file;
    OutputWriterHelper::writtenFile_t written;
    if (!create(file, path, written)) {
        return false;
    }
    file << text;
    return close(file, written);
}

}  // namespace quorng
