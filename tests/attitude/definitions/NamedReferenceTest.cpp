/*
 * Tests the bookkeeping that named definitions share: a current name, a reference name, a file and
 * line trace, and four flags. Resolved, evaluated and dynamic form a chain in which clearing one
 * also clears those after it, while predefined stands apart. Copying and assignment turn the
 * source's name into the target's reference name and carry the flags over, but leave the target's
 * own name and traces out of it. A tiny concrete subclass makes the class usable here, and the
 * tests observe it through its getters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeServices.h"
#include "NamedReference.h"

namespace {

// The smallest named definition: it resolves at once.
class PlainDefinition : public orvo::NamedReference {
public:
    using NamedReference::NamedReference;
    bool resolveReference() override { return true; }
};

// The four flags in chain order, then the predefined flag.
std::vector<bool> flags(const orvo::NamedReference& definition)
{
    return {definition.getIsResolved(), definition.getIsEvaluated(), definition.getIsDynamic(),
            definition.getIsPredefined()};
}

// Gives the chain cases a common start with all four flags true, so that each flag a change clears
// shows up as a false.
void setAllFlags(orvo::NamedReference& definition)
{
    definition.setIsResolved(true);
    definition.setIsEvaluated(true);
    definition.setIsDynamic(true);
    definition.setIsPredefined(true);
}

class NamedReferenceTest : public ::testing::Test {
protected:
    // Must stay ahead of the definition: members are built in declaration order, and the
    // definition takes the registry's address while it is being built.
    AttitudeServices services;
    PlainDefinition definition{&services.registry};
};

TEST_F(NamedReferenceTest, AFreshDefinitionHasNoNamesFlagsOrTraces)
{
    // The stale text and the 7 prove that a getter returning false still overwrites its output,
    // with an empty string or with 0, so a caller never keeps an old value.
    std::string text = "stale";
    int line = 7;
    EXPECT_FALSE(definition.getCurrentName(text));
    EXPECT_EQ(text, "");
    text = "stale";
    EXPECT_FALSE(definition.getReferenceName(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(flags(definition), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(definition.getFileTrace(text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(definition.getLineTrace(line));
    EXPECT_EQ(line, 0);
}

TEST_F(NamedReferenceTest, ClearingAFlagClearsTheFlagsAfterItInTheChain)
{
    struct Case {
        const char* name;
        void (*change)(orvo::NamedReference&);
        std::vector<bool> expected;
    };
    // Each expected list reads resolved, evaluated, dynamic, predefined. Starting from four trues,
    // clearing evaluated gives {true, false, false, true}: the flag before it and the predefined
    // flag survive. Changing the reference name acts like clearing resolved, while changing the
    // current name clears nothing.
    const std::vector<Case> cases = {
        {"resolved set false", [](orvo::NamedReference& d) { d.setIsResolved(false); }, {false, false, false, true}},
        {"resolved reset", [](orvo::NamedReference& d) { d.resetIsResolved(); }, {false, false, false, true}},
        {"evaluated set false", [](orvo::NamedReference& d) { d.setIsEvaluated(false); }, {true, false, false, true}},
        {"evaluated reset", [](orvo::NamedReference& d) { d.resetIsEvaluated(); }, {true, false, false, true}},
        {"dynamic reset", [](orvo::NamedReference& d) { d.resetIsDynamic(); }, {true, true, false, true}},
        {"predefined reset", [](orvo::NamedReference& d) { d.resetIsPredefined(); }, {true, true, true, false}},
        {"reference name set", [](orvo::NamedReference& d) { d.setReferenceName("X"); }, {false, false, false, true}},
        {"reference name reset", [](orvo::NamedReference& d) { d.resetReferenceName(); }, {false, false, false, true}},
        {"current name set", [](orvo::NamedReference& d) { d.setCurrentName("X"); }, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // The cases share one definition, so the flags are raised again each time; otherwise a
        // flag cleared by one case would still be false in the next.
        setAllFlags(definition);
        c.change(definition);
        EXPECT_EQ(flags(definition), c.expected) << c.name;
    }

    // Setting a flag to true touches no other.
    definition.setReferenceName("X");
    definition.setIsResolved(true);
    EXPECT_EQ(flags(definition), (std::vector<bool>{true, false, false, true}));
    // Dynamic can be raised while evaluated is still false: the chain acts on clearing only and
    // does not demand that the earlier flags hold.
    definition.setIsDynamic(true);
    EXPECT_EQ(flags(definition), (std::vector<bool>{true, false, true, true}));
}

TEST_F(NamedReferenceTest, NamesAndTracesAreStoredAndResetApart)
{
    definition.setCurrentName("ALPHA");
    definition.setReferenceName("BETA");
    definition.setFileAndLineTrace("defs.xml", 12);
    std::string text;
    int line = 0;
    EXPECT_TRUE(definition.getCurrentName(text));
    EXPECT_EQ(text, "ALPHA");
    EXPECT_TRUE(definition.getReferenceName(text));
    EXPECT_EQ(text, "BETA");
    EXPECT_TRUE(definition.getFileTrace(text));
    EXPECT_EQ(text, "defs.xml");
    EXPECT_TRUE(definition.getLineTrace(line));
    EXPECT_EQ(line, 12);

    definition.resetLineTrace();
    EXPECT_FALSE(definition.getLineTrace(line));
    EXPECT_EQ(line, 0);
    EXPECT_TRUE(definition.getFileTrace(text));
    // Puts a line back, so that the joint reset has both a file and a line to remove.
    definition.setLineTrace(3);
    definition.resetAllTracing();
    EXPECT_FALSE(definition.getFileTrace(text));
    EXPECT_FALSE(definition.getLineTrace(line));
    definition.resetCurrentName();
    EXPECT_FALSE(definition.getCurrentName(text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(definition.getReferenceName(text));
}

TEST_F(NamedReferenceTest, ACopyStandsForItsSourceByNameAndKeepsItsFourFlags)
{
    PlainDefinition source(&services.registry);
    source.setCurrentName("X");
    source.setReferenceName("UNDERLYING");
    setAllFlags(source);
    source.setFileAndLineTrace("source.xml", 4);

    // The source has both names, and the current name X wins over UNDERLYING as the copy's
    // reference name. The copy itself stays unnamed and untraced, yet setting its reference name
    // does not cost it the resolved flag.
    PlainDefinition copy(source);
    std::string text;
    int line = 0;
    EXPECT_FALSE(copy.getCurrentName(text));
    EXPECT_TRUE(copy.getReferenceName(text));
    EXPECT_EQ(text, "X");
    EXPECT_EQ(flags(copy), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(copy.getFileTrace(text));
    EXPECT_FALSE(copy.getLineTrace(line));

    // An unnamed source passes on what it stands for; one with no names leaves none.
    PlainDefinition copyOfCopy(copy);
    EXPECT_TRUE(copyOfCopy.getReferenceName(text));
    EXPECT_EQ(text, "X");
    PlainDefinition empty(&services.registry);
    // Assigning from a nameless source removes the reference name X that was there before, and all
    // four flags are replaced, the predefined one included.
    copyOfCopy = empty;
    EXPECT_FALSE(copyOfCopy.getReferenceName(text));
    EXPECT_EQ(flags(copyOfCopy), (std::vector<bool>{false, false, false, false}));
}

TEST_F(NamedReferenceTest, AssignmentKeepsTheTargetsNameAndTraces)
{
    PlainDefinition source(&services.registry);
    source.setCurrentName("X");
    // Only this flag is raised in the source while the target has all four. The result {true,
    // false, false, false} therefore shows that flags are replaced and not merged, and that
    // resolved survives the change of reference name.
    source.setIsResolved(true);
    source.setFileAndLineTrace("source.xml", 4);
    definition.setCurrentName("Y");
    definition.setFileAndLineTrace("target.xml", 9);
    setAllFlags(definition);

    definition = source;
    std::string text;
    int line = 0;
    EXPECT_TRUE(definition.getCurrentName(text));
    EXPECT_EQ(text, "Y");
    EXPECT_TRUE(definition.getReferenceName(text));
    EXPECT_EQ(text, "X");
    EXPECT_EQ(flags(definition), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(definition.getFileTrace(text));
    EXPECT_EQ(text, "target.xml");
    EXPECT_TRUE(definition.getLineTrace(line));
    EXPECT_EQ(line, 9);
}

TEST_F(NamedReferenceTest, SelfAssignmentChangesNothing)
{
    definition.setCurrentName("SELF");
    setAllFlags(definition);
    PlainDefinition& alias = definition;
    // Treated as an ordinary assignment, this would make SELF the definition's own reference name,
    // so that it stood for itself. The missing reference name below shows that this does not
    // happen.
    definition = alias;
    std::string text;
    EXPECT_FALSE(definition.getReferenceName(text));
    EXPECT_EQ(flags(definition), (std::vector<bool>{true, true, true, true}));
}

} // namespace
