/*
 * Observation instances, the scheduled uses of a definition, are checked for how they combine
 * their timeline entry with that definition. The fixture files one definition, and a test makes an
 * instance from an entry or from labels. Initialising it links the definition and settles the
 * parameter values. Durations, expansion into a timeline, pointing times and event references are
 * then asked of the instance. Several tests change the definition after the instance was made,
 * because limits and snippets are looked up at the time of the call.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObservationInstance.h"
#include "ObservationTestSupport.h"
#include "QUORValue.h"
#include "Timeline.h"
#include "Utils.h"

using quorng::InputReaderExt;
using quorng::ObservationDefinition;
using quorng::ObservationInstance;
using quorng::ObsPTRSnippet;
using quorng::Timeline;

namespace {

class ObservationInstanceTest : public ObservationTest {
protected:
    void SetUp() override
    {
        ObservationTest::SetUp();
        // The definition is filed before any instance exists, since init searches for it. C is
        // given no value, so that the tests can show a declared parameter without a default.
        definition = Define("EXP", "OBS");
        definition->setMinimumDuration(120.0);
        DRParameterCall_t** calls = nullptr;
        int32_t count = 0;
        IRAppendToList(&calls, &count, CGNewCall("A", "1"));
        IRAppendToList(&calls, &count, CGNewCall("B", "2"));
        IRAppendToList(&calls, &count, CGNewCall("C", nullptr));
        definition->setParameters(calls, count);
    }

    // An initialised instance of a copy of the entry; the entry itself is freed.
    static std::unique_ptr<ObservationInstance> Make(IRTimelineEntry_t* entry)
    {
        auto instance = std::make_unique<ObservationInstance>(entry);
        IRFreeTimelineEntry(entry);
        // The entry may be freed before init, because the constructor has already copied it.
        instance->init();
        return instance;
    }

    static std::string Scheduled(double relativeTime)
    {
        return "Observation 'OBS' for experiment 'EXP' scheduled at " +
               quorng::Utils::dateStringITL(REFERENCE_DATE + relativeTime);
    }

    ObservationDefinition* definition = nullptr;
};

TEST_F(ObservationInstanceTest, MadeByNameTakesTheDefinitionsMinimumOrThrows)
{
    // With no timeline entry to take them from, the duration is the definition's minimum of 120,
    // the execution time is the reference date and the snippet id is DEFAULT.
    ObservationInstance byName("EXP", "OBS", "MOD");
    byName.init();
    EXPECT_EQ(byName.getDuration(), 120.0);
    EXPECT_STREQ(byName.getExperimentLabel(), "EXP");
    EXPECT_STREQ(byName.getInstanceLabel(), "OBS");
    EXPECT_EQ(byName.getModuleName(), "MOD");
    EXPECT_TRUE(byName.getHasModule());
    EXPECT_EQ(byName.getPTRSnippetId(), "DEFAULT");
    EXPECT_EQ(byName.getExecutionTime(), REFERENCE_DATE);
    EXPECT_EQ(byName.getTimelineInstance()->requestType, IR_REQUEST_OBSERVATION);
    EXPECT_STREQ(byName.getParameter("A")->getString(), "1");

    // Constructing with unknown labels succeeds, and the search in init is what throws. A missing
    // observation and a missing experiment give the same form of text.
    for (const auto& labels : std::vector<std::pair<std::string, std::string>>{{"EXP", "NOPE"}, {"NONE", "OBS"}}) {
        ObservationInstance unknown(labels.first, labels.second, "");
        try {
            unknown.init();
            ADD_FAILURE() << "no exception for " << labels.second;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not find observation " + labels.second + " in experiment " + labels.first);
        }
    }
}

TEST_F(ObservationInstanceTest, ParameterValuesTakeTheTimelinesValueOverTheDefault)
{
    IRTimelineEntry_t* entry = ObservationEntry("EXP", "OBS", 10.0, 200.0);
    // A overrides a default, while X is not declared by the definition.
    IRObservationDef_t* part = entry->observationDef;
    IRAppendToList(&part->parameter, &part->nrOfParameters, CGNewCall("A", "5"));
    IRAppendToList(&part->parameter, &part->nrOfParameters, CGNewCall("X", "9"));
    std::unique_ptr<ObservationInstance> instance = Make(entry);

    EXPECT_STREQ(instance->getParameter("A")->getString(), "5");
    EXPECT_STREQ(instance->getParameter("B")->getString(), "2");
    // X stays in the entry but gets no value, as the definition does not know it. C is known but
    // has no value on either side. That leaves A and B as the 2 values.
    EXPECT_EQ(instance->getParameter("X"), nullptr);
    EXPECT_EQ(instance->getParameter("C"), nullptr);
    EXPECT_EQ(instance->getParameter(nullptr), nullptr);
    EXPECT_EQ(instance->getParameters().size(), 2u);
    EXPECT_EQ(instance->getNrOfInstanceParameters(), 4);  // A, X, then the defaults B and C

    // The change reaches the value object and not the stored entry. getUpdatedInstance writes it
    // into a new entry, which the caller has to free.
    instance->getParameter("A")->setString("7");
    IRTimelineEntry_t* updated = instance->getUpdatedInstance();
    EXPECT_STREQ(updated->observationDef->parameter[0]->value->text, "7");
    EXPECT_STREQ(updated->observationDef->parameter[1]->value->text, "9");
    IRFreeTimelineEntry(updated);

    // A copy rebuilds its values from the copied entry, which still holds "5".
    ObservationInstance copy(*instance);
    // Two different objects are needed here, as sharing one would let a change in one instance
    // show up in the other.
    EXPECT_NE(copy.getParameter("A"), instance->getParameter("A"));
    EXPECT_STREQ(copy.getParameter("A")->getString(), "5");
    ObservationInstance assigned("EXP", "OBS", "");
    assigned.init();
    // Before the assignment this instance held the default "1", so "5" shows that its values were
    // replaced.
    assigned = copy;
    EXPECT_STREQ(assigned.getParameter("A")->getString(), "5");
    std::unique_ptr<quorng::TimelineEntryInstance> clone(instance->clone());
    EXPECT_EQ(clone->getDuration(), 200.0);
}

TEST_F(ObservationInstanceTest, WithoutDefinitionTheEntryStaysAsRead)
{
    // An instance made from an entry accepts a missing definition, unlike one made from labels,
    // whose init throws. No defaults are merged, so the single parameter remains and expanding
    // does nothing, without any message.
    IRTimelineEntry_t* entry = ObservationEntry("EXP", "UNDESCRIBED", 10.0, 50.0);
    IRAppendToList(&entry->observationDef->parameter, &entry->observationDef->nrOfParameters, CGNewCall("A", "5"));
    std::unique_ptr<ObservationInstance> instance = Make(entry);
    EXPECT_EQ(instance->getDefinition(), nullptr);
    EXPECT_EQ(instance->getNrOfInstanceParameters(), 1);
    EXPECT_TRUE(instance->getParameters().empty());
    Timeline timeline;
    instance->expand(&timeline, 3);
    EXPECT_TRUE(timeline.getInstances().empty());
    EXPECT_EQ(instance->getObsInstanceDefinition()->expanded, 0);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ObservationInstanceTest, ExpansionChecksTheDurationAndExpandsOnceFromLevelOne)
{
    CGSetTimeline(*definition, {CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT, 5.0)});
    std::unique_ptr<ObservationInstance> instance = Make(ObservationEntry("EXP", "OBS", 10.0, 100.0));
    const std::vector<IRMessage> shortMessages = {
        {QUOR_WARNING, 0, "Observation duration 100 [s] less than the minimum duration 120 [s]."},
        {QUOR_INFO, 0, Scheduled(10.0)}};
    Timeline timeline;
    // Level 0 checks the duration but does not expand: 100 is below the minimum of 120, which
    // gives the warning and a line saying where the observation is scheduled.
    instance->expand(&timeline, 0);
    EXPECT_EQ(TakeMessages(), shortMessages);
    EXPECT_TRUE(timeline.getInstances().empty());
    EXPECT_EQ(instance->getObsInstanceDefinition()->expanded, 0);

    instance->expand(&timeline, 3);
    // The second call must not add the entry again, which the expanded mark prevents. The single
    // entry lies at 10 + 5 = 15 seconds after the reference date.
    instance->expand(&timeline, 3);
    ASSERT_EQ(timeline.getInstances().size(), 1u);
    EXPECT_EQ(timeline.getInstances()[0]->getExecutionTime(), REFERENCE_DATE + 15.0);
    EXPECT_EQ(instance->getObsInstanceDefinition()->expanded, 1);
    // The messages of the two calls above are dropped, so that the loop below starts with none.
    TakeMessages();

    definition->setMinimumDuration(0.0);
    // A maximum of 0 or below sets no limit, and a duration equal to the maximum is still allowed.
    for (double maximum : {0.0, -1.0, 100.0}) {
        definition->setMaximumDuration(maximum);
        instance->expand(&timeline, 0);
        EXPECT_TRUE(TakeMessages().empty()) << maximum;
    }
    definition->setMaximumDuration(99.5);
    instance->expand(&timeline, 0);
    EXPECT_EQ(TakeMessages(),
              (std::vector<IRMessage>{
                  {QUOR_WARNING, 0, "Observation duration 100 [s] greater than the maximum duration 99.5 [s]."},
                  {QUOR_INFO, 0, Scheduled(10.0)}}));
}

TEST_F(ObservationInstanceTest, PrimeAndRiderMarks)
{
    // The two marks exclude each other: setting or clearing prime turns rider the other way.
    std::unique_ptr<ObservationInstance> instance = Make(ObservationEntry("EXP", "OBS", 0.0, 100.0));
    instance->setObservationPrime(false);
    EXPECT_FALSE(instance->getIsPrime());
    EXPECT_TRUE(instance->getIsRider());
    instance->setObservationPrime(true);
    EXPECT_TRUE(instance->getIsPrime());
    EXPECT_FALSE(instance->getIsRider());
}

TEST_F(ObservationInstanceTest, PointingTimesAndTextFollowTheSnippet)
{
    IRTimelineEntry_t* entry = ObservationEntry("EXP", "OBS", 20.0, 100.0);
    QUORStringCopy(entry->observationDef->ptrSnippetId, sizeof(entry->observationDef->ptrSnippetId), "SNIP");
    std::unique_ptr<ObservationInstance> instance = Make(entry);
    const double start = REFERENCE_DATE + 20.0;
    EXPECT_EQ(instance->getStartTime(), start);
    EXPECT_EQ(instance->getEndTime(), start + 100.0);
    // The entry names SNIP, which the definition does not have yet. The text is therefore empty
    // and the times are those of the observation itself.
    EXPECT_EQ(instance->getPTRText(), "");

    struct Case {
        int kind;
        double delta;
        bool atStart;
        double expected;
    };
    // Kind 0 counts from the start, 1 from the middle and 2 from the end. With a duration of 100,
    // -10 from the middle is 50 - 10 = 40 and -3 from the end is 97. For an unknown kind such as 7
    // the delta is ignored, and the flag chooses between plain start and plain end.
    for (const Case& c : std::vector<Case>{{0, 5.0, false, start + 5.0},
                                           {1, -10.0, true, start + 40.0},
                                           {2, -3.0, true, start + 97.0},
                                           {7, 9.0, true, start},
                                           {7, 9.0, false, start + 100.0}}) {
        const ObsPTRSnippet::DeltaPtrTime delta{static_cast<ObsPTRSnippet::DeltaReference>(c.kind), c.delta};
        EXPECT_EQ(instance->getTime(delta, c.atStart), c.expected) << c.kind;
    }

    ObsPTRSnippet snippet("SNIP", ObsPTRSnippet::PTR_TEXT, "<block/>");
    snippet.setPtrStartTimeDelta({ObsPTRSnippet::START, 10.0});
    snippet.setPtrEndTimeDelta({ObsPTRSnippet::END, -20.0});
    // The snippet is added after init and is still found. Its deltas then move the times to start
    // + 10 and 100 - 20 = 80.
    definition->addObsPTRSnippet(snippet);
    EXPECT_EQ(instance->getStartTime(), start + 10.0);
    EXPECT_EQ(instance->getEndTime(), start + 80.0);
    EXPECT_EQ(instance->getPTRText(), "<block/>");
}

TEST_F(ObservationInstanceTest, EndTaggedPartsFollowTheEndEventOnlyWhenEventsAreGenerated)
{
    definition->setEventEndLabel("XX_OBS_EO");
    std::unique_ptr<ObservationInstance> instance = Make(ObservationEntry("EXP", "OBS", 0.0, 100.0));
    IRTimeEntry_t part = {};
    part.time = -5.0;
    // Without generated events there is no end event to refer to, so the time is turned into one
    // from the start: 100 - 5 = 95, with an empty label.
    instance->modifyEndTaggedEntry(&part);
    EXPECT_EQ(part.eventDelta, 95.0);
    EXPECT_STREQ(part.eventLabel, "");

    InputReaderExt::Instance()->setAllowEventGeneration(true);
    InputReaderExt::Instance()->setAllowEventDefGeneration(true);
    // The same part is used again. Its time is still -5, so the earlier result is overwritten with
    // -5 relative to the end event, whose label is now filled in.
    instance->modifyEndTaggedEntry(&part);
    EXPECT_EQ(part.eventDelta, -5.0);
    EXPECT_STREQ(part.eventLabel, "XX_OBS_EO");
}

}  // namespace
