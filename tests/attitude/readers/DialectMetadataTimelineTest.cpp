/*
 * Reads Heron timeline fixtures as pointing documents and checks which VSTP numbers and position
 * errors reach the timeline. The fixture class prepares one parser with two predefined blocks, and
 * its helpers flatten the stored records into nested vectors, so that a single comparison covers
 * values, order and grouping. Both reads return false, yet they differ in what the timeline keeps
 * afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "DialectReaderRig.h"
#include "FDXmlParserHeron.h"

using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using orvo::TimelineDefinitions::PositionError_s;
using Texts = std::vector<std::string>;

namespace {

struct HeronTimeline : ::testing::Test {
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a rig that
        // is not ready.
        ASSERT_TRUE(rig.ready);
        rig.parser->setBaseDirectory(dialectFixture("heron"));
        rig.addPredefinedBlock("SCIENCE");
        rig.addPredefinedBlock("MAINTENANCE", true);
    }

    // The VSTP numbers of each planning period of the timeline.
    std::vector<std::vector<int>> vstpNumbers() const
    {
        std::vector<std::vector<int>> numbers;
        for (const auto& period : rig.timeline->getPlanningMetadata()) {
            // Opened before the inner loop, so a period without VSTPs still shows up as an empty
            // list.
            numbers.emplace_back();
            for (const auto& vstp : period.vstps) {
                numbers.back().push_back(vstp.number);
            }
        }
        return numbers;
    }

    std::vector<std::vector<double>> positionErrors() const
    {
        std::vector<std::vector<double>> rows;
        for (const PositionError_s& record : rig.timeline->getPositionMetadata()) {
            rows.push_back({record.epochTime, record.alongTrack, record.crossTrack, record.radial});
        }
        return rows;
    }

    DialectReaderRig<orvo::FDXmlParserHeron> rig;
};

} // namespace

TEST_F(HeronTimeline, VstpsAndPositionErrorsGoToTheTopParsersListsAlsoFromIncludedFiles)
{
    EXPECT_FALSE(rig.readFixture("heron/metadata_timeline.xml", TIMELINE, FDXmlParser::PO_PTR_DOCUMENT));
    const Texts messages = rig.takeMessages();
    // Guards the begin() + 3 below; messages after the third are not compared.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(Texts(messages.begin(), messages.begin() + 3),
              (Texts{"E metadata_included.xml:22 FDXmlParser: VSTP number 1000 out of range",
                     parserInfo("Value shall be between 1 and 999"),
                     parserInfo("When parsing timeline block metadata")}));
    // The refused number opens its VSTP all the same, numbered 0.
    EXPECT_EQ(vstpNumbers(), (std::vector<std::vector<int>>{{1, 2}, {3, 0}}));
    // One refused VSTP number makes the read return false, but the position errors gathered in the
    // same read stay in the timeline.
    EXPECT_EQ(positionErrors(), (std::vector<std::vector<double>>{
                                    {absolute("2030-01-01T00:00:00"), 1500.0, 0.0, 20.0},
                                    {absolute("2030-01-02T00:00:00"), 1.0, 3.0, 5.0},
                                    {absolute("2030-01-02T00:30:00"), 2.0, 4.0, 6.0}}));
}

TEST_F(HeronTimeline, ABlockListReadOnItsOwnKeepsNoPlanningMetadata)
{
    EXPECT_FALSE(rig.readFixture("heron/metadata_included.xml", TIMELINE, FDXmlParser::PO_PTR_DOCUMENT));
    EXPECT_TRUE(rig.timeline->getPlanningMetadata().empty());
    EXPECT_TRUE(rig.timeline->getPositionMetadata().empty());
}
