// The power columns of the joint run's simulation data file, worked out by hand from the
// simplified solar-array model with the row's own solar flux and Sun elevation.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OrchestratorHeronRig.h"

namespace fs = std::filesystem;

namespace {

// The array of the scenario: 10 m2 of cells converting 30 % of the flux, 90 % of which reaches
// the bus less 20 W of auxiliary losses; the ceiling lies far above any power of the kit.
const double AREA = 10.0;
const double CELL_EFFICIENCY = 0.3;
const double ARRAY_EFFICIENCY = 0.9;
const double AUXILIARY_LOSSES = 20.0;
const char POWER_CONFIGURATION[] = "Power_algorithm: HERON_SIMPLIFIED_MODEL\n"
                                   "Power_model: SA_AREA 10\n"
                                   "Power_model: SA_EFFICIENCY 0.9\n"
                                   "Power_model: SA_AUXLOSSES 20\n"
                                   "Power_model: SA_MAXPOWER 1000000\n"
                                   "Resource: PM_SA_CELL_EFFICIENCY 0.3\n";

// The session scenario with the simplified array model added to its configuration, and an
// instrument timeline that keeps the planning engine stepping up to its 20:00 end (the engine
// stops stepping once its last entry has run).
class PlanManagerEngineExPowerTest : public OrchestratorHeronRig {
protected:
    std::string scenarioDirectory() override
    {
        std::ofstream(folder / "heron.itl", std::ios::app) << "2-Mar-2015_20:00:00 MAG ON\n";
        const fs::path copy = folder / "scenario";
        fs::copy(SCENARIO_DIR, copy, fs::copy_options::recursive);
        std::ofstream(copy / "CONFIG" / "quor.cfg", std::ios::app) << POWER_CONFIGURATION;
        return copy.string() + "/";
    }
};

// The fields of one row of the simulation data file.
std::vector<std::string> fieldsOf(const std::string& row)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma = row.find(','); comma != std::string::npos; comma = row.find(',', from)) {
        fields.push_back(row.substr(from, comma - from));
        from = comma + 1;
    }
    fields.push_back(row.substr(from));
    return fields;
}

struct ArrayPower {
    double available;  // what the cells make of the flux
    double panels;     // what reaches the bus
};

// The simplified model: at a Sun elevation a over the array (e = pi/2 - a off its normal) the
// cells give sin(a) x flux x area x cell efficiency x k, with the edge loss
// k = cos e (1 - (1 - cos e)^n), n = 4 up to 45 degrees off the normal, else e / 15 degrees + 1;
// the bus gets that times the array efficiency less k x the auxiliary losses, or nothing.
ArrayPower simplifiedArrayPower(double flux, double elevationDegrees)
{
    const double elevation = std::max(0.0, elevationDegrees * M_PI / 180.0);
    const double offNormal = M_PI / 2.0 - elevation;
    const double c = std::cos(offNormal);
    const double n = std::fabs(offNormal) <= M_PI / 4.0 ? 4.0 : std::fabs(offNormal) / (M_PI / 12.0) + 1.0;
    const double k = c * (1.0 - std::pow(1.0 - c, n));
    const double available = std::sin(elevation) * flux * AREA * CELL_EFFICIENCY * k;
    const double losses = k * AUXILIARY_LOSSES;
    return {available, available > losses ? available * ARRAY_EFFICIENCY - losses : 0.0};
}

// Over 14:00 to 20:00 at half-hour steps: the rows at the attitude timeline's ends have no
// attitude and so a Sun elevation of 0 and no power; at 17:00 and 17:30 the Sun stands on the
// array normal and the cells give flux x area x cell efficiency; every row's power follows its
// own flux and elevation, the available power in column 10 and the bus power in column 11.
TEST_F(PlanManagerEngineExPowerTest, PowerColumnsFollowTheSimplifiedArrayModel)
{
    const std::string printed = executeWithDataFile(1800.0);
    const std::vector<std::string> rows = linesOf(fileContents(dataFile));
    ASSERT_EQ(rows.size(), 14u) << printed;

    int facingRows = 0;
    for (std::size_t index = 1; index < rows.size(); index++) {
        const std::vector<std::string> fields = fieldsOf(rows[index]);
        ASSERT_EQ(fields.size(), 15u) << rows[index];
        const double flux = std::stod(fields[1]);
        const double elevation = std::stod(fields[8]);
        EXPECT_GT(flux, 40.0) << rows[index];
        const ArrayPower expected = simplifiedArrayPower(flux, elevation);
        EXPECT_NEAR(std::stod(fields[9]), expected.available, 1e-9) << rows[index];
        EXPECT_NEAR(std::stod(fields[10]), expected.panels, 1e-9) << rows[index];
        if (fields[8] == "90") {
            facingRows++;
            EXPECT_NEAR(std::stod(fields[9]), flux * AREA * CELL_EFFICIENCY, 1e-9) << rows[index];
            EXPECT_NEAR(std::stod(fields[10]), flux * AREA * CELL_EFFICIENCY * ARRAY_EFFICIENCY - AUXILIARY_LOSSES,
                        1e-9)
                << rows[index];
        }
    }
    EXPECT_EQ(facingRows, 2);
    for (const std::size_t index : {std::size_t(1), rows.size() - 1}) {
        EXPECT_EQ(fieldsOf(rows[index])[3], "FALSE") << rows[index];
        EXPECT_EQ(fieldsOf(rows[index])[8], "0") << rows[index];
        EXPECT_EQ(fieldsOf(rows[index])[9], "0") << rows[index];
        EXPECT_EQ(fieldsOf(rows[index])[10], "0") << rows[index];
    }
}

}  // namespace
