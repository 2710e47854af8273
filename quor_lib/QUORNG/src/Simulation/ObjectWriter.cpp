#include "ObjectWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <locale>
#include <sstream>

#include "OWReportFiles.h"
#include "OutputWriter.h"
#include "QUORFileUtils.h"
#include "QUORTimeUtils.h"
#include "QUORWriteStream.h"

namespace quorng {

namespace {

// A text that cannot grow for want of memory aborts the call rather than lose its end.
std::stringstream classicStream()
{
    std::stringstream stream;
    stream.imbue(std::locale::classic());
    stream.exceptions(std::ios::badbit);
    return stream;
}

// Reads the whole file that the descriptor writes, from its start, into rows: 0, or the error
// number of the reading that failed. A descriptor open for writing only (a file that was there
// and that its owner may not read) cannot read it: EACCES, as the opening of its name to read it
// would fail. A text that cannot grow for want of memory throws std::bad_alloc.
int readFromStart(int descriptor, std::string& rows)
{
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_WRONLY) {
        return EACCES;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        return errno != 0 ? errno : EIO;
    }
    rows.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < rows.size()) {
        const ssize_t count = pread(descriptor, &rows[done], rows.size() - done, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return errno != 0 ? errno : EIO;
        }
        if (count == 0) {
            break;
        }
        done += static_cast<size_t>(count);
    }
    rows.resize(done);
    return 0;
}

}  // namespace

ObjectWriter::ObjectWriter(bool prependHeader) : m_prependHeader(prependHeader) {}

ObjectWriter::~ObjectWriter()
{
    closeFile();
}

void ObjectWriter::addWritableObject(IWritableObject* object)
{
    m_writableObjects.push_back(object);
}

void ObjectWriter::setTimeKeeper(ITimeKeeper* timeKeeper)
{
    m_timeKeeper = timeKeeper;
}

// A file still open from an earlier run that did not finish is closed first.
void ObjectWriter::initialiseWriter(std::string directory, std::string fileName)
{
    closeFile();
    m_directory = std::move(directory);
    m_fileName = std::move(fileName);
    m_file = m_prependHeader ? OWCreateReportFileToReadBack(m_directory.c_str(), m_fileName.c_str())
                             : OWCreateReportFile(m_directory.c_str(), m_fileName.c_str());
    if (m_file != nullptr && !m_prependHeader) {
        writeHeader();
    }
}

void ObjectWriter::writeLine(const std::string& line)
{
    fwrite(line.data(), 1, line.size(), m_file);
    fputc('\n', m_file);
    fflush(m_file);
}

void ObjectWriter::writeEntry()
{
    if (m_file == nullptr) {
        return;
    }
    char date[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 1, 0, date, m_timeKeeper->getCurrentDateTime());
    std::stringstream row = classicStream();
    row << date;
    for (IWritableObject* object : m_writableObjects) {
        row << ",";
        object->writeDataRow(row);
    }
    writeLine(row.str());
}

void ObjectWriter::finaliseWriter()
{
    writeEntry();
    if (m_prependHeader) {
        prependHeader();
    }
    closeFile();
}

bool ObjectWriter::closeFile()
{
    FILE* file = m_file;
    m_file = nullptr;
    return file == nullptr || OWCloseReportFile(file, m_directory.c_str(), m_fileName.c_str()) == 0;
}

void ObjectWriter::writeHeader()
{
    std::stringstream titles = classicStream();
    std::stringstream legends = classicStream();
    std::stringstream units = classicStream();
    titles << "Time";
    for (IWritableObject* object : m_writableObjects) {
        titles << ",";
        object->writeRowHeader(titles);
        legends << ",";
        object->writeRowLegend(legends);
        units << ",";
        object->writeRowUnits(units);
    }
    writeLine(titles.str());
    writeLine(legends.str());
    writeLine(units.str());
}

void ObjectWriter::prependHeader()
{
    if (m_file == nullptr) {
        return;
    }
    // Rows that did not all reach the file are not read back as if they had: the close reports the
    // file cut short.
    if (fflush(m_file) != 0 || ferror(m_file) != 0) {
        closeFile();
        return;
    }
    // The rows are read back whole through the file's own descriptor, or the call is aborted when
    // memory runs out for them (the file closed as it stands): the file is rewritten only with every
    // row it held. When they cannot be read back, it is reported and removed, as a file without its
    // header.
    const int descriptor = QUORStreamDescriptor(m_file);
    QUORWrittenFile_t file;
    const QUORWrittenFile_t* written = QUORWrittenFile(descriptor, &file);
    std::string rows;
    int error = 0;
    try {
        error = readFromStart(descriptor, rows);
    } catch (...) {
        closeFile();
        throw;
    }
    if (error == 0 && lseek(descriptor, 0, SEEK_SET) < 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (error != 0) {
        FILE* stream = m_file;
        m_file = nullptr;
        QUORFileFinish(stream);
        char path[OW_PATH_LENGTH];
        QUORGetOutputFilePath(m_directory.c_str(), m_fileName.c_str(), path, sizeof(path));
        OWReportWriteError(path, error, QUORWrittenStatus(written));
        return;
    }
    // The header and the rows behind it are longer than the rows alone: they cover the whole file.
    writeHeader();
    fwrite(rows.data(), 1, rows.size(), m_file);
    fflush(m_file);
}

}  // namespace quorng
