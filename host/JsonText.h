// The members of a JSON object as the library reads them from the session file, and quor-run
// from the library's answers too: the first member of a name, a text only where it is a text.
#ifndef QUOR_RUN_JSON_TEXT_H
#define QUOR_RUN_JSON_TEXT_H

#include <string>

#include <rapidjson/document.h>

#include "AppConfiguration.h"
#include "JsonDocument.h"

namespace quorrun {

// The text of the first member of the name, or empty when the value is not an object or the
// member is not a text.
inline std::string jsonTextMember(const quorng::JsonValue& object, const char* key)
{
    std::string text;
    if (object.IsObject()) {
        AppConfiguration::parseElement(object, key, text);
    }
    return text;
}

// The value of the first member of the name when it is an object; null otherwise.
inline const quorng::JsonValue* jsonObjectMember(const quorng::JsonValue& object, const char* key)
{
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsObject() ? &member->value : nullptr;
}

}  // namespace quorrun

#endif
