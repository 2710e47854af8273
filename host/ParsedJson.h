// The answers of the library's calls, read as the library reads JSON texts: parsed with RapidJSON,
// whose values are released without allocating (see SessionRecord), the parser keeping its nesting
// on the heap; a member is the first member of its name, and a text only where it is a text.
#ifndef QUOR_RUN_PARSED_JSON_H
#define QUOR_RUN_PARSED_JSON_H

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

#include "AppConfiguration.h"
#include "JsonDocument.h"

namespace quorrun {

// The memory of the values is taken in chunks of a page as the text needs them: RapidJSON's own
// chunks take 64 KiB at least, which would make quor-run run out of memory long before the
// library.
class ParsedJson {
public:
    explicit ParsedJson(const char* text) { document_.Parse<rapidjson::kParseIterativeFlag>(text); }

    ParsedJson(const ParsedJson&) = delete;
    ParsedJson& operator=(const ParsedJson&) = delete;

    bool valid() const { return !document_.HasParseError(); }
    const quorng::JsonValue& root() const { return document_; }

private:
    static constexpr std::size_t CHUNK_SIZE = 4096;
    static constexpr std::size_t STACK_CAPACITY = 256;

    rapidjson::MemoryPoolAllocator<quorng::JsonAllocator> pool_{CHUNK_SIZE};
    quorng::JsonDocument document_{&pool_, STACK_CAPACITY};
};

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

}  // namespace quorrun

#endif
