/*
 * Checks how the Heron parser reads the wheel momentum target and the solar array angle of a
 * predefined block against limits held as configuration parameters. SetUp() stores those limits in
 * the rig and allows the reset on the block; the tests then read a metadata text, compare the
 * messages exactly and look at what the block has stored. Limits have to be in place before a
 * read, because the parser looks them up while reading. A wheel that passes is kept even when a
 * neighbour fails, so stored values are checked along with the messages.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"
#include "DialectMetadataRig.h"
#include "FDXmlParserHeron.h"

using orvo::ConfigDefinitions::ParameterValue_s;

namespace {

// A metadata element of the wheel momentum target's children, each on a line of its own from
// line 2.
std::string target(const std::vector<std::string>& children)
{
    std::string text = "<metadata><wheelMomentumTarget>";
    for (const std::string& child : children) {
        text += "\n" + child;
    }
    return text + "</wheelMomentumTarget></metadata>";
}

std::string wheel(const std::string& number, const std::string& value, const std::string& unit = "Nms")
{
    return "<wheel number='" + number + "' unit='" + unit + "'>" + value + "</wheel>";
}

std::string assembly(const std::string& x, const std::string& y, const std::string& z)
{
    return "<wheelAssembly unit='Nms'><x>" + x + "</x><y>" + y + "</y><z>" + z + "</z></wheelAssembly>";
}

// Gives all the wheels the same limit. The loop variable is a reference, as a copy would leave the
// record unchanged.
ParameterValue_s wheelLimits(orvo::ConfigDefinitions::ParameterID_e id, double value)
{
    ParameterValue_s record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_VECRW);
    for (double& component : record.value.vecRwValue) {
        component = value;
    }
    return record;
}

// Starts from limits under which a wheel momentum from 0 to 10, an assembly norm up to 5 and an
// array angle from -90 to 90 degrees pass. A test that needs other limits changes them before it
// reads.
class HeronEquipment : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready);
        rig.predefinedState();
        rig.setParameter(wheelLimits(orvo::ConfigDefinitions::PID_AC_RW_WMM_MOMENTUMMIN, 0.0));
        rig.setParameter(wheelLimits(orvo::ConfigDefinitions::PID_AC_RW_WMM_MOMENTUMMAX, 10.0));
        setMaxAssembly(5.0);
        rig.setParameter(AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_SA_ROT_MIN, -90.0));
        rig.setParameter(AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_SA_ROT_MAX, 90.0));
        // Without this the target node is refused as a whole, even when its wheels are valid.
        EXPECT_TRUE(rig.block->setAllowResetWheelMomentum(true));
    }

    // Kept apart from SetUp() so that a test can replace the limit later.
    void setMaxAssembly(double value)
    {
        rig.setParameter(AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_RW_WMM_MAXASSMOMENTUM, value));
    }

    // The stored reset values, each as its momentum or -1 when not set, and whether they are
    // an assembly vector; empty when none is stored.
    std::vector<double> resetValues() const
    {
        if (!rig.block->hasResetWheelMomentumValues()) {
            return {};
        }
        std::vector<double> values;
        // Entry i belongs to wheel i + 1. A momentum of 0 is a legal target, hence -1 for an entry
        // that is not set.
        const orvo::WMMReset_s* entries = rig.block->getResetWheelMomentumValues();
        for (int i = 0; i < 4; i++) {
            values.push_back(entries[i].set ? entries[i].momentum : -1.0);
        }
        // Added as a fifth number, so one comparison covers the values and their kind.
        values.push_back(rig.block->getResetRwAccMomIsAssMomentum() ? 1.0 : 0.0);
        return values;
    }

    DialectMetadataRig<orvo::FDXmlParserHeron> rig;
};

// An empty message list also means that the read must succeed.
struct TargetCase {
    std::string name;
    std::vector<std::string> children;
    Texts messages;
    // The reset values as resetValues() gives them.
    std::vector<double> stored;
};

} // namespace

TEST_F(HeronEquipment, WheelMomentumTargetsKeepTheValuesThatPassTheirChecks)
{
    // Both momentum limits are themselves allowed values. Of two entries for wheel 2 the first
    // stays, 5 and not 6. A wheel with the wrong unit is skipped, while wheel 3 after it is
    // stored. The context message comes once at the end, also when two children failed. An
    // assembly of 3, 4, 0 has the norm 5, exactly the maximum, and fills the first three entries.
    const std::vector<TargetCase> cases = {
        {"one wheel", {wheel("2", "5")}, {}, {-1.0, 5.0, -1.0, -1.0, 0.0}},
        {"limits and letter case", {wheel("1", "0", "nms"), wheel("4", "10")}, {}, {0.0, -1.0, -1.0, 10.0, 0.0}},
        {"wheel defined twice",
         {wheel("2", "5"), wheel("2", "6")},
         {predefinedError(3, "Wheel number already defined: 2"), PREDEFINED_CONTEXT},
         {-1.0, 5.0, -1.0, -1.0, 0.0}},
        {"wheel number out of range",
         {wheel("5", "5"), wheel("0", "5")},
         {predefinedError(2, "Invalid wheel number attribute value, must be in range 1 to 4"),
          predefinedError(3, "Invalid wheel number attribute value, must be in range 1 to 4"), PREDEFINED_CONTEXT},
         {}},
        {"wrong unit",
         {wheel("1", "5", "Nm"), wheel("3", "7")},
         {predefinedError(2, "Invalid wheel unit attribute value: Nm, must be Nms"), PREDEFINED_CONTEXT},
         {-1.0, -1.0, 7.0, -1.0, 0.0}},
        {"value out of range",
         {wheel("3", "11")},
         {predefinedError(2, "Invalid wheel node value: 11, must be in range 0 to 10"), PREDEFINED_CONTEXT},
         {}},
        {"value no number",
         {wheel("3", "fast")},
         {predefinedError(2, "Invalid real value fast"), parserInfo("When parsing wheel node value"),
          PREDEFINED_CONTEXT},
         {}},
        {"assembly beside wheels",
         {wheel("1", "1"), assembly("3", "4", "0")},
         {predefinedError(3, "wheelAssembly node not allowed if any wheel node has been defined"), PREDEFINED_CONTEXT},
         {1.0, -1.0, -1.0, -1.0, 0.0}},
        {"assembly at its maximum", {assembly("3", "4", "0")}, {}, {3.0, 4.0, 0.0, -1.0, 1.0}},
        {"nothing",
         {},
         {predefinedError(1, "wheelAssembly node or wheel nodes are required inside the wheelMomentumTarget node"),
          PREDEFINED_CONTEXT},
         {}},
    };
    for (const TargetCase& test : cases) {
        // Four unset entries clear what the case before stored; the cases that expect an empty
        // list depend on it. The temporary vector lives until the end of this statement.
        rig.block->setResetWheelMomentumValues(std::vector<orvo::WMMReset_s>(4, {false, 0.0}).data(), false);
        EXPECT_EQ(rig.read(target(test.children), PREDEFINED), test.messages.empty()) << test.name;
        EXPECT_EQ(rig.messages(), test.messages) << test.name;
        EXPECT_EQ(resetValues(), test.stored) << test.name;
    }
}

TEST_F(HeronEquipment, TheAssemblyNormIsCheckedAgainstItsMaximum)
{
    // The norm of 3, 4, 0 is the square root of 9 + 16, so 5. The maximum of 4.9 lies just below
    // it, although each component alone would be under the limit.
    setMaxAssembly(4.9);
    EXPECT_FALSE(rig.read(target({assembly("3", "4", "0")}), PREDEFINED));
    EXPECT_EQ(rig.messages(),
              (Texts{predefinedError(2, "Invalid wheelAssembly node vector norm value: 5, must be in range 0 to 4.9"),
                     PREDEFINED_CONTEXT}));
    EXPECT_EQ(resetValues(), std::vector<double>{});
}

TEST_F(HeronEquipment, ABlockThatAllowsNoResetTakesNoTarget)
{
    // The wheel in the text is valid, so the single finding is due to the block's setting.
    EXPECT_TRUE(rig.block->setAllowResetWheelMomentum(false));
    EXPECT_FALSE(rig.read(target({wheel("2", "5")}), PREDEFINED));
    EXPECT_EQ(rig.messages(), (Texts{predefinedError(1, "Node wheelMomentumTarget not allowed on block"),
                                     PREDEFINED_CONTEXT}));
    EXPECT_EQ(resetValues(), std::vector<double>{});
}

TEST_F(HeronEquipment, SolarArrayAnglesAreKeptInRadiansWithinTheLimits)
{
    // The upper limit itself passes, and 90 degrees are stored as pi / 2. The limits stay in
    // degrees, as the message for 90.5 further down shows.
    EXPECT_TRUE(rig.read("<metadata><solarArrays><fixedRotationAngle units='deg'>90</fixedRotationAngle>"
                         "</solarArrays></metadata>",
                         PREDEFINED));
    EXPECT_EQ(rig.messages(), Texts{});
    EXPECT_TRUE(rig.block->getSArotAngleIsFixed());
    EXPECT_DOUBLE_EQ(rig.block->getSArotAngle(), 1.5707963267948966);

    EXPECT_FALSE(rig.read("<metadata><solarArrays>\n<fixedRotationAngle units='deg'>90.5</fixedRotationAngle>"
                          "</solarArrays></metadata>",
                          PREDEFINED));
    EXPECT_EQ(rig.messages(), (Texts{predefinedError(2, "Angle must be between -90 and 90 degree"),
                                     parserInfo("When parsing Solar Array fixedRotationAngle"), PREDEFINED_CONTEXT}));
}

TEST_F(HeronEquipment, UndefinedLimitsAreFatalAndReadNothing)
{
    // One limit remains, so the two reads fail at different points: the wheels lack their minimum,
    // while the solar arrays have theirs and stop at the maximum.
    rig.keepOnlyParameter(AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_SA_ROT_MIN, -90.0));
    EXPECT_FALSE(rig.read(target({wheel("2", "5")}), PREDEFINED));
    EXPECT_EQ(rig.messages(),
              (Texts{"F FDXmlParser: Cannot get configuration parameter AC_RW_WMM_MOMENTUMMIN", PREDEFINED_CONTEXT}));
    EXPECT_EQ(resetValues(), std::vector<double>{});

    // 0 degrees lies within the usual limits, so the refusal comes from the undefined one and not
    // from the angle.
    EXPECT_FALSE(rig.read("<metadata><solarArrays><fixedRotationAngle units='deg'>0</fixedRotationAngle>"
                          "</solarArrays></metadata>",
                          PREDEFINED));
    EXPECT_EQ(rig.messages(),
              (Texts{"F FDXmlParser: Cannot get configuration parameter PID_AC_SA_ROT_MAX", PREDEFINED_CONTEXT}));
    EXPECT_FALSE(rig.block->getSArotAngleIsFixed());
}
