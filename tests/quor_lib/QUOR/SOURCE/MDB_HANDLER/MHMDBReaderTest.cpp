/*
 * Checks how table texts become typed records, which messages a faulty line or file leaves behind,
 * and how the layout settings change the table definitions. The reader keeps its definitions,
 * records and messages in globals, so the order of calls matters: settings first, then
 * MHDeriveTableDefs, then reading, then a look at MHTableData and the message buffer. Single
 * tables go through ReadTable and a temporary stream, whole sets through MHMDBInitialise and files
 * in the test's folder. Faults are expected at three levels: a bad field stays empty in a kept
 * record, a bad line is skipped, and a bad file makes the whole load fail.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CapturedStream.h"
#include "MHTableDefinitions.h"
#include "MHTestSupport.h"

namespace {

class MHMDBReaderTest : public MHTest {
protected:
    // Reads the text as the file of one table, with the definitions of the current settings.
    static void ReadTable(int table, const std::string &text)
    {
        // Records of an earlier call have to go first, because Describe looks at record 0 and the
        // callers count records from zero. The definitions are derived again so that they match
        // the settings in force now.
        MHMDBCleanup();
        MHDeriveTableDefs();
        FILE *stream = tmpfile();
        fwrite(text.data(), 1, text.size(), stream);
        // The stream was just written, so it must be repositioned before it may be read; without
        // this the reader would start behind the text.
        rewind(stream);
        MHReadTable(table, stream);
        fclose(stream);
    }

    // What a field of the first record holds: its kind letter and value, or "empty".
    static std::string Describe(int table, int field)
    {
        // Record 0 is used without a check, so a caller must first make sure that the table has a
        // record, as the tests do with ASSERT_EQ on nrOfRecords.
        const MHFieldValue_t *value = MHTableData[table].record[0]->field[field];
        if (!value->defined) {
            return "empty";
        }
        // The value is an untyped pointer, and the field type of the definition decides how it is
        // read. The definitions must therefore still be those the table was read with. A relative
        // time is a double in seconds, cut to whole seconds here: 12:00:00 gives R:43200.
        switch (MHTableDef[table].field[field].fieldType) {
        case MH_FIELD_TEXT:
        case MH_FIELD_NUMERIC_TEXT:
            return "T:" + std::string(static_cast<const char *>(value->value));
        case MH_FIELD_UNSIGNED:
            return "U:" + std::to_string(*static_cast<const uint32_t *>(value->value));
        case MH_FIELD_ENUMERATION:
            return "E:" + std::to_string(*static_cast<const int32_t *>(value->value));
        case MH_FIELD_RELATIVE_TIME:
            return "R:" + std::to_string(static_cast<int>(*static_cast<const double *>(value->value)));
        default:
            return "S:" + std::to_string(*static_cast<const int32_t *>(value->value));
        }
    }
};

// A line of nrOfFields fields, all empty but one.
std::string LineWith(int nrOfFields, int field, const std::string &text)
{
    std::string line;
    for (int i = 0; i < nrOfFields; i++) {
        // The tab goes before each field but the first, so the line has one tab fewer than fields
        // and passes the reader's field count. LineWith(3, 1, "A") gives tab, A, tab, newline.
        line += (i > 0 ? "\t" : "") + (i == field ? text : std::string());
    }
    return line + "\n";
}

// The pair of messages that a bad value leaves: the fault, then its place. The field number here
// counts from 1, as in the messages, so a case with field 2 expects 3.
std::vector<MHMessage> FieldFault(const std::string &fault, int field, const std::string &table)
{
    return {{MH_ERROR, fault}, {MH_INFO, "In field " + std::to_string(field) + " of table " + table}};
}

TEST_F(MHMDBReaderTest, FieldsAreStoredByKindAndFaultyOnesStayEmpty)
{
    // One field text with its expected result. The field index counts from 0, and stored is in the
    // form that Describe returns.
    struct Case {
        int table;
        int field;
        std::string text;
        std::string stored;
        std::vector<MHMessage> messages;
    };
    // Outer quotes are dropped and inner ones become apostrophes, so "Say "hi"" is stored as Say
    // 'hi'. Blank text, quoted or not, counts as empty without a message. An enumeration is stored
    // as a number and matched in either case: Y gives 0 and a small n gives 1. A time of minus one
    // day gives -86400 seconds.
    const Case cases[] = {
        {MH_TABLE_CSS, 0, "SEQ1", "T:SEQ1", {}},
        {MH_TABLE_CSS, 0, "\"\"", "empty", {}},
        {MH_TABLE_CSS, 1, "   ", "empty", {}},
        {MH_TABLE_CSS, 1, "\"  \"", "empty", {}},
        {MH_TABLE_CSS, 1, "\"Say \"hi\"\"", "T:Say 'hi'", {}},
        {MH_TABLE_CSS, 1, "a \"b", "T:a 'b", {}},
        {MH_TABLE_CSS, 0, "SEQUENCE9", "empty",
         {{MH_ERROR, "Value SEQUENCE9 too long"},
          {MH_INFO, "In field 1 of table css"},
          {MH_INFO, "Found 9 maximum 8 characters allowed"}}},
        {MH_TABLE_CSS, 2, "42", "U:42", {}},
        {MH_TABLE_CSS, 2, "4x", "empty", FieldFault("Invalid number value 4x in record field", 3, "css")},
        {MH_TABLE_CSS, 2, "-1", "empty", FieldFault("Invalid number value -1 in record field", 3, "css")},
        {MH_TABLE_CSS, 6, "n", "E:1", {}},
        {MH_TABLE_CSS, 6, "Y", "E:0", {}},
        {MH_TABLE_CSS, 3, "P", "E:4", {}},
        {MH_TABLE_CSS, 3, "Q", "empty", FieldFault("Invalid enum value Q in record field", 4, "css")},
        {MH_TABLE_CSS, 8, "12:00:00", "R:43200", {}},
        {MH_TABLE_CSS, 9, "-001.00:00:00", "R:-86400", {}},
        {MH_TABLE_CSS, 9, "20-123T12:00:00Z", "empty",
         FieldFault("Invalid absolute time value 20-123T12:00:00Z in field", 10, "css")},
        {MH_TABLE_CSS, 8, "SOON", "empty", FieldFault("Invalid time value SOON in record field", 9, "css")},
        {MH_TABLE_CVS, 6, "-25", "S:-25", {}},
        {MH_TABLE_CVS, 6, "2.5", "empty", FieldFault("Invalid signed number value 2.5 in record field", 7, "cvs")},
        {MH_TABLE_PRV, 0, "\"12\"", "T:12", {}},
    };
    // The cases need this layout: without the setting cvs has 6 fields, so there is no field 6 to
    // fill, and the first field of prv is an unsigned number instead of text.
    SetSetting(MDB_USE_MIB_ICD_V69, 1);
    for (const Case &c : cases) {
        MHResetErrorBuffer();
        // LineWith needs the field count before ReadTable runs, as arguments are evaluated first.
        // Without this call the first line would be built from definitions that do not yet follow
        // the setting above.
        MHDeriveTableDefs();
        ReadTable(c.table, LineWith(MHTableDef[c.table].nrOfFields, c.field, c.text));
        // A faulty value empties its field but does not drop the record. The check must stop the
        // test on failure, because Describe would otherwise use a record that is not there.
        ASSERT_EQ(MHTableData[c.table].nrOfRecords, 1) << c.text;
        EXPECT_EQ(Describe(c.table, c.field), c.stored) << c.text;
        EXPECT_EQ(MHBufferedMessages(), c.messages) << c.text;
        // The file and line are attached to the error alone; the Info messages after it carry no
        // trace. Index 1 exists because each faulty case expects at least two messages.
        if (!c.messages.empty()) {
            const std::string trace = "In file " + std::string(MHTableDef[c.table].tableName) + ".dat at line 1";
            EXPECT_EQ(MHErrorMessage[0].fileTrace, trace) << c.text;
            EXPECT_EQ(MHErrorMessage[1].traceKind, QUOR_TRACE_NONE) << c.text;
        }
    }
}

TEST_F(MHMDBReaderTest, LinesOfTheWrongShapeAreSkippedWithTheirMessages)
{
    CapturedStream published;
    MHSetErrorFile(published.file());
    // The line has 3279 characters before its newline. It must give a single message and count as
    // one line: if its rest were read as further lines, the tabs would cause field count errors
    // and the later line numbers would shift.
    const std::string overLong = std::string(1279, 'X') + std::string(2000, '\t') + "\n";
    ReadTable(MH_TABLE_PCPC, "# parameter checks\n"
                             "\n"
                             "PAR1\tFirst\tI\r\n"
                             "PAR2\tSecond\tU\textra\n" +
                                 overLong + std::string(1278, 'X') + "\n" + std::string(1277, 'X') +
                                 "\n"
                                 "PAR3\tThird\tU");
    MHPublishErrorBuffer(QUOR_OK, QUOR_TRACE_FILE);
    EXPECT_EQ(published.lines(), (std::vector<std::string>{
                                     "MDBHandler: Error: Invalid number of fields in table pcpc",
                                     "   In file pcpc.dat at line 4",
                                     "   Info: Found 4 but expected 3 fields",
                                     "MDBHandler: Error: Input line too long",
                                     "   In file pcpc.dat at line 5",
                                     "MDBHandler: Error: Input line too long",
                                     "   In file pcpc.dat at line 6",
                                     "MDBHandler: Error: Invalid number of fields in table pcpc",
                                     "   In file pcpc.dat at line 7",
                                     "   Info: Found 1 but expected 3 fields",
                                 }));
    // PAR1 and PAR3 remain; the four faulty lines between them leave no record.
    ASSERT_EQ(MHTableData[MH_TABLE_PCPC].nrOfRecords, 2);
    EXPECT_EQ(Describe(MH_TABLE_PCPC, 0), "T:PAR1");
    EXPECT_EQ(Describe(MH_TABLE_PCPC, 1), "T:First");
    EXPECT_STREQ(static_cast<const char *>(MHTableData[MH_TABLE_PCPC].record[1]->field[0]->value), "PAR3");

    char trace[QUOR_MAX_FILE_TRACE];
    // Reading moves the file trace along with the lines, and it must be back at the top level
    // afterwards, or later messages would name pcpc.dat.
    MHGetFileTraceMessage(trace, sizeof(trace));
    EXPECT_STREQ(trace, "At top level file");
}

TEST_F(MHMDBReaderTest, MissingFileIsReportedTheOtherTablesReadAndNothingKept)
{
    CapturedStream published;
    MHSetErrorFile(published.file());
    // The vdf line is valid in the older layout with its 2 fields, prv has 2 fields instead of 3,
    // and cvp has no file. The one valid record shows below that a failed load keeps nothing.
    const std::string directory =
        WriteTables({{"vdf", "MDB_01\tTest\n"}, {"prv", "12\tA\n"}}, {"cvp"});
    EXPECT_EQ(MHMDBInitialise(directory.c_str()), 0);
    // The prv message after the cvp one shows that reading goes on past a missing file. That file
    // has no line to point at, so its error has no file trace, while the prv error has one.
    EXPECT_EQ(MHBufferedMessages(), (std::vector<MHMessage>{
                                        {MH_ERROR, "Can not open input file " + directory + "/cvp.dat"},
                                        {MH_INFO, "When reading MDB tables"},
                                        {MH_ERROR, "Invalid number of fields in table prv"},
                                        {MH_INFO, "Found 2 but expected 3 fields"},
                                    }));
    EXPECT_EQ(MHErrorMessage[0].traceKind, QUOR_TRACE_NONE);
    EXPECT_EQ(MHErrorMessage[2].traceKind, QUOR_TRACE_FILE);
    EXPECT_EQ(MHTableData[MH_TABLE_VDF].nrOfRecords, 0);
    EXPECT_EQ(MHGetNrOfRecords(MH_TABLE_VDF), 0);
    // The load leaves its messages in the buffer and publishes nothing itself.
    EXPECT_EQ(published.text(), "");

    // Without a directory the tables are looked for in the working directory.
    MHResetErrorBuffer();
    EXPECT_EQ(MHMDBInitialise(nullptr), 0);
    // Guards the access to the first message below. The buffer was reset before this load, or
    // index 0 would still hold the cvp error.
    ASSERT_GE(MHNrOfErrorMessages, 2);
    EXPECT_EQ(MHBufferedMessages()[0], (MHMessage{MH_ERROR, "Can not open input file vdf.dat"}));
}

// A table whose reading fails (the process's memory reads with an input/output error) is an
// Error naming it, not an empty table.
TEST_F(MHMDBReaderTest, AReadErrorIsAnErrorNamingTheTable)
{
    MHMDBCleanup();
    MHDeriveTableDefs();
    // Opening succeeds, but a read at address 0 fails because nothing is mapped there. The stream
    // must come from fopen, so the steps of ReadTable are done here by hand.
    FILE *stream = fopen("/proc/self/mem", "rb");
    ASSERT_NE(stream, nullptr);
    MHReadTable(MH_TABLE_VDF, stream);
    fclose(stream);
    EXPECT_EQ(MHBufferedMessages(),
              (std::vector<MHMessage>{{MH_ERROR, "Cannot read file vdf.dat: Input/output error"}}));
}

TEST_F(MHMDBReaderTest, EarlierMessagesStayInTheBufferAndCount)
{
    MHReportError(QUOR_WARNING, QUOR_TRACE_NONE, "Earlier warning");
    // The buffered warning does not make the load fail, but the buffered error further down does,
    // although the same valid file is read both times.
    EXPECT_EQ(LoadTables({{"vdf", "MDB_01\tTest\n"}}), 1);
    EXPECT_EQ(MHBufferedMessages(), (std::vector<MHMessage>{{3, "Earlier warning"}}));
    EXPECT_EQ(MHGetNrOfRecords(MH_TABLE_VDF), 1);

    MHReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Earlier error");
    EXPECT_EQ(LoadTables({{"vdf", "MDB_01\tTest\n"}}), 0);
    EXPECT_EQ(MHGetNrOfRecords(MH_TABLE_VDF), 0);
}

TEST_F(MHMDBReaderTest, LayoutsFollowTheSettingsFromTheBaseEachTime)
{
    // One combination of settings that are on, with the definitions expected from it; settings not
    // listed are off.
    struct Layout {
        std::vector<int> settings;
        // Table and field counts, then table, field and the kind letter with the length.
        std::vector<std::pair<int, int>> nrOfFields;
        std::vector<std::tuple<int, int, std::string>> fields;
    };
    // The letters stand in the order of the field type values, so the type serves as index: a text
    // field of at most 24 characters gives T24.
    auto kind = [](int table, int field) {
        const MHFieldDef_t &f = MHTableDef[table].field[field];
        return std::string(1, "TNUERS"[f.fieldType]) + std::to_string(f.maxLength);
    };
    const Layout layouts[] = {
        // The older layout.
        {{},
         {{MH_TABLE_VDF, 2}, {MH_TABLE_CCF, 20}, {MH_TABLE_CSF, 15}, {MH_TABLE_SDF, 9}, {MH_TABLE_SDF_BY_FIELD_4, 9},
          {MH_TABLE_CVS, 6}, {MH_TABLE_CPC, 13}, {MH_TABLE_CSS_BY_FIELD_4, 18}},
         {{MH_TABLE_CCF, 1, "T24"}, {MH_TABLE_CCF, 8, "U4"}, {MH_TABLE_CCF, 18, "U4"}, {MH_TABLE_CPC, 9, "U4"},
          {MH_TABLE_CSP, 14, "U4"}, {MH_TABLE_CCA, 0, "U4"}, {MH_TABLE_PRV, 0, "U4"}, {MH_TABLE_PRF, 1, "T24"},
          {MH_TABLE_CSF, 5, "U3"}, {MH_TABLE_CDF, 8, "T17"}, {MH_TABLE_CSS, 3, "E1"}}},
        {{MDB_CCF_SUBSCH_DEF, MDB_LONG_CCF_DESCR}, {{MH_TABLE_CCF, 21}}, {{MH_TABLE_CCF, 1, "T40"}}},
        // The extended layouts.
        {{MDB_USE_MIB_ICD_V69},
         {{MH_TABLE_VDF, 5}, {MH_TABLE_CCF, 21}, {MH_TABLE_CPC, 15}, {MH_TABLE_CVS, 7}, {MH_TABLE_SDF, 10}},
         {{MH_TABLE_CSF, 5, "U5"}, {MH_TABLE_CVS, 6, "S10"}, {MH_TABLE_CCA, 0, "N10"}, {MH_TABLE_CPC, 8, "N10"},
          {MH_TABLE_PRF, 1, "T24"}}},
        {{MDB_USE_MIB_HRN_CFG, MDB_USE_MIB_ICD_V69},
         {{MH_TABLE_CPC, 17}, {MH_TABLE_CVS, 7}},
         {{MH_TABLE_CDF, 8, "T19"}, {MH_TABLE_PAS, 1, "T23"}, {MH_TABLE_PAS, 2, "N19"}, {MH_TABLE_CCA, 6, "U4"},
          {MH_TABLE_CVS, 6, "S10"}}},
        {{MDB_USE_AV_CCS_HACK},
         {{MH_TABLE_CPC, 15}, {MH_TABLE_CVS, 6}, {MH_TABLE_VDF, 5}},
         {{MH_TABLE_PRF, 1, "T40"}, {MH_TABLE_CSF, 5, "U5"}, {MH_TABLE_CCF, 1, "T24"}}},
        // Back to the older layout: nothing of the earlier settings stays.
        {{}, {{MH_TABLE_CPC, 13}, {MH_TABLE_VDF, 2}}, {{MH_TABLE_CDF, 8, "T17"}, {MH_TABLE_CSF, 5, "U3"}}},
    };
    for (const Layout &layout : layouts) {
        // SetUp does not run between the rows, so settings of the row before must be switched off
        // here.
        for (int setting : kLayoutSettings) {
            SetSetting(setting, 0);
        }
        for (int setting : layout.settings) {
            SetSetting(setting, 1);
        }
        // Changing a setting does not touch MHTableDef by itself; the counts and lengths below are
        // current only after this call.
        MHDeriveTableDefs();
        for (const auto &[table, count] : layout.nrOfFields) {
            EXPECT_EQ(MHTableDef[table].nrOfFields, count) << MHTableDef[table].tableName;
        }
        for (const auto &[table, field, expected] : layout.fields) {
            EXPECT_EQ(kind(table, field), expected) << MHTableDef[table].tableName << " field " << field;
        }
    }
    // These checks use the definitions of the last row, the older layout. A BY_FIELD_4 table is a
    // second definition of the same file with another sort field, so name and enumerations must
    // match those of the table it stands for.
    EXPECT_STREQ(MHTableDef[MH_TABLE_SDF_BY_FIELD_4].tableName, "sdf");
    EXPECT_EQ(MHTableDef[MH_TABLE_SDF_BY_FIELD_4].sortField, 4);
    EXPECT_EQ(MHTableDef[MH_TABLE_CSS_BY_FIELD_4].field[17].enumNumber, MHTableDef[MH_TABLE_CSS].field[17].enumNumber);
    EXPECT_EQ(MHTableDef[MH_TABLE_PRF].field[4].enumNumber, MH_NR_OF_ENUMS - 1);
    EXPECT_EQ(MHTableDef[MH_TABLE_PRF].field[5].enumNumber, MH_NO_ENUM);
}

}  // namespace
