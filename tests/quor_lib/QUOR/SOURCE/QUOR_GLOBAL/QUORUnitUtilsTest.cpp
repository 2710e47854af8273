/*
 * Tests the module that loads a table of units from units.def and converts values between units of
 * one set. A test sets a base directory, initialises, then checks conversions, the global table
 * and the messages, which the fixture captures in a stream. The module's state is global and the
 * base directory is read at the load, so it has to be set first. A second table can only be loaded
 * after a cleanup. The fixture clears QUOR_DATA around each test, so the search for the table
 * depends only on what the test sets.
 */
#include "QUORUnitUtils.h"

#include "CapturedStream.h"
#include "QUORAbortedCall.h"
#include "TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

std::string unitsDir(const char* table)
{
    return std::string(QUOR_TEST_DATA_DIR) + "/quor_lib/QUOR/SOURCE/QUOR_GLOBAL/data/units/" + table;
}

// Collects the units module's messages in a captured stream.
class QUORUnitUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearMessages();
        unsetenv("QUOR_DATA");
    }

    void TearDown() override
    {
        // Runs while messages_ still owns its stream, so the module has let go of the file before
        // the fixture's members are destroyed.
        QUORUnitUtilsCleanup();
        unsetenv("QUOR_DATA");
    }

    std::string messages() const { return messages_->text(); }

    // Starts a new stream for the module's messages.
    void clearMessages()
    {
        messages_ = std::make_unique<CapturedStream>();
        // The assignment above has just destroyed any earlier stream, so the module must be given
        // the new file at once, before it writes again.
        QUORUnitsSetErrorFile(messages_->file());
    }

    static double convert(const char* from, const char* to, double value)
    {
        // A start value that no conversion here gives, so a call that returns 1 without storing a
        // result shows up in the caller's comparison.
        double result = -12345.0;
        EXPECT_EQ(QUORConvertValue(from, to, &result, value), 1) << from << " to " << to;
        return result;
    }

    // True only when the call returns 0 and also leaves the result as it was; a caller that
    // presets a default depends on the second half.
    static bool refuses(const char* from, const char* to)
    {
        double result = -12345.0;
        return QUORConvertValue(from, to, &result, 7.0) == 0 && result == -12345.0;
    }

    std::unique_ptr<CapturedStream> messages_;
};

} // namespace

TEST_F(QUORUnitUtilsTest, ValuesConvertBetweenUnitsOfOneSet)
{
    QUORUnitsSetBaseDir(unitsDir("power_time").c_str());
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    EXPECT_EQ(QUORUnitUtilsHasError(), 0);
    EXPECT_EQ(QUORNrOfUnitDefs, 9);
    EXPECT_EQ(messages(), "");

    // The value is multiplied by the from-factor and divided by the to-factor: 1500 * 0.001 / 1 =
    // 1.5 and 2 * 1000 / 0.001 = 2e6. Since 0.001 has no exact binary form, these two checks allow
    // a tiny rounding difference; the whole-number factors below are compared exactly.
    EXPECT_DOUBLE_EQ(convert("mW", "W", 1500), 1.5);
    EXPECT_DOUBLE_EQ(convert("kW", "mW", 2), 2e6);
    EXPECT_EQ(convert("w", "W", 42), 42);
    EXPECT_EQ(convert("MINUTES", "seconds", 3), 180);
    EXPECT_EQ(convert("megabytes", "bytes", 1), 1e6);
    // Without a from-unit the value is taken as already in the target unit.
    EXPECT_EQ(convert("", "W", 5), 5);
    EXPECT_EQ(convert(nullptr, "anything", 5), 5);
    // Two units outside the table pass only when they are the same text.
    EXPECT_EQ(convert("furlong", "FURLONG", 5), 5);

    // The refusals in turn: units of two sets, an empty target, a known unit with an unknown one
    // in either direction, and two different unknown texts.
    EXPECT_TRUE(refuses("W", "seconds"));
    EXPECT_TRUE(refuses("W", ""));
    EXPECT_TRUE(refuses("W", "furlong"));
    EXPECT_TRUE(refuses("furlong", "W"));
    EXPECT_TRUE(refuses("furlong", "parsec"));
}

