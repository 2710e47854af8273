// Indexes of the executor's run-time records by label, letter case ignored as everywhere in the
// executor, so that the lookups of the step (experiment, action and state parameter by label)
// answer in constant time instead of walking the lists.
//
// An index maps each label to the position of its first record; it keeps its own copies of the
// labels. The executor builds its indexes when it creates the records and frees them with the
// records; a lookup asks the index only while the list it was built from is the one in use
// (TELabelIndexCovers), so lists that are set up in another way are still searched label by
// label.
#ifndef TE_LABEL_INDEX_H
#define TE_LABEL_INDEX_H

#include <cstdint>

typedef struct TELabelIndex_t TELabelIndex_t;

TELabelIndex_t* TENewLabelIndex(const void* list, int32_t count);

// Adds the label at the position unless the label is already indexed (the first one stays).
void TEAddToLabelIndex(TELabelIndex_t* index, const char* label, int32_t position);

// The position of the label, or -1 (TE_NOT_FOUND) when it is not indexed.
int32_t TEFindInLabelIndex(const TELabelIndex_t* index, const char* label);

// 1 when the index was built from this list with this count.
int32_t TELabelIndexCovers(const TELabelIndex_t* index, const void* list, int32_t count);

void TEFreeLabelIndex(TELabelIndex_t** index);

#endif
