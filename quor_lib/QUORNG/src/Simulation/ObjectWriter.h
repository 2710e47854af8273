#ifndef QUORNG_OBJECT_WRITER_H
#define QUORNG_OBJECT_WRITER_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "ITimeKeeper.h"
#include "IWritableObject.h"

namespace quorng {

// Writes one comma-separated output file of the extension whose column groups come from
// writable objects: a three-line header (titles, legends, units) and a row per entry led by the
// current date-time. The header goes in at opening, or, when prepended, in front of the rows at
// the end: the rows are then kept in memory as they come and written behind the header once, at
// the end, so that the file is never read back (the latency model, which sets the flag so that the
// opening writes no header, keeps no rows). A file that cannot be opened makes every write a
// no-op; one that cannot be written whole is reported when it is closed, and removed. The file is
// a report file of the engine core's (OWCreateReportFile), written through its stream that keeps
// the reason of a write that failed, which the Error of a file cut short names.
class ObjectWriter {
public:
    explicit ObjectWriter(bool prependHeader);
    virtual ~ObjectWriter();
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    virtual void addWritableObject(IWritableObject* object);
    virtual void setTimeKeeper(ITimeKeeper* timeKeeper);
    virtual void writeEntry();
    virtual void initialiseWriter(std::string directory, std::string fileName);
    virtual void finaliseWriter();
    // Closes the file when it is open, as it stands: the rows kept so far written without a last
    // row or a header put in front (for a run that stopped before its end, whose file is cut off
    // where it stopped). One that could not be written whole is reported with its path and
    // removed, and false is answered.
    bool closeFile();

protected:
    void writeHeader();
    // Writes the header in front of the rows kept, when the file is open.
    void prependHeader();
    // Writes the line and a line end, and flushes.
    void writeLine(const std::string& line);

    // The stream of the file, null while it is not open.
    FILE* m_file = nullptr;
    std::vector<IWritableObject*> m_writableObjects;
    ITimeKeeper* m_timeKeeper = nullptr;
    bool m_prependHeader;
    // The folder and the name that the file was created by, kept from the opening so that a close
    // made for want of memory (the release after an abort) makes no text.
    std::string m_directory;
    std::string m_fileName;

private:
    // Keeps a row with its line end, in the last block of the rows while it has room, so that the
    // rows take about the memory of the file, whatever its length; memory that runs out throws
    // std::bad_alloc and keeps no part of the row.
    void keepRow(const std::string& row);

    // The size of a block of kept rows.
    static constexpr std::size_t ROWS_BLOCK_SIZE = 64 * 1024;
    // The rows of a file whose header is prepended, each with its line end, up to its close, in
    // blocks of ROWS_BLOCK_SIZE bytes (or one row, where a row is longer).
    std::vector<std::string> m_rows;
};

}  // namespace quorng

#endif
