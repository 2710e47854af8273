#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "BlockHandler.h"
#include "ConfigHandler.h"
#include "DialectReaderRig.h"
#include "ExtEventTimeline.h"
#include "FDXmlParserHeron.h"
#include "FDXmlParserPlover.h"
#include "FDXmlParserTern.h"
#include "OutputDefinitions.h"
#include "TimeUtils.h"

using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using Mission = orvo::ConfigDefinitions::Mission_e;
using Texts = std::vector<std::string>;

namespace {

// One segment of a timeline the test writes: its opening lines up to the timeline element and
// the number of entries it holds.
struct Segment {
    std::string opening;
    int entries;
};

std::string segmentOpening(const std::string& name, const std::string& fddf)
{
    return "<segment name=\"" + name + "\"><metadata><include href=\"" + fddf +
           "\"/></metadata><data><timeline frame=\"SC\">\n";
}

// What the round trip compares of one entry: its block, slew kind, times and reference times.
std::vector<double> entryFacts(const orvo::PointingBlock& entry)
{
    double start = 0.0;
    double end = 0.0;
    orvo::BlockDefinition::ReferenceTime_s refs;
    entry.getTimeRange(&start, &end, &refs);
    const bool slew = entry.getBlockReference() == orvo::BlockReference::SLEW;
    return {static_cast<double>(entry.getBlockReference()), slew ? static_cast<double>(entry.getSlewType()) : -1.0,
            start, end, refs.targetRefTime, refs.compositeRefTime, refs.phaseAngleRefTime, refs.derPhaAngRefTime};
}

// The planning records in brief: number, span, FDDF file and each VSTP's number and span.
template <class P> std::vector<std::vector<double>> planningFacts(const DialectReaderRig<P>& rig)
{
    std::vector<std::vector<double>> facts;
    for (const auto& record : rig.timeline->getPlanningMetadata()) {
        facts.push_back({static_cast<double>(record.number), record.startTime, record.endTime,
                         static_cast<double>(record.fddfFileName.size())});
        for (const auto& vstp : record.vstps) {
            facts.back().insert(facts.back().end(), {static_cast<double>(vstp.number), vstp.startTime, vstp.endTime});
        }
    }
    return facts;
}

// A dialect rig with the dialect's predefined blocks read, writing in the dialect's mission.
template <class P> struct RoundTripRig : DialectReaderRig<P> {
    using Rig = DialectReaderRig<P>;

    RoundTripRig(const std::string& dialect, Mission mission, bool metadataBlocks)
    {
        // The parser takes the event table at its construction: one made after the table is
        // registered reads event-relative times.
        Rig::services.registry.registerUnit(&events);
        addEvents();
        Rig::parser = std::make_unique<P>(Rig::registry(), nullptr);
        EXPECT_TRUE(Rig::ready);
        EXPECT_TRUE(Rig::services.config->setMissionID(mission));
        // Flip blocks of the fixtures need a flip duration.
        const auto flipDuration = AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_FLIPDURATION, 60.0);
        EXPECT_TRUE(Rig::services.config->setParameterValue(&flipDuration));
        Rig::parser->setBaseDirectory(dialectFixture(dialect));
        EXPECT_TRUE(Rig::readFixture(dialect + "/predefined.xml", FDXmlHandler::PREDEFINED_BLOCKS,
                                     FDXmlParser::PO_BLOCK_LIST))
            << testing::PrintToString(Rig::messages());
        if (metadataBlocks) {
            Rig::addPredefinedBlock("SCIENCE");
            Rig::addPredefinedBlock("MAINTENANCE", true);
        }
        Rig::takeMessages();
    }

    ~RoundTripRig() { orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_PLATFORM; }

