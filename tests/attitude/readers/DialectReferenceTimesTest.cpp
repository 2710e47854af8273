/*
 * Covers two ways in which the start of a raster pattern cannot be resolved to a time: an entry
 * reported to have no block start to count from, and an event that is not in the event table. Both
 * reads must fail with the cause in the messages.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialectElementRig.h"
#include "ExtEventTimeline.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using Texts = std::vector<std::string>;

namespace {

// Its offset pattern starts 10 seconds after the block start, so it can only be placed in time
// once a timeline entry supplies that start.
const std::string RASTER_BLOCK =
    "<block name='RASTER' ref='OBS'><attitude ref='inertial'>"
    "<boresight frame='SC'><x>0</x><y>0</y><z>1</z></boresight>"
    "<phaseAngle ref='powerOptimised'><yDir>true</yDir></phaseAngle>"
    "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target>"
    "<offsetRefAxis frame='SC'><x>1</x><y>0</y><z>0</z></offsetRefAxis>"
    "<offsetAngles ref='raster'><startTime units='sec'>10</startTime></offsetAngles></attitude></block>";

} // namespace

// A timeline entry of a composite block whose start is relative to a block start that the
// entry does not have.
TEST(DialectReferenceTimes, ACompositeBlockWithoutStartHasNoReferenceTime)
{
    DialectReaderRig<orvo::FDXmlParserHeron> rig;
    // The definition has to be read first, by the same parser, because the timeline entry below
    // refers to it by its name RASTER.
    ASSERT_TRUE(rig.parser->parsePTRData(RASTER_BLOCK.c_str(), FDXmlHandler::PREDEFINED_BLOCKS,
                                         FDXmlParser::PO_BLOCK_LIST))
        << testing::PrintToString(rig.messages());
    // The entry does write a startTime, 2000-01-01T12:00:00, which is the J2000 epoch, and is
    // still expected to be reported as having none.
    EXPECT_FALSE(rig.parser->parsePTRData("<block ref='RASTER'><startTime>2000-01-01T12:00:00</startTime>"
                                          "<endTime>2000-01-01T13:00:00</endTime></block>",
                                          FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_PTR_DOCUMENT));
    const Texts messages = rig.messages();
    // Guards the access to the third message from the end.
    ASSERT_GE(messages.size(), 3u) << testing::PrintToString(messages);
    EXPECT_NE(messages.end()[-3].find("No composite reference time could be determined"), std::string::npos);
    EXPECT_EQ(Texts(messages.end() - 2, messages.end()),
              Texts({parserInfo("Block has no start time defined"), parserInfo("When parsing timeline pointing blocks")}));
}

// A composite start relative to an event that the event table does not hold.
TEST(DialectReferenceTimes, AFailedEventQueryFailsTheCompositeStart)
{
    DialectElementRig<HeronProbe> heron;
    orvo::ExtEventTimeline events;
    heron.rig.services.registry.registerUnit(&events);
    // A new parser replaces the rig's own, which was built before the event timeline was
    // registered. The timeline stays empty, so the first AOS cannot be found.
    heron.rig.parser = std::make_unique<HeronProbe>(heron.rig.registry(), nullptr);
    EXPECT_FALSE(heron.offsets("<offsetAngles ref='raster'><startTime ref='fromEvent'><event>AOS</event>"
                               "<count>1</count><eventDelta units='sec'>10</eventDelta></startTime></offsetAngles>",
                               FDXmlParser::PO_PTR_DOCUMENT, 1000.0));
    EXPECT_EQ(heron.rig.messages().back(), parserInfo("When parsing startTime parameter value"));
    // A failed start must not leave a composite reference marked as given, and the block stays
    // unchanged.
    EXPECT_FALSE(heron.state().compositeRefGiven);
    EXPECT_TRUE(heron.blockEqualsPlainWith([](BlockDefinition&) { return true; }));
}
