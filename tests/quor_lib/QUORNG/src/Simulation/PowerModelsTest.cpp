/*
 * Runs the power models step by step, both directly and through the manager's static hooks, and
 * compares power, battery state and flags with values worked out by hand. The configuration is
 * global: a test sets parameters, calls initPowerModel, gives the array its sun angle and flux,
 * and then steps the model. Resources may also be defined between steps and take effect at the
 * next call. The fixture resets these globals and empties the process-wide manager, so that no
 * test sees the models of another.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CRPowerModelParams.h"
#include "CRResources.h"
#include "ConfigReader.h"
#include "InputReader.h"
#include "PowerModelFactory.h"
#include "PowerModelMgr.h"
#include "PowerModel_Default.h"
#include "PowerModel_Simplified.h"
#include "PowerModel_ZEMBLA.h"

using quorng::PowerModelFactory;
using quorng::PowerModelMgr;
using quorng::PowerModel_Simplified;
using quorng::PowerModel_ZEMBLA;

namespace {

const double kPi = 3.14159265358979323846;

// The models take the sun angle in radians, while getSolarPanelsAngle answers in degrees.
double degrees(double angle)
{
    return angle * kPi / 180.0;
}

// Every power-model parameter not given, no resources and no Init_PM record, as after reading
// a configuration without them; what a test sets goes back after it.
class PowerModelTest : public ::testing::Test {
protected:
    void SetUp() override { clearConfiguration(); }

    void TearDown() override
    {
        // The globals point into members of this fixture, which die with it, so they are cleared
        // before anything else can read them.
        clearConfiguration();
        // The manager is one per process and would otherwise carry a registered model into the
        // next test.
        PowerModelMgr::instance()->removePowerModels();
    }

    static void clearConfiguration()
    {
        for (double& parameter : CRPowerModelParamerList) {
            // A model reads -1 as not given and falls back to its own rule, for instance
            // efficiency 1 or no discharge limit.
            parameter = -1.0;
        }
        CRPowerAlgorithm = 0;
        CRResource = nullptr;
        CRNrOfResources = 0;
        IRInitPowerModelParams = nullptr;
        IRNrOfInitPowerModelParams = 0;
    }

    static void setParameter(int parameter, double value) { CRPowerModelParamerList[parameter] = value; }

    // A spacecraft-level resource whose value applies at the current step.
    void defineResource(int resource, double value)
    {
        // Each record is allocated by itself, so its address stays valid when the vector grows and
        // the pointers handed out earlier still hold.
        resources_.push_back(std::make_unique<CRResource_t>());
        CRResource_t* definition = resources_.back().get();
        *definition = CRResource_t{};
        definition->resource = resource;
        definition->itemType = CR_RES_ITEM_NONE;
        definition->valueSet = 1;
        definition->currentValue.valueType = CR_VALUE_REAL;
        definition->currentValue.realValue = value;
        resourcePointers_.push_back(definition);
        // Adding a pointer can move the array, so the global is set again after each addition.
        CRResource = resourcePointers_.data();
        CRNrOfResources = static_cast<int>(resourcePointers_.size());
    }

    // The timeline's Init_PM record of the battery's depth of discharge (percent).
    void initialDepthOfDischarge(double value)
    {
        initialDoD_ = IRInitPowerModelParam_t{1, value};
        // The reader's global is an array of pointers; the address of this single member serves as
        // an array of one.
        initialPointer_ = &initialDoD_;
        IRInitPowerModelParams = &initialPointer_;
        IRNrOfInitPowerModelParams = 1;
    }

    struct Flags {
        bool overdraw = false;
        bool maxDischarge = false;
        bool soft = false;
        bool hard = false;
    };

    // One step of the model under an average load; answers the available power.
    static double step(quorng::IPowerModel& model, double load, double duration, Flags* flags)
    {
        // Average, peak and low are the same load, so a result does not depend on which of them
        // the model reads.
        TEValue3_t total = {load, load, load};
        double available = 0.0;
        // The flags belong to the caller and keep their values between steps, so a test can see
        // whether the model clears one as well as whether it raises it.
        model.updatePowerModel(duration, &total, &available, &flags->overdraw, &flags->maxDischarge, &flags->soft,
                               &flags->hard);
        return available;
    }

    std::vector<std::unique_ptr<CRResource_t>> resources_;
    std::vector<CRResource_t*> resourcePointers_;
    IRInitPowerModelParam_t initialDoD_ = {};
    IRInitPowerModelParam_t* initialPointer_ = nullptr;
};

TEST_F(PowerModelTest, ManagerWithoutModelsAnswersNothingAvailable)
{
    PowerModelMgr* manager = PowerModelMgr::instance();
    EXPECT_FALSE(manager->isAvailable());
    EXPECT_FALSE(manager->hasBattery());
    EXPECT_EQ(manager->getBatteryDoD(), 0.0);
    EXPECT_EQ(manager->getSolarPanelsPower(), 0.0);
    // Values other than zero show that an update without models leaves both the power and the
    // flags as they were, rather than resetting them.
    QUORBool_t flags[4] = {1, 0, 1, 0};
    double available = 5.0;
    TEValue3_t total = {};
    EXPECT_EQ(PowerModelMgr::QUORNG_PowerModel_update(60.0, &total, &available, &flags[0], &flags[1], &flags[2],
                                                      &flags[3]),
              0);
    EXPECT_EQ(available, 5.0);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[2], 1);
}

TEST_F(PowerModelTest, FactoryBuildsTheConfiguredModelAndReplacesTheOneBefore)
{
    struct Case {
        int algorithm;
        bool available;
        bool battery;
    };
    // Algorithms 1 and 2 give an available model, and only 2 has a battery. The unknown 7 ends
    // like 0, with nothing available.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {7, false, false}};
    for (const Case& c : cases) {
        CRPowerAlgorithm = c.algorithm;
        PowerModelFactory::registerPowerModels();
        PowerModelMgr::QUORNG_PowerModel_init();
        EXPECT_EQ(PowerModelMgr::QUORNG_PowerModel_isAvailable(), c.available ? 1 : 0) << c.algorithm;
        EXPECT_EQ(PowerModelMgr::QUORNG_PowerModel_hasBattery(), c.battery ? 1 : 0) << c.algorithm;
    }
    // Four registrations leave one model: each load counts once.
    TEValue3_t total = {};
    TEValue3_t load = {10.0, 12.0, 8.0};
    // The last case registered algorithm 7, which reports no available model, yet the load is
    // still summed. A second model left behind would make the average 20.
    PowerModelMgr::QUORNG_PowerModel_addExperimentPowerLoad(&total, &load);
    EXPECT_EQ(total.average, 10.0);
    EXPECT_EQ(total.peak, 12.0);
    EXPECT_EQ(total.low, 8.0);
}

TEST_F(PowerModelTest, DefaultModelTakesTotalPowerAsAvailableAndOverdrawsBelowTheLoad)
{
    quorng::PowerModel_Default model;
    Flags flags;
    flags.soft = true;
    TEValue3_t total = {120.0, 120.0, 120.0};
    double available = 3.0;
    model.updatePowerModel(60.0, &total, &available, &flags.overdraw, &flags.maxDischarge, &flags.soft,
                           &flags.hard);
    EXPECT_EQ(available, 3.0) << "without TOTAL_POWER nothing changes";
    EXPECT_TRUE(flags.soft);

    // The model adds the resource to the value passed in, 3 + 100 = 103. That is below the load of
    // 120, so the power is overdrawn, and the soft flag raised earlier is cleared.
    defineResource(TOTAL_POWER, 100.0);
    model.updatePowerModel(60.0, &total, &available, &flags.overdraw, &flags.maxDischarge, &flags.soft,
                           &flags.hard);
    EXPECT_EQ(available, 103.0);
    EXPECT_TRUE(flags.overdraw);
    EXPECT_FALSE(flags.soft);
    // A load of 80 lies below the resource's 100 alone, so the flag clears whatever has gathered
    // in available over the calls.
    total.average = 80.0;
    model.updatePowerModel(60.0, &total, &available, &flags.overdraw, &flags.maxDischarge, &flags.soft,
                           &flags.hard);
    EXPECT_FALSE(flags.overdraw);
}

TEST_F(PowerModelTest, ZemblaArrayPowerFollowsTheSunAspectAngle)
{
    struct Case {
        double angle;
        double power;
    };
    // The power is area times flux times the sine of the angle, 2 * 100 * sin(150) = 100, with a
    // cut to zero past 150 degrees. At 150.5 degrees the sine alone would still give about 98.5.
    const Case cases[] = {{90.0, 200.0}, {150.0, 100.0}, {150.5, 0.0}, {180.0, 0.0}, {30.0, 100.0}, {0.0, 0.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(PowerModel_ZEMBLA::calculateAvalPowerFromSA(2.0, degrees(c.angle), 100.0), c.power, 1e-9)
            << c.angle;
    }
}

TEST_F(PowerModelTest, ZemblaArrayAppliesEfficiencyAndMaximumAndReportsDegrees)
{
    setParameter(CR_PM_SA_AREA, 2.0);
    setParameter(CR_PM_SA_EFFICIENCY, 0.5);
    setParameter(CR_PM_SA_MAXPOWER, 80.0);
    PowerModel_ZEMBLA model;
    model.initPowerModel();
    model.setPowerModelSolarPanelSSA(true, degrees(90.0), 100.0);
    Flags flags;
    // The array yields 2 * 100 = 200 W, efficiency 0.5 leaves 100 W and the maximum caps that at
    // 80 W. The getter below answers the 200 W from before both reductions.
    EXPECT_NEAR(step(model, 10.0, 60.0, &flags), 80.0, 1e-9);
    EXPECT_NEAR(model.getSolarPanelsAvailablePower(), 200.0, 1e-9);
    EXPECT_NEAR(model.getSolarPanelsAngle(), 90.0, 1e-9);
    EXPECT_EQ(model.getSolarPanelsFlux(), 100.0);
    EXPECT_EQ(model.getSolarPanelsArea(), 2.0);

    // A given TOTAL_POWER takes the place of the array: the step answers 55 W, and the angle and
    // power of the panels are reported as 0.
    defineResource(TOTAL_POWER, 55.0);
    EXPECT_EQ(step(model, 10.0, 60.0, &flags), 55.0);
    EXPECT_EQ(model.getSolarPanelsAngle(), 0.0);
    EXPECT_EQ(model.getSolarPanelsAvailablePower(), 0.0);
}

TEST_F(PowerModelTest, ParametersNotGivenLeaveThePhysicsUnlimited)
{
    setParameter(CR_PM_SA_AREA, 2.0);
    setParameter(CR_PM_BATTERY_CAPACITY, 100.0);
    PowerModel_ZEMBLA model;
    model.initPowerModel();
    model.setPowerModelSolarPanelSSA(true, degrees(90.0), 100.0);
    Flags flags;
    // The surplus of 150 W for an hour exceeds the whole capacity of 100 Wh, so the battery ends
    // full whatever charge it started with.
    EXPECT_NEAR(step(model, 50.0, 3600.0, &flags), 200.0, 1e-9) << "no maximum power, efficiency 1";
    EXPECT_EQ(model.getBatteryDoD(), 0.0);
    model.setPowerModelSolarPanelSSA(true, degrees(180.0), 100.0);
    // At 180 degrees the array gives nothing, and 100 W for an hour takes exactly the 100 Wh held.
    // Any loss or discharge limit would change the depth of discharge or the flags below.
    step(model, 100.0, 3600.0, &flags);
    EXPECT_EQ(model.getBatteryDoD(), 100.0) << "no discharge limit, efficiency 1";
    EXPECT_TRUE(flags.overdraw);
    EXPECT_FALSE(flags.maxDischarge);
    EXPECT_FALSE(flags.soft) << "no depth-of-discharge limits";
    EXPECT_FALSE(flags.hard);
}

TEST_F(PowerModelTest, ZemblaBatteryChargesAndDischargesWithinItsLimits)
{
    setParameter(CR_PM_BATTERY_CAPACITY, 100.0);
    setParameter(CR_PM_BATTERY_DOD_SOFT_LIMIT, 20.0);
    setParameter(CR_PM_BATTERY_DOD_HARD_LIMIT, 40.0);
    setParameter(CR_PM_BATTERY_MAX_DISCHARGE_POWER, 20.0);
    setParameter(CR_PM_BATTERY_DISCHARGE_EFF, 1.0);
    setParameter(CR_PM_BATTERY_CHARGE_EFF, 0.5);
    setParameter(CR_PM_SA_AREA, 1.0);
    // The starting depth has to be in place before initPowerModel, which takes the battery's first
    // charge from it: 30 % of 100 Wh used leaves 70 Wh.
    initialDepthOfDischarge(30.0);
    PowerModel_ZEMBLA model;
    model.initPowerModel();
    EXPECT_TRUE(model.hasBattery());
    EXPECT_NEAR(model.getBatteryDoD(), 30.0, 1e-9) << "Init_PM starts the battery at 70 %";

    // 50 W of load without sun, capped at 20 W of discharge: 20 Wh in an hour.
    Flags flags;
    step(model, 50.0, 3600.0, &flags);
    EXPECT_NEAR(model.getBatteryDoD(), 50.0, 1e-9);
    EXPECT_TRUE(flags.maxDischarge);
    EXPECT_TRUE(flags.soft);
    EXPECT_TRUE(flags.hard);
    // The discharge cap leaves 30 W of the load uncovered, yet this flag stays down because the
    // battery still holds 50 Wh; maxDischarge reports the cap instead.
    EXPECT_FALSE(flags.overdraw);

    // 100 W of sun over 20 W of load charge 40 W at half efficiency: 10 Wh in 15 minutes.
    model.setPowerModelSolarPanelSSA(true, degrees(90.0), 100.0);
    flags = Flags();
    step(model, 20.0, 900.0, &flags);
    EXPECT_NEAR(model.getBatteryDoD(), 40.0, 1e-9);
    EXPECT_FALSE(flags.maxDischarge);
    EXPECT_TRUE(flags.hard) << "at the hard limit";
    // A day of charging leaves the battery full.
    step(model, 20.0, 86400.0, &flags);
    EXPECT_EQ(model.getBatteryDoD(), 0.0);

    // Discharging below empty stays empty and raises the first flag.
    model.setPowerModelSolarPanelSSA(true, 0.0, 0.0);
    flags = Flags();
    // The load equals the discharge limit, so the cap does not cut it. It asks for 480 Wh in the
    // day, far more than the 100 Wh held, and the charge stops at zero.
    step(model, 20.0, 86400.0, &flags);
    EXPECT_EQ(model.getBatteryDoD(), 100.0);
    EXPECT_TRUE(flags.overdraw);
}

TEST_F(PowerModelTest, ZemblaWithoutCapacityHasNoBatteryAndOverdrawsBelowTheLoad)
{
    setParameter(CR_PM_SA_AREA, 1.0);
    PowerModel_ZEMBLA model;
    model.initPowerModel();
    model.setPowerModelSolarPanelSSA(true, degrees(90.0), 100.0);
    EXPECT_FALSE(model.hasBattery());
    EXPECT_EQ(model.getBatteryDoD(), 0.0);
    Flags flags;
    step(model, 150.0, 60.0, &flags);
    EXPECT_TRUE(flags.overdraw);
    // The same flags go in again, so the model itself has to clear the overdraw once the 100 W of
    // the array cover the load.
    step(model, 50.0, 60.0, &flags);
    EXPECT_FALSE(flags.overdraw);

    // The capacity resource gives it a battery, full from the configured charge of 0: empty.
    defineResource(PM_BATTERY_CAPACITY, 200.0);
    // No second initPowerModel is needed: the capacity resource counts from the moment it is
    // defined.
    EXPECT_TRUE(model.hasBattery());
    EXPECT_EQ(model.getBatteryDoD(), 100.0);
}

TEST_F(PowerModelTest, SimplifiedArrayNeedsAValidAngleAndACellEfficiency)
{
    setParameter(CR_PM_SA_AREA, 2.0);
    setParameter(CR_PM_SA_AUXLOSSES, 10.0);
    PowerModel_Simplified model;
    model.initPowerModel();
    Flags flags;
    model.setPowerModelSolarPanelSSA(true, degrees(90.0), 100.0);
    // Without a cell efficiency the answer is 0 and not -10: the losses do not push the power
    // below zero.
    EXPECT_EQ(step(model, 0.0, 60.0, &flags), 0.0) << "no cell efficiency";
    defineResource(PM_SA_CELL_EFFICIENCY, 0.5);
    model.setPowerModelSolarPanelSSA(false, degrees(90.0), 100.0);
    EXPECT_EQ(step(model, 0.0, 60.0, &flags), 0.0) << "no valid angle";

    // Facing the sun: 100 W minus 10 W of losses.
    model.setPowerModelSolarPanelSSA(true, degrees(90.0), 100.0);
    EXPECT_NEAR(step(model, 0.0, 60.0, &flags), 90.0, 1e-9);
    // 30 degrees off: e = 60 degrees, c = 0.5, k = 0.5 (1 - 0.5^5); sin(30) = 0.5.
    const double k = 0.5 * (1.0 - std::pow(0.5, 5.0));
    model.setPowerModelSolarPanelSSA(true, degrees(30.0), 100.0);
    // Here k is 0.5 * 0.96875 = 0.484375. The cells give 0.5 * 100 * 2 * 0.5 = 50 W, and (50 - 10)
    // * k makes 19.375 W, so the losses shrink by k too.
    EXPECT_NEAR(step(model, 0.0, 60.0, &flags), 0.5 * 100.0 * 2.0 * 0.5 * k - k * 10.0, 1e-9);
    // 300 cells of 0.01 m2 make the area.
    setParameter(CR_PM_SA_CELL_AREA, 0.01);
    // The cell area is a parameter set after the first initialisation, so the model is initialised
    // again; the cell count is a resource and may follow later.
    model.initPowerModel();
    defineResource(PM_SA_CELL_COUNT, 300.0);
    model.setPowerModelSolarPanelSSA(true, degrees(90.0), 100.0);
    // The 3 m2 made of cells replace the configured 2 m2: 0.5 * 100 * 3 - 10 = 140 W.
    EXPECT_NEAR(step(model, 0.0, 60.0, &flags), 140.0, 1e-9);
    EXPECT_NEAR(model.getSolarPanelsArea(), 3.0, 1e-12);
}

TEST_F(PowerModelTest, SimplifiedBatteryCarriesDischargeLossesAndReportsABatteryWithoutCapacity)
{
    PowerModel_Simplified empty;
    empty.initPowerModel();
    // Unlike the ZEMBLA model, this one reports a battery even without a capacity, at a depth of
    // discharge of 0, and any load above the available power overdraws it.
    EXPECT_TRUE(empty.hasBattery());
    EXPECT_EQ(empty.getBatteryDoD(), 0.0);
    Flags flags;
    step(empty, 10.0, 60.0, &flags);
    EXPECT_TRUE(flags.overdraw);

    setParameter(CR_PM_BATTERY_CAPACITY, 100.0);
    setParameter(CR_PM_BATTERY_DISCHARGE_EFF, 0.5);
    setParameter(CR_PM_BATTERY_DISCHARGE_AUXLOSSES, 10.0);
    setParameter(CR_PM_BATTERY_CHARGE_EFF, 0.5);
    PowerModel_Simplified model;
    model.initPowerModel();
    // 60 W without sun: ((60 - 10) / 0.5 + 10) W = 110 W for 6 minutes, 11 Wh.
    flags = Flags();
    step(model, 60.0, 360.0, &flags);
    // With no initial charge given the battery starts full, so the 11 Wh taken out of 100 Wh are
    // the whole depth of discharge.
    EXPECT_NEAR(model.getBatteryDoD(), 11.0, 1e-9);
    EXPECT_FALSE(flags.overdraw);
    // The total power of 82 W over 60 W charges 11 W for an hour.
    defineResource(TOTAL_POWER, 82.0);
    // The surplus is 82 - 60 = 22 W, of which the charge efficiency of 0.5 stores 11 W, just what
    // the step before took out.
    EXPECT_EQ(step(model, 60.0, 3600.0, &flags), 82.0);
    EXPECT_NEAR(model.getBatteryDoD(), 0.0, 1e-9);
}

TEST_F(PowerModelTest, UpdateHookPassesTheFlagsBothWaysAndAnswersTheHardLimit)
{
    setParameter(CR_PM_BATTERY_CAPACITY, 100.0);
    setParameter(CR_PM_BATTERY_DOD_HARD_LIMIT, 10.0);
    CRPowerAlgorithm = PowerModelFactory::ZEMBLA_MODEL;
    PowerModelFactory::registerPowerModels();
    PowerModelMgr::QUORNG_PowerModel_init();
    TEValue3_t total = {100.0, 100.0, 100.0};
    double available = 0.0;
    // The first three flags go in raised. Only the first stays up, as the battery runs empty;
    // without a discharge limit or a soft limit the next two have to come back cleared.
    QUORBool_t flags[4] = {1, 1, 1, 0};
    // The load of 100 W for an hour uses up the whole 100 Wh, which is past the hard limit of 10
    // %, and the hook answers 1 for that.
    EXPECT_EQ(PowerModelMgr::QUORNG_PowerModel_update(3600.0, &total, &available, &flags[0], &flags[1], &flags[2],
                                                      &flags[3]),
              1);
    EXPECT_EQ(flags[0], 1) << "emptied";
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[3], 1);
    EXPECT_EQ(PowerModelMgr::QUORNG_PowerModel_getBatteryDoD(), 100.0);
}

}  // namespace
