/*
 * Compares, folds, trims, replaces and splits byte strings, and prints numbers the same way under
 * any global locale. The comparisons all end in the pointer form of compare, which folds through
 * foldCase, and splitString trims its pieces with cleanString. No state is kept between calls.
 */
#include "StringUtils.h"

#include <locale>
#include <sstream>

namespace orvo {

namespace {

bool isWhiteSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

// A text stream with the default settings of the "C" locale, whatever the global one; a text that
// cannot grow for want of memory throws std::bad_alloc rather than come out short.
std::ostringstream classicStream()
{
    std::ostringstream stream;
    stream.exceptions(std::ios::badbit);
    stream.imbue(std::locale::classic());
    return stream;
}

} // namespace

char StringUtils::foldCase(char byte, bool caseSensitive)
{
    // Folding goes to upper case, which also settles the order against punctuation: a folded 'a'
    // is 65 and sorts before '_' at 95, where an unfolded one is 97 and sorts after it.
    if (!caseSensitive && byte >= 'a' && byte <= 'z') {
        return static_cast<char>(byte - 'a' + 'A');
    }
    return byte;
}

bool StringUtils::equals(const char* first, const char* second, bool caseSensitive)
{
    return compare(first, second, caseSensitive) == 0;
}

bool StringUtils::equals(const std::string& first, const std::string& second, bool caseSensitive)
{
    return equals(first.c_str(), second.c_str(), caseSensitive);
}

int StringUtils::compare(const char* first, const char* second, bool caseSensitive)
{
    for (;; ++first, ++second) {
        // The ends are tested before the bytes are compared as signed values; otherwise a
        // terminator, being 0, would sort after a byte such as 0xE9.
        if (*first == '\0') {
            return (*second == '\0') ? 0 : -1;
        }
        if (*second == '\0') {
            return 1;
        }
        // The cast gives one order whether plain char is signed or not: 0xE9 counts as -23 and
        // sorts before 'A'.
        const auto a = static_cast<signed char>(foldCase(*first, caseSensitive));
        const auto b = static_cast<signed char>(foldCase(*second, caseSensitive));
        if (a != b) {
            return (a < b) ? -1 : 1;
        }
    }
}

int StringUtils::compare(const std::string& first, const std::string& second, bool caseSensitive)
{
    // Going through c_str ends the comparison at the first zero byte inside a string.
    return compare(first.c_str(), second.c_str(), caseSensitive);
}

std::string StringUtils::toUpper(std::string text)
{
    for (char& byte : text) {
        byte = foldCase(byte, false);
    }
    return text;
}

std::string StringUtils::toLower(std::string text)
{
    for (char& byte : text) {
        if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return text;
}

bool StringUtils::contains(std::string text, std::string part)
{
    return text.find(part) != std::string::npos;
}

std::string StringUtils::replace(std::string text, std::string oldPart, std::string newPart)
{
    if (oldPart.empty() || contains(newPart, oldPart)) {
        return text;
    }
    // The text before an occurrence holds none, so after a replacement the search may resume
    // where a new occurrence could first begin: the same result as restarting at the start.
    std::size_t position = text.find(oldPart);
    while (position != std::string::npos) {
        text.replace(position, oldPart.size(), newPart);
        // A new occurrence can start at most oldPart.size() - 1 bytes before the replacement.
        // Removing "ab" from "aabb" at position 1 leaves "ab", found from 0. The test keeps the
        // unsigned subtraction from wrapping.
        const std::size_t resume = (position + 1 > oldPart.size()) ? position + 1 - oldPart.size() : 0;
        position = text.find(oldPart, resume);
    }
    return text;
}

std::string StringUtils::cleanString(std::string text)
{
    // Other white space inside the text stays: "\ta\nb " becomes "a b", but an inner tab is kept.
    for (char& byte : text) {
        if (byte == '\n') {
            byte = ' ';
        }
    }
    std::size_t begin = 0;
    while (begin < text.size() && isWhiteSpace(text[begin])) {
        ++begin;
    }
    std::size_t end = text.size();
    while (end > begin && isWhiteSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string StringUtils::intToStr(int32_t value)
{
    std::ostringstream stream = classicStream();
    stream << value;
    return stream.str();
}

std::string StringUtils::dblToStr(double value)
{
    std::ostringstream stream = classicStream();
    stream << value;
    return stream.str();
}

std::vector<std::string> StringUtils::splitString(std::string text, char separator)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    stream.exceptions(std::ios::badbit);
    // Reaching the end sets failbit, which ends the loop without an exception. "a,, b," gives "a",
    // "" and "b".
    for (std::string piece; std::getline(stream, piece, separator);) {
        pieces.push_back(cleanString(piece));
    }
    return pieces;
}

} // namespace orvo
