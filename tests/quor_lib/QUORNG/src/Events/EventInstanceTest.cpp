/*
 * Checks EventInstance, the view of one event occurrence that gives its state text, its time and
 * its properties. Each test first defines the events, then adds an occurrence, then wraps it in an
 * instance. The instance works on the occurrence itself, so a new time or a created property shows
 * up in the record, which the tests read directly. Times passed to Add are relative to the
 * reference date, while the instance takes and returns absolute ones.
 */
#include <gtest/gtest.h>

#include "EventTimelineRig.h"

using eventrig::LIST_END;
using eventrig::REF_DATE;
using quorng::EventInstance;
using quorng::QUORValue;

namespace {

class EventInstanceTest : public eventrig::EventTimelineRig {};

TEST_F(EventInstanceTest, TheStateTextFallsBackToThePORLabelAndTheEventName)
{
    // DefineEvents ends by initialising the state list, so this definition has to be inserted
    // before it.
    ehtest::InsertDef({5, "BARE", "", ""});
    DefineEvents();
    struct Case {
        const char* event;
        int state;
        const char* text;
    };
    // WIN has its own state texts, POR has only POR labels, and BARE has neither, so its event
    // name is used.
    const Case cases[] = {{"WIN", 1, "WIN_ON"}, {"WIN", 0, "WIN_OFF"}, {"POR", 1, "PO1"},
                          {"POR", 0, "PO0"},    {"BARE", 1, "BARE"},   {"PULSE", 1, "PULSE_ON"}};
    for (const Case& c : cases) {
        EventInstance instance(Add(c.event, 1.0, c.state));
        EXPECT_STREQ(instance.getEventStateString(), c.text) << c.event << c.state;
        EXPECT_EQ(instance.getEventStateBool(), c.state == 1);
        EXPECT_EQ(instance.isMomentary(), std::string(c.event) == "PULSE");
    }
}

TEST_F(EventInstanceTest, TimesAreAbsoluteAndStayInsideTheEventList)
{
    DefineEvents();
    EHEventItem_t* occurrence = Add("WIN", 10.0, 1, 3);
    EventInstance instance(occurrence);
    EXPECT_EQ(instance.getExecutionTime(), REF_DATE + 10.0);
    EXPECT_TRUE(instance.isCountedEvent());
    EXPECT_EQ(instance.getEventCount(), 3);
    EXPECT_TRUE(instance.setExecutionTime(LIST_END));
    // The record keeps relative time: 1100 less the reference date of 1000 is 100. The end of the
    // list is itself allowed, and the two refused times below leave this value in place.
    EXPECT_EQ(occurrence->time, LIST_END - REF_DATE);
    EXPECT_FALSE(instance.setExecutionTime(LIST_END + 1.0));
    EXPECT_FALSE(instance.setExecutionTime(REF_DATE - 1.0));
    EXPECT_EQ(occurrence->time, LIST_END - REF_DATE);
}

TEST_F(EventInstanceTest, PropertiesAreFoundOrCreatedOnTheOccurrence)
{
    DefineEvents({{"STATION", EH_OPTION_BOTH, 0, 0.0, "NONE"},
                  {"ELEVATION", EH_OPTION_START, 1, 12.5, nullptr},
                  {"LOSS", EH_OPTION_END, 1, 1.0, nullptr}});
    EHEventItem_t* occurrence = Add("KEYED", 10.0, 1, 2);
    // GAIN is not among the definitions of KEYED, but a property already on the occurrence is
    // found all the same.
    SetProperty(occurrence, "GAIN", 3.0);
    EventInstance instance(occurrence);
    ASSERT_EQ(instance.getNrOfProperties(), 1u);
    // The suffix selects the overload that takes an index; a plain 0 could also be converted to a
    // null name.
    EXPECT_EQ(instance.getProperty(0ul)->getDouble(0), 3.0);
    EXPECT_EQ(instance.getProperty(1ul), nullptr);

    EXPECT_EQ(instance.getProperty("Count")->getUInt(0), 2u);
    EXPECT_STREQ(instance.getProperty("PROPERTYKEY")->getString(), "STATION");
    // Names are compared without regard to case, so this finds the existing GAIN and adds nothing.
    EXPECT_EQ(instance.getProperty("gain"), instance.getProperty(0ul));

    QUORValue* rtlt = instance.getProperty("kelp:rtlt");
    ASSERT_NE(rtlt, nullptr);
    EXPECT_EQ(rtlt->getDouble(0), 0.0);
    EXPECT_EQ(instance.getProperty("kelp:rtlt"), rtlt);  // made once
    // The default text of this property is its own name, unlike "station", which takes "NONE" from
    // its definition.
    EXPECT_STREQ(instance.getProperty("kelp:station")->getString(), "kelp:station");
    EXPECT_STREQ(instance.getProperty("station")->getString(), "NONE");
    EXPECT_EQ(instance.getProperty("ELEVATION")->getDouble(0), 12.5);
    // GAIN plus kelp:rtlt, kelp:station, STATION and ELEVATION make five. Count and PROPERTYKEY
    // were answered without being added to the occurrence.
    EXPECT_EQ(occurrence->nrOfProperties, 5);
    EXPECT_EQ(instance.getNrOfProperties(), 5u);
    EXPECT_TRUE(ehtest::BufferedMessages().empty());

    // LOSS applies to end occurrences only; unknown names are refused likewise.
    EXPECT_EQ(instance.getProperty("LOSS"), nullptr);
    EXPECT_EQ(instance.createProperty("UNKNOWN"), nullptr);
    EXPECT_EQ(instance.getProperty(static_cast<const char*>(nullptr)), nullptr);
    // Three requests were refused but only two messages appear, because a null name is turned down
    // silently.
    EXPECT_EQ(ehtest::BufferedMessages(),
              (ehtest::Lines{"Error: Cannot create event property LOSS in event KEYED: Property is not defined in the event",
                             "Error: Cannot create event property UNKNOWN in event KEYED: Property is not defined in the "
                             "event"}));
    EXPECT_EQ(occurrence->nrOfProperties, 5);

    // Another occurrence of the event does not get them.
    EventInstance other(Add("KEYED", 20.0, 0));
    EXPECT_EQ(other.getNrOfProperties(), 0u);
    // This occurrence has state 0, an end, so LOSS applies and is created with its default of 1.
    EXPECT_EQ(other.getProperty("LOSS")->getDouble(0), 1.0);
}

TEST_F(EventInstanceTest, AvailablePropertiesListDefinitionsThenTheFixedNamesOnce)
{
    // The defined "duration" keeps its place among the definitions and is not listed a second time
    // with the fixed names.
    DefineEvents({{"STATION", EH_OPTION_BOTH, 0, 0.0, "NONE"}, {"duration", EH_OPTION_START, 1, 0.0, nullptr}});
    EventInstance keyed(Add("KEYED", 10.0, 1));
    EXPECT_EQ(keyed.getAvailableProperties(), (std::vector<std::string>{"STATION", "duration", "kelp:station",
                                                                         "kelp:spacecraft", "kelp:rtlt", "count"}));
    EventInstance plain(Add("WIN", 10.0, 1));
    // WIN defines no properties, so the key falls back to "count"; for KEYED it is the label of
    // the first definition.
    EXPECT_STREQ(plain.getProperty("propertyKey")->getString(), "count");
}

}  // namespace
