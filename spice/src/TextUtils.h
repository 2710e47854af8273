// Small text helpers shared by the toolkit modules: the toolkit compares names without letter
// case and with surrounding blanks removed.
#ifndef SPICE_TEXT_UTILS_H
#define SPICE_TEXT_UTILS_H

#include <string>
#include <vector>

namespace spice {

std::string trimmed(const std::string &text);
std::string toUpper(std::string text);
std::string upperTrimmed(const std::string &text);

// Upper case, no leading or trailing blanks, runs of inner blanks reduced to one blank.
std::string normalisedName(const std::string &text);

// The non-empty items of text separated by any of the separator characters.
std::vector<std::string> splitList(const std::string &text, const std::string &separators);

} // namespace spice

#endif
