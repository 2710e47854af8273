/*
 * Checks the CSV trace written from an engine fed with made-up samples: the header, which times
 * give a row, the number format, the time text and the failure to open a file. A row is made by
 * updating the engine first and then passing the same time and quaternion to the writer together
 * with that engine. The writer lives in an inner scope that ends before the file is read back and
 * split into fields.
 */
#include <cmath>
#include <fstream>
#include <ios>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MomMgtEngine.h"
#include "TestFolder.h"
#include "WmmCsvWriter.h"

namespace {

std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Splits on semicolons and keeps empty fields. getline yields nothing after a final separator, so
// "a;b;" would give two fields; the check on the last character adds the third, empty one. An
// empty line gives no fields.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> result;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ';')) {
        result.push_back(field);
    }
    if (!line.empty() && line.back() == ';') {
        result.push_back("");
    }
    return result;
}

// 29 columns. The checks below index them from 0, so hRW_W1 to hRW_W4 are 21 to 24 and TqRW_W1 to
// TqRW_W4 are 25 to 28.
const char* const GOLDEN_HEADER =
    "string_time;time;scPos_I_x;scPos_I_y;scPos_I_z;posMoon_I_x;posMoon_I_y;posMoon_I_z;qB_scalar;qB_vector_1;"
    "qB_vector_2;qB_vector_3;GGTq_moon_x;GGTq_moon_y;GGTq_moon_z;SCangRate_B_x;SCangRate_B_y;SCangRate_B_z;"
    "hRW_B_x;hRW_B_y;hRW_B_z;hRW_W1;hRW_W2;hRW_W3;hRW_W4;TqRW_W1;TqRW_W2;TqRW_W3;TqRW_W4";

// An engine with the three body axes as wheels, turning about +Z.
struct TurningEngine {
    MomMgtEngine engine;

    TurningEngine()
    {
        const double limitsMin[4] = {-10.0, -10.0, -10.0, -10.0};
        const double limitsMax[4] = {10.0, 10.0, 10.0, 10.0};
        const double enabled[4] = {1.0, 1.0, 1.0, 0.0};
        const double rows[4][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}};
        const double inertia[3][3] = {{1.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 3.0}};
        engine.initFullConfiguration(limitsMin, limitsMax, 12.0, limitsMin, limitsMax, enabled, rows, inertia, false);
        engine.setTargetObjectGravityConstant(4.9e12);
    }

    // Fills quaternion, scalar first, for a turn by angle (radians) about Z and updates the engine
    // with it; the caller hands the same array to the writer.
    void sample(double time, double angle, double quaternion[4])
    {
        quaternion[0] = std::cos(angle / 2.0);
        quaternion[1] = 0.0;
        quaternion[2] = 0.0;
        quaternion[3] = std::sin(angle / 2.0);
        const double position[3] = {1.0e6, 2.0e6, 0.0};
        engine.update(time, position, quaternion);
    }
};

} // namespace

TEST(WmmCsvWriterTest, HeaderAndOneRowPerLaterTime)
{
    const std::string path = testFolder() + "/trace.csv";
    const double scPos[3] = {-1.5e6, 2.25e7, 123456789.123};
    const double targetPos[3] = {0.0, 0.0, 1.0 / 3.0};
    {
        TurningEngine turning;
        orvo::WmmCsvWriter writer(path, 10, ";");
        double q[4];
        // Time 0 (2000-01-01T12:00:00) and earlier are never later than the start.
        for (double time : {0.0, -5.0}) {
            turning.sample(time, 0.0, q);
            writer.writeCurrentState(time, scPos, targetPos, q, &turning.engine);
        }
        // The second 20 and the 15 are not later than the last row, so rows appear for 10, 20 and
        // 30.5: four lines with the header.
        const double times[] = {10.0, 20.0, 20.0, 15.0, 30.5};
        for (int i = 0; i < 5; i++) {
            turning.sample(times[i], 0.01 * i * i, q);
            writer.writeCurrentState(times[i], scPos, targetPos, q, &turning.engine);
        }
    }
    const std::vector<std::string> lines = readLines(path);
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(GOLDEN_HEADER, lines[0]);

    const std::vector<std::string> first = fields(lines[1]);
    ASSERT_EQ(29u, first.size());
    EXPECT_EQ("2000-01-01T12:00:10", first[0]);
    EXPECT_EQ("10", first[1]);
    EXPECT_EQ("-1500000", first[2]);
    EXPECT_EQ("22500000", first[3]);
    // Ten significant digits: 123456789.123 keeps one decimal.
    EXPECT_EQ("123456789.1", first[4]);
    EXPECT_EQ("0.3333333333", first[7]);
    EXPECT_EQ("1", first[8]);
    EXPECT_EQ("2000-01-01T12:00:20", fields(lines[2])[0]);

    const std::vector<std::string> last = fields(lines[3]);
    // The time text is rounded to whole seconds.
    EXPECT_EQ("2000-01-01T12:00:31", last[0]);
    EXPECT_EQ("30.5", last[1]);
    // Three wheels: the fourth wheel's momentum and torque are 0; the third wheel's are not.
    EXPECT_NE("0", last[23]);
    EXPECT_EQ("0", last[24]);
    EXPECT_EQ("0", last[28]);
}

TEST(WmmCsvWriterTest, TimeOutsideTheCenturyGivesAnEmptyTimeText)
{
    const std::string path = testFolder() + "/late.csv";
    {
        TurningEngine turning;
        orvo::WmmCsvWriter writer(path, 6, ";");
        double q[4];
        turning.sample(2.0e9, 0.0, q);
        const double zero[3] = {0.0, 0.0, 0.0};
        writer.writeCurrentState(2.0e9, zero, zero, q, &turning.engine);
    }
    const std::vector<std::string> lines = readLines(path);
    ASSERT_EQ(2u, lines.size());
    // With 6 significant digits 2000000000 takes the exponent form. The empty time text leaves the
    // line starting with a separator, and 13 characters reach the separator after the third
    // position value.
    EXPECT_EQ(";2e+09;0;0;0;", lines[1].substr(0, 13));
}

TEST(WmmCsvWriterTest, UnopenableFileRaisesTheStreamFailure)
{
    // The directory "missing" is not created here, so the constructor cannot open the file.
    const std::string path = testFolder() + "/missing/trace.csv";
    EXPECT_THROW(orvo::WmmCsvWriter(path, 10, ";"), std::ios_base::failure);
}
