// Writing DAF files in this host's binary format: creating a new file (file record, reserved
// comment records, the first summary and name records) or opening an existing one, and
// appending arrays with their summaries and names exactly as the toolkit lays them out.
// Every change goes to the file at once, so a closed writer leaves nothing buffered.
#ifndef DAF_WRITER_H
#define DAF_WRITER_H

#include <memory>
#include <string>
#include <vector>

namespace spice {

class DafWriter {
public:
    // A new file of the given type ("CK", "SPK", ...). An existing file is refused. On failure
    // signals the toolkit error and returns null.
    static std::unique_ptr<DafWriter> create(const std::string &path, const std::string &type, int nd, int ni,
                                             const std::string &internalName, int reservedRecords);
    // An existing DAF of this host's binary format, to append to.
    static std::unique_ptr<DafWriter> openExisting(const std::string &path);
    ~DafWriter();
    DafWriter(const DafWriter &) = delete;
    DafWriter &operator=(const DafWriter &) = delete;

    const std::string &path() const { return path_; }
    int nd() const { return nd_; }
    int ni() const { return ni_; }

    // Appends an array: its ND doubles, its first NI-2 integers (the begin and end addresses
    // are added), its name (blank padded or cut to the name length) and its elements.
    bool addArray(const std::vector<double> &doubles, const std::vector<int> &integers, const std::string &name,
                  const std::vector<double> &elements);

    // Number of arrays in the file.
    int arrayCount();

    // Closes the file; false (signalled) when it could not be closed cleanly.
    bool close();

private:
    using Record = std::vector<unsigned char>;

    DafWriter() = default;
    bool readRecord(int number, Record *record);
    bool writeRecord(int number, const Record &record);
    bool writeFileRecord();
    bool writeElements(const std::vector<double> &elements);
    bool addSummary(const std::vector<double> &doubles, const std::vector<int> &integers, const std::string &name);
    int summaryWords() const { return nd_ + (ni_ + 1) / 2; }

    std::string path_;
    int fd_ = -1;
    std::string idWord_;
    std::string internalName_;
    int nd_ = 0;
    int ni_ = 0;
    int forward_ = 0;
    int backward_ = 0;
    int free_ = 0;
};

} // namespace spice

#endif