    // The occurrences relative times are written against: "A84F" (the Heron writer's event) an
    // hour before the fixtures' first block and again inside their second hour, "MASN" (the Tern
    // writer's) two hours before.
    void addEvents()
    {
        struct Occurrence {
            const char* time;
            const char* name;
            int count;
        };
        ASSERT_TRUE(events.startBulkEventInsertion());
        for (const Occurrence& o : {Occurrence{"2029-12-31T23:00:00", "A84F", 1},
                                    Occurrence{"2030-01-01T01:10:00", "A84F", 2},
                                    Occurrence{"2029-12-31T22:00:00", "MASN", 1}}) {
            double time = 0.0;
            ASSERT_TRUE(orvo::TimeUtils::parseAbsoluteTime(o.time, time, orvo::TimeUtils::PARSE_MSECS,
                                                           orvo::TimeUtils::USE_MSECS, orvo::TimeUtils::NO_USE_ZULU));
            std::string name = o.name;
            ASSERT_TRUE(events.inserBulktEvent(time, name, name, o.count));
        }
        ASSERT_TRUE(events.stopBulkEventInsertion());
    }

    // Every entry written with its VSTP number and position errors; an entry that fails to
    // write gives its messages in place of its text.
    Texts writeEntries(bool relative)
    {
        Texts texts;
        Rig::timeline->createMtpMapping();
        for (int i = 0; i < Rig::timeline->getNrOfPointingBlocks(); i++) {
            const char* text = nullptr;
            const bool written = Rig::blockHandler->writeSingleBlock(
                Rig::timeline->getPointingBlock(i), text, "  ", Rig::timeline->getVstpNumber(i), relative,
                Rig::timeline->getBlockPositionError(i));
            texts.push_back(written ? std::string(text) : testing::PrintToString(Rig::takeMessages()));
        }
        return texts;
    }

    // The entries' facts; times rounded to whole seconds when asked, as the writer writes them.
    std::vector<std::vector<double>> entries(bool wholeSeconds = false) const
    {
        std::vector<std::vector<double>> facts;
        for (int i = 0; i < Rig::timeline->getNrOfPointingBlocks(); i++) {
            facts.push_back(entryFacts(Rig::timeline->getPointingBlock(i)));
            for (std::size_t time = 2; wholeSeconds && time < facts.back().size(); time++) {
                facts.back()[time] = std::round(facts.back()[time]);
            }
        }
        return facts;
    }

    orvo::ExtEventTimeline events;

    // Reads the text as a timeline document.
    bool readTimeline(const std::string& text)
    {
        Rig::parser->setFileTraceData("", "", "", "written.xml");
        return Rig::parser->parsePTRData(text.c_str(), FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_PTR_DOCUMENT);
    }
};

// The written entries wrapped in a timeline document of the segments.
std::string wrapInTimeline(const Texts& blocks, const std::vector<Segment>& segments)
{
    std::string text = "<prm><header><ICDversion>1.6</ICDversion></header><body>\n";
    std::size_t next = 0;
    for (const Segment& segment : segments) {
        text += segment.opening;
        for (int i = 0; i < segment.entries && next < blocks.size(); i++) {
            text += blocks[next++];
        }
        text += "</timeline></data></segment>\n";
    }
    return text + "</body></prm>\n";
}