TEST_F(QUORUnitUtilsTest, CommentsBlankLinesAndLongWordsAreHandledOnLoad)
{
    QUORUnitsSetBaseDir(unitsDir("power_time").c_str());
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    EXPECT_STREQ(QUORUnitDef[1]->unit, "mW");
    EXPECT_STREQ(QUORUnitDef[1]->unitSet, "Power");
    EXPECT_EQ(QUORUnitDef[1]->factor, 0.001);
    EXPECT_STREQ(QUORUnitDef[2]->unit, "kW");
    // Unit texts and sets are cut to 39 characters.
    EXPECT_STREQ(QUORUnitDef[8]->unit, "A_unit_text_that_is_much_longer_than_39");
    EXPECT_STREQ(QUORUnitDef[8]->unitSet, "A_set_name_that_is_also_much_longer_tha");
}

TEST_F(QUORUnitUtilsTest, MegabyteSizesComeFromTheTableElseTheCallersDefaultsStand)
{
    QUORUnitsSetBaseDir(unitsDir("power_time").c_str());
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    // The default is the binary size, 1048576 * 8 = 8388608. The table's decimal megabyte has to
    // replace it with 1000000 * 8 = 8e6.
    double bitsPerMegaByte = 8388608;
    ASSERT_EQ(QUORConvertValue("megabytes", "bits", &bitsPerMegaByte, 1), 1);
    EXPECT_EQ(bitsPerMegaByte, 8e6);
    // Without this the entries of the first table would stay and the next initialise would succeed
    // on them, so the refusals below would not come.
    QUORUnitUtilsCleanup();

    // A table without megabytes refuses the conversion and leaves the default in place.
    QUORUnitsSetBaseDir(unitsDir("other").c_str());
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    bitsPerMegaByte = 8388608;
    double bytesPerMegaByte = 1048576;
    EXPECT_EQ(QUORConvertValue("megabytes", "bits", &bitsPerMegaByte, 1), 0);
    EXPECT_EQ(QUORConvertValue("megabytes", "bytes", &bytesPerMegaByte, 1), 0);
    EXPECT_EQ(bitsPerMegaByte, 8388608);
    EXPECT_EQ(bytesPerMegaByte, 1048576);
}

TEST_F(QUORUnitUtilsTest, ConversionIntoAZeroFactorIsRefused)
{
    QUORUnitsSetBaseDir(unitsDir("zero_factor").c_str());
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    // Only the target's factor is a divisor, so 0 is refused there. As the from-factor it just
    // gives 5 * 0 / 1 = 0.
    EXPECT_TRUE(refuses("W", "none"));
    EXPECT_EQ(convert("none", "W", 5), 0);
}

TEST_F(QUORUnitUtilsTest, FactorsAreDecimalWhateverTheirLeadingZeros)
{
    QUORUnitsSetBaseDir(unitsDir("leading_zeros").c_str());
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    // A number reader that guesses the base takes a leading zero as octal, so that 060 would give
    // 48 instead of 60.
    EXPECT_EQ(convert("minutes", "seconds", 1), 60);
    EXPECT_EQ(convert("hours", "minutes", 2), 120);
}

TEST_F(QUORUnitUtilsTest, AFaultyLineFailsTheLoadAndKeepsTheEntriesBeforeIt)
{
    QUORUnitsSetBaseDir(unitsDir("fourth_word").c_str());
    EXPECT_EQ(QUORUnitUtilsInitialise(), 0);
    EXPECT_EQ(QUORUnitUtilsHasError(), 1);
    EXPECT_EQ(QUORNrOfUnitDefs, 2);
    EXPECT_EQ(messages(), "QUORUnitUtils: Error: Invalid number of components\n"
                          "   Info: Format: <unit text> <unit set> <factor>\n"
                          "   Info: In file units.def at line 3\n");
    EXPECT_DOUBLE_EQ(convert("mW", "W", 1500), 1.5);

    // The kept entries make a second initialise succeed without reading the file again.
    EXPECT_EQ(QUORUnitUtilsInitialise(), 1);
    // The flag tells of the latest initialise, so this success clears the error left by the failed
    // load.
    EXPECT_EQ(QUORUnitUtilsHasError(), 0);
    EXPECT_EQ(QUORNrOfUnitDefs, 2);
}

