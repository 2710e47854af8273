#ifndef VELD_CONFIG_H
#define VELD_CONFIG_H

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "ConfigDefinitions.h"
#include "EnvironmentIF.h"

// The configuration of one attitude generator: the mission whose dialect it reads and
// writes, a complete table of its 82 parameters for a configuration type, the central body
// of its SPICE environment and the environment's objects and frames. The values live in
// code. Unknown texts print a line on standard output and leave the object invalid; they
// never end the process.
class VeldConfig {
public:
    using TableOperation = int (VeldConfig::*)();

    // A placeholder: the maps only; the rest is zero and the object is not valid.
    VeldConfig();
    // Mission, central body and configuration type, checked in that order; the first
    // unknown one is reported and ends the set-up.
    VeldConfig(std::string missionName, std::string centralBody, std::string configType);
    ~VeldConfig();

    // True once the three texts of construction were all known.
    bool isValid() const { return m_isValid; }

    // Writes the table of the type; -1 with "ERROR - Unknown configuration type" for an
    // unknown type, the table unchanged.
    int setCfgType(std::string configType);

    // Each writes all 82 entries and answers 0.
    int initConfigParametersTable();
    int initConfigParametersTableTillet();
    int initConfigParametersTableSegReport();
    int initConfigParametersTableNoChecks();

    // 82 and the first entry of the table, valid while the object lives.
    int getConfigParameters(int& count, const orvo::ConfigDefinitions::ParameterValue_s*& parameters) const;
    orvo::ConfigDefinitions::Mission_e getMissionID() const { return m_mission; }

    // Stores the index of the central-body key; -1 with "ERROR - Unknown Reference Body"
    // for an unknown key, the stored body unchanged.
    int setCentralBody(std::string centralBody);
    int getCentralBody() const { return m_centralBody; }
    // Replaces the set-up's objects and frames, both SPICE name lists and both reference
    // indices with the fixed environment around the central body; answers 0.
    int getEnvironmentSetup(orvo::EnvironmentIF::EnvironmentSetup_s& setup, std::vector<std::string>& spiceObjects,
                            std::vector<std::string>& spiceFrames, int& referenceObject, int& referenceFrame) const;

    // Loads the kernels into the toolkit in list order, with the error action RETURN; a
    // kernel that fails is reported on standard output and skipped. 0, or -1 when any failed.
    static int loadSpiceKernerls(std::vector<std::filesystem::path> kernels);
    // The whole regular file followed by a NUL, to be freed with delete[]; an empty path
    // gives the empty text. Null when the file cannot be read, after two lines on standard
    // output: "Error in reading the file: " and the path, then "Cannot read file <path>: <reason>"
    // with the reason as readTextFile gives it.
    static char* loadTextFromFile(const std::filesystem::path& path);
    // The same without the message; failure (when given) receives why the file could not be
    // read: the system's reason, or what the name is instead of a file ("a named pipe, not a
    // file").
    static char* readTextFile(const std::filesystem::path& path, std::string* failure = nullptr);

private:
    void initMissionMap();
    void initConfigTypeMap();
    static void printError(const char* text);

    // Every entry zero: identifier 0, kind PT_BOOL, all value bytes 0, no mask.
    void clearTable();
    static void clearEntry(orvo::ConfigDefinitions::ParameterValue_s& entry);
    void writeMainTable();
    void setBool(orvo::ConfigDefinitions::ParameterID_e id, bool value);
    void setInt(orvo::ConfigDefinitions::ParameterID_e id, orvo::ConfigDefinitions::ParameterType_e type, int value);
    void setDouble(orvo::ConfigDefinitions::ParameterID_e id, double value);
    void setString(orvo::ConfigDefinitions::ParameterID_e id, const std::string& value);
    // Vector and matrix values, components in row order.
    void setComponents(orvo::ConfigDefinitions::ParameterID_e id, orvo::ConfigDefinitions::ParameterType_e type,
                       std::vector<double> components);
    void setEmptyMask(orvo::ConfigDefinitions::ParameterID_e id);
    // The entry of the identifier, cleared and given its identifier and type.
    orvo::ConfigDefinitions::ParameterValue_s& resetEntry(orvo::ConfigDefinitions::ParameterID_e id,
                                                          orvo::ConfigDefinitions::ParameterType_e type);

    orvo::ConfigDefinitions::Mission_e m_mission{};
    std::unordered_map<std::string, orvo::ConfigDefinitions::Mission_e> m_missionMap;
    std::unordered_map<std::string, TableOperation> m_configTypeMap;
    orvo::ConfigDefinitions::ParameterValue_s m_parameterTable[orvo::ConfigDefinitions::NR_OF_PARAMETERS];
    int m_centralBody = 0;
    bool m_isValid = false;
};

#endif
