#include "ObjectWriter.h"

#include <cerrno>
#include <iterator>
#include <locale>
#include <sstream>

#include "OutputWriterHelper.h"
#include "QUORAbortedCall.h"
#include "QUORTimeUtils.h"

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

void ObjectWriter::initialiseWriter(std::string directory, std::string fileName)
{
    if (OutputWriterHelper::createOutFile(directory, fileName, m_file, m_written) && !m_prependHeader) {
        writeHeader();
    }
}

void ObjectWriter::writeLine(const std::string& line)
{
    m_file << line << "\n";
    m_file.flush();
}

void ObjectWriter::writeEntry()
{
    if (!m_file.is_open()) {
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
    return OutputWriterHelper::closeOutFile(m_file, m_written);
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
    if (!m_file.is_open() || !closeFile()) {
        return;
    }
    // The rows are read back whole, or the call is aborted when memory runs out for them: the
    // file is rewritten only with every row it held. When they cannot be read back, or the file
    // cannot be opened again, it is reported and removed, as a file without its header.
    std::string rows;
    {
        std::ifstream written;
        QUOROpenStream(written, m_written.path, std::ios::in | std::ios::binary);
        rows.assign(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
        if (!written.is_open() || written.bad()) {
            OutputWriterHelper::reportWriteError(m_written, errno != 0 ? errno : EIO);
            return;
        }
    }
    if (!OutputWriterHelper::openStream(m_file, m_written.path, std::ios::out | std::ios::trunc, m_written)) {
        OutputWriterHelper::reportWriteError(m_written, errno != 0 ? errno : EIO);
        return;
    }
    writeHeader();
    m_file << rows;
    m_file.flush();
}

}  // namespace quorng
