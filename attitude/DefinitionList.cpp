/*
 * Keeps owned definitions in a vector and finds them by name, with a sorted flag deciding how.
 * Appending, clearing or changing the case rule drops the flag; sortList sets it again and counts
 * the named entries, which then stand at the front. That count is read only while the flag is set,
 * and it bounds both searches and the walk over duplicates. Names must stay as they were at the
 * sort, since the halving search and the duplicate walk rely on their order.
 */
#include "DefinitionList.h"

#include <algorithm>

#include "BlockDefinition.h"
#include "DirectionDefinition.h"
#include "PositionDefinition.h"
#include "StringUtils.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

// Sorted lists with more named entries than this are searched by halving.
const int32_t LINEAR_SEARCH_LIMIT = 4;

} // namespace

// Testing A first makes two unnamed entries compare false both ways, which std::sort needs to
// treat them as equivalent. Equal names are equivalent too, and as std::sort is not stable, their
// append order may be lost.
template <class T>
bool DefinitionList<T>::SortHelperFunctor::operator()(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) const
{
    std::string nameA;
    std::string nameB;
    if (a == nullptr || !a->getCurrentName(nameA)) {
        return false;
    }
    if (b == nullptr || !b->getCurrentName(nameB)) {
        return true;
    }
    return StringUtils::compare(nameA, nameB, caseSensitive) < 0;
}

template <class T>
DefinitionList<T>::DefinitionList(bool caseSensitive) : m_caseSensitive(caseSensitive)
{
}

template <class T>
DefinitionList<T>::~DefinitionList()
{
    clearList();
}

template <class T>
bool DefinitionList<T>::getCaseSensitive() const
{
    return m_caseSensitive;
}

template <class T>
void DefinitionList<T>::setCaseSensitive(bool caseSensitive)
{
    m_caseSensitive = caseSensitive;
    // An order made under one case rule may be wrong under the other, so the list has to be sorted
    // again before halving can be used.
    m_isSorted = false;
}

template <class T>
void DefinitionList<T>::resetCaseSensitive()
{
    setCaseSensitive(false);
}

template <class T>
void DefinitionList<T>::appendDefinition(std::unique_ptr<T> definition)
{
    m_definitions.push_back(std::move(definition));
    m_isSorted = false;
}

template <class T>
void DefinitionList<T>::clearList()
{
    for (std::unique_ptr<T>& definition : m_definitions) {
        definition.reset();
    }
    m_definitions.clear();
    m_isSorted = false;
}

template <class T>
void DefinitionList<T>::sortList()
{
    if (m_definitions.size() > 1) {
        // Must precede the sort, which works with a copy of the functor.
        m_sortFunctor.caseSensitive = m_caseSensitive;
        std::sort(m_definitions.begin(), m_definitions.end(), m_sortFunctor);
    }
    m_isSorted = true;
    // Counts up to the first unnamed entry, which is enough because the sort put those last.
    // Entries "B", null, "A" become "A", "B", null and give 2. The count is also needed for a
    // single entry, where the sort itself is skipped.
    m_nrOfNamedDefinitions = 0;
    std::string name;
    for (const std::unique_ptr<T>& definition : m_definitions) {
        if (definition == nullptr || !definition->getCurrentName(name)) {
            break;
        }
        m_nrOfNamedDefinitions++;
    }
}

template <class T>
T* DefinitionList<T>::findDefinition(const std::string& name) const
{
    if (m_isSorted && m_nrOfNamedDefinitions > LINEAR_SEARCH_LIMIT) {
        return searchByHalving(name);
    }
    return searchLinearly(name);
}

