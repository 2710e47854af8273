/*
 * Checks how the PTR keywords of an observation definition file turn into pointing snippets. Each
 * test is a table of keyword lines run through Check, which reads them as a file of their own and
 * compares the messages, the snippets and the default snippet id. A snippet is written as id,
 * include file mark, content, start delta and end delta, parted by bars; a delta is 0, 1 or 2 for
 * START, CENTER or END, followed by seconds.
 */
#include "DefinitionFileTestSupport.h"
#include "ObservationDefinitionFile.h"

using quorng::ObservationDefinition;

namespace {

typedef std::vector<std::string> Texts;

class ObservationSnippetsTest : public DefinitionFileTest {
protected:
    struct Case {
        std::string lines;
        Texts messages;
        Texts snippets;
        std::string defaultId;
    };

    // Definitions are reset for each case, since all of them define the same OBS of EXP. Messages
    // are compared as a whole list, so an empty one means that none may appear. The observation
    // must exist even when its PTR lines are wrong; if it does not, the ASSERT leaves Check and
    // drops the remaining cases.
    void Check(const std::vector<Case>& cases)
    {
        int number = 0;
        for (const Case& entry : cases) {
            SCOPED_TRACE(entry.lines);
            CGResetDefinitions();
            const std::string name = "snippets" + std::to_string(number++) + ".def";
            EXPECT_EQ(ReadText(name, ObservationFile("ObservationName: OBS\nExperiment: EXP\n" + entry.lines)),
                      entry.messages);
            ObservationDefinition* observation = Observation("EXP", "OBS");
            ASSERT_NE(observation, nullptr);
            EXPECT_EQ(SnippetTexts(observation), entry.snippets);
            EXPECT_EQ(observation->getDefaultObsPTRSnippetId(), entry.defaultId);
        }
    }
};

const std::string NOT_READY = "Observation already has a PTR_Start or a PTR_List_Start defined.";

TEST_F(ObservationSnippetsTest, PointingBlocksAndIncludeFiles)
{
    // In the third case a PTR_End: on a comment line does not close the block, nor does
    // PTR_List_End:, which is kept as content. Line breaks are dropped, and a # after content
    // stays. A second block or include file is refused and the first snippet remains; a block that
    // is never closed leaves no snippet.
    Check({
        // Both keywords on one line: the first in byte order takes it.
        {"PTR_Start: PTR_End:\n", {"No corresponding PTR_Start found for PTR_End entry."}, {}, ""},
        {"PTR_Start:\nPTR_End:\n", {}, {}, ""},
        {"PTR_Start:<a>\n# PTR_End: in a comment\n  <b/> # kept\nPTR_List_End:\n</a>PTR_End:\n", {},
         {"DEFAULT|0|<a>  <b/> # keptPTR_List_End:|0 0|2 0"}, "DEFAULT"},
        {"PTR_StartTimeDelta: START -00:01:00\nPTR_Start:\n<a/>\nPTR_End:\nPTR_EndTimeDelta: CENTER 5\n", {},
         {"DEFAULT|0|<a/>|0 -60|1 5"}, "DEFAULT"},
        {"PTR_Start:\n<a/>\nPTR_End:\nPTR_Start:\n<b/>\nPTR_End:\n", {NOT_READY}, {"DEFAULT|0|<a/>|0 0|2 0"},
         "DEFAULT"},
        {"PTR_Include_File: one.ptr\nPTR_Start:\n<a/>\nPTR_End:\n", {NOT_READY}, {"DEFAULT|1|one.ptr|0 0|2 0"},
         "DEFAULT"},
        // The include file fills the empty snippet that the delta keyword made.
        {"PTR_EndTimeDelta: END -10\nPTR_Include_File:  two.ptr \n", {}, {"DEFAULT|1|two.ptr|0 0|2 -10"}, "DEFAULT"},
        {"PTR_Start:\n<a/>\n", {"Could not find PTR_End keyword whilst parsing PTR"}, {}, ""},
        {"PTR_List_Start:\n{}\n", {"Could not find PTR_List_End keyword whilst parsing PTR"}, {}, ""},
    });
}

TEST_F(ObservationSnippetsTest, SnippetDeltas)
{
    const std::string wrong = "Wrong value for PTR_StartTimeDelta Keyword. Expected values are: "
                              "[START|CENTER|END] [[-][ddd.]hh:mm:ss]\n";
    // A delta alone creates an empty "DEFAULT" snippet, with the other delta at its usual 0 0 or 2
    // 0: -00:10:00 is -600 s and a bare 90 is 90 s. Extra blanks are accepted, but a tab, lower
    // case, or a missing or surplus word is not, and a refused delta creates nothing.
    Check({
        {"PTR_EndTimeDelta: END -00:10:00\n", {}, {"DEFAULT|0||0 0|2 -600"}, "DEFAULT"},
        {"PTR_StartTimeDelta:   CENTER   90  \n", {}, {"DEFAULT|0||1 90|2 0"}, "DEFAULT"},
        {"PTR_StartTimeDelta: center 10\n", {wrong}, {}, ""},
        {"PTR_StartTimeDelta: START\n", {wrong}, {}, ""},
        {"PTR_StartTimeDelta: START 10 20\n", {wrong}, {}, ""},
        {"PTR_StartTimeDelta: START\t10\n", {wrong}, {}, ""},
        {"PTR_StartTimeDelta: START x\n", {"Cannot convert [PTR_StartTimeDelta] time 'x' into a valid time"}, {}, ""},
        {"PTR_EndTimeDelta: START 2030-01-01T00:00:00Z\n",
         {"Wrong [PTR_EndTimeDelta] time: '2030-01-01T00:00:00Z' is not relative"}, {}, ""},
    });
}

// The texts go into the JSON without escaping, so ids and deltas must not hold quotes or
// backslashes.
std::string List(const std::string& defaultId, const std::string& elements)
{
    return "PTR_List_Start:\n{\"defaultPtrId\": \"" + defaultId + "\", \"ptrList\": [" + elements + "]}\nPTR_List_End:\n";
}

std::string Element(const std::string& id, const std::string& start, const std::string& end)
{
    return "{\"id\": \"" + id + "\", \"startTimeDelta\": \"" + start + "\", \"endTimeDelta\": \"" + end +
           "\", \"content\": \"<" + id + "/>\"}";
}

TEST_F(ObservationSnippetsTest, PointingLists)
{
    const std::string a = Element("a", "START 0", "END 0");
    const std::string b = Element("b", "CENTER -10", "END 10");
    // An unknown default id keeps the snippets but leaves the default empty. Elements are taken
    // one by one, so after the wrong "x" the valid "b" is not read. A list is refused after a
    // filled snippet, but accepted after the empty one that a delta made, and then its own default
    // wins.
    Check({
        {List("b", a + "," + b), {}, {"a|0|<a/>|0 0|2 0", "b|0|<b/>|1 -10|2 10"}, "b"},
        {List("c", a + "," + b), {"Value defaultPtrId: 'c' not matches any Id of the PTR List"},
         {"a|0|<a/>|0 0|2 0", "b|0|<b/>|1 -10|2 10"}, ""},
        // The second element's end delta is wrong: the first stays, the default is not set.
        {List("a", a + "," + Element("x", "START 0", "LATER 5") + "," + b),
         {"Wrong value for endTimeDelta Keyword. Expected values are: [START|CENTER|END] [[-][ddd.]hh:mm:ss]\n"},
         {"a|0|<a/>|0 0|2 0"}, ""},
        {List("a", ""),
         {"Not any Ptr definition was defined in JSON text between PTR_List_Start and PTR_List_End keywords"}, {}, ""},
        {List("a", "{\"id\": \"a\"}"),
         {"Could not parse JSON text between PTR_List_Start and PTR_List_End keywords whilst parsing PTR, cause: "
          "Member content not found."},
         {}, ""},
        {"PTR_List_Start:\n\n# only a comment\nPTR_List_End:\n", {}, {}, ""},
        {"PTR_Start:\n<p/>\nPTR_End:\n" + List("a", a), {NOT_READY}, {"DEFAULT|0|<p/>|0 0|2 0"}, "DEFAULT"},
        // A delta after a list whose default is another snippet makes an empty "DEFAULT" the default.
        {List("a", a) + "PTR_StartTimeDelta: START 5\n", {}, {"a|0|<a/>|0 0|2 0", "DEFAULT|0||0 5|2 0"}, "DEFAULT"},
        {"PTR_EndTimeDelta: END 0\n" + List("a", a), {}, {"DEFAULT|0||0 0|2 0", "a|0|<a/>|0 0|2 0"}, "a"},
    });
}

}  // namespace
