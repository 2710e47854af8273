/*
 * Builds a comma-separated file from column groups that registered objects supply, each row led by
 * the current date-time. Rows either go straight to the file behind a header written at opening,
 * or gather in memory until finaliseWriter puts the header down and closeFile sends them after it.
 * The time keeper must be set before the first entry, and the objects before opening when the
 * header goes in there. While m_file is null, writeEntry does nothing.
 */
#include "ObjectWriter.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "OWReportFiles.h"
#include "QUORTimeUtils.h"

namespace quorng {

namespace {

// A text that cannot grow for want of memory aborts the call rather than lose its end.
std::stringstream classicStream()
{
    std::stringstream stream;
    // A new stream takes the global locale, whose decimal comma or digit grouping could split a
    // number into two columns.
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
    // Must come before the names change, because closeFile hands the old names over together with
    // the old file.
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
    if (!m_prependHeader) {
        writeLine(row.str());
        return;
    }
    row << '\n';
    keepRow(row.str());
}

void ObjectWriter::keepRow(const std::string& row)
{
    // A row goes in only where it fits without growth, so the append itself allocates nothing:
    // with 40 bytes free, a 50-byte row opens a new block.
    if (m_rows.empty() || m_rows.back().capacity() - m_rows.back().size() < row.size()) {
        std::string block;
        block.reserve(std::max(ROWS_BLOCK_SIZE, row.size()));
        m_rows.push_back(std::move(block));
    }
    m_rows.back() += row;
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
    // Cleared first, so that a second close, such as the destructor's after finaliseWriter, finds
    // nothing to do and answers true.
    m_file = nullptr;
    if (file == nullptr) {
        return true;
    }
    for (const std::string& block : m_rows) {
        fwrite(block.data(), 1, block.size(), file);
    }
    // The rows go with their file, so that the next one opened starts without them.
    m_rows = std::vector<std::string>();
    return OWCloseReportFile(file, m_directory.c_str(), m_fileName.c_str()) == 0;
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

// The file holds nothing yet: the rows kept go behind the header at the close.
void ObjectWriter::prependHeader()
{
    if (m_file != nullptr) {
        writeHeader();
    }
}

}  // namespace quorng
