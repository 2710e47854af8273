/*
 * Tests loading, checking and looking up event definitions, and the states and items built from
 * them. Most tests write or pick a definition file, load it through EHInitialiseEventDefs() and
 * compare the definitions kept with the messages printed. Definitions, states and settings are
 * global, so CleanupModule() comes before a second load within a test. Printed output keeps
 * growing across loads, which is why the loops remember its length and compare only what was
 * added.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AbortedCallText.h"
#include "CRPlanningPeriods.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHInternalError.h"
#include "EHStateHandler.h"
#include "EHTestSupport.h"

namespace {

using ehtest::Lines;

class EHEventDefsTest : public ehtest::EHTest {
protected:
    // Loads a definition file of the test's folder written from text.
    void LoadText(const std::string &text, const char *name = "events.scratch.def")
    {
        // The file is written before the load; directory and name are set separately because
        // messages and includes name files relative to the directory.
        ehtest::WriteFile(testFolder() + "/" + name, text);
        EHSetDefDirectory(testFolder().c_str());
        EHSetDefFile(name);
        EHInitialiseEventDefs();
    }

    // Loading this file prints two recursive include errors each time, so tests using it that
    // check a later message look only at the last printed line.
    void LoadFixture()
    {
        EHSetDefDirectory(ehtest::DataDir().c_str());
        EHSetDefFile("events.test.def");
        EHInitialiseEventDefs();
    }
};

// These two lines enclose a faulty line or an include. Whether the second one is loaded shows if
// reading went on after the line between them.
const char *const kValidLine = "1 FIRST F_ON F_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n";
const char *const kLastLine = "3 LAST L_ON L_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n";

TEST_F(EHEventDefsTest, FixtureLoadsEveryFieldAndIncludesOnce)
{
    LoadFixture();
    // Both includes of the fixture file name it again: each is refused and reading goes on.
    EXPECT_EQ(Printed(), (Lines{"EventHandler: Error: Recursive include of event definition file events.test.def",
                                "EventHandler: Error: Recursive include of event definition file ./events.test.def"}));
    ASSERT_EQ(EHGetNrOfEventDefs(), 9);
    const char *const names[] = {"PERICENTRE", "ECLIPSE", "ECLIPSE_AB", "ECLIPSE_CD", "SLEW",
                                 "OBS",        "PASS",    "FOV_VIEW",   "MANOEUVRE"};
    for (int i = 0; i < 9; i++) {
        EXPECT_STREQ(EHGetEventDefByIndex(i)->eventName, names[i]);
    }
    EXPECT_EQ(EHGetEventDefByIndex(9), nullptr);

    const EHEventDef_t *peri = EHGetEventDefByIndex(0);
    EXPECT_EQ(peri->eventId, 10);
    // A momentary event has no inactive state, and its missing label is stored as an empty string,
    // not as a null pointer.
    EXPECT_STREQ(peri->inactiveLabel, "");
    EXPECT_STREQ(peri->porActiveLabel, "PERI");
    EXPECT_EQ(peri->stateType, EH_STATE_MOMENTARY);
    EXPECT_EQ(peri->hasExtraLabels, 1);
    EXPECT_STREQ(peri->extraLabel, "orbit");
    EXPECT_EQ(peri->hasSecondExtraLabel, 0);
    const EHEventDef_t *ab = EHGetEventDefByIndex(2);
    EXPECT_STREQ(ab->subEventKey, "AB");
    // For a sub-event the offset is the position in the event description where its key starts: 4
    // skips "1234" in "1234AB".
    EXPECT_EQ(ab->subEventOffset, 4);
    EXPECT_STREQ(ab->extraLabel, "-");
    EXPECT_EQ(ab->hasSecondExtraLabel, 0);
    EXPECT_EQ(EHGetEventDefByIndex(3)->hasSecondExtraLabel, 1);
    const EHEventDef_t *obs = EHGetEventDefByIndex(5);
    EXPECT_EQ(obs->hasSubEvents, 1);
    // With sub-events, the same two fields mean something else for this event type: the key holds
    // the number of multi-events, 3, and the offset holds the multi-event count, 1000.
    EXPECT_STREQ(obs->subEventKey, "3");
    EXPECT_EQ(obs->subEventOffset, 1000);
    EXPECT_EQ(EHGetEventDefByIndex(8)->defaultState, 1);

    const EHEventDef_t *pass = EHGetEventDefByIndex(6);
    ASSERT_EQ(pass->nrOfProperties, 3);
    const EHPropertyDef_t &station = pass->properties[0];
    EXPECT_STREQ(station.label, "STATION");
    EXPECT_EQ(station.type, EH_PROPERTY_LABEL);
    EXPECT_EQ(station.leftAligned, 1);
    EXPECT_EQ(station.width, 10);
    EXPECT_EQ(station.option, EH_OPTION_START);
    // A property may have no default text. The defaultValue record still exists then and only its
    // textValue is null, so code using the text has to test for that.
    EXPECT_EQ(station.defaultValue->textValue, nullptr);
    const EHPropertyDef_t &elevation = pass->properties[1];
    EXPECT_EQ(elevation.type, EH_PROPERTY_VALUE);
    // A leading zero in the width sets the padding flag and is not part of the width; a type
    // written as VALUE:05.2 gives these three values.
    EXPECT_EQ(elevation.zeroPadded, 1);
    EXPECT_EQ(elevation.width, 5);
    EXPECT_EQ(elevation.precision, 2);
    EXPECT_EQ(elevation.defaultValue->isReal, 1);
    EXPECT_DOUBLE_EQ(elevation.defaultValue->realValue, 10.5);
    EXPECT_EQ(elevation.option, EH_OPTION_BOTH);
    EXPECT_EQ(pass->properties[2].type, EH_PROPERTY_NONE);
    EXPECT_EQ(pass->properties[2].option, EH_OPTION_NONE);
}

TEST_F(EHEventDefsTest, LookupsByNameAndByStateLabel)
{
    LoadFixture();
    // Names are matched without regard to case.
    EXPECT_EQ(EHGetEventDefByLabel("obs"), EHGetEventDefByIndex(5));
    EXPECT_EQ(EventHandlerGetEventLabel("NO_SUCH"), nullptr);

    struct Case {
        const char *label;
        const char *description;
        const char *event;  // null: not found
        int isActive;
        const char *key;
    };
    // A null description asks for the event by label alone. With a description, the key is cut out
    // at the sub-event offset and must match a sub-event entirely: "1234ABC" gives the key ABC,
    // which is not AB, so nothing is found. "12" ends before offset 4 and gives an empty key.
    const Case cases[] = {
        {"los", nullptr, "PASS", 0, ""},
        {"AOS", "1234AB", nullptr, 0, ""},          // an engine label never matches a description
        {"UMBS", nullptr, "ECLIPSE", 1, ""},        // a POR label alone names the parent
        {"umbe", nullptr, "ECLIPSE", 0, ""},
        {"UMBS", "1234AB_1", "ECLIPSE_AB", 1, ""},  // the key runs from offset 4 to "_" or a blank
        {"UMBS", "1234AB 7", "ECLIPSE_AB", 1, ""},
        {"UMBE", "1234cd", "ECLIPSE_CD", 0, ""},
        {"UMBS", "1234ABC", nullptr, 0, "ABC"},     // no sub-event: the key read is reported
        {"UMBS", "12", nullptr, 0, ""},
        {"NO_SUCH", nullptr, nullptr, 0, ""},
    };
    for (const Case &c : cases) {
        int isActive = -1;
        // The old text shows that the key is written on every path: cases without a key must
        // return an empty string, not leave the buffer as it was.
        char key[EH_LABEL_LENGTH] = "stale";
        const EHEventDef_t *definition = EHGetEventDefByState(c.label, c.description, &isActive, key);
        const std::string where = std::string(c.label) + " " + (c.description ? c.description : "-");
        if (c.event == nullptr) {
            EXPECT_EQ(definition, nullptr) << where;
        } else {
            ASSERT_NE(definition, nullptr) << where;
            EXPECT_STREQ(definition->eventName, c.event) << where;
            // Compared only when a definition is found; the result for a failed lookup is left
            // open.
            EXPECT_EQ(isActive, c.isActive) << where;
        }
        EXPECT_STREQ(key, c.key) << where;
    }
    int isActive = -1;
    EXPECT_EQ(EventHandlerGetEventDef("MAN_OFF", &isActive), EHGetEventDefByIndex(8));
    EXPECT_EQ(isActive, 0);
}

TEST_F(EHEventDefsTest, RunTimeDefinitionsAreIndexedByNameAndEngineLabels)
{
    LoadFixture();
    EHEventDef_t *observation = ehtest::InsertDef({90000, "OBS_X", "OBS_X_ON", "OBS_X_OFF", EH_EVENT_PTB});
    // A_FIRST sorts ahead of all the loaded names, the case in which an ordered index has to move
    // its existing entries.
    ehtest::InsertDef({90001, "A_FIRST", "A_ON", "", EH_EVENT_FIXED, EH_STATE_MOMENTARY, "ZZZZ"});
    EXPECT_EQ(EHGetNrOfEventDefs(), 11);
    // The pointer was taken before the second insertion and still matches, so adding a definition
    // must not move the ones already handed out.
    EXPECT_EQ(EHGetEventDefByLabel("OBS_X"), observation);
    int isActive = -1;
    EXPECT_EQ(EHGetEventDefByState("OBS_X_OFF", nullptr, &isActive, nullptr), observation);
    EXPECT_EQ(isActive, 0);
    EXPECT_STREQ(EHGetEventDefByState("A_ON", nullptr, &isActive, nullptr)->eventName, "A_FIRST");
    EXPECT_EQ(EHGetEventDefByState("ZZZZ", nullptr, &isActive, nullptr), nullptr);  // POR labels stay unindexed
    // The earlier entries are still found after the insertions.
    EXPECT_EQ(EHGetEventDefByLabel("PASS"), EHGetEventDefByIndex(6));
    EXPECT_STREQ(EHGetEventDefByState("UMBS", "xxxxCD", &isActive, nullptr)->eventName, "ECLIPSE_CD");
}

TEST_F(EHEventDefsTest, FaultyLinesStopTheirFile)
{
    struct Case {
        std::string line;
        Lines messages;  // the line's Error and the Infos before the file Info
    };
    // The fields in order are ID, name, active and inactive label, POR active and inactive label,
    // sub-events flag, sub-event key; the tail adds offset, event type, state type and default
    // state. Splitting here lets a case replace one field and keep the others valid.
    const std::string head = "5 E E_ON E_OFF P Q FALSE -";
    const std::string tail = " 0 FIXED CONTINUOUS INACTIVE";
    // A line has 12 elements, optionally followed by two extra labels and a number of properties
    // with four elements each. One property thus needs 12 + 2 + 1 + 4 = 19, while "1 A VALUE"
    // brings the line to 17. With 0 properties, one element too many gives 16.
    const Case cases[] = {
        {"1 SHORT", {"Error: Invalid number of elements 2", "Info: See format in default event definition file"}},
        {"x E E_ON E_OFF P Q FALSE -" + tail, {"Error: Invalid event ID number x"}},
        {"-4 E E_ON E_OFF P Q FALSE -" + tail, {"Error: Event ID -4 shall be a positive integer"}},
        {"5 - E_ON E_OFF P Q FALSE -" + tail, {"Error: Event name label may not be empty"}},
        {"5 E E_ON E_OFF PORAB Q FALSE -" + tail, {"Error: POR active label exceeds 4 characters"}},
        {"5 E E_ON E_OFF P QUEUE FALSE -" + tail, {"Error: POR inactive label exceeds 4 characters"}},
        {"5 E E_ON E_OFF P Q MAYBE -" + tail, {"Error: Invalid sub-events flag MAYBE"}},
        {head + " x FIXED CONTINUOUS INACTIVE", {"Error: Invalid sub-event offset value x"}},
        {head + " -2 FIXED CONTINUOUS INACTIVE", {"Error: Offset -2 shall be a positive integer"}},
        {head + " 0 LOCAL CONTINUOUS INACTIVE", {"Error: Invalid event type LOCAL"}},
        {head + " 0 FIXED SOMETIMES INACTIVE", {"Error: Invalid event state type SOMETIMES"}},
        {head + " 0 FIXED CONTINUOUS HALF", {"Error: Invalid default initial event state"}},
        {head + tail + " - - x", {"Error: Invalid number of properties x"}},
        {head + tail + " - - -1", {"Error: Number of properties -1 shall be positive"}},
        {head + tail + " - - 1 A VALUE",
         {"Error: Invalid number of elements 17", "Info: Expected 19 elements (using 1 properties)"}},
        {head + tail + " - - 0 A", {"Error: Invalid number of elements 16"}},
        {"Include_file:", {"Error: Invalid number of elements 1"}},
        {std::string(1278, 'x'), {"Error: Input line too long"}},
    };
    for (const Case &c : cases) {
        CleanupModule();
        // Taken after the cleanup, so that only the output of this load is compared.
        const size_t printedBefore = Printed().size();
        LoadText(std::string(kValidLine) + c.line + "\n" + kLastLine);
        Lines printed = Printed();
        printed.erase(printed.begin(), printed.begin() + static_cast<long>(printedBefore));
        Lines expected;
        for (const std::string &message : c.messages) {
            // An Error carries the module name as prefix and an Info is indented by three blanks;
            // the table leaves both out.
            expected.push_back(message.rfind("Error", 0) == 0 ? "EventHandler: " + message : "   " + message);
        }
        expected.push_back("   Info: In file events.scratch.def at line 2");
        EXPECT_EQ(printed, expected) << c.line.substr(0, 60);
        // The file stops at the faulty line; the definition before it stays.
        EXPECT_EQ(EHGetNrOfEventDefs(), 1) << c.line.substr(0, 60);
        // A faulty line puts the module in error even though the definition before it is kept.
        EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
    }
}

TEST_F(EHEventDefsTest, PropertyDefinitions)
{
    struct Case {
        const char *property;  // label, type definition, value, option
        const char *error;     // null: accepted
    };
    // The type is a name with an optional width after a colon and an optional precision after a
    // point. A minus in front of the width aligns left and a zero pads. Width 999 and precision 99
    // are accepted, while 1000 and 100 are refused. "00" is refused because nothing but zero is
    // left after the padding flag. Option NONE demands a value, except on type NONE, which allows
    // no value at all.
    const Case cases[] = {
        {"P VALUE:05.2 1 BOTH", nullptr},
        {"P VALUE:999.99 1 START", nullptr},
        {"P LABEL:-20 - END", nullptr},
        {"P LABEL:10 text NONE", nullptr},
        {"P VALUE.2 0x10 BOTH", nullptr},
        {"P NONE:0 - NONE", nullptr},
        {"P VALUE:00 1 BOTH", "Invalid field width definition 00"},
        {"P VALUE:-0 1 BOTH", "Invalid field width definition -0"},
        {"P VALUE:1000 1 BOTH", "Invalid field width definition 1000"},
        {"P VALUE:-100 1 BOTH", "Invalid field width definition -100"},
        {"P VALUE:10.100 1 BOTH", "Invalid precision definition 100"},
        {"P VALUE:10.05 1 BOTH", "Invalid precision definition 05"},
        {"P VALUE::5 1 BOTH", "Invalid property type definition VALUE::5"},
        {"P VALUE.2:5 1 BOTH", "Invalid property type definition VALUE.2:5"},
        {"P VALUE: 1 BOTH", "Invalid property type definition VALUE:"},
        {"P :5 1 BOTH", "Invalid property type definition :5"},
        {"P TEXT:5 1 BOTH", "Invalid property type label TEXT"},
        {"P NONE:5 - NONE", "Field width not allowed on property type NONE"},
        {"P NONE.1 - NONE", "Precision not allowed on property type NONE"},
        {"P LABEL:05 x BOTH", "Zero padding not allowed on property type LABEL"},
        {"P LABEL.2 x BOTH", "Precision not allowed on property type LABEL"},
        {"P VALUE abc BOTH", "Invalid property default or expected value abc"},
        {"P NONE x NONE", "Property value x not allowed on type NONE"},
        {"P VALUE - NONE", "Property value mandatory on option NONE"},
        {"P LABEL - NONE", "Property value mandatory on option NONE"},
        {"P VALUE 1 SOMETIMES", "Invalid property option label SOMETIMES"},
        {"P NONE - START", "Property option NONE expected with type NONE"},
    };
    for (const Case &c : cases) {
        CleanupModule();
        const size_t printedBefore = Printed().size();
        LoadText(std::string("5 E E_ON E_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE - - 1 ") + c.property + "\n");
        Lines printed = Printed();
        printed.erase(printed.begin(), printed.begin() + static_cast<long>(printedBefore));
        if (c.error == nullptr) {
            EXPECT_EQ(printed, Lines{}) << c.property;
            EXPECT_EQ(EHGetNrOfEventDefs(), 1) << c.property;
        } else {
            EXPECT_EQ(printed, (Lines{std::string("EventHandler: Error: ") + c.error,
                                      "   Info: In definition of property P elements",
                                      "   Info: In file events.scratch.def at line 1"}))
                << c.property;
            // A faulty property discards the whole definition, not just the property.
            EXPECT_EQ(EHGetNrOfEventDefs(), 0) << c.property;
        }
    }
    CleanupModule();
    // Two properties on one line check that each takes exactly its own four elements. In 010 the
    // first zero is the padding flag, which leaves width 10 and not an octal number; the value
    // 0x10 is read as hexadecimal 16.
    LoadText("5 E E_ON E_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE - - 2 N LABEL:10 text NONE V VALUE:010.2 0x10 BOTH\n");
    const EHPropertyDef_t *properties = EHGetEventDefByIndex(0)->properties;
    EXPECT_STREQ(properties[0].defaultValue->textValue, "text");
    EXPECT_EQ(properties[0].width, 10);
    EXPECT_DOUBLE_EQ(properties[1].defaultValue->realValue, 16.0);
    EXPECT_EQ(properties[1].zeroPadded, 1);
    EXPECT_EQ(properties[1].width, 10);
    EXPECT_EQ(properties[1].precision, 2);
}

TEST_F(EHEventDefsTest, ChecksRefuseTheFirstFaultyDefinition)
{
    struct Case {
        std::string lines;
        Lines messages;
    };
    // The two endings differ in where they start: this one leaves the POR labels to the case,
    // whereas the next one fills both with a dash, as PTB events may not have them.
    const std::string fixed = " FALSE - 0 FIXED CONTINUOUS INACTIVE\n";
    const std::string ptb = " - - FALSE - 0 PTB CONTINUOUS INACTIVE\n";
    // These lines are well formed and fail only in the checks made on definitions. The number of
    // multi-events must be 1 to 10000 and the multi-event count 1 to 100000; the cases use the
    // first value outside each end. State labels are compared without case, so E_ON clashes with
    // e_on. They may not repeat within one event, and an engine label may not equal another
    // event's POR label, as OFF does in the last case.
    const Case cases[] = {
        {"1 E E_ON E_OFF - OFF" + fixed, {"Error: No active POR label defined for event E"}},
        {"1 E E_ON - ON OFF FALSE - 0 FIXED MOMENTARY INACTIVE\n", {"Error: Inactive label not allowed for event E"}},
        {"1 E E_ON E_OFF ON -" + fixed, {"Error: No inactive POR label defined for event E"}},
        {"1 E E_ON E_OFF ON OFF TRUE K 0 FIXED CONTINUOUS INACTIVE\n",
         {"Error: Sub-events label not allowed for event E"}},
        {"1 E E_ON E_OFF ON OFF FALSE K 2 GLOBAL CONTINUOUS INACTIVE\n"
         "2 F F_ON F_OFF ON OFF FALSE - 0 GLOBAL CONTINUOUS INACTIVE\n",
         {"Error: Sub-event E has no parent event defined"}},
        {"1 E E_ON E_OFF - - FALSE - 0 PTB COMBINED INACTIVE\n",
         {"Error: COMBINED event E shall be FIXED or GLOBAL"}},
        {"1 E E_ON E_OFF ON - FALSE - 0 QUOR CONTINUOUS INACTIVE\n", {"Error: POR label not allowed for event E"}},
        {"1 E - E_OFF" + ptb, {"Error: No active QUOR label defined for event E"}},
        {"1 E E_ON E_OFF - - FALSE - 0 PTB MOMENTARY INACTIVE\n", {"Error: Inactive label not allowed for event E"}},
        {"1 E E_ON -" + ptb, {"Error: No inactive QUOR label defined for event E"}},
        {"1 E E_ON E_OFF - - TRUE 2 10 QUOR CONTINUOUS INACTIVE\n", {"Error: No sub-events allowed for event E"}},
        {"1 E E_ON E_OFF - - TRUE 0 10 PTB CONTINUOUS INACTIVE\n",
         {"Error: Invalid multi-event number 0 for event E", "Info: Number of multi-events shall be at least 1"}},
        {"1 E E_ON E_OFF - - TRUE 10001 10 PTB CONTINUOUS INACTIVE\n",
         {"Error: Invalid multi-event number 10001 for event E", "Info: Number of multi-events has maximum 10000"}},
        {"1 E E_ON E_OFF - - TRUE two 10 PTB CONTINUOUS INACTIVE\n",
         {"Error: Invalid multi-event number two for event E"}},
        {"1 E E_ON E_OFF - - TRUE 2 0 PTB CONTINUOUS INACTIVE\n",
         {"Error: Invalid multi-event count 0 for event E", "Info: Multi-event count shall be at least 1"}},
        {"1 E E_ON E_OFF - - TRUE 2 100001 PTB CONTINUOUS INACTIVE\n",
         {"Error: Invalid multi-event count 100001 for event E", "Info: Multi-event count has maximum 100000"}},
        {"1 E E_ON E_OFF - - FALSE 2 0 PTB CONTINUOUS INACTIVE\n", {"Error: Sub-events label not allowed for event E"}},
        {"1 E E_ON E_OFF ON e_on" + fixed, {"Error: Multiple event state E_ON for event E"}},
        {"1 E E_ON E_OFF" + ptb + "1 F F_ON F_OFF" + ptb, {"Error: Multiple defined event ID 1"}},
        {"1 E E_ON E_OFF" + ptb + "2 e F_ON F_OFF" + ptb, {"Error: Multiple defined event name E"}},
        {"1 E E_ON E_OFF ON OFF" + fixed + "2 F F_ON OFF" + ptb, {"Error: Multiple defined event state OFF"}},
    };
    for (const Case &c : cases) {
        // The next case reuses the ID and name of E, which would count as a duplicate without the
        // cleanup.
        CleanupModule();
        const size_t printedBefore = Printed().size();
        LoadText(c.lines);
        Lines printed = Printed();
        printed.erase(printed.begin(), printed.begin() + static_cast<long>(printedBefore));
        Lines expected;
        for (const std::string &message : c.messages) {
            expected.push_back(message.rfind("Error", 0) == 0 ? "EventHandler: " + message : "   " + message);
        }
        EXPECT_EQ(printed, expected) << c.lines;
        // A refused definition leaves the indexes unbuilt.
        EXPECT_EQ(EHGetEventDefByLabel("E"), nullptr) << c.lines;
    }
    // Definitions that share only a POR label are accepted.
    CleanupModule();
    // Events may share POR labels because such a label can belong to a parent and its sub-events,
    // as UMBS does in the lookup test.
    LoadText("1 E E_ON E_OFF ON OFF" + fixed + "2 F F_ON F_OFF ON OFF" + fixed);
    EXPECT_NE(EHGetEventDefByLabel("F"), nullptr);
    // A load without faults leaves the execution state undefined rather than in error.
    EXPECT_EQ(EHExecutionState, EH_STATE_UNDEFINED);
}

TEST_F(EHEventDefsTest, MissingFilesAndIncludes)
{
    EHSetDefDirectory(testFolder().c_str());
    EHSetDefFile("no_such.def");
    // A file that cannot be opened is reported with the directory searched, so a wrong base
    // directory can be recognised.
    EHInitialiseEventDefs();
    EXPECT_EQ(Printed(), (Lines{"EventHandler: Error: Can not open events definition file no_such.def",
                                "   Info: In base directory " + testFolder(),
                                "   Info: Check if environment variable QUOR_DATA defined"}));

    // A chain of includes deeper than 64 open files.
    for (int i = 0; i < 66; i++) {
        // The include stands before the definition, so each file is still open while the next is
        // read, and the definitions are stored on the way back. IDs and names differ per file, so
        // no duplicate check interferes.
        ehtest::WriteFile(testFolder() + "/chain" + std::to_string(i) + ".def",
                          "Include: chain" + std::to_string(i + 1) + ".def\n" + std::to_string(100 + i) + " E" +
                              std::to_string(i) + " E" + std::to_string(i) + "_ON E" + std::to_string(i) +
                              "_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n");
    }
    CleanupModule();
    const size_t printedBefore = Printed().size();
    EHSetDefDirectory(testFolder().c_str());
    EHSetDefFile("chain0.def");
    EHInitialiseEventDefs();
    Lines printed = Printed();
    printed.erase(printed.begin(), printed.begin() + static_cast<long>(printedBefore));
    // Files 0 to 63 are open when chain64 is asked for. Only that include is refused: the 64 open
    // files read on and each adds its own event.
    EXPECT_EQ(printed, Lines{"EventHandler: Error: Too many include levels for file chain64.def"});
    EXPECT_EQ(EHGetNrOfEventDefs(), 64);

    // A link to a file being read is the same file.
    std::filesystem::create_symlink(testFolder() + "/loop.def", testFolder() + "/loop_link.def");
    CleanupModule();
    // The link was created before its target; loop.def is written only by this call. Includes are
    // compared by the file they lead to, since the two names differ.
    LoadText(std::string(kValidLine) + "Include: \"loop_link.def\"\n" + kLastLine, "loop.def");
    EXPECT_EQ(Printed().back(), "EventHandler: Error: Recursive include of event definition file loop_link.def");
    // A refused include, unlike a faulty line, does not stop its file: the definitions before and
    // after it are both loaded.
    EXPECT_EQ(EHGetNrOfEventDefs(), 2);
}

TEST_F(EHEventDefsTest, OrbitNumberingEventCountsFromDescriptions)
{
    // These settings have to be in place before the load, which copies the description offset into
    // the numbering event.
    CRNumberingDefined = 1;
    CRUseEventDescription = 1;
    CROrbitNumberEvent = CR_ORBIT_PERI;
    // The numbering event is given by its label PERI, not by its name PERICENTRE.
    QUORStringCopy(CRPericenterEventLabel, sizeof(CRPericenterEventLabel), "PERI");
    CRDescriptionOffset = 7;
    LoadFixture();
    const EHEventDef_t *peri = EHGetEventDefByLabel("PERICENTRE");
    EXPECT_EQ(peri->countFromDescription, 1);
    EXPECT_EQ(peri->descriptionOffset, 7);
    // Only the numbering event takes its count from the description; other events are left alone.
    EXPECT_EQ(EHGetEventDefByLabel("PASS")->countFromDescription, 0);

    CleanupModule();
    QUORStringCopy(CRPericenterEventLabel, sizeof(CRPericenterEventLabel), "NO_SUCH");
    LoadFixture();
    EXPECT_EQ(Printed().back(), "EventHandler: Error: Invalid orbit numbering event NO_SUCH");
    // These are globals set by hand, so they are cleared again for tests that run later in the
    // same process.
    CRNumberingDefined = 0;
    CRUseEventDescription = 0;
}

TEST_F(EHEventDefsTest, FieldOfViewEventHasOneStatePerFieldOfView)
{
    DRExperiment_t *camera = DRAddExperiment("CAM");
    DRAddFOV(camera, "NAC");
    DRAddFOV(camera, "WAC");
    DRAddExperiment("MAG");
    // The experiment records are sorted after the last one is added and before anything looks them
    // up by label.
    DRResortRecords();
    LoadFixture();
    // Three outcomes have to be kept apart: a count, 0 for an experiment that has no field of
    // view, and -1 for an event ID that has no items at all.
    EXPECT_EQ(EHGetQUORNrOfItems(EH_FOV_EVENT_ID, "CAM"), 2);
    EXPECT_EQ(EHGetQUORNrOfItems(EH_FOV_EVENT_ID, "MAG"), 0);
    EXPECT_EQ(EHGetQUORNrOfItems(30, "CAM"), -1);
    char item[EH_LABEL_LENGTH] = "";
    // Item indexes start at 0, so index 1 is the second field of view. The function returns the
    // record and copies its label into the buffer.
    EXPECT_EQ(EHGetQUORItem(EH_FOV_EVENT_ID, "CAM", 1, item), DRGetFOVL("CAM", "WAC"));
    EXPECT_STREQ(item, "WAC");

    EHInitStateList();
    int nrOfStates = 0;
    const EHStateItem_s *first = EHGetFirstStateOfDef(EHGetEventDefIndexByLabel("FOV_VIEW"), &nrOfStates);
    // CAM gives one state for each of its two fields of view, and MAG, which has none, gives no
    // state.
    ASSERT_EQ(nrOfStates, 2);
    EXPECT_STREQ(first->experimentLabel, "CAM");
    EXPECT_STREQ(first->itemLabel, "NAC");
    int isActive = -1;
    const EHStateItem_s *wide = EventHandlerGetEventState("FOV_OFF", "cam", "wac", &isActive);
    ASSERT_NE(wide, nullptr);
    EXPECT_STREQ(wide->itemLabel, "WAC");
    EXPECT_EQ(wide->itemRecord, DRGetFOVL("CAM", "WAC"));
    EXPECT_EQ(isActive, 0);
    // An event with items has no state of its own, so experiment and item must both be given and
    // known. An event without items, such as AOS, is found with both left empty.
    EXPECT_EQ(EventHandlerGetEventState("FOV_ON", "", "", &isActive), nullptr);
    EXPECT_EQ(EventHandlerGetEventState("FOV_ON", "CAM", "HRC", &isActive), nullptr);
    EXPECT_NE(EventHandlerGetEventState("AOS", "", "", &isActive), nullptr);

    EXPECT_EQ(EHCheckQUORItem(EH_FOV_EVENT_ID, "CAM", "nac"), 1);
    EXPECT_EQ(EHCheckQUORItem(EH_FOV_EVENT_ID, "CAM", "HRC"), 0);
    EXPECT_EQ(EHCheckQUORItem(EH_FOV_EVENT_ID, "NOPE", "NAC"), 0);
    // Each of the two failed checks adds one message. The count also shows that the unsuccessful
    // state lookups above report nothing.
    ASSERT_EQ(EHNrOfErrorMessages, 2);
    EXPECT_STREQ(EHErrorMessage[0].text, "FOV HRC not defined for experiment CAM");
    EXPECT_STREQ(EHErrorMessage[1].text, "Unknown experiment NOPE in event argument");
}

TEST_F(EHEventDefsTest, EngineEventWithoutItemsIsRefused)
{
    DRAddExperiment("CAM");
    DRResortRecords();
    // The definition itself passes the load without a message. It is refused only when the states
    // are built, because its ID is not one for which items can be listed.
    LoadText("4901 OTHER O_ON O_OFF - - FALSE - 0 QUOR CONTINUOUS INACTIVE\n");
    EHInitStateList();
    EXPECT_EQ(Printed(), Lines{"EventHandler: Error: Event OTHER is not a recognised QUOR event"});
    // The refused event gets no state at all, not even one without an item.
    EXPECT_EQ(EHNrOfEventStates, 0);
}

// The module is stopped and the call unwinds to its caller; the process goes on.
TEST_F(EHEventDefsTest, UnknownExperimentOfAnItemIsAnInternalError)
{
    try {
        // The same unknown experiment is an ordinary reported error in EHCheckQUORItem(). Here it
        // is taken as corrupt data, so callers must check the experiment first.
        EHGetQUORNrOfItems(EH_FOV_EVENT_ID, "NOPE");
        // Reached only if the call returns normally, which would otherwise let the test pass
        // without an exception.
        ADD_FAILURE() << "no internal error";
    } catch (const EHInternalError &error) {
        EXPECT_EQ(error.code(), 2001);
        EXPECT_STREQ(error.what(), "An internal error [code 2001] has occurred");
    }
    // The messages are printed in addition to the exception, so the fault is visible even if a
    // caller catches it without reporting it.
    EXPECT_EQ(Printed(), (Lines{"EventHandler: Error: An internal error [code 2001] has occurred",
                                "   Info: This is caused by internal data inconsistency",
                                "   Info: Please forward this error and all related info",
                                "   Info: to the QUOR software maintenance team",
                                "EventHandler: Error: Internal error found"}));
    // The error state outlasts the exception: catching it does not make the module usable as
    // before.
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
}

}  // namespace
