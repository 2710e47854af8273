/*
 * Writes the offset part of a block as XML: an optional reference time, an optional offset
 * reference axis and one offsetAngles element whose children depend on the offset type. Control
 * enters at writeOffsets, which checks the type, opens the element and hands over to the writer of
 * that type, one level deeper. A parameter is written when the input gave it or when
 * writeAllParams is set, so by default the output mirrors the input. Text goes straight to the
 * shared stream, so a false return leaves what was written before the failure in it.
 */
#include "BlockDefinition.h"
#include "BlockDefinitionWriting.h"

#include <algorithm>
#include <string>

#include "XmlWriterUtils.h"

namespace orvo {

namespace {

// Cuts a list to its first count values. With five values, a count of 3 gives three and a count of
// 7 gives all five; zero or a negative count gives an empty list. The sign is tested before the
// cast because a negative count would become a huge unsigned number and select the whole list.
std::vector<double> firstValues(const std::vector<double>& values, int32_t count)
{
    const std::size_t size = count > 0 ? std::min(values.size(), static_cast<std::size_t>(count)) : 0;
    return std::vector<double>(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(size));
}

} // namespace

bool BlockDefinition::writeOffsets(BlockWriting_s& writing, int level) const
{
    // Indexed by the offset type minus FIXED, so the order must match the enumerators from FIXED
    // to CUSTOM, and a new type needs its name at the same place.
    static const char* const OFFSET_NAMES[] = {"fixed", "raster", "scan", "custom"};
    const InputFlags_s& given = m_inputFlags;
    // The stored reference time counts from the block start: a start of 1000 and a stored 20 pass
    // 1020 to writeTime.
    if (m_hasTargetRefTime && !writing.writeTime(level, writing.startTime + m_targetRefTime, "refTime")) {
        return false;
    }
    // An axis given in the input is written even when the offset type is NONE, which is why this
    // step comes before the return for NONE. With writeAllParams alone, the axis is required only
    // if there is an offset.
    if (given.offsetRefAxisInInput || (m_offsetType != NONE && writing.defs.writeAllParams)) {
        if (!m_offsetRefAxis) {
            return writerError("Undefined offset reference axis found");
        }
        m_offsetRefAxis->writeDefinition(writing.stream, writing.defs, "offsetRefAxis", writing.indent[level]);
    }
    if (m_offsetType == NONE) {
        return true;
    }
    // Must stay ahead of the name lookup below, which would otherwise read outside OFFSET_NAMES.
    if (m_offsetType < FIXED || m_offsetType > CUSTOM) {
        return writerError("Invalid offset angles type found");
    }
    writing.stream << writing.indent[level] << "<offsetAngles";
    XmlWriterUtils::writeAttribute(writing.stream, "ref", OFFSET_NAMES[m_offsetType - FIXED]);
    // A fixed offset with no angle to write becomes a single empty element. The condition is the
    // exact opposite of the two tests in writeFixedOffset, so the two places have to change
    // together.
    if (m_offsetType == FIXED && !given.fixedXAngleInInput && !given.fixedYAngleInInput
        && !writing.defs.writeAllParams) {
        writing.stream << " />" << endls;
        return true;
    }
    writing.stream << '>' << endls;
    bool written = true;
    switch (m_offsetType) {
    case FIXED:
        writeFixedOffset(writing, level + 1);
        break;
    case RASTER:
        written = writeRasterOffset(writing, level + 1);
        break;
    case SCAN:
        written = writeScanOffset(writing, level + 1);
        break;
    // CUSTOM arrives here, as the range check has already turned away values outside FIXED to
    // CUSTOM.
    default:
        written = writeCustomOffset(writing, level + 1);
        break;
    }
    if (!written) {
        return false;
    }
    writing.line(level, "</offsetAngles>");
    return true;
}

// Returns nothing, unlike the other three type writers, because a fixed offset has no start time
// that could be undefined.
void BlockDefinition::writeFixedOffset(BlockWriting_s& writing, int level) const
{
    const bool writeAll = writing.defs.writeAllParams;
    const WriterDialect_s& dialect = writing.dialect;
    if (m_inputFlags.fixedXAngleInInput || writeAll) {
        writing.valueElement(level, BlockWriting_s::axisTag(dialect.firstAxis, "Angle").c_str(), "deg",
                             m_fixedXAngle);
    }
    if (m_inputFlags.fixedYAngleInInput || writeAll) {
        writing.valueElement(level, BlockWriting_s::axisTag(dialect.secondAxis, "Angle").c_str(), "deg",
                             m_fixedYAngle);
    }
}

bool BlockDefinition::writeRasterOffset(BlockWriting_s& writing, int level) const
{
    const InputFlags_s& given = m_inputFlags;
    const bool all = writing.defs.writeAllParams;
    const WriterDialect_s& dialect = writing.dialect;
    // The start time comes first and can fail, so it is settled before any other raster element
    // reaches the stream.
    if (!writeOffsetStart(writing, level, "raster")) {
        return false;
    }
    const auto axisTag = [&dialect](bool first, const char* rest) {
        return BlockWriting_s::axisTag(first ? dialect.firstAxis : dialect.secondAxis, rest);
    };
    if (given.rasterXPointsInInput || all) {
        writing.textElement(level, axisTag(true, "Points"), std::to_string(m_rasterXPoints));
    }
    if (given.rasterYPointsInInput || all) {
        writing.textElement(level, axisTag(false, "Points"), std::to_string(m_rasterYPoints));
    }
    // Each row pairs its write condition with tag, unit and value. The values are read even for
    // rows that are not written.
    writing.optionalValues(
        level, {
                   {given.rasterXStartInInput || all, axisTag(true, "Start"), "deg", m_rasterXStart},
                   {given.rasterYStartInInput || all, axisTag(false, "Start"), "deg", m_rasterYStart},
                   {given.rasterXDeltaInInput || all, axisTag(true, "Delta"), "deg", m_rasterXDelta},
                   {given.rasterYDeltaInInput || all, axisTag(false, "Delta"), "deg", m_rasterYDelta},
                   {given.rasterPointSlewTimeInInput || all, "pointSlewTime", "sec", m_rasterPointSlewTime},
                   {given.rasterLineSlewTimeInInput || all, "lineSlewTime", "sec", m_rasterLineSlewTime},
                   {given.rasterDwellTimeInInput || all, "dwellTime", "sec", m_rasterDwellTime},
               });
    if (given.rasterLineAxisInInput || all) {
        writing.textElement(level, "lineAxis", writing.lineAxisName(m_rasterLineAxis));
    }
    if (given.rasterKeepLineDirInInput || all) {
        writing.boolElement(level, "keepLineDir", m_rasterKeepLineDir);
    }
    return true;
}

bool BlockDefinition::writeScanOffset(BlockWriting_s& writing, int level) const
{
    const InputFlags_s& given = m_inputFlags;
    const bool all = writing.defs.writeAllParams;
    const WriterDialect_s& dialect = writing.dialect;
    if (!writeOffsetStart(writing, level, "scan")) {
        return false;
    }
    if (given.scanNrOfLinesInInput || all) {
        writing.textElement(level, "numberOfLines", std::to_string(m_scanNrOfLines));
    }
    if (given.scanNrOfScansPerLineInInput || all) {
        writing.textElement(level, "numberOfScansPerLine", std::to_string(m_scanNrOfScansPerLine));
    }
    // Speed and time exclude each other in the output. A speed given in the input wins, even if it
    // is zero or a time was given too. Otherwise writeAllParams picks the speed if it is at least
    // 1e-9: 0.05 writes scanSpeed, while 0 falls back to scanTime. With neither given and
    // writeAllParams off, both are left out.
    const bool speed = given.scanSpeedInInput || (m_scanSpeed >= 1e-9 && all);
    writing.optionalValues(
        level, {
                   {given.scanXStartInInput || all, BlockWriting_s::axisTag(dialect.firstAxis, "Start"), "deg",
                    m_scanXStart},
                   {given.scanYStartInInput || all, BlockWriting_s::axisTag(dialect.secondAxis, "Start"), "deg",
                    m_scanYStart},
                   {given.scanDeltaInInput || all, "scanDelta", "deg", m_scanDelta},
                   {given.scanLineDeltaInInput || all, "lineDelta", "deg", m_scanLineDelta},
                   {speed, "scanSpeed", "deg/sec", m_scanSpeed},
                   {!speed && (given.scanTimeInInput || all), "scanTime", "sec", m_scanTime},
                   {given.scanSlewTimeInInput || all, "scanSlewTime", "sec", m_scanSlewTime},
                   {given.scanLineSlewTimeInInput || all, "lineSlewTime", "sec", m_scanLineSlewTime},
                   {given.scanBorderSlewTimeInInput || all, "borderSlewTime", "sec", m_scanBorderSlewTime},
               });
    if (given.scanLineAxisInInput || all) {
        writing.textElement(level, "lineAxis", writing.lineAxisName(m_scanLineAxis));
    }
    if (given.scanKeepLineDirInInput || all) {
        writing.boolElement(level, "keepLineDir", m_scanKeepLineDir);
    }
    if (given.scanKeepScanDirInInput || all) {
        writing.boolElement(level, "keepScanDir", m_scanKeepScanDir);
    }
    return true;
}

bool BlockDefinition::writeCustomOffset(BlockWriting_s& writing, int level) const
{
    const InputFlags_s& given = m_inputFlags;
    const bool all = writing.defs.writeAllParams;
    const WriterDialect_s& dialect = writing.dialect;
    // Goes directly to the absolute time form instead of through writeOffsetStart, so the
    // dialect's absoluteOffsetStart has no influence on custom offsets.
    if (!writeAbsoluteTimeElement(writing, level, "startTime", writing.refTimes.compositeRefTime,
                                  "Undefined custom offset rotation start time found",
                                  "Cannot format custom offset rotation start time")) {
        return false;
    }
    const struct {
        bool write;
        std::string tag;
        const char* units;
        // A reference to the member list, so building the table copies no values; the table must
        // not outlive this call.
        const std::vector<double>& values;
    } lists[] = {
        {given.customDeltaTimesInInput || all, "deltaTimes", "sec", m_customDeltaTimes},
        {given.customXAnglesInInput || all, BlockWriting_s::axisTag(dialect.firstAxis, "Angles"), "deg",
         m_customXAngles},
        {given.customXRatesInInput || all, BlockWriting_s::axisTag(dialect.firstAxis, "Rates"), "deg/sec",
         m_customXRates},
        {given.customYAnglesInInput || all, BlockWriting_s::axisTag(dialect.secondAxis, "Angles"), "deg",
         m_customYAngles},
        {given.customYRatesInInput || all, BlockWriting_s::axisTag(dialect.secondAxis, "Rates"), "deg/sec",
         m_customYRates},
    };
    for (const auto& list : lists) {
        if (list.write) {
            // The point count limits every list alike: with three points, a list of five values is
            // written as its first three. A shorter list is written as it is, without padding.
            writing.listElement(level, list.tag.c_str(), list.units, firstValues(list.values, m_customNrOfPoints));
        }
    }
    return true;
}

// Shared by raster and scan, with kind used only in the error texts. The dialect decides between
// an absolute time and writeTime, and the start is the composite reference time in both cases.
bool BlockDefinition::writeOffsetStart(BlockWriting_s& writing, int level, const char* kind) const
{
    const double startTime = writing.refTimes.compositeRefTime;
    const std::string undefinedError = std::string("Undefined ") + kind + " offset rotation start time found";
    if (writing.dialect.absoluteOffsetStart) {
        return writeAbsoluteTimeElement(writing, level, "startTime", startTime, undefinedError,
                                        std::string("Cannot format ") + kind + " offset rotation start time");
    }
    // On this path a start time of exactly 0.0 stands for undefined, so it is reported here before
    // writeTime could print it as a real time.
    if (startTime == 0.0) {
        return writerError(undefinedError);
    }
    return writing.writeTime(level, startTime, "startTime");
}

} // namespace orvo
