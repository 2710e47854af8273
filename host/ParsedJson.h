// A JSON text parsed as the library parses the session file: with RapidJSON, whose values are
// released without allocating (see SessionRecord), the parser keeping its nesting on the heap.
#ifndef QUOR_RUN_PARSED_JSON_H
#define QUOR_RUN_PARSED_JSON_H

#include <cstddef>

#include <rapidjson/document.h>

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

}  // namespace quorrun

#endif
