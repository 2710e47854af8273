/*
 * Loads small tables through the mission database reader and checks the queries on them: field
 * data by record number, a single match, and numbered lists of matches. Loading sorts the records,
 * so the record numbers in the results are positions after sorting, not lines of the input. The
 * static helpers turn pointer answers into numbers and texts so that whole results can be
 * compared. A table keeps its latest multi-record query, so the order of calls matters in the
 * caching test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MHTestSupport.h"
#include "QUORStringUtils.h"

namespace {

class MHMDBQueriesTest : public MHTest {
protected:
    // The values of one text field in record order.
    static std::vector<std::string> Column(int table, int field)
    {
        std::vector<std::string> column;
        for (int record = 0; record < MHGetNrOfRecords(table); record++) {
            column.push_back(TextAt(table, record, field));
        }
        return column;
    }

    // The record numbers of a multi-record query, in the order asked for.
    static std::vector<int> MultiRecords(int table, int field, const void *value, int orderField)
    {
        std::vector<int> records;
        const int count = MHGetNrOfMultiRecords(table, field, value);
        for (int n = 0; n < count; n++) {
            const int32_t *record = MHFindMultiRecord(table, field, value, n, orderField);
            // A null answer becomes -1, which no record number can be, so a failed query shows up
            // in the comparison.
            records.push_back(record != nullptr ? *record : -1);
        }
        return records;
    }

    static int Found(int table, int field, const void *value)
    {
        const int32_t *record = MHFindRecord(table, field, value);
        return record != nullptr ? *record : -1;
    }
};

TEST_F(MHMDBQueriesTest, FixtureTablesLoadSortedByTheirSortFieldThenEveryField)
{
    ASSERT_EQ(MHMDBInitialise(MH_FIXTURE_TABLES.c_str()), 1);
    EXPECT_EQ(MHBufferedMessages(), std::vector<MHMessage>{});
    EXPECT_EQ(MHGetNrOfRecords(MH_TABLE_VDF), 1);
    EXPECT_EQ(MHGetNrOfRecords(MH_TABLE_TCP), 0);
    EXPECT_EQ(Column(MH_TABLE_PCPC, 0), (std::vector<std::string>{"PAR1", "PAR2"}));
    EXPECT_EQ(*static_cast<const int32_t *>(MHGetFieldData(MH_TABLE_PCPC, 0, 2)), 0);

    // Both css definitions read one file; equal first fields are both kept.
    EXPECT_EQ(Column(MH_TABLE_CSS, 4), (std::vector<std::string>{"CMD_A", "CMD_C", "CMD_B"}));
    // The same three rows are sorted by field 4 under this definition, so record numbers of the
    // two tables do not correspond.
    EXPECT_EQ(Column(MH_TABLE_CSS_BY_FIELD_4, 4), (std::vector<std::string>{"CMD_A", "CMD_B", "CMD_C"}));
    EXPECT_EQ(Column(MH_TABLE_SDF_BY_FIELD_4, 4), (std::vector<std::string>{"PAR1", "PAR2"}));
    EXPECT_EQ(*static_cast<const double *>(MHGetFieldData(MH_TABLE_CSS, 1, 8)), 5.0);
    EXPECT_EQ(MHGetFieldData(MH_TABLE_CSS, 1, 9), nullptr);

    // Labels match without regard to case. SEQ1 fills records 0 and 1, of which the first is
    // answered, and SEQ2 is therefore record 2.
    EXPECT_EQ(Found(MH_TABLE_CSS, 0, "seq1"), 0);
    EXPECT_EQ(Found(MH_TABLE_CSS, 0, "SEQ2"), 2);
    EXPECT_EQ(Found(MH_TABLE_CSS, 0, "SEQ3"), -1);
    EXPECT_EQ(Found(MH_TABLE_CSS, 4, "CMD_C"), 1);
    // A numeric field is searched through the address of a number, not through its text.
    const uint32_t one = 1;
    EXPECT_EQ(Found(MH_TABLE_CSS, 5, &one), 0);
    EXPECT_EQ(MHGetNrOfMultiRecords(MH_TABLE_CSS, 0, "SEQ1"), 2);
    EXPECT_EQ(MHGetNrOfMultiRecords(MH_TABLE_CSS, 5, &one), 2);
}

TEST_F(MHMDBQueriesTest, QueriesAnswerNothingOutOfRangeOrUnloaded)
{
    ASSERT_EQ(MHMDBInitialise(MH_FIXTURE_TABLES.c_str()), 1);
    // One below and one past the valid table numbers.
    for (int table : {-1, static_cast<int>(MH_NR_OF_TABLE_DEFS)}) {
        EXPECT_EQ(MHGetNrOfRecords(table), 0);
        EXPECT_EQ(MHGetFieldData(table, 0, 0), nullptr);
        EXPECT_EQ(MHFindRecord(table, 0, "SEQ1"), nullptr);
        EXPECT_EQ(MHGetNrOfMultiRecords(table, 0, nullptr), 0);
        EXPECT_EQ(MHFindMultiRecord(table, 0, nullptr, 0, MH_NO_ORDER_FIELD), nullptr);
    }
    // Three records are loaded, so 3 is the first number out of range, as is 2 for the two SEQ1
    // matches further down.
    EXPECT_EQ(MHGetFieldData(MH_TABLE_CSS, 3, 0), nullptr);
    EXPECT_EQ(MHGetFieldData(MH_TABLE_CSS, -1, 0), nullptr);
    EXPECT_EQ(MHGetFieldData(MH_TABLE_CSS, 0, 18), nullptr);
    EXPECT_EQ(MHFindRecord(MH_TABLE_CSS, 18, "SEQ1"), nullptr);
    // Null finds no single record, whereas in multi-record queries it stands for all records.
    EXPECT_EQ(MHFindRecord(MH_TABLE_CSS, 0, nullptr), nullptr);
    EXPECT_EQ(MHGetNrOfMultiRecords(MH_TABLE_CSS, -1, nullptr), 0);
    EXPECT_EQ(MHFindMultiRecord(MH_TABLE_CSS, 0, "SEQ1", 2, MH_NO_ORDER_FIELD), nullptr);
    EXPECT_EQ(MHFindMultiRecord(MH_TABLE_CSS, 0, "SEQ1", -1, MH_NO_ORDER_FIELD), nullptr);
    EXPECT_EQ(MHFindMultiRecord(MH_TABLE_CSS, 0, "SEQ1", 0, 18), nullptr);

    MHMDBCleanup();
    EXPECT_EQ(MHGetNrOfRecords(MH_TABLE_CSS), 0);
    EXPECT_EQ(MHGetFieldData(MH_TABLE_CSS, 0, 0), nullptr);
    EXPECT_EQ(MHFindRecord(MH_TABLE_CSS, 0, "SEQ1"), nullptr);
    EXPECT_EQ(MHGetNrOfMultiRecords(MH_TABLE_CSS, 0, nullptr), 0);
}

TEST_F(MHMDBQueriesTest, NumericTextSortsAsNumbersAndIsAlwaysFound)
{
    SetSetting(MDB_USE_MIB_ICD_V69, 1);
    ASSERT_EQ(LoadTables({{"ccs", "10\tB\t\n9\tA\t\n-3\tC\t\n100\tD\t\n"}}), 1);
    // As text, 10 would come before 9; values that are both numbers are compared by their numeric
    // value.
    EXPECT_EQ(Column(MH_TABLE_CCS, 0), (std::vector<std::string>{"-3", "9", "10", "100"}));

    // 1a < 9 < 10 < 1a: after sorting, a binary search for 1a misses it.
    ASSERT_EQ(LoadTables({{"prv", "9\t\t\n10\t\t\n1a\t\t\n20\t\t\n"}}), 1);
    EXPECT_EQ(Column(MH_TABLE_PRV, 0), (std::vector<std::string>{"1a", "9", "10", "20"}));
    // A search that compares 1a with 10 goes on to the right and misses record 0, so the lookup
    // cannot rest on bisection alone.
    for (const char *value : {"1A", "9", "10", "20"}) {
        const int32_t *record = MHFindRecord(MH_TABLE_PRV, 0, value);
        ASSERT_NE(record, nullptr) << value;
        EXPECT_TRUE(QUORCompareLabels(TextAt(MH_TABLE_PRV, *record, 0).c_str(), value)) << value;
        EXPECT_EQ(MHGetNrOfMultiRecords(MH_TABLE_PRV, 0, value), 1) << value;
    }
    // Numerically equal to 10, but a match needs the same text.
    EXPECT_EQ(MHFindRecord(MH_TABLE_PRV, 0, "+10"), nullptr);
}

TEST_F(MHMDBQueriesTest, MultiRecordListsAreCachedAndOrderedByTheOrderField)
{
    ASSERT_EQ(LoadTables({{"pvs", "P1\tB\tZ\tE\t\t1\n"
                                  "P2\tA\tY\tR\t\t2\n"
                                  "P1\tA\tY\tR\t\t3\n"
                                  "P1\tC\tY\tR\t\t4\n"}}),
              1);
    // Sorted: P1 A, P1 B, P1 C, P2 A.
    EXPECT_EQ(MultiRecords(MH_TABLE_PVS, 0, "p1", MH_NO_ORDER_FIELD), (std::vector<int>{0, 1, 2}));
    // Field 2 holds Y, Z and Y in records 0, 1 and 2, so record 1 goes last and the two equal ones
    // keep their record order.
    EXPECT_EQ(MultiRecords(MH_TABLE_PVS, 0, "P1", 2), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(MHMultiQuery[MH_TABLE_PVS].orderField, 2);
    // An equal value keeps the cached, ordered list; another value builds a new one.
    EXPECT_EQ(MHGetNrOfMultiRecords(MH_TABLE_PVS, 0, "P1"), 3);
    EXPECT_EQ(MHMultiQuery[MH_TABLE_PVS].orderField, 2);
    EXPECT_EQ(MultiRecords(MH_TABLE_PVS, 1, "A", MH_NO_ORDER_FIELD), (std::vector<int>{0, 3}));
    EXPECT_EQ(MHMultiQuery[MH_TABLE_PVS].orderField, MH_NO_ORDER_FIELD);
    const int32_t four = 4;
    // The value 4 stands in the row P1 C, the last line of the input but record 2 after sorting.
    EXPECT_EQ(MultiRecords(MH_TABLE_PVS, 5, &four, 0), (std::vector<int>{2}));
    const int32_t five = 5;
    EXPECT_EQ(MHGetNrOfMultiRecords(MH_TABLE_PVS, 5, &five), 0);

    // All records, ordered by an enumeration, ties by record number; n equal to the count is none.
    EXPECT_EQ(MultiRecords(MH_TABLE_PVS, 0, nullptr, 3), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(MHFindMultiRecord(MH_TABLE_PVS, 0, nullptr, 4, 3), nullptr);
    // Field 4 is empty in these four rows, so the tie rule alone decides and the record order
    // remains.
    EXPECT_EQ(MultiRecords(MH_TABLE_PVS, 0, nullptr, 4), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