// Reads the fixture timeline, writes its entries, reads the written timeline in a fresh rig
// and writes it again: the same entries and planning records, the same text.
template <class P>
void expectRoundTrip(const std::string& dialect, Mission mission, const std::string& timelineFile,
                     const std::vector<Segment>& segments, bool relative, std::size_t comparedPeriods,
                     const Texts& rereadMessages = {}, bool fractions = false, bool metadataBlocks = false)
{
    SCOPED_TRACE(dialect);
    RoundTripRig<P> first(dialect, mission, metadataBlocks);
    first.readFixture(dialect + "/" + timelineFile, FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_PTR_DOCUMENT);
    first.takeMessages();
    const Texts written = first.writeEntries(relative);
    EXPECT_EQ(written.size(), static_cast<std::size_t>(first.timeline->getNrOfPointingBlocks()));
    EXPECT_GT(written.size(), 2u);
    const std::string document = wrapInTimeline(written, segments);

    RoundTripRig<P> second(dialect, mission, metadataBlocks);
    EXPECT_EQ(second.readTimeline(document), rereadMessages.empty()) << document;
    EXPECT_EQ(second.takeMessages(), rereadMessages) << document;
    EXPECT_EQ(second.entries(), first.entries(true));
    EXPECT_EQ(second.entries() == first.entries(), !fractions);
    std::vector<std::vector<double>> firstPeriods = planningFacts(first);
    firstPeriods.resize(std::min(firstPeriods.size(), comparedPeriods));
    for (std::vector<double>& period : firstPeriods) {
        for (double& value : period) {
            value = fractions ? std::round(value) : value;
        }
    }
    std::vector<std::vector<double>> secondPeriods = planningFacts(second);
    secondPeriods.resize(std::min(secondPeriods.size(), comparedPeriods));
    EXPECT_EQ(secondPeriods, firstPeriods);
    EXPECT_EQ(second.writeEntries(relative), written);
}

} // namespace

// The first block starts half a second into its minute; the time is written in whole seconds, and
// so its planning period and VSTP start there too.
TEST(DialectRoundTrip, TernTimelineReadsBackAsItWasRead)
{
    expectRoundTrip<orvo::FDXmlParserTern>("tern", orvo::ConfigDefinitions::MISSION_TERN, "timeline.xml",
                                           {{segmentOpening("MTP_012", "FDDF_012.xml"), 4},
                                            {segmentOpening("MTP_013", "FDDF_013.xml"), 3},
                                            {segmentOpening("MTP_014", "FDDF_014.xml"), 2}},
                                           false, 3, {}, true);
}

// The nadir slew of the last segment is not read, so only the first two segments come back.
TEST(DialectRoundTrip, HeronTimelineReadsBackAsItWasRead)
{
    expectRoundTrip<orvo::FDXmlParserHeron>("heron", orvo::ConfigDefinitions::MISSION_HERON, "timeline.xml",
                                            {{segmentOpening("mtp_012", "FDDF_012.xml"), 5},
                                             {"<segment><data><timeline frame=\"SC\">\n", 3}},
                                            false, 2);
}

// The fixture names no VSTP, which the dialect needs in every segment: the written timeline is
// refused as the fixture was, with the same entries and no completed planning record.
TEST(DialectRoundTrip, PloverTimelineReadsBackAsItWasRead)
{
    expectRoundTrip<orvo::FDXmlParserPlover>(
        "plover", orvo::ConfigDefinitions::MISSION_PLOVER, "timeline.xml",
        {{segmentOpening("MTP_012", "FDDF_012.xml"), 5}, {segmentOpening("MTP_013", "FDDF_013.xml"), 3}}, false, 2,
        {"E written.xml:2 FDXmlParser: No VSTP number found in current segment",
         parserInfo("At least first block in segment requires a VSTP number"),
         parserInfo("When parsing segment timeline node")});
}

// VSTP numbers, position errors, maintenance numbers and comments come back; the included
// segment's out-of-range VSTP number was refused, so only the first segment is compared.
TEST(DialectRoundTrip, HeronMetadataTimelineKeepsItsVstpsAndPositionErrors)
{
    expectRoundTrip<orvo::FDXmlParserHeron>("heron", orvo::ConfigDefinitions::MISSION_HERON, "metadata_timeline.xml",
                                            {{segmentOpening("MTP_020", "FDDF_020.xml"), 3},
                                             {segmentOpening("MTP_021", "FDDF_021.xml"), 2}},
                                            false, 1, {}, false,
                                            true);
}

