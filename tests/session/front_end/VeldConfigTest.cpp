/*
 * Checks how VeldConfig turns the texts for mission, body and configuration type into a validity
 * flag and a table of parameter values. The helpers copy a table out of a configuration and reduce
 * its entries to plain numbers, so that whole tables can be compared and their differences listed
 * by identifier. Tables are indexed directly by parameter identifier, which holds because entry i
 * is checked to carry identifier i. The expected lists and numbers pin the contents, so a changed
 * table value may need a change here too.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeServices.h"
#include "VeldConfig.h"

// The configuration names are opened in this file's own namespace, so that they stay out of
// the files compiled after it.
namespace veld_config_test {

using namespace orvo::ConfigDefinitions;

namespace {

// The numbers of a value (a boolean or integer as one number), empty for strings and masks.
std::vector<double> components(const ParameterValue_s& entry)
{
    const auto& value = entry.value;
    // The entry's type decides which member of the value is read, so an entry with a wrong type
    // would be compared through the wrong member.
    switch (entry.parameterType) {
    case PT_BOOL:
        return {value.boolValue ? 1.0 : 0.0};
    case PT_DOUBLE:
        return {value.doubleValue};
    case PT_VEC3:
        // Two pointers cannot become a list of doubles, so the braces select the vector's range
        // constructor and copy the three numbers.
        return {value.vec3Value, value.vec3Value + 3};
    case PT_MAT33:
        // Matrices are flattened in storage order, row by row: row 1, column 2 of this one lands
        // at index 3 * 1 + 2 = 5.
        return {&value.mat33Value[0][0], &value.mat33Value[0][0] + 9};
    case PT_VECRW:
        return {value.vecRwValue, value.vecRwValue + 4};
    case PT_MATRW:
        return {&value.matRwValue[0][0], &value.matRwValue[0][0] + 12};
    case PT_STRING:
    case PT_MASK:
        return {};
    default:
        // The remaining kinds are all read as integers.
        return {static_cast<double>(value.intValue)};
    }
}

// Strings have no components, so they are compared by their text; strcmp is reached only once both
// entries are known to have the same type. Masks are compared by their number of coordinates, not
// by the coordinates themselves.
bool sameEntry(const ParameterValue_s& a, const ParameterValue_s& b)
{
    return a.parameterId == b.parameterId && a.parameterType == b.parameterType && components(a) == components(b) &&
           (a.parameterType != PT_STRING || std::strcmp(a.value.stringValue, b.value.stringValue) == 0) &&
           a.maskCoords.size() == b.maskCoords.size();
}

// Returns a copy, so the result stays usable after the configuration is gone; several callers pass
// a temporary.
std::vector<ParameterValue_s> tableOf(const VeldConfig& config)
{
    int count = 0;
    const ParameterValue_s* entries = nullptr;
    EXPECT_EQ(config.getConfigParameters(count, entries), 0);
    return {entries, entries + count};
}

using TableOperation = int (VeldConfig::*)();

// Runs one table operation on a default configuration, so the result depends on no mission, body
// or type.
std::vector<ParameterValue_s> tableWrittenBy(TableOperation operation)
{
    VeldConfig config;
    EXPECT_EQ((config.*operation)(), 0);
    return tableOf(config);
}

// The identifiers whose entries differ.
std::vector<int> differences(const std::vector<ParameterValue_s>& a, const std::vector<ParameterValue_s>& b)
{
    std::vector<int> ids;
    // The position doubles as the identifier, and the result is therefore in ascending order. Only
    // the common length is compared; a difference in size goes unreported here.
    for (std::size_t i = 0; i < a.size() && i < b.size(); i++) {
        if (!sameEntry(a[i], b[i])) {
            ids.push_back(static_cast<int>(i));
        }
    }
    return ids;
}

// What constructing a configuration prints on standard output, and its validity.
std::string printedByConstructing(const std::string& mission, const std::string& body, const std::string& type,
                                  bool& valid)
{
    ::testing::internal::CaptureStdout();
    // Constructed after the capture starts, because the constructor itself prints the messages for
    // unknown texts.
    VeldConfig config(mission, body, type);
    valid = config.isValid();
    return ::testing::internal::GetCapturedStdout();
}

TEST(VeldConfigTest, MissionsAreFoundByTheirExactName)
{
    const std::vector<std::pair<std::string, Mission_e>> missions = {
        {"Generic", MISSION_GENERIC}, {"Plover", MISSION_PLOVER}, {"Tern", MISSION_TERN}, {"Heron", MISSION_HERON}};
    for (const auto& [name, mission] : missions) {
        // Starts at the opposite of the expected answer, so the check below passes only if the
        // helper has really stored the validity.
        bool valid = false;
        EXPECT_EQ(printedByConstructing(name, "JUPITER", "TilletIF", valid), "") << name;
        EXPECT_TRUE(valid) << name;
        EXPECT_EQ(VeldConfig(name, "JUPITER", "TilletIF").getMissionID(), mission) << name;
    }
}

TEST(VeldConfigTest, UnknownTextsArePrintedAndLeaveTheObjectInvalid)
{
    struct Case {
        std::string mission;
        std::string body;
        std::string type;
        std::string printed;
    };
    // The first rows change nothing but upper and lower case in one text, which is enough for the
    // name to be unknown.
    const std::vector<Case> cases = {
        {"heron", "JUPITER", "TilletIF", "ERROR - Unknown mission ID\n"},
        {"HERON", "JUPITER", "TilletIF", "ERROR - Unknown mission ID\n"},
        {"Heron", "Jupiter", "TilletIF", "ERROR - Unknown Reference Body\n"},
        {"Heron", "JUPITER", "tilletif", "ERROR - Unknown configuration type\n"},
        {"Heron", "JUPITER", "", "ERROR - Unknown configuration type\n"},
        // The mission is checked first, then the body, and the first unknown one ends it.
        {"Juice", "Io", "Other", "ERROR - Unknown mission ID\n"},
        {"Heron", "Io", "Other", "ERROR - Unknown Reference Body\n"},
    };
    for (const Case& c : cases) {
        bool valid = true;
        EXPECT_EQ(printedByConstructing(c.mission, c.body, c.type, valid), c.printed)
            << c.mission << " " << c.body << " " << c.type;
        EXPECT_FALSE(valid);
    }
}

TEST(VeldConfigTest, DefaultConfigurationIsZeroAndNotValid)
{
    VeldConfig config;
    EXPECT_FALSE(config.isValid());
    // Generic is also a mission that can be asked for by name, so the mission alone does not tell
    // an unset configuration from a set one; isValid() does.
    EXPECT_EQ(config.getMissionID(), MISSION_GENERIC);
    EXPECT_EQ(config.getCentralBody(), 0);
    for (const ParameterValue_s& entry : tableOf(config)) {
        EXPECT_EQ(entry.parameterId, 0);
        EXPECT_EQ(entry.parameterType, PT_BOOL);
        EXPECT_EQ(components(entry), std::vector<double>{0.0});
    }
}

TEST(VeldConfigTest, EveryTableOperationWritesAllEntriesWithTheirKinds)
{
    for (TableOperation operation : {&VeldConfig::initConfigParametersTable, &VeldConfig::initConfigParametersTableTillet,
                                     &VeldConfig::initConfigParametersTableSegReport,
                                     &VeldConfig::initConfigParametersTableNoChecks}) {
        const std::vector<ParameterValue_s> table = tableWrittenBy(operation);
        // Stops the test on a wrong size, since the loop below indexes the table up to
        // NR_OF_PARAMETERS.
        ASSERT_EQ(table.size(), static_cast<std::size_t>(NR_OF_PARAMETERS));
        for (int id = 0; id < NR_OF_PARAMETERS; id++) {
            EXPECT_EQ(table[id].parameterId, id);
            // The expected kind comes from the library's own parameter list, so a kind changed
            // there without the tables following is caught here.
            EXPECT_EQ(table[id].parameterType, ParameterInfoListData[id].parameterType) << ParameterIdLabel[id];
        }
        EXPECT_TRUE(table[PID_AC_HGASHADEMASK].maskCoords.empty());
        EXPECT_TRUE(table[PID_AC_HGAPLUMEMASK].maskCoords.empty());
    }
}

TEST(VeldConfigTest, TablesPassTheConfigurationHandlerSilently)
{
    // The Tillet operation is not in this list; a configuration of type TilletIF is compared with
    // the main table in the next test and found equal.
    for (TableOperation operation : {&VeldConfig::initConfigParametersTable,
                                     &VeldConfig::initConfigParametersTableSegReport,
                                     &VeldConfig::initConfigParametersTableNoChecks}) {
        // New services for each table, so that neither values nor messages of one table carry over
        // to the next.
        AttitudeServices services;
        const std::vector<ParameterValue_s> table = tableWrittenBy(operation);
        EXPECT_TRUE(services.config->setParameterValues(static_cast<int>(table.size()), table.data()));
        EXPECT_TRUE(services.config->checkAllValuesDefined());
        EXPECT_EQ(services.texts(), std::vector<std::string>{});
    }
}

TEST(VeldConfigTest, ConfigurationTypesSelectTheirTables)
{
    const auto main = tableWrittenBy(&VeldConfig::initConfigParametersTable);
    const auto tillet = tableOf(VeldConfig("Heron", "JUPITER", "TilletIF"));
    const auto segReport = tableOf(VeldConfig("Heron", "JUPITER", "SegmentationReportIF"));
    // Written by calling the operation directly, because "NoChecks" is not a type text that
    // setCfgType accepts.
    const auto noChecks = tableWrittenBy(&VeldConfig::initConfigParametersTableNoChecks);

    EXPECT_EQ(differences(main, tillet), std::vector<int>{});
    // The identifiers must stand in ascending order, as differences() collects them by walking the
    // tables. A new difference belongs at its identifier's place, not at the end.
    EXPECT_EQ(differences(main, segReport),
              (std::vector<int>{PID_RW_SCANGMOMMAX, PID_SE_ACCURACY, PID_SE_MARGINPERCENT, PID_SE_MARGINDELTA,
                                PID_AG_PROFILETIMESTEP, PID_AC_SCANGVELMAX, PID_AC_RW_WMM_RESET_ON_ERROR,
                                PID_AC_RW_WMM_GGT_TARGET_OBJ}));
    EXPECT_EQ(differences(main, noChecks),
              (std::vector<int>{PID_ER_SEVERITYTHRESHOLD, PID_RW_SCANGMOMMAX, PID_SE_SLEWPATH, PID_SE_DURATIONMIN,
                                PID_SE_MARGINPERCENT, PID_SE_MARGINDELTA, PID_AG_PROFILETIMESTEP,
                                PID_AG_SETTLINGTIMEAFTER, PID_AG_COMPSETTLINGTIMEAFTER, PID_AG_GAPDURATIONMIN,
                                PID_AC_POINTINGDURATIONMIN, PID_AC_SLEWDURATIONMIN, PID_AC_COMPOSITEDURATIONMIN,
                                PID_AC_WOLDURATION, PID_AC_COMPOSITETIMEBEFORE, PID_AC_COMPOSITETIMEAFTER,
                                PID_AC_SCANGVELMAX, PID_AC_SCANGACCMAX, PID_AC_RWTORQUEMAX, PID_AC_RW_WMM_MOMENTUMMIN,
                                PID_AC_RW_WMM_MOMENTUMMAX, PID_AC_RW_WMM_MAXASSMOMENTUM, PID_AC_RW_WMM_TORQUEMIN,
                                PID_AC_RW_WMM_TORQUEMAX, PID_AC_SA_ROT_ZREF, PID_AC_HGA2SC,
                                PID_AC_SKIPMAINTBLOCKS}));
}

TEST(VeldConfigTest, TablesHoldTheirValues)
{
    const auto main = tableWrittenBy(&VeldConfig::initConfigParametersTable);
    const auto segReport = tableWrittenBy(&VeldConfig::initConfigParametersTableSegReport);
    const auto noChecks = tableWrittenBy(&VeldConfig::initConfigParametersTableNoChecks);
    struct Case {
        // A reference, so the three tables above must outlive the cases.
        const std::vector<ParameterValue_s>& table;
        ParameterID_e id;
        std::vector<double> expected;
    };
    // Expected values are written in the flattened form of components(): a single number such as
    // {1000} is a vector of one element, not of a thousand. In the inertia matrix, -125 appears at
    // indexes 1 and 3, the mirrored places of a symmetric matrix.
    const std::vector<Case> cases = {
        {main, PID_ER_MAXNROFMESSAGES, {1000}},
        {main, PID_ER_SEVERITYTHRESHOLD, {2}},
        {main, PID_SC_INERTIA, {29291, -125, -1347, -125, 9692, 182, -1347, 182, 27938}},
        {main, PID_RW_SC2RW,
         {-0.763, 0.458, 0.456, -0.763, 0.458, -0.456, -0.763, -0.458, 0.456, -0.763, -0.458, -0.456}},
        // The fourth wheel is not managed.
        {main, PID_AC_RW_WMM_ENABLED, {1, 1, 1, 0}},
        {main, PID_AC_RW_WMM_TORQUEMIN, {-0.14, -0.14, -0.14, -0.14}},
        {main, PID_AC_SA_ROT_ZREF, {-1, 0, 0}},
        {main, PID_AC_HGA2SC, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {main, PID_AC_MGA2SC, {-0.763, 0.458, 0.456, -0.763, 0.458, -0.456, -0.763, -0.458, 0.456}},
        {main, PID_AC_SKIPMAINTBLOCKS, {1}},
        {main, PID_ED_GENERATETIMESTEP, {6}},
        {segReport, PID_AC_SCANGVELMAX, {0.12}},
        {segReport, PID_AC_RW_WMM_RESET_ON_ERROR, {1}},
        {noChecks, PID_ER_SEVERITYTHRESHOLD, {1}},
        {noChecks, PID_SE_SLEWPATH, {3}},
        {noChecks, PID_AC_HGA2SC, {-0.763, 0.458, 0.456, -0.763, 0.458, -0.456, -0.763, -0.458, 0.456}},
        {noChecks, PID_AC_SA_ROT_ZREF, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(components(c.table[c.id]), c.expected) << ParameterIdLabel[c.id];
    }
    // Strings are checked apart from the cases, because components() returns nothing for them.
    EXPECT_STREQ(main[PID_AC_RW_WMM_GGT_TARGET_OBJ].value.stringValue, "EUROPA");
    EXPECT_STREQ(segReport[PID_AC_RW_WMM_GGT_TARGET_OBJ].value.stringValue, "JUPITER");
}

TEST(VeldConfigTest, UnknownTypeOrBodyKeepsTheStoredValues)
{
    // Starts from the segmentation report table because it differs from the TilletIF one, which
    // makes the successful switch at the end visible.
    VeldConfig config("Heron", "EUROPA", "SegmentationReportIF");
    const auto before = tableOf(config);

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(config.setCfgType("NoChecks"), -1);
    EXPECT_EQ(config.setCentralBody("SATURN BARYCENTER"), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ERROR - Unknown configuration type\nERROR - Unknown Reference Body\n");

    EXPECT_EQ(differences(before, tableOf(config)), std::vector<int>{});
    // 13 is the object index of EUROPA, still in place after the refused body.
    EXPECT_EQ(config.getCentralBody(), 13);
    EXPECT_TRUE(config.isValid());

    EXPECT_EQ(config.setCfgType("TilletIF"), 0);
    // The accuracy is among the entries in which the two tables differ, so reading 1.0 shows that
    // the table was rewritten.
    EXPECT_EQ(tableOf(config)[PID_SE_ACCURACY].value.doubleValue, 1.0);
}

} // namespace

} // namespace veld_config_test
