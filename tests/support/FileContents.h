// The whole text of a file, empty when the file cannot be read.
#ifndef FILE_CONTENTS_H
#define FILE_CONTENTS_H

#include <fstream>
#include <sstream>
#include <string>

inline std::string fileContents(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

#endif
