/*
 * Feeds pointing blocks line by line to the keyword reader and checks the messages, the state of
 * the open block and the requests that come out. The fixture puts lines between BEGIN and END and
 * passes each through AnalysedLine to IRHandOverPointingLine. What has been read gathers in
 * level_->fdBlock until END judges the block and turns it into entries of IRPointingRequest. The
 * first tests look at types and refused lines, the next at the checks made at END, the later ones
 * at the fields of finished requests. The request list and the settings carry on from block to
 * block within a test, so expected counts and indexes build on the blocks before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "IRPointingLines.h"
#include "PHFDBlock.h"
#include "PHParamTables.h"
#include "PHTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The window starts 600 s after the reference date of SetUp and lasts 300 s; tests that expect
// 600.0 and 300.0 depend on these two lines.
const std::string PH_TBEG = "TBEG = 2030-01-01T00:10:00Z";
const std::string PH_TEND = "TEND = 2030-01-01T00:15:00Z";

// Keeps the file level that the reader works on and offers helpers from a bare list of lines up to
// a complete NADIR block. The helpers return the messages, so a test can compare them in order and
// number with one EXPECT_EQ.
class PHFDBlockTest : public PHRequestTest {
protected:
    // The base set-up must run first, as the file level is fetched after it. Without a reference
    // date a dated block is refused, so one is set here for each test; entry times such as 600.0
    // are seconds counted from it.
    void SetUp() override
    {
        PHRequestTest::SetUp();
        level_ = IRGetCurrentFileLevel();
        level_->hasRefDate = 1;
        level_->refDate = IRTestTime("2030-01-01T00:00:00Z");
    }

    void TearDown() override
    {
        // One test switches this setting on; clearing it here, whether or not the test passed,
        // keeps FLAGCOMMS refused on NADIR for the tests that follow.
        SetSetting(ALLOW_RUFF_FLAGCOMMS, 0);
        PHRequestTest::TearDown();
    }

    // Hands the lines to the reader as lines of a pointing file; answers their messages.
    Messages Feed(const Lines& lines)
    {
        // Clears earlier messages, so the result holds what these lines caused and nothing from a
        // previous block.
        IRResetErrorBuffer();
        for (const std::string& text : lines) {
            AnalysedLine analysed(text);
            // Both checks hold for refused lines too: the line splits into items and the hand-over
            // answers 1 even for an unknown keyword. A refusal therefore shows in the returned
            // messages, not in a return value.
            EXPECT_EQ(analysed.accepted(), 1) << text;
            IRKeywordLine_t line = {0, "", analysed.nrOfItems(), analysed.items()};
            int32_t produced = 0;
            EXPECT_EQ(IRHandOverPointingLine(&line, level_, &produced), 1) << text;
        }
        return IRBufferedMessages();
    }

    // A whole block: BEGIN, the lines, END.
    Messages Block(const Lines& lines)
    {
        // BEGIN, content and END go through one Feed call, so messages of the single lines and
        // those raised at END come back together, in the order they arose.
        Lines block = {"BEGIN"};
        block.insert(block.end(), lines.begin(), lines.end());
        block.push_back("END");
        return Feed(block);
    }

    // A NADIR block from 00:10 to 00:15 with further lines.
    Messages Nadir(const Lines& more)
    {
        // The further lines come after type and dates, so a keyword that depends on the request
        // start, such as an absolute TREF_1, finds TBEG already read.
        Lines lines = {"TYPE = NADIR", PH_TBEG, PH_TEND};
        lines.insert(lines.end(), more.begin(), more.end());
        return Block(lines);
    }

    // The index counts entries of IRPointingRequest, END requests included, and is not checked
    // here; assert the count first where it is in doubt. The pointer leads into the list and must
    // not be used after IRReleaseLists.
    static IRPTRRequest_t* RequestAt(int32_t index)
    {
        return &IRPointingRequest[index]->pointingDef->body.ptrRequest;
    }

    IRFileLevel_t* level_ = nullptr;
};

// Checks which type code a TYPE value gets and which body name is cut from it. Exact names have to
// win over the patterns with a body in front or behind: LIMB_SUN has its own code, while MOON_LIMB
// is a body limb with body MOON.
TEST_F(PHFDBlockTest, TypesAreTestedInTableOrder)
{
    const struct {
        const char* value;
        int32_t type;
        // Compared for the two body types and ignored for the rest. The body keeps its spelling,
        // so mars_spot gives "mars", and _SPOT gives an empty body rather than a refusal.
        const char* body;
    } cases[] = {
        {"NADIR", PH_FD_NADIR, ""},           {"D4PNPO", PH_FD_D4PNPO, ""},        {"SPOT", PH_FD_SPOT, ""},
        {"SPOT_POWER", PH_FD_SPOT_POWER, ""}, {"D9PSPO", PH_FD_SPOT_POWER, ""},    {"mars_spot", PH_FD_BODY_SPOT, "mars"},
        {"_SPOT", PH_FD_BODY_SPOT, ""},       {"LIMB_SUN", PH_FD_LIMB_SUN, ""},    {"D8PLTP", PH_FD_LIMB_BODY_POLE, ""},
        {"MOON_LIMB", PH_FD_BODY_LIMB, "MOON"},   {"D2PLND", PH_FD_LANDER, ""},        {"D3POCM", PH_FD_MAINT_OCM, ""},
        {"MOSAIC", PH_FD_MOSAIC, ""},         {"RADIO_SCIENCE", PH_FD_RADIO_SCIENCE, ""},
    };
    for (const auto& c : cases) {
        // The block stays open without END, because the type is read from fdBlock while the block
        // is still being filled.
        Feed({"BEGIN", std::string("TYPE = ") + c.value});
        EXPECT_EQ(level_->fdBlock.typeDefined, 1) << c.value;
        EXPECT_EQ(level_->fdBlock.type, c.type) << c.value;
        if (c.type == PH_FD_BODY_SPOT) {
            EXPECT_STREQ(level_->fdBlock.spotBody, c.body);
        } else if (c.type == PH_FD_BODY_LIMB) {
            EXPECT_STREQ(level_->fdBlock.limbBody, c.body);
        }
        // Closes the block before the next round; a BEGIN inside an open block would be refused as
        // a badly formed parameter. The block has no dates, so END may report that, and its
        // messages are left unchecked here.
        Feed({"END"});
    }
    // Near misses: two words before _SPOT do not make a body, and a known name with an extra
    // letter is not matched by its beginning.
    for (const char* value : {"MARS_MOON_SPOT", "SPOTS", "NADIRX"}) {
        EXPECT_EQ(Feed({"BEGIN", std::string("TYPE = ") + value}),
                  Messages{PHError(std::string("Invalid pointing TYPE ") + value)});
        EXPECT_EQ(level_->fdBlock.typeDefined, 0);
        EXPECT_EQ(Feed({"END"}), Messages{});  // dropped without a further message
    }
}

// Each line is refused in a block of its own; the block is then dropped quietly at END.
TEST_F(PHFDBlockTest, RefusedLinesReportOnceAndDropTheBlock)
{
    // Shared tail of the messages for lines that are not one keyword with one value, such as a
    // bare NADIR or NORTH = TRUE FALSE.
    const std::string format = "Format should be <parameter> = <value>";
    // The last line of a case is the one refused; lines before it set up the state it clashes
    // with. With slew 1 running from 60 to 90, SLEW_2_START = 80 is refused because it lies before
    // 90. TREF_1 at 00:10:00 equals TBEG and is refused, as it has to be later, while TREF_0 is
    // refused at -00:00:01, one second before the start.
    const struct {
        Lines lines;
        Messages messages;
    } cases[] = {
        {{"TYPE = NADIR", "TYPE = EARTH"}, {PHError("Pointing TYPE already defined")}},
        {{"ALONG_OFFSET = 1", "ALONG_OFFSET = 2"}, {PHError("Along-track angle ALONG already defined")}},
        {{"LAT = 1", "LATITUDE = 2"}, {PHError("Latitude LAT(ATITUDE) already defined")}},
        {{"ANG2D_END = 1", "ANG2D_END = 2"}, {PHError("Derived ANG2D_END value already defined")}},
        {{"NORTH = MAYBE"}, {PHError("Invalid NORTH flag MAYBE")}},
        {{"USED_ESTIMATOR = GYRO"},
         {PHError("Invalid USED ESTIMATOR value GYRO. ALlowed values are GYROLESS or GYROSTELLAR")}},
        {{"THERMAL_CONDITION = WARM"},
         {PHError("Invalid THERMAL_CONDITION WARM"), PHInfo("Expected condition HOT|COOL|PIL")}},
        {{"AXIS = 0 0 0"}, {PHError("(POINTING_)AXIS vector is a NULL vector")}},
        {{"AXIS3 = 0 0 0"}, {PHError("Derived AXIS3 vector is a NULL vector")}},
        {{"TARGETDIR = 10"},
         {PHError("Invalid number of values for parameter TARGETDIR"), PHInfo("Expected 2 parameter values")}},
        {{"RA = 1 2"}, {PHError("Invalid number of values for parameter RA"), PHInfo("Expected a single parameter value")}},
        {{"RA = X"}, {PHError("Invalid real value X for parameter RA")}},
        {{"XAXIS = 1 a 0"}, {PHError("Invalid real value a for parameter XAXIS")}},
        {{"XAXIS = 1 0 Z=0"},
         {PHError("Invalid value Z for parameter XAXIS"), PHInfo("Format should be <par> = <val1> <val2> <val3>")}},
        {{"SCICASE = x"}, {PHError("Invalid SCICASE number x")}},
        {{"SCICASE = 100"}, {PHError("SCICASE number 100 out of range")}},
        {{"PARAMETER_SET = ABC"}, {PHError("Invalid PARAMETER_SET ABC")}},
        {{"PARAMETER_SET = 100000"}, {PHError("Value 100000 of parameter PARAMETER_SET out of range")}},
        {{"BODY = 12"}, {PHError("Invalid solar system BODY ID 12"), PHInfo("BODY should be an integer from 1 to 11")}},
        {{"BODY = B"},
         {PHError("Invalid integer value B for parameter BODY"), PHInfo("BODY should be an integer from 1 to 11")}},
        {{"TBEG = 00:10:00"}, {PHError("Invalid start date TBEG 00:10:00")}},
        {{"TBEG = A_1_2 00:10:00"}, {PHError("Invalid start event TBEG A_1_2 00:10:00")}},
        {{"TEND = A_1 2030-01-01T00:00:00Z"}, {PHError("Invalid end event TEND A_1 2030-01-01T00:00:00Z")}},
        {{"TEND = A_1 00:10:00 3"}, {PHError("End date TEND A_1 has too many values")}},
        {{"TREF_0 = 2030-01-01T00:00:00Z"},
         {PHError("No absolute time value allowed for TREF_0"), PHInfo("Request start time has not been defined yet")}},
        {{"TBEG = AOS_1 00:10:00", "TREF_1 = 2030-01-01T00:00:00Z"},
         {PHError("No absolute time value allowed for TREF_1"), PHInfo("Request start time is based on an event")}},
        {{PH_TBEG, "TREF_1 = 2030-01-01T00:10:00Z"}, {PHError("TREF_1 before or at the request start time")}},
        {{"TREF_0 = -00:00:01"}, {PHError("TREF_0 before the request start time")}},
        {{"NORTH = TRUE FALSE"}, {PHError("Invalid format for parameter NORTH in PTR block"), PHInfo(format)}},
        {{"NADIR"}, {PHError("Invalid format for parameter NADIR in PTR block"), PHInfo(format)}},
        {{"BEGIN"}, {PHError("Invalid format for parameter BEGIN in PTR block"), PHInfo(format)}},
        {{"FOO = 1"}, {PHError("Unknown ZEMBLA FD PTR block parameter FOO")}},
        {{"DT_SEC_1000 = 1"}, {PHError("Unknown ZEMBLA FD PTR block parameter DT_SEC_1000")}},
        {{"END = 1"}, {PHError("Invalid format for END keyword in PTR block")}},
        {{"ROTX_1 = 1", "ROTY_2 = 1"}, {PHError("Inconsistent MOSAIC parameter ROTX_1")}},
        {{"ROTY_1 = 1", "ROTX_1 = 1", "SLEW_1_START = 60", "SLEW_1_END = 50"},
         {PHError("Non-consecutive slew end time 50")}},
        {{"ROTY_1 = 1", "ROTX_1 = 1", "SLEW_1_START = 60", "SLEW_1_END = 90", "ROTY_2 = 1", "ROTX_2 = 1",
          "SLEW_2_START = 80"},
         {PHError("Non-consecutive slew start time 80")}},
    };
    for (const auto& c : cases) {
        // Most of these blocks also lack a type or dates, which END would normally report. Exact
        // equality with the expected messages shows that a block with a refused line skips those
        // checks.
        EXPECT_EQ(Block(c.lines), c.messages) << c.lines.back();
        // The cases share one list, so a request slipping through in one case would also fail
        // those after it.
        EXPECT_EQ(IRNrOfPointingRequests, 0) << c.lines.back();
    }
    // The same lines after a C-- comment are skipped, and END still closes the block.
    Feed({"BEGIN", "TYPE = NADIR", PH_TBEG, PH_TEND});
    // Type and dates were stored before this call, so the block is complete. FOO = 1 and a bare
    // NADIR would otherwise be refused and drop the block; the one request counted below shows
    // that they were not looked at.
    IRIgnoreRemainingParams();
    EXPECT_EQ(Feed({"FOO = 1", "NADIR", "END"}), Messages{});
    EXPECT_EQ(level_->fdBlockOpen, 0);
    EXPECT_EQ(IRNrOfPointingRequests, 1);
}

// Every keyword given a second time keeps its first value and names itself.
TEST_F(PHFDBlockTest, SecondKeywordIsRefusedWithItsOwnText)
{
    // The message uses the reader's own name for the parameter, which can differ from the keyword
    // on the line: TBEGIN is reported as TBEG, HEIGHT as HEI(GHT) and POINTING_AXIS as
    // (POINTING_)AXIS.
    const struct {
        const char* line;
        const char* duplicate;
    } cases[] = {
        {"SCICASE = 1", "SCICASE already defined"},
        {"TBEGIN = 2030-01-01T00:10:00Z", "Start date TBEG already defined"},
        {"TEND = 2030-01-01T00:15:00Z", "End date TEND already defined"},
        {"NORTH = TRUE", "NORTH flag already defined"},
        {"FLAGCOMMS = TRUE", "FLAGCOMMS already defined"},
        {"HGA = 1", "HGA already defined"},
        {"ECLIPTIC = FALSE", "ECLIPTIC flag already defined"},
        {"PARAMETER_SET = DEFAULT", "PARAMETER_SET already defined"},
        {"TARGETDIR = 1 2", "TARGETDIR RA and DEC already defined"},
        {"BODYDIR = 1 2", "BODYDIR RA and DEC already defined"},
        {"XAXIS = 1 0 0", "XAXIS vector already defined"},
        {"YAXIS = 1 0 0", "YAXIS vector already defined"},
        {"ZAXIS = 1 0 0", "ZAXIS vector already defined"},
        {"ANGLE = 1", "Off-track ANGLE already defined"},
        {"ANG_X_EAST = 1", "ANG_X_EAST already defined"},
        {"RADIUS = 1", "RADIUS already defined"},
        {"OBJECT = MOON", "OBJECT already defined"},
        {"SECOND_AXIS = 1 0 0", "SECOND_AXIS vector already defined"},
        {"OFFSET_CA = 1", "OFFSET_CA already defined"},
        {"INIT_TIME_FIXED = TRUE", "INIT_TIME_FIXED flag already defined"},
        {"FINAL_TIME_FIXED = TRUE", "FINAL_TIME_FIXED flag already defined"},
        {"MOTION = 1", "MOTION flag already defined"},
        {"TREF_0 = 00:00:01", "Derived TREF_0 time already defined"},
        {"TREF_1 = 00:00:01", "Derived TREF_1 time already defined"},
        {"AXIS1 = 1 0 0", "Derived AXIS1 vector already defined"},
        {"AXIS2 = 1 0 0", "Derived AXIS2 vector already defined"},
        {"ANG3D_START = 1", "Derived ANG3D_START value already defined"},
        {"LOS = 1 0 0", "LOS vector already defined"},
        {"AXIS_ALONG_NORMAL = 1 0 0", "AXIS_ALONG_NORMAL vector already defined"},
        {"SLIT_AXIS = 1 0 0", "SLIT_AXIS vector already defined"},
        {"BODY = 3", "Solar system BODY already defined"},
        {"THERMAL_CONDITION = COOL", "THERMAL_CONDITION already defined"},
        {"POINTING_AXIS = 1 0 0", "(POINTING_)AXIS vector already defined"},
        {"LONGITUDE = 1", "Longitude LON(ONGITUDE) already defined"},
        {"HEIGHT = 1", "Height HEI(GHT) already defined"},
        {"YDIR = +1", "YDIR flag already defined"},
        {"ID = STATION1", "Station ID already defined"},
        {"EAST_WEST = \"E\"", "EAST_WEST limb point already defined"},
        {"ACROSS_OFFSET = 1", "Across-track angle ACROSS already defined"},
        {"RA = 1", "Inertial RA value already defined"},
        {"DEC = 1", "Inertial DEC value already defined"},
        {"RW_ZERO_CROSSING_ALLOWED = FALSE", "RW zero crossing allowed flag already defined"},
        {"USED_ESTIMATOR = GYROLESS", "USED_ESTIMATOR already defined"},
    };
    for (const auto& c : cases) {
        // The same valid line is given twice, so the value cannot be the cause and the single
        // message comes from the repeat alone. The missing TYPE is not reported, as the block is
        // already dropped.
        EXPECT_EQ(Block({c.line, c.line}), Messages{PHError(c.duplicate)}) << c.line;
    }
}

// Here the lines are acceptable one by one and the fault lies in their combination, so it can be
// seen no earlier than END. The type decides which parameters are required, optional or forbidden.
TEST_F(PHFDBlockTest, BlockIsJudgedAtItsEnd)
{
    const std::string invalid = "Invalid parameters for pointing type ";
    const std::string expected = "Expected parameters: ";
    // MARS_SPOT needs both LAT and LON, so LAT alone is refused, and the message names the type
    // SPOT without its body. SPOT with ANG_X_EAST has what it needs but is refused for the extra
    // AXIS. An end of 00:09:00 against a start of 00:10:00 fails, as does a delta of 00:05:00
    // against 00:10:00 on the same event. RADIO_SCIENCE, the last case, is accepted without a
    // message and still adds no request.
    const struct {
        Lines lines;
        Messages messages;
    } cases[] = {
        {{PH_TBEG, PH_TEND}, {PHError("Pointing TYPE not defined in PTR block")}},
        {{"TYPE = NADIR", PH_TEND}, {PHError("Start date TBEG not defined in PTR block")}},
        {{"TYPE = NADIR", PH_TBEG}, {PHError("End date TEND not defined in PTR block")}},
        {{"TYPE = NADIR", "TBEG = 2030-01-01T00:10:00Z", "TEND = 2030-01-01T00:09:00Z"},
         {PHError("End date TEND before start date TBEG in PTR")}},
        {{"TYPE = NADIR", "TBEG = AOS_1 00:10:00", "TEND = AOS_1 00:05:00"},
         {PHError("End delta time before start delta time in PTR")}},
        {{"TYPE = MOSAIC", PH_TBEG, PH_TEND, "ROTY_1 = 1"}, {PHError("Inconsistent end of MOSAIC parameter list")}},
        {{"TYPE = MOSAIC", PH_TBEG, PH_TEND, "ROTY_1 = 1", "ROTX_1 = 1", "FLAGCOMMS = TRUE"},
         {PHError(invalid + "MOSAIC"), PHInfo(expected + "ROTY_1 ROTX_1 [SLEW_1_START SLEW_1_END ROTY_2 ROTX_2...]")}},
        {{"TYPE = NADIR", PH_TBEG, PH_TEND, "ROTY_1 = 1"},
         {PHError("Invalid use of MOSAIC parameters"), PHInfo("Only allowed on MOSAIC pointing type")}},
        {{"TYPE = NADIR", PH_TBEG, PH_TEND, "DT_SEC_5 = 1"},
         {PHError("Invalid use of LANDER parameters"), PHInfo("Only allowed on LANDER pointing type D2PLND")}},
        {{"TYPE = NADIR", PH_TBEG, PH_TEND, "ANGLE = 1"},
         {PHError(invalid + "NADIR"), PHInfo(expected + "[NORTH] [AXIS] [YDIR] [ACROSS_OFFSET] [ALONG_OFFSET]")}},
        {{"TYPE = NADIR", PH_TBEG, PH_TEND, "FLAGCOMMS = TRUE"},
         {PHError(invalid + "NADIR"), PHInfo(expected + "[NORTH] [AXIS] [YDIR] [ACROSS_OFFSET] [ALONG_OFFSET]")}},
        {{"TYPE = ALONG_TRACK", PH_TBEG, PH_TEND}, {PHError(invalid + "ALONG_TRACK"), PHInfo(expected + "[NORTH] ANGLE")}},
        {{"TYPE = MARS_SPOT", PH_TBEG, PH_TEND, "LAT = 1"},
         {PHError(invalid + "SPOT"), PHInfo(expected + "[AXIS] [YDIR] LON LAT [HEI]")}},
        {{"TYPE = SPOT", PH_TBEG, PH_TEND, "ANG_X_EAST = 1", "LAT = 1", "LON = 1", "AXIS = 0 0 1"},
         {PHError(invalid + "SPOT"), PHInfo(expected + "ANG_X_EAST LONGITUDE LATITUDE [HEIGHT]")}},
        {{"TYPE = D2PLND", PH_TBEG, PH_TEND, "LAT = 1", "LON = 1"},
         {PHError(invalid + "D2PLND"), PHInfo(expected + "(NORTH) LONGITUDE LATITUDE RADIUS (...)")}},
        {{"TYPE = MAINT_SA", PH_TBEG, PH_TEND, "RW_ZERO_CROSSING_ALLOWED = TRUE"},
         {PHError(invalid + "MAINT_SA"), PHInfo(expected + "<none>")}},
        {{"TYPE = INERTIAL", PH_TBEG, PH_TEND},
         {PHError("Inconsistent INERTIAL pointing parameters"), PHInfo("Either RA and DEC or TARGETDIR shall be given")}},
        {{"TYPE = INERTIAL", PH_TBEG, PH_TEND, "RA = 1"},
         {PHError("Inconsistent INERTIAL pointing parameters"), PHInfo("RA and DEC shall both be defined")}},
        {{"TYPE = INERTIAL", PH_TBEG, PH_TEND, "TARGETDIR = 1 2", "DEC = 1"},
         {PHError("Inconsistent INERTIAL pointing parameters"), PHInfo("RA and DEC not allowed with TARGETDIR")}},
        {{"TYPE = INERTIAL", PH_TBEG, PH_TEND, "TARGETDIR = 1 2", "BODYDIR = 1 2", "AXIS = 0 0 1"},
         {PHError("Inconsistent INERTIAL pointing parameters"), PHInfo("AXIS not allowed with BODYDIR")}},
        {{"TYPE = INERTIAL", PH_TBEG, PH_TEND, "TARGETDIR = 1 2", "XAXIS = 1 0 0"},
         {PHError("Inconsistent INERTIAL pointing XYZ-axes"), PHInfo("XAXIS YAXIS ZAXIS must all be given")}},
        {{"TYPE = SLEW", PH_TBEG, PH_TEND, "INIT_TIME_FIXED = TRUE"},
         {PHError("Inconsistent SLEW pointing time fixed flags"), PHInfo("INIT/FINAL_TIME_FIXED must both be given")}},
        {{"TYPE = NADIR", PH_TBEG, PH_TEND, "THERMAL_CONDITION = HOT"},
         {PHError("THERMAL_CONDITION only allowed for mission SKUA")}},
        {{"TYPE = NADIR", PH_TBEG, PH_TEND, "TREF_0 = 00:00:10", "TREF_1 = 00:00:05", "ANG1_START = 1"},
         {PHError("TREF_1 less than or equal to TREF_0")}},
        {{"TYPE = NADIR", PH_TBEG, PH_TEND, "TREF_0 = 00:00:10"},
         {PHError("TREF_0 and TREF_1 not allowed on request"), PHInfo("No derived pointing rotation parameters found")}},
        {{"TYPE = NADIR", PH_TBEG, PH_TEND, "AXIS2 = 0 0 1", "ANG1_END = 1"},
         {PHError("Derived AXIS2 not allowed on request"), PHInfo("No derived ANG2 rotation parameters found")}},
        {{"TYPE = NADIR", PH_TBEG, PH_TEND, "ANG1_END = 1"},
         {PHError("Invalid use of derived pointing parameters"), PHInfo("Only allowed on missions RUFF and SKUA")}},
        {{"TYPE = EARTH", PH_TBEG, PH_TEND, "RW_ZERO_CROSSING_ALLOWED = TRUE"},
         {PHError("RW zero crossing not allowed on Earth pointing")}},
        {{"TYPE = RADIO_SCIENCE", PH_TBEG, PH_TEND}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Block(c.lines), c.messages) << c.lines.back();
        EXPECT_EQ(IRNrOfPointingRequests, 0) << c.lines.back();
        // A refused END still closes the block; left open, it would swallow the BEGIN of the next
        // case.
        EXPECT_EQ(level_->fdBlockOpen, 0);
    }
    // Comes last because it spoils the dates for any block after it; SetUp sets the flag again for
    // the next test. The block fed here is the one other tests use as valid, so the missing
    // reference date is the sole cause of the messages.
    level_->hasRefDate = 0;
    EXPECT_EQ(Nadir({}), (Messages{PHError("No reference date defined in current file"),
                                   PHInfo("ZEMBLA FD PTR file also requires QUOR PTR header")}));
}

// Walks one fixture through the settings: first RUFF, then RUFF with FLAGCOMMS allowed, then SKUA
// on top. The blocks use later hours as the test goes on, so their time windows do not overlap.
TEST_F(PHFDBlockTest, MissionFormatsDecideFlagCommsThermalAndDerivedPointing)
{
    SetSetting(USE_RUFF_PTR_FORMAT, 1);
    // The RUFF format alone is not enough for FLAGCOMMS on NADIR: the two messages are still a
    // refusal. The same keyword passes once ALLOW_RUFF_FLAGCOMMS is set as well.
    EXPECT_EQ(Nadir({"FLAGCOMMS = TRUE"}).size(), 2u);
    SetSetting(ALLOW_RUFF_FLAGCOMMS, 1);
    EXPECT_EQ(Nadir({"FLAGCOMMS = TRUE", "AXIS1 = 0 0 2", "ANG1_START = 5", "TREF_1 = 00:01:00"}), Messages{});
    const IRPTRRequest_t* nadir = RequestAt(0);
    // A plain NADIR block outside the RUFF format gets PH_ROLL_POWER_OPTIMISED instead, as
    // RequestsOfDatesAndEvents expects.
    EXPECT_EQ(nadir->rollMode, PH_ROLL_ALIGN_CAMERA);
    EXPECT_EQ(nadir->derivedDefined, 1);
    EXPECT_EQ(nadir->derAng1Defined, 1);
    EXPECT_EQ(nadir->derAng1StartDefined, 1);
    EXPECT_EQ(nadir->derAng1Start, 5.0);
    // AXIS1 = 0 0 2 is scaled to length one, so its third component becomes 1.0; a null vector
    // could not be scaled and is refused when its line is read.
    EXPECT_EQ(nadir->derAxis1[2], 1.0);
    EXPECT_EQ(nadir->derTref1, 60.0);
    EXPECT_EQ(Block({"TYPE = EARTH", "TBEG = 2030-01-01T01:00:00Z", "TEND = 2030-01-01T01:10:00Z", "ANG1_END = 1"}),
              (Messages{PHError("Derived pointing parameters not allowed here"),
                        PHInfo("Derived pointing not allowed on:"), PHInfo("SLEW EARTH MAINTENANCE")}));
    // USE_RUFF_PTR_FORMAT is still 1, so this also shows that SKUA wins when both are set:
    // ANG1_END on NADIR, a derived parameter the RUFF format let through above, is now refused
    // with the SKUA list of types.
    SetSetting(USE_SKUA_PTR_FORMAT, 1);
    EXPECT_EQ(Block({"TYPE = NADIR", "TBEG = 2030-01-01T02:00:00Z", "TEND = 2030-01-01T02:10:00Z", "ANG1_END = 1"}),
              (Messages{PHError("Derived pointing parameters not allowed here"),
                        PHInfo("Derived pointing not allowed on:"), PHInfo("SLEW EARTH MAINT_WOL MAINT_OCM MAINT_SA"),
                        PHInfo("NADIR ACROSS ALONG NADIR_POW MOSAIC CUSTOM")}));
    EXPECT_EQ(Block({"TYPE = SLEW", "TBEG = 2030-01-01T02:00:00Z", "TEND = 2030-01-01T02:10:00Z",
                     "THERMAL_CONDITION = PIL"}),
              Messages{PHError("THERMAL_CONDITION not allowed on SLEW pointing")});
    // Of the blocks in this test, one produced a request; the refused ones left no trace in the
    // list.
    EXPECT_EQ(IRNrOfPointingRequests, 1);
}

// Follows the three ways an end can be given: as a date, as an event after a dated start, and as
// an event for both ends. A duration is stored when the difference can be worked out without
// knowing when an event happens; otherwise a separate END request is added.
TEST_F(PHFDBlockTest, RequestsOfDatesAndEvents)
{
    const double start = IRTestTime("2030-01-01T00:10:00Z");
    EXPECT_EQ(Nadir({}), Messages{});
    ASSERT_EQ(IRNrOfPointingRequests, 1);
    const IRTimelineEntry_t* entry = IRPointingRequest[0];
    EXPECT_EQ(entry->timeType, IR_TIME_PLAIN);
    // The timeline entry holds seconds from the reference date, 00:10:00 less 00:00:00 being 600,
    // while the pointing request below holds the absolute start and end.
    EXPECT_EQ(entry->timeEntry->time, 600.0);
    EXPECT_EQ(entry->pointingDef->hasDuration, 1);
    EXPECT_EQ(entry->pointingDef->duration, 300.0);
    EXPECT_EQ(entry->pointingDef->isEndRequest, 0);
    const IRPTRRequest_t* request = RequestAt(0);
    EXPECT_EQ(request->pointingMode, PH_MODE_NADIR);
    EXPECT_EQ(request->absStart, start);
    EXPECT_EQ(request->hasDuration, 1);
    EXPECT_EQ(request->absEnd, start + 300.0);
    EXPECT_EQ(request->slewPolicy, PH_SLEW_BEFORE_NEXT);
    EXPECT_EQ(request->rollMode, PH_ROLL_POWER_OPTIMISED);

    // An event end gives a START without duration and an END at the event.
    EXPECT_EQ(Block({"TYPE = WARMUP", "TBEG = 2030-01-01T00:20:00Z", "TEND = LOS_2 00:01:00"}), Messages{});
    // One request from the NADIR block and two from this one, its START at index 1 and its END at
    // index 2.
    ASSERT_EQ(IRNrOfPointingRequests, 3);
    EXPECT_EQ(IRPointingRequest[1]->pointingDef->hasDuration, 0);
    const IRTimelineEntry_t* end = IRPointingRequest[2];
    EXPECT_EQ(end->pointingDef->isEndRequest, 1);
    ASSERT_EQ(end->timeType, IR_TIME_EVENT);
    // LOS_2 00:01:00 is split into the label LOS, the count 2 and a delta of 60 s. The count is
    // what makes the event resolve as a counted one.
    EXPECT_STREQ(end->eventEntry->eventLabel, "LOS");
    EXPECT_EQ(end->eventEntry->count, 2);
    EXPECT_EQ(end->eventEntry->delta, 60.0);
    EXPECT_EQ(end->eventEntry->resolveType, IR_RESOLVE_COUNTED);

    // Events of one label and count: one request with the delta difference as duration.
    IRReleaseLists();
    // Belongs with the release of the lists: the level must not go on referring to a last request
    // that is gone. The pointers entry, request and end taken above must not be used from here on.
    level_->hasLastPointingRequest = 0;
    EXPECT_EQ(Block({"TYPE = WARMUP", "TBEG = AOS_3 00:05:00", "TEND = AOS_3 00:15:00"}), Messages{});
    ASSERT_EQ(IRNrOfPointingRequests, 1);
    EXPECT_EQ(IRPointingRequest[0]->eventEntry->delta, 300.0);
    EXPECT_EQ(IRPointingRequest[0]->eventEntry->hasDelta, 1);
    // Both ends hang on AOS_3, so the event time cancels out: 900 s less 300 s gives 600 s.
    EXPECT_EQ(IRPointingRequest[0]->pointingDef->duration, 600.0);
    EXPECT_EQ(Block({"TYPE = WARMUP", "TBEG = AOS_4 00:05:00", "TEND = AOS_5 00:15:00"}), Messages{});
    // AOS_4 and AOS_5 share the label but not the count, so no duration can be formed. The block
    // adds a START and an END to the one request already there.
    EXPECT_EQ(IRNrOfPointingRequests, 3);
}

// Feeds one block per type and compares the stored request. Blocks add one request each here, so
// the index passed to RequestAt is the number of blocks before it; inserting a block shifts the
// indexes that follow.
TEST_F(PHFDBlockTest, TypesFillTheirPointingFields)
{
    EXPECT_EQ(Block({"TYPE = EARTH", PH_TBEG, PH_TEND, "NORTH = FALSE", "HGA = 2", "PARAMETER_SET = 12"}), Messages{});
    const IRPTRRequest_t* earth = RequestAt(0);
    EXPECT_EQ(earth->pointingMode, PH_MODE_INERT);
    EXPECT_EQ(earth->inertTarget, 2);
    EXPECT_STREQ(earth->inertObject, "EARTH");
    EXPECT_EQ(earth->pointingAxis, PH_AXIS_X);
    EXPECT_EQ(earth->objectToBePointedDefined, 0);
    // NORTH = FALSE is stored as 1, so this field holds a code and must not be read as a truth
    // value. YDIR = -1 below is likewise stored as 2.
    EXPECT_EQ(earth->north, 1);
    EXPECT_EQ(earth->hga, 2);
    EXPECT_EQ(earth->gsepVersion, 12);
    EXPECT_EQ(earth->flagComms, 0);
    SetSetting(USE_RUFF_PTR_FORMAT, 1);
    EXPECT_EQ(Block({"TYPE = EARTH", "TBEG = 2030-01-01T01:00:00Z", "TEND = 2030-01-01T01:10:00Z"}), Messages{});
    // Under the RUFF format an EARTH block gets communications and the HGA as object without
    // asking for them; the first block, read without that format, had neither.
    EXPECT_EQ(RequestAt(1)->flagComms, PH_BOOLEAN_TRUE);
    EXPECT_STREQ(RequestAt(1)->objectToBePointed, "HGA");
    SetSetting(USE_SKUA_PTR_FORMAT, 1);
    EXPECT_EQ(Block({"TYPE = EARTH", "TBEG = 2030-01-01T02:00:00Z", "TEND = 2030-01-01T02:10:00Z"}), Messages{});
    // Both formats are set at this point, and the RUFF default for EARTH no longer applies.
    EXPECT_EQ(RequestAt(2)->flagComms, 0);
    // Both formats go back to 0, so the blocks below are read without any mission's defaults.
    SetSetting(USE_RUFF_PTR_FORMAT, 0);
    SetSetting(USE_SKUA_PTR_FORMAT, 0);

    EXPECT_EQ(Block({"TYPE = MARS_SPOT", "TBEG = 2030-01-01T03:00:00Z", "TEND = 2030-01-01T03:10:00Z", "LAT = 10",
                     "LON = 20", "HEI = 2", "AXIS = 0 0 2", "YDIR = -1"}),
              Messages{});
    const IRPTRRequest_t* spot = RequestAt(3);
    EXPECT_EQ(spot->pointingMode, PH_MODE_TRACK);
    EXPECT_EQ(spot->trackTarget, 1);
    // HEI = 2 is stored multiplied by 1000, and AXIS = 0 0 2 is stored as a unit vector.
    EXPECT_EQ(spot->trackHeight, 2000.0);
    EXPECT_STREQ(spot->refBody, "MARS");
    EXPECT_EQ(spot->pointingAxis, PH_AXIS_USER);
    EXPECT_EQ(spot->pointingAxisVector[2], 1.0);
    EXPECT_EQ(spot->yDir, 2);

    EXPECT_EQ(Block({"TYPE = INERTIAL", "TBEG = 2030-01-01T04:00:00Z", "TEND = 2030-01-01T04:10:00Z",
                     "TARGETDIR = 30 40", "XAXIS = 1 0 0", "YAXIS = 0 1 0", "ZAXIS = 0 0 1"}),
              Messages{});
    const IRPTRRequest_t* inertial = RequestAt(4);
    EXPECT_EQ(inertial->inertRA, 30.0);
    EXPECT_EQ(inertial->inertDEC, 40.0);
    // The three axes together fix the roll, which turns the roll mode into a user roll. XAXIS
    // without the other two would be refused at END.
    EXPECT_EQ(inertial->rollMode, PH_ROLL_USER_ROLL);
    EXPECT_EQ(inertial->refAxis[0], 1.0);  // (0, 1, 0) x (0, 0, 1)
    EXPECT_EQ(inertial->rollAxisDefined, 1);
    EXPECT_EQ(inertial->rollAxis[0], 1.0);

    EXPECT_EQ(Block({"TYPE = OBJECT", "TBEG = 2030-01-01T05:00:00Z", "TEND = 2030-01-01T05:10:00Z", "OBJECT = MOON",
                     "OFFSET_CA = 60", "USED_ESTIMATOR = GYROSTELLAR", "SCICASE = 4"}),
              Messages{});
    const IRPTRRequest_t* object = RequestAt(5);
    EXPECT_STREQ(object->trackObject, "MOON");
    EXPECT_EQ(object->rollMode, PH_ROLL_PERP_OBJ_VEL);
    EXPECT_EQ(object->inertialiseOffset, 60.0);
    EXPECT_EQ(object->pointingEstimator, 0);
    EXPECT_EQ(object->scienceCase, 4);
    EXPECT_EQ(Block({"TYPE = PLANET", "TBEG = 2030-01-01T06:00:00Z", "TEND = 2030-01-01T06:10:00Z", "BODY = 10"}),
              Messages{});
    // BODY = 10 is translated to the name MOON and ends up in the same field that OBJECT = MOON
    // fills.
    EXPECT_STREQ(RequestAt(6)->trackObject, "MOON");
}

// A SLEW block adds no request of its own; it changes how the START request before it slews to the
// next one.
TEST_F(PHFDBlockTest, SlewBlockSetsTheLastStartRequest)
{
    EXPECT_EQ(Block({"TYPE = SLEW", PH_TBEG, PH_TEND, "MOTION = 2"}), Messages{});  // nothing to change
    EXPECT_EQ(IRNrOfPointingRequests, 0);
    Nadir({});
    // Puts an END request behind the NADIR request, so the SLEW block has to step back over it to
    // find the START at index 0. The count of 2 below is these two entries.
    IRAddPointingRequest(IR_TIME_PLAIN, IR_REQUEST_POINTING)->pointingDef->isEndRequest = 1;
    EXPECT_EQ(Block({"TYPE = SLEW", "TBEG = 2030-01-01T00:15:00Z", "TEND = 2030-01-01T00:16:00Z", "MOTION = 2",
                     "INIT_TIME_FIXED = TRUE", "FINAL_TIME_FIXED = FALSE", "USED_ESTIMATOR = GYROSTELLAR"}),
              Messages{});
    ASSERT_EQ(IRNrOfPointingRequests, 2);
    const IRPTRRequest_t* request = RequestAt(0);
    EXPECT_EQ(request->slewPath, 2);
    // The two time flags, given together, lead to policy 0. Without them, as in the block below,
    // the same request is changed again and its policy becomes PH_SLEW_SMOOTH.
    EXPECT_EQ(request->slewPolicy, 0);
    EXPECT_EQ(request->slewEstimator, 0);
    Block({"TYPE = SLEW", PH_TBEG, PH_TEND});
    EXPECT_EQ(request->slewPolicy, PH_SLEW_SMOOTH);
}

// Slew times count from TBEG. Point 1 holds from 0 to 60 s, the slew runs to 90 s, and point 2
// holds until the end of the block at 300 s, which gives durations of 60 and 210 s. Point 2 thus
// starts at 600 + 90 = 690 s, or 00:11:30.
TEST_F(PHFDBlockTest, MosaicPointsFollowTheirSlews)
{
    EXPECT_EQ(Block({"TYPE = MOSAIC", "TBEG = 2030-01-01T00:10:00Z", "TEND = 2030-01-01T00:15:00Z", "ROTY_1 = 0",
                     "ROTX_1 = 0", "SLEW_1_START = 60", "SLEW_1_END = 90", "ROTY_2 = 10", "ROTX_2 = 0"}),
              Messages{});
    ASSERT_EQ(IRNrOfPointingRequests, 2);
    const IRPTRRequest_t* first = RequestAt(0);
    const IRPTRRequest_t* second = RequestAt(1);
    EXPECT_EQ(first->mosaicType, PH_MOSAIC_START);
    EXPECT_EQ(first->mosaicPointNumber, 1);
    // A slew of the mosaic follows the first point, so it is smooth; the last point keeps the
    // policy of an ordinary request.
    EXPECT_EQ(first->slewPolicy, PH_SLEW_SMOOTH);
    EXPECT_EQ(IRPointingRequest[0]->timeEntry->time, 600.0);
    EXPECT_EQ(IRPointingRequest[0]->pointingDef->duration, 60.0);
    EXPECT_EQ(second->mosaicType, PH_MOSAIC_END);
    EXPECT_EQ(second->slewPolicy, PH_SLEW_BEFORE_NEXT);
    EXPECT_EQ(IRPointingRequest[1]->timeEntry->time, 690.0);
    EXPECT_EQ(IRPointingRequest[1]->pointingDef->duration, 210.0);
    EXPECT_EQ(second->absStart, IRTestTime("2030-01-01T00:11:30Z"));
    EXPECT_EQ(second->pitchYawConverted, 1);
    // The rotation is folded into the pointing axis: ROTY_2 = 10 tilts it to an x component of
    // -sin(10 degrees), about -0.174.
    EXPECT_NEAR(second->pointingAxisVector[0], -sin(10.0 * M_PI / 180.0), 1e-12);

    EXPECT_EQ(Block({"TYPE = MOSAIC", "TBEG = 2030-01-01T01:00:00Z", "TEND = 2030-01-01T01:05:00Z", "ROTY_1 = 0",
                     "ROTX_1 = 0"}),
              Messages{});
    ASSERT_EQ(IRNrOfPointingRequests, 3);
    // With one point there is no first and last to tell apart, so it gets a type of its own.
    EXPECT_EQ(RequestAt(2)->mosaicType, PH_MOSAIC_SINGLE);
}

// A new block can change the request before it. WARMUP starts 0.05 s after NADIR ends, which still
// counts as adjoining, so the NADIR request is set to no slew. The third block starts 1 s after
// WARMUP ends, and that gap leaves the policy as it was.
TEST_F(PHFDBlockTest, AdjoiningBlocksPlanNoSlewBetweenThem)
{
    Nadir({});
    EXPECT_EQ(Block({"TYPE = WARMUP", "TBEG = 2030-01-01T00:15:00.05Z", "TEND = 2030-01-01T00:20:00Z"}), Messages{});
    EXPECT_EQ(RequestAt(0)->slewPolicy, PH_SLEW_NO_SLEW);
    EXPECT_EQ(Block({"TYPE = NADIR", "TBEG = 2030-01-01T00:20:01Z", "TEND = 2030-01-01T00:30:00Z"}), Messages{});
    EXPECT_EQ(RequestAt(1)->slewPolicy, PH_SLEW_BEFORE_NEXT);
}

}  // namespace
