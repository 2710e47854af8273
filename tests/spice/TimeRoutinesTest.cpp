/*
 * Checks the conversion of UTC strings to ephemeris time by utc2et_c and the difference between
 * the two scales by deltet_c. The fixture loads a leapseconds kernel, on which both depend, and
 * skips the tests without it. Most checks go through the helpers et and delta; tests of failures
 * call the toolkit directly, since they need the error status and the output as the call left
 * them.
 */
#include "SpiceTestSupport.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class TimeRoutinesTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        lsk_ = kernel("naif0012.tls");
        if (lsk_.empty()) {
            GTEST_SKIP() << "no kernels folder";
        }
        furnsh_c(lsk_.c_str());
    }

    // Reports a failure with its string, then clears it, so that one rejected string does not
    // spoil the conversions after it.
    static double et(const std::string &utc)
    {
        double value = 0.0;
        utc2et_c(utc.c_str(), &value);
        EXPECT_FALSE(failed_c()) << utc << ": " << longMessage();
        reset_c();
        return value;
    }

    // Leaves any error standing, so a caller can make many calls and check failed_c once at the
    // end.
    static double delta(double epoch, const char *kind)
    {
        double value = 0.0;
        deltet_c(epoch, kind, &value);
        return value;
    }

    // Kept so that a test can unload the kernel again.
    std::string lsk_;
};

TEST_F(TimeRoutinesTest, DeltaAtJ2000AndInversionOfUtcByEt)
{
    // At J2000 this is 32 leap seconds plus 32.184 s, less about 0.00007 s from the periodic term.
    EXPECT_NEAR(delta(0.0, "UTC"), 64.1839, 1e-4);
    const double utcEpochs[] = {-883656000.0, -883656000.5, -1.0e9, 0.0, 536500799.5, 536500800.0,
                                536500800.5, 1.5e9};
    for (const double utc : utcEpochs) {
        // The difference is taken once at the UTC epoch and once at the resulting ET epoch; both
        // must agree, also half a second before and after a leap second step.
        const double ephemeris = utc + delta(utc, "utc");
        EXPECT_NEAR(ephemeris - delta(ephemeris, "Et"), utc, 1e-9) << utc;
    }
    EXPECT_NEAR(delta(536500800.0, "UTC") - delta(536500799.0, "UTC"), 1.0, 1e-6)
        << "the count steps at the leap second";
    EXPECT_FALSE(failed_c());
}

TEST_F(TimeRoutinesTest, UtcToEtAgreesWithErfaFrom1972To2049)
{
    int rows = 0;
    for (const std::string &line : referenceTableLines("utc_to_et_reference.txt")) {
        std::istringstream fields(line);
        std::string utc;
        double fullTdb = 0.0;
        double oneTermTdb = 0.0;
        fields >> utc >> fullTdb >> oneTermTdb;
        const double value = et(utc);
        // The toolkit's formula has a single periodic term, so it meets the one-term column to a
        // microsecond but the full theory only to 0.1 ms.
        EXPECT_NEAR(value, fullTdb, 1e-4) << utc;
        EXPECT_NEAR(value, oneTermTdb, 1e-6) << utc;
        ++rows;
    }
    EXPECT_GT(rows, 200);
}

