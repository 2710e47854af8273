/*
 * Feeds small text kernels to the loader and reads the result back through the pool calls, to pin
 * down the kernel syntax, the errors it raises and the rules for fetching values. The path is the
 * same in nearly every test: load writes a file and furnishes it, then numbers or strings fetches
 * a whole variable as a vector. An empty vector means that the variable is missing or of the other
 * type. One longer kernel, syntaxKernel, is read with both kinds of line end.
 */
#include "KernelPool.h"
#include "SpiceTestSupport.h"

#include <string>
#include <vector>

namespace {

class KernelPoolTest : public ToolkitTest {
protected:
    // Fetches at most 100 values; a longer variable would be cut there without notice.
    static std::vector<double> numbers(const char *name)
    {
        double values[100];
        SpiceInt n = 0;
        SpiceBoolean found = SPICEFALSE;
        gdpool_c(name, 0, 100, &n, values, &found);
        return found ? std::vector<double>(values, values + n) : std::vector<double>();
    }

    // Room for 10 strings of 80 characters and a closing null; anything beyond is cut.
    static std::vector<std::string> strings(const char *name)
    {
        char values[10][81];
        SpiceInt n = 0;
        SpiceBoolean found = SPICEFALSE;
        gcpool_c(name, 0, 10, 81, &n, values, &found);
        // When nothing was found the range is empty and the unset buffer is not read.
        return std::vector<std::string>(values, values + (found ? n : 0));
    }

