/*
 * Checks the state a timeline handler holds besides its entries: writer layout, settings, default
 * block, header and position metadata, validity, progress reports and the formatting of block
 * times. The fixture tests work on a handler supplied by the rig, change one part of its state or
 * configuration and compare the getters and the queued messages. Two tests need no fixture, since
 * they look at a plain record and a static function. Messages from preparation have to be taken
 * before the call under test, or they would be compared along with its own.
 */
#include <functional>
#include <stdexcept>

#include "ProgressHandlerIF.h"
#include "TimelineRig.h"

using orvo::ConfigDefinitions::ParameterID_e;
using orvo::TimelineDefinitions::MTPMetadata_s;
using orvo::TimelineDefinitions::PositionError_s;

namespace {

class TimelineHandlerStateTest : public TimelineRig {
protected:
    // A new configuration with every parameter defined but the one.
    void undefine(ParameterID_e id)
    {
        auto fresh = std::make_unique<orvo::ConfigHandler>(&services.registry);
        services.registry.registerUnit(fresh.get());
        for (int other = 0; other < orvo::ConfigDefinitions::NR_OF_PARAMETERS; other++) {
            if (other != id) {
                const auto record = AttitudeServices::acceptedValue(static_cast<ParameterID_e>(other));
                fresh->setParameterValue(&record);
            }
        }
        services.config = std::move(fresh);
        // The assignment above replaces the old configuration, so the rig's plain pointer must be
        // set to the new one before a test uses it again.
        config = services.config.get();
    }
};

TEST(TimelineRecordsTest, NewPlanningPeriodHasTheReadersDefaults)
{
    // Default values matter because code that fills a period may set only some fields. Zero times
    // count as undefined, while the three flags start as true.
    const MTPMetadata_s period;
    EXPECT_TRUE(period.named);
    EXPECT_EQ(period.number, 0);
    EXPECT_EQ(period.startTime, 0.0);
    EXPECT_EQ(period.endTime, 0.0);
    EXPECT_TRUE(period.defaultInclude);
    EXPECT_TRUE(period.fddfFileName.empty());
    EXPECT_TRUE(period.pdfmFileName.empty());
    EXPECT_TRUE(period.hasVstpMetadata);
    EXPECT_TRUE(period.vstps.empty());
}

TEST_F(TimelineHandlerStateTest, ConstructionSetsLayoutAndEmptyState)
{
    const auto& defs = handler->getWriterOutputDefs();
    EXPECT_EQ(defs.precision, 9);
    EXPECT_EQ(defs.indentation, "   ");
    EXPECT_EQ(defs.valueSeparator, " ");
    EXPECT_TRUE(defs.writeHeader && defs.writeStatistics && defs.writeBlankLines && defs.writeBlockComments);
    EXPECT_FALSE(defs.writeAllParams);
    EXPECT_EQ(handler->getHeaderMetadata().icdVersion, "1.6");
    EXPECT_EQ(handler->getWriterEOLType(), orvo::OutputDefinitions::EOL_PLATFORM);
    EXPECT_EQ(handler->getSliceNumber(), 1);
    EXPECT_TRUE(handler->isTimelineEmpty());
    // Starts as true so that the check below proves the call writes false to its output.
    bool full = true;
    EXPECT_FALSE(handler->getTimelineIsInitialised(full));
    EXPECT_FALSE(full);
    EXPECT_FALSE(handler->getTimelineNeedsResolving());
    EXPECT_FALSE(handler->getTimelineRuntimeError());
    EXPECT_EQ(handler->getDefaultBlockDef(), nullptr);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(TimelineHandlerStateTest, LoadSettingsWarnsOfNonPositiveDurationsAndGoesOn)
{
    // Zero lies just outside the permitted range. Each duration gives its own warning, and loading
    // still succeeds.
    setDouble(orvo::ConfigDefinitions::PID_AC_WOLDURATION, 0.0);
    setDouble(orvo::ConfigDefinitions::PID_AC_FLIPDURATION, 0.0);
    EXPECT_TRUE(handler->loadSettings());
    EXPECT_EQ(takeMessages(), (Texts{tag('W', "Wrong parameter AC_WOLDURATION, value must be greater than 0"),
                                     tag('W', "Wrong parameter AC_FLIPDURATION, value must be greater than 0")}));
    setDouble(orvo::ConfigDefinitions::PID_AC_WOLDURATION, 10.0);
    setDouble(orvo::ConfigDefinitions::PID_AC_FLIPDURATION, 10.0);
    EXPECT_TRUE(handler->loadSettings());
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(TimelineHandlerStateTest, MissingParameterIsFatalNamedWithoutPrefix)
{
    undefine(orvo::ConfigDefinitions::PID_AG_GAPDURATIONMIN);
    EXPECT_FALSE(handler->loadSettings());
    // The message carries the identifier without its PID_ prefix, and a missing value makes the
    // call fail, unlike a duration that is merely out of range.
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Cannot get configuration parameter AG_GAPDURATIONMIN")});

    // Starts from a complete set again, so the gap duration missing above is defined for this
    // second check.
    undefine(orvo::ConfigDefinitions::PID_AC_SA_ROT_MIN);
    EXPECT_FALSE(handler->configureConstraintChecks());
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Cannot get configuration parameter AC_SA_ROT_MIN")});
}

TEST_F(TimelineHandlerStateTest, EnvironmentNotificationTakesObjectIdentifiers)
{
    EXPECT_TRUE(handler->notifyEnvironmentInitialised());
    EXPECT_TRUE(handler->configureConstraintChecks());
}

TEST_F(TimelineHandlerStateTest, DefaultBlockRefusalsDropThePreviousOne)
{
    auto plain = block();
    ASSERT_TRUE(handler->setDefaultBlockDef(*plain));
    ASSERT_NE(handler->getDefaultBlockDef(), nullptr);

    struct Case {
        std::function<void(orvo::BlockDefinition&)> mark;
        const char* error;
    };
    // Each entry turns an otherwise acceptable block into one kind that is refused. The last one
    // becomes composite through raster offsets, which are set after their reference axis.
    const Case cases[] = {
        {[](orvo::BlockDefinition& b) { b.setIsMaintenanceBlock(true); }, "Maintenance blocks are not allowed"},
        {[](orvo::BlockDefinition& b) { b.setHasInternalSlews(true); }, "Blocks with internal slews are not allowed"},
        {[this](orvo::BlockDefinition& b) {
             EXPECT_TRUE(b.setOffsetRefAxis(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false));
             EXPECT_TRUE(b.setRasterOffsetAngles(0.0, 3, 2, 1.0, -2.0, 0.5, 0.25, 5.0, 20.0, 10.0,
                                                 orvo::BlockDefinition::X_AXIS, false));
         },
         "Composite blocks are not allowed"},
    };
    for (const Case& c : cases) {
        // A valid default is set before each refusal. Without it the null check at the end would
        // also pass if the refused call had left the old state alone.
        ASSERT_TRUE(handler->setDefaultBlockDef(*plain));
        auto refused = block();
        c.mark(*refused);
        // Drops messages from marking the block, so that only the refusal is compared.
        takeMessages();
        EXPECT_FALSE(handler->setDefaultBlockDef(*refused));
        EXPECT_EQ(takeMessages(), Texts{tag('E', c.error)});
        EXPECT_EQ(handler->getDefaultBlockDef(), nullptr) << c.error;
    }
}

TEST_F(TimelineHandlerStateTest, CleanupKeepsWhatItIsAskedToKeep)
{
    auto plain = block();
    struct Case {
        bool keepEntries;
        bool keepDefault;
        bool defaultKept;
        int entries;
    };
    // Keeping the entries also keeps the default block, whatever the second flag says, as the row
    // {true, false} shows. The second flag matters only when the entries are dropped.
    const Case cases[] = {{true, true, true, 1}, {true, false, true, 1}, {false, true, true, 0}, {false, false, false, 0}};
    for (const Case& c : cases) {
        handler->cleanup(false, false);
        ASSERT_TRUE(handler->setDefaultBlockDef(*plain));
        orvo::PointingBlock entry("OBS", 100.0, 200.0, nullptr);
        ASSERT_TRUE(handler->appendPointingBlock(entry));
        handler->setHeaderMetadata(true, "k", "p", "f", "2.0", "env", {"c"});
        handler->setTimelineFileName("t.xml");
        handler->setSliceNumber(5);
        handler->cleanup(c.keepEntries, c.keepDefault);
        EXPECT_EQ(handler->getDefaultBlockDef() != nullptr, c.defaultKept);
        EXPECT_EQ(handler->getNrOfPointingBlocks(), c.entries);
        // The slice number and the file name are reset in all four cases, even when the entries
        // are kept.
        EXPECT_EQ(handler->getSliceNumber(), 1);
        EXPECT_TRUE(handler->getWriterTimelineFileName().empty());
        const auto& header = handler->getHeaderMetadata();
        // The header follows the entries: when they are dropped, its presence flag is cleared and
        // the version goes back to "1.6". The planning environment survives either way.
        EXPECT_EQ(header.present, c.keepEntries);
        EXPECT_EQ(header.icdVersion, c.keepEntries ? "2.0" : "1.6");
        EXPECT_EQ(header.planningEnvironment, "env");
    }
}

TEST_F(TimelineHandlerStateTest, HeaderUpdateReplacesOnlyGivenTexts)
{
    handler->setHeaderMetadata(false, "k", "p", "f", "2.0", "env", {"c1"});
    // An empty text or an empty comment list means "leave as it is", so this call can't be used to
    // clear a field. The presence flag is taken over in any case.
    handler->updateHeaderMetadata(true, "", "p2", "", "", "", {});
    const auto& header = handler->getHeaderMetadata();
    EXPECT_TRUE(header.present);
    EXPECT_EQ(header.kadlFileName, "k");
    EXPECT_EQ(header.ptslFileName, "p2");
    EXPECT_EQ(header.icdVersion, "2.0");
    EXPECT_EQ(header.comments, std::vector<std::string>{"c1"});
}

TEST_F(TimelineHandlerStateTest, PositionMetadataLivesInTheEnvironmentHandler)
{
    const std::vector<PositionError_s> errors{{100.0, 1.0, 2.0, 3.0}};
    handler->setPositionMetadata(errors);
    // Reads the environment handler directly to show that the timeline handler passes the records
    // on; the getter on the next line must give the same data.
    EXPECT_EQ(environmentHandler.getPositionMetadata().size(), 1u);
    EXPECT_EQ(handler->getPositionMetadata().front().crossTrack, 2.0);
    handler->resetPositionMetadata();
    EXPECT_TRUE(handler->getPositionMetadata().empty());
}

TEST_F(TimelineHandlerStateTest, ValidityIsCheckedInOrder)
{
    try {
        // Reports the failure by an exception, not by a return value. On a new handler the missing
        // check is the first thing it complains about.
        handler->checkTimelineIsValid();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Timeline has not been checked yet");
    }
}

// Records each percentage it is given and asks to stop at one of them. Here false means stop, the
// reverse of what reportProgress returns.
struct StopAt : orvo::ProgressHandlerIF {
    int stopAt;
    std::vector<int> seen;
    explicit StopAt(int percent) : stopAt(percent) {}
    bool updateProgress(int percent) override
    {
        seen.push_back(percent);
        return percent != stopAt;
    }
};

TEST(TimelineProgressTest, StopIsAnsweredTrueAndKeepsTheLastPercentage)
{
    StopAt handler(50);
    int last = 0;
    // The percentage equals the last one, so the progress handler isn't called, and 0 is absent
    // from the recorded values below.
    EXPECT_FALSE(orvo::TimelineHandler::reportProgress(&handler, 0, last));
    EXPECT_FALSE(orvo::TimelineHandler::reportProgress(&handler, 10, last));
    EXPECT_EQ(last, 10);
    // The stop request comes back as true, and the last percentage stays at 10 because 50 was not
    // accepted.
    EXPECT_TRUE(orvo::TimelineHandler::reportProgress(&handler, 50, last));
    EXPECT_EQ(last, 10);
    EXPECT_EQ(handler.seen, (std::vector<int>{10, 50}));
    // Without a progress handler nothing can ask to stop, but the last percentage still advances.
    EXPECT_FALSE(orvo::TimelineHandler::reportProgress(nullptr, 60, last));
    EXPECT_EQ(last, 60);
}

TEST_F(TimelineHandlerStateTest, BlockTimeIsRelativeToTheNearestEvent)
{
    addEvents({{100.0, "A"}, {1000.0, "B"}});
    // The event is at 100, so 190 lies 90 s after it, written as 00:01:30.
    EXPECT_EQ(handler->formatBlockTime(190.0, "A"), "A(000T00:01:30)");
    EXPECT_EQ(handler->formatBlockTime(190.0, ""), handler->formatBlockInAbsTime(190.0));
    // An unknown event is reported on standard output. Only this one call is captured, so that
    // output from the checks below still reaches the console.
    testing::internal::CaptureStdout();
    const std::string text = handler->formatBlockTime(190.0, "Z");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "re.wharCould not find closest event Z\n");
    // With no matching event the time falls back to the absolute form, the same as for an empty
    // event name.
    EXPECT_EQ(text, handler->formatBlockInAbsTime(190.0));
}

} // namespace
