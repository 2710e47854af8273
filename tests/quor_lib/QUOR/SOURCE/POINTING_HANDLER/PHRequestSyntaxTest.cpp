/*
 * Checks how one line of text becomes a pointing request: first the parameter and enumeration
 * tables behind the parser, then the mode item, the refusals with their exact messages, and the
 * conversion of values. Most cases stand alone, each parsing into a new entry. Mosaic requests are
 * the exception, since their type, point number and thermal condition are carried from one request
 * to the next within the open file. The steps of that test therefore depend on their order, and
 * the last test closes the file to show what is left without that state.
 */
#include <gtest/gtest.h>

#include <string>

#include "PHParamTables.h"
#include "PHTestSupport.h"

namespace {

using PHRequestSyntaxTest = PHRequestTest;

TEST(PHParamTablesTest, RowsAndEnumerationsAreNumberedAndSpotChecksHold)
{
    for (int32_t row = 0; row < PH_NR_OF_PARAMS; row++) {
        // A row's id must equal its index. A row inserted without renumbering the ones after it
        // fails here, as do the fixed row numbers of the spot checks below.
        EXPECT_EQ(PHParamDef[row].id, row);
        EXPECT_NE(PHParamDef[row].name[0], '\0');
    }
    for (int32_t index = 0; index < PH_NR_OF_ENUMS; index++) {
        const PHEnumDef_t& enumeration = PHEnumData[index];
        EXPECT_EQ(enumeration.id, index);
        for (int32_t i = 0; i < enumeration.count; i++) {
            // An item's value is its position, so a stored value can be used directly as an index
            // to find the label again.
            EXPECT_EQ(enumeration.items[i].value, i) << enumeration.name;
        }
    }
    const struct {
        int32_t row;
        const char* name;
        int32_t type;
        const char* unit;
        int32_t allowed[PH_NR_OF_MODE_COLUMNS];
    } rows[] = {
        {0, "DURATION", PH_TYPE_REAL_UNIT, "seconds", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {35, "GSEP_VERSION", PH_TYPE_INT_OR_DEFAULT, "", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {56, "OBJECT", PH_TYPE_IDENTIFIER, "", {1, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
        {72, "RASTER_WIDTH_START", PH_TYPE_REAL_UNIT, "", {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {77, "RASTER_PATH", PH_TYPE_ENUMERATION, "", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
        {80, "RASTER_OBSERVATION", PH_TYPE_STRING, "", {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {100, "DER_ANG2D_END", PH_TYPE_REAL_UNIT, "degs/sec", {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {109, "RW_ZERO_CRS_EXCEPTION", PH_TYPE_ENUMERATION, "", {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
    };
    for (const auto& expected : rows) {
        const PHParamDef_t& row = PHParamDef[expected.row];
        EXPECT_STREQ(row.name, expected.name);
        EXPECT_EQ(row.type, expected.type) << expected.name;
        EXPECT_STREQ(row.unit, expected.unit);
        // Compares the allowed flag for each mode column, so a shifted or missing flag is reported
        // with its parameter and column.
        for (int32_t column = 0; column < PH_NR_OF_MODE_COLUMNS; column++) {
            EXPECT_EQ(row.allowed[column], expected.allowed[column]) << expected.name << " column " << column;
        }
    }
    // Follows the row's enumIndex into the enumeration table, which proves that the link between
    // the two tables is right and not just each table alone.
    EXPECT_STREQ(PHEnumData[PHParamDef[77].enumIndex].name, "raster path");
    EXPECT_STREQ(PHEnumData[PH_ENUM_ROLL_MODE].items[7].label, "USER_ROLL");
    EXPECT_STREQ(PHGetEnumLabelPriv(3), "PIL");
    EXPECT_STREQ(PHGetEnumLabelPriv(0), "NONE");
    // The valid values run from 0 to 3. The first value on either side, 4 and -1, must give
    // UNKNOWN and not read outside the table.
    EXPECT_STREQ(PHGetEnumLabelPriv(4), "UNKNOWN");
    EXPECT_STREQ(PHGetEnumLabelPriv(-1), "UNKNOWN");
}

TEST_F(PHRequestSyntaxTest, ModeItemGivesModeAndEndFlag)
{
    // The mode is matched regardless of case. A trailing _START is dropped and a trailing _END
    // sets the end flag, while other underscores belong to the name, so Mnt_Sa_End is the END of
    // MNT_SA.
    const struct {
        const char* line;
        int32_t mode;
        int32_t isEnd;
    } cases[] = {
        {"NADIR", PH_MODE_NADIR, 0},          {"nadir_start", PH_MODE_NADIR, 0},
        {"TRACK_END", PH_MODE_TRACK, 1},      {"Mnt_Sa_End", PH_MODE_MNT_SA, 1},
        {"CUSTOM_START", PH_MODE_CUSTOM, 0},  {"WARMUP (DURATION=1)", PH_MODE_WARMUP, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        IRTimelineEntry_t* entry = NewEntry();
        // Starts at -1 so that the 0 expected below must have been written by the parser.
        int32_t expanded = -1;
        EXPECT_EQ(Parse(c.line, entry, &expanded), 1);
        EXPECT_EQ(expanded, 0);
        EXPECT_EQ(entry->pointingDef->body.ptrRequest.pointingMode, c.mode);
        EXPECT_EQ(entry->pointingDef->isEndRequest, c.isEnd);
        // None of the lines sets these fields, so these are the defaults each request starts with,
        // END requests included.
        EXPECT_EQ(entry->pointingDef->body.ptrRequest.slewPolicy, PH_SLEW_BEFORE_NEXT);
        EXPECT_EQ(entry->pointingDef->body.ptrRequest.derAxis3[2], 1.0);
        EXPECT_EQ(entry->pointingDef->body.ptrRequest.slewEstimator, 1);
    }
}

TEST_F(PHRequestSyntaxTest, RefusedModeItemsAndParameters)
{
    const struct {
        const char* line;
        // The full list of messages in order, Info lines included. The texts show how an item is
        // named: nadir_start is reported as nadir, keeping its case but losing the suffix, and two
        // strings given for one parameter appear joined by a newline.
        Messages messages;
    } cases[] = {
        {"XYZ", {PHError("Invalid pointing mode XYZ")}},
        {"FOO_END", {PHError("Invalid pointing mode FOO")}},
        {"\"NADIR\"", {PHError("Invalid (non-label) item NADIR")}},
        {"NADIR=1", {PHError("No value allowed for item NADIR")}},
        {"NADIR [s]", {PHError("No unit allowed for item NADIR")}},
        {"NADIR [FIXED]", {PHError("FIXED not allowed for item NADIR")}},
        {"NADIR_END (DURATION=10)", {PHError("No parameters allowed for pointing NADIR_END")}},
        {"nadir_start (FOO=1)", {PHError("Unknown parameter FOO for pointing nadir")}},
        {"NADIR (duration=1 DURATION=2)", {PHError("Parameter DURATION multiple defined")}},
        {"NADIR (RA=1)", {PHError("Parameter RA not allowed for pointing NADIR")}},
        {"NADIR (DURATION)", {PHError("Parameter DURATION has no value defined")}},
        {"NADIR (GROUP_TAG=\"G1\")", {PHError("Invalid (non-label) value G1")}},
        {"NADIR (NR_OF_MTL_COMMANDS=1 [seconds])", {PHError("Unit seconds not allowed for parameter NR_OF_MTL_COMMANDS")}},
        {"NADIR (DURATION=1 [RAW])", {PHError("RAW|ENG not allowed for item DURATION")}},
        {"NADIR (DURATION=1 [FIXED])", {PHError("FIXED not allowed for item DURATION")}},
        {"NADIR (NORTH=YES)", {PHError("YES not a valid boolean"), PHInfo("Parameter NORTH should be of FALSE|TRUE")}},
        {"NADIR (ROLL_MODE=NONE)",
         {PHError("NONE not a valid roll mode"),
          PHInfo("Parameter ROLL_MODE should be of POWER_OPTIMISED|ROLL_FIXED|ALIGN_ORBIT|ALIGN_CAMERA|ALIGN_X_EAST|"
                 "ALIGN_LIMB|PERP_OBJ_VEL|USER_ROLL")}},
        {"NADIR (GROUP_TAG=a-b)", {PHError("Value a-b of parameter GROUP_TAG not an identifier")}},
        {"NADIR (GROUP_TAG=none)", {PHError("Value none of parameter GROUP_TAG is reserved")}},
        {"NADIR (DURATION=abc)", {PHError("Value abc of parameter DURATION not a number")}},
        {"NADIR (DURATION=1 [degrees])", {PHError("Incompatible unit degrees for parameter DURATION")}},
        {"NADIR (DURATION=-1)", {PHError("Value of parameter DURATION must be >= 0.0")}},
        {"NADIR (SLEW_RATE=0)", {PHError("Value of parameter SLEW_RATE must be > 0.0")}},
        {"NADIR (OBSERVATION=x)", {PHError("Value x of parameter OBSERVATION not an integer")}},
        {"NADIR (OBSERVATION=0)", {PHError("Value 0 of parameter OBSERVATION must be > 0")}},
        {"NADIR (SCIENCE_CASE=-1)", {PHError("Value -1 of parameter SCIENCE_CASE out of range")}},
        {"NADIR (SCIENCE_CASE=100)", {PHError("Value 100 of parameter SCIENCE_CASE out of range")}},
        {"NADIR (NR_OF_MTL_COMMANDS=1000)", {PHError("Value 1000 of parameter NR_OF_MTL_COMMANDS out of range")}},
        {"INERT (GSEP_VERSION=100000)", {PHError("Value 100000 of parameter GSEP_VERSION out of range")}},
        {"NADIR (RASTER_OBSERVATION=obs)", {PHError("Invalid (non-string) value obs")}},
        {"NADIR (RASTER_OBSERVATION=\"a\" \"b\")", {PHError("Invalid (multi-string or long) value a\nb")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The limits are tested from the refused side here: DURATION=-1 and SCIENCE_CASE=-1 fail,
        // while ValuesAreConvertedAndStored shows that 0 is accepted for both. SLEW_RATE and
        // OBSERVATION, in contrast, must be above 0.
        EXPECT_EQ(Refused(c.line), c.messages);
    }
}

TEST_F(PHRequestSyntaxTest, ValuesAreConvertedAndStored)
{
    IRTimelineEntry_t* entry = NewEntry();
    // Mixes upper and lower case in the parameter names, and gives a unit and a FIXED flag where
    // they are allowed.
    ASSERT_EQ(Parse("NADIR (duration=2 [minutes] north=TRUE [FIXED] Hga=HGA2 OBSERVATION=7 GROUP_TAG=G_1 "
                    "SCIENCE_CASE=0 SLEW_POLICY=IMMEDIATE THERMAL_CONDITION=COOL NR_OF_MTL_COMMANDS=0)",
                    entry),
              1);
    EXPECT_EQ(IRBufferedMessages(), Messages{});
    const IRPointingDef_t* pointing = entry->pointingDef;
    EXPECT_EQ(pointing->hasDuration, 1);
    // Durations are stored in seconds, so 2 minutes become 120.
    EXPECT_DOUBLE_EQ(pointing->duration, 120.0);
    const IRPTRRequest_t& r = pointing->body.ptrRequest;
    // TRUE is the second of FALSE|TRUE and is stored as 2, whereas IMMEDIATE is stored as slew
    // policy 0 below. The numbering differs between fields, so a stored value must not be taken as
    // an enumeration index without checking the field.
    EXPECT_EQ(r.north, 2);
    EXPECT_EQ(r.northFixed, 1);
    EXPECT_EQ(r.hga, 2);
    EXPECT_EQ(r.hgaFixed, 0);
    EXPECT_EQ(r.observationDefined, 1);
    EXPECT_EQ(r.observation, 7);
    EXPECT_STREQ(r.groupTag, "G_1");
    // The separate flag is needed because 0 is a legal science case: it tells a given zero from a
    // missing parameter. The same holds for the command count of 0 below.
    EXPECT_EQ(r.scienceCaseDefined, 1);
    EXPECT_EQ(r.slewPolicy, 0);
    EXPECT_EQ(r.thermalCondition, 2);
    EXPECT_EQ(r.nrOfMTLCommandsDefined, 1);

    EXPECT_EQ(Accepted("NADIR (DURATION=0)")->pointingMode, PH_MODE_NADIR);
    const IRPTRRequest_t* inert = Accepted("INERT (OBJECT=EARTH GSEP_VERSION=DEFAULT)");
    // DEFAULT is accepted as a value but leaves the version undefined, as if the parameter had not
    // been given.
    EXPECT_EQ(inert->gsepVersionDefined, 0);
    EXPECT_EQ(inert->inertTarget, 2);
    EXPECT_STREQ(inert->inertObject, "EARTH");
    EXPECT_EQ(Accepted("INERT (OBJECT=EARTH GSEP_VERSION=12)")->gsepVersion, 12);
}

// A mosaic runs from START over INTER to END; a broken mosaic is read without mosaic checks
// until a request without MOSAIC_TYPE or a new START or SINGLE.
TEST_F(PHRequestSyntaxTest, MosaicStateAcrossRequests)
{
    // Refused points still count: the number is 3 after the third step, reads 5 once the mosaic is
    // broken, and then stays there. An INTER without a condition takes over that of the START,
    // here HOT. In a broken mosaic the type is stored as 0, but a differing condition is still
    // refused, as the END with COOL shows. The plain NADIR clears the state, so the INTER after it
    // is refused without naming a previous type.
    const struct {
        const char* line;
        Messages messages;
        int32_t mosaicType;  // of an accepted request
        // The last three values are compared for accepted requests only; in the refused rows the
        // zeros are fillers.
        int32_t pointNumber;
        int32_t thermal;
    } steps[] = {
        {"NADIR (MOSAIC_TYPE=START THERMAL_CONDITION=HOT)", {}, PH_MOSAIC_START, 1, 1},
        {"NADIR (MOSAIC_TYPE=INTER)", {}, PH_MOSAIC_INTER, 2, 1},
        {"NADIR (MOSAIC_TYPE=INTER THERMAL_CONDITION=HOT)", {}, PH_MOSAIC_INTER, 3, 1},
        {"NADIR (MOSAIC_TYPE=INTER THERMAL_CONDITION=PIL)",
         {PHError("Inconsistent THERMAL_CONDITION on raster point"), PHInfo("Found condition PIL but expected condition HOT")},
         0, 0, 0},
        {"NADIR (MOSAIC_TYPE=INTER NR_OF_MTL_COMMANDS=2)",
         {PHError("Number of MTL commands not allowed in MOSAIC"), PHInfo("Only allowed on START or SINGLE mosaic type")},
         0, 0, 0},
        {"NADIR (MOSAIC_TYPE=START)", {PHError("Inconsistent mosaic type START (previous INTER)")}, 0, 0, 0},
        // Read as a single request: the file's mosaic type is 0, its count and condition are stale.
        {"NADIR (MOSAIC_TYPE=INTER)", {}, 0, 5, 1},
        {"NADIR (MOSAIC_TYPE=END THERMAL_CONDITION=COOL)",
         {PHError("Inconsistent THERMAL_CONDITION on raster point"), PHInfo("Found condition COOL but expected condition HOT")},
         0, 0, 0},
        {"NADIR (MOSAIC_TYPE=END)", {}, 0, 5, 1},
        {"NADIR (MOSAIC_TYPE=SINGLE)", {}, PH_MOSAIC_SINGLE, 1, 0},
        {"NADIR (MOSAIC_TYPE=END)", {PHError("Inconsistent mosaic type END (previous SINGLE)")}, 0, 0, 0},
        {"NADIR", {}, 0, 0, 0},
        {"NADIR (MOSAIC_TYPE=INTER)", {PHError("Inconsistent mosaic type INTER")}, 0, 0, 0},
        {"NADIR (MOSAIC_TYPE=START)", {}, PH_MOSAIC_START, 1, 0},
        {"NADIR (MOSAIC_TYPE=INTER THERMAL_CONDITION=HOT)",
         {PHError("Inconsistent THERMAL_CONDITION on raster point"), PHInfo("Found condition HOT but expected no condition")},
         0, 0, 0},
        {"NADIR (THERMAL_CONDITION=HOT)", {PHError("Unexpected end of mosaic request")}, 0, 0, 0},
        {"NADIR (MOSAIC_TYPE=END)", {}, 0, 2, 0},
    };
    // The steps must run in this order and within one open file, since each expected result
    // depends on the state left by the steps before it, refused ones included.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        // A new entry for each step, so a point number or condition not given in the line can only
        // come from the state of the file.
        IRTimelineEntry_t* entry = NewEntry();
        EXPECT_EQ(Parse(step.line, entry), step.messages.empty() ? 1 : 0);
        EXPECT_EQ(IRBufferedMessages(), step.messages);
        if (step.messages.empty()) {
            const IRPTRRequest_t& r = entry->pointingDef->body.ptrRequest;
            EXPECT_EQ(r.mosaicType, step.mosaicType);
            EXPECT_EQ(r.mosaicPointNumber, step.pointNumber);
            EXPECT_EQ(r.thermalCondition, step.thermal);
        }
    }
}

TEST_F(PHRequestSyntaxTest, RequestWithoutOpenFileIsReadWithoutMosaicState)
{
    // Closes each file level still open, since the mosaic state belongs to the open file. The loop
    // ends because each reset takes the level down.
    while (IRNrOfFileLevels > 0) {
        IRResetFileLevel(1);
    }
    EXPECT_EQ(Accepted("NADIR (MOSAIC_TYPE=START)")->mosaicType, PH_MOSAIC_START);
    // The START just accepted has left no trace: the END is refused, and the message lacks the
    // "(previous ...)" part that appears when a file is open.
    EXPECT_EQ(Refused("NADIR (MOSAIC_TYPE=END)"), Messages{PHError("Inconsistent mosaic type END")});
}

}  // namespace
