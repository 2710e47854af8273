#ifndef APP_CONFIGURATION_H
#define APP_CONFIGURATION_H

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AbsTime.h"
#include "JsonDocument.h"
#include "ReportHelper.h"

// The session configuration: descriptive texts of the planning segment, simulation steps
// and time window, input files of the instrument simulation and of the attitude front end,
// SPICE kernels and output locations, read once from the session configuration file.
// Field names follow the keys of the file, whose spelling ("atttitude", "instument") is kept.
class AppConfiguration : public ReportHelper {
public:
    struct source_s {
        std::string plan_id;
        std::string mnemonic;
        std::string name;
        std::string description;
        std::string trajectory;
    };

    struct simulationConfiguration_s {
        // Zero until the file gives a step; a step that no run can take is refused.
        double timeStep = 0.0;
        double outputTimeStep = 0.0;
        AbsTime filterStartTime;
        AbsTime filterEndTime;
        bool resizePtrBlocks = false;
        bool simulateTimeline = true;
    };

    struct fileList_s {
        std::filesystem::path fileRelPath;
        std::string description;
    };

    struct kernelsList_s {
        std::string id;
        std::string version;
        std::filesystem::path baselineRelPath;
        std::vector<fileList_s> fileList;
    };

    struct atttitudeSimulationConfiguration_s {
        kernelsList_s kernelsList;
        std::filesystem::path baselineRelPath;
        std::filesystem::path ageConfigFileName;
        std::filesystem::path userDefinitionFile;
        std::filesystem::path predefinedBlockFile;
        std::filesystem::path eventDefinitionsFile;
    };

    struct instumentSimulationConfiguration_s {
        std::filesystem::path baselineRelPath;
        std::filesystem::path unitFileName;
        std::filesystem::path configFileName;
        std::filesystem::path edfFileName;
        std::filesystem::path eventDefFileName;
        std::filesystem::path observationDefFileName;
    };

    struct inputFiles_s {
        std::filesystem::path baselineRelPath;
        std::filesystem::path jsonSegmentFilePath;
        std::filesystem::path segmentTimelineFilePath;
        std::filesystem::path eventTimelineFilePath;
        std::filesystem::path xmlPtrPath;
    };

    struct outputFiles_s {
        std::filesystem::path baselineRelPath;
        std::filesystem::path simOutputFilesPath;
        std::filesystem::path ckAttitudeFilePath;
        std::filesystem::path txtAttitudeFilePath;
        std::filesystem::path simDataFilePath;
        std::filesystem::path attitudeXmlPtr;
        std::filesystem::path runtimeErrorFilePath;
    };

    struct sessionConfiguration_s {
        std::string sessionID;
        std::string version;
        source_s source;
        simulationConfiguration_s simulationConfiguration;
        atttitudeSimulationConfiguration_s atttitudeSimulationConfiguration;
        instumentSimulationConfiguration_s instumentSimulationConfiguration;
        inputFiles_s inputFiles;
        outputFiles_s outputFiles;
    };

    explicit AppConfiguration(ReportHandler& reportHandler);

    // Fills the configuration from the file: 0 on success, -1 when the file is missing,
    // unreadable or not valid JSON, a filter time cannot be read, a time step is missing or too
    // small for a run, an input file of the planning engine names something else than a regular
    // file (a folder, a named pipe, a device), or the report folder is too long for the report
    // writers.
    int readFromJsonFile(const std::string& fileName);
    // Fills only the paths of the file's sections "instumentSimulationConfiguration", "inputFiles"
    // and "outputFiles", reporting nothing: empty when the file was read, whatever it holds (a
    // text that is not valid JSON leaves the paths empty); otherwise why not. configured tells
    // whether the file holds a "sessionConfiguration" object.
    std::string readFilePaths(const std::string& fileName, bool& configured);

    // The runtime error file; none where the configuration names none (a name that ends with a
    // separator, an empty or absent one among them).
    std::optional<std::filesystem::path> runtimeErrorFile() const;
    // Whether the report writers take the folder: they ignore one of QUOR_MAX_DIRECTORY_LENGTH
    // characters or more and write into the working directory instead.
    static bool reportWritersTake(const std::filesystem::path& folder);

    // Why a run cannot step by the value of the key ("timeStep" or "outputTimeStep"): a step
    // that is missing, not positive or not finite, or one below the smallest step that advances
    // the simulation time at every valid date (which the text names); empty for a step that a run
    // can take.
    static std::string stepError(const std::string& key, double seconds);

    // Copies the first member named key into field when it is a string; false otherwise.
    static bool parseElement(const quorng::JsonValue& section, const char* key, std::string& field);

    sessionConfiguration_s sessionConfiguration;
    // Base of the joined file names; set by the holder before the file is read.
    std::filesystem::path rootPath;

private:
    // How the reading of a session file went.
    enum class FileReading { parsed, unread, unparsed };

    // Reads the file and parses its text into the document, reporting nothing; error holds the
    // error number of a reading that failed (0 for a name that is not a regular file).
    static FileReading readDocument(const std::string& fileName, std::string& text, quorng::JsonDocument& document,
                                    int& error);
    // The "sessionConfiguration" object of a parsed document; null when it holds none.
    static const quorng::JsonValue* sessionSection(const quorng::JsonDocument& document);
    // The entries of a file that could not be read, the reading having failed with the error
    // number (0 for a name that is not a regular file).
    void reportUnreadFile(const std::string& fileName, int error);
    void reportParseError(const std::string& fileName, const std::string& text, std::size_t offset,
                          const char* message);
    void parseSections(const quorng::JsonValue& session, bool& filterTimesValid);
    // The sections that name the session's files.
    void parseFileSections(const quorng::JsonValue& session);
    void parseSource(const quorng::JsonValue& source);
    void parseAtttitudeSimulationConfiguration(const quorng::JsonValue& section);
    bool parseSimulationConfiguration(const quorng::JsonValue& section);
    bool parseFilterTime(const quorng::JsonValue& section, const char* key, AbsTime& time);
    void parseInstumentSimulationConfiguration(const quorng::JsonValue& section);
    void parseInputFiles(const quorng::JsonValue& section);
    void parseOutputFiles(const quorng::JsonValue& section);
    bool checkTimeSteps();
    bool checkInputFiles();
    bool checkReportFolder();

    static void parseElement(const quorng::JsonValue& section, const char* key, std::filesystem::path& field);
    // Reads the file name under key and makes it absolute below rootPath / baselineRelPath.
    void joinElement(const quorng::JsonValue& section, const char* key, const std::filesystem::path& baselineRelPath,
                     std::filesystem::path& field) const;
    std::filesystem::path joinPath(const std::filesystem::path& baselineRelPath,
                                   const std::filesystem::path& name) const;
};

#endif
