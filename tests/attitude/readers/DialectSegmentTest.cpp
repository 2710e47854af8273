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

// A single slew needs neither times nor a predefined block, so the segment around it is what a
// test varies.
const char* const SLEW_TIMELINE = "<data><timeline frame='SC'><block ref='SLEW'/></timeline></data>";

// A one-line timeline document of the header's content (none when null) and the segments.
std::string timelineDocument(const char* header, const std::string& segments)
{
    // An empty string still writes an empty header element, which satisfies the dialects that
    // require one; only null leaves the element out.
    const std::string headerElement = header != nullptr ? std::string("<header>") + header + "</header>" : "";
    return "<prm>" + headerElement + "<body>" + segments + "</body></prm>";
}

// The attributes are pasted straight after the element name, so they must begin with a space, as
// in " name='MTP_001'".
std::string segment(const std::string& attributes, const std::string& includes)
{
    // No includes means no metadata element at all; a test that needs an empty one has to write
    // the segment by hand.
    const std::string metadata = includes.empty() ? "" : "<metadata>" + includes + "</metadata>";
    return "<segment" + attributes + ">" + metadata + SLEW_TIMELINE + "</segment>";
}

// Holds the rig together with the parse result, because messages and records are read from the rig
// after the parse is over.
template <class P> struct Reading {
    DialectReaderRig<P> rig;
    bool result;

    explicit Reading(const std::string& text, bool checkIcdVersion = false)
    {
        // Has to come before the parse, which runs in this same constructor.
        rig.parser->setCheckPtrIcdVersion(checkIcdVersion);
        result = rig.parser->parsePTRData(text.c_str(), TIMELINE, FDXmlParser::PO_PTR_DOCUMENT);
    }

    // The records follow the order of the segments, so index 2 is the third segment of the
    // document.
    const orvo::TimelineDefinitions::MTPMetadata_s& period(std::size_t index) const
    {
        return rig.timeline->getPlanningMetadata().at(index);
    }
};

} // namespace

TEST(DialectSegments, TheIcdVersionIsCheckedOnRequestWhereTheDialectKnowsIt)
{
    // The segment has a name and an include so that Tern, which requires both, has only the
    // version to refuse.
    const std::string text = timelineDocument("<ICDversion>1.5</ICDversion>", segment(" name='MTP_001'", "<include href='F'/>"));
    const Texts refused = {"E FDXmlParser: Invalid ICD version 1.5", parserInfo("The versions supported are 1.6"),
                           parserInfo("When parsing timeline header node")};
    Reading<orvo::FDXmlParserHeron> heron(text, true);
    EXPECT_FALSE(heron.result);
    EXPECT_EQ(heron.rig.messages(), refused);
    // A refused header ends the reading: neither the header record nor the body's slew is stored.
    EXPECT_FALSE(heron.rig.timeline->getHeaderMetadata().present);
    EXPECT_EQ(heron.rig.timeline->getNrOfPointingBlocks(), 0);
    Reading<orvo::FDXmlParserTern> tern(text, true);
    EXPECT_FALSE(tern.result);
    EXPECT_EQ(tern.rig.messages(), refused);
    Reading<orvo::FDXmlParserPlover> plover(text, true);
    EXPECT_FALSE(plover.result);
    // No message names the version even though the check was asked for; the document fails here
    // only because its segment has no VSTP number.
    EXPECT_EQ(plover.rig.messages(), Texts({timelineError(1, "No VSTP number found in current segment"),
                                            parserInfo("At least first block in segment requires a VSTP number"),
                                            parserInfo("When parsing segment timeline node")}));
    // Without the check any version is read; a header without one fails the check.
    EXPECT_TRUE(Reading<orvo::FDXmlParserHeron>(text).result);
    // The header is there but empty, so the version in the message is empty too and the expected
    // text ends in a space.
    Reading<orvo::FDXmlParserHeron> unversioned(timelineDocument("", segment("", "")), true);
    EXPECT_EQ(unversioned.rig.messages().front(), "E FDXmlParser: Invalid ICD version ");
}

TEST(DialectSegments, NamesGiveTheMtpNumber)
{
    struct Case {
        std::string name;
        int number;
        Texts messages;
    };
    const std::string context = parserInfo("When parsing timeline segment node");
    // The prefix may be in either case and exactly three digits must follow the underscore.
    // MTP_000 has the right form and fails on the range alone, and its messages lack the closing
    // context line that the malformed names get.
    const std::vector<Case> cases = {
        {"mtp_012", 12, {}},
        {"MTP_999", 999, {}},
        {"MTP_000", 0, {timelineError(1, "MTP number 0 out of range"), parserInfo("Value shall be between 1 and 999")}},
        {"MTP-012", 0,
         {timelineError(1, "Invalid MTP number MTP-012"), parserInfo("MTP number format shall be MTP_nnn"), context}},
        {"MTP_12", 0,
         {timelineError(1, "Invalid MTP number MTP_12"), parserInfo("MTP number format shall be MTP_nnn"), context}},
    };
    for (const Case& test : cases) {
        Reading<orvo::FDXmlParserHeron> reading(timelineDocument(nullptr, segment(" name='" + test.name + "'", "")));
        EXPECT_EQ(reading.result, test.messages.empty()) << test.name;
        EXPECT_EQ(reading.rig.messages(), test.messages) << test.name;
        // A refused name still leaves a record for its segment, with number 0.
        EXPECT_EQ(reading.period(0).number, test.number) << test.name;
        // This check covers the form and not the range: MTP_000 counts as valid, while MTP-012 has
        // a hyphen at index 3 and MTP_12 is only six characters long.
        EXPECT_EQ(reading.rig.parser->isValidMTPNumber(test.name), test.name.size() == 7 && test.name[3] == '_');
    }
}