// Expects a sorted list with at least one named entry. For "D" among "A" to "E", middle goes from
// 2 ("C", too low) to (3 + 4 + 1) / 2 = 4 ("E", too high) to (3 + 3) / 2 = 3, the match. Of
// several equal names, whichever is hit first is returned.
template <class T>
T* DefinitionList<T>::searchByHalving(const std::string& name) const
{
    int32_t low = 0;
    int32_t high = m_nrOfNamedDefinitions - 1;
    int32_t middle = high / 2;
    std::string middleName;
    while (low <= high) {
        T* entry = m_definitions[static_cast<std::size_t>(middle)].get();
        entry->getCurrentName(middleName);
        const int order = StringUtils::compare(middleName, name, m_caseSensitive);
        if (order == 0) {
            return entry;
        }
        if (order < 0) {
            low = middle + 1;
            middle = (low + high + 1) / 2;
        } else {
            high = middle - 1;
            middle = (low + high) / 2;
        }
    }
    return nullptr;
}

template <class T>
T* DefinitionList<T>::searchLinearly(const std::string& name) const
{
    // An unsorted list may hold null or unnamed entries anywhere, so it is scanned in full.
    const std::size_t count = m_isSorted ? static_cast<std::size_t>(m_nrOfNamedDefinitions) : m_definitions.size();
    std::string entryName;
    for (std::size_t i = 0; i < count; i++) {
        T* entry = m_definitions[i].get();
        if (entry != nullptr && entry->getCurrentName(entryName) &&
            StringUtils::equals(entryName, name, m_caseSensitive)) {
            return entry;
        }
    }
    return nullptr;
}

template <class T>
int32_t DefinitionList<T>::getNrOfDefinitions() const
{
    return static_cast<int32_t>(m_definitions.size());
}

template <class T>
T* DefinitionList<T>::getDefinition(int32_t index, bool allowSorted) const
{
    // Sorting moves entries, so an index no longer tells the append position; allowSorted is the
    // caller's consent to that.
    if (index < 0 || index >= getNrOfDefinitions() || (m_isSorted && !allowSorted)) {
        return nullptr;
    }
    return m_definitions[static_cast<std::size_t>(index)].get();
}

// For the names A, A, B, C, C, C and stopAtRun 1, the second A opens run 0 and raises runs to 1, B
// ends that run, and the second C finds runs equal to 1, so "C" is copied. inRun keeps the third C
// from counting as another run.
template <class T>
bool DefinitionList<T>::walkDuplicates(int32_t stopAtRun, int32_t& runs, std::string& name) const
{
    runs = 0;
    bool inRun = false;
    // The first entry has no previous one to repeat, even when its name is empty.
    bool hasPrevious = false;
    std::string previous;
    std::string current;
    for (int32_t i = 0; i < m_nrOfNamedDefinitions; i++) {
        m_definitions[static_cast<std::size_t>(i)]->getCurrentName(current);
        if (hasPrevious && StringUtils::equals(current, previous, m_caseSensitive)) {
            if (!inRun) {
                if (runs == stopAtRun) {
                    name = current;
                    return true;
                }
                runs++;
                inRun = true;
            }
        } else {
            inRun = false;
        }
        previous = current;
        hasPrevious = true;
    }
    return false;
}

template <class T>
int32_t DefinitionList<T>::getNrOfDuplicatesNames() const
{
    if (!m_isSorted) {
        return 0;
    }
    int32_t runs = 0;
    std::string unused;
    walkDuplicates(-1, runs, unused);
    return runs;
}

template <class T>
bool DefinitionList<T>::getDuplicateName(int32_t index, std::string& name) const
{
    // A run takes at least two entries, so an index as large as the named count can never match.
    if (!m_isSorted || index < 0 || index >= m_nrOfNamedDefinitions) {
        return false;
    }
    int32_t runs = 0;
    return walkDuplicates(index, runs, name);
}

// The member bodies are visible only here, so a further kind of definition needs a line here, its
// full type included above, and an extern line in the header.
template class DefinitionList<PositionDefinition>;
template class DefinitionList<DirectionDefinition>;
template class DefinitionList<SurfaceDefinition>;
template class DefinitionList<BlockDefinition>;

} // namespace orvo
