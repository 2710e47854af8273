/*
 * Looks up body names and body constants through the toolkit and compares them with known codes,
 * values and error messages. The fixture's two helpers wrap the name lookup: one reports whether
 * the name was found, the other also expects success and hands back the code. The tests go from
 * the built-in name table to names assigned in kernels, which take precedence while loaded, and
 * then to constants fetched by body name or code. Small kernels are written by the tests
 * themselves. Tests on real kernels are skipped when the file is not there.
 */
#include "SpiceTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class BodyNamesTest : public ToolkitTest {
protected:
    static bool code(const char *name, SpiceInt &value)
    {
        SpiceBoolean found = SPICEFALSE;
        // The preset is a marker for "not written". Zero would not do, because it is the valid
        // code of the solar system barycenter.
        value = 123456;
        bodn2c_c(name, &value, &found);
        return found;
    }

    // A failed lookup is recorded without stopping the test, and the marker 123456 then comes
    // back, so the comparison in the caller fails as well.
    static SpiceInt codeOf(const char *name)
    {
        SpiceInt value = 0;
        EXPECT_TRUE(code(name, value)) << name;
        return value;
    }
};

TEST_F(BodyNamesTest, EveryEnvironmentObjectOfTheAttitudeGeneratorIsKnown)
{
    const char *const names[] = {
        "SUN", "MERCURY", "VENUS", "EARTH", "MOON", "MARS", "SATURN BARYCENTER",
        "URANUS BARYCENTER", "NEPTUNE BARYCENTER", "PLUTO BARYCENTER", "JUPITER", "CALLISTO",
        "EUROPA", "GANYMEDE", "ADRASTEA", "AITNE", "AMALTHEA", "ANANKE", "AOEDE", "ARCHE",
        "AUTONOE", "CALLIRRHOE", "CARME", "CARPO", "CHALDENE", "CYLLENE", "DIA", "EIRENE",
        "ELARA", "ERINOME", "ERSA", "EUANTHE", "EUKELADE", "EUPHEME", "EUPORIE", "EURYDOME",
        "HARPALYKE", "HEGEMONE", "HELIKE", "HERMIPPE", "HERSE", "HIMALIA", "IO", "IOCASTE",
        "ISONOE", "KALE", "KALLICHORE", "KALYKE", "KORE", "LEDA", "LYSITHEA", "MEGACLITE",
        "METIS", "MNEME", "ORTHOSIE", "PANDIA", "PASIPHAE", "PASITHEE", "PHILOPHROSYNE",
        "PRAXIDIKE", "S2003_J2", "S2003_J4", "S2003_J9", "S2003_J10", "S2003_J12", "S2003_J16",
        "S2003_J18", "S2003_J19", "S2003_J23", "S2003_J24", "S2010_J1", "S2010_J2", "S2011_J1",
        "S2011_J2", "S2016_J1", "S2017_J1", "S2017_J2", "S2017_J3", "S2017_J5", "S2017_J6",
        "S2017_J7", "S2017_J8", "S2017_J9", "SINOPE", "SPONDE", "TAYGETE", "THEBE", "THELXINOE",
        "THEMISTO", "THYONE", "VALETUDO"};
    std::vector<SpiceInt> jupiterMoons;
    for (const char *name : names) {
        SpiceInt value = 0;
        EXPECT_TRUE(code(name, value)) << name;
        // Keeps 501 to 598 and everything above 55500. EUROPA (502) passes, while SUN (10), SATURN
        // BARYCENTER (6) and JUPITER itself (599) do not.
        if (value > 500 && value != 599 && (value < 600 || value > 55500)) {
            jupiterMoons.push_back(value);
        }
    }
    EXPECT_EQ(jupiterMoons.size(), 80u) << "77 further moons and the three Galilean ones";
    std::sort(jupiterMoons.begin(), jupiterMoons.end());
    // Sorting puts equal codes next to each other, so one pass over neighbours finds any
    // duplicate.
    EXPECT_EQ(std::adjacent_find(jupiterMoons.begin(), jupiterMoons.end()), jupiterMoons.end())
        << "no two moons share a code";

    EXPECT_EQ(codeOf("SUN"), 10);
    EXPECT_EQ(codeOf("JUPITER"), 599);
    EXPECT_EQ(codeOf("EUROPA"), 502);
    EXPECT_EQ(codeOf("SATURN BARYCENTER"), 6);
    EXPECT_EQ(codeOf("MOON"), 301);
    EXPECT_EQ(codeOf("DIA"), 553);
    EXPECT_EQ(codeOf("VALETUDO"), 562);
    EXPECT_EQ(codeOf("JUICE"), -28);
    EXPECT_EQ(codeOf("CASSINI"), -82);
}

