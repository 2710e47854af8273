// The mission-database table reader: the first byte chooses a table and a layout of the
// configuration's database settings, the rest is that table's file, read with every other
// table file empty from a scratch directory; then the lookups of the records read, by every
// field's values, in every field's order.
#include <cstring>

#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "FuzzSupport.h"
#include "MHErrorHandler.h"
#include "MHMDBReader.h"
#include "MHTableDefinitions.h"

namespace {

const char *const kTablesFolder = "mdb";
const int kLayoutSettings[] = {MDB_LONG_CCF_DESCR, MDB_CCF_SUBSCH_DEF, MDB_USE_MIB_ICD_V69, MDB_USE_MIB_HRN_CFG,
                               MDB_USE_AV_CCS_HACK};
constexpr int kNrOfLayoutSettings = sizeof(kLayoutSettings) / sizeof(kLayoutSettings[0]);

// Eight layouts reaching every branch of the table definitions, as the on-values of
// kLayoutSettings in that order.
const int kLayouts[8][kNrOfLayoutSettings] = {
    {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0},
    {0, 0, 0, 0, 1}, {0, 0, 1, 0, 1}, {1, 0, 1, 0, 0}, {1, 0, 0, 1, 1},
};

// The records whose field values are looked up: the lookups cost in proportion to the table.
constexpr int kRecordsLookedUp = 8;

struct Selection {
    int table;
    int layout;
};

Selection select(uint8_t first)
{
    return {(first & 0x1F) % MH_NR_OF_TABLE_DEFS, first >> 5};
}

void setLayout(const int *values)
{
    for (int i = 0; i < kNrOfLayoutSettings; i++) {
        CRSetting[kLayoutSettings[i]].value.boolValue = values[i];
    }
}

// The file of a table; the names stay as the definitions derived at start give them.
std::string tableFileName(int table)
{
    return std::string(kTablesFolder) + "/" + MHTableDef[table].tableName + ".dat";
}

// A value of the field's type that no record is likely to hold.
const void *probeValue(int table, int field)
{
    static const int32_t number = 0;
    static const double time = 0.0;
    switch (MHTableDef[table].field[field].fieldType) {
    case MH_FIELD_TEXT:
    case MH_FIELD_NUMERIC_TEXT:
        return "";
    case MH_FIELD_RELATIVE_TIME:
        return &time;
    default:
        return &number;
    }
}

void lookUpValue(int table, int field, const void *value)
{
    const int nrOfFields = MHTableDef[table].nrOfFields;
    MHFindRecord(table, field, value);
    const int count = MHGetNrOfMultiRecords(table, field, value);
    MHFindMultiRecord(table, field, value, count - 1, (field + 1) % nrOfFields);
    MHFindMultiRecord(table, field, value, 0, MH_NO_ORDER_FIELD);
}

void lookUpTable(int table)
{
    const int nrOfFields = MHTableDef[table].nrOfFields;
    const int nrOfRecords = MHGetNrOfRecords(table);
    const int count = MHGetNrOfMultiRecords(table, 0, nullptr);
    for (int field = 0; field < nrOfFields; field++) {
        MHFindMultiRecord(table, 0, nullptr, count - 1, field);
        lookUpValue(table, field, probeValue(table, field));
    }
    for (int record = 0; record < nrOfRecords && record < kRecordsLookedUp; record++) {
        for (int field = 0; field < nrOfFields; field++) {
            const void *value = MHGetFieldData(table, record, field);
            if (value != nullptr) {
                lookUpValue(table, field, value);
            }
        }
    }
}

// Every definition that reads the table's file ("css" and "sdf" have two).
void lookUpTablesOfFile(int table)
{
    for (int other = 0; other < MH_NR_OF_TABLE_DEFS; other++) {
        if (strcmp(MHTableDef[other].tableName, MHTableDef[table].tableName) == 0) {
            lookUpTable(other);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    MHDeriveTableDefs();
    for (int table = 0; table < MH_NR_OF_TABLE_DEFS; table++) {
        quorfuzz::writeScratchText(tableFileName(table), "");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const Selection selection = select(data[0]);
    CRSettingValue_t saved[kNrOfLayoutSettings];
    for (int i = 0; i < kNrOfLayoutSettings; i++) {
        saved[i] = CRSetting[kLayoutSettings[i]].value;
    }
    setLayout(kLayouts[selection.layout]);
    const std::string fileName = tableFileName(selection.table);
    quorfuzz::runInput([&] {
        quorfuzz::writeScratchFile(fileName, data + 1, size - 1);
        MHSetErrorFile(quorfuzz::discardStream());
        if (MHMDBInitialise((quorfuzz::scratchFolder() + "/" + kTablesFolder).c_str())) {
            lookUpTablesOfFile(selection.table);
        }
    });
    quorfuzz::writeScratchText(fileName, "");
    MHMDBCleanup();
    MHResetErrorBuffer();
    for (int i = 0; i < kNrOfLayoutSettings; i++) {
        CRSetting[kLayoutSettings[i]].value = saved[i];
    }
    return 0;
}
