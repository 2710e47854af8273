/*
 * Checks a list that owns its definitions: sorting by name, lookup by name, counting of repeated
 * names and access by index. Each test fills a list through the fixture, which hands over the
 * entries but keeps their plain addresses, so that a lookup can be checked by identity and not
 * just by name. Much depends on whether the list is sorted: duplicates are known only after
 * sortList, and index access has to say which state it expects. Appending ends the sorted state.
 * The rule for letter case belongs to the list and governs sorting, lookups and duplicates alike.
 */
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeServices.h"
#include "DefinitionList.h"
#include "PositionDefinition.h"
#include "StringUtils.h"

using orvo::PositionDefinition;
using Names = std::vector<std::string>;

namespace {

// Stands for an unnamed entry in a list of names.
const char* const UNNAMED = "<unnamed>";

class DefinitionListTest : public ::testing::Test {
protected:
    std::unique_ptr<PositionDefinition> entry(const std::string& name) const
    {
        auto definition = std::make_unique<PositionDefinition>(&services.registry);
        // Compares the characters, not the addresses. The entry is then left without a name, which
        // is not the same as having an empty one.
        if (name != UNNAMED) {
            definition->setCurrentName(name);
        }
        return definition;
    }

    // Appends the entries and answers their addresses in append order.
    std::vector<PositionDefinition*> fill(orvo::DefinitionList<PositionDefinition>& list, const Names& names) const
    {
        std::vector<PositionDefinition*> added;
        for (const std::string& name : names) {
            // The address is noted before the list takes ownership, and is valid only as long as
            // the list keeps the entry.
            added.push_back(entry(name).release());
            list.appendDefinition(std::unique_ptr<PositionDefinition>(added.back()));
        }
        return added;
    }

    // Needs a non-null entry. It relies on the answer of getCurrentName, so an empty name is
    // returned as empty and not as unnamed.
    static std::string nameOf(const PositionDefinition* definition)
    {
        std::string name;
        return definition->getCurrentName(name) ? name : UNNAMED;
    }

    static Names order(const orvo::DefinitionList<PositionDefinition>& list)
    {
        Names names;
        // The flag true asks for the sorted order, so the list must have been sorted; with false a
        // sorted list answers null.
        for (int i = 0; i < list.getNrOfDefinitions(); i++) {
            names.push_back(nameOf(list.getDefinition(i, true)));
        }
        return names;
    }

