#include "TELabelIndex.h"

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "QUORStringUtils.h"
#include "TEStateHandler.h"

namespace {

// Hashes a label as QUORCompareLabels compares it: ASCII letters in upper case.
struct TELabelIndexHash {
    size_t operator()(const char* label) const
    {
        size_t hash = 14695981039346656037ULL;
        for (const char* c = label; *c != '\0'; c++) {
            const unsigned char upper = static_cast<unsigned char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
            hash = (hash ^ upper) * 1099511628211ULL;
        }
        return hash;
    }
};

// Labels are most often written alike in the description and the timeline: an exact match
// answers before the walk that compares letters in either case.
struct TELabelIndexEqual {
    bool operator()(const char* first, const char* second) const
    {
        return strcmp(first, second) == 0 || QUORCompareLabels(first, second) != 0;
    }
};

}  // namespace

struct TELabelIndex_t {
    const void* list;
    int32_t count;
    std::deque<std::string> labels;  // the copies that the keys point into
    std::unordered_map<const char*, int32_t, TELabelIndexHash, TELabelIndexEqual> positions;
};

TELabelIndex_t* TENewLabelIndex(const void* list, int32_t count)
{
    TELabelIndex_t* index = new TELabelIndex_t();
    index->list = list;
    index->count = count;
    index->positions.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    return index;
}

void TEAddToLabelIndex(TELabelIndex_t* index, const char* label, int32_t position)
{
    if (index->positions.find(label) != index->positions.end()) {
        return;
    }
    index->labels.emplace_back(label);
    index->positions.emplace(index->labels.back().c_str(), position);
}

int32_t TEFindInLabelIndex(const TELabelIndex_t* index, const char* label)
{
    const auto found = index->positions.find(label);
    return found == index->positions.end() ? TE_NOT_FOUND : found->second;
}

int32_t TELabelIndexCovers(const TELabelIndex_t* index, const void* list, int32_t count)
{
    return index != nullptr && index->list == list && index->count == count;
}

void TEFreeLabelIndex(TELabelIndex_t** index)
{
    delete *index;
    *index = nullptr;
}
