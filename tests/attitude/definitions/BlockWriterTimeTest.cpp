/*
 * Checks the text a block writes for a single time and for its planning element, down to each
 * blank and line end. Both fixtures make a fresh complete block for each call and let it write
 * into the rig's stream, which gathers text across calls, so a test that makes several calls
 * empties it before each one. Times are seconds counted from 2000-01-01T12:00:00, and relative
 * ones are measured against the "A84F" events that the rig inserted. A refused time shows in the
 * answer false and in the messages, with the text left empty.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "BlockWriterRig.h"

namespace {

class BlockWriterTimeTest : public BlockWriterRig {
protected:
    bool writeTime(double time, bool relative, const std::string& eventName = "A84F")
    {
        const auto block = completeBlock();
        // Emptied after the block is made and before the time is written, so that the messages a
        // test reads come from the writing alone.
        services.messages->resetMessageBuffer();
        return block->writeTime(stream, defs, "  ", time, "startTime", relative, eventName);
    }

    // The error comes first and the context second; the two are compared as a list, so their order
    // counts.
    static Texts timeRefusal(const std::string& text)
    {
        return {tagged('E', text), tagged('I', "When writing timeline block definition")};
    }
};

TEST_F(BlockWriterTimeTest, AbsoluteTimesAreRoundedToWholeSeconds)
{
    struct Case {
        double time;
        const char* text;
    };
    // Half a second is rounded up: 0.4 s stays at noon, while 0.5 s gives 12:00:01. The negative
    // time lies 43200 s, or twelve hours, before noon and gives midnight of the same day.
    for (const Case& c : {Case{0.4, "  <startTime> 2000-01-01T12:00:00 </startTime>\n"},
                          Case{0.5, "  <startTime> 2000-01-01T12:00:01 </startTime>\n"},
                          Case{-43200.0, "  <startTime> 2000-01-01T00:00:00 </startTime>\n"}}) {
        stream.str("");
        EXPECT_TRUE(writeTime(c.time, false)) << c.time;
        EXPECT_EQ(stream.str(), c.text);
        EXPECT_TRUE(services.texts().empty());
    }
}

TEST_F(BlockWriterTimeTest, RelativeTimesReferToTheNearestOccurrence)
{
    struct Case {
        double time;
        int count;
        const char* delta;
    };
    // 6400 s lies 5400 s from the event at 1000 s but 93600 s from the one at 100000 s, so count 3
    // is written with 01:30:00. 995 s precedes both events and gets a negative delta. The last
    // time is two days and 5.4 s after count 4, with the fraction rounded to 5 s.
    for (const Case& c : {Case{1000.0 + 5400.0, 3, "000T01:30:00"}, Case{995.0, 3, "-000T00:00:05"},
                          Case{100000.0 + 2 * 86400.0 + 5.4, 4, "002T00:00:05"}}) {
        stream.str("");
        EXPECT_TRUE(writeTime(c.time, true)) << c.time;
        EXPECT_EQ(stream.str(), std::string("  <startTime ref=\"fromEvent\">\n"
                                            "     <event> A84F </event>\n"
                                            "     <count> ")
                                    + std::to_string(c.count)
                                    + " </count>\n"
                                      "     <eventDelta units=\"dhms\"> "
                                    + c.delta
                                    + " </eventDelta>\n"
                                      "  </startTime>\n");
        EXPECT_TRUE(services.texts().empty());
    }
}

// A time that cannot be written leaves nothing in the text and answers false, with the error
// and the writers' context.
TEST_F(BlockWriterTimeTest, TimesThatCannotBeWrittenAreRefused)
{
    struct Case {
        double time;
        bool relative;
        const char* eventName;
        const char* error;
    };
    // The first two times lie about 101 years after and 51 years before 2000. The third is an
    // ordinary date in 2002, but its delta of 1000 days is one more than three day digits can
    // hold. The fourth fails on the event name, not on the time.
    for (const Case& c : {Case{3.2e9, false, "A84F", "Cannot format block startTime"},
                          Case{-1.6e9, false, "A84F", "Cannot format block startTime"},
                          Case{100000.0 + 1000.0 * 86400.0, true, "A84F", "Cannot format block startTime"},
                          Case{1000.0, true, "NONE", "Cannot find event \"NONE\" for startTime"}}) {
        stream.str("");
        EXPECT_FALSE(writeTime(c.time, c.relative, c.eventName)) << c.time;
        EXPECT_EQ(stream.str(), "");
        EXPECT_EQ(services.taggedTexts(), timeRefusal(c.error));
        EXPECT_TRUE(messagesWithoutTime());
    }
}

TEST_F(BlockWriterTimeTest, EveryLineEndsByTheChosenLineEnd)
{
    // The line end is a static setting, so it is changed here after SetUp has chosen LF, and
    // TearDown puts the platform's own back before the next test.
    orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_CRLF;
    EXPECT_TRUE(writeTime(995.0, true));
    EXPECT_EQ(stream.str(), "  <startTime ref=\"fromEvent\">\r\n"
                            "     <event> A84F </event>\r\n"
                            "     <count> 3 </count>\r\n"
                            "     <eventDelta units=\"dhms\"> -000T00:00:05 </eventDelta>\r\n"
                            "  </startTime>\r\n");
}

class BlockWriterPlanningTest : public BlockWriterTimeTest {
protected:
    // A null pointer leaves the block with the metadata it was made with, so setMetaData is not
    // called at all.
    std::string planningOf(const Block::BlockDefMetadata_s* metadata)
    {
        const auto block = completeBlock();
        if (metadata != nullptr) {
            block->setMetaData(*metadata);
        }
        block->writeHeronPlanningTag(stream, "\t", defs);
        return stream.str();
    }
};

TEST_F(BlockWriterPlanningTest, PlanningElementHoldsTheNamesThatAreSet)
{
    struct Case {
        Block::BlockDefMetadata_s metadata;
        const char* text;
    };
    // The first name becomes inst_name and the second obs_name; the third is not written. The
    // fourth follows obs_name: it is written, even when empty, if that name is set, and dropped
    // otherwise, as "STATE" is beside "MAG". With the first two empty there is no element at all.
    // The third case covers the five characters that XML escapes.
    for (const Case& c : {Case{{"MAG", "", "kept", "STATE"}, "\t<planning>\n"
                                                             "\t   <source>\n"
                                                             "\t      <inst_name> MAG </inst_name>\n"
                                                             "\t   </source>\n"
                                                             "\t</planning>\n"},
                          Case{{"", "SCAN", "", ""}, "\t<planning>\n"
                                                     "\t   <source>\n"
                                                     "\t      <obs_name> SCAN </obs_name>\n"
                                                     "\t      <obsQuorEventState>  </obsQuorEventState>\n"
                                                     "\t   </source>\n"
                                                     "\t</planning>\n"},
                          Case{{"A&B", "<x>", "", "\"q'"}, "\t<planning>\n"
                                                           "\t   <source>\n"
                                                           "\t      <inst_name> A&amp;B </inst_name>\n"
                                                           "\t      <obs_name> &lt;x&gt; </obs_name>\n"
                                                           "\t      <obsQuorEventState> &quot;q&apos; "
                                                           "</obsQuorEventState>\n"
                                                           "\t   </source>\n"
                                                           "\t</planning>\n"},
                          Case{{"", "", "kept", "STATE"}, ""}}) {
        stream.str("");
        EXPECT_EQ(planningOf(&c.metadata), c.text);
    }
    stream.str("");
    EXPECT_EQ(planningOf(nullptr), "");
}

} // namespace
