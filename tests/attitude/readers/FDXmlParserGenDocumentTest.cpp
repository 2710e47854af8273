#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "ScratchDirectory.h"
#include "TimelineReaderRig.h"

using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using orvo::TimelineDefinitions::MTPMetadata_s;
using orvo::TimelineDefinitions::PositionError_s;

namespace {

const FDXmlHandler::ParseType_e TIMELINE = FDXmlHandler::TIMELINE_BLOCKS;
const FDXmlHandler::ParseType_e PREDEFINED = FDXmlHandler::PREDEFINED_BLOCKS;
const std::string FIXTURES = std::string(QUOR_TEST_DATA_DIR) + "/attitude/readers/data/timeline";

// Seconds after 2030-01-01T00:00:00.
double at(double seconds) { return absolute("2030-01-01T00:00:00") + seconds; }

// A planning period as "MTP <number> <start>-<end> <fddf>|<pdfm>" and " VSTP <number> <start>-<end>"
// per VSTP, its times in seconds after 2030-01-01T00:00:00.
std::string describe(const MTPMetadata_s& period)
{
    const auto span = [](double start, double end) {
        const auto seconds = [](double time) { return std::to_string(time == 0.0 ? -1 : int(time - at(0.0))); };
        return seconds(start) + "-" + seconds(end);
    };
    std::string text = "MTP " + std::to_string(period.number) + " " + span(period.startTime, period.endTime) + " " +
                       period.fddfFileName + "|" + period.pdfmFileName;
    for (const auto& vstp : period.vstps) {
        text += " VSTP " + std::to_string(vstp.number) + " " + span(vstp.startTime, vstp.endTime);
    }
    return text;
}

class FDXmlParserGenDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ready); }

    bool readFile(const std::string& name, FDXmlHandler::ParseType_e parseType, FDXmlParser::ParseOption_e option)
    {
        orvo::FileData file(FIXTURES + "/" + name);
        EXPECT_TRUE(file.load()) << name;
        return rig.parser->parsePTRData(file.getData(), parseType, option);
    }

    bool readTimeline(const std::string& text)
    {
        return rig.parser->parsePTRData(text.c_str(), TIMELINE, FDXmlParser::PO_PTR_DOCUMENT);
    }

    std::vector<std::string> periods() const
    {
        std::vector<std::string> texts;
        for (const MTPMetadata_s& period : rig.timeline->getPlanningMetadata()) {
            texts.push_back(describe(period));
        }
        return texts;
    }

    TimelineReaderRig rig;
};

TEST_F(FDXmlParserGenDocumentTest, TheFixtureFillsHeaderPlanningPeriodsPositionErrorsAndEntries)
{
    ASSERT_TRUE(readFile("predefined.xml", PREDEFINED, FDXmlParser::PO_BLOCK_LIST));
    EXPECT_EQ(rig.blockHandler->getPredefinedBlockList().getNrOfDefinitions(), 2);
    rig.parser->setBaseDirectory(FIXTURES);
    rig.parser->setFileTraceData("", "", "predefined.xml", "timeline.xml");
    EXPECT_TRUE(readFile("timeline.xml", TIMELINE, FDXmlParser::PO_PTR_DOCUMENT));
    EXPECT_EQ(rig.messages(), std::vector<std::string>{});

    const orvo::TimelineDefinitions::TimelineHeader_s& header = rig.timeline->getHeaderMetadata();
    EXPECT_TRUE(header.present);
    EXPECT_EQ(std::vector<std::string>({header.kadlFileName, header.ptslFileName, header.fecsFileName,
                                        header.icdVersion, header.planningEnvironment}),
              std::vector<std::string>({"KADL_2030.xml", "PTSL_2030.xml", "FECS_2030.xml", "9.9", ""}));
    EXPECT_EQ(header.comments, std::vector<std::string>({"Fixture timeline", "Second comment"}));
    const double day = 86400.0;
    EXPECT_EQ(periods(), std::vector<std::string>({"MTP 1 0-7200 FDDF.xml|PDFM.xml VSTP 1 0-5400 VSTP 2 5400-7200",
                                                   "MTP 2 86400-97200 FDDF.xml| VSTP 3 86400-97200"}));
    const std::vector<PositionError_s>& errors = rig.timeline->getPositionMetadata();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(std::vector<double>({errors[0].epochTime, errors[0].alongTrack, errors[0].crossTrack, errors[0].radial}),
              std::vector<double>({at(0.0), 100.0, 20.0, 5.0}));
    EXPECT_EQ(rig.entryTimes(), (std::vector<std::pair<double, double>>{{at(0.0), at(3600.0)},
                                                                        {0.0, 0.0},
                                                                        {at(5400.0), at(7200.0)},
                                                                        {at(day), at(day + 3600.0)},
                                                                        {0.0, 0.0},
                                                                        {at(day + 7200.0), at(day + 10800.0)}}));
    // Four timeline blocks: the slews keep no definition.
    EXPECT_EQ(rig.blockHandler->getTimelineBlockList().getNrOfDefinitions(), 4);
}

} // namespace
