// The units table: every unit text of the input files belongs to a unit set (the quantity it
// measures) and has a factor; a value converts between two units of one set by the ratio of
// their factors. The table is read from "units.def" in the directory set by the caller, else in
// the directory named by the environment variable "QUOR_DATA", else in ".".
#ifndef QUOR_UNIT_UTILS_H
#define QUOR_UNIT_UTILS_H

#include <cstdint>
#include <cstdio>

#include "QUORGlobal.h"

// The name of the table's file, whatever name a caller shows for it.
#define QUOR_UNITS_FILE_NAME "units.def"

typedef struct {
    char unit[QUOR_MAX_LABEL_LENGTH];
    char unitSet[QUOR_MAX_LABEL_LENGTH];
    double factor;
} QUORUnitDef_t;

// The table in file order; entries and array belong to memory user 0.
extern QUORUnitDef_t** QUORUnitDef;
extern int32_t QUORNrOfUnitDefs;

// The directory list set with QUORUnitsSetBaseDir, and whether one was set.
extern char QUORBaseDirectory[QUOR_MAX_DIRECTORY_LENGTH];
extern int32_t QUORBaseDirectorySet;

// 1 when the last load failed.
extern int32_t QUORUnitsErrorFound;

// Sets the directory list in which "units.def" is looked for; a text of 480 characters or more
// is refused and nothing changes.
void QUORUnitsSetBaseDir(const char* directory);

// Clears the error flag and loads the table; answers 1 on success, else 0 with the error flag set.
int32_t QUORUnitUtilsInitialise(void);

// Answers the error flag.
int32_t QUORUnitUtilsHasError(void);

// The stream that receives the module's messages (none at load: nothing is written).
void QUORUnitsSetErrorFile(FILE* stream);

// Releases the table and returns the module to its state at load.
void QUORUnitUtilsCleanup(void);

// Reads "units.def" into an empty table (a table that holds entries is kept); answers 1 on
// success, 0 after writing its messages. Entries read before a faulty line stay loaded.
int32_t QUORLoadUnitsTable(void);

// Converts value from fromUnit into toUnit (letter case ignored); answers 1 and writes result,
// or answers 0 and leaves result untouched. An empty fromUnit keeps the value; two units of the
// table must be of one set; two unknown units must be equal texts.
int32_t QUORConvertValue(const char* fromUnit, const char* toUnit, double* result, double value);

// The number of entries in the set of unit, 0 for an unknown unit.
int32_t QUORGetNrOfUnitsInSet(const char* unit);

// The entry at position index (from 0, table order) of the set of unit, or null.
QUORUnitDef_t* QUORGetUnitInSet(const char* unit, int32_t index);

#endif
