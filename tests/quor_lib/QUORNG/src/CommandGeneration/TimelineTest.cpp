/*
 * Checks the timeline container and its exchange with the engine core, whose entries live in the
 * global array IRTimelineEntry. A typical test fills that array, calls copyTimeline to turn it
 * into instances, sorts or edits those, and calls updateTimeline to replace the array with the
 * result. The two sides differ for observations: the core holds a start and an end entry, the
 * timeline a single instance. Since the array is shared state, the order of these calls decides
 * what each side sees.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CGTestSupport.h"
#include "Timeline.h"
#include "TimelineEntryInstance.h"

using quorng::ITimeline;
using quorng::ITimelineInstance;
using quorng::Timeline;
using quorng::TimelineEntryInstance;

namespace {

// An instance that appends a new instance of itself, one level deeper, while it is expanded,
// and counts the expansions of its family.
class FamilyInstance : public TimelineEntryInstance {
public:
    // The counter belongs to the test and is shared by the whole family, so it must outlive the
    // timeline's expansion. The entry is copied by the base class, which lets the caller free its
    // own.
    FamilyInstance(IRTimelineEntry_t* entry, int depth, int* expansions)
        : TimelineEntryInstance(entry, TIMELINE_INSTANCE_ENTRY), m_depth(depth), m_expansions(expansions)
    {
    }
    void expand(ITimeline* timeline, const quorng::CGExpLevel_t& /*level*/) override
    {
        (*m_expansions)++;
        // Depth 2 is the last generation; without this limit the expansion would never end.
        if (m_depth < 2) {
            // This lengthens the list while expandTimeline is walking it, so that walk may not
            // rely on iterators or on a size taken at the start. The timeline takes over the new
            // instance.
            timeline->addTimelineInstance(new FamilyInstance(getTimelineInstance(), m_depth + 1, m_expansions));
        }
    }

private:
    int m_depth;
    int* m_expansions;
};

class TimelineTest : public CGTimelineTest {
protected:
    // Appends to the engine core's timeline a comment at time with its experiment label.
    static IRTimelineEntry_t* AddComment(double time, const char* experiment)
    {
        // The entry is created directly in the core's array and belongs to it, so callers must not
        // free the returned pointer.
        IRTimelineEntry_t* entry = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT);
        entry->timeEntry->time = time;
        QUORStringCopy(entry->commentDef->experiment, sizeof(entry->commentDef->experiment), experiment);
        return entry;
    }

    // Appends an OBS_START at start and its OBS_END at start + duration.
    static void AddObservation(double start, double duration)
    {
        IRTimelineEntry_t* begin = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
        IRTimelineEntry_t* end = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
        for (IRTimelineEntry_t* entry : {begin, end}) {
            QUORStringCopy(entry->observationDef->experiment, sizeof(entry->observationDef->experiment), "EXP");
            QUORStringCopy(entry->observationDef->obsId, sizeof(entry->observationDef->obsId), "OBS");
        }
        begin->timeEntry->time = start;
        begin->observationDef->duration = duration;
        // Links the start to the end's observation part, not to the end entry. A write-back has to
        // rebuild this link for the entries it creates.
        begin->observationDef->endDef = end->observationDef;
        end->timeEntry->time = start + duration;
        end->observationDef->isEnd = 1;
        // Only the start gets the parameter, so finding it on an end after a write-back proves
        // that it was copied there.
        IRAppendToList(&begin->observationDef->parameter, &begin->observationDef->nrOfParameters,
                       CGNewCall("P", "1"));
    }

    // The experiment labels of the engine core's comments, and "OBS" or "END" for observations.
    static std::vector<std::string> CoreOrder()
    {
        std::vector<std::string> order;
        for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
            const IRTimelineEntry_t* entry = IRTimelineEntry[i];
            if (entry->requestType == IR_REQUEST_OBSERVATION) {
                order.push_back(entry->observationDef->isEnd ? "END" : "OBS");
            } else {
                order.push_back(entry->commentDef->experiment);
            }
        }
        return order;
    }

    static std::vector<std::string> Experiments(const Timeline& timeline)
    {
        std::vector<std::string> experiments;
        for (const ITimelineInstance* instance : timeline.getInstances()) {
            const auto* entryInstance = dynamic_cast<const TimelineEntryInstance*>(instance);
            const IRTimelineEntry_t* entry = entryInstance->getTimelineInstance();
            // The request type is tested first because an observation's label is not in
            // commentDef. One instance covers both halves, so "END" cannot occur here, unlike in
            // CoreOrder.
            experiments.push_back(entry->requestType == IR_REQUEST_OBSERVATION ? "OBS" : entry->commentDef->experiment);
        }
        return experiments;
    }
};

