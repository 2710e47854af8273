// DAF reading: file record, summary and name records, elements and the comment area.
#include "DafFile.h"

#include "DafLayout.h"
#include "ErrorSubsystem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spice {

namespace {

// Long messages name the file where the text has "#".
void signalFileError(const char *shortMessage, const std::string &text, const std::string &path)
{
    // Only the first '#' is replaced, and the path is not searched, so a '#' in a file name does
    // no harm. The text must hold a marker: without one, npos + 1 wraps to 0 and the text would
    // appear twice.
    const std::size_t marker = text.find('#');
    signalError(shortMessage, text.substr(0, marker) + path + text.substr(marker + 1));
}

std::string withoutTrailingBlanks(std::string text)
{
    // The length 2 is needed to put the NUL into the set; from a plain literal the string would
    // end at the blank. Text made up only of blanks and NULs becomes empty.
    const std::size_t end = text.find_last_not_of(std::string(" \0", 2));
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Takes the status from either stat() or fstat(), so that open() and currentFileIdentity() fill
// the fields alike and their results can be compared.
FileIdentity identityFromStatus(const struct stat &status)
{
    FileIdentity identity;
    identity.device = static_cast<unsigned long long>(status.st_dev);
    identity.inode = static_cast<unsigned long long>(status.st_ino);
    identity.size = static_cast<long long>(status.st_size);
    identity.modifiedSeconds = static_cast<long long>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<long long>(status.st_mtim.tv_nsec);
    identity.changedSeconds = static_cast<long long>(status.st_ctim.tv_sec);
    identity.changedNanoseconds = static_cast<long long>(status.st_ctim.tv_nsec);
    return identity;
}

} // namespace

bool FileIdentity::operator==(const FileIdentity &other) const
{
    // The change time is compared as well as the modification time, because a program can set the
    // latter back after rewriting a file in place with the same size.
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
           changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

// Looks the path up afresh, so a file replaced under the same name shows a different identity from
// the one kept by open(). On failure it signals no error and leaves *identity as it was.
bool currentFileIdentity(const std::string &path, FileIdentity *identity)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        return false;
    }
    *identity = identityFromStatus(status);
    return true;
}

bool isDafIdWord(const std::string &idWord)
{
    // The prefix test accepts words such as "DAF/CK  "; the other form has to match in full once
    // its padding is removed.
    return idWord.compare(0, 4, "DAF/") == 0 || withoutTrailingBlanks(idWord) == "NAIF/DAF";
}

bool validDafSummarySizes(int nd, int ni)
{
    // Two integers share one 8-byte word, rounded up: ND = 2 and NI = 6 take 2 + 3 = 5 words. A
    // summary record has 125 words left after its three control words, so one summary must fit in
    // them. NI is at least 2 because the last two integers are the segment's addresses.
    return nd >= 0 && nd <= 124 && ni >= 2 && ni <= 250 && nd + (ni + 1) / 2 <= 125;
}