    // Outlives the lists, which are local to the tests and whose entries were made with a pointer
    // to this registry.
    AttitudeServices services;
};

TEST_F(DefinitionListTest, SortingPutsNamedEntriesFirstInSignedByteOrderFoldingOnlyLetters)
{
    struct Case {
        const char* name;
        bool caseSensitive;
        Names input;
        Names sorted;
    };
    // Without case, letters compare as capitals: "B" is 66 and "_" is 95, so the underscore comes
    // last. With case, "a" is 97 and the underscore falls between "B" and "a1". Bytes count as
    // signed, so 0xC3 is -61 and sorts before "0", which is 48.
    const std::vector<Case> cases = {
        {"underscore after letters without case", false, {"_x", "a1", UNNAMED, "B"}, {"a1", "B", "_x", UNNAMED}},
        {"underscore between cases with case", true, {"a1", "_x", "B"}, {"B", "_x", "a1"}},
        {"prefix first, bytes above 127 below all",
         false,
         {"abc", "\xC3\xA9t\xC3\xA9", "AB", "0"},
         {"\xC3\xA9t\xC3\xA9", "0", "AB", "abc"}},
        {"unnamed entries last", true, {UNNAMED, "Z", UNNAMED, "A"}, {"A", "Z", UNNAMED, UNNAMED}},
    };
    for (const Case& c : cases) {
        orvo::DefinitionList<PositionDefinition> list(c.caseSensitive);
        fill(list, c.input);
        list.sortList();
        EXPECT_EQ(order(list), c.sorted) << c.name;
    }
}

TEST_F(DefinitionListTest, LookupsFindNamedEntriesUnderTheCaseRuleByHalvingOrScanning)
{
    // Five named entries in one list and four in the other, so that the search meets an odd and an
    // even count. No two names are equal without case, hence each lookup has one right answer.
    for (const Names& names : {Names{"E", "a", "D", UNNAMED, "c", "B"}, Names{"d", UNNAMED, "A", "C", UNNAMED, "b"}}) {
        orvo::DefinitionList<PositionDefinition> list(false);
        const std::vector<PositionDefinition*> added = fill(list, names);
        list.sortList();
        for (std::size_t i = 0; i < names.size(); i++) {
            if (names[i] != UNNAMED) {
                // Sorting reorders the entries but does not copy them, so the addresses noted
                // before it still hold.
                EXPECT_EQ(list.findDefinition(names[i]), added[i]) << names[i];
                const char lower = static_cast<char>(std::tolower(names[i][0]));
                EXPECT_EQ(list.findDefinition(std::string(1, lower)), added[i]) << names[i];
            }
        }
        // Names before, between and after the entries. The last is the marker text itself, which
        // no entry carries as its name.
        for (const char* absent : {"", "0", "BB", "F", "_", UNNAMED}) {
            EXPECT_EQ(list.findDefinition(absent), nullptr) << absent;
        }
    }

    orvo::DefinitionList<PositionDefinition> caseSensitive(true);
    fill(caseSensitive, {"A", "B", "C", "D", "E"});
    caseSensitive.sortList();
    EXPECT_EQ(caseSensitive.findDefinition("c"), nullptr);
    EXPECT_NE(caseSensitive.findDefinition("C"), nullptr);
}

TEST_F(DefinitionListTest, AnUnsortedListAnswersTheEarliestOfEqualNames)
{
    orvo::DefinitionList<PositionDefinition> list(false);
    const std::vector<PositionDefinition*> added = fill(list, {UNNAMED, "B", "b"});
    EXPECT_EQ(list.findDefinition("b"), added[1]);
    // The new rule applies to the next lookup without refilling the list: "b" now passes over "B"
    // and finds the third entry.
    list.setCaseSensitive(true);
    EXPECT_EQ(list.findDefinition("b"), added[2]);
}

TEST_F(DefinitionListTest, DuplicatedNamesAreCountedOncePerRunOfASortedList)
{
    struct Case {
        const char* name;
        bool caseSensitive;
        Names input;
        Names duplicates;
    };
    // The third list sorts to A, A, B, B, B, C and two unnamed entries. Each run counts once,
    // giving two duplicates, and the unnamed entries do not count as equal to each other.
    const std::vector<Case> cases = {
        {"letter case ignored", false, {"ALPHA", "alpha", "Beta"}, {"ALPHA"}},
        {"letter case kept", true, {"ALPHA", "alpha", "Beta"}, {}},
        {"runs of three and two", true, {"B", "A", "B", "C", "B", "A", UNNAMED, UNNAMED}, {"A", "B"}},
        {"a single empty name", true, {"", "X"}, {}},
    };
    for (const Case& c : cases) {
        orvo::DefinitionList<PositionDefinition> list(c.caseSensitive);
        fill(list, c.input);
        EXPECT_EQ(list.getNrOfDuplicatesNames(), 0) << c.name;
        list.sortList();
        ASSERT_EQ(list.getNrOfDuplicatesNames(), static_cast<int>(c.duplicates.size())) << c.name;
        for (std::size_t i = 0; i < c.duplicates.size(); i++) {
            std::string name;
            EXPECT_TRUE(list.getDuplicateName(static_cast<int>(i), name)) << c.name;
            // Compared under the list's own case rule, since either spelling, "ALPHA" or "alpha",
            // may stand for the run.
            EXPECT_TRUE(orvo::StringUtils::equals(name, c.duplicates[i], c.caseSensitive)) << c.name << " " << name;
        }
        std::string untouched = "untouched";
        // One past the last duplicate, then a negative index: both are refused, and the caller's
        // string keeps its value.
        EXPECT_FALSE(list.getDuplicateName(static_cast<int>(c.duplicates.size()), untouched)) << c.name;
        EXPECT_FALSE(list.getDuplicateName(-1, untouched)) << c.name;
        EXPECT_EQ(untouched, "untouched");
    }
}

TEST_F(DefinitionListTest, IndexAccessAppendAndClear)
{
    orvo::DefinitionList<PositionDefinition> list(true);
    fill(list, {"B", "A", "A"});
    EXPECT_EQ(nameOf(list.getDefinition(0, false)), "B");
    list.sortList();
    EXPECT_EQ(list.getDefinition(0, false), nullptr);
    EXPECT_EQ(nameOf(list.getDefinition(0, true)), "A");
    EXPECT_EQ(list.getDefinition(-1, true), nullptr);
    EXPECT_EQ(list.getDefinition(3, true), nullptr);
    EXPECT_EQ(list.getNrOfDuplicatesNames(), 1);

    // Appending, even a null entry, makes the list unsorted again.
    list.appendDefinition(nullptr);
    EXPECT_EQ(list.getNrOfDefinitions(), 4);
    EXPECT_EQ(list.getNrOfDuplicatesNames(), 0);
    EXPECT_EQ(list.getDefinition(3, false), nullptr);
    list.sortList();
    // The null entry sorts behind the named ones, which leaves "B" at index 2 after the two "A".
    EXPECT_EQ(list.findDefinition("B"), list.getDefinition(2, true));
    list.clearList();
    EXPECT_EQ(list.getNrOfDefinitions(), 0);
    EXPECT_EQ(list.findDefinition("B"), nullptr);

    // Clearing the entries kept the case rule. The reset goes to false, not back to the value
    // given to the constructor.
    EXPECT_TRUE(list.getCaseSensitive());
    list.resetCaseSensitive();
    EXPECT_FALSE(list.getCaseSensitive());
}

} // namespace