TEST_F(TimelineTest, AnEmptyTimelineCopiesAndWritesBackEmpty)
{
    Timeline timeline;
    EXPECT_TRUE(timeline.copyTimeline());
    EXPECT_TRUE(timeline.getInstances().empty());
    // Added after the copy, so the timeline does not know it. The update must discard it, as it
    // replaces the core's array and does not merge with it.
    AddComment(1.0, "A");
    EXPECT_TRUE(timeline.updateTimeline());
    EXPECT_EQ(IRNrOfTimelineEntries, 0);
    // An empty result is a null array, not an allocation of length zero.
    EXPECT_EQ(IRTimelineEntry, nullptr);
}

TEST_F(TimelineTest, AnObservationIsOneInstanceAndWritesBackAsAStartEndPair)
{
    // The comment at 130 lies inside the observation, which runs from 100 to 150, yet comes first
    // in the array. This separates insertion order from time order.
    AddComment(130.0, "A");
    AddObservation(100.0, 50.0);
    Timeline timeline;
    timeline.copyTimeline();
    // Three core entries give two instances, because the end is folded into its start.
    ASSERT_EQ(timeline.getInstances().size(), 2u);
    EXPECT_EQ(timeline.getInstances(TIMELINE_INSTANCE_OBSERVATION).size(), 1u);
    EXPECT_EQ(timeline.getInstances(TIMELINE_INSTANCE_ENTRY).size(), 1u);
    EXPECT_EQ(timeline.getInstances(TIMELINE_INSTANCE_ACTION).size(), 0u);
    timeline.sortByTime();

    EXPECT_TRUE(timeline.updateTimeline());
    // The end is recreated at 100 + 50 = 150 and must be placed by time: put directly behind its
    // start, it would precede the comment at 130.
    ASSERT_EQ(CoreOrder(), (std::vector<std::string>{"OBS", "A", "END"}));
    const IRTimelineEntry_t* start = IRTimelineEntry[0];
    const IRTimelineEntry_t* end = IRTimelineEntry[2];
    EXPECT_EQ(start->timeEntry->time, 100.0);
    EXPECT_EQ(end->timeEntry->time, 150.0);
    EXPECT_EQ(start->observationDef->endDef, end->observationDef);
    EXPECT_EQ(start->observationDef->isEnd, 0);
    EXPECT_STREQ(end->observationDef->parameter[0]->value->text, "1");
    // Each half needs its own copy of the parameter, since each entry frees its list.
    EXPECT_NE(end->observationDef->parameter[0], start->observationDef->parameter[0]);

    // The instances keep their own entries: the round trip gives the same timeline again.
    Timeline again;
    again.copyTimeline();
    EXPECT_EQ(Experiments(again), (std::vector<std::string>{"OBS", "A"}));
    // Clearing the first timeline must not disturb the second, which was copied from the core and
    // has to write back the same three entries on its own.
    timeline.clear();
    again.updateTimeline();
    EXPECT_EQ(CoreOrder(), (std::vector<std::string>{"OBS", "A", "END"}));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(TimelineTest, AnEventBasedObservationEndKeepsTheStartTiming)
{
    AddObservation(0.0, 50.0);
    Timeline timeline;
    timeline.copyTimeline();
    // getInstances hands out const pointers, so the cast is needed to change the timing in place.
    TimelineEntryInstance* observation =
        const_cast<TimelineEntryInstance*>(dynamic_cast<const TimelineEntryInstance*>(timeline.getInstances()[0]));
    IREventEntry_t* event = IRNewRecord<IREventEntry_t>();
    QUORStringCopy(event->eventLabel, sizeof(event->eventLabel), "AOS");
    observation->setEventEntry(event);
    timeline.updateTimeline();
    ASSERT_EQ(IRNrOfTimelineEntries, 2);
    // With an event there is no plain time to which the duration of 50 could be added, so both
    // halves carry the same event.
    for (int32_t i = 0; i < 2; i++) {
        EXPECT_EQ(IRTimelineEntry[i]->timeType, IR_TIME_EVENT);
        EXPECT_STREQ(IRTimelineEntry[i]->eventEntry->eventLabel, "AOS");
    }
}

TEST_F(TimelineTest, EqualTimesKeepTheirOrderThroughBothSorts)
{
    AddComment(20.0, "LATE");
    AddComment(10.0, "B");
    // Three comments share time 10 in the order B, A, C, which is not alphabetical, so an unstable
    // sort or one that falls back on labels would show.
    AddComment(10.0, "A");
    AddComment(10.0, "C");
    Timeline timeline;
    timeline.copyTimeline();
    timeline.sortByTime();
    EXPECT_EQ(Experiments(timeline), (std::vector<std::string>{"B", "A", "C", "LATE"}));
    timeline.updateTimeline();
    EXPECT_EQ(CoreOrder(), (std::vector<std::string>{"B", "A", "C", "LATE"}));
    // The written-back array holds whole chunks, so the engine core can go on appending.
    for (int i = 0; i < 40; i++) {
        // Brings the count from 4 to 44, which relies on the allocation matching what the core's
        // append expects for the current count.
        AddComment(30.0 + i, "MORE");
    }
    EXPECT_EQ(IRNrOfTimelineEntries, 44);
}

TEST_F(TimelineTest, InstancesAppendedWhileExpandingAreExpandedInTheSamePass)
{
    IRTimelineEntry_t* entry = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT, 5.0);
    int expansions = 0;
    Timeline timeline;
    timeline.addTimelineInstance(new FamilyInstance(entry, 0, &expansions));
    timeline.addTimelineInstance(new FamilyInstance(entry, 1, &expansions));
    // Freed before the expansion, so the instances and the children they create depend on their
    // own copies.
    IRFreeTimelineEntry(entry);
    timeline.expandTimeline(3);
    // 0 -> 1 -> 2 and 1 -> 2: five instances, each expanded once.
    EXPECT_EQ(timeline.getInstances().size(), 5u);
    EXPECT_EQ(expansions, 5);
}

