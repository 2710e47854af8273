// DAF writing.
#include "DafWriter.h"

#include "DafFile.h"
#include "DafLayout.h"
#include "ErrorSubsystem.h"
#include "TextUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spice {

namespace {

// Builds and extends DAF files record by record, holding the pointers of the file record (first
// and last summary record, first free address) in the writer. Both ways of opening a file fill
// these fields, and appending relies on them. An append writes the elements at the free address,
// then enters the summary and name in the last summary record and the name record after it, and
// rewrites the file record at the end. When a summary record fills up, a new pair is chained
// behind the data. Numbers are copied in host byte order, which is why files of the other format
// are refused.
void putInteger(std::vector<unsigned char> &record, int offset, int value)
{
    const std::int32_t stored = value;
    std::memcpy(&record[static_cast<std::size_t>(offset)], &stored, 4);
}

int integerAt(const std::vector<unsigned char> &record, int offset)
{
    std::int32_t value;
    std::memcpy(&value, &record[static_cast<std::size_t>(offset)], 4);
    return value;
}

// The word index counts from 0 within the record, while file addresses count from 1 across the
// whole file.
void putWord(std::vector<unsigned char> &record, int word, double value)
{
    std::memcpy(&record[static_cast<std::size_t>(word) * 8], &value, 8);
}

double wordAt(const std::vector<unsigned char> &record, int word)
{
    double value;
    std::memcpy(&value, &record[static_cast<std::size_t>(word) * 8], 8);
    return value;
}

void putText(std::vector<unsigned char> &record, int offset, const std::string &text, std::size_t width)
{
    std::string padded = text.substr(0, width);
    padded.resize(width, ' ');
    std::memcpy(&record[static_cast<std::size_t>(offset)], padded.data(), width);
}

// A record number or count kept in a word of a summary record; -1 when the word is not a whole
// number in [0, limit].
int storedNumber(double word, int limit)
{
    // A NaN fails the comparisons and gives -1, and the range is tested before the cast so that
    // the value fits an int.
    return word >= 0 && word <= limit && word == std::floor(word) ? static_cast<int>(word) : -1;
}

bool printableType(const std::string &type)
{
    return std::all_of(type.begin(), type.end(), [](char c) { return c >= 32 && c <= 126; });
}

void signalBadSizes(int nd, int ni)
{
    signalError("SPICE(DAFINVALIDPARAMS)", "The summary sizes ND = " + std::to_string(nd) + ", NI = " +
                                               std::to_string(ni) + " are not valid for a DAF.");
}

} // namespace

std::unique_ptr<DafWriter> DafWriter::create(const std::string &path, const std::string &type, int nd, int ni,
                                             const std::string &internalName, int reservedRecords)
{
    const std::string fileType = trimmed(type);
    if (fileType.empty()) {
        signalError("SPICE(BLANKFILETYPE)", "The file type of the new DAF '" + path + "' is blank.");
        return nullptr;
    }
    if (!printableType(fileType)) {
        signalError("SPICE(ILLEGALCHARACTER)", "The file type of the new DAF '" + path + "' has non-printing characters.");
        return nullptr;
    }
    if (!validDafSummarySizes(nd, ni)) {
        signalBadSizes(nd, ni);
        return nullptr;
    }
    if (reservedRecords < 0) {
        signalError("SPICE(DAFNORESV)", "The number of reserved records, " + std::to_string(reservedRecords) +
                                            ", of the new DAF '" + path + "' is negative.");
        return nullptr;
    }
    // O_EXCL makes the existence check and the creation one step, so an existing file is not
    // truncated or reused.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        signalError("SPICE(FILEOPENFAILED)",
                    "The new DAF '" + path + "' could not be created: " +
                        (errno == EEXIST ? std::string("the file already exists.") : std::strerror(errno)));
        return nullptr;
    }
    std::unique_ptr<DafWriter> writer(new DafWriter());
    writer->path_ = path;
    writer->fd_ = fd;
    // The identification word has 8 characters, so at most four of the type are kept: "CK" gives
    // "DAF/CK", which is padded with blanks when the file record is written.
    writer->idWord_ = ("DAF/" + fileType).substr(0, 8);
    writer->internalName_ = internalName;
    writer->nd_ = nd;
    writer->ni_ = ni;
    writer->forward_ = writer->backward_ = reservedRecords + 2;
    // The name record follows the summary record and data starts after both. Without reserved
    // records, forward_ is 2, the names are in record 3, and free_ is 3 * 128 + 1 = 385, the first
    // word of record 4.
    writer->free_ = (writer->forward_ + 1) * kDafWordsPerRecord + 1;

    // Reserved records hold an empty comment area; the first name record repeats the buffer of
    // the reserved records when there are any (as the toolkit does), blanks otherwise.
    Record reserved(kDafRecordBytes, 0);
    Record names(kDafRecordBytes, 0);
    std::memset(names.data(), ' ', kDafCharactersPerRecord);
    for (int record = 2; record < writer->forward_; ++record) {
        // Record 2 is the first of the comment area, so the end mark at its start makes the whole
        // area empty; the later reserved records are all zeros.
        reserved[0] = record == 2 ? kDafEndOfComments : '\0';
        if (!writer->writeRecord(record, reserved)) {
            return nullptr;
        }
        names = reserved;
    }
    // A zeroed summary record is a valid empty one: no next record, no previous record and a count
    // of 0.
    if (!writer->writeFileRecord() || !writer->writeRecord(writer->forward_, Record(kDafRecordBytes, 0)) ||
        !writer->writeRecord(writer->forward_ + 1, names)) {
        return nullptr;
    }
    return writer;
}

