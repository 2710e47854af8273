// Set-up of the mission-database reader tests: the five layout settings at their reset values
// and an empty message buffer before each test, everything released after it; tables written
// into the test's folder, every table file empty unless a test gives it lines.
#ifndef MH_TEST_SUPPORT_H
#define MH_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../DESCRIPTION_READER/DRTestSupport.h"
#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "MHErrorHandler.h"
#include "MHMDBReader.h"
#include "TestFolder.h"

// A buffered message: severity and text, compared as the description reader tests do.
using MHMessage = DRMessage;

const int MH_INFO = 2;
const int MH_ERROR = 4;

// The messages buffered since the last reset, in order.
inline std::vector<MHMessage> MHBufferedMessages()
{
    std::vector<MHMessage> messages;
    for (int i = 0; i < MHNrOfErrorMessages; i++) {
        messages.push_back({static_cast<int>(MHErrorMessage[i].severity), MHErrorMessage[i].text});
    }
    return messages;
}

// The 26 table files, by table name.
inline const std::vector<std::string> &MHTableFileNames()
{
    static const std::vector<std::string> names = {"vdf", "tcp", "pcpc", "pcdf", "ccf", "cpc", "cdf",
                                                   "ptv", "csf", "css", "sdf", "csp", "cvs", "cve",
                                                   "cvp", "pst", "psv", "cps", "pvs", "psm", "cca",
                                                   "ccs", "paf", "pas", "prf", "prv"};
    return names;
}

const std::string MH_FIXTURE_TABLES = QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/MDB_HANDLER/data/tables";

class MHTest : public ::testing::Test {
protected:
    static constexpr int kLayoutSettings[] = {MDB_LONG_CCF_DESCR, MDB_CCF_SUBSCH_DEF, MDB_USE_MIB_ICD_V69,
                                              MDB_USE_MIB_HRN_CFG, MDB_USE_AV_CCS_HACK};

    void SetUp() override
    {
        for (int setting : kLayoutSettings) {
            saved_[setting] = CRSetting[setting].value;
            CRSetting[setting].value.boolValue = 0;
        }
        MHResetErrorBuffer();
    }

    void TearDown() override
    {
        MHMDBCleanup();
        MHCleanupErrorBuffer();
        for (const auto &[setting, value] : saved_) {
            CRSetting[setting].value = value;
        }
    }

    static void SetSetting(int setting, int on) { CRSetting[setting].value.boolValue = on; }

    // Writes every table file into the test's folder, with the given contents by table name
    // and empty otherwise; a table named in `missing` gets no file.
    std::string WriteTables(const std::map<std::string, std::string> &contents,
                            const std::vector<std::string> &missing = {})
    {
        for (const std::string &name : MHTableFileNames()) {
            const std::string path = testFolder() + "/" + name + ".dat";
            std::filesystem::remove(path);
            if (std::find(missing.begin(), missing.end(), name) != missing.end()) {
                continue;
            }
            std::ofstream out(path, std::ios::binary);
            auto found = contents.find(name);
            out << (found != contents.end() ? found->second : "");
        }
        return testFolder();
    }

    // Loads the tables from the test's folder; answers the result of the initialisation.
    int LoadTables(const std::map<std::string, std::string> &contents)
    {
        return MHMDBInitialise(WriteTables(contents).c_str());
    }

    // The text of a text field, or "(empty)".
    static std::string TextAt(int table, int record, int field)
    {
        const void *value = MHGetFieldData(table, record, field);
        return value != nullptr ? static_cast<const char *>(value) : "(empty)";
    }

    std::map<int, CRSettingValue_t> saved_;
};

#endif
