/*
 * Checks spice::DafFile against real binary kernels and against copies damaged on purpose. Files
 * that open are followed from the file record to the segment summaries, and from each summary
 * through array() to its data words. Files that are refused must give a null pointer and leave an
 * error in the toolkit, whose error state lasts between calls, so the damage tests call reset_c
 * before each open. The fixture skips its tests when the kernel folder is absent and makes patched
 * copies in the temporary folder.
 */
#include "DafFile.h"

#include "SpiceTestSupport.h"

#include <cstdio>
#include <random>
#include <fstream>
#include <string>

namespace {

// One kernel stands for the whole folder. If this one is present but another is missing, the test
// that needs the other fails instead of being skipped.
bool kernelsPresent()
{
    return std::ifstream(kKernels + "/de430-2015-03-02.bsp").good();
}

class DafFileTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        if (!kernelsPresent()) {
            // A skip raised in SetUp also keeps the test body from running.
            GTEST_SKIP() << "kernels not found in " << kKernels;
        }
    }

    // A copy of a kernel in the temporary folder with some bytes replaced.
    std::string patchedCopy(const std::string &kernel, std::size_t offset, const std::string &bytes,
                            std::size_t truncateTo = 0)
    {
        std::string content = fileText(kKernels + "/" + kernel);
        // Replaces as many bytes as it inserts, so the file size and all later offsets stay the
        // same. Empty bytes change nothing, which a case that only truncates relies on. An offset
        // beyond the content throws std::out_of_range.
        content.replace(offset, bytes.size(), bytes);
        if (truncateTo != 0) {
            content.resize(truncateTo);
        }
        // The counter gives each copy its own path. The cases table builds all its copies of one
        // kernel before the first is opened, so a shared name would leave only the last patch on
        // disk.
        static int copies = 0;
        const std::string path = tempFolder() + "patched" + std::to_string(++copies) + "_" + kernel;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned. Binary mode prevents newline translation.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

TEST_F(DafFileTest, ReadsTheFileRecordAndSummariesOfALittleEndianSpk)
{
    const auto file = spice::DafFile::open(kKernels + "/de430-2015-03-02.bsp");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->idWord(), "DAF/SPK");
    EXPECT_EQ(file->nd(), 2);
    EXPECT_EQ(file->ni(), 6);
    EXPECT_EQ(file->internalName(), "NIO2SPK");
    EXPECT_EQ(file->forwardRecord(), 4);
    EXPECT_EQ(file->backwardRecord(), 4);
    // Addresses count 8-byte words from 1, with 128 words to a 1024-byte record: 1173 = 9 * 128 +
    // 21 is word 21 of record 10.
    EXPECT_EQ(file->freeAddress(), 1173);
    EXPECT_FALSE(file->bigEndian());
    ASSERT_EQ(file->segments().size(), 14u);
    const spice::DafSegment &mercury = file->segments().front();
    EXPECT_EQ(mercury.integers[0], 1);   // target
    EXPECT_EQ(mercury.integers[1], 0);   // centre
    EXPECT_EQ(mercury.integers[2], 1);   // frame
    EXPECT_EQ(mercury.integers[3], 2);   // type
    // The first two doubles are the time bounds in seconds, here 691200 s or 8 days apart. Whole
    // numbers of this size are exact in a double, so plain equality is enough.
    EXPECT_EQ(mercury.doubles[0], 478267200.0);
    EXPECT_EQ(mercury.doubles[1], 478958400.0);
    EXPECT_EQ(mercury.name, "XE-0430LE-0430");
    EXPECT_EQ(mercury.beginAddress, mercury.integers[4]);
    // Both addresses are inclusive, hence the + 1.
    EXPECT_EQ(file->array(mercury).size(),
              static_cast<std::size_t>(mercury.endAddress - mercury.beginAddress + 1));
}

TEST_F(DafFileTest, BigEndianTwinsReadLikeTheirLittleEndianFiles)
{
    const std::pair<const char *, const char *> twins[] = {
        {"mro_psp60", ".bsp"},
        {"m2020_surf_rover_loc_0000_0089_v1", ".bsp"},
        {"mro_sc_psp_210706_210712", ".bc"},
        {"lunar_de403s_pa_v0", ".bpc"},
    };
    for (const auto &twin : twins) {
        SCOPED_TRACE(twin.first);
        const auto little = spice::DafFile::open(kKernels + "/" + twin.first + twin.second);
        // The infix goes before the extension, as in mro_psp60.big.bsp.
        const auto big = spice::DafFile::open(kKernels + "/" + twin.first + ".big" + twin.second);
        ASSERT_NE(little, nullptr);
        ASSERT_NE(big, nullptr);
        EXPECT_TRUE(big->bigEndian());
        EXPECT_EQ(big->freeAddress(), little->freeAddress());
        // Fatal, because the loop below indexes both lists with one counter.
        ASSERT_EQ(big->segments().size(), little->segments().size());
        for (std::size_t s = 0; s < big->segments().size(); ++s) {
            const spice::DafSegment &a = little->segments()[s], &b = big->segments()[s];
            EXPECT_EQ(a.doubles, b.doubles);
            EXPECT_EQ(a.integers, b.integers);
            EXPECT_EQ(a.name, b.name);
            const spice::DafArrayView x = little->array(a), y = big->array(b);
            for (std::size_t i = 0; i < x.size(); ++i) {
                // Fatal, so that a wrong byte order stops at the first differing word and does not
                // report every word of the array.
                ASSERT_EQ(x[i], y[i]) << "word " << i;
            }
        }
    }
}