// Written relative to the nearest occurrence of the dialect's event, the entries read back at
// the same times.
TEST(DialectRoundTrip, EventRelativeTimelinesReadBackAsTheyWereRead)
{
    expectRoundTrip<orvo::FDXmlParserHeron>("heron", orvo::ConfigDefinitions::MISSION_HERON, "timeline.xml",
                                            {{segmentOpening("mtp_012", "FDDF_012.xml"), 5},
                                             {"<segment><data><timeline frame=\"SC\">\n", 3}},
                                            true, 2);
    expectRoundTrip<orvo::FDXmlParserTern>("tern", orvo::ConfigDefinitions::MISSION_TERN, "timeline.xml",
                                           {{segmentOpening("MTP_012", "FDDF_012.xml"), 4},
                                            {segmentOpening("MTP_013", "FDDF_013.xml"), 3},
                                            {segmentOpening("MTP_014", "FDDF_014.xml"), 2}},
                                           true, 3, {}, true);
}

namespace {

// One OBS entry of an hour read from the dialect's timeline text and written back.
template <class P>
std::string rewriteObservation(const std::string& dialect, Mission mission, const std::string& attitude)
{
    RoundTripRig<P> rig(dialect, mission, false);
    const std::string vstp = mission == orvo::ConfigDefinitions::MISSION_TERN ? "<stpNumber>001</stpNumber>"
                                                                              : "<vstpNumber>1</vstpNumber>";
    const std::string document =
        "<prm><header><ICDversion>1.6</ICDversion></header><body><segment name='MTP_001'><metadata>"
        "<include href='FDDF_001.xml'/></metadata><data><timeline frame='SC'><block ref='OBS'>"
        "<startTime>2030-01-01T00:00:00</startTime><endTime>2030-01-01T01:00:00</endTime>"
        + attitude + "<metadata>" + vstp + "</metadata></block></timeline></data></segment></body></prm>";
    EXPECT_TRUE(rig.readTimeline(document)) << testing::PrintToString(rig.takeMessages());
    const Texts written = rig.writeEntries(false);
    EXPECT_EQ(written.size(), 1u);
    return written.empty() ? std::string() : written.front();
}

const char* const INERTIAL_HEAD = "<attitude ref='inertial'><boresight frame='SC'><x>0</x><y>0</y><z>1</z></boresight>"
                                  "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target>";

} // namespace

// What the writers cannot say: Heron's automatic Y direction comes back as the fixed one it
// stood for, Tern's fixed roll as plain Sun tracking, and a value's digits beyond the ninth
// are rounded away.
TEST(DialectRoundTrip, WritersDropWhatTheirDialectCannotSay)
{
    const std::string heron = rewriteObservation<orvo::FDXmlParserHeron>(
        "heron", orvo::ConfigDefinitions::MISSION_HERON,
        std::string(INERTIAL_HEAD)
            + "<phaseAngle ref='powerOptimised'><yDir auto='min_slew_after'>false</yDir></phaseAngle></attitude>");
    EXPECT_NE(heron.find("<yDir> false </yDir>"), std::string::npos) << heron;
    EXPECT_EQ(heron.find("auto"), std::string::npos) << heron;

    const std::string tern = rewriteObservation<orvo::FDXmlParserTern>(
        "tern", orvo::ConfigDefinitions::MISSION_TERN,
        "<attitude ref='sunTrackingFixRoll'><boresight frame='SC'><x>0</x><y>0</y><z>1</z></boresight>"
        "<fixRoll><azi units='deg'>10</azi><minHeight/></fixRoll></attitude>");
    EXPECT_NE(tern.find("sunTracking"), std::string::npos) << tern;
    EXPECT_EQ(tern.find("fixRoll"), std::string::npos) << tern;

    const std::string digits = rewriteObservation<orvo::FDXmlParserHeron>(
        "heron", orvo::ConfigDefinitions::MISSION_HERON,
        std::string(INERTIAL_HEAD)
            + "<phaseAngle ref='powerOptimised'><yDir>true</yDir><angle units='deg'>80.123456789123</angle>"
              "</phaseAngle></attitude>");
    EXPECT_NE(digits.find("> 80.1234568 <"), std::string::npos) << digits;
}
