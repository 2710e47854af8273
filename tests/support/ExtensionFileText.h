// Helpers for the tests of the extension's output files: a date-time as the files write it and
// the whole text of a written file (FileContents.h).
#ifndef EXTENSION_FILE_TEXT_H
#define EXTENSION_FILE_TEXT_H

#include <string>

#include "FileContents.h"
#include "QUORTimeUtils.h"

inline std::string extensionDateText(double dateTime)
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 1, 0, text, dateTime);
    return text;
}

#endif
