// CK writing: ckopn_c, ckw05_c, ckcls_c and dafopw_c produce DAF files laid out as the toolkit
// lays them out, readable by the DAF reader and by python3-jplephem.
#include "DafFile.h"
#include "DafWriteHandles.h"
#include "KernelPool.h"

#include "SpiceTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

const std::string kData = std::string(QUOR_TEST_DATA_DIR) + "/spice/data";

// offset is a 0-based byte position and the four bytes must lie inside bytes. Copying avoids an
// unaligned read; the value comes out in host byte order, so the expectations need a little-endian
// host, like the files.
int32_t integerAt(const std::string &bytes, std::size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// address is a DAF address, which counts 8-byte words from 1. Address 129 is therefore byte 1024,
// the first word of record 2.
double wordAt(const std::string &bytes, std::size_t address)
{
    double value;
    std::memcpy(&value, bytes.data() + (address - 1) * 8, 8);
    return value;
}

// Packets of a slow rotation about z for any subtype, with n clock times 10 ticks apart.
struct AttitudeData {
    std::vector<double> ticks;
    std::vector<double> packets;
};

// Ticks run from 1000 in steps of 10, so n = 12 ends at 1110. The packets take 8, 4, 14 or 7 words
// for subtypes 0 to 3, in the order quaternion, its derivative, angular velocity.
AttitudeData attitude(SpiceCK05Subtype subtype, int n)
{
    AttitudeData data;
    for (int i = 0; i < n; ++i) {
        const double tick = 1000.0 + 10.0 * i;
        const double half = 1e-3 * i / 2;
        const double q[4] = {std::cos(half), 0, 0, std::sin(half)};
        const double dq[4] = {-std::sin(half) * 5e-5, 0, 0, std::cos(half) * 5e-5};
        const double av[3] = {0, 0, 1e-4};
        data.ticks.push_back(tick);
        data.packets.insert(data.packets.end(), q, q + 4);
        if (subtype == C05TP0 || subtype == C05TP2) {
            data.packets.insert(data.packets.end(), dq, dq + 4);
        }
        if (subtype == C05TP2 || subtype == C05TP3) {
            data.packets.insert(data.packets.end(), av, av + 3);
        }
        if (subtype == C05TP2) {
            // Three zeros for the derivative of the angular velocity fill the packet up to 14
            // words.
            data.packets.insert(data.packets.end(), {0, 0, 0});
        }
    }
    return data;
}

class CkWriterTest : public ToolkitTest {
protected:
    void TearDown() override
    {
        // Some tests end with a file still open for writing, for instance after a refused close.
        // Closing the writers here keeps their handles out of the next test.
        spice::closeAllDafWriters();
        ToolkitTest::TearDown();
    }

    static std::string freshPath(const std::string &name)
    {
        const std::string path = tempFolder() + name;
        // ckopn_c refuses a path that exists, so a file left by an earlier run has to go first.
        // The result is ignored because a missing file is just as good.
        std::remove(path.c_str());
        return path;
    }

    // Writes one segment whose descriptor spans the first to the last tick, with angular velocity
    // flagged and 0.5 s per tick. n must be at least 1, as the first and last ticks are read.
    static void writeSegment(SpiceInt handle, SpiceCK05Subtype subtype, int degree, int n, const char *segid,
                             std::vector<double> starts = {})
    {
        const AttitudeData data = attitude(subtype, n);
        // No starts given means one interpolation interval over all packets.
        if (starts.empty()) {
            starts = {data.ticks.front()};
        }
        ckw05_c(handle, subtype, degree, data.ticks.front(), data.ticks.back(), -82000, "J2000", SPICETRUE, segid, n,
                data.ticks.data(), data.packets.data(), 0.5, static_cast<SpiceInt>(starts.size()), starts.data());
    }
};

TEST_F(CkWriterTest, NewFileHasTheToolkitsFileRecordReservedRecordsAndEmptySummaryRecord)
{
    struct Case {
        int comments;
        // One reserved record holds 1000 comment characters, rounded up: 1000 needs one record,
        // 1001 needs two, and a negative request counts as none.
        int reserved;
        char firstNameCharacter;
    };
    // With reserved records the first name record repeats their buffer (NULs after the EOT).
    const Case cases[] = {{0, 0, ' '}, {-5, 0, ' '}, {1000, 1, '\0'}, {1001, 2, '\0'}, {5000, 5, '\0'}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.comments);
        const std::string path = freshPath("layout.bc");
        SpiceInt handle = -1;
        ckopn_c(path.c_str(), "QUOR ATTITUDE", c.comments, &handle);
        ASSERT_GT(handle, 0);
        writeSegment(handle, C05TP1, 9, 12, " ");
        ckcls_c(handle);
        ASSERT_FALSE(failed_c()) << longMessage();

        const std::string bytes = fileText(path);
        // Record 1 is the file record and the reserved ones follow, so the first summary record is
        // number 2 without comments and 7 with 5000. A new file has just one, hence the same
        // number for forward and backward.
        const int forward = c.reserved + 2;
        ASSERT_EQ(bytes.size() % 1024, 0u);
        EXPECT_EQ(bytes.substr(0, 8), "DAF/CK  ");
        EXPECT_EQ(integerAt(bytes, 8), 2);
        EXPECT_EQ(integerAt(bytes, 12), 6);
        EXPECT_EQ(bytes.substr(16, 60), "QUOR ATTITUDE" + std::string(47, ' '));
        EXPECT_EQ(integerAt(bytes, 76), forward);
        EXPECT_EQ(integerAt(bytes, 80), forward);
        // Data begin after the summary record and its name record: with forward = 2 that is record
        // 4, address 385.
        const int dataStart = (forward + 1) * 128 + 1;
        // Packets, epochs, epoch directory, starts, start directory and control words: 66 in all.
        // The file record must hold the first free address, 385 + 66 = 451 without reserved
        // records.
        const int length = 12 * 4 + 12 + 0 + 1 + 0 + 5;
        EXPECT_EQ(integerAt(bytes, 84), dataStart + length);
        EXPECT_EQ(bytes.substr(88, 8), "LTL-IEEE");
        EXPECT_EQ(bytes.substr(96, 603), std::string(603, '\0'));
        // The length is passed explicitly because the text contains a NUL, where a plain C string
        // would end.
        EXPECT_EQ(bytes.substr(699, 28), std::string("FTPSTR:\r:\n:\r\n:\r\0:\x81:\x10\xce:ENDFTP", 28));
        EXPECT_EQ(bytes.substr(727, 297), std::string(297, '\0'));
        for (int record = 2; record < forward; ++record) {
            const std::string reserved = bytes.substr(static_cast<std::size_t>(record - 1) * 1024, 1024);
            // Only the first reserved record starts with the end-of-comments mark, since the
            // comment area is still empty.
            EXPECT_EQ(reserved[0], record == 2 ? '\x04' : '\0');
            EXPECT_EQ(reserved.substr(1), std::string(1023, '\0'));
        }
        const std::size_t summaries = static_cast<std::size_t>(forward - 1) * 1024;
        EXPECT_EQ(wordAt(bytes, (forward - 1) * 128 + 1), 0.0);  // next
        EXPECT_EQ(wordAt(bytes, (forward - 1) * 128 + 2), 0.0);  // previous
        EXPECT_EQ(wordAt(bytes, (forward - 1) * 128 + 3), 1.0);  // count
        // The summary starts at byte 24, after the three control words. Two doubles take it to
        // byte 40, then come instrument, frame and, at 48, the type.
        EXPECT_EQ(integerAt(bytes, summaries + 48), 5);           // type
        const std::string names = bytes.substr(summaries + 1024, 1024);
        EXPECT_EQ(names.substr(0, 40), std::string(40, ' '));
        EXPECT_EQ(names[40], c.firstNameCharacter);
        // 25 names of 40 characters take 1000 bytes of the record; the remaining 24 are NUL.
        EXPECT_EQ(names.substr(1000), std::string(24, '\0'));
    }
}

