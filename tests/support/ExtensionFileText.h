// Helpers for the tests of the extension's output files: a date-time as the files write it and
// the whole text of a written file.
#ifndef EXTENSION_FILE_TEXT_H
#define EXTENSION_FILE_TEXT_H

#include <fstream>
#include <sstream>
#include <string>

#include "QUORTimeUtils.h"

inline std::string extensionDateText(double dateTime)
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 1, 0, text, dateTime);
    return text;
}

inline std::string fileContents(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

#endif
