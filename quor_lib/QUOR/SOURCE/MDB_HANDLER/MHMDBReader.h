// The mission-database table reader: loads the tables of the mission database (telecommand,
// telemetry, parameter and sequence definitions) from tab-separated text files, one file per
// table named by the table with ".dat", and answers lookups of records by field value.
//
// 28 table definitions read 26 files: "css" and "sdf" are read twice, sorted once by their
// first and once by their fifth field. The layout of several tables follows five boolean
// settings of the configuration. Tables are given by definition number (MH_TABLE_...), fields
// by number from 0. A value argument points to text for text and numeric-text fields, to a
// 32-bit integer for unsigned, enumeration and signed fields and to a 64-bit real for relative
// times. Every query answers nothing (0 or null) while the tables are not loaded.
#ifndef MH_MDB_READER_H
#define MH_MDB_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum {
    MH_NR_OF_TABLE_DEFS = 28,
    MH_MAX_NR_OF_FIELDS = 32,
    MH_NR_OF_ENUMS = 53,
    MH_NO_ENUM = MH_NR_OF_ENUMS,  // enumeration number of a field that is no enumeration
    MH_MAX_ENUM_VALUES = 16,
    MH_TABLE_NAME_LENGTH = 40,
    MH_FILE_NAME_LENGTH = 160,
    MH_NO_ORDER_FIELD = -1  // MHFindMultiRecord without an order field
};

// Table definition numbers.
enum {
    MH_TABLE_VDF = 0,
    MH_TABLE_TCP,
    MH_TABLE_PCPC,
    MH_TABLE_PCDF,
    MH_TABLE_CCF,
    MH_TABLE_CPC,
    MH_TABLE_CDF,
    MH_TABLE_PTV,
    MH_TABLE_CSF,
    MH_TABLE_CSS,
    MH_TABLE_CSS_BY_FIELD_4,
    MH_TABLE_SDF,
    MH_TABLE_SDF_BY_FIELD_4,
    MH_TABLE_CSP,
    MH_TABLE_CVS,
    MH_TABLE_CVE,
    MH_TABLE_CVP,
    MH_TABLE_PST,
    MH_TABLE_PSV,
    MH_TABLE_CPS,
    MH_TABLE_PVS,
    MH_TABLE_PSM,
    MH_TABLE_CCA,
    MH_TABLE_CCS,
    MH_TABLE_PAF,
    MH_TABLE_PAS,
    MH_TABLE_PRF,
    MH_TABLE_PRV
};

typedef enum {
    MH_FIELD_TEXT = 0,
    MH_FIELD_NUMERIC_TEXT = 1,  // text, compared as a number when both texts are integers
    MH_FIELD_UNSIGNED = 2,
    MH_FIELD_ENUMERATION = 3,   // the position of the field's first character among the codes
    MH_FIELD_RELATIVE_TIME = 4, // seconds
    MH_FIELD_SIGNED = 5
} MHFieldType_t;

typedef struct MHFieldDef_t {
    int32_t fieldNumber;  // position in the line, from 0
    int32_t fieldType;    // MHFieldType_t
    int32_t maxLength;    // most characters of the field's text
    int32_t enumNumber;   // enumeration of an enumeration field, else MH_NO_ENUM
} MHFieldDef_t;

typedef struct MHTableDef_t {
    int32_t tableNumber;
    char tableName[MH_TABLE_NAME_LENGTH];
    int32_t sortField;
    int32_t nrOfFields;  // fields in use; a field beyond them is not read
    MHFieldDef_t field[MH_MAX_NR_OF_FIELDS];
} MHTableDef_t;

typedef struct MHEnumValue_t {
    int32_t value;  // the position of the code
    char code;
} MHEnumValue_t;

typedef struct MHEnumDef_t {
    int32_t enumNumber;
    int32_t count;
    MHEnumValue_t value[MH_MAX_ENUM_VALUES];
} MHEnumDef_t;

typedef struct MHFieldValue_t {
    int32_t defined;  // 0 for an empty or faulty field
    void *value;      // text, 32-bit integer or 64-bit real by field type; null when not defined
} MHFieldValue_t;

typedef struct MHRecord_t {
    int32_t nrOfFields;
    MHFieldValue_t **field;
} MHRecord_t;

typedef struct MHTableData_t {
    int32_t nrOfRecords;
    MHRecord_t **record;  // grown in chunks of 128
} MHTableData_t;

// The last multi-record query of a table: the records whose field equals a value (or all
// records), in record order until an order field sorts them.
typedef struct MHMultiQuery_t {
    int32_t defined;
    int32_t field;
    int32_t hasValue;       // 0 for the all-records query
    void *value;            // owned copy of the value searched
    int32_t nrOfRecords;
    int32_t *recordNumber;  // grown in chunks of 128
    int32_t orderField;     // MH_NO_ORDER_FIELD until the list is sorted
} MHMultiQuery_t;

// Module state, read in place by the module's own files.
extern MHTableDef_t MHTableDef[MH_NR_OF_TABLE_DEFS];
extern MHTableData_t MHTableData[MH_NR_OF_TABLE_DEFS];
extern MHEnumDef_t MHEnumDef[MH_NR_OF_ENUMS];
extern MHMultiQuery_t MHMultiQuery[MH_NR_OF_TABLE_DEFS];
extern int32_t MHMDBLoaded;

// Reads every table from the directory (null or empty: the working directory). Answers 1 when
// loaded, 0 when an Error was reported, after freeing everything read. The message buffer is
// neither emptied nor published: that is the caller's.
int32_t MHMDBInitialise(const char *directory);
// Frees every record and cached query and clears the loaded flag.
void MHMDBCleanup(void);

int32_t MHGetNrOfRecords(int32_t table);
// The value of a field of a record; null when the field is empty.
void *MHGetFieldData(int32_t table, int32_t record, int32_t field);
// The number of the first record (in sort order) whose field equals the value, in storage
// that the next call overwrites; null when none does.
int32_t *MHFindRecord(int32_t table, int32_t field, const void *value);
// The number of records whose field equals the value (all records when value is null); their
// record numbers become the table's cached list.
int32_t MHGetNrOfMultiRecords(int32_t table, int32_t field, const void *value);
// The n-th record number (from 0) of the cached list of the query, ordered by orderField
// (ties by record number) unless it is MH_NO_ORDER_FIELD; null when n is not below the count.
int32_t *MHFindMultiRecord(int32_t table, int32_t field, const void *value, int32_t n, int32_t orderField);

// Adds the records of one table read from an open stream and sorts the table; messages carry
// the current line of the table's file. The table definitions must have been derived
// (MHDeriveTableDefs); MHMDBCleanup frees what was read.
void MHReadTable(int32_t table, FILE *stream);

// Writes the file trace of the file being read, cut to bufferSize - 1 characters.
void MHGetFileTraceMessage(char *buffer, size_t bufferSize);

#endif