    static void load(const std::string &name, const std::string &content)
    {
        furnsh_c(writeFile(name, content).c_str());
    }
};

// Only the lines between \begindata and \begintext count, so NOT_DATA and IGNORED must not appear.
// The second \begindata has blanks around it and is followed by a line with tabs, and both must
// still be read.
const char *const syntaxKernel = "KPL/FK\n"
                                 "NOT_DATA = 1\n"
                                 "\\begindata\n"
                                 "RADII = ( 6.3781366D3, 6378.1366d0 +6.3567519E+03 )\n"
                                 "SINGLE=-1.5\n"
                                 "NAMES = ( 'ONE' 'can''t'\n"
                                 "          'THREE' )\n"
                                 "EPOCHS = ( @1972-JAN-1 @2005-MAR-07/3:10:39.221 )\n"
                                 "GROWN = 1\n"
                                 "GROWN += ( 2 3 )\n"
                                 "NEW += 'first'\n"
                                 "REPLACED = ( 1 2 3 )\n"
                                 "REPLACED = 4\n"
                                 "\\begintext\n"
                                 "IGNORED = 2\n"
                                 "   \\begindata   \n"
                                 "\tTABBED\t=\t7\n";

TEST_F(KernelPoolTest, DataBlocksGiveNumbersStringsDatesAndVectors)
{
    load("syntax.tk", syntaxKernel);
    ASSERT_FALSE(failed_c()) << longMessage();
    // D, d and E all mark an exponent, and commas and blanks both separate values: 6.3781366D3 is
    // 6378.1366.
    EXPECT_EQ(numbers("RADII"), (std::vector<double>{6378.1366, 6378.1366, 6356.7519}));
    EXPECT_EQ(numbers("SINGLE"), std::vector<double>{-1.5});
    EXPECT_EQ(strings("NAMES"), (std::vector<std::string>{"ONE", "can't", "THREE"}));
    const std::vector<double> epochs = numbers("EPOCHS");
    ASSERT_EQ(epochs.size(), 2u);
    // Dates become seconds from 2000-01-01 12:00 without leap seconds: 1972-01-01 lies 10227.5
    // days before it, and 10227.5 * 86400 = 883656000.
    EXPECT_EQ(epochs[0], -883656000.0);
    EXPECT_NEAR(epochs[1], 163437039.221, 1e-6) << "2005-03-07T03:10:39.221 on 86400-second days";
    EXPECT_EQ(numbers("GROWN"), (std::vector<double>{1, 2, 3}));
    // += on a name that does not exist yet acts as a plain assignment.
    EXPECT_EQ(strings("NEW"), std::vector<std::string>{"first"});
    EXPECT_EQ(numbers("REPLACED"), std::vector<double>{4});
    EXPECT_EQ(numbers("TABBED"), std::vector<double>{7});
    EXPECT_TRUE(numbers("NOT_DATA").empty());
    EXPECT_TRUE(numbers("IGNORED").empty());
    // The names come back sorted, not in the order of the file.
    EXPECT_EQ(spice::poolNames(), (std::vector<std::string>{"EPOCHS", "GROWN", "NAMES", "NEW", "RADII", "REPLACED",
                                                            "SINGLE", "TABBED"}));
}

TEST_F(KernelPoolTest, CrlfLineEndsReadLikeLf)
{
    std::string crlf;
    for (const char *c = syntaxKernel; *c != '\0'; ++c) {
        crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    }
    load("syntax_crlf.tk", crlf);
    ASSERT_FALSE(failed_c()) << longMessage();
    // NAMES runs over two lines, so a carriage return falls inside its list.
    EXPECT_EQ(strings("NAMES"), (std::vector<std::string>{"ONE", "can't", "THREE"}));
    EXPECT_EQ(numbers("TABBED"), std::vector<double>{7});
}

TEST_F(KernelPoolTest, SyntaxErrorsKeepTheAssignmentsBeforeThem)
{
    struct Case {
        const char *data;
        const char *shortMessage;
    };
    // The first name has 33 characters, one more than the limit of 32. NAN and -inf are refused
    // although common number readers accept them, so the pool gets no such value from a file.
    const Case cases[] = {
        {"A_NAME_OF_THIRTY_THREE_CHARACTERS = 1", "SPICE(BADVARNAME)"},
        {"OPEN = ( 1 2", "SPICE(BADVARASSIGN)"},
        {"NOVALUE = ( )", "SPICE(BADVARASSIGN)"},
        {"NOEQUALS 1", "SPICE(BADVARASSIGN)"},
        {"QUOTE = 'unterminated", "SPICE(BADVARASSIGN)"},
        {"MIXED = ( 1 'two' )", "SPICE(TYPEMISMATCH)"},
        {"BEFORE += 'text'", "SPICE(TYPEMISMATCH)"},
        {"WORD = ( 1 two )", "SPICE(NUMBEREXPECTED)"},
        {"NOT_A_NUMBER = ( 1 NAN )", "SPICE(NUMBEREXPECTED)"},
        {"INFINITE = -inf", "SPICE(NUMBEREXPECTED)"},
        {"DATE = @1972-FOO-1", "SPICE(BADTIMESPEC)"},
        {"CONTROL = ( 1 \x01 )", "SPICE(NONPRINTINGCHARS)"},
    };
    // A pending error would make the next load do nothing, so each round starts with reset_c.
    // BEFORE is assigned anew by each file and AFTER must not be reached in any of them.
    for (const Case &c : cases) {
        reset_c();
        load("bad.tk", std::string("\\begindata\nBEFORE = 1\n") + c.data + "\nAFTER = 2\n");
        EXPECT_EQ(shortMessage(), c.shortMessage) << c.data;
        EXPECT_NE(longMessage().find("line 3"), std::string::npos) << longMessage();
        reset_c();
        // BEFORE keeps its 1 even in the case that tries to append text to it.
        EXPECT_EQ(numbers("BEFORE"), std::vector<double>{1}) << c.data;
        EXPECT_TRUE(numbers("AFTER").empty()) << c.data;
    }
}

TEST_F(KernelPoolTest, FetchesHonourStartRoomTypeAndBufferLength)
{
    load("fetch.tk", "\\begindata\nVALUES = ( 1.4 2.5 -2.5 4 )\nTEXT = ( 'abcdef' 'gh' )\n");
    double values[4] = {};
    SpiceInt ivals[4] = {};
    SpiceInt n = -1;
    SpiceBoolean found = SPICEFALSE;

    // Start counts from 0: from index 1 with room for two come 2.5 and -2.5.
    gdpool_c("VALUES", 1, 2, &n, values, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(values[0], 2.5);
    EXPECT_EQ(values[1], -2.5);

    // A negative start is taken as 0. Integers are rounded, halves away from zero: 1.4 gives 1,
    // 2.5 gives 3 and -2.5 gives -3.
    gipool_c("VALUES", -3, 4, &n, ivals, &found);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(ivals[0], 1);
    EXPECT_EQ(ivals[1], 3);
    EXPECT_EQ(ivals[2], -3);

    // Past the end the variable is still found, with n = 0, so callers have to look at n as well
    // as found.
    gdpool_c("VALUES", 9, 2, &n, values, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(n, 0);

    gdpool_c("TEXT", 0, 2, &n, values, &found);
    EXPECT_FALSE(found) << "a character variable is not found as numbers";
    gdpool_c("values", 0, 2, &n, values, &found);
    EXPECT_FALSE(found) << "names are compared with letter case";

    char text[2][4];
    // The length 4 includes the closing null, so 'abcdef' is cut to three characters.
    gcpool_c("TEXT", 0, 2, 4, &n, text, &found);
    EXPECT_EQ(n, 2);
    EXPECT_STREQ(text[0], "abc");
    EXPECT_STREQ(text[1], "gh");

    char type = ' ';
    dtpool_c("TEXT", &found, &n, &type);
    EXPECT_TRUE(found);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(type, 'C');
    dtpool_c("VALUES", &found, &n, &type);
    EXPECT_EQ(type, 'N');
    dtpool_c("NOTHING", &found, &n, &type);
    EXPECT_FALSE(found);
    EXPECT_EQ(n, 0);

    // Room for no value at all is an error, unlike a start past the end.
    gdpool_c("VALUES", 0, 0, &n, values, &found);
    EXPECT_EQ(shortMessage(), "SPICE(BADARRAYSIZE)");
    EXPECT_FALSE(found);
}

TEST_F(KernelPoolTest, RealTextKernelsLoadWithoutError)
{
    const char *const names[] = {"naif0012.tls",        "pck00010.tpc",      "pck00011.tpc",
                                 "gm_de440.tpc",        "cpck05Mar2004.tpc", "cas_v37.tf",
                                 "em16_tgo_v24.tf",     "moon_080317.tf",    "earth_topo_201023.tf",
                                 "cas00084.tsc",        "mgs_sclkscet_00061.tsc",
                                 "mro_sclkscet_00100_65536.tsc", "em16_tgo_step_20220103.tsc"};
    if (kernel("naif0012.tls").empty()) {
        GTEST_SKIP() << "no kernels folder";
    }
    for (const char *name : names) {
        furnsh_c(kernel(name).c_str());
        EXPECT_FALSE(failed_c()) << name << ": " << longMessage();
        // Clears an error of this file, so that the next one is still loaded and reported on its
        // own.
        reset_c();
    }
    EXPECT_EQ(numbers("BODY599_RADII"), (std::vector<double>{71492, 71492, 66854}));
    EXPECT_EQ(numbers("SCLK01_MODULI_82"), (std::vector<double>{4294967296.0, 256}));
    const std::vector<double> leaps = numbers("DELTET/DELTA_AT");
    // The table holds pairs of an offset and the date it starts from: 56 numbers are 28 pairs, and
    // the last number is the date of the last pair.
    ASSERT_EQ(leaps.size(), 56u);
    EXPECT_EQ(leaps[0], 10);
    EXPECT_EQ(leaps[1], -883656000.0);
    EXPECT_EQ(leaps[55], 536500800.0) << "37 @2017-JAN-1";
}

} // namespace
