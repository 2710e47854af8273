/*
 * Reads one block at a time with the Heron, Plover or Tern parser and compares the complete list
 * of messages, in order, with the expected one. A table of cases covers blocks that are refused,
 * each run on a fresh rig holding two predefined blocks, SCIENCE and MAINTENANCE. A separate test
 * looks into the parser's block state after a read to see which metadata the block may carry. Both
 * go through a probe class that exposes that state.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "DialectReaderRig.h"
#include "FDXmlParserHeron.h"
#include "FDXmlParserPlover.h"
#include "FDXmlParserTern.h"

using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using Texts = std::vector<std::string>;

namespace {

// A valid pointed axis: the unit vector +Z in the spacecraft frame. With the three flags below it
// makes up the parameters of a GSEP block; the cases leave parts out or change the frame to
// provoke a message.
const char* const AXIS = "<pointedAxis frame='SC'><x>0</x><y>0</y><z>1</z></pointedAxis>";
const char* const GSEP_FLAGS = "<sunPointing>true</sunPointing><ecliptic>false</ecliptic><north>true</north>";

// One block of a document of that type: predefined blocks in block mode, timeline blocks as
// a bare block list of a timeline.
struct BlockCase {
    // Picks the parser in the test body by exact spelling; a name other than Heron or Plover runs
    // the Tern parser.
    const char* dialect;
    FDXmlHandler::ParseType_e parseType;
    std::string xml;
    Texts messages;
};

// GoogleTest calls this to print the parameter, so a failing case shows its dialect and XML
// instead of raw bytes.
void PrintTo(const BlockCase& test, std::ostream* out) { *out << test.dialect << " " << test.xml; }

// The parser with its block state in view.
template <class P> struct Probe : P {
    using P::P;
    // The explicit this is needed because P is a dependent base, in which a plain blockState would
    // not be looked up.
    const orvo::DialectBlockState_s& state() const { return this->blockState; }
};

template <class P> void readBlock(const BlockCase& test)
{
    DialectReaderRig<Probe<P>> rig;
    rig.addPredefinedBlock("SCIENCE");
    rig.addPredefinedBlock("MAINTENANCE", true);
    // The option has to match the parse type: a predefined block is read as a block list, a
    // timeline block as a PTR document even though no document elements surround it.
    const FDXmlParser::ParseOption_e option =
        test.parseType == PREDEFINED ? FDXmlParser::PO_BLOCK_LIST : FDXmlParser::PO_PTR_DOCUMENT;
    // Success is expected exactly when no message is, so a case needs no separate flag for the
    // result.
    EXPECT_EQ(rig.parser->parsePTRData(test.xml.c_str(), test.parseType, option), test.messages.empty());
    EXPECT_EQ(rig.messages(), test.messages);
}

class DialectBlocks : public ::testing::TestWithParam<BlockCase> {};

// The Info that closes a case's messages follows from its parse type, whatever the error was.
const std::string TIMELINE_BLOCK = parserInfo("When parsing timeline block");
const std::string PREDEFINED_BLOCK = parserInfo("When parsing predefined block");

} // namespace

TEST_P(DialectBlocks, AreReadByTheirKind)
{
    const std::string dialect = GetParam().dialect;
    if (dialect == "Heron") {
        readBlock<orvo::FDXmlParserHeron>(GetParam());
    } else if (dialect == "Plover") {
        readBlock<orvo::FDXmlParserPlover>(GetParam());
    } else {
        readBlock<orvo::FDXmlParserTern>(GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialectBlocks,
    ::testing::Values(
        BlockCase{"Heron", TIMELINE, "<block ref='obs'/>",
                  {timelineError(1, "Attitude element mandatory on OBS block"), TIMELINE_BLOCK}},
        BlockCase{"Heron", TIMELINE, "<block\nref='OBS'>" + std::string(AXIS) + "</block>",
                  {timelineError(2, "GSEP parameters not allowed on OBS block"),
                   timelineError(2, "Attitude element mandatory on OBS block"), TIMELINE_BLOCK}},
        BlockCase{"Heron", TIMELINE, "<block ref='Slew'>\n<metadata/></block>",
                  {timelineError(1, "No parameters allowed on slew block"), TIMELINE_BLOCK}},
        BlockCase{"Plover", PREDEFINED, "<block name='S' ref='SLEW'/>",
                  {predefinedError(1, "Slew block not allowed when parsing in block mode"),
                   parserInfo("Timeline nodes not allowed for predefined blocks"), PREDEFINED_BLOCK}},
        BlockCase{"Heron", TIMELINE, "<block ref='gsep'>\n<pointedAxis frame='EME2000'><x>1</x><y>0</y><z>0</z>"
                                     "</pointedAxis>" + std::string(GSEP_FLAGS) + "</block>",
                  {timelineError(2, "Invalid pointed axis definition"),
                   parserInfo("Axis shall be defined in the spacecraft frame"), TIMELINE_BLOCK}},
        BlockCase{"Plover", TIMELINE, "<block ref='GSEP'>" + std::string(AXIS) +
                                          "<sunPointing>true</sunPointing><ecliptic>false</ecliptic>\n"
                                          "<attitude ref='track'/></block>",
                  {timelineError(1, "GSEP north flag not defined"),
                   timelineError(2, "Attitude not allowed on GSEP pointing"), TIMELINE_BLOCK}},
        BlockCase{"Heron", PREDEFINED, "<block name='G' ref='GSEP'>" + std::string(AXIS) + GSEP_FLAGS +
                                           "\n<startTime units='sec'>600</startTime></block>",
                  {predefinedError(2, "Start time not allowed on predefined block"), PREDEFINED_BLOCK}},
        BlockCase{"Heron", PREDEFINED, "<block name='R'\nref='SCIENCE'/>",
                  {predefinedError(2, "Predefined block not allowed to reference any block"), PREDEFINED_BLOCK}},
        BlockCase{"Heron", TIMELINE, "<block ref='MAINTENANCE'>\n<attitude ref='track'/></block>",
                  {timelineError(2, "Attitude not allowed on predefined block MAINTENANCE"), TIMELINE_BLOCK}},
        BlockCase{"Tern", TIMELINE, "<block ref='SCIENCE'>" + std::string(AXIS) + "</block>",
                  {timelineError(1, "Unknown element <pointedAxis> found in parent element <block>"),
                   TIMELINE_BLOCK}},
        BlockCase{"Tern", TIMELINE, "<block ref='NADIR_SLEW'>\n<direction>up</direction></block>",
                  {timelineError(2, "Invalid direction parameter value: \"up\""),
                   parserInfo("When parsing slew direction parameter"), TIMELINE_BLOCK}},
        BlockCase{"Tern", TIMELINE, "<block ref='NADIR_SLEW'><direction>SHORT</direction>\n"
                                    "<startTime>2030-01-01T00:00:00</startTime></block>",
                  {timelineError(2, "Unknown element <startTime> found in parent element <block>"), TIMELINE_BLOCK}},
        BlockCase{"Tern", PREDEFINED, "<block name='S' ref='SLEW'/>",
                  {predefinedError(1, "Slew block not allowed when parsing in block mode"),
                   parserInfo("Timeline nodes not allowed for predefined blocks"), PREDEFINED_BLOCK}}));

// Which metadata an OBS block may carry: VSTP number, planning, position error, HGA request.
TEST(DialectBlockPermissions, FollowTheKindOfBlockAndDocument)
{
    // Fixes the order of the flags in the vectors below: VSTP, planning, position error, HGA
    // request, and last whether the block refers to a maintenance block.
    auto permissions = [](const orvo::DialectBlockState_s& state) {
        return std::vector<bool>({state.vstpAllowed, state.planningAllowed, state.positionErrorAllowed,
                                  state.hgaRequestAllowed, state.refIsMaintenanceBlock});
    };
    DialectReaderRig<Probe<orvo::FDXmlParserHeron>> heron;
    // The result is ignored on purpose: an OBS block without an attitude is refused, as the first
    // case of the table shows, but its permissions are already set in the state by then.
    heron.parser->parsePTRData("<block ref='OBS'/>", TIMELINE, FDXmlParser::PO_PTR_DOCUMENT);
    EXPECT_EQ(permissions(heron.parser->state()), std::vector<bool>({true, true, true, true, false}));
    // The same parser is used again, so VSTP and position error turning from true to false also
    // shows that the permissions of the previous block are not carried over.
    heron.parser->parsePTRData("<block name='P' ref='OBS'/>", PREDEFINED, FDXmlParser::PO_BLOCK_LIST);
    EXPECT_EQ(permissions(heron.parser->state()), std::vector<bool>({false, true, false, true, false}));
    // Has to be registered before the read below refers to it; the second argument marks it as a
    // maintenance block, which takes planning away and sets the last flag.
    heron.addPredefinedBlock("MAINTENANCE", true);
    heron.parser->parsePTRData("<block ref='MAINTENANCE'/>", TIMELINE, FDXmlParser::PO_PTR_DOCUMENT);
    EXPECT_EQ(permissions(heron.parser->state()), std::vector<bool>({true, false, true, true, true}));

    // Plover and Tern differ from Heron here in one flag: a timeline OBS block may not carry
    // planning.
    DialectReaderRig<Probe<orvo::FDXmlParserPlover>> plover;
    plover.parser->parsePTRData("<block ref='OBS'/>", TIMELINE, FDXmlParser::PO_PTR_DOCUMENT);
    EXPECT_EQ(permissions(plover.parser->state()), std::vector<bool>({true, false, true, true, false}));
    DialectReaderRig<Probe<orvo::FDXmlParserTern>> tern;
    tern.parser->parsePTRData("<block ref='OBS'/>", TIMELINE, FDXmlParser::PO_PTR_DOCUMENT);
    EXPECT_EQ(permissions(tern.parser->state()), std::vector<bool>({true, false, true, true, false}));
}