TEST_F(DafFileTest, ReadsOldStyleIdentificationWordAndSeveralSummaryRecords)
{
    const auto stations = spice::DafFile::open(kKernels + "/earthstns_itrf93_201023.bsp");
    ASSERT_NE(stations, nullptr);
    EXPECT_EQ(stations->idWord(), "NAIF/DAF");
    EXPECT_EQ(stations->segments().size(), 17u);
    EXPECT_EQ(stations->segments().back().name, "DSS-65");

    // 28 segments need two summary records (25 per record).
    const auto de441 = spice::DafFile::open(kKernels + "/de441-1969.bsp");
    ASSERT_NE(de441, nullptr);
    // The first and last summary records differ here because the summaries span two records; in a
    // file with a single summary record both numbers are equal.
    EXPECT_EQ(de441->forwardRecord(), 62);
    EXPECT_EQ(de441->backwardRecord(), 71);
    EXPECT_EQ(de441->segments().size(), 28u);
}

TEST_F(DafFileTest, ReadsTheCommentArea)
{
    const auto file = spice::DafFile::open(kKernels + "/mro_psp60.bsp");
    ASSERT_NE(file, nullptr);
    const std::vector<std::string> lines = file->comments();
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "\\beginlabel");
    EXPECT_EQ(lines[1], "PDS_VERSION_ID               = PDS3");
    // Byte 4 marks the end of the comment text in a DAF, so it must be consumed and not returned
    // as part of a line.
    for (const std::string &line : lines) {
        EXPECT_EQ(line.find('\x04'), std::string::npos);
    }
}

TEST_F(DafFileTest, RefusesFilesThatAreMissingNotDafsOrDamaged)
{
    const std::string de430 = "de430-2015-03-02.bsp";
    struct Case {
        std::string path;
        const char *shortMessage;
    };
    // Patched offsets in the file record: 0 is the identification word, 8 the count of doubles per
    // summary, 88 the binary format name, and 699 the text that reveals newline conversion. Record
    // 4 starts at byte 3 * 1024, and its first word is the number of the next summary record, so a
    // double 4.0 there makes it follow itself. Strings with zero bytes need an explicit length.
    // The cut at 6000 bytes leaves 750 whole words, fewer than the summaries address.
    const Case cases[] = {
        {kKernels + "/no-such-kernel.bsp", "SPICE(FILENOTFOUND)"},
        {kKernels + "/naif0012.tls", "SPICE(NOTADAFFILE)"},
        {patchedCopy(de430, 0, "DAFETF N"), "SPICE(INVALIDFORMAT)"},
        {patchedCopy(de430, 88, "VAX-GFLT"), "SPICE(UNSUPPORTEDBFF)"},
        {patchedCopy(de430, 699 + 7, "\n"), "SPICE(FILECORRUPTED)"},
        {patchedCopy(de430, 8, std::string("\x7f\0\0\0", 4)), "SPICE(DAFINVALIDPARAMS)"},
        // The summary record points to itself as the next one, or to a record no integer numbers.
        {patchedCopy(de430, 3 * 1024, std::string("\0\0\0\0\0\0\x10\x40", 8)), "SPICE(DAFCRNOTFOUND)"},
        {patchedCopy(de430, 3 * 1024, std::string("\x9c\x75\x00\x88\x3c\xe4\x37\x7e", 8)), "SPICE(DAFCRNOTFOUND)"},
        // Cut inside the element records: the last arrays end past the end of the file.
        {patchedCopy(de430, 0, "", 6000), "SPICE(DAFNOSUCHADDR)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Without the reset the first case's error would stay frozen and be compared with every
        // later case.
        reset_c();
        EXPECT_EQ(spice::DafFile::open(c.path), nullptr);
        EXPECT_TRUE(failed_c());
        EXPECT_EQ(shortMessage(), c.shortMessage);
    }
}

TEST_F(DafFileTest, DamagedFileAndSummaryRecordsNeverLeadOutsideTheFile)
{
    const std::string original = fileText(kKernels + "/de430-2015-03-02.bsp");
    // The fixed seed repeats the same damage on every run, so a failing trial can be reproduced.
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        std::string content = original;
        // Even trials hit bytes 8 to 87, odd trials bytes 3072 to 4095. Positions may coincide, so
        // fewer than four bytes can change.
        for (int change = 0; change < 4; ++change) {
            // The file record's numbers, or the summary record (record 4).
            const std::size_t at = trial % 2 == 0 ? 8 + random() % 80 : 3 * 1024 + random() % 1024;
            content[at] = static_cast<char>(random());
        }
        const std::string path = tempFolder() + "damaged.bsp";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        reset_c();
        const auto file = spice::DafFile::open(path);
        // Either outcome is accepted, since some damage leaves a readable file, but a refusal must
        // also signal an error.
        if (file == nullptr) {
            EXPECT_TRUE(failed_c());
            continue;
        }
        // Every array the summaries describe lies in the file and is readable word by word.
        volatile double sink = 0;
        for (const spice::DafSegment &segment : file->segments()) {
            // With addresses counted from 1, endAddress * 8 is the byte offset just past the last
            // word. A negative address becomes huge in the cast and fails the check too.
            EXPECT_LE(static_cast<std::size_t>(segment.endAddress) * 8, content.size());
            const spice::DafArrayView words = file->array(segment);
            for (std::size_t i = 0; i < words.size(); ++i) {
                // The volatile sink keeps the compiler from dropping the reads, which are the
                // point of the loop.
                sink = sink + words[i];
            }
        }
    }
}

} // namespace
