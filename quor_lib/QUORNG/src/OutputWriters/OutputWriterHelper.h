#ifndef QUORNG_OUTPUT_WRITER_HELPER_H
#define QUORNG_OUTPUT_WRITER_HELPER_H

#include <sys/stat.h>

#include <cstddef>
#include <fstream>
#include <string>

#include "ConfigReader.h"

namespace quorng {

// File and text helpers of the extension layer's report writers: opening a report file in the
// run's output directory, the time column texts in the reports' time type and format, the
// engine's version texts, the names of the input files, value formatting by output format,
// centring and truncation of texts, and the time window of the run.
class OutputWriterHelper {
public:
    // Every header value of one report file.
    struct metadata_t {
        std::string outputFileName;
        std::string fileContents;
        std::string generationTime;
        std::string generatorVersion;
        std::string quorVersion;
        std::string templateConfigVersion;
        std::string templateModelsVersion;
        std::string templateTimelineVersion;
        std::string templateEventsVersion;
        std::string porDefinitionVersion;
        std::string fdEventsVersion;
        std::string inputTimelineFileName;
        std::string configFileName;
        std::string modelsFileName;
        std::string eventsFileName;
        std::string mdbVersion;
    };

    // A file that a stream writes: the path it was opened on, and the file that the path led to
    // right after the opening, told by its device and inode (known false when it cannot be
    // told; a stream of the C++ library tells no descriptor). Only that file is removed when the
    // stream cannot be written whole, whatever else the path leads to by then.
    struct writtenFile_t {
        std::string path;
        struct stat file = {};
        bool known = false;

        // The file, as QUORRemoveCutOutput takes it: null when it is not known.
        const struct stat* identity() const { return known ? &file : nullptr; }
    };

    // ---- Files in the output directory of the run ----
    static bool shouldOpenOutFile(CROutputFileID_t id);
    // Creates the file with the engine's common report header, then opens out on it to append.
    static bool openOutFile(const std::string& fileName, const std::string& fileContents, std::ofstream& out,
                            writtenFile_t& written);
    // Creates the file empty, then opens out on it to append.
    static bool openOutFileNoHeader(const std::string& fileName, std::ofstream& out, writtenFile_t& written);
    // As openOutFileNoHeader.
    static bool openJSONOutFile(const std::string& fileName, std::ofstream& out, writtenFile_t& written);
    // The same three for a caller that closes out itself (a plug-in's writer): each keeps its own
    // record of the file written, which the caller does not need.
    static bool openOutFile(const std::string& fileName, const std::string& fileContents, std::ofstream& out);
    static bool openOutFileNoHeader(const std::string& fileName, std::ofstream& out);
    static bool openJSONOutFile(const std::string& fileName, std::ofstream& out);
    // Creates the file empty in the directory through the engine core's report-file creation
    // (a file that cannot be created gives its Warning there), then opens out to append on the
    // path where it was created (QUORGetOutputFilePath), which written then holds.
    static bool createOutFile(const std::string& directory, const std::string& fileName, std::ofstream& out,
                              writtenFile_t& written);
    // Opens out on the path with the mode and tells in written the file it opened; written stays
    // as it was when out cannot be opened. An opening that fails for want of memory aborts the
    // call (QUOROpenStream).
    static bool openStream(std::ofstream& out, const std::string& path, std::ios::openmode mode,
                           writtenFile_t& written);
    // Closes a stream written to a file: 0 when everything written to it reached the file, else
    // the error number of the write or the close that failed (EIO when the stream no longer
    // tells it).
    static int closeStream(std::ofstream& out);
    // Closes a report file when it is open and reports it (OWReportWriteError) with its path when
    // it could not be written whole, the file written being removed; false then.
    static bool closeOutFile(std::ofstream& out, const writtenFile_t& written);
    // Reports a report file that could not be written whole with the error number, and removes
    // the file written (OWReportWriteError).
    static void reportWriteError(const writtenFile_t& written, int error);
    // 1 for the comma-separated layout of the reports, else 0.
    static int getOutputFileFormat();

    // ---- Time texts ----
    static std::string getDateTimeLabel();
    static std::string getDateTimePattern();
    static std::string getCurrentDateTime();
    static std::string absDateTimeToStr(double dateTime);
    static std::string relDateTimeToStr(double time);
    static std::string getGenerationTime();
    static double getTimelineStartTime();
    static double getTimelineEndTime();
    static std::string getTimelineStartTimeAsStr();
    static std::string getTimelineEndTimeAsStr();
    static double getTimelineReferenceDateTime();
    static std::string getTimelineReferenceDateTimeAsStr();
    static double getDeltaTime(double time);
    static double getSimulationTimeStep();
    static int getReportingTimeStep();

    // ---- Versions and input files ----
    static std::string getGeneratorVersion();
    static std::string getQUORVersion();
    static std::string getTemplateConfigVersion();
    static std::string getTemplateModelsVersion();
    static std::string getTemplateTimelineVersion();
    static std::string getTemplateEventsVersion();
    static std::string getPORDefinitionVersion();
    static std::string getZemblaFDEVersion();
    static std::string getInputTimelineFileName();
    static std::string getConfigFilename();
    static std::string getModelsFilename();
    static std::string getEventsFilename();
    static std::string getMDBVersion();
    static metadata_t createMetaData(const std::string& fileName, const std::string& fileContents);

    // ---- Values and texts ----
    // value in the layout (0 "%f", 1 "%e", 2 "%E", 3 "%g", 4 "%G") with width and precision, in
    // the C locale, without surrounding blanks; any other layout gives the empty text.
    static std::string formatValue(CRFormatType_t layout, int width, int precision, double value);
    static std::string formatTotalPowerValue(double value);
    static std::string formatExpPowerValue(int experiment, double value);
    static std::string expPowerUnit(int experiment);
    // text centred with blanks in width characters; unchanged when it does not fit.
    static std::string centered(const std::string& text, int width);
    // text cut to maxLength characters, the last three "..." with ellipsis.
    static std::string truncate(std::string text, size_t maxLength, bool ellipsis);

private:
    // Opens out to append on the file that the engine core's report-file creation made for
    // fileName in directory.
    static bool openCreatedFile(const char* directory, const std::string& fileName, std::ofstream& out,
                                writtenFile_t& written);
    // fileName, joined to directory when the configuration asks for input file directories.
    static std::string inputFileName(const char* fileName, const char* directory);
};

}  // namespace quorng

#endif
