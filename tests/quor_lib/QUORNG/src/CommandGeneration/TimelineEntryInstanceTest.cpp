/*
 * Checks how a single timeline entry instance tells its time, merges and rewrites parameters,
 * copies itself and expands its definition's timeline into children. A test usually builds a raw
 * entry and passes it through Make, which constructs the instance and frees the raw entry, so the
 * later checks run on data the instance holds itself. Errors are not thrown but queued as
 * messages; TakeMessages reads them, and a test compares the exact list to prove that nothing else
 * was reported. The expansion fixture at the end adds a definition with its own small timeline and
 * a parent instance with a known time, duration and parameter, so child times can be worked out by
 * hand.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CGTestSupport.h"
#include "DRDataHandler.h"
#include "QUORValue.h"
#include "Timeline.h"
#include "TimelineEntryInstance.h"

using quorng::QUORValue;
using quorng::Timeline;
using quorng::TimelineEntryDefinition;
using quorng::TimelineEntryInstance;

namespace {

// An instance that keeps its parameters in its entry's activity part and has a duration, as the
// activity and observation instances do.
class ActivityLikeInstance : public TimelineEntryInstance {
public:
    // The entry must have an activity part, because both parameter accessors below dereference
    // activityDef without a check.
    ActivityLikeInstance(IRTimelineEntry_t* entry, double duration)
        : TimelineEntryInstance(entry, TIMELINE_INSTANCE_ACTIVITY), m_duration(duration)
    {
    }
    // A fixed duration is enough here: expansion needs it to place children that are tagged to the
    // end of the instance.
    double getDuration() const override
    {
        return m_duration;
    }
    // Returns a reference to the list pointer itself, not its value, so an append that reallocates
    // the list stores the new address back in the entry.
    DRParameterCall_t**& getInstanceParameters() override
    {
        return getTimelineInstance()->activityDef->parameter;
    }
    // Must refer to the count that belongs to the same list as the pointer above, since the two
    // are passed to IRAppendToList as a pair.
    int& getNrOfInstanceParameters() override
    {
        return getTimelineInstance()->activityDef->nrOfParameters;
    }

private:
    double m_duration;
};

class TimelineEntryInstanceTest : public CGTimelineTest {
protected:
    // An instance of a copy of entry; the entry itself is freed.
    template <typename Instance = TimelineEntryInstance, typename... Arguments>
    static Instance Make(IRTimelineEntry_t* entry, Arguments... arguments)
    {
        // The constructor has to copy the entry, because the next line frees it. An instance that
        // kept the pointer would read freed memory in nearly all the tests below.
        Instance instance(entry, arguments...);
        IRFreeTimelineEntry(entry);
        // Returning a named local may run the copy or move constructor, so an Instance type has to
        // survive being copied without sharing its entry.
        return instance;
    }
};

TEST_F(TimelineEntryInstanceTest, APlainInstanceHasNoDurationLabelsOrParametersAndRefusesPrime)
{
    IRTimelineEntry_t* actionWithoutCall = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    IRTimelineEntry_t* comment = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT);
    // Neither entry can supply parameters: the action has no action call, and no definition is set
    // from which init could add defaults.
    for (IRTimelineEntry_t* entry : {actionWithoutCall, comment}) {
        TimelineEntryInstance instance = Make(entry, TIMELINE_INSTANCE_ENTRY);
        EXPECT_EQ(instance.getDuration(), 0.0);
        EXPECT_STREQ(instance.getExperimentLabel(), "UNKNOWN");
        EXPECT_STREQ(instance.getInstanceLabel(), "UNKNOWN");
        EXPECT_EQ(instance.init(), 0);
        EXPECT_EQ(instance.getNrOfInstanceParameters(), 0);
        EXPECT_EQ(instance.getParameter("P"), nullptr);
        EXPECT_TRUE(instance.getParameters().empty());
        Timeline timeline;
        // Without a definition there is no timeline to expand, so the target must stay empty and
        // no error may be queued.
        instance.expand(&timeline, 3);
        EXPECT_TRUE(timeline.getInstances().empty());
        instance.setObservationPrime(true);
    }
    // Messages pile up over both passes of the loop, so the list holds this refusal twice. The
    // exact comparison also proves that init, getParameter and expand reported nothing.
    const IRMessage refusal = {QUOR_ERROR, 0,
                               "Timeline entry is not an observation entry. Not possible to set observation as prime."};
    EXPECT_EQ(TakeMessages(), (std::vector<IRMessage>{refusal, refusal}));
}

TEST_F(TimelineEntryInstanceTest, ExecutionTimeEventStateAndCountFollowTheTimeKind)
{
    // A plain entry counts from REFERENCE_DATE and an event entry from EVENT_REFERENCE_DATE. The
    // distinct offsets, labels and counts show which part each getter reads.
    IRTimelineEntry_t* plain = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT, 20.0);
    strcpy(plain->timeEntry->eventLabel, "AOS");
    plain->timeEntry->eventCount = 3;
    IRTimelineEntry_t* event = CGNewEntry(IR_TIME_EVENT, IR_REQUEST_COMMENT);
    strcpy(event->eventEntry->eventLabel, "LOS");
    event->eventEntry->count = 4;
    event->eventEntry->executionTime = 7.0;
    // The offset 9.0 must not appear in the execution time checked below, since a tagged entry's
    // time is relative to something not yet resolved.
    IRTimelineEntry_t* tagged = CGNewEntry(IR_TIME_TAGGED, IR_REQUEST_COMMENT, 9.0);

    TimelineEntryInstance plainInstance = Make(plain, TIMELINE_INSTANCE_ENTRY);
    TimelineEntryInstance eventInstance = Make(event, TIMELINE_INSTANCE_ENTRY);
    TimelineEntryInstance taggedInstance = Make(tagged, TIMELINE_INSTANCE_ENTRY);
    EXPECT_EQ(plainInstance.getExecutionTime(), REFERENCE_DATE + 20.0);
    EXPECT_EQ(plainInstance.getQuorEventState(), "AOS");
    EXPECT_EQ(plainInstance.getEventCount(), 3);
    EXPECT_EQ(eventInstance.getExecutionTime(), EVENT_REFERENCE_DATE + 7.0);
    EXPECT_EQ(eventInstance.getQuorEventState(), "LOS");
    EXPECT_EQ(eventInstance.getEventCount(), 4);
    // An entry tagged to an observation has no event part: it reads as the event reference date.
    EXPECT_EQ(taggedInstance.getExecutionTime(), EVENT_REFERENCE_DATE);
    EXPECT_EQ(taggedInstance.getQuorEventState(), "");
    EXPECT_EQ(taggedInstance.getEventCount(), 0);
    EXPECT_TRUE(TimelineEntryInstance::compareTimelineEntryInstances(&plainInstance, &eventInstance));
    EXPECT_FALSE(TimelineEntryInstance::compareTimelineEntryInstances(&eventInstance, &plainInstance));
    // Comparing an instance with itself must give false: the standard sorts require a strict
    // ordering, and a "less or equal" comparison would break them.
    EXPECT_FALSE(TimelineEntryInstance::compareTimelineEntryInstances(&taggedInstance, &taggedInstance));
}

TEST_F(TimelineEntryInstanceTest, SetExecutionTimeAcceptsTheBoundsAndRefusesBeyondThemAndEventEntries)
{
    // 1000 s after 12:00:00 is 16 min 40 s, hence 12:16:40; another 500 s, or 8 min 20 s, gives
    // 12:25:00.
    const std::string start = "1-January-2000_12:16:40";  // reference date 1000 s
    const std::string end = "1-January-2000_12:25:00";    // 500 s later
    // The range is closed: both bounds are accepted and one second outside either is refused. The
    // event row has a date inside the range, so its refusal can come only from the entry's time
    // type.
    struct Case {
        int32_t timeType;
        double dateTime;
        bool accepted;
        std::string message;
    } cases[] = {
        {IR_TIME_PLAIN, REFERENCE_DATE, true, ""},
        {IR_TIME_PLAIN, REFERENCE_DATE + 500.0, true, ""},
        {IR_TIME_PLAIN, REFERENCE_DATE - 1.0,
         false, "Cannot set execution time: 1-January-2000_12:16:39 before timeline start: " + start},
        {IR_TIME_PLAIN, REFERENCE_DATE + 501.0,
         false, "Cannot set execution time: 1-January-2000_12:25:01 after timeline end: " + end},
        {IR_TIME_EVENT, REFERENCE_DATE + 100.0, false, "Cannot set execution time for event entry"},
    };
    for (const Case& c : cases) {
        TimelineEntryInstance instance = Make(CGNewEntry(c.timeType, IR_REQUEST_COMMENT, 50.0), TIMELINE_INSTANCE_ENTRY);
        // Read from the instance rather than computed, because the event entry counts from another
        // reference date than the plain ones.
        const double before = instance.getExecutionTime();
        EXPECT_EQ(instance.setExecutionTime(c.dateTime), c.accepted) << c.dateTime;
        // A refused call must leave the old time in place, not clamp it to the nearest bound.
        EXPECT_EQ(instance.getExecutionTime(), c.accepted ? c.dateTime : before);
        // Acceptance must be silent, and a refusal must queue exactly one message.
        const std::vector<IRMessage> expected =
            c.accepted ? std::vector<IRMessage>{} : std::vector<IRMessage>{{QUOR_ERROR, 0, c.message}};
        EXPECT_EQ(TakeMessages(), expected) << c.dateTime;
    }
}

TEST_F(TimelineEntryInstanceTest, SetTimeAndEventEntryReplaceTheTimingParts)
{
    TimelineEntryInstance instance = Make(CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT, 5.0), TIMELINE_INSTANCE_ENTRY);
    // The record is handed to the instance and not freed by the test. Its experiment and item
    // texts are allocations of their own, so the event part owns more than one block when it is
    // replaced later.
    IREventEntry_t* event = IRNewRecord<IREventEntry_t>();
    event->hasExpItem = 1;
    event->experiment = IRNewText("EXP", IR_LABEL_LENGTH);
    event->item = IRNewText("ITEM", IR_LABEL_LENGTH);
    event->executionTime = 8.0;
    instance.setEventEntry(event);
    // The time type and the two part pointers have to change together: the part that no longer
    // applies becomes null, and the execution time moves to the other reference date.
    EXPECT_EQ(instance.getTimelineInstance()->timeType, IR_TIME_EVENT);
    EXPECT_EQ(instance.getTimelineInstance()->timeEntry, nullptr);
    EXPECT_EQ(instance.getExecutionTime(), EVENT_REFERENCE_DATE + 8.0);

    IRTimeEntry_t* time = IRNewRecord<IRTimeEntry_t>();
    time->time = 30.0;
    instance.setTimeEntry(time);
    // Going back to a plain time must undo the switch completely, so the result is again
    // REFERENCE_DATE plus the new offset, with nothing left of the 8.0.
    EXPECT_EQ(instance.getTimelineInstance()->timeType, IR_TIME_PLAIN);
    EXPECT_EQ(instance.getTimelineInstance()->eventEntry, nullptr);
    EXPECT_EQ(instance.getExecutionTime(), REFERENCE_DATE + 30.0);
}

TEST_F(TimelineEntryInstanceTest, SetParamValueStoresTheTypedValueAndRewritesItsText)
{
    const std::string longString(50, 'x');
    // Here type is the kind of the parameter being written and dataType the kind of the value it
    // is written from. The format matters for the unsigned rows, where 255 becomes 0xff, 0377 or
    // 255. Reals and times get six decimals, and a true boolean is written as 1. The last row's
    // type number, 12, yields an empty text: neither the old text nor the given string remains.
    struct Case {
        DRValueType_t type;
        quorng::DataType_t dataType;
        quorng::QUORValueOutputFormat_e format;
        // A plain function pointer suffices because the lambdas capture nothing. Each must call
        // the setter that matches the dataType of its row.
        void (*fill)(QUORValue&);
        std::string text;
    } cases[] = {
        {DR_VALUE_BOOLEAN, quorng::DT_BOOL, quorng::OF_DECIMAL, [](QUORValue& v) { v.setBool(true, 0); }, "1"},
        {DR_VALUE_ENUMERATION, quorng::DT_UINT, quorng::OF_DECIMAL, [](QUORValue& v) { v.setUInt(5, 0); }, "5"},
        {DR_VALUE_UNSIGNED, quorng::DT_UINT, quorng::OF_HEXADECIMAL, [](QUORValue& v) { v.setUInt(255, 0); }, "0xff"},
        {DR_VALUE_UNSIGNED, quorng::DT_UINT, quorng::OF_OCTAL, [](QUORValue& v) { v.setUInt(255, 0); }, "0377"},
        {DR_VALUE_UNSIGNED, quorng::DT_UINT, quorng::OF_DECIMAL, [](QUORValue& v) { v.setUInt(255, 0); }, "255"},
        {DR_VALUE_INTEGER, quorng::DT_INT, quorng::OF_DECIMAL, [](QUORValue& v) { v.setInt(-7, 0); }, "-7"},
        {DR_VALUE_REAL, quorng::DT_DOUBLE, quorng::OF_DECIMAL, [](QUORValue& v) { v.setDouble(1.5, 0); }, "1.500000"},
        {DR_VALUE_TIME, quorng::DT_DOUBLE, quorng::OF_DECIMAL, [](QUORValue& v) { v.setDouble(-2.25, 0); },
         "-2.250000"},
        {DR_VALUE_STRING, quorng::DT_STRING, quorng::OF_DECIMAL, [](QUORValue& v) { v.setString("short"); }, "short"},
        {static_cast<DRValueType_t>(12), quorng::DT_STRING, quorng::OF_DECIMAL,
         [](QUORValue& v) { v.setString("ignored"); }, ""},
    };
    for (const Case& c : cases) {
        QUORValue value(c.dataType, 1, c.format);
        c.fill(value);
        // The call starts with a text and a long text so that leftovers would show: a short value
        // has to replace the first and drop the second.
        DRParameterCall_t* call = CGNewCall("P", "old");
        call->value->type = c.type;
        call->value->hasLongText = 1;
        call->value->longText = IRDuplicateText(longString.c_str());
        TimelineEntryInstance::setParamValue(call->value, &value);
        EXPECT_EQ(std::string(call->value->text), c.text) << c.type;
        EXPECT_EQ(call->value->hasLongText, 0) << c.type;
        // The pointer must be cleared along with the flag, as the call is freed right afterwards
        // and a stale pointer could be released twice.
        EXPECT_EQ(call->value->longText, nullptr) << c.type;
        DRFreeParameterCall(call);
    }
    DRParameterCall_t* call = CGNewCall("P", "old");
    call->value->type = DR_VALUE_INTEGER;
    QUORValue integer(quorng::DT_INT, 1, quorng::OF_DECIMAL);
    integer.setInt(42, 0);
    TimelineEntryInstance::setParamValue(call->value, &integer);
    // The table above compares only texts; this checks that the number also lands in its typed
    // field.
    EXPECT_EQ(call->value->intValue, 42);
    // A string longer than a label: its start and "..." in the text, the whole in the long text.
    call->value->type = DR_VALUE_TEXT;
    QUORValue text(quorng::DT_STRING, 1, quorng::OF_DECIMAL);
    text.setString(longString);
    TimelineEntryInstance::setParamValue(call->value, &text);
    // 36 characters plus three dots make 39, the most a label holds. The 50 characters themselves
    // survive only in the long text.
    EXPECT_EQ(std::string(call->value->text), std::string(36, 'x') + "...");
    EXPECT_EQ(call->value->hasLongText, 1);
    EXPECT_EQ(std::string(call->value->longText), longString);
    DRFreeParameterCall(call);
}

TEST_F(TimelineEntryInstanceTest, UpdateParametersAddsTheDefinitionsMissingOnesOnceAndEntryValuesWin)
{
    TimelineEntryDefinition definition("ACTIVITY");
    std::vector<std::string> names = {"P1", "P2", "P3"};
    // With P1 to P3 this makes 43 names, enough to make the parameter list grow well beyond its
    // single starting call.
    for (int i = 0; i < 40; i++) {
        names.push_back("EXTRA_" + std::to_string(i));
    }
    CGSetParameters(definition, names);
    IRTimelineEntry_t* entry = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_ACTIVITY);
    IRAppendToList(&entry->activityDef->parameter, &entry->activityDef->nrOfParameters, CGNewCall("P2", "given"));
    ActivityLikeInstance instance = Make<ActivityLikeInstance>(entry, 0.0);
    instance.setDefinition(&definition);

    // The result is the total after merging: the given P2 plus 42 added defaults. A second call
    // finds each name present and adds nothing.
    EXPECT_EQ(instance.updateParameters(), 43);
    EXPECT_EQ(instance.updateParameters(), 43);
    const std::vector<std::string> texts = ParameterTexts(instance);
    ASSERT_EQ(texts.size(), 43u);
    // The entry's own call stays first and keeps its value; the missing ones follow in the order
    // of the definition, which is why P2 comes before P1.
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{"P2=given", "P1=default P1", "P3=default P3", "EXTRA_0=default EXTRA_0"}));
    // Lists this layer makes keep whole chunks, so the engine core can go on appending.
    for (int i = 0; i < 30; i++) {
        // Takes the list from 43 to 73 calls. The addresses of the returned references are passed,
        // so a reallocation reaches the entry itself.
        IRAppendToList(&instance.getInstanceParameters(), &instance.getNrOfInstanceParameters(), CGNewCall("MORE", "1"));
    }
    // Lookup by name ignores case, so "p1" finds P1, which the merge put at index 1. Applying
    // parameters, tested next, compares names exactly.
    EXPECT_EQ(instance.getInstanceParameter("p1"), instance.getInstanceParameters()[1]);
    EXPECT_EQ(instance.getInstanceParameter("P9"), nullptr);
}

TEST_F(TimelineEntryInstanceTest, ApplyParametersReplacesExactNamesWithTheFirstValuedMatch)
{
    IRTimelineEntry_t* entry = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_ACTIVITY);
    // X and x are separate parameters here, so a match that ignored case would change both.
    for (const char* valueText : {"X", "Y", "Z", "x"}) {
        IRAppendToList(&entry->activityDef->parameter, &entry->activityDef->nrOfParameters,
                       CGNewCall(valueText, valueText));
    }
    IRAppendToList(&entry->activityDef->parameter, &entry->activityDef->nrOfParameters, CGNewCall("NONE", nullptr));
    ActivityLikeInstance instance = Make<ActivityLikeInstance>(entry, 0.0);

    // Z without a value is skipped, the first X wins over the second, and "y" does not match Y.
    // The fifth call does have a value for Z, but lies beyond the count of 4 passed below, so Z
    // must keep its own.
    DRParameterCall_t* calls[] = {CGNewCall("Z", nullptr), CGNewCall("X", "first"), CGNewCall("X", "second"),
                                  CGNewCall("y", "case differs"), CGNewCall("Z", "valued")};
    DRParameterCall_t** list = calls;
    instance.applyParameters(4, list);
    EXPECT_EQ(ParameterTexts(instance), (std::vector<std::string>{"X=first", "Y=Y", "Z=Z", "x=x", "NONE=-"}));
    // The test still owns these calls, and the instance is destroyed after this loop, so applying
    // must copy values rather than take over pointers.
    for (DRParameterCall_t* call : calls) {
        DRFreeParameterCall(call);
    }
}

TEST_F(TimelineEntryInstanceTest, CopiesOwnTheirEntryAndParameters)
{
    // Declared before the instances and so destroyed after them, because they keep a pointer to it
    // and do not own it.
    TimelineEntryDefinition definition("DEF");
    CGSetParameters(definition, {"P1"});
    TimelineEntryInstance original = Make(CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT, 5.0), TIMELINE_INSTANCE_ENTRY);
    original.setDefinition(&definition);
    // Needs the definition to be set first: this is the step that creates P1 with its default
    // value.
    original.init();

    std::unique_ptr<TimelineEntryInstance> clone(original.clone());
    // Shared pointers would be freed by both destructors, so a failure here stops the test at
    // once.
    ASSERT_NE(clone->getTimelineInstance(), original.getTimelineInstance());
    ASSERT_NE(clone->getInstanceParameters()[0], original.getInstanceParameters()[0]);
    EXPECT_EQ(clone->getDefinition(), &definition);
    EXPECT_EQ(ParameterTexts(*clone), (std::vector<std::string>{"P1=default P1"}));

    // Starts with another time type and another instance type than the original, so the checks
    // below show that assignment replaces both.
    TimelineEntryInstance assigned = Make(CGNewEntry(IR_TIME_EVENT, IR_REQUEST_COMMENT), TIMELINE_INSTANCE_ACTION);
    assigned = original;
    // Self-assignment must not free the entry before copying from it; the checks that follow would
    // then read freed memory.
    assigned = *&assigned;
    EXPECT_EQ(assigned.getInstanceType(), TIMELINE_INSTANCE_ENTRY);
    EXPECT_EQ(assigned.getExecutionTime(), REFERENCE_DATE + 5.0);
    ASSERT_NE(assigned.getTimelineInstance(), original.getTimelineInstance());
    EXPECT_EQ(ParameterTexts(assigned), (std::vector<std::string>{"P1=default P1"}));
}

// Tests what an instance adds to a timeline when expanded. The definition is a member, so it
// outlives the parents that point to it in the test bodies.
class TimelineExpansionTest : public TimelineEntryInstanceTest {
protected:
    // A definition whose own timeline holds a plain action at +10 with a parameter naming the
    // instance's P1, a comment tagged to the START at +3 and one to the END at -5, and a
    // pointing request, an include and an event-based entry that are never expanded.
    void SetUp() override
    {
        TimelineEntryInstanceTest::SetUp();
        IRTimelineEntry_t* action = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_ACTIVITY, 10.0);
        IRAppendToList(&action->activityDef->parameter, &action->activityDef->nrOfParameters, CGNewCall("Q", "P1"));
        IRTimelineEntry_t* atStart = CGNewEntry(IR_TIME_TAGGED, IR_REQUEST_COMMENT, 3.0);
        atStart->tag = IR_TAG_START;
        IRTimelineEntry_t* atEnd = CGNewEntry(IR_TIME_TAGGED, IR_REQUEST_COMMENT, -5.0);
        atEnd->tag = IR_TAG_END;
        // The order matters: the tests address the action as index 0 and the start comment as
        // index 2. Entries 0, 2 and 5 become children, in that order.
        CGSetTimeline(definition, {action, CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_POINTING, 1.0), atStart,
                                   CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_INCLUDE, 2.0),
                                   CGNewEntry(IR_TIME_EVENT, IR_REQUEST_COMMENT), atEnd});
    }

    // An instance at +100 with a duration of 50 and P1 valued "42".
    ActivityLikeInstance MakeParent(int32_t timeType = IR_TIME_PLAIN)
    {
        // With IR_TIME_EVENT instead of the default, the parent has no plain time yet, which is
        // the unresolved case.
        IRTimelineEntry_t* entry = CGNewEntry(timeType, IR_REQUEST_ACTIVITY, 100.0);
        IRAppendToList(&entry->activityDef->parameter, &entry->activityDef->nrOfParameters, CGNewCall("P1", "42"));
        ActivityLikeInstance parent = Make<ActivityLikeInstance>(entry, 50.0);
        parent.setDefinition(&definition);
        return parent;
    }

    static std::vector<double> ChildTimes(const Timeline& timeline)
    {
        std::vector<double> times;
        for (const quorng::ITimelineInstance* child : timeline.getInstances()) {
            // Subtracting the reference date gives offsets, so expected values can be written as
            // the parent's 100 plus the child's part.
            times.push_back(child->getExecutionTime() - REFERENCE_DATE);
        }
        return times;
    }

    static IRTimeEntry_t* ChildTime(const Timeline& timeline, size_t index)
    {
        // The timeline hands out interface pointers, hence the cast. A missing child makes at()
        // throw rather than read past the end.
        const auto* child = dynamic_cast<const TimelineEntryInstance*>(timeline.getInstances().at(index));
        // Children made from tagged entries must be plain as well, otherwise the time part
        // returned below would not apply. The returned pointer stays owned by the child.
        EXPECT_EQ(child->getTimelineInstance()->timeType, IR_TIME_PLAIN);
        return child->getTimelineInstance()->timeEntry;
    }

    TimelineEntryDefinition definition{"DEF"};
};

TEST_F(TimelineExpansionTest, DefinitionEntriesLandRelativeToTheInstanceWithItsParameterValues)
{
    ActivityLikeInstance parent = MakeParent();
    Timeline timeline;
    parent.expand(&timeline, 0);
    // 100 + 10, 100 + 3 and 100 + 50 - 5. The children keep the definition's order and are not
    // sorted by time, so 110 precedes 103.
    EXPECT_EQ(ChildTimes(timeline), (std::vector<double>{110.0, 103.0, 145.0}));
    const auto* action = dynamic_cast<const TimelineEntryInstance*>(timeline.getInstances().at(0));
    // Q held the text "P1", which names a parameter of the parent, so the child receives that
    // parameter's value.
    EXPECT_STREQ(action->getTimelineInstance()->activityDef->parameter[0]->value->text, "42");
    EXPECT_EQ(ChildTime(timeline, 0)->hasEventRef, 0);
    // The definition's own entries stay as they were.
    EXPECT_STREQ(definition.getTimelineEntry(0)->activityDef->parameter[0]->value->text, "P1");
    EXPECT_EQ(definition.getTimelineEntry(2)->timeType, IR_TIME_TAGGED);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(TimelineExpansionTest, AnEventResolvedInstancePassesItsEventReferenceToItsChildren)
{
    ActivityLikeInstance parent = MakeParent();
    // Points into the parent's own entry, so the changes below act on the parent directly. The
    // entry remains plain; the event reference only records which event its time came from.
    IRTimeEntry_t* own = parent.getTimelineInstance()->timeEntry;
    own->hasEventRef = 1;
    strcpy(own->eventLabel, "AOS");
    own->eventResolveType = IR_RESOLVE_COUNTED;
    own->eventCount = 2;
    own->hasEventNumber = 1;
    own->eventNumber = 6;
    own->eventResolve = IR_RESOLVE_ORIGINAL;
    own->hasEventDelta = 1;
    own->eventDelta = 20.0;
    Timeline timeline;
    parent.expand(&timeline, 0);
    ASSERT_EQ(timeline.getInstances().size(), 3u);
    const double deltas[] = {30.0, 23.0, 65.0};  // +10, +3 and end (50) - 5, each after the own 20
    for (size_t i = 0; i < 3; i++) {
        const IRTimeEntry_t* time = ChildTime(timeline, i);
        EXPECT_EQ(time->hasEventRef, 1);
        EXPECT_STREQ(time->eventLabel, "AOS");
        EXPECT_EQ(time->eventResolveType, IR_RESOLVE_COUNTED);
        EXPECT_EQ(time->eventCount, 2);
        EXPECT_EQ(time->hasEventNumber, 1);
        EXPECT_EQ(time->eventNumber, 6);
        EXPECT_EQ(time->eventResolve, IR_RESOLVE_ORIGINAL);
        EXPECT_EQ(time->hasEventDelta, 1);
        EXPECT_EQ(time->eventDelta, deltas[i]) << i;
    }

    // Without an own delta a child at the event itself carries no delta.
    own->hasEventDelta = 0;
    own->eventDelta = 0.0;
    IRTimelineEntry_t* atEvent = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT, 0.0);
    // Replaces the definition's earlier timeline. The parent sees the change because it holds a
    // pointer to the definition, so index 0 below is this comment.
    CGSetTimeline(definition, {atEvent});
    Timeline second;
    parent.expand(&second, 0);
    // 0 from the parent and 0 from the child sum to no delta, so the flag must be off rather than
    // set with a value of zero.
    EXPECT_EQ(ChildTime(second, 0)->hasEventDelta, 0);
}

TEST_F(TimelineExpansionTest, AnInstanceStillWaitingForItsEventIsReportedAndAddsNothing)
{
    ActivityLikeInstance parent = MakeParent(IR_TIME_EVENT);
    Timeline timeline;
    parent.expand(&timeline, 0);
    EXPECT_TRUE(timeline.getInstances().empty());
    // One message for the whole expansion, although the definition holds three entries that could
    // have become children.
    EXPECT_EQ(TakeMessages(),
              (std::vector<IRMessage>{{QUOR_ERROR, 0, "Unresolved Event Entry during timeline expansion"}}));
}

}  // namespace