TEST_F(TimeRoutinesTest, AcceptedFormsMatchTheirIsoEquivalents)
{
    // An absolute value anchors this test; the pairs below only compare two strings with each
    // other.
    EXPECT_NEAR(et("Dec 19 2003  16:48:00"), 125124544.183560610, 1e-6);
    // Some worked cases: day 162 of 1997 is 11 June, as January to May have 151 days. Julian date
    // 2451515 begins at noon on 2 December 1999, and 0.2981 day is 25755.84 s, giving 19:09:15.84.
    // In 2/3/1996 the month comes first.
    const std::pair<const char *, const char *> forms[] = {
        {"1996-12-18T12:28:28", "1996-12-18T12:28:28"},
        {"1986-01-18T12", "1986-01-18T12:00:00"},
        {"1986-01-18T12:19:52.18Z", "1986-01-18T12:19:52.18"},
        {"1995-008T18:28:12Z", "1995-01-08T18:28:12"},
        {"1995-018T", "1995-01-18T00:00:00"},
        {"1 DEC 1997 12:28:29.192", "1997-12-01T12:28:29.192"},
        {"Mar 2 12:18:17.287 1993", "1993-03-02T12:18:17.287"},
        {"June 12, 1989 01:21", "1989-06-12T01:21:00"},
        {"17JUN1982 18:28:28", "1982-06-17T18:28:28"},
        {"2/3/1996 17:18:12.002", "1996-02-03T17:18:12.002"},
        {"1978/3/12 23:28:59.29", "1978-03-12T23:28:59.29"},
        {"1997-162::12:18:28.827", "1997-06-11T12:18:28.827"},
        {"1993-321/12:28:28.287", "1993-11-17T12:28:28.287"},
        {"1992 183// 12 18 19", "1992-07-01T12:18:19"},
        {"2451515.2981 (JD)", "1999-12-02T19:09:15.84"},
        {"jd 2451515.2981", "1999-12-02T19:09:15.84"},
        {"1 jan '93", "1993-01-01T00:00:00"},
        {"2000-02-29T12:00:00 UTC", "2000-02-29T12:00:00"},
        {"2000-001T12:30", "2000-01-01T12:30:00"},
    };
    for (const auto &[form, iso] : forms) {
        EXPECT_NEAR(et(form), et(iso), 1e-6) << form;
    }
    // Second 60 is valid on a day that ends in a leap second, and it counts as a second of its
    // own.
    EXPECT_NEAR(et("2016-12-31T23:59:60.5") - et("2016-12-31T23:59:59.5"), 1.0, 1e-6);
}

TEST_F(TimeRoutinesTest, RejectedTimeStrings)
{
    // Among these are 23:59:60 on a day without a leap second, day 366 of a common year, time
    // zones and PM, a year alone, a fractional day, and an hour too long for an integer.
    const char *const texts[] = {"2003-02-29",          "2003-13-01T00:00",
                                 "2003-12-19T24:00:00", "2003-12-19T16:61:00",
                                 "2003-12-19T16:48:00 PST", "Dec 19 2003 4:48 PM",
                                 "2003-12-19 16:48 TDB", "2015-06-29T23:59:60",
                                 "2003-366T00:00",      "-2003-12-19",
                                 "2003-12-19T16:48:00#", "noon yesterday",
                                 "2003",                "1.5 Dec 2003",
                                 "2003-12-19T99999999999999999999", "1 jan '1993"};
    for (const char *text : texts) {
        reset_c();
        // A rejected string must leave this value in place.
        double value = 7.0;
        utc2et_c(text, &value);
        EXPECT_EQ(shortMessage(), "SPICE(INVALIDTIMESTRING)") << text;
        EXPECT_EQ(value, 7.0) << text;
    }
}

TEST_F(TimeRoutinesTest, ErrorsWithoutLeapsecondsAndForUnknownEpochTypes)
{
    double value = 0.0;
    deltet_c(0.0, "TDB", &value);
    EXPECT_EQ(shortMessage(), "SPICE(INVALIDEPOCH)");
    reset_c();

    unload_c(lsk_.c_str());
    // The same lack of a kernel has two names: deltet_c reports the missing variable, utc2et_c
    // missing leapseconds.
    deltet_c(0.0, "UTC", &value);
    EXPECT_EQ(shortMessage(), "SPICE(KERNELVARNOTFOUND)");
    EXPECT_NE(longMessage().find("DELTET/DELTA_AT"), std::string::npos);
    reset_c();
    utc2et_c("2000-01-01T12:00:00", &value);
    EXPECT_EQ(shortMessage(), "SPICE(NOLEAPSECONDS)");
    reset_c();

    // DELTET/M has one value here, but the mean anomaly needs a constant and a rate. The
    // DELTET/DELTA_AT pair is complete.
    furnsh_c(writeFile("bad_lsk.tls", "\\begindata\nDELTET/DELTA_T_A = 32.184\nDELTET/K = 1.657D-3\n"
                                      "DELTET/EB = 1.671D-2\nDELTET/M = 6.239996D0\n"
                                      "DELTET/DELTA_AT = ( 10 @1972-JAN-1 )\n")
                 .c_str());
    deltet_c(0.0, "UTC", &value);
    EXPECT_EQ(shortMessage(), "SPICE(BADVARIABLESIZE)");
    // The same pool fails every later call too, not only the first one.
    reset_c();
    deltet_c(0.0, "UTC", &value);
    EXPECT_EQ(shortMessage(), "SPICE(BADVARIABLESIZE)");
    reset_c();
    utc2et_c("2000-01-01T12:00:00", &value);
    EXPECT_EQ(shortMessage(), "SPICE(BADVARIABLESIZE)");
}

} // namespace