bool hostIsBigEndian()
{
    // The 16-bit value 1 is stored as 00 01 on a big-endian host and as 01 00 on a little-endian
    // one, so the first byte tells them apart.
    const std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

const char *hostBinaryFormat()
{
    return hostIsBigEndian() ? "BIG-IEEE" : "LTL-IEEE";
}

const std::string &dafFtpValidationString()
{
    // The explicit length is required because the string contains a NUL, at which a plain literal
    // would be cut off.
    static const std::string ftp("FTPSTR:\r:\n:\r\n:\r\0:\x81:\x10\xce:ENDFTP", 28);
    return ftp;
}

// Maps the file, then reads the file record and the summaries. The order matters: the byte order
// and the summary sizes from the first are needed to read the second. Returns null after
// signalling an error if a step fails.
std::unique_ptr<DafFile> DafFile::open(const std::string &path)
{
    std::unique_ptr<DafFile> file(new DafFile());
    file->path_ = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        signalFileError("SPICE(FILENOTFOUND)", "The file '#' could not be opened for reading.", path);
        return nullptr;
    }
    struct stat info;
    // The check is made on the open descriptor, so it concerns the very file that gets mapped. The
    // minimum of one record lets readFileRecord() read its integers at fixed offsets without
    // testing the size.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < static_cast<off_t>(kDafRecordBytes)) {
        ::close(fd);
        signalFileError("SPICE(FILEREADFAILED)",
                        "The file '#' is not a regular file holding at least one DAF record.", path);
        return nullptr;
    }
    // The mapping stays valid after the descriptor is closed, so no descriptor is held while the
    // file is loaded.
    void *mapped = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        signalFileError("SPICE(FILEREADFAILED)", "The file '#' could not be read.", path);
        return nullptr;
    }
    file->identity_ = identityFromStatus(info);
    // Once the pointer and size are set, the destructor releases the mapping, also when one of the
    // reads below fails and the object is dropped.
    file->bytes_ = static_cast<const unsigned char *>(mapped);
    file->size_ = static_cast<std::size_t>(info.st_size);
    if (!file->readFileRecord() || !file->readSummaries()) {
        return nullptr;
    }
    return file;
}

DafFile::~DafFile()
{
    // The pointer is still null when open() gave up before the mapping succeeded.
    if (bytes_ != nullptr) {
        munmap(const_cast<unsigned char *>(bytes_), size_);
    }
}

// The offset is not checked here; callers keep the four bytes inside the file. Copying the bytes
// out avoids any alignment demand on the offset.
int DafFile::integerAt(std::size_t byteOffset) const
{
    unsigned char raw[4];
    std::memcpy(raw, bytes_ + byteOffset, 4);
    if (swapped_) {
        std::swap(raw[0], raw[3]);
        std::swap(raw[1], raw[2]);
    }
    std::int32_t value;
    std::memcpy(&value, raw, 4);
    return value;
}

double DafFile::doubleAt(std::size_t byteOffset) const
{
    return DafArrayView(bytes_ + byteOffset, 1, swapped_)[0];
}

// Characters of the file; bytes past its end (a short last record) read as NUL.
std::string DafFile::charactersAt(std::size_t byteOffset, std::size_t count) const
{
    // The result has the requested length even if the range starts past the end of the file, so
    // callers can compare and cut it without checking.
    std::string text(count, '\0');
    if (byteOffset < size_) {
        const std::size_t available = std::min(count, size_ - byteOffset);
        std::memcpy(&text[0], bytes_ + byteOffset, available);
    }
    return text;
}