TEST_F(QUORUnitUtilsTest, AFactorThatIsNotANumberFailsTheLoad)
{
    QUORUnitsSetBaseDir(unitsDir("bad_factor").c_str());
    // The word begins with a valid number, 1.0e-3, but .5 is left over. The whole word has to be a
    // number for the line to be accepted.
    EXPECT_EQ(QUORUnitUtilsInitialise(), 0);
    EXPECT_EQ(QUORNrOfUnitDefs, 1);
    EXPECT_EQ(messages(), "QUORUnitUtils: Error: Invalid conversion factor 1.0e-3.5\n"
                          "   Info: In file units.def at line 2\n");
}

TEST_F(QUORUnitUtilsTest, ALineOf1279CharactersIsTooLong)
{
    // The inner block closes the stream at its end, so the table is fully written before the load
    // opens it.
    const std::filesystem::path dir = testFolder();
    {
        std::ofstream table(dir / "units.def");
        // 1278 characters with the line feed fit; 1279 do not.
        table << "W Power 1\n" << std::string(1277, ' ') << "\nmW Power 0.001\n";
        table << "W2 Power 1" << std::string(1268, ' ') << "\n";
    }
    QUORUnitsSetBaseDir(dir.c_str());
    EXPECT_EQ(QUORUnitUtilsInitialise(), 0);
    EXPECT_EQ(QUORNrOfUnitDefs, 2);
    EXPECT_EQ(messages(), "QUORUnitUtils: Error: Input line too long\n"
                          "   Info: In file units.def at line 4\n");
}

TEST_F(QUORUnitUtilsTest, AMissingTableSetsTheErrorFlagAndConvertsOnlyEqualTexts)
{
    QUORUnitsSetBaseDir("/nonexistent/units");
    EXPECT_EQ(QUORUnitUtilsInitialise(), 0);
    EXPECT_EQ(QUORUnitUtilsHasError(), 1);
    EXPECT_EQ(messages(), "QUORUnitUtils: Error: Can not open units definition file units.def\n"
                          "   Info: In base directory /nonexistent/units\n"
                          "   Info: Check if environment variable QUOR_DATA defined\n");
    EXPECT_EQ(convert("W", "W", 5), 5);
    EXPECT_EQ(convert("", "W", 5), 5);
    EXPECT_TRUE(refuses("mW", "W"));
}

// A table whose reading fails (here a link to the process's memory, which reads with an
// input/output error) would be cut short: the Error names the file by its path, and the call is
// aborted with it.
TEST_F(QUORUnitUtilsTest, AReadErrorAbortsTheCall)
{
    const std::string& folder = testFolder();
    // The link opens without trouble, but the first read is at address 0, which the process has
    // not mapped, so it fails. This reaches the read error and not the message for a table that
    // can't be opened.
    std::filesystem::create_symlink("/proc/self/mem", folder + "/units.def");
    QUORUnitsSetBaseDir(folder.c_str());
    const std::string error = "Cannot read file " + folder + "/units.def: Input/output error";
    try {
        QUORUnitUtilsInitialise();
        // ADD_FAILURE does not leave the test, so the check of the messages below still runs.
        ADD_FAILURE() << "the load went on";
    } catch (const QUORAbortedCall& aborted) {
        EXPECT_EQ(aborted.what(), error);
    }
    EXPECT_EQ(messages(), "QUORUnitUtils: Error: " + error + "\n");
}

TEST_F(QUORUnitUtilsTest, TheTableIsLookedForInTheCallersDirectoryThenQUORDATAThenHere)
{
    setenv("QUOR_DATA", unitsDir("other").c_str(), 1);
    QUORUnitsSetBaseDir(unitsDir("power_time").c_str());
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    EXPECT_EQ(QUORNrOfUnitDefs, 9);
    QUORUnitUtilsCleanup();

    // The cleanup also cleared the base directory, so this load falls back to QUOR_DATA, whose
    // table has one entry instead of nine.
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    ASSERT_EQ(QUORNrOfUnitDefs, 1);
    EXPECT_STREQ(QUORUnitDef[0]->unit, "degrees");
    QUORUnitUtilsCleanup();

    unsetenv("QUOR_DATA");
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(unitsDir("zero_factor").c_str()), 0);
    // The result is kept and the directory restored before it is checked; a check that left the
    // test here would leave the later tests in the wrong directory. getcwd allocated the previous
    // path, so it is freed below.
    const int32_t loaded = QUORUnitUtilsInitialise();
    ASSERT_EQ(chdir(previous), 0);
    std::free(previous);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(QUORNrOfUnitDefs, 2);
}

