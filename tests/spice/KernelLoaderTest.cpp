/*
 * Loads and unloads kernels through the toolkit calls and checks what that leaves in two places:
 * the pool of text variables and the list of loaded binary kernels. Most tests write small kernels
 * into the test folder, load them with furnsh_c and ask the pool through hasNumber and isDefined.
 * The tests on real kernels skip themselves when the kernels folder is missing. Under the RETURN
 * action a pending error makes later toolkit calls do nothing, so an expected error is cleared
 * with reset_c before the next step.
 */
#include "DafWriter.h"
#include "LoadedKernels.h"
#include "SpiceTestSupport.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class KernelLoaderTest : public ToolkitTest {
protected:
    // Compares the first value only: with room for one value n is 1 even when the variable holds
    // more. A character variable counts as not found.
    static bool hasNumber(const char *name, double expected)
    {
        double value = 0.0;
        SpiceInt n = 0;
        SpiceBoolean found = SPICEFALSE;
        gdpool_c(name, 0, 1, &n, &value, &found);
        return found && n == 1 && value == expected;
    }

    // Asks for the type rather than the values, so it finds numeric and character variables alike.
    static bool isDefined(const char *name)
    {
        SpiceBoolean found = SPICEFALSE;
        SpiceInt n = 0;
        char type = ' ';
        dtpool_c(name, &found, &n, &type);
        return found;
    }

    static std::vector<std::string> binaryIdWords()
    {
        std::vector<std::string> words;
        for (const spice::BinaryKernel &kernel : spice::loadedBinaryKernels()) {
            words.push_back(kernel.idWord);
        }
        return words;
    }
};

// Unloading must undo more than it removes: A was 1, became 2 with the second file and has to be 1
// again, while C, which only the second file made, has to vanish.
TEST_F(KernelLoaderTest, UnloadingATextKernelRestoresWhatLaterKernelsReplaced)
{
    const std::string first = writeFile("first.tk", "\\begindata\nA = 1\nB = 1\n");
    const std::string second = writeFile("second.tk", "\\begindata\nA = 2\nC += 5\n");
    furnsh_c(first.c_str());
    furnsh_c(second.c_str());
    EXPECT_TRUE(hasNumber("A", 2));
    const unsigned long generation = spice::loadedKernelsGeneration();

    unload_c(second.c_str());
    // The generation tells users of kernel data that what they derived from it may be stale, so an
    // unload has to change it too.
    EXPECT_NE(spice::loadedKernelsGeneration(), generation);
    EXPECT_TRUE(hasNumber("A", 1));
    EXPECT_TRUE(hasNumber("B", 1));
    EXPECT_FALSE(isDefined("C"));

    // Unloading a file that is not loaded is no error and leaves the pool as it was.
    unload_c("never_loaded.tk");
    EXPECT_FALSE(failed_c());
    EXPECT_TRUE(hasNumber("A", 1));
}