bool DafFile::readFileRecord()
{
    const std::string idWord = charactersAt(0, 8);
    // Tested ahead of the general identification check so that a transfer file gets the advice to
    // convert it.
    if (idWord.compare(0, 6, "DAFETF") == 0) {
        signalFileError("SPICE(INVALIDFORMAT)",
                        "The file '#' is a DAF in transfer format; convert it to binary before loading it.",
                        path_);
        return false;
    }
    if (!isDafIdWord(idWord)) {
        signalFileError("SPICE(NOTADAFFILE)", "The file '#' is not a DAF: its identification word is not DAF/.",
                        path_);
        return false;
    }
    idWord_ = withoutTrailingBlanks(idWord);

    const std::string format = charactersAt(kDafFormatOffset, 8);
    if (format == "LTL-IEEE" || format == "BIG-IEEE") {
        bigEndian_ = format == "BIG-IEEE";
    } else if (withoutTrailingBlanks(format).empty()) {
        // Files written before the format was recorded: the plausible reading of ND decides.
        unsigned char raw[4];
        std::memcpy(raw, bytes_ + 8, 4);
        // An ND of 2 stored little-endian reads as 2 here. Stored big-endian its bytes are 00 00
        // 00 02, which read as 33554432, far above the limit of 124, so the file is taken as
        // big-endian.
        const std::int32_t littleNd = raw[0] | raw[1] << 8 | raw[2] << 16 | static_cast<std::uint32_t>(raw[3]) << 24;
        bigEndian_ = littleNd < 0 || littleNd > 124;
    } else {
        signalError("SPICE(UNSUPPORTEDBFF)", "The file '" + path_ + "' is in the binary format '" +
                                                 withoutTrailingBlanks(format) + "', which cannot be read on this host.");
        return false;
    }
    // This must be set before the first integerAt() or doubleAt() call, since both depend on it.
    swapped_ = bigEndian_ != hostIsBigEndian();

    const std::string &ftp = dafFtpValidationString();
    // A file without the opening seven characters was written without the string and passes. If
    // they are present, the rest must match byte for byte, because a text-mode transfer alters the
    // line-end characters.
    if (charactersAt(kDafFtpOffset, 7) == ftp.substr(0, 7) && charactersAt(kDafFtpOffset, ftp.size()) != ftp) {
        signalFileError("SPICE(FILECORRUPTED)",
                        "The file '#' was damaged by a text-mode transfer: its FTP validation string differs.",
                        path_);
        return false;
    }

    nd_ = integerAt(8);
    ni_ = integerAt(12);
    internalName_ = withoutTrailingBlanks(charactersAt(16, 60));
    forward_ = integerAt(kDafForwardOffset);
    backward_ = integerAt(kDafBackwardOffset);
    free_ = integerAt(kDafFreeOffset);
    // readSummaryRecord() divides by the summary size and indexes the last two integers, so it
    // relies on these limits.
    if (!validDafSummarySizes(nd_, ni_)) {
        signalError("SPICE(DAFINVALIDPARAMS)", "The file '" + path_ + "' has invalid summary sizes ND = " +
                                                   std::to_string(nd_) + ", NI = " + std::to_string(ni_) + ".");
        return false;
    }
    return true;
}

bool DafFile::readSummaries()
{
    // Rounded up, so a short last record counts: with 1024-byte records a file of 2500 bytes has
    // 3.
    const std::size_t records = (size_ + kDafRecordBytes - 1) / kDafRecordBytes;
    int record = forward_;
    // A well-formed chain visits each summary record once; a longer walk means a loop.
    for (std::size_t visited = 0; record != 0; ++visited) {
        // Record 1 is the file record, so a summary record number starts at 2. A forward pointer
        // of 0 skips the loop and leaves the file with no segments.
        if (record < 2 || static_cast<std::size_t>(record) > records || visited > records) {
            signalError("SPICE(DAFCRNOTFOUND)", "The summary record chain of the file '" + path_ +
                                                    "' is damaged at record " + std::to_string(record) + ".");
            return false;
        }
        int next = 0;
        if (!readSummaryRecord(record, &next)) {
            return false;
        }
        record = next;
    }
    return true;
}

