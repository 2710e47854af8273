#include "Utils.h"

namespace quorng {

std::string Utils::trim(const std::string& text, const std::string& characters)
{
    const std::string::size_type first = text.find_first_not_of(characters);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::string::size_type last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

}  // namespace quorng