// The sizes are chosen to force both directories: 250 epochs give two entries and 101 interval
// starts give one, as every 100th value is listed except when it is the last.
TEST_F(CkWriterTest, SegmentsHoldPacketsEpochsDirectoriesAndControlWords)
{
    const std::string path = freshPath("segments.bc");
    SpiceInt handle = 0;
    ckopn_c(path.c_str(), "SEGMENTS", 0, &handle);
    const int n = 250;
    const AttitudeData data = attitude(C05TP3, n);
    std::vector<double> starts;
    for (int i = 0; i < 101; ++i) {
        starts.push_back(data.ticks[static_cast<std::size_t>(i)]);
    }
    // The descriptor begins at 1005, between the ticks 1000 and 1010, so it must be stored as
    // passed and not taken from the packets.
    ckw05_c(handle, C05TP3, 9, 1005.0, data.ticks.back(), -82000, "ECLIPJ2000", SPICEFALSE, "MEASURED ATTITUDE", n,
            data.ticks.data(), data.packets.data(), 0.5, 101, starts.data());
    writeSegment(handle, C05TP0, 7, 20, "HERMITE");
    writeSegment(handle, C05TP2, 3, 20, "HERMITE WITH RATES");
    ckcls_c(handle);
    ASSERT_FALSE(failed_c()) << longMessage();

    const auto file = spice::DafFile::open(path);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->segments().size(), 3u);
    const spice::DafSegment &first = file->segments()[0];
    EXPECT_EQ(first.name, "MEASURED ATTITUDE");
    EXPECT_EQ(first.doubles, (std::vector<double>{1005.0, data.ticks.back()}));
    EXPECT_EQ(first.integers[0], -82000);
    EXPECT_EQ(first.integers[1], 17);  // ECLIPJ2000
    EXPECT_EQ(first.integers[2], 5);
    EXPECT_EQ(first.integers[3], 0);
    const spice::DafArrayView words = file->array(first);
    const std::size_t packets = static_cast<std::size_t>(7 * n);
    // 1750 packet words + 250 epochs + 2 + 101 starts + 1 + 5 control words = 2109.
    ASSERT_EQ(words.size(), packets + n + 2 + 101 + 1 + 5);
    EXPECT_EQ(words[0], data.packets[0]);
    EXPECT_EQ(words[packets - 1], data.packets[packets - 1]);
    EXPECT_EQ(words[packets], data.ticks[0]);
    EXPECT_EQ(words[packets + n], data.ticks[99]);       // epoch directory
    EXPECT_EQ(words[packets + n + 1], data.ticks[199]);
    EXPECT_EQ(words[packets + n + 2 + 100], starts[100]);
    EXPECT_EQ(words[packets + n + 2 + 101], starts[99]);  // start directory
    // Rate, subtype, window size, interval count and packet count. For this Lagrange subtype
    // degree 9 needs a window of 9 + 1 = 10 packets.
    const std::vector<double> control = {0.5, 3, 10, 101, n};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(words[words.size() - 5 + i], control[i]);
    }
    const spice::DafArrayView hermite = file->array(file->segments()[1]);
    EXPECT_EQ(hermite[hermite.size() - 4], 0.0);  // subtype
    // A Hermite packet supplies value and derivative, so the window is half as large: (7 + 1) / 2
    // = 4.
    EXPECT_EQ(hermite[hermite.size() - 3], 4.0);  // window of degree 7
    // The angular velocity flag, set by writeSegment and cleared for the first segment above.
    EXPECT_EQ(file->segments()[2].integers[3], 1);
}

