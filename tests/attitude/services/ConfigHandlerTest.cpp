/*
 * Exercises the configuration store through its two faces: services.config writes records and
 * reports refusals as messages, while a ConfigHandlerIF finds the same store through the module
 * registry and reads it. A record passes through checks of its identifier, its kind and then its
 * value, and the tests pin down both the texts of a refusal and what it does to a value stored
 * earlier. Further tests cover the typed getters, setting several records at once, the
 * completeness check, and reading when no handler is registered. Messages gather in one shared
 * buffer, so it is emptied between steps whose texts are compared.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeServices.h"
#include "ConfigHandlerIF.h"
#include "NonFiniteValues.h"

// The configuration names are opened in this file's own namespace, so that they stay out of
// the files compiled after it.
namespace config_handler_test {

using namespace orvo::ConfigDefinitions;

namespace {

// The components are written flat from the first element of matRwValue, for vector kinds too, so
// this relies on the members of value sharing their storage. With three columns per row, the
// seventh number of a wheel matrix lands in [2][0]. The list must not be longer than that matrix.
ParameterValue_s vectorValue(ParameterID_e id, ParameterType_e type, std::vector<double> components)
{
    auto record = AttitudeServices::parameterValue(id, type);
    std::copy(components.begin(), components.end(), &record.value.matRwValue[0][0]);
    return record;
}

// The vertices go into a member of the record beside value, so the mask's length travels with it
// and no separate count is set.
ParameterValue_s maskValue(std::vector<MaskCoord_s> vertices)
{
    auto record = AttitudeServices::parameterValue(PID_AC_HGASHADEMASK, PT_MASK);
    record.maskCoords = vertices;
    return record;
}

// Copies the characters without adding a terminator; for shorter texts it must already be in the
// record that parameterValue returns. A text that fills the whole array therefore gives a value
// with no terminator, which one of the cases below needs.
ParameterValue_s stringValue(const std::string& text)
{
    auto record = AttitudeServices::parameterValue(PID_AC_RW_WMM_GGT_TARGET_OBJ, PT_STRING);
    std::memcpy(record.value.stringValue, text.data(), std::min<std::size_t>(text.size(), PARAMETER_STRING_SIZE));
    return record;
}

class ConfigHandlerTest : public ::testing::Test {
protected:
    ConfigHandlerTest() : reader(&services.registry) {}

    // The messages that setting the record left, the buffer then emptied.
    std::vector<std::string> messagesOfSetting(const ParameterValue_s& record, bool expectAccepted)
    {
        // A non-fatal check, because the fatal assertions of GoogleTest can only be used in
        // functions returning void. The texts are still returned after a mismatch.
        EXPECT_EQ(services.config->setParameterValue(&record), expectAccepted);
        // Copied before the reset below, which would otherwise discard them.
        const std::vector<std::string> texts = services.texts();
        services.messages->resetMessageBuffer();
        return texts;
    }

    // Must stay declared before reader: members are constructed in declaration order, and reader
    // is given the address of this object's registry.
    AttitudeServices services;
    orvo::ConfigHandlerIF reader;
};

TEST_F(ConfigHandlerTest, RecordsThatDoNotFitTheTableAreRefusedWithTheirReason)
{
    // An identifier outside the table has no label, so the message ends without a name.
    EXPECT_EQ(messagesOfSetting(AttitudeServices::doubleValue(static_cast<ParameterID_e>(82), 0.0), false),
              std::vector<std::string>{"ConfigHandler: Invalid parameter ID for configuration parameter"});
    EXPECT_EQ(messagesOfSetting(AttitudeServices::parameterValue(PID_SC_INERTIA, static_cast<ParameterType_e>(12)),
                                false),
              std::vector<std::string>{"ConfigHandler: Invalid parameter type for configuration parameter"});

    // A value stored before a record of the wrong kind stays defined.
    messagesOfSetting(AttitudeServices::acceptedValue(PID_SC_INERTIA), true);
    // A wrong kind is refused before the store is touched, unlike a wrong value of the right kind,
    // which clears the parameter (see RefusedValueLeavesADefinedParameterUndefined). Two messages
    // result: the first names the parameter, the second the expected and the given kind.
    EXPECT_EQ(messagesOfSetting(AttitudeServices::doubleValue(PID_SC_INERTIA, 5.0), false),
              (std::vector<std::string>{
                  "ConfigHandler: Inconsistent parameter type for configuration parameter PID_SC_INERTIA",
                  "ConfigHandler: Expected parameter type is PT_MAT33 instead of PT_DOUBLE"}));
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(reader.getParameterValue(PID_SC_INERTIA), nullptr);
    EXPECT_EQ(reader.getParameterValue(PID_SC_INERTIA)->value.mat33Value[1][1], 1.0);
}

// One record to set and the second message expected from it. The first message is the same for
// every refusal apart from label and kind, so the test builds it.
struct ValueCase {
    const char* name;
    ParameterValue_s record;
    // Empty when the value is accepted.
    std::string detail;
};

// The cases share one handler and several use the same identifier in turn. That works because an
// accepted record replaces the earlier value and a refused one removes it, so no outcome depends
// on what came before. Limits are inclusive: 100 percent passes and 100.5 does not. A not-a-number
// passes as well, since it compares false with both limits.
TEST_F(ConfigHandlerTest, ValuesAreCheckedByKindAgainstTheirLimits)
{
    // The longest text that is accepted. One more character makes 256, which the case without
    // terminator uses.
    const std::string longText(255, 'x');
    // Some cases fix the order or form of a check. In "minimum checked first" the leading 1.25 is
    // already above the upper limit 1, yet the message is about -2 in the last row, so all
    // components are compared with the minimum before the maximum. 1234567 is printed as
    // 1.23457e+06, with six significant digits. For masks, a single vertex at the origin means no
    // mask and is accepted, while a single vertex at (0, 1) counts as one and falls below the
    // minimum of three.
    const ValueCase cases[] = {
        {"negative count", AttitudeServices::intValue(PID_ER_MAXNROFMESSAGES, PT_INT, -1),
         "Parameter value -1 [-] below lower allowed limit 0 [-]"},
        {"zero count", AttitudeServices::intValue(PID_ER_MAXNROFMESSAGES, PT_INT, 0), ""},
        {"percent 0", AttitudeServices::doubleValue(PID_SE_SUNREFPERCENT, 0.0), ""},
        {"percent 100", AttitudeServices::doubleValue(PID_SE_SUNREFPERCENT, 100.0), ""},
        {"percent 100.5", AttitudeServices::doubleValue(PID_SE_SUNREFPERCENT, 100.5),
         "Parameter value 100.5 [%] above upper allowed limit 100 [%]"},
        {"percent below", AttitudeServices::doubleValue(PID_SE_SUNREFPERCENT, -0.25),
         "Parameter value -0.25 [%] below lower allowed limit 0 [%]"},
        {"six digits", AttitudeServices::doubleValue(PID_SE_SUNREFPERCENT, 1234567.0),
         "Parameter value 1.23457e+06 [%] above upper allowed limit 100 [%]"},
        {"not a number", AttitudeServices::doubleValue(PID_SE_SUNREFPERCENT, NOT_A_NUMBER), ""},
        {"angle at -180", AttitudeServices::doubleValue(PID_AC_SA_ROT_MIN, -180.0), ""},
        {"angle below -180", AttitudeServices::doubleValue(PID_AC_SA_ROT_MIN, -180.5),
         "Parameter value -180.5 [deg] below lower allowed limit -180 [deg]"},
        {"antenna angle without limits", AttitudeServices::doubleValue(PID_AC_HGAELANGMIN, -1.0e9), ""},
        {"matrix component in third row",
         vectorValue(PID_RW_SC2RW, PT_MATRW, {0, 0, 1, 0, 1, 0, 1.5, 0, 0, 0, 0, 1}),
         "Parameter value 1.5 [-] above upper allowed limit 1 [-]"},
        {"minimum checked first",
         vectorValue(PID_RW_SC2RW, PT_MATRW, {1.25, 0, 1, 0, 1, 0, 1.5, 0, 0, 0, -2, 1}),
         "Parameter value -2 [-] below lower allowed limit -1 [-]"},
        {"vector component", vectorValue(PID_AG_SOLARARRAYSDIR, PT_VEC3, {0, -1.5, 0}),
         "Parameter value -1.5 [-] below lower allowed limit -1 [-]"},
        {"vector with a not-a-number", vectorValue(PID_AC_SA_ROT_ZREF, PT_VEC3, {NOT_A_NUMBER, 1, -1}), ""},
        {"wheel vector without limits", vectorValue(PID_AC_RWTORQUEMAX, PT_VECRW, {-5, 5, 1e6, -1e6}), ""},
        {"one segment", AttitudeServices::intValue(PID_SE_SLEWNROFSEG, PT_SLEWFIT, 1), ""},
        {"three segments", AttitudeServices::intValue(PID_SE_SLEWNROFSEG, PT_SLEWFIT, 3), ""},
        {"two segments", AttitudeServices::intValue(PID_SE_SLEWNROFSEG, PT_SLEWFIT, 2),
         "The only valid values are SF_1SEGMENT and SF_3SEGMENT"},
        {"path 0", AttitudeServices::intValue(PID_SE_SLEWPATH, PT_SLEWPATH, 0), ""},
        {"path 3", AttitudeServices::intValue(PID_SE_SLEWPATH, PT_SLEWPATH, 3), ""},
        {"path 4", AttitudeServices::intValue(PID_SE_SLEWPATH, PT_SLEWPATH, 4),
         "The only valid values are SP_SUN_LINE_MX, SP_SUN_LINE_PX, SP_EIGEN_AXIS and SP_SUN_LINE_XY_MY"},
        {"path -1", AttitudeServices::intValue(PID_SE_SLEWPATH, PT_SLEWPATH, -1),
         "The only valid values are SP_SUN_LINE_MX, SP_SUN_LINE_PX, SP_EIGEN_AXIS and SP_SUN_LINE_XY_MY"},
        {"severity 0", AttitudeServices::intValue(PID_ER_SEVERITYTHRESHOLD, PT_SEVERITY, 0),
         "The only valid values are MS_DEBUG, MS_INFO, MS_WARNING, MS_ERROR and MS_FATAL"},
        {"severity 5", AttitudeServices::intValue(PID_ER_SEVERITYTHRESHOLD, PT_SEVERITY, 5), ""},
        {"severity 6", AttitudeServices::intValue(PID_ER_SEVERITYTHRESHOLD, PT_SEVERITY, 6),
         "The only valid values are MS_DEBUG, MS_INFO, MS_WARNING, MS_ERROR and MS_FATAL"},
        {"text of 255", stringValue(longText), ""},
        {"text without terminator", stringValue(longText + "y"),
         "Parameter value " + longText + "y greater than maxium allowed limit 255"},
        {"no mask", maskValue({}), ""},
        {"mask at the origin", maskValue({{0.0, 0.0}}), ""},
        {"one vertex elsewhere", maskValue({{0.0, 1.0}}), "Mask number of vertices 1 below minimum required 3"},
        {"two vertices", maskValue({{0.0, 0.0}, {10.0, 5.0}}), "Mask number of vertices 2 below minimum required 3"},
        {"three vertices", maskValue({{0.0, 0.0}, {10.0, 5.0}, {-10.0, 5.0}}), ""},
    };
    for (const ValueCase& valueCase : cases) {
        SCOPED_TRACE(valueCase.name);
        const ParameterID_e id = valueCase.record.parameterId;
        // An empty detail stands for acceptance, so a refusal case always has to give its text.
        const bool accepted = valueCase.detail.empty();
        const std::vector<std::string> texts = messagesOfSetting(valueCase.record, accepted);
        // Reading back shows the effect on the store and not just the return value: after "percent
        // 100" the parameter is defined, and "percent 100.5" must leave it undefined.
        EXPECT_EQ(reader.getParameterValue(id) != nullptr, accepted);
        if (accepted) {
            EXPECT_TRUE(texts.empty());
        } else {
            const std::string label = orvo::ConfigHandler::getParameterLabel(id);
            const std::string kind = orvo::ConfigHandler::getParameterTypeLabel(valueCase.record.parameterType);
            const std::string error = "Invalid value for configuration parameter " + label + " of type " + kind;
            // Comparing the whole list also fixes the order and rules out extra messages.
            const std::vector<std::string> expected = {"ConfigHandler: " + error, "ConfigHandler: " + valueCase.detail};
            EXPECT_EQ(texts, expected);
        }
    }
}

// Setting 5 and then -1 does not keep the 5: a failed value check leaves the parameter without a
// value, so that later readers fail instead of using an outdated setting.
TEST_F(ConfigHandlerTest, RefusedValueLeavesADefinedParameterUndefined)
{
    messagesOfSetting(AttitudeServices::intValue(PID_ER_MAXNROFMESSAGES, PT_INT, 5), true);
    EXPECT_EQ(reader.getParameterIntValue(PID_ER_MAXNROFMESSAGES, "ER_MAXNROFMESSAGES"), 5);
    messagesOfSetting(AttitudeServices::intValue(PID_ER_MAXNROFMESSAGES, PT_INT, -1), false);
    EXPECT_EQ(reader.getParameterValue(PID_ER_MAXNROFMESSAGES), nullptr);
    // The inner handler compares the text and then rethrows, which lets the outer check still see
    // the exception's type. Without the rethrow, the outer check would report that nothing was
    // thrown.
    EXPECT_THROW(
        {
            try {
                reader.getParameterIntValue(PID_ER_MAXNROFMESSAGES, "ER_MAXNROFMESSAGES");
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Cannot get configuration parameter ER_MAXNROFMESSAGES");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(ConfigHandlerTest, MasksReadBackWithTheirVertexCount)
{
    // Starts at a value that no mask can have, so the 0 below must have been written by the
    // getter.
    int count = -1;
    messagesOfSetting(maskValue({{0.0, 0.0}}), true);
    // A mask at the origin is defined but has no vertices: the result is not null while the count
    // is 0. An undefined mask must be told apart by other means than the count.
    EXPECT_NE(reader.getParameterMaskValue(PID_AC_HGASHADEMASK, "AC_HGASHADEMASK", count), nullptr);
    EXPECT_EQ(count, 0);

    messagesOfSetting(maskValue({{0.0, 0.0}, {10.0, 5.0}, {-10.0, 5.0}}), true);
    const auto vertices = reader.getParameterMaskValue(PID_AC_HGASHADEMASK, "AC_HGASHADEMASK", count);
    // Fatal, because the lines below read the vertex at index 2.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(vertices[2].azimuth, -10.0);
    EXPECT_EQ(vertices[2].elevation, 5.0);
}

TEST_F(ConfigHandlerTest, TypedGettersReadTheValueOfTheirKind)
{
    // Gives every parameter an acceptable value first; the four records set afterwards replace
    // some of them with recognisable numbers. The getters for other parameters therefore read what
    // defineAllParameters stored.
    services.defineAllParameters();
    ASSERT_TRUE(services.config->checkAllValuesDefined());
    messagesOfSetting(AttitudeServices::doubleValue(PID_AC_FLIPMARGIN, 12.5), true);
    messagesOfSetting(stringValue("EARTH"), true);
    messagesOfSetting(vectorValue(PID_AC_SA_ROT_ZREF, PT_VEC3, {0.5, -0.5, 1}), true);
    // Twelve numbers in rows of three: the seventh is 1 and returns as wheels[2][0], the twelfth
    // is 0.5 and returns as wheels[3][2]. A getter that mixed up rows and columns would fail here.
    messagesOfSetting(vectorValue(PID_RW_SC2RW, PT_MATRW, {0, 0, 1, 0, 1, 0, 1, 0, 0, 0.5, 0.5, 0.5}), true);

    EXPECT_FALSE(reader.getParameterBoolValue(PID_AG_FILLGAPSSTARTANDEND, "AG_FILLGAPSSTARTANDEND"));
    EXPECT_EQ(reader.getParameterIntValue(PID_SE_SLEWNROFSEG, "SE_SLEWNROFSEG"), 1);
    EXPECT_EQ(reader.getParameterDoubleValue(PID_AC_FLIPMARGIN, "AC_FLIPMARGIN"), 12.5);
    EXPECT_EQ(reader.getParameterStringValue(PID_AC_RW_WMM_GGT_TARGET_OBJ, "AC_RW_WMM_GGT_TARGET_OBJ"), "EARTH");
    double vector[3] = {};
    reader.getParameterVec3Value(PID_AC_SA_ROT_ZREF, "AC_SA_ROT_ZREF", vector);
    EXPECT_EQ(vector[1], -0.5);
    double inertia[3][3] = {};
    reader.getParameterMat33Value(PID_SC_INERTIA, "SC_INERTIA", inertia);
    EXPECT_EQ(inertia[2][2], 1.0);
    EXPECT_EQ(inertia[2][1], 0.0);
    double wheels[4][3] = {};
    reader.getParameterMatRwValue(PID_RW_SC2RW, "RW_SC2RW", wheels);
    EXPECT_EQ(wheels[2][0], 1.0);
    EXPECT_EQ(wheels[3][2], 0.5);
    // Filled with ones so that the expected 0 cannot be left over from the initialisation.
    double torques[4] = {1, 1, 1, 1};
    reader.getParameterVecRwValue(PID_AC_RWTORQUEMAX, "AC_RWTORQUEMAX", torques);
    EXPECT_EQ(torques[3], 0.0);
    // Unit and limits come from the parameter table and not from the stored value.
    EXPECT_STREQ(reader.getParameterUnit(PID_AC_FLIPACCELERATION), "deg/s^2");
    EXPECT_EQ(reader.getParameterInfo(PID_AC_FLIPMARGIN)->doubleMin, 0.0);
}

TEST_F(ConfigHandlerTest, UndefinedParameterRaisesWithTheCallersContext)
{
    double inertia[3][3] = {};
    try {
        reader.getParameterMat33Value(PID_SC_INERTIA, "SC_INERTIA", inertia);
        // Reached only if the getter returns normally; without it a getter that did not throw
        // would pass unnoticed.
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // The exception carries the name passed by the caller, not the label of the identifier,
        // which would begin with PID_.
        EXPECT_STREQ(error.what(), "Cannot get configuration parameter SC_INERTIA");
    }
}

TEST_F(ConfigHandlerTest, IdentifiersOutsideTheTableAnswerNothing)
{
    const auto outside = static_cast<ParameterID_e>(82);
    const auto negative = static_cast<ParameterID_e>(-1);
    services.defineAllParameters();
    // Clears the buffer so that the count of 0 below covers the getters alone.
    services.messages->resetMessageBuffer();

    EXPECT_EQ(reader.getParameterValue(outside), nullptr);
    EXPECT_EQ(reader.getParameterValue(negative), nullptr);
    EXPECT_STREQ(reader.getParameterUnit(outside), "");
    EXPECT_STREQ(reader.getParameterUnit(negative), "");
    // A getter that returns a number has no value to spare for "undefined", so it throws where
    // getParameterValue answers null.
    EXPECT_THROW(reader.getParameterDoubleValue(outside, "OUTSIDE"), std::runtime_error);
    EXPECT_EQ(services.messages->getTotalNrOfMessages(), 0);

    // Unlike the getters above, this one also leaves a message for a bad identifier.
    EXPECT_EQ(reader.getParameterInfo(outside), nullptr);
    EXPECT_EQ(services.texts(),
              std::vector<std::string>{"ConfigHandler: Invalid parameter ID for configuration parameter"});
}

// The third of five records has a negative accuracy. The two before it stay set, and the two after
// it are not reached.
TEST_F(ConfigHandlerTest, SettingSeveralStopsAtTheFirstRefusedRecord)
{
    const ParameterValue_s records[] = {
        AttitudeServices::doubleValue(PID_SE_DURATIONMIN, 1.0),
        AttitudeServices::doubleValue(PID_SE_DURATIONMAX, 2.0),
        AttitudeServices::doubleValue(PID_SE_ACCURACY, -3.0),
        AttitudeServices::doubleValue(PID_SE_MARGINPERCENT, 4.0),
        AttitudeServices::doubleValue(PID_SE_MARGINDELTA, 5.0),
    };
    EXPECT_FALSE(services.config->setParameterValues(5, records));
    EXPECT_NE(reader.getParameterValue(PID_SE_DURATIONMIN), nullptr);
    EXPECT_NE(reader.getParameterValue(PID_SE_DURATIONMAX), nullptr);
    EXPECT_EQ(reader.getParameterValue(PID_SE_ACCURACY), nullptr);
    EXPECT_EQ(reader.getParameterValue(PID_SE_MARGINPERCENT), nullptr);
    EXPECT_EQ(reader.getParameterValue(PID_SE_MARGINDELTA), nullptr);
    const std::vector<std::string> texts = services.texts();
    // Two messages come from the refused value itself and two from the interrupted series, so the
    // latter are at indices 2 and 3. The position in the text counts from one.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], "ConfigHandler: Configuration interrupted due to invalid parameter (nr. 3 of 5)");
    EXPECT_EQ(texts[3], "ConfigHandler: All previous parameters were successfully configured");

    // A count of zero succeeds with nothing to set.
    EXPECT_TRUE(services.config->setParameterValues(0, records));
    // Starts at the fourth record, just past the refused one, as a caller would to resume.
    EXPECT_TRUE(services.config->setParameterValues(2, records + 3));
    EXPECT_NE(reader.getParameterValue(PID_SE_MARGINDELTA), nullptr);
}

TEST_F(ConfigHandlerTest, AllValuesMustBeDefined)
{
    EXPECT_FALSE(reader.checkAllValuesDefined());
    const std::string undefined = "ConfigHandler: Invalid configuration due to undefined parameter ";
    // Nothing is defined yet, but a single message appears: the check stops at the first undefined
    // parameter.
    EXPECT_EQ(services.texts(), std::vector<std::string>{undefined + "PID_ER_MAXNROFMESSAGES"});
    services.messages->resetMessageBuffer();

    services.defineAllParameters();
    EXPECT_EQ(services.messages->getTotalNrOfMessages(), 0);
    // Uses a refusal to make exactly one parameter undefined again, since a failed value check
    // clears it. The completeness check must then name this one.
    messagesOfSetting(AttitudeServices::doubleValue(PID_ED_GENERATETIMESTEP, -1.0), false);
    EXPECT_FALSE(services.config->checkAllValuesDefined());
    EXPECT_EQ(services.texts(), std::vector<std::string>{undefined + "PID_ED_GENERATETIMESTEP"});
    messagesOfSetting(AttitudeServices::doubleValue(PID_ED_GENERATETIMESTEP, 1.0), true);
    EXPECT_TRUE(reader.checkAllValuesDefined());
}

TEST_F(ConfigHandlerTest, MissionAndRelativeTimeEventName)
{
    // Starts with a mission other than the default, so that MISSION_GENERIC has to come from the
    // handler.
    Mission_e mission = MISSION_HERON;
    EXPECT_TRUE(services.config->getMissionID(mission));
    EXPECT_EQ(mission, MISSION_GENERIC);
    EXPECT_TRUE(services.config->setMissionID(MISSION_TERN));
    EXPECT_TRUE(services.config->getMissionID(mission));
    EXPECT_EQ(mission, MISSION_TERN);

    EXPECT_EQ(services.config->getRelTimeEventName(), "");
    services.config->setRelTimeEventName("ORB_START");
    // An empty name is ignored and does not clear the one already set.
    services.config->setRelTimeEventName("");
    EXPECT_EQ(services.config->getRelTimeEventName(), "ORB_START");
}

// An empty registry makes the reader treat parameters as undefined: pointers are null, the
// completeness check fails and typed getters throw. The unit is still given, because it does not
// depend on a handler.
TEST(ConfigHandlerIFTest, WithoutAConfigurationHandlerEveryParameterIsUndefined)
{
    orvo::ModuleRegistry registry;
    orvo::ConfigHandlerIF reader(&registry);
    EXPECT_EQ(reader.config(), nullptr);
    EXPECT_EQ(reader.getParameterValue(PID_SC_INERTIA), nullptr);
    EXPECT_EQ(reader.getParameterInfo(PID_SC_INERTIA), nullptr);
    EXPECT_FALSE(reader.checkAllValuesDefined());
    EXPECT_THROW(reader.getParameterBoolValue(PID_ED_USECACHE, "ED_USECACHE"), std::runtime_error);
    EXPECT_STREQ(reader.getParameterUnit(PID_SC_INERTIA), "kg*m^2");
}

} // namespace

} // namespace config_handler_test
