// Small text helpers of the command-generation layer. Not complete yet: only trimming is here.
#ifndef QUORNG_UTILS_H
#define QUORNG_UTILS_H

#include <string>

namespace quorng {

class Utils {
public:
    // text without its leading and trailing characters that belong to characters; empty when
    // every character belongs to it.
    static std::string trim(const std::string& text, const std::string& characters);
};

}  // namespace quorng

#endif