TEST_F(CkWriterTest, ReferenceFramesNamedByFrameKernelsAreAccepted)
{
    spice::PoolVariable code;
    code.numbers = {-82900};
    // This kernel pool variable is what links the frame name to its code. The name is passed to
    // ckw05_c in lower case with blanks around it, so the lookup has to ignore both.
    spice::poolAssign("FRAME_CASSINI_SC_COORD", code);
    const std::string path = freshPath("kernel_frame.bc");
    SpiceInt handle = 0;
    ckopn_c(path.c_str(), "FRAME", 0, &handle);
    const AttitudeData data = attitude(C05TP1, 4);
    const double start = data.ticks.front();
    ckw05_c(handle, C05TP1, 3, start, data.ticks.back(), -82000, " cassini_sc_coord ", SPICETRUE, "X", 4,
            data.ticks.data(), data.packets.data(), 1.0, 1, &start);
    ckcls_c(handle);
    ASSERT_FALSE(failed_c()) << longMessage();
    const auto file = spice::DafFile::open(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->segments().front().integers[1], -82900);
}

TEST_F(CkWriterTest, TwentySixSegmentsChainASecondSummaryRecord)
{
    const std::string path = freshPath("many.bc");
    SpiceInt handle = 0;
    ckopn_c(path.c_str(), "MANY", 0, &handle);
    for (int i = 0; i < 26; ++i) {
        // Each segment is one packet longer than the one before, so mixed-up summaries or
        // addresses would not go unnoticed.
        writeSegment(handle, C05TP1, 1, 30 + i, ("SEGMENT " + std::to_string(i)).c_str());
    }
    ckcls_c(handle);
    ASSERT_FALSE(failed_c()) << longMessage();
    const auto file = spice::DafFile::open(path);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->segments().size(), 26u);
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(file->segments()[static_cast<std::size_t>(i)].name, "SEGMENT " + std::to_string(i));
    }
    // The 25th segment filled the first record: a new pair follows the data written so far,
    // and the next data start after it.
    const spice::DafSegment &filler = file->segments()[24];
    // (endAddress - 1) / 128 + 1 is the record of the last data word, and the new summary record
    // is the one after. An end address of 500 lies in record 4 and gives 5.
    const int newRecord = (filler.endAddress - 1) / 128 + 2;
    EXPECT_EQ(file->backwardRecord(), newRecord);
    // The name record takes newRecord + 1, so data resume at the first word of newRecord + 2.
    EXPECT_EQ(file->segments()[25].beginAddress, (newRecord + 1) * 128 + 1);
}