bool DafFile::readSummaryRecord(int record, int *next)
{
    const std::size_t base = static_cast<std::size_t>(record - 1) * kDafRecordBytes;
    const int summaryWords = nd_ + (ni_ + 1) / 2;
    // The control words are the next record, the previous record and the summary count, all stored
    // as doubles. The -1 stands for a record too short to hold them and fails the next test.
    const double count = base + 24 <= size_ ? doubleAt(base + 16) : -1.0;
    // The condition is written so that a NaN count fails too. With summaries of 5 words at most
    // 125 / 5 = 25 fit.
    if (base + kDafRecordBytes > size_ || !(count >= 0 && count <= 125 / summaryWords)) {
        signalError("SPICE(DAFBADSUMMARY)",
                    "The summary record " + std::to_string(record) + " of the file '" + path_ + "' is damaged.");
        return false;
    }
    // The range is tested while the value is still a double, because converting a NaN or a huge
    // value to int is undefined. A bad value becomes -1, which readSummaries() reports as a
    // damaged chain.
    const double nextRecord = doubleAt(base);
    *next = nextRecord >= 0 && nextRecord <= static_cast<double>(size_ / kDafRecordBytes + 1) ? static_cast<int>(nextRecord)
                                                                                             : -1;
    // The names are in the record right after the summaries, with 8 characters per summary word:
    // 40 for ND = 2 and NI = 6. If that record is cut short, charactersAt() supplies NULs and the
    // names come out shorter or empty.
    const std::size_t nameBase = base + kDafRecordBytes;
    const std::size_t nameLength = static_cast<std::size_t>(8 * summaryWords);
    for (int k = 0; k < static_cast<int>(count); ++k) {
        // With 5-word summaries the fourth one (k = 3) starts 24 + 15 * 8 = 144 bytes into the
        // record.
        const std::size_t at = base + 24 + static_cast<std::size_t>(k * summaryWords) * 8;
        DafSegment segment;
        for (int d = 0; d < nd_; ++d) {
            segment.doubles.push_back(doubleAt(at + static_cast<std::size_t>(d) * 8));
        }
        for (int i = 0; i < ni_; ++i) {
            // Each integer is read and swapped by itself; swapping a packed pair as one 8-byte
            // word would exchange the two.
            segment.integers.push_back(integerAt(at + static_cast<std::size_t>(nd_) * 8 + static_cast<std::size_t>(i) * 4));
        }
        segment.name = withoutTrailingBlanks(charactersAt(nameBase + static_cast<std::size_t>(k) * nameLength, nameLength));
        segment.beginAddress = segment.integers[static_cast<std::size_t>(ni_ - 2)];
        segment.endAddress = segment.integers[static_cast<std::size_t>(ni_ - 1)];
        DafArrayView ignored;
        // Called only for its range check and error message. array() depends on it and does not
        // test the addresses again.
        if (!words(segment.beginAddress, segment.endAddress, &ignored)) {
            return false;
        }
        segments_.push_back(std::move(segment));
    }
    return true;
}

bool DafFile::words(int first, int last, DafArrayView *view) const
{
    // Addresses are 1-based and inclusive, so word 129 starts at byte 1024. The first two tests
    // ensure that last is positive before it is converted to an unsigned size. The resulting view
    // points into the mapping and must not outlive this object.
    if (first < 1 || last < first || static_cast<std::size_t>(last) * 8 > size_) {
        signalError("SPICE(DAFNOSUCHADDR)", "The words " + std::to_string(first) + " to " + std::to_string(last) +
                                                " are not inside the DAF '" + path_ + "'.");
        return false;
    }
    *view = DafArrayView(bytes_ + static_cast<std::size_t>(first - 1) * 8,
                         static_cast<std::size_t>(last - first + 1), swapped_);
    return true;
}

DafArrayView DafFile::array(const DafSegment &segment) const
{
    // Addresses were checked when the summaries were read.
    return DafArrayView(bytes_ + static_cast<std::size_t>(segment.beginAddress - 1) * 8,
                        static_cast<std::size_t>(segment.endAddress - segment.beginAddress + 1), swapped_);
}

std::vector<std::string> DafFile::comments() const
{
    std::string area;
    // The comment area lies between the file record and the first summary record: a forward
    // pointer of 4 means records 2 and 3, and 2 means there are no comments.
    for (int record = 2; record < forward_; ++record) {
        // Only the text part of each record is joined, so a line that runs across a record
        // boundary comes out whole.
        area += charactersAt(static_cast<std::size_t>(record - 1) * kDafRecordBytes, kDafCharactersPerRecord);
    }
    // Whatever follows the end marker is leftover content and is dropped; without a marker the
    // whole area is used.
    const std::size_t end = area.find(kDafEndOfComments);
    if (end != std::string::npos) {
        area.erase(end);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < area.size()) {
        // Lines end with a NUL, and two in a row give an empty line, which is kept. Text after the
        // last NUL still counts as a line.
        std::size_t stop = area.find('\0', start);
        if (stop == std::string::npos) {
            stop = area.size();
        }
        lines.push_back(area.substr(start, stop - start));
        start = stop + 1;
    }
    return lines;
}

} // namespace spice
