/*
 * Writes separated fields straight to a file, with isFirst deciding whether a separator goes
 * before the next one until endrow resets it.
 */
#include "csvfile.h"

#include <locale>

csvfile::csvfile(const std::string& fileName, int precision, const std::string& fieldSeparator)
    : isFirst(true), separator(fieldSeparator)
{
    // Set before open, so that a failed open throws from the constructor.
    stream.exceptions(std::ios::failbit | std::ios::badbit);
    stream.imbue(std::locale::classic());
    stream.precision(precision);
    stream.open(fileName, std::ios::out | std::ios::trunc);
}

csvfile::~csvfile()
{
    // An exception leaving a destructor would end the program, so failures here stay silent.
    stream.exceptions(std::ios::goodbit);
    stream.flush();
    stream.close();
}

csvfile& csvfile::operator<<(double value)
{
    writeField(value);
    return *this;
}

csvfile& csvfile::operator<<(const std::string& text)
{
    writeField(text);
    return *this;
}

void csvfile::endrow()
{
    stream << '\n';
    stream.flush();
    isFirst = true;
}

template <typename T>
void csvfile::writeField(const T& value)
{
    if (!isFirst) {
        stream << separator;
    }
    isFirst = false;
    stream << value;
}