TEST_F(CkWriterTest, OpenForWriteAppendsToAnExistingCk)
{
    const std::string path = freshPath("append.bc");
    SpiceInt handle = 0;
    ckopn_c(path.c_str(), "APPEND", 2000, &handle);
    writeSegment(handle, C05TP1, 9, 40, "FIRST");
    ckcls_c(handle);
    SpiceInt second = 0;
    dafopw_c(path.c_str(), &second);
    ASSERT_GT(second, 0);
    SpiceInt third = 0;
    // The file is still open for writing under second, so another open must fail and clear the
    // handle.
    dafopw_c(path.c_str(), &third);
    EXPECT_EQ(shortMessage(), "SPICE(FILEALREADYOPEN)");
    EXPECT_EQ(third, 0);
    // Clears the expected error, so that the failed_c check below reports only what the append
    // does.
    reset_c();
    writeSegment(second, C05TP3, 9, 40, "SECOND");
    ckcls_c(second);
    ASSERT_FALSE(failed_c()) << longMessage();
    const auto file = spice::DafFile::open(path);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->segments().size(), 2u);
    EXPECT_EQ(file->segments()[1].name, "SECOND");
    // The summary record still has room, so the new data follow directly with no records in
    // between.
    EXPECT_EQ(file->segments()[1].beginAddress, file->segments()[0].endAddress + 1);
    // The 2000 characters were only reserved; no comment text was written.
    EXPECT_EQ(file->comments().size(), 0u);
}

