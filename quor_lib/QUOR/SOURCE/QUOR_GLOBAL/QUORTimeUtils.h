// Date and time values of the engine core. An absolute date-time is the number of seconds after
// 2000-01-01T12:00:00 on the plain calendar (86400 seconds a day, no leap seconds, years 1950 to
// 2049 on input); a relative time is a signed number of seconds. Both are read and written in
// the layouts of the engine's input files (POR, ITL, MDB and PTR).
#ifndef QUOR_TIME_UTILS_H
#define QUOR_TIME_UTILS_H

#include <cstdint>
#include <cstdio>

typedef enum {
    QUOR_ABSOLUTE_TIME = 0,
    QUOR_RELATIVE_TIME = 1
} QUORTimeType_t;

// On input the two POR layouts are read alike.
typedef enum {
    QUOR_POR_FORMAT = 0,
    QUOR_POR_YEAR4_FORMAT = 1,
    QUOR_ITL_FORMAT = 2,
    QUOR_MDB_FORMAT = 3,
    QUOR_PTR_FORMAT = 4
} QUORTimeFormat_t;

// Smallest buffer that the formatters may be given.
#define QUOR_TIME_TEXT_SIZE 88

// Full month names in the ITL date layout (0 at load).
extern int32_t QUOROutputFullJulianDate;

// Tries every date layout, then every relative-time layout (POR, ITL, MDB, PTR); at the first
// that accepts the whole text, sets type, format and value and answers 1. Answers 0 otherwise,
// leaving the three outputs untouched.
int32_t QUORCheckIfDateTime(const char* text, QUORTimeType_t* type, QUORTimeFormat_t* format, double* value);

// Reads text as the given type and format only; answers 1 when it is accepted.
int32_t QUORConvertDateTime(const char* text, QUORTimeType_t type, QUORTimeFormat_t format, double* value);

// Single-layout parsers: answer 1 and write value when the whole text matches, else 0.
int32_t QUORCheckIfPORDate(const char* text, double* value);
int32_t QUORCheckIfITLDate(const char* text, double* value);
int32_t QUORCheckIfMDBDate(const char* text, double* value);
int32_t QUORCheckIfPTRDate(const char* text, double* value);
int32_t QUORCheckIfPORTime(const char* text, double* value);
int32_t QUORCheckIfITLTime(const char* text, double* value);
int32_t QUORCheckIfMDBTime(const char* text, double* value);
int32_t QUORCheckIfPTRTime(const char* text, double* value);

// Write an absolute date-time or a relative time into buffer (QUOR_TIME_TEXT_SIZE characters or
// more). padded asks for a fixed width; shortForm lets zero milliseconds, a zero time of day
// (ITL dates) and a zero day part (times) be left out. A value outside the layout's range is
// written "OVERFLOW".
void QUORFormatDateValue(QUORTimeFormat_t format, int32_t padded, int32_t shortForm, char* buffer, double value);
void QUORFormatTimeValue(QUORTimeFormat_t format, int32_t padded, int32_t shortForm, char* buffer, double value);

// Format as above and write the text to stream.
void QUORPrintDateValue(QUORTimeFormat_t format, int32_t padded, int32_t shortForm, FILE* stream, double value);
void QUORPrintTimeValue(QUORTimeFormat_t format, int32_t padded, int32_t shortForm, FILE* stream, double value);

// The millisecond switches (both 0 at load): a fraction on input is used only while inputMillis
// is set, and the formatters write milliseconds only while outputMillis is set.
void QUORSetTimeResolution(int32_t inputMillis, int32_t outputMillis);
void QUORGetTimeResolution(int32_t* inputMillis, int32_t* outputMillis);

// Sets QUOROutputFullJulianDate.
void QUORSetOutputFullJulian(int32_t flag);

// Rounds value to the second and splits it into the date-time of 00:00:00 of its day and the
// seconds from there.
void QUORSplitDateTime(double* day, double* timeOfDay, double value);

// Converts seconds after 2000-01-01T12:00:00 of barycentric dynamical time into a UTC date-time
// of the engine.
double QUORDateTimeTDBToUTC(double value);

#endif
