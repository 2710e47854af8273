/*
 * Checks what the consistency pass does with parameter values that do not fit the types, limits or
 * role of their parameter. CheckParameter builds a description around a parameter V, runs the
 * check and returns its messages; V then gives the record as the check left it. Most tests look at
 * both sides, because the check not only reports a fault but also strips the offending part from
 * the record. Each CheckParameter call stands for a new description, so V has to be asked again
 * after it.
 */
#include "DRParameterValueChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRConsistencyTestSupport.h"

namespace {

class DRParameterValueChecksTest : public DRConsistencyTest {
protected:
    // The camera with a mode, a module and the parameter V made of the lines.
    std::vector<DRMessage> CheckParameter(const std::vector<std::string> &lines)
    {
        // Parameter: V must stay the last line, because the appended lines belong to the section
        // that is open at that point. Mode M and module DET with state ON are there for the
        // updates that refer to them.
        DRDescriptionCase extra = {{"Mode: M", "Module: DET", "Module_state: ON", "Parameter: V"}};
        Append(&extra.camera, lines);
        return Check(extra);
    }

    // Finds the parameter by its label, so the tests do not depend on its position among the
    // parameters of the camera.
    static DRParameter_s *V() { return DRGetParameterL("CAMERA", "V", nullptr); }
};

TEST_F(DRParameterValueChecksTest, FaultyValuesAreReportedAndRemoved)
{
    const DRMessage inV = Info("In parameter V in exp CAMERA");
    // A REAL parameter can have no value list at all, so the two values give one error together
    // and the whole list is dropped.
    EXPECT_EQ(CheckParameter({"Raw_type: REAL", "Parameter_value: 1", "Parameter_value: 2"}),
              (std::vector<DRMessage>{Error("No parameter values allowed"),
                                      Info("Only for BOOL|ENUM|UINT|INT and TEXT types"), inV}));
    EXPECT_EQ(V()->nrOfValues, 0);

    // Here the value itself survives: it loses its raw number 1 and keeps the text ON.
    EXPECT_EQ(CheckParameter({"Eng_type: TEXT", "Default_value: ON", "Parameter_value: 1 ON"}),
              (std::vector<DRMessage>{Error("Parameter raw value 1 not allowed"),
                                      Info("Only allowed for BOOL|ENUM|UINT|INT types"), inV}));
    EXPECT_EQ(V()->value[0]->hasNumber, 0);
    EXPECT_STREQ(V()->value[0]->text, "ON");

    // Each value has a different fault and loses just that part: the first its text, the second
    // its negative number. The context line is repeated after each error.
    EXPECT_EQ(CheckParameter({"Raw_type: UINT", "Parameter_value: 1 ON", "Parameter_value: -1"}),
              (std::vector<DRMessage>{Error("Parameter eng value ON not allowed"),
                                      Info("Only allowed for engineering TEXT type"), inV,
                                      Error("Invalid ENUM|UINT value -1, less than 0"), inV}));
    EXPECT_EQ(V()->value[0]->hasText, 0);
    EXPECT_EQ(V()->value[1]->hasNumber, 0);

    EXPECT_EQ(CheckParameter({"Raw_type: BOOL", "Parameter_value: 2"}),
              (std::vector<DRMessage>{Error("Invalid BOOL value 2, expected 0|1"), inV}));

    // Out of its limits a number is reported without context and kept, also for the repeat test
    // (limits that are no values are refused by themselves).
    SetSetting(CHECK_RAW_PAR_VALUE, 0);
    // 12 lies above the maximum of 10, so each of the two values gives its own limit error. Both
    // numbers are kept, and the second is therefore also found to repeat the first.
    EXPECT_EQ(CheckParameter({"Raw_type: UINT", "Raw_limits: 0 10", "Parameter_value: 12", "Parameter_value: 12"}),
              (std::vector<DRMessage>{Error("Par raw value 12 for par V out of limits"),
                                      Info("Raw limits minimum 0 maximum 10"),
                                      Error("Par raw value 12 for par V out of limits"),
                                      Info("Raw limits minimum 0 maximum 10"), Error("Reoccurrance of value 12"),
                                      Info("In raw value of parameter V in exp CAMERA")}));
    EXPECT_EQ(V()->value[0]->hasNumber, 1);

    // Labels are compared without regard to case, so on repeats ON; the message shows the later
    // spelling.
    EXPECT_EQ(CheckParameter({"Eng_type: TEXT", "Default_value: ON", "Parameter_value: ON", "Parameter_value: on"}),
              (std::vector<DRMessage>{Error("Reoccurrance of label on"),
                                      Info("In eng value of parameter V in exp CAMERA")}));
}

TEST_F(DRParameterValueChecksTest, StateParametersHaveNoValueActions)
{
    const DRMessage inV = Info("In parameter V in exp CAMERA");
    // The mode, the module state and the action are named correctly, so the errors come from the
    // state parameter alone.
    EXPECT_EQ(CheckParameter({"State_parameter: YES", "Raw_type: UINT", "Default_value: 1", "Parameter_value: 1",
                              "Parameter_uas: MODE M", "Parameter_uwr: MS DET ON", "Parameter_run: TAKE_IMG"}),
              (std::vector<DRMessage>{Error("UAS change not allowed on state par value"), inV,
                                      Error("UWR change not allowed on state par value"), inV,
                                      Error("Run action not allowed on state par value"), inV}));
    const DRParamValueDef_t *value = V()->value[0];
    // All three flags must be cleared, otherwise later users of the record would still find an
    // action on a state parameter.
    EXPECT_EQ(value->hasUAS + value->hasUWR + value->hasRun, 0);
    EXPECT_EQ(value->run, nullptr);

    // On other parameters they are checked as updates and calls.
    EXPECT_EQ(CheckParameter({"Raw_type: UINT", "Parameter_value: 1", "Parameter_uas: MODE M",
                              "Parameter_run: TAKE_IMG(EXPTIME=1)", "Parameter_value: 2", "Parameter_run: NOPE"}),
              (std::vector<DRMessage>{Error("Unknown action NOPE"), Info("Referenced by exp CAMERA parameter V")}));
    // The check also resolves the call: the action found by name is remembered in the run, and it
    // must be the very record that the lookup returns.
    EXPECT_EQ(V()->value[0]->run->cachedAction, DRGetActionL("CAMERA", "TAKE_IMG"));
}

}  // namespace