TEST_F(TimelineTest, EditingAppendsClonesAndRemovesByIdentity)
{
    AddComment(1.0, "A");
    Timeline timeline;
    timeline.copyTimeline();
    ITimelineInstance* original = const_cast<ITimelineInstance*>(timeline.getInstances()[0]);
    // The clone is appended at the end and owned by the timeline; the returned pointer serves only
    // to identify and edit it.
    TimelineEntryInstance* clone = timeline.copyTimelineInstance(original);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(timeline.getInstances().size(), 2u);
    EXPECT_EQ(timeline.getInstances()[1], clone);
    EXPECT_EQ(timeline.copyTimelineInstance(nullptr), nullptr);

    // Equal in content to the clone but not part of the timeline, so a removal that compared
    // contents would wrongly succeed.
    std::unique_ptr<TimelineEntryInstance> outsider(clone->clone());
    EXPECT_FALSE(timeline.removeTimelineInstance(outsider.get()));
    EXPECT_TRUE(timeline.removeTimelineInstance(original));
    EXPECT_EQ(timeline.getInstances(), (std::vector<const ITimelineInstance*>{clone}));

    // Both refused creations return null and must leave the list as it was, which the size check
    // confirms.
    EXPECT_EQ(timeline.createTimelineInstance(static_cast<TimelineInstanceType_e>(7), "EXP", "X"), nullptr);
    EXPECT_EQ(timeline.createTimelineInstance(TIMELINE_INSTANCE_OBSERVATION, "EXP", "X"), nullptr);
    EXPECT_EQ(timeline.getInstances().size(), 1u);
}

TEST_F(TimelineTest, PrintsOneLinePerInstance)
{
    AddComment(1.5, "A");
    AddComment(2.0, "B");
    Timeline timeline;
    timeline.copyTimeline();
    std::ostringstream out;
    out << timeline;
    // 1000 for the reference date plus 1.5 prints as 1001.5, while 1002 shows no decimals in
    // default stream formatting. The entries' labels A and B do not appear, because a plain
    // instance reports UNKNOWN for both of its labels.
    EXPECT_EQ(out.str(), "1001.5 UNKNOWN UNKNOWN\n1002 UNKNOWN UNKNOWN\n");
}

}  // namespace