TEST_F(KernelLoaderTest, MetaKernelLoadsItsListAndUnloadsIt)
{
    const std::string folder = tempFolder();
    writeFile("meta_a.tk", "\\begindata\nFROM_A = 1\n");
    writeFile("meta_b.tk", "\\begindata\nFROM_B = 2\n");
    std::remove((folder + "meta.bc").c_str());
    ASSERT_NE(spice::DafWriter::create(folder + "meta.bc", "CK", 2, 6, "META", 0), nullptr);
    // '$DIR' stands for the path value. The closing '+' joins two strings into one name,
    // '$DIR/me+' and 'ta_b.tk' giving '$DIR/meta_b.tk', and '$dir' shows that the symbol is
    // matched without regard to case.
    const std::string meta =
        writeFile("list.tm", "KPL/MK\n\\begindata\n"
                             "PATH_VALUES = ( '" + folder + "' )\n"
                             "PATH_SYMBOLS = ( 'DIR' )\n"
                             "KERNELS_TO_LOAD = ( '$DIR/meta_a.tk'\n"
                             "                    '$DIR/me+' 'ta_b.tk' '$dir/meta.bc' )\n"
                             "KEPT = 3\n");
    furnsh_c(meta.c_str());
    ASSERT_FALSE(failed_c()) << longMessage();
    EXPECT_TRUE(hasNumber("FROM_A", 1));
    EXPECT_TRUE(hasNumber("FROM_B", 2));
    EXPECT_TRUE(hasNumber("KEPT", 3));
    // The variables that steer the loading do not stay in the pool; an ordinary assignment such as
    // KEPT does.
    EXPECT_FALSE(isDefined("KERNELS_TO_LOAD"));
    EXPECT_FALSE(isDefined("PATH_VALUES"));
    ASSERT_EQ(spice::loadedBinaryKernels().size(), 1u);
    // The folder already ends in a slash and '$DIR/meta.bc' adds another. The path is kept as
    // substituted, with both slashes.
    EXPECT_EQ(spice::loadedBinaryKernels()[0].path, folder + "/meta.bc");
    EXPECT_EQ(spice::loadedBinaryKernels()[0].idWord, "DAF/CK");

    // Unloading the meta-kernel by its own name also takes out the text and binary kernels it had
    // loaded.
    unload_c(meta.c_str());
    EXPECT_FALSE(isDefined("FROM_A"));
    EXPECT_FALSE(isDefined("FROM_B"));
    EXPECT_FALSE(isDefined("KEPT"));
    EXPECT_TRUE(spice::loadedBinaryKernels().empty());
}

TEST_F(KernelLoaderTest, MetaKernelErrors)
{
    // This file has a KERNELS_TO_LOAD of its own, so listing it in another meta-kernel is refused
    // as recursive loading.
    const std::string inner = writeFile("inner.tm", "\\begindata\nKERNELS_TO_LOAD = 'x.tk'\n");
    writeFile("loaded_first.tk", "\\begindata\nLOADED_FIRST = 1\n");
    struct Case {
        std::string data;
        const char *shortMessage;
    };
    // The order counts: the check after the loop sees the pool as the last case left it, and that
    // case loads loaded_first.tk before it fails on missing.tk.
    const Case cases[] = {
        {"KERNELS_TO_LOAD = ( '" + tempFolder() + "loaded_first.tk' '" + inner + "' )",
         "SPICE(RECURSIVELOADING)"},
        {"PATH_SYMBOLS = 'A'\nKERNELS_TO_LOAD = '$A/x.tk'", "SPICE(NOPATHVALUE)"},
        {"KERNELS_TO_LOAD = ( '" + tempFolder() + "loaded_first.tk' 'missing.tk' )",
         "SPICE(NOSUCHFILE)"},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty pool, so LOADED_FIRST cannot come from an earlier one.
        spice::unloadAllKernels();
        reset_c();
        furnsh_c(writeFile("outer.tm", "\\begindata\n" + c.data + "\n").c_str());
        EXPECT_EQ(shortMessage(), c.shortMessage) << c.data;
        // Clears the expected error first, so that the query below really asks the pool.
        reset_c();
        EXPECT_FALSE(isDefined("KERNELS_TO_LOAD"));
    }
    EXPECT_TRUE(hasNumber("LOADED_FIRST", 1)) << "files before the failing one stay loaded";
}

TEST_F(KernelLoaderTest, RealMetaKernelResolvesAgainstTheWorkingDirectory)
{
    const std::string meta = kernel("basic-time.tm");
    if (meta.empty()) {
        GTEST_SKIP() << "no kernels folder";
    }
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The relative names in the list are looked up from the working directory. It belongs to the
    // whole process, so it is put back before the results are checked.
    ASSERT_EQ(chdir(QUOR_KERNELS_DIR), 0);
    furnsh_c(meta.c_str());
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_FALSE(failed_c()) << longMessage();
    EXPECT_TRUE(hasNumber("DELTET/DELTA_T_A", 32.184));
}