TEST_F(CkWriterTest, OpeningErrors)
{
    const std::string existing = freshPath("existing.bc");
    std::ofstream(existing) << "occupied";
    // A value other than 0, so the check below shows that the failed open really resets the
    // handle.
    SpiceInt handle = 7;
    ckopn_c(existing.c_str(), "X", 0, &handle);
    EXPECT_EQ(shortMessage(), "SPICE(FILEOPENFAILED)");
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(fileText(existing), "occupied");

    const std::string notDaf = freshPath("text.bc");
    // Two full records, enough for a file record to be read, so the refusal comes from the
    // content. The 8 bytes of "occupied" are too short and fail at reading.
    std::ofstream(notDaf) << std::string(2048, 'x');
    // A CK whose last summary record (record 2) has one word replaced: its count (word 3)
    // beyond the 25 summaries a record holds, or a next record (word 1) after the last one.
    auto damagedCk = [&](const std::string &name, int word, double value) {
        const std::string path = freshPath(name);
        // On the first use the error from the refused ckopn_c above is still set.
        reset_c();
        SpiceInt written = 0;
        ckopn_c(path.c_str(), "DAMAGED", 0, &written);
        writeSegment(written, C05TP1, 3, 4, "SEGMENT");
        ckcls_c(written);
        std::string bytes = fileText(path);
        // File record, summaries, names and one data record. Four packets need just 16 + 4 + 1 + 5
        // = 26 data words.
        EXPECT_EQ(bytes.size(), 4096u);
        // A failed EXPECT does not stop the lambda, so this keeps the copy below inside the string
        // whatever the size was.
        bytes.resize(4096);
        // Record 2 starts at byte 1024, so word 3, the count, is at byte 1040.
        std::memcpy(&bytes[1024 + static_cast<std::size_t>(word - 1) * 8], &value, 8);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    };
    struct Case {
        std::string path;
        const char *shortMessage;
    };
    // A count of 25 is within what a record holds, but only one summary was written, so it is
    // refused as well. Record 7 lies beyond the four records of the file.
    const Case cases[] = {
        {freshPath("missing.bc"), "SPICE(FILENOTFOUND)"},
        {existing, "SPICE(FILEREADFAILED)"},
        {notDaf, "SPICE(NOTADAFFILE)"},
        {damagedCk("count30.bc", 3, 30.0), "SPICE(DAFBADSUMMARY)"},
        {damagedCk("count25.bc", 3, 25.0), "SPICE(DAFBADSUMMARY)"},
        {damagedCk("next7.bc", 1, 7.0), "SPICE(DAFBADSUMMARY)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        reset_c();
        handle = 7;
        dafopw_c(c.path.c_str(), &handle);
        EXPECT_EQ(shortMessage(), c.shortMessage);
        EXPECT_EQ(handle, 0);
    }
    reset_c();
    ckcls_c(12345);
    EXPECT_EQ(shortMessage(), "SPICE(DAFNOSUCHHANDLE)");
}

TEST_F(CkWriterTest, ABigEndianKernelCannotBeOpenedForWriting)
{
    const std::string bigEndian = kernel("mro_sc_psp_210706_210712.big.bc");
    // The kernel is optional test data, so its absence skips the test and does not fail it.
    if (bigEndian.empty()) {
        GTEST_SKIP() << "no kernels folder";
    }
    SpiceInt handle = 7;
    dafopw_c(bigEndian.c_str(), &handle);
    EXPECT_EQ(shortMessage(), "SPICE(UNSUPPORTEDBFF)");
    EXPECT_EQ(handle, 0);
}

TEST_F(CkWriterTest, ClosingWithoutSegmentsIsRefusedAndTheFileStaysOpen)
{
    const std::string path = freshPath("empty.bc");
    SpiceInt handle = 0;
    ckopn_c(path.c_str(), "EMPTY", 0, &handle);
    ckcls_c(handle);
    EXPECT_EQ(shortMessage(), "SPICE(NOSEGMENTSFOUND)");
    // The refused close leaves the handle valid. Once the error is cleared, the same handle takes
    // a segment and closes normally.
    reset_c();
    writeSegment(handle, C05TP1, 3, 4, "LATE");
    ckcls_c(handle);
    EXPECT_FALSE(failed_c()) << longMessage();
}

// Many cases break two rules at once and expect the message of the one checked first. With n = 0
// and an unknown frame, for example, the packet count has to be reported. Moving a check in
// ckw05_c can therefore fail a case even though both checks still work.
TEST_F(CkWriterTest, ArgumentChecksComeInTheToolkitsOrderAndWriteNothing)
{
    const std::string path = freshPath("checks.bc");
    SpiceInt handle = 0;
    ckopn_c(path.c_str(), "CHECKS", 0, &handle);
    const AttitudeData good = attitude(C05TP1, 4);
    struct Arguments {
        SpiceCK05Subtype subtype = C05TP1;
        int degree = 3;
        double begin = 1000, end = 1030;
        const char *frame = "J2000";
        std::string segid = "OK";
        int n = 4;
        std::vector<double> ticks;
        std::vector<double> packets;
        double rate = 0.5;
        std::vector<double> starts = {1000};
        // Kept apart from starts.size() so that a count of 0 can be passed while the array stays
        // valid.
        int nints = 1;
    };
    // Gives every case a fresh valid set of arguments, so one case's change does not reach the
    // next.
    auto base = [&] {
        Arguments a;
        a.ticks = good.ticks;
        a.packets = good.packets;
        return a;
    };
    struct Case {
        const char *shortMessage;
        std::function<void(Arguments &)> change;
    };
    // Times must strictly increase, so two equal ticks are an error. A start of 1001 is none of
    // the ticks. Degree 9 suits subtype 1, but for subtype 0 it means a window of (9 + 1) / 2 = 5
    // packets, which is odd; the packets grow to 4 * 8 = 32 words there, filled with 0.1 so that
    // the array is long enough and no quaternion is zero. The range 1001 to 1009 falls between the
    // ticks 1000 and 1010 and so holds no packet.
    const std::vector<Case> cases = {
        {"SPICE(EMPTYSTRING)", [](Arguments &a) { a.frame = ""; }},
        {"SPICE(TOOFEWPACKETS)", [](Arguments &a) { a.n = 0; a.frame = "NOWHERE"; }},
        {"SPICE(INVALIDNUMINTS)", [](Arguments &a) { a.nints = 0; a.frame = "NOWHERE"; }},
        {"SPICE(INVALIDREFFRAME)", [](Arguments &a) { a.frame = "NOWHERE"; a.segid = std::string(41, 'X'); }},
        {"SPICE(SEGIDTOOLONG)", [](Arguments &a) { a.segid = std::string(41, 'X'); a.ticks[0] = -1; }},
        {"SPICE(NONPRINTABLECHARS)", [](Arguments &a) { a.segid = "TAB\tHERE"; a.ticks[0] = -1; }},
        {"SPICE(INVALIDSCLKTIME)", [](Arguments &a) { a.ticks[0] = -1; }},
        {"SPICE(TIMESOUTOFORDER)", [](Arguments &a) { a.ticks[2] = a.ticks[1]; }},
        {"SPICE(TIMESOUTOFORDER)", [](Arguments &a) { a.starts = {1010, 1000}; a.nints = 2; }},
        // (A subtype outside the enumeration cannot be formed in C++ without undefined behaviour.)
        {"SPICE(INVALIDSTARTTIME)", [](Arguments &a) { a.starts = {1001}; a.degree = 0; }},
        {"SPICE(ZEROQUATERNION)", [](Arguments &a) { std::fill(a.packets.begin() + 4, a.packets.begin() + 8, 0.0); a.degree = 0; }},
        {"SPICE(INVALIDDEGREE)", [](Arguments &a) { a.degree = 24; a.end = 0; }},
        {"SPICE(INVALIDDEGREE)", [](Arguments &a) { a.degree = 9; a.subtype = C05TP0; a.packets.resize(32, 0.1); }},
        {"SPICE(BADDESCRTIMES)", [](Arguments &a) { a.end = 999; a.rate = 0; }},
        {"SPICE(EMPTYSEGMENT)", [](Arguments &a) { a.begin = 1001; a.end = 1009; a.rate = 0; }},
        {"SPICE(INVALIDVALUE)", [](Arguments &a) { a.rate = 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shortMessage);
        reset_c();
        Arguments a = base();
        c.change(a);
        ckw05_c(handle, a.subtype, a.degree, a.begin, a.end, -82000, a.frame, SPICETRUE, a.segid.c_str(), a.n,
                a.ticks.data(), a.packets.data(), a.rate, a.nints, a.starts.data());
        EXPECT_EQ(shortMessage(), c.shortMessage);
    }
    reset_c();
    ckcls_c(handle);
    // Closing finds no segment, which shows that none of the refused calls left one behind.
    EXPECT_EQ(shortMessage(), "SPICE(NOSEGMENTSFOUND)");
}

} // namespace

namespace {

// The summaries and words of a DAF, in the form of scripts/check_ck_with_jplephem.py.
std::vector<std::string> listing(const spice::DafFile &file)
{
    auto number = [](double value) {
        char text[40];
        // 17 significant digits identify a double exactly, so equal text means equal values.
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    std::vector<std::string> lines = {"file " + file.idWord() + " LTL-IEEE nd=" + std::to_string(file.nd()) +
                                      " ni=" + std::to_string(file.ni())};
    // Two lines per segment, the summary and then its words. The format must match the stored
    // listing character for character, blanks included.
    for (const spice::DafSegment &segment : file.segments()) {
        std::string line = "summary " + segment.name + " | " + number(segment.doubles[0]) + " " +
                           number(segment.doubles[1]) + " |";
        for (int value : segment.integers) {
            line += " " + std::to_string(value);
        }
        lines.push_back(line);
        const spice::DafArrayView words = file.array(segment);
        std::string array = "array " + std::to_string(words.size()) + " words:";
        for (std::size_t i = 0; i < words.size(); ++i) {
            array += " " + number(words[i]);
        }
        lines.push_back(array);
    }
    return lines;
}

TEST_F(CkWriterTest, JplephemReadsTheWrittenSegmentsOfEverySubtype)
{
    const std::string path = freshPath("ck_for_jplephem.bc");
    SpiceInt handle = 0;
    ckopn_c(path.c_str(), "JPLEPHEM CHECK", 500, &handle);
    writeSegment(handle, C05TP1, 9, 12, " ");
    writeSegment(handle, C05TP0, 3, 6, "SUBTYPE 0");
    ckcls_c(handle);
    // Half of the segments are appended after reopening, so the listing covers files written in
    // one go as well as extended ones.
    dafopw_c(path.c_str(), &handle);
    // Two interpolation intervals, starting at the first and the seventh of the twelve ticks.
    writeSegment(handle, C05TP3, 9, 12, "SUBTYPE 3", {1000, 1060});
    writeSegment(handle, C05TP2, 7, 6, "SUBTYPE 2");
    ckcls_c(handle);
    ASSERT_FALSE(failed_c()) << longMessage();

    const auto file = spice::DafFile::open(path);
    ASSERT_NE(file, nullptr);
    // The listing is a stored file, so a change to the segments above or to attitude() needs a new
    // listing too.
    std::ifstream expected(kData + "/ck_jplephem_listing.txt");
    ASSERT_TRUE(expected.good());
    const std::vector<std::string> written = listing(*file);
    std::string line;
    std::size_t index = 0;
    while (std::getline(expected, line)) {
        // Stops before written is read past its end when the expected listing is longer.
        ASSERT_LT(index, written.size());
        EXPECT_EQ(written[index], line) << "line " << index + 1;
        ++index;
    }
    // Catches the reverse case, where the file yields more lines than expected.
    EXPECT_EQ(index, written.size());
}

} // namespace
