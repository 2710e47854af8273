// The text of a member of a JSON object, as the session file and the session log hold texts.
#ifndef QUOR_RUN_JSON_TEXT_H
#define QUOR_RUN_JSON_TEXT_H

#include <string>

#include <nlohmann/json.hpp>

namespace quorrun {

// The member's text, or empty when the value is not an object or the member is not a text.
inline std::string jsonTextMember(const nlohmann::json& object, const char* key)
{
    const auto member = object.find(key);
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string();
}

}  // namespace quorrun

#endif
