#ifndef ORVO_DEFINITION_LIST_H
#define ORVO_DEFINITION_LIST_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvo {

// The owning list of one kind of definition: positions, directions, surfaces or blocks (the
// four instances the library holds). Entries stay in append order until sortList, which puts
// the named entries first in ascending name order under the list's case rule, the unnamed
// ones last. Lookups by name scan the list, or search a sorted list with more than four named
// entries by halving. Duplicated names are reported for a sorted list only.
template <class T>
class DefinitionList {
public:
    // Whether entry A goes before entry B: named before unnamed, names in StringUtils::compare
    // order. The unnamed entries are equivalent to each other, so this is a strict weak order.
    class SortHelperFunctor {
    public:
        bool operator()(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) const;

        bool caseSensitive = true;
    };

    explicit DefinitionList(bool caseSensitive);
    ~DefinitionList();

    DefinitionList(const DefinitionList&) = delete;
    DefinitionList& operator=(const DefinitionList&) = delete;

    bool getCaseSensitive() const;
    void setCaseSensitive(bool caseSensitive);
    void resetCaseSensitive();

    // Takes the entry over as it is: null, unnamed and duplicated entries included.
    void appendDefinition(std::unique_ptr<T> definition);
    void clearList();
    void sortList();

    // The entry with that current name under the list's case rule, or null. Of several on an
    // unsorted list, the earliest appended.
    T* findDefinition(const std::string& name) const;
    int32_t getNrOfDefinitions() const;
    // Null outside the list, and null for a sorted list unless allowSorted.
    T* getDefinition(int32_t index, bool allowSorted) const;

    // How many distinct names occur more than once in a sorted list; 0 when not sorted.
    int32_t getNrOfDuplicatesNames() const;
    // The index-th of those names; false (name unchanged) when there is none or the list is
    // not sorted.
    bool getDuplicateName(int32_t index, std::string& name) const;

private:
    T* searchByHalving(const std::string& name) const;
    T* searchLinearly(const std::string& name) const;
    // Walks the named entries of the sorted list counting the runs of equal names. Answers true
    // at the entry that opens the run numbered stopAtRun (-1 never stops), whose name it copies.
    bool walkDuplicates(int32_t stopAtRun, int32_t& runs, std::string& name) const;

    std::vector<std::unique_ptr<T>> m_definitions;
    bool m_caseSensitive;
    bool m_isSorted = false;
    int32_t m_nrOfNamedDefinitions = 0;
    SortHelperFunctor m_sortFunctor;
};

class PositionDefinition;
class DirectionDefinition;
class SurfaceDefinition;
class BlockDefinition;

extern template class DefinitionList<PositionDefinition>;
extern template class DefinitionList<DirectionDefinition>;
extern template class DefinitionList<SurfaceDefinition>;
extern template class DefinitionList<BlockDefinition>;

} // namespace orvo

#endif
