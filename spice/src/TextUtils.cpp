// Letter-case and blank handling for names, independent of the locale.
#include "TextUtils.h"

namespace spice {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Text made of blanks alone leaves begin equal to end and gives an empty string.
std::string trimmed(const std::string &text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Only a to z change; other bytes, accented letters among them, pass through.
std::string toUpper(std::string text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string upperTrimmed(const std::string &text)
{
    return toUpper(trimmed(text));
}

std::string normalisedName(const std::string &text)
{
    std::string result;
    for (char c : upperTrimmed(text)) {
        if (isBlank(c)) {
            // back() is valid because the text was trimmed first: it starts with a character that
            // is no blank, so result already holds something. Tabs and line ends inside the name
            // also become a plain blank.
            if (result.back() != ' ') {
                result += ' ';
            }
        } else {
            result += c;
        }
    }
    return result;
}

std::vector<std::string> splitList(const std::string &text, const std::string &separators)
{
    std::vector<std::string> items;
    std::string current;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            // Leading, trailing and neighbouring separators yield no item: a,,b split at the comma
            // gives a and b.
            if (!current.empty()) {
                items.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        items.push_back(current);
    }
    return items;
}

} // namespace spice