TEST_F(QUORUnitUtilsTest, OverLongDirectoriesAreRefused)
{
    // 480 characters is the shortest length refused; 479 is accepted below. The message cuts the
    // path to 476 characters and adds three dots, and the directory set before stays in force.
    const std::string longName(480, 'd');
    QUORUnitsSetBaseDir(unitsDir("other").c_str());
    QUORUnitsSetBaseDir(longName.c_str());
    EXPECT_EQ(messages(), "QUORUnitUtils: Error: Too long base directory pathname " + std::string(476, 'd') + "...\n");
    EXPECT_EQ(std::string(QUORBaseDirectory), unitsDir("other"));
    QUORUnitsSetBaseDir(std::string(479, 'd').c_str());
    EXPECT_EQ(QUORBaseDirectorySet, 1);
    EXPECT_EQ(std::string(QUORBaseDirectory), std::string(479, 'd'));
    QUORUnitUtilsCleanup();

    // The cleanup took the stream away from the module, so it needs a new one to report the next
    // error.
    clearMessages();
    setenv("QUOR_DATA", longName.c_str(), 1);
    EXPECT_EQ(QUORUnitUtilsInitialise(), 0);
    EXPECT_EQ(QUORUnitUtilsHasError(), 1);
    EXPECT_EQ(messages(), "QUORUnitUtils: Error: Too long environment variable QUOR_DATA\n");
}

TEST_F(QUORUnitUtilsTest, UnitsOfASetAreCountedAndListedInTableOrder)
{
    QUORUnitsSetBaseDir(unitsDir("power_time").c_str());
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    // The set is named by any one of its units, in any letter case: mw counts all three units of
    // the Power set.
    EXPECT_EQ(QUORGetNrOfUnitsInSet("mw"), 3);
    EXPECT_EQ(QUORGetNrOfUnitsInSet("minutes"), 2);
    EXPECT_EQ(QUORGetNrOfUnitsInSet("furlong"), 0);
    ASSERT_NE(QUORGetUnitInSet("W", 2), nullptr);
    EXPECT_STREQ(QUORGetUnitInSet("W", 2)->unit, "kW");
    // The index counts from 0 within the set, not within the table. W has three units, so 2 is the
    // last index and 3 gives a null pointer.
    EXPECT_STREQ(QUORGetUnitInSet("seconds", 1)->unit, "minutes");
    EXPECT_EQ(QUORGetUnitInSet("W", 3), nullptr);
    EXPECT_EQ(QUORGetUnitInSet("W", -1), nullptr);
    EXPECT_EQ(QUORGetUnitInSet("furlong", 0), nullptr);
}

TEST_F(QUORUnitUtilsTest, CleanupReturnsTheModuleToItsStateAtLoad)
{
    // A load that fails part way leaves the most to undo: kept entries, the error flag, the base
    // directory and the stream.
    QUORUnitsSetBaseDir(unitsDir("fourth_word").c_str());
    QUORUnitUtilsInitialise();
    const std::string written = messages();
    QUORUnitUtilsCleanup();
    EXPECT_EQ(QUORUnitDef, nullptr);
    EXPECT_EQ(QUORNrOfUnitDefs, 0);
    EXPECT_EQ(QUORBaseDirectorySet, 0);
    EXPECT_STREQ(QUORBaseDirectory, "");
    EXPECT_EQ(QUORUnitUtilsHasError(), 0);

    // No stream after cleanup: a failing load writes nothing.
    QUORUnitsSetBaseDir("/nonexistent/units");
    EXPECT_EQ(QUORUnitUtilsInitialise(), 0);
    EXPECT_EQ(messages(), written);
}
