/*
 * Checks the built-in table of configuration parameters against a text copy of it, so that a
 * change to one without the other fails. The text file is read into rows, and row n is compared
 * with the record at index n, which makes the order of the lines part of the check. A second test
 * asks ConfigHandler for labels, with identifiers and kinds both inside and outside their ranges.
 * No handler object or configuration is needed, since the table and the label functions are
 * static.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigDefinitions.h"
#include "ConfigHandler.h"

using orvo::ConfigDefinitions::NR_OF_PARAMETERS;
using orvo::ConfigDefinitions::PID_ED_GENERATETIMESTEP;
using orvo::ConfigDefinitions::PID_ER_MAXNROFMESSAGES;
using orvo::ConfigDefinitions::PT_BOOL;
using orvo::ConfigDefinitions::PT_MASK;
using orvo::ConfigDefinitions::PT_SLEWPATH;
using orvo::ConfigDefinitions::ParameterID_e;
using orvo::ConfigDefinitions::ParameterIdLabel;
using orvo::ConfigDefinitions::ParameterInfoListData;
using orvo::ConfigDefinitions::ParameterInfo_s;
using orvo::ConfigDefinitions::ParameterTypeLabel;
using orvo::ConfigDefinitions::ParameterType_e;

namespace {

// The limits stay text because a column may hold the word none instead of a number.
struct ParameterRow {
    std::string label, kind, unit, minimum, maximum, description;
};

// The rows of data/parameter_table.txt, without its comment lines.
std::vector<ParameterRow> parameterRows()
{
    // If the file cannot be opened, the loop reads nothing and the row count assertion in the test
    // fails.
    std::ifstream file(std::string(QUOR_TEST_DATA_DIR) + "/attitude/services/data/parameter_table.txt");
    std::vector<ParameterRow> rows;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Five columns end at a bar; the description takes the rest of the line, so it may itself
        // contain bars.
        std::istringstream fields(line);
        ParameterRow row;
        std::getline(fields, row.label, '|');
        std::getline(fields, row.kind, '|');
        std::getline(fields, row.unit, '|');
        std::getline(fields, row.minimum, '|');
        std::getline(fields, row.maximum, '|');
        std::getline(fields, row.description);
        rows.push_back(row);
    }
    return rows;
}

// The word none must go with a cleared flag, and then the limit is not looked at. Otherwise the
// comparison is exact, since both sides are expected to be the same decimal parsed to a double.
void expectDoubleLimit(bool hasLimit, double limit, const std::string& expected)
{
    EXPECT_EQ(hasLimit, expected != "none");
    if (expected != "none") {
        EXPECT_EQ(limit, std::stod(expected));
    }
}

TEST(ConfigDefinitionsTest, EveryRecordDescribesItsOwnIdentifierAsTheTableGives)
{
    const std::vector<ParameterRow> rows = parameterRows();
    // Has to be fatal: the loop below indexes rows by identifier and would run past a shorter
    // list.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(NR_OF_PARAMETERS));
    for (int id = 0; id < NR_OF_PARAMETERS; id++) {
        const ParameterRow& row = rows[static_cast<std::size_t>(id)];
        const ParameterInfo_s& info = ParameterInfoListData[id];
        SCOPED_TRACE(row.label);
        EXPECT_EQ(info.parameterId, id);
        EXPECT_EQ(ParameterIdLabel[id], row.label);
        EXPECT_EQ(ParameterTypeLabel[info.parameterType], row.kind);
        EXPECT_STREQ(info.unit, row.unit.c_str());
        EXPECT_STREQ(info.description, row.description.c_str());
        // For this identifier the minimum column is not compared; the expected 0 stands here,
        // because expectDoubleLimit only handles the double fields.
        if (id == PID_ER_MAXNROFMESSAGES) {
            // The only integer limit.
            EXPECT_TRUE(info.hasIntMin);
            EXPECT_EQ(info.intMin, 0);
            EXPECT_FALSE(info.hasDoubleMin);
        } else {
            EXPECT_FALSE(info.hasIntMin);
            expectDoubleLimit(info.hasDoubleMin, info.doubleMin, row.minimum);
        }
        EXPECT_FALSE(info.hasIntMax);
        expectDoubleLimit(info.hasDoubleMax, info.doubleMax, row.maximum);
    }
}

TEST(ConfigDefinitionsTest, LabelsOfIdentifiersAndKinds)
{
    using orvo::ConfigHandler;
    EXPECT_EQ(ConfigHandler::getParameterLabel(PID_ER_MAXNROFMESSAGES), "PID_ER_MAXNROFMESSAGES");
    EXPECT_EQ(ConfigHandler::getParameterLabel(PID_ED_GENERATETIMESTEP), "PID_ED_GENERATETIMESTEP");
    EXPECT_EQ(ConfigHandler::getParameterTypeLabel(PT_BOOL), "PT_BOOL");
    EXPECT_EQ(ConfigHandler::getParameterTypeLabel(PT_SLEWPATH), "PT_SLEWPATH");
    EXPECT_EQ(ConfigHandler::getParameterTypeLabel(PT_MASK), "PT_MASK");

    // Identifiers and kinds that are not ones have empty labels.
    EXPECT_EQ(ConfigHandler::getParameterLabel(static_cast<ParameterID_e>(82)), "");
    // The negative value tests the lower bound, which a check against the upper bound alone would
    // let through to the array.
    EXPECT_EQ(ConfigHandler::getParameterLabel(static_cast<ParameterID_e>(-1)), "");
    EXPECT_EQ(ConfigHandler::getParameterTypeLabel(static_cast<ParameterType_e>(12)), "");
    EXPECT_EQ(ConfigHandler::getParameterTypeLabel(static_cast<ParameterType_e>(-1)), "");
}

} // namespace