std::unique_ptr<DafWriter> DafWriter::openExisting(const std::string &path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        signalError("SPICE(FILENOTFOUND)", "The file '" + path + "' was not found.");
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        signalError("SPICE(FILEOPENFAILED)",
                    "The file '" + path + "' could not be opened for writing: " + std::strerror(errno));
        return nullptr;
    }
    // From here the writer owns the descriptor, and the early returns below close it through the
    // destructor.
    std::unique_ptr<DafWriter> writer(new DafWriter());
    writer->path_ = path;
    writer->fd_ = fd;
    Record record(kDafRecordBytes, 0);
    if (::pread(fd, record.data(), kDafRecordBytes, 0) != kDafRecordBytes) {
        signalError("SPICE(FILEREADFAILED)", "The file record of '" + path + "' could not be read.");
        return nullptr;
    }
    const std::string idWord(reinterpret_cast<const char *>(record.data()), 8);
    const std::string format(reinterpret_cast<const char *>(record.data()) + kDafFormatOffset, 8);
    const std::string &ftp = dafFtpValidationString();
    const std::string storedFtp(reinterpret_cast<const char *>(record.data()) + kDafFtpOffset, ftp.size());
    if (!isDafIdWord(idWord)) {
        signalError("SPICE(NOTADAFFILE)", "The file '" + path + "' is not a DAF: its identification word is not DAF/.");
        return nullptr;
    }
    if (format != hostBinaryFormat()) {
        signalError("SPICE(UNSUPPORTEDBFF)", "The file '" + path + "' is not in the binary format of this host, " +
                                                 hostBinaryFormat() + "; it can be read but not written.");
        return nullptr;
    }
    if (storedFtp != ftp) {
        signalError("SPICE(FILECORRUPTED)",
                    "The file '" + path + "' was damaged by a text-mode transfer: its FTP validation string differs.");
        return nullptr;
    }
    writer->idWord_ = idWord;
    writer->nd_ = integerAt(record, 8);
    writer->ni_ = integerAt(record, 12);
    writer->internalName_ = std::string(reinterpret_cast<const char *>(record.data()) + 16, 60);
    writer->forward_ = integerAt(record, kDafForwardOffset);
    writer->backward_ = integerAt(record, kDafBackwardOffset);
    writer->free_ = integerAt(record, kDafFreeOffset);
    if (!validDafSummarySizes(writer->nd_, writer->ni_)) {
        signalBadSizes(writer->nd_, writer->ni_);
        return nullptr;
    }
    // Record 1 is the file record, so summary records start at 2 at the earliest, and the last one
    // cannot lie before the first.
    if (writer->forward_ < 2 || writer->backward_ < writer->forward_ || writer->free_ < 1) {
        signalError("SPICE(DAFCRNOTFOUND)", "The file record of '" + path + "' has invalid record pointers.");
        return nullptr;
    }
    // Arrays are added to the last summary record, which must be the end of the chain and have room.
    Record last;
    if (!writer->readRecord(writer->backward_, &last)) {
        return nullptr;
    }
    // The limit is one less than the capacity, so that one more summary fits. With ND = 2 and NI =
    // 6 a summary takes 5 words, a record holds 125 / 5 = 25, and a count of at most 24 is
    // accepted.
    const int count = storedNumber(wordAt(last, 2), 125 / writer->summaryWords() - 1);
    if (wordAt(last, 0) != 0 || count < 0) {
        signalError("SPICE(DAFBADSUMMARY)", "The last summary record, " + std::to_string(writer->backward_) +
                                                ", of the DAF '" + path + "' is damaged.");
        return nullptr;
    }
    return writer;
}

