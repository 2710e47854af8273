// Read access to a DAF file (SPK, CK, binary PCK, or the older "NAIF/DAF" kind) of either
// binary format, "LTL-IEEE" or "BIG-IEEE". The file is mapped into memory once; the file
// record and every summary and name are read when it is opened, and array elements are read
// on demand through views that swap bytes when the file's order is not the host's.
#ifndef DAF_FILE_H
#define DAF_FILE_H

#include "DafArrayView.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace spice {

// One array of the file: its summary (ND doubles, NI integers) and its name.
struct DafSegment {
    std::vector<double> doubles;
    std::vector<int> integers;
    std::string name;  // trailing blanks removed
    int beginAddress;  // first word address of the array (the summary's last integers)
    int endAddress;    // last word address
};

// What tells one version of a file from another: the file at a path that was replaced or
// rewritten has another identity (device, inode, size, modification and change times).
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    long long changedSeconds = 0;
    long long changedNanoseconds = 0;

    bool operator==(const FileIdentity &other) const;
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};

// The identity of the file now at that path; false when there is none.
bool currentFileIdentity(const std::string &path, FileIdentity *identity);

class DafFile {
public:
    // Opens and checks the file. On failure signals the toolkit error and returns null.
    static std::unique_ptr<DafFile> open(const std::string &path);
    ~DafFile();
    DafFile(const DafFile &) = delete;
    DafFile &operator=(const DafFile &) = delete;

    const std::string &path() const { return path_; }
    const std::string &idWord() const { return idWord_; }  // trailing blanks removed
    int nd() const { return nd_; }
    int ni() const { return ni_; }
    const std::string &internalName() const { return internalName_; }  // trailing blanks removed
    int forwardRecord() const { return forward_; }
    int backwardRecord() const { return backward_; }
    int freeAddress() const { return free_; }
    bool bigEndian() const { return bigEndian_; }
    const FileIdentity &identity() const { return identity_; }  // of the version mapped

    // Every array of the file in file order (forward search order).
    const std::vector<DafSegment> &segments() const { return segments_; }

    // The elements of an array of this file.
    DafArrayView array(const DafSegment &segment) const;

    // Words first..last (1-based addresses, inclusive); signals "SPICE(DAFNOSUCHADDR)" and
    // returns false when they are not all inside the file.
    bool words(int first, int last, DafArrayView *view) const;

    // The comment area as lines (each line ended by NUL in the file, the area by EOT).
    std::vector<std::string> comments() const;

private:
    DafFile() = default;
    bool readFileRecord();
    bool readSummaries();
    bool readSummaryRecord(int record, int *next);
    int integerAt(std::size_t byteOffset) const;
    double doubleAt(std::size_t byteOffset) const;
    std::string charactersAt(std::size_t byteOffset, std::size_t count) const;

    std::string path_;
    FileIdentity identity_;
    const unsigned char *bytes_ = nullptr;
    std::size_t size_ = 0;
    bool bigEndian_ = false;
    bool swapped_ = false;
    std::string idWord_;
    int nd_ = 0;
    int ni_ = 0;
    std::string internalName_;
    int forward_ = 0;
    int backward_ = 0;
    int free_ = 0;
    std::vector<DafSegment> segments_;
};

// True for the identification word of a binary DAF: "DAF/" and a file type, or the older
// "NAIF/DAF" (trailing blanks allowed).
bool isDafIdWord(const std::string &idWord);

// True when ND doubles and NI integers make a valid DAF summary.
bool validDafSummarySizes(int nd, int ni);

// True when this host stores numbers most significant byte first.
bool hostIsBigEndian();

// The binary format name of this host, "LTL-IEEE" or "BIG-IEEE".
const char *hostBinaryFormat();

// The 28 bytes of the FTP validation string stored in every file record.
const std::string &dafFtpValidationString();

} // namespace spice

#endif