TEST(DialectSegments, HeronNumbersNamelessSegmentsByTheirPlace)
{
    Reading<orvo::FDXmlParserHeron> reading(
        timelineDocument(nullptr, segment(" name='MTP_007'", "") + segment("", "") + segment("", "<include href='F'/>")));
    EXPECT_TRUE(reading.result);
    EXPECT_EQ(reading.rig.messages(), Texts());
    EXPECT_FALSE(reading.rig.timeline->getHeaderMetadata().present);
    EXPECT_TRUE(reading.period(0).named);
    EXPECT_FALSE(reading.period(2).named);
    // The number is the place in the document, counted from 1: the third segment gets 3 and does
    // not count on from the 7 of the first.
    EXPECT_EQ(reading.period(2).number, 3);
    EXPECT_FALSE(reading.period(1).defaultInclude);
    EXPECT_TRUE(reading.period(2).defaultInclude);
    EXPECT_EQ(reading.period(2).fddfFileName, "F");
}

TEST(DialectSegments, PloverAndTernNeedTheirHeaderSegmentNamesAndMetadata)
{
    const std::string text = timelineDocument(nullptr, segment("", ""));
    // A missing header does not stop the reading, so the segment's two faults are reported in the
    // same run. Plover adds no VSTP message here, although the slew has no number.
    const Texts missing = {timelineError(1, "Mandatory element <header> not found in parent element <prm>"),
                           parserInfo("When parsing toplevel timeline node"),
                           timelineError(1, "Mandatory attribute \"name\" not found in element <segment>"),
                           timelineError(1, "Mandatory element <metadata> not found in parent element <segment>"),
                           parserInfo("When parsing timeline segment node")};
    Reading<orvo::FDXmlParserPlover> plover(text);
    EXPECT_FALSE(plover.result);
    EXPECT_EQ(plover.rig.messages(), missing);
    Reading<orvo::FDXmlParserTern> tern(text);
    EXPECT_FALSE(tern.result);
    EXPECT_EQ(tern.rig.messages(), missing);
}

TEST(DialectSegments, MetadataNamesAtMostTheFilesTheDialectKeeps)
{
    const std::string includes = "<include href='A'/><include href='B'/><include href='C'/>";
    const std::string context = parserInfo("When parsing timeline metadata node");
    Reading<orvo::FDXmlParserHeron> heron(timelineDocument(nullptr, segment("", includes)));
    EXPECT_FALSE(heron.result);
    EXPECT_EQ(heron.rig.messages(), Texts({timelineError(1, "Too many include nodes found"), context}));
    // The files before the surplus one are kept by position: the first include is the FDDF file
    // and the second the PDFM file.
    EXPECT_EQ(heron.period(0).fddfFileName, "A");
    EXPECT_EQ(heron.period(0).pdfmFileName, "B");
    // The header is an empty string and not null, as Tern would otherwise report a missing header
    // as well. Its limit is one file, so B is refused and never reaches the PDFM name.
    Reading<orvo::FDXmlParserTern> tern(timelineDocument("", segment(" name='MTP_001'", "<include href='A'/><include href='B'/>")));
    EXPECT_FALSE(tern.result);
    EXPECT_EQ(tern.rig.messages(), Texts({timelineError(1, "Too many include nodes found"), context}));
    EXPECT_EQ(tern.period(0).fddfFileName, "A");
    EXPECT_EQ(tern.period(0).pdfmFileName, "");
    // Heron accepts a segment without metadata, but metadata that is present must name a file.
    Reading<orvo::FDXmlParserHeron> none(timelineDocument(nullptr, "<segment><metadata/>" + std::string(SLEW_TIMELINE) + "</segment>"));
    EXPECT_EQ(none.rig.messages(), Texts({timelineError(1, "No include nodes found"), context}));
}

TEST(DialectSegments, ATimelineHoldsBlocksOrIncludesInItsFrame)
{
    const std::string context = parserInfo("When parsing segment timeline node");
    const std::vector<std::pair<std::string, Texts>> cases = {
        {"<timeline frame='SC'><block ref='SLEW'/><include href='F'/></timeline>",
         {timelineError(1, "Both pointing blocks and include files found in same timeline node"), context}},
        {"<timeline frame='SC'/>", {timelineError(1, "No pointing blocks found in timeline node"), context}},
        {"<timeline frame='EME2000'><block ref='SLEW'/></timeline>",
         {timelineError(1, "Invalid timeline frame EME2000"), context}},
    };
    for (const auto& [timeline, messages] : cases) {
        // The segment is written out here because the helper would put its own slew timeline in
        // place of the one under test.
        Reading<orvo::FDXmlParserHeron> reading(timelineDocument(nullptr, "<segment><data>" + timeline + "</data></segment>"));
        EXPECT_FALSE(reading.result) << timeline;
        EXPECT_EQ(reading.rig.messages(), messages) << timeline;
    }
    // With no segment to point at, the error carries no file or line.
    Reading<orvo::FDXmlParserHeron> empty(timelineDocument(nullptr, ""));
    EXPECT_FALSE(empty.result);
    EXPECT_EQ(empty.rig.messages(), Texts({"E FDXmlParser: No segments found in timeline",
                                           parserInfo("When parsing timeline body node")}));
}
