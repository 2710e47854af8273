#ifndef CSVFILE_H
#define CSVFILE_H

#include <fstream>
#include <string>

// A small CSV output stream: fields are written one after the other, each but the first of
// a line led by the separator, never quoted; numbers in the stream's general notation with
// the precision given, independent of the process locale. The stream raises
// std::ios_base::failure when opening or a later write fails; closing never raises.
class csvfile {
public:
    // Truncates an existing file.
    csvfile(const std::string& fileName, int precision, const std::string& separator);
    // Flushes and closes the file.
    ~csvfile();

    csvfile(const csvfile&) = delete;
    csvfile& operator=(const csvfile&) = delete;

    csvfile& operator<<(double value);
    csvfile& operator<<(const std::string& text);
    // Ends the line with "\n" and flushes it.
    void endrow();

private:
    template <typename T>
    void writeField(const T& value);

    std::ofstream stream;
    bool isFirst;
    std::string separator;
};

#endif
