// Set-up of the timeline file reader tests: a fresh temporary directory as the reader's base
// directory, fixture files written into it, the loaded-file list emptied and the settings and
// hooks that the tests change put back after each test.
#ifndef IR_FILE_TEST_SUPPORT_H
#define IR_FILE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "IRFileReader.h"
#include "IRTestSupport.h"
#include "TestFolder.h"

class IRFileTest : public IRTest {
protected:
    void SetUp() override
    {
        IRTest::SetUp();
        directory_ = testFolder();
        IRSetBaseDirectory(directory_.c_str());
        IRResetLoadedFiles();
    }

    void TearDown() override
    {
        IRResetLoadedFiles();
        IRSetBaseDirectory(".");
        usingQUORNG = 0;
        quorngParseXmlTimeline = nullptr;
        quorngReadResourceBaseline = nullptr;
        CRPTRStricktZEMBLAInput = 0;
        for (int setting : {CUSTOM_FILE_WARNING, GSEP_FILE_WARNING, PTR_C_CHAR_COMMENT}) {
            CRSetting[setting].value.boolValue = 0;
        }
        IRTest::TearDown();
    }

    std::string Path(const std::string& name) const
    {
        return directory_ + "/" + name;
    }

    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    // Reads a file at top level, as the reader's facade does.
    static void ReadTopLevel(const char* name, int32_t pointingOnly = 0, int32_t allowPointing = 1)
    {
        IRFileReaderProcessFile(name, IR_INCLUDE_GLOBAL, nullptr, 0, "", pointingOnly, 0.0, allowPointing, 0,
                                nullptr, 0, 0);
    }

    // Reads a file as an include of the file being read.
    static void ReadInclude(const char* name, int32_t pointingOnly = 0)
    {
        IRFileReaderProcessFile(name, IR_INCLUDE_GLOBAL, nullptr, 0, "", pointingOnly, 0.0, 1, 0, nullptr, 0, 0);
    }

    static std::vector<std::string> FileTraces()
    {
        std::vector<std::string> traces;
        for (int32_t i = 0; i < IRNrOfErrorMessages; i++) {
            traces.push_back(IRErrorMessage[i].fileTrace);
        }
        return traces;
    }

private:
    std::string directory_;
};

#endif
