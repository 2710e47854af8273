#ifndef ORVO_STRING_UTILS_H
#define ORVO_STRING_UTILS_H

#include <cstdint>
#include <string>
#include <vector>

namespace orvo {

// Text operations of the attitude generator. They work on bytes: only the ASCII letters are
// ever folded, and the results do not depend on the process locale. The case flag of the
// comparisons means case-sensitive: false compares "a" to "z" as "A" to "Z".
class StringUtils {
public:
    static bool equals(const char* first, const char* second, bool caseSensitive);
    static bool equals(const std::string& first, const std::string& second, bool caseSensitive);
    // -1, 0 or 1; bytes compare as signed 8-bit values and a prefix sorts first.
    static int compare(const char* first, const char* second, bool caseSensitive);
    static int compare(const std::string& first, const std::string& second, bool caseSensitive);

    static std::string toUpper(std::string text);
    static std::string toLower(std::string text);
    // An empty part always occurs.
    static bool contains(std::string text, std::string part);
    // Every occurrence of oldPart replaced by newPart, the search restarting at the start of
    // the text after each replacement. The text comes back unchanged when oldPart is empty or
    // newPart contains it, since the replacement would then never end.
    static std::string replace(std::string text, std::string oldPart, std::string newPart);
    // Line feeds turned into blanks, white space removed at both ends.
    static std::string cleanString(std::string text);

    static std::string intToStr(int32_t value);
    // Six significant digits in the general layout: 2.5e-07, 1.23457e+06, nan, -inf.
    static std::string dblToStr(double value);
    // The cleaned pieces between separators; an empty text gives none, a separator at the
    // very end adds no empty piece.
    static std::vector<std::string> splitString(std::string text, char separator);

private:
    static char foldCase(char byte, bool caseSensitive);
};

} // namespace orvo

#endif
