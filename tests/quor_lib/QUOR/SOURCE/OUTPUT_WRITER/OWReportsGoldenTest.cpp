/*
 * Drives the report writers through a complete run of four steps and compares all their files with
 * one golden text. The fixture switches on the reports, points the writers at a folder of its own
 * and connects the power model and the registered change writers through global hooks. The run
 * then alternates between changing the rig and stepping it, so that each step shows the writers
 * the changes collected since the one before. At the end the files are joined in a fixed order.
 * The two tests differ in column layout and time type alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ExtAppMetaData.h"
#include "OWRunRig.h"
#include "OWTestSupport.h"
#include "OutputWriters.h"

namespace {

namespace fs = std::filesystem;

// The files of the run, in the order of the golden text.
const char *const kRunFiles[] = {
    "mode_changes.out", "MS_changes.out", "action_changes.out", "SP_changes.out", "power_avg.out",
    "power_peak.out", "data_rate_avg.out", "data_rate_low.out", "dataflows.out", "modes.out",
    "module_states.out", "actions.out", "state_params.out", "timeline.out", "bus_traffic.out",
    "DS_transfers.out", "res_report.out", "DS_fill_rate.out", "mode_ms_changes.out",
    "mode_ms_changes_CAM.out", "mode_ms_changes_SPEC.out"};

using owtest::Yes;
double GoldenDepthOfDischarge() { return 42.5; }

// One run of four steps over the rig with every per-step report, the battery of a power model
// and the mode and module-state change writers.
class OWReportsGoldenTest : public owtest::OWTest {
protected:
    void SetUp() override
    {
        OWTest::SetUp();
        for (int &written : CRWriteOutputFile) {
            written = 0;
        }
        for (int id : {MODE_CHANGES, MS_CHANGES, ACTION_CHANGES, SP_CHANGES, MODE_MS_CHANGES, POWER_AVG, POWER_PEAK,
                       DATA_RATE_AVG, DATA_RATE_LOW, DATA_FLOWS, MODES, MODULE_STATES, ACTIONS, STATE_PARAMS, TIMELINE,
                       BUS_TRAFFIC, DS_TRANSFERS, POWER_REPORT, DS_FILLRATE}) {
            CRWriteOutputFile[id] = 1;
        }
        owtest::SetSetting(WRITE_FILES_HEADERS, 0);
        owtest::SetSetting(OUTPUT_AVAIL_RESOURCES, 1);
        owtest::SetSetting(COMPUTE_DS_LATENCY, 1);
        owtest::Copy(CRMissionID, "kiwi");
        directory_ = testFolder() + "/golden";
        fs::create_directories(directory_);
        OutputWriterSetOutputDir(directory_.c_str());
        OWReportingInterval = 1;
        quorng_PowerModel_isAvailable = Yes;
        quorng_PowerModel_hasBattery = Yes;
        quorng_PowerModel_getBatteryDoD = GoldenDepthOfDischarge;
        quorng::OutputWriters::registerWriters();
        // These hooks must be set before OutputWriterInitialise(), as the report run reaches the
        // registered writers through them.
        quorngOutputWritersInit = quorng::OutputWriters::init;
        quorngOutputWritersTimeStep = quorng::OutputWriters::timeStep;
        quorngOutputWritersFinish = quorng::OutputWriters::finish;
        quorngOutputWritersCleanup = quorng::OutputWriters::cleanup;
    }

    void TearDown() override
    {
        // The writers are cleaned up while the rig, the registrations and the power hooks are
        // still there; the later lines take these away.
        OutputWriterCleanup();
        rig_.Uninstall();
        quorng::OutputWriters::reset();
        quorng::ExtAppMetaData::instance().reset();
        quorng_PowerModel_isAvailable = nullptr;
        quorng_PowerModel_hasBattery = nullptr;
        quorng_PowerModel_getBatteryDoD = nullptr;
        CRMissionID[0] = '\0';
        OWTest::TearDown();
    }

    // The action starts and ends of the second step.
    void AddActions()
    {
        static const char *note = "line one\nline two";
        // AddParameter() attaches to the change added last, so all parameters of this action must
        // come before the next AddActionChange(). That call may also move the records and
        // invalidate this reference.
        TEActionChange_t &image = rig_.AddActionChange("CAM", "TAKE_IMAGE", "OFF", 0);
        image.eventResolved = 1;
        owtest::Copy(image.eventLabel, "AOS");
        image.eventCountKind = 1;
        image.eventCount = 3;
        image.eventInstanceGiven = 1;
        image.eventInstance = 2;
        image.eventOffsetGiven = 1;
        image.eventOffset = 300.0;
        DRParamValue_t exposure = owtest::RealValue(0.5);
        exposure.hasUnit = 1;
        owtest::Copy(exposure.unit, "s");
        rig_.AddParameter("EXPOSURE", &exposure);
        // Radix code 4 is hexadecimal, so 31 stands for 0x1f. The final 1 in AddParameter() gives
        // the parameter both a raw and an engineering type, which the RAW and ENG marks depend on.
        DRParamValue_t gain = owtest::UnsignedValue(31, 4);
        gain.rawEng = 1;
        gain.hasUnit = 1;
        owtest::Copy(gain.unit, "dB");
        rig_.AddParameter("GAIN", &gain, 1);
        DRParamValue_t offset{};
        offset.type = DR_VALUE_INTEGER;
        offset.intValue = -3;
        offset.rawEng = 2;
        rig_.AddParameter("OFFSET", &offset, 1);
        DRParamValue_t text = owtest::TextValue(DR_VALUE_UNTYPED, "line one...", 1);
        text.hasLongText = 1;
        // Copying the value copies this pointer and not the text, so the text must outlive the
        // run; a string literal does.
        text.longText = const_cast<char *>(note);
        rig_.AddParameter("NOTE", &text);
        DRParamValue_t target = owtest::TextValue(DR_VALUE_STRING, "Mars");
        rig_.AddParameter("TARGET", &target);
        DRParamValue_t start{};
        start.type = DR_VALUE_DATE;
        start.realValue = owtest::Date("02-Mar-2025_00:00:00");
        rig_.AddParameter("START", &start);
        // A null value records the parameter with its value marked as not given.
        rig_.AddParameter("FLAG", nullptr);
        // Levels 1 and 2 cover a call inside an action and a deeper one; PROBE has neither an
        // experiment nor a mode label.
        rig_.AddActionChange("CAM", "SHUTTER", "OFF", 1).isNested = 1;
        rig_.AddActionChange("", "PROBE", "", 2).isNested = 1;
        rig_.AddActionChange("CAM", "HEATER", "OFF", 0).isRepeating = 1;
        rig_.AddActionChange("CAM", "MODEL", "OFF", 0).isBackground = 1;
        // State 0 overrides the 1 that AddActionChange() sets, which makes this record an end and
        // not a start.
        rig_.AddActionChange("CAM", "CAM_INIT", "OFF", 0).state = 0;
    }

    // The whole run and the text of its files.
    std::string Run()
    {
        rig_.Install();
        OutputWriterInitialise();
        // Install() has already made an empty step at time 0, so these records wait in the rig
        // until the next line but one publishes them.
        rig_.AddActionChange("CAM", "CAM_INIT", "ON", 0);
        rig_.AddStoreChange(0.0, {1.0, 2.0, 3.0});
        Step(0.0);
        rig_.ChangeMode(owtest::RunRig::kCam, "OFF", TE_SET_BY_ACTION);
        // The mass memory is in STORE already, so this records a change whose old and new labels
        // are equal.
        rig_.ChangeMode(owtest::RunRig::kMassMemory, "STORE", TE_SET_BY_PLUGIN);
        rig_.ChangeModuleState(owtest::RunRig::kCam, 0, "WARM", TE_SET_BY_MODE);
        AddActions();
        rig_.ChangeStateParam(0, owtest::RealValue(0.75));
        rig_.AddTransfer("SCIENCE", "HOUSEKEEPING_ARCHIVE", 2.5, true, 10.0, 50.0);
        rig_.AddTransfer("SCIENCE", "HOUSEKEEPING_ARCHIVE", 0.125, false, 0.0, 0.0);
        rig_.AddStoreChange(60.0, {111.0, 222.0, 333.0});
        Step(60.0);
        // SPEC starts without a mode, so the previous mode in this record is an empty string.
        rig_.ChangeMode(owtest::RunRig::kSpec, "SCAN", 7);
        TEExperiment_t *cam = rig_.Experiment(owtest::RunRig::kCam);
        // These values are changed in the run-time records with no change record, so they can show
        // only in reports that read the current state.
        cam->modules[0]->stateUndefined = 1;
        cam->power.average = 13.0;
        cam->dataFlows[0]->value.defined = 0;
        TEDataBus[0]->rate = 2600.0;
        Step(120.0);
        // Nothing has changed since the step before, which covers a step without any change
        // records.
        Step(180.0);
        OutputWriterFinish();
        OutputWriterCleanup();
        std::string text;
        // A title line precedes each file, so a difference in the golden text can be traced to its
        // report.
        for (const char *name : kRunFiles) {
            text += std::string("==== ") + name + "\n" + owtest::ReadFile(directory_ + "/" + name);
        }
        return text;
    }

    // Publishes the collected records, lets the writers read them and then empties them. Without
    // the last call the next step would report the same changes again.
    void Step(double time)
    {
        rig_.Step(time);
        OutputWriterTimeStep();
        rig_.ClearChanges();
    }

    owtest::RunRig rig_;
    std::string directory_;
};

TEST_F(OWReportsGoldenTest, FixedColumnsWithRelativeTimes)
{
    owtest::ExpectGolden("run_fixed_relative.out", Run());
}

TEST_F(OWReportsGoldenTest, CommaSeparatedWithAbsoluteTimes)
{
    // The layout and time type are set before Run(), because that is where the writers are
    // initialised.
    owtest::SetSetting(OUTPUT_CSV_FORMAT, 1);
    OWSetTimeType(QUOR_ABSOLUTE_TIME);
    owtest::ExpectGolden("run_csv_absolute.out", Run());
}

}  // namespace
