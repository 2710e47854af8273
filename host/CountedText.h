// A count with its noun, which agrees with the number: "1 report file", "2 report files".
#ifndef QUOR_RUN_COUNTED_TEXT_H
#define QUOR_RUN_COUNTED_TEXT_H

#include <string>

namespace quorrun {

inline std::string countedText(int count, const std::string& singular, const std::string& plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace quorrun

#endif
