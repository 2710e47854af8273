#include "ObjectWriter.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>

#include "OWReportFiles.h"
#include "OutputWriter.h"
#include "QUORAbortedCall.h"
#include "QUORFileAccess.h"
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
    m_file = OWCreateReportFile(m_directory.c_str(), m_fileName.c_str());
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
    // Rows that did not all reach the file are not read back as if they had.
    if (m_file == nullptr) {
        return;
    }
    QUORWrittenFile_t file;
    const QUORWrittenFile_t* written = QUORWrittenFile(QUORStreamDescriptor(m_file), &file);
    if (!closeFile()) {
        return;
    }
    // The rows are read back whole, or the call is aborted when memory runs out for them: the
    // file is rewritten only with every row it held. When they cannot be read back, or the file
    // cannot be created again, it is reported and removed, as a file without its header.
    char path[OW_PATH_LENGTH];
    QUORGetOutputFilePath(m_directory.c_str(), m_fileName.c_str(), path, sizeof(path));
    std::string rows;
    {
        std::ifstream read;
        QUOROpenStream(read, path, std::ios::in | std::ios::binary);
        rows.assign(std::istreambuf_iterator<char>(read), std::istreambuf_iterator<char>());
        if (!read.is_open() || read.bad()) {
            OWReportWriteError(path, errno != 0 ? errno : EIO, QUORWrittenStatus(written));
            return;
        }
    }
    errno = 0;
    m_file = QUORFileOpen(m_directory.c_str(), m_fileName.c_str(), QUOR_FILE_WRITE);
    if (m_file == nullptr) {
        OWReportWriteError(path, errno != 0 ? errno : EIO, QUORWrittenStatus(written));
        return;
    }
    writeHeader();
    fwrite(rows.data(), 1, rows.size(), m_file);
    fflush(m_file);
}

}  // namespace quorng
