/*
 * Feeds short textual module descriptions to the parser and compares the exact messages, in order,
 * of the module hierarchy check and the module state list check. Redescribe replaces the records
 * of the previous case; the test then looks up the new records by label and passes them to the
 * check. Walk does this for a list of base modules and returns what their walks reported together.
 * Messages pile up in the fixture until TakeMessages hands them over, so they are taken before the
 * next comparison starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "DRCheckTestSupport.h"
#include "DRModuleHierarchyChecks.h"
#include "DRModuleStateSetChecks.h"

namespace {

// Module TOP over layers of two modules that each name both modules of the next layer; the
// modules of the last layer name the module last (BOTTOM is defined, others must exist).
std::vector<std::string> DRLattice(int layers, const std::string &last)
{
    // BOTTOM is defined in every lattice, but the walk from TOP reaches it only when it is passed
    // as last. With 2 layers and last "TOP", L1A and L1B name L2A and L2B, and those two name TOP
    // again.
    std::vector<std::string> lines = {"Module: TOP", "Sub_modules: L1A L1B", "Module: BOTTOM"};
    for (int layer = 1; layer <= layers; layer++) {
        const std::string next = std::to_string(layer + 1);
        // Both modules of a layer get the same line, so each layer doubles the number of paths
        // from TOP: 2 after layer 1, 4 after layer 2.
        const std::string subModules = layer < layers ? "Sub_modules: L" + next + "A L" + next + "B" : "Sub_modules: " + last;
        lines.insert(lines.end(), {"Module: L" + std::to_string(layer) + "A", subModules,
                                   "Module: L" + std::to_string(layer) + "B", subModules});
    }
    return lines;
}

class DRModuleChecksTest : public DRCheckTest {
protected:
    // Pointers into the earlier records must not be used after this call, so tests look their
    // modules and modes up again.
    void Redescribe(const std::vector<std::string> &lines)
    {
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        std::vector<std::string> all = {"Experiment: EXP"};
        all.insert(all.end(), lines.begin(), lines.end());
        Describe(all);
    }

    // The walk of each module named, in order, as the consistency check makes it.
    static std::vector<DRMessage> Walk(const std::vector<std::string> &bases)
    {
        for (const std::string &base : bases) {
            DRModule_t *module = DRGetModuleL("EXP", base.c_str());
            // The walk starts at level 0 with the module's own label as base, and coming back to
            // that label is what counts as recursion. The label is read through the pointer, so
            // the bases must name modules that the description defines.
            DRCheckModuleHierarchy(module, "EXP", module->label, 0);
        }
        return TakeMessages();
    }
};

TEST_F(DRModuleChecksTest, HierarchyFaultsAreReportedFromTheirBase)
{
    // The outcome depends on which walks are made and in what order. A and B naming each other
    // give one fault per walk, while the loop B, C, B gives none from A because it never returns
    // to A. With two parents, the walk from A reaches B first, so the fault names C, the later
    // one.
    const struct {
        const char *name;
        std::vector<std::string> lines;
        std::vector<std::string> bases;
        std::vector<DRMessage> messages;
    } cases[] = {
        {"tree", {"Module: A", "Sub_modules: B C", "Module: B", "Sub_modules: D", "Module: C", "Module: D"},
         {"A", "B", "C", "D"}, {}},
        {"modules naming each other",
         {"Module: A", "Sub_modules: B", "Module: B", "Sub_modules: A"},
         {"A", "B"},
         {{DR_ERROR, "Recursive sub-module A"},
          {DR_INFO, "In module hierarchy in exp EXP"},
          {DR_ERROR, "Recursive sub-module B"},
          {DR_INFO, "In module hierarchy in exp EXP"}}},
        {"loop below the base is left to its own modules",
         {"Module: A", "Sub_modules: B", "Module: B", "Sub_modules: C", "Module: C", "Sub_modules: B"},
         {"A"}, {}},
        {"less detail",
         {"Module: A", "Module_level: LEVEL2", "Sub_modules: B", "Module: B", "Module_level: LEVEL1"},
         {"A"},
         {{DR_ERROR, "Module B has less detail than parent"}, {DR_INFO, "Referenced by module A in exp EXP"}}},
        {"two parents",
         {"Module: A", "Sub_modules: B", "Module: B", "Module: C", "Sub_modules: B"},
         {"A", "C"},
         {{DR_ERROR, "Module B has multiple parents"}, {DR_INFO, "Referenced by module C in exp EXP"}}},
        {"unknown sub-module",
         {"Module: A", "Sub_modules: B X", "Module: B", "Sub_modules: Y"},
         {"A", "B"},
         {{DR_ERROR, "Unknown module X"},
          {DR_INFO, "Referenced by exp EXP module A"},
          {DR_ERROR, "Unknown module Y"},
          {DR_INFO, "Referenced by exp EXP module B"}}},
    };
    for (const auto &c : cases) {
        Redescribe(c.lines);
        EXPECT_EQ(Walk(c.bases), c.messages) << c.name;
    }
    // noParent is a result of the walks: B, named by A, ends with 0, while A and C, named by no
    // module, end with 1.
    Redescribe({"Module: A", "Sub_modules: B", "Module: B", "Module: C"});
    Walk({"A", "B", "C"});
    EXPECT_EQ(DRGetModuleL("EXP", "A")->noParent, 1);
    EXPECT_EQ(DRGetModuleL("EXP", "B")->noParent, 0);
    EXPECT_EQ(DRGetModuleL("EXP", "C")->noParent, 1);
}

TEST_F(DRModuleChecksTest, DeepAndWideHierarchiesEnd)
{
    // A chain of 1000 modules: the walk from the first reaches level 999.
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; i++) {
        lines.push_back("Module: M" + std::to_string(i));
        if (i < 999) {
            lines.push_back("Sub_modules: M" + std::to_string(i + 1));
        }
    }
    Redescribe(lines);
    EXPECT_EQ(Walk({"M0"}), (std::vector<DRMessage>{{DR_ERROR, "Too many sub-module levels"},
                                                    {DR_INFO, "In base module M0 in exp EXP"}}));
    // From M1 the last module, M999, is at level 998 and passes, so the two walks pin the limit
    // between these two levels.
    EXPECT_EQ(Walk({"M1"}), std::vector<DRMessage>{});

    // Forty layers of two modules that each name both modules of the next layer hold 2^40 paths;
    // a loop from the bottom back to the top is still found.
    const auto start = std::chrono::steady_clock::now();
    Redescribe(DRLattice(40, "TOP"));
    EXPECT_EQ(Walk({"TOP"}), (std::vector<DRMessage>{{DR_ERROR, "Recursive sub-module TOP"},
                                                     {DR_INFO, "In module hierarchy in exp EXP"}}));
    Redescribe(DRLattice(40, "BOTTOM"));
    EXPECT_EQ(Walk({"TOP"}), std::vector<DRMessage>{});
    // Following 2^40 paths (about 10^12) one by one could not end in this time, so the walk must
    // not repeat a module for each path that leads to it. The time measured includes parsing both
    // lattices.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(DRModuleChecksTest, ModuleStateSets)
{
    const std::vector<std::string> modules = {"Module: CAM", "Module_state: ON", "Module_state: OFF", "Module: LENS",
                                              "Module_state: IN"};
    const DRMessage reference = {DR_INFO, "Referenced by exp EXP mode M"};
    // Without CONDITION a second entry for CAM is a redefinition even though its state differs.
    // Within a condition CAM ON CAM OFF is accepted, while the same state twice, or the same state
    // again with NOT, is a fault. A new CONDITION starts afresh, so CAM ON may be repeated there.
    const struct {
        const char *set;
        std::vector<DRMessage> messages;
    } cases[] = {
        {"CAM ON LENS IN", {}},
        {"CAM ON LENS IN CAM OFF",
         {{DR_ERROR, "State redefinition for module CAM"}, {DR_INFO, "In module state list in exp EXP mode M"}}},
        {"NOPE ON CAM NOPE",
         {{DR_ERROR, "Unknown module NOPE for MS ON"}, reference, {DR_ERROR, "Unknown MS NOPE in module CAM"}, reference}},
        {"CONDITION CAM ON LENS IN CAM ON", {{DR_ERROR, "MS CAM ON already defined in same condition"}, reference}},
        {"CONDITION CAM ON NOT CAM ON", {{DR_ERROR, "Invalid use of NOT relation for module CAM"}, reference}},
        {"CONDITION CAM ON CAM OFF", {}},
        {"CONDITION CAM ON CONDITION CAM ON", {}},
        // The nearest earlier entry of the module decides.
        {"CONDITION CAM ON CAM OFF CAM OFF", {{DR_ERROR, "MS CAM OFF already defined in same condition"}, reference}},
        {"CONDITION NOPE ON NOPE ON",
         {{DR_ERROR, "Unknown module NOPE for MS ON"}, reference, {DR_ERROR, "Unknown module NOPE for MS ON"}, reference}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> lines = modules;
        lines.insert(lines.end(), {"Mode: M", std::string("Module_states: ") + c.set});
        Redescribe(lines);
        DRMode_t *mode = DRGetModeL("EXP", "M");
        DRCheckModuleStateList(mode->nrOfModuleStates, mode->moduleState, DRGetExperimentL("EXP"), "EXP", "M");
        EXPECT_EQ(TakeMessages(), c.messages) << c.set;
    }
}

}  // namespace