TEST_F(KernelLoaderTest, BinaryKernelsRegisteredByIdWordInLoadOrder)
{
    const char *const names[] = {"mro_psp60.bsp", "mgs_hga_hinge_v2.bc", "lunar_de403s_pa_v0.bpc",
                                 "earthstns_itrf93_201023.bsp"};
    if (kernel(names[0]).empty()) {
        GTEST_SKIP() << "no kernels folder";
    }
    for (const char *name : names) {
        furnsh_c(kernel(name).c_str());
    }
    ASSERT_FALSE(failed_c()) << longMessage();
    // Files are told apart by the id word inside them, not by extension: the last one ends in .bsp
    // like the first but carries NAIF/DAF.
    EXPECT_EQ(binaryIdWords(),
              (std::vector<std::string>{"DAF/SPK", "DAF/CK", "DAF/PCK", "NAIF/DAF"}));
    EXPECT_EQ(spice::loadedBinaryKernels()[1].path, kernel("mgs_hga_hinge_v2.bc"));

    const unsigned long generation = spice::loadedKernelsGeneration();
    unload_c(kernel("mgs_hga_hinge_v2.bc").c_str());
    EXPECT_NE(spice::loadedKernelsGeneration(), generation);
    // Taking out the second file closes the gap and keeps the order of the others.
    EXPECT_EQ(binaryIdWords(), (std::vector<std::string>{"DAF/SPK", "DAF/PCK", "NAIF/DAF"}));
}

TEST_F(KernelLoaderTest, FileNameErrorsAndExistence)
{
    furnsh_c("/no/such/kernel.tls");
    EXPECT_EQ(shortMessage(), "SPICE(NOSUCHFILE)");
    EXPECT_NE(longMessage().find("/no/such/kernel.tls"), std::string::npos);
    reset_c();
    furnsh_c("");
    EXPECT_EQ(shortMessage(), "SPICE(EMPTYSTRING)");
    reset_c();
    unload_c(nullptr);
    EXPECT_EQ(shortMessage(), "SPICE(NULLPOINTER)");
    reset_c();
    // A transfer file is the text form of a binary kernel and cannot be loaded as it stands. Its
    // first words give it away.
    furnsh_c(writeFile("transfer.xsp", "DAFETF NAIF DAF ENCODED TRANSFER FILE\n").c_str());
    EXPECT_EQ(shortMessage(), "SPICE(INVALIDFORMAT)");
    reset_c();

    EXPECT_TRUE(exists_c(writeFile("present.txt", "x").c_str()));
    EXPECT_FALSE(exists_c("/no/such/file"));
}

TEST_F(KernelLoaderTest, PendingErrorUnderReturnMakesLoadingDoNothing)
{
    spice::signalError("SPICE(EARLIER)", "pending");
    furnsh_c(writeFile("ignored.tk", "\\begindata\nIGNORED = 1\n").c_str());
    // isDefined must run with no error pending, or its answer would say nothing about the pool.
    reset_c();
    EXPECT_FALSE(isDefined("IGNORED"));
}

using KernelLoaderDeathTest = KernelLoaderTest;

// GoogleTest runs suites whose names end in DeathTest before the others, hence the second name for
// the fixture.
TEST_F(KernelLoaderDeathTest, MissingKernelUnderAbortEndsTheProcess)
{
    const std::string path = tempFolder() + "missing_kernel_report.txt";
    std::remove(path.c_str());
    std::string device = path;
    // errdev_c and erract_c read and write the same argument, so both need a writable buffer and
    // its length with the closing null.
    errdev_c("SET", static_cast<SpiceInt>(device.size() + 1), device.data());
    char action[] = "ABORT";
    erract_c("SET", sizeof action, action);
    // The call runs in a child process, which ends with status 1 while the test goes on. The
    // report goes to the file set above, so the pattern for the error stream is left empty.
    EXPECT_EXIT(furnsh_c("/no/such/kernel.bsp"), ::testing::ExitedWithCode(1), "");
    const std::string report = fileText(path);
    EXPECT_NE(report.find("SPICE(NOSUCHFILE)"), std::string::npos);
    EXPECT_NE(report.find("furnsh_c"), std::string::npos);
}

} // namespace
