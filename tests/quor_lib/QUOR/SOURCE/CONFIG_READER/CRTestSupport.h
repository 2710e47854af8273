// Helpers of the configuration reader tests: reading a text as a configuration file and
// collecting the buffered messages as "Severity: text" lines.
#ifndef CR_TEST_SUPPORT_H
#define CR_TEST_SUPPORT_H

#include <cstdio>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CRDataHandler.h"
#include "CRErrorHandler.h"
#include "CRFileReader.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"
#include "TestFolder.h"

namespace crtest {

// The engine time of a date text, which must be valid.
inline double Date(const char *text)
{
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double value = 0.0;
    EXPECT_TRUE(QUORCheckIfDateTime(text, &type, &format, &value)) << text;
    return value;
}

inline std::string DataDir()
{
    return std::string(QUOR_TEST_DATA_DIR) + "/quor_lib/QUOR/SOURCE/CONFIG_READER/data";
}

inline std::vector<std::string> Messages()
{
    std::vector<std::string> lines;
    for (int i = 0; i < CRNrOfErrorMessages; i++) {
        lines.push_back(std::string(CR_SEVERITY_TEXT[CRErrorMessage[i].severity]) + ": " + CRErrorMessage[i].text);
    }
    return lines;
}

// File trace of every buffered message, in order.
inline std::vector<std::string> FileTraces()
{
    std::vector<std::string> traces;
    for (int i = 0; i < CRNrOfErrorMessages; i++) {
        traces.push_back(CRErrorMessage[i].fileTrace);
    }
    return traces;
}

// Loads the units table of the configuration reader tests (other suites load their own).
inline void LoadUnits()
{
    QUORUnitUtilsCleanup();
    QUORUnitsSetBaseDir((DataDir() + "/units").c_str());
    QUORUnitUtilsInitialise();
}

// Starts every test from the reset state, with the units table of these tests and published
// messages thrown away.
inline void ResetReader()
{
    static FILE *sink = std::fopen("/dev/null", "w");
    LoadUnits();
    CRSetErrorFile(sink);
    CRResetErrorBuffer();
    CRInitialiseSyntaxData();
    CRResetLoadedFiles();
}

inline void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Reads text as a file of the given mode from the test's folder.
inline void ReadText(const std::string &text, int mode = CR_MODE_CONFIG, const std::string &name = "test.cfg")
{
    WriteFile(testFolder() + "/" + name, text);
    CRSetBaseDirectory(testFolder().c_str());
    CRFileReaderProcessFile(name.c_str(), mode);
}

// Reads a fixture of the data folder as a configuration file.
inline void ReadFixture(const std::string &name)
{
    CRSetBaseDirectory(DataDir().c_str());
    CRFileReaderProcessFile(name.c_str(), CR_MODE_CONFIG);
}

inline CRSettingValue_t Setting(int index)
{
    CRSettingValue_t value = {};
    CRGetSetting(index, &value);
    return value;
}

}  // namespace crtest

#endif