DafWriter::~DafWriter()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool DafWriter::readRecord(int number, Record *record)
{
    // A read at or past the end of the file returns fewer bytes without an error, so the bytes not
    // read stay zero. Appending needs this when the last record on disk is incomplete.
    record->assign(kDafRecordBytes, 0);
    const off_t at = static_cast<off_t>(number - 1) * kDafRecordBytes;
    if (::pread(fd_, record->data(), kDafRecordBytes, at) < 0) {
        signalError("SPICE(FILEREADFAILED)",
                    "Record " + std::to_string(number) + " of the DAF '" + path_ + "' could not be read.");
        return false;
    }
    return true;
}

// A write that takes only a part of the record (a file-size limit reached in it) is followed by
// one for the rest, so that the failure names the reason of the write that failed.
bool DafWriter::writeRecord(int number, const Record &record)
{
    const off_t at = static_cast<off_t>(number - 1) * kDafRecordBytes;
    const std::size_t size = kDafRecordBytes;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t count = ::pwrite(fd_, record.data() + written, size - written,
                                       at + static_cast<off_t>(written));
        // A signal interrupted the write before it took any bytes, so the same part is tried
        // again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A write that takes no bytes does not set errno, so a general input/output error is
            // reported in its place.
            const int error = count < 0 ? errno : EIO;
            signalError("SPICE(DAFWRITEFAIL)", "Record " + std::to_string(number) + " of the DAF '" + path_ +
                                                   "' could not be written: " + std::strerror(error) + ".");
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool DafWriter::writeFileRecord()
{
    Record record(kDafRecordBytes, 0);
    // The added blanks guarantee 8 bytes to copy, however short the identification word is.
    std::memcpy(record.data(), (idWord_ + "        ").data(), 8);
    putInteger(record, 8, nd_);
    putInteger(record, 12, ni_);
    putText(record, 16, internalName_, 60);
    putInteger(record, kDafForwardOffset, forward_);
    putInteger(record, kDafBackwardOffset, backward_);
    putInteger(record, kDafFreeOffset, free_);
    std::memcpy(&record[kDafFormatOffset], hostBinaryFormat(), 8);
    const std::string &ftp = dafFtpValidationString();
    std::memcpy(&record[kDafFtpOffset], ftp.data(), ftp.size());
    return writeRecord(1, record);
}

// Writes the elements from the free address on, one record per pass, and moves free_ only after
// the last write succeeded. With free_ = 385, 200 elements fill the 128 words of record 4 and the
// first 72 of record 5, and free_ becomes 585.
bool DafWriter::writeElements(const std::vector<double> &elements)
{
    std::size_t written = 0;
    while (written < elements.size()) {
        const int address = free_ + static_cast<int>(written);
        const int recordNumber = (address - 1) / kDafWordsPerRecord + 1;
        const int firstWord = (address - 1) % kDafWordsPerRecord;
        Record record(kDafRecordBytes, 0);
        // Only a start in the middle of a record has earlier words to keep, so only then is the
        // record read first. A record entered at word 0 is written whole, with zeros after the
        // last element.
        if (firstWord > 0 && !readRecord(recordNumber, &record)) {
            return false;
        }
        const std::size_t count = std::min<std::size_t>(elements.size() - written,
                                                        static_cast<std::size_t>(kDafWordsPerRecord - firstWord));
        for (std::size_t i = 0; i < count; ++i) {
            putWord(record, firstWord + static_cast<int>(i), elements[written + i]);
        }
        if (!writeRecord(recordNumber, record)) {
            return false;
        }
        written += count;
    }
    free_ += static_cast<int>(elements.size());
    return true;
}

// Enters one summary and its name at the same position in the last summary record and its name
// record. It runs after writeElements, because the place of a new summary record depends on the
// free address behind the new data.
bool DafWriter::addSummary(const std::vector<double> &doubles, const std::vector<int> &integers,
                           const std::string &name)
{
    Record summaries, names;
    if (!readRecord(backward_, &summaries) || !readRecord(backward_ + 1, &names)) {
        return false;
    }
    const int size = summaryWords();
    const int count = static_cast<int>(wordAt(summaries, 2));
    // The first three words hold the next record, the previous record and the count. With two
    // summaries of 5 words present, the third starts at word 3 + 2 * 5 = 13.
    const int firstWord = 3 + count * size;
    for (int d = 0; d < nd_; ++d) {
        putWord(summaries, firstWord + d, doubles[static_cast<std::size_t>(d)]);
    }
    for (int i = 0; i < ni_; ++i) {
        // Integers are packed two to a word behind the doubles; with an odd NI, half of the last
        // word stays unused.
        putInteger(summaries, (firstWord + nd_) * 8 + 4 * i, integers[static_cast<std::size_t>(i)]);
    }
    // A name has as many characters as its summary has bytes: with 5 words that is 40, so the
    // third name starts at byte 80.
    putText(names, count * 8 * size, name, static_cast<std::size_t>(8 * size));
    putWord(summaries, 2, count + 1);
    // While there is room for another summary, the chain and the free address need no change.
    if (count + 1 < 125 / size) {
        return writeRecord(backward_, summaries) && writeRecord(backward_ + 1, names);
    }
    // The record is full: chain a new, empty summary record and name record after the data.
    const int newRecord = (free_ - 2) / kDafWordsPerRecord + 2;
    putWord(summaries, 0, newRecord);
    Record nextSummaries(kDafRecordBytes, 0);
    // The back pointer is set before backward_ moves on, while it still names the record that has
    // just filled up.
    putWord(nextSummaries, 1, backward_);
    Record nextNames(kDafRecordBytes, 0);
    std::memset(nextNames.data(), ' ', kDafCharactersPerRecord);
    if (!writeRecord(backward_, summaries) || !writeRecord(backward_ + 1, names) ||
        !writeRecord(newRecord, nextSummaries) || !writeRecord(newRecord + 1, nextNames)) {
        return false;
    }
    backward_ = newRecord;
    // Data continues after the new name record. For a new summary record 5 the names are in record
    // 6, and the free address becomes 6 * 128 + 1 = 769.
    free_ = (newRecord + 1) * kDafWordsPerRecord + 1;
    return true;
}

bool DafWriter::addArray(const std::vector<double> &doubles, const std::vector<int> &integers,
                         const std::string &name, const std::vector<double> &elements)
{
    // The addresses are taken before writeElements advances free_. Both are inclusive, so 200
    // elements from 385 on end at 584.
    const int begin = free_;
    const int end = free_ + static_cast<int>(elements.size()) - 1;
    // The caller must pass at least NI - 2 integers and ND doubles; integers beyond NI - 2 are
    // ignored.
    std::vector<int> allIntegers(integers.begin(), integers.begin() + (ni_ - 2));
    allIntegers.push_back(begin);
    allIntegers.push_back(end);
    // The order matters: the summary is entered once its elements are written, and the file record
    // gets the new pointers last. A failure stops the steps after it.
    return writeElements(elements) && addSummary(doubles, allIntegers, name) && writeFileRecord();
}

int DafWriter::arrayCount()
{
    int count = 0;
    int record = forward_;
    // The number of visits is bounded by the records the file can have up to its free address, so
    // a damaged chain that loops back still ends.
    for (int visited = 0; record > 0 && visited <= free_ / kDafWordsPerRecord + 1; ++visited) {
        Record summaries;
        if (!readRecord(record, &summaries)) {
            return count;
        }
        // A damaged count adds nothing, and a damaged next pointer becomes -1, which ends the walk
        // like the regular 0.
        count += std::max(storedNumber(wordAt(summaries, 2), 125), 0);
        record = storedNumber(wordAt(summaries, 0), INT_MAX);
    }
    return count;
}

bool DafWriter::close()
{
    const int fd = fd_;
    // The descriptor is forgotten before the call, so the destructor does not close it a second
    // time, even after a failure.
    fd_ = -1;
    if (::close(fd) != 0) {
        signalError("SPICE(FILECLOSEFAILED)", "The DAF '" + path_ + "' could not be closed.");
        return false;
    }
    return true;
}

} // namespace spice
