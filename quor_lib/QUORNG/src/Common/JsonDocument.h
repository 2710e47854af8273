// RapidJSON documents and values whose memory comes from an allocator that throws std::bad_alloc
// when none is left: RapidJSON's own answers null, which its parser goes on to write through.
// The parse is then abandoned with the document's memory released, and the call that parses
// fails as any call that runs out of memory does.
#ifndef QUORNG_JSON_DOCUMENT_H
#define QUORNG_JSON_DOCUMENT_H

#include <cstdlib>
#include <new>

#include <rapidjson/fwd.h>

namespace quorng {

// RapidJSON's allocator concept over malloc, realloc and free.
class JsonAllocator {
public:
    static const bool kNeedFree = true;

    void* Malloc(std::size_t size)
    {
        if (size == 0) {
            return nullptr;
        }
        return checked(std::malloc(size));
    }
    void* Realloc(void* block, std::size_t, std::size_t size)
    {
        if (size == 0) {
            std::free(block);
            return nullptr;
        }
        return checked(std::realloc(block, size));
    }
    static void Free(void* block) { std::free(block); }

private:
    static void* checked(void* block)
    {
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return block;
    }
};

using JsonDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<char>, rapidjson::MemoryPoolAllocator<JsonAllocator>, JsonAllocator>;
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<char>, rapidjson::MemoryPoolAllocator<JsonAllocator>>;

}  // namespace quorng

#endif