TEST_F(BodyNamesTest, NamesCompareWithoutCaseAndWithBlanksCompressed)
{
    EXPECT_EQ(codeOf("  saturn    Barycenter "), 6);
    EXPECT_EQ(codeOf("solar_system_barycenter"), 0);
    EXPECT_EQ(codeOf("Earth-Moon Barycenter"), 3);
    SpiceInt value = 0;
    // Runs of blanks shrink to one blank but are not removed, so a name written without its blank
    // does not match.
    EXPECT_FALSE(code("SATURNBARYCENTER", value));
    EXPECT_EQ(value, 123456) << "the code is left alone when the name is unknown";
    EXPECT_FALSE(code("399", value)) << "integer texts are not names";
    // An unknown name only clears the found flag. An empty name, tried next, signals an error
    // instead.
    EXPECT_FALSE(failed_c());
    SpiceBoolean found = SPICEFALSE;
    bodn2c_c("", &value, &found);
    EXPECT_EQ(shortMessage(), "SPICE(EMPTYSTRING)");
}

TEST_F(BodyNamesTest, PoolAssignmentsOverrideTheBuiltInTableUntilUnloaded)
{
    // Names and codes pair up by position: 'HERON' is given -900 and then -901, and 'Europa' gets
    // 9999 in place of its built-in 502.
    const std::string mission = writeFile(
        "mission_bodies.tf", "\\begindata\n"
                             "NAIF_BODY_NAME += ( 'HERON' 'Europa' 'HERON' )\n"
                             "NAIF_BODY_CODE += ( -900 9999 -901 )\n");
    furnsh_c(mission.c_str());
    EXPECT_EQ(codeOf("heron"), -901) << "the later pair wins";
    EXPECT_EQ(codeOf("EUROPA"), 9999);
    unload_c(mission.c_str());
    EXPECT_EQ(codeOf("EUROPA"), 502);
    SpiceInt value = 0;
    EXPECT_FALSE(code("HERON", value));

    // Two names against one code cannot be paired, so the lookup ends in an error and not merely
    // in "not found".
    furnsh_c(writeFile("uneven.tf", "\\begindata\nNAIF_BODY_NAME = ( 'A' 'B' )\n"
                                    "NAIF_BODY_CODE = 1\n")
                 .c_str());
    EXPECT_FALSE(code("A", value));
    EXPECT_EQ(shortMessage(), "SPICE(BADDIMENSIONS)");
}

TEST_F(BodyNamesTest, StationNamesFromARealFramesKernel)
{
    const std::string fk = kernel("earth_topo_201023.tf");
    if (fk.empty()) {
        GTEST_SKIP() << "no kernels folder";
    }
    furnsh_c(fk.c_str());
    EXPECT_EQ(codeOf("DSS-14"), 399014);
    EXPECT_EQ(codeOf("dss-65"), 399065);
}

TEST_F(BodyNamesTest, BodyConstantsByNameOrCodeFromARealPck)
{
    const std::string pck = kernel("pck00010.tpc");
    if (pck.empty()) {
        GTEST_SKIP() << "no kernels folder";
    }
    furnsh_c(pck.c_str());
    // The constants lookup accepts "599" as a body, although the plain name lookup above refuses
    // integer texts.
    for (const char *body : {"JUPITER", "jupiter", "599"}) {
        double radii[3] = {};
        SpiceInt dim = 0;
        bodvrd_c(body, "RADII", 3, &dim, radii);
        EXPECT_EQ(dim, 3) << body;
        EXPECT_EQ(radii[0], 71492);
        EXPECT_EQ(radii[1], 71492);
        EXPECT_EQ(radii[2], 66854);
    }
}

TEST_F(BodyNamesTest, BodyConstantErrorsInTheToolkitsOrder)
{
    furnsh_c(writeFile("constants.tpc", "\\begindata\nBODY-82_NAME = 'text'\n"
                                        "BODY10_GM = 1.3271244D11\nBODY599_RADII = ( 1 2 3 )\n")
                 .c_str());
    struct Case {
        const char *body;
        const char *item;
        SpiceInt room;
        const char *shortMessage;
    };
    // Item names are case-sensitive, unlike body names: "radii" is not found where "RADII" is.
    // Room for 2 values is too little for the 3 radii. The empty message in the last row means
    // that the call succeeds.
    const Case cases[] = {
        {"NOT A BODY", "RADII", 3, "SPICE(NOTRANSLATION)"},
        {"JUPITER", "radii", 3, "SPICE(KERNELVARNOTFOUND)"},
        {"-82", "NAME", 3, "SPICE(TYPEMISMATCH)"},
        {"CASSINI", "NAME", 3, "SPICE(TYPEMISMATCH)"},
        {"JUPITER", "RADII", 2, "SPICE(ARRAYTOOSMALL)"},
        {"JUPITER", "", 3, "SPICE(EMPTYSTRING)"},
        {"SUN", "GM", 1, ""},
    };
    for (const Case &c : cases) {
        // The error status stays set until it is reset, so without this a case would see the error
        // of the one before it.
        reset_c();
        double values[3] = {};
        SpiceInt dim = -1;
        bodvrd_c(c.body, c.item, c.room, &dim, values);
        EXPECT_EQ(shortMessage(), c.shortMessage) << c.body << " " << c.item;
    }
    reset_c();
    double gm = 0;
    SpiceInt dim = 0;
    bodvrd_c("SUN", "GM", 1, &dim, &gm);
    EXPECT_EQ(gm, 1.3271244e11);
}

} // namespace
