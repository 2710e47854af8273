/*
 * Turns one block definition into an XML block element on a stream, in the dialect of the
 * configured mission. writeDefinition picks a member function by mission id, and these functions
 * meet in writeMissionDef with a table of dialect settings. There a BlockWriting_s is built that
 * carries stream, indentations, time range and event name through the section writers, so it must
 * be filled before any of them runs. Sections follow in a fixed order: times, GSEP settings,
 * attitude, metadata. A false result stops the chain, and text already sent to the stream stays
 * there.
 */
#include "BlockDefinition.h"
#include "BlockDefinitionWriting.h"

#include <iomanip>
#include <sstream>

#include "ConfigHandler.h"
#include "PointingBlock.h"
#include "ExtEventInstance.h"
#include "ExtEventTimeline.h"
#include "ModuleRegistryIF.h"
#include "TimeUtils.h"
#include "XmlWriterUtils.h"

namespace orvo {

namespace {

// One line at the indentation: start tag, separator, escaped text, separator, end tag.
void writeTextElement(std::ostream& stream, const OutputDefinitions::OutputDefs_s& outputDefs,
                      const std::string& indentation, const std::string& tag, const std::string& text)
{
    // Only the text is escaped; the tag goes out as it stands, so it must already be a valid
    // element name.
    stream << indentation << '<' << tag << '>' << outputDefs.valueSeparator << XmlWriterUtils::escapeText(text)
           << outputDefs.valueSeparator << "</" << tag << '>' << endls;
}

// A decimal integer zero-filled to at least the width.
std::string zeroFilled(int value, int width)
{
    // Example: 7 at width 3 gives 007, while 12345 at width 4 keeps its five digits. setw holds
    // for the next insertion only, so it has to stay in the statement that writes the value.
    std::ostringstream text;
    // With badbit set here, a failure inside the stream is thrown instead of passing as a
    // shortened text.
    text.exceptions(std::ios::badbit);
    text << std::setw(width) << std::setfill('0') << value;
    return text.str();
}

} // namespace

namespace {

// The values of the three dialect tables are matched to the fields of WriterDialect_s by position.
// A field added or moved there needs the same change in each table, as neighbouring flags and
// strings would otherwise swap without a type error.
const BlockDefinition::WriterDialect_s GENERIC_DIALECT = {"MASN", false, false, false, true, true,
                                                          "vstpNumber", "x", "y", "x", "y"};
const BlockDefinition::WriterDialect_s TERN_DIALECT = {"MASN", false, false, false, false, false,
                                                       "stpNumber", "a", "b", "A", "B"};
const BlockDefinition::WriterDialect_s HERON_DIALECT = {"A84F", true, true, true, false, false,
                                                        "vstpNumber", "x", "y", "x", "y"};

} // namespace

// Writes the text unescaped, since callers pass finished markup. The level indexes the indent
// table, which writeMissionDef fills for levels 0 to 4.
void BlockDefinition::BlockWriting_s::line(int level, const std::string& text) const
{
    stream << indent[level] << text << endls;
}

// The choice for free text such as comments, because writeTextElement escapes it; line() would
// not.
void BlockDefinition::BlockWriting_s::textElement(int level, const std::string& tag, const std::string& text) const
{
    writeTextElement(stream, defs, indent[level], tag, text);
}

void BlockDefinition::BlockWriting_s::valueElement(int level, const char* tag, const char* units, double value) const
{
    XmlWriterUtils::writeValueElement(stream, defs, indent[level], tag, units, value);
}

void BlockDefinition::BlockWriting_s::boolElement(int level, const char* tag, bool value) const
{
    textElement(level, tag, value ? "true" : "false");
}

// Puts a separator after the start tag and after each number, so with a blank as separator 1 and 2
// become " 1 2 " between the tags. An empty vector still gives an element, holding one separator.
// A null units pointer leaves the attribute out.
void BlockDefinition::BlockWriting_s::listElement(int level, const char* tag, const char* units,
                                                  const std::vector<double>& values) const
{
    stream << indent[level] << '<' << tag;
    if (units != nullptr) {
        XmlWriterUtils::writeAttribute(stream, "units", units);
    }
    stream << '>' << defs.valueSeparator;
    for (const double value : values) {
        stream << value << defs.valueSeparator;
    }
    stream << "</" << tag << '>' << endls;
}

// Hands the block-wide choice of absolute or event-relative form, and the event name, to the
// block's own writeTime, so times written through here share one form.
bool BlockDefinition::BlockWriting_s::writeTime(int level, double time, const char* elementName) const
{
    return block.writeTime(stream, defs, indent[level], time, elementName, relative, eventName);
}

// Elements come out in the order of the list; an entry whose write flag is false leaves no trace.
// Callers can thus state the condition beside each value instead of wrapping each call in an if.
void BlockDefinition::BlockWriting_s::optionalValues(int level, std::initializer_list<OptionalValue_s> values) const
{
    for (const OptionalValue_s& value : values) {
        if (value.write) {
            valueElement(level, value.tag.c_str(), value.units, value.value);
        }
    }
}

// Any axis other than X_AXIS gets the second name, so no value is rejected here.
const char* BlockDefinition::BlockWriting_s::lineAxisName(LineAxis_e axis) const
{
    return axis == X_AXIS ? dialect.firstLineAxis : dialect.secondLineAxis;
}

// Joins a dialect's axis name and a fixed ending into one tag: "x" and "Offset" would give
// xOffset. Building a std::string from the first part is what makes the + a concatenation, as two
// char pointers cannot be added.
std::string BlockDefinition::BlockWriting_s::axisTag(const char* axis, const char* rest)
{
    return std::string(axis) + rest;
}

// Indexed directly by the mission id, so the order must follow the values of Mission_e. The size
// is tied to the range test in writeDefinition: a new mission needs an entry here and a higher
// limit there.
const BlockDefinition::MissionWriter BlockDefinition::MISSION_WRITERS[4] = {
    &BlockDefinition::writeGenericDef,
    &BlockDefinition::writePloverDef,
    &BlockDefinition::writeTernDef,
    &BlockDefinition::writeHeronDef,
};

// Entry point for writing a block. It returns false without reporting anything itself if there is
// no configuration, no mission id, or an id outside the writer table.
bool BlockDefinition::writeDefinition(const PointingBlock& entry, std::ostream& stream,
                                      const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                                      std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                                      const std::string& indentation, bool eventRelative) const
{
    const ConfigHandler* config = m_moduleRegistry->getConfigHandler();
    // Only a starting value for the output argument: if getMissionID fails the block is not
    // written, so there is no fallback to the generic dialect.
    ConfigDefinitions::Mission_e mission = ConfigDefinitions::MISSION_GENERIC;
    if (config == nullptr || !config->getMissionID(mission) || mission < 0 || mission > 3) {
        return false;
    }
    // The vector of position errors arrives by value and is moved on at each step, so it travels
    // down to BlockWriting_s without further copies. It must not be read here after this call.
    return (this->*MISSION_WRITERS[mission])(entry, stream, outputDefs, vstpNumber, std::move(positionErrors),
                                             indentation, eventRelative);
}

bool BlockDefinition::writeGenericDef(const PointingBlock& entry, std::ostream& stream,
                                      const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                                      std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                                      const std::string& indentation, bool eventRelative) const
{
    return writeMissionDef(GENERIC_DIALECT, entry, stream, outputDefs, vstpNumber, std::move(positionErrors),
                           indentation, eventRelative);
}

// The Plover dialect is written exactly as the generic one.
bool BlockDefinition::writePloverDef(const PointingBlock& entry, std::ostream& stream,
                                     const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                                     std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                                     const std::string& indentation, bool eventRelative) const
{
    return writeGenericDef(entry, stream, outputDefs, vstpNumber, std::move(positionErrors), indentation,
                           eventRelative);
}

bool BlockDefinition::writeTernDef(const PointingBlock& entry, std::ostream& stream,
                                   const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                                   std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                                   const std::string& indentation, bool eventRelative) const
{
    return writeMissionDef(TERN_DIALECT, entry, stream, outputDefs, vstpNumber, std::move(positionErrors),
                           indentation, eventRelative);
}

bool BlockDefinition::writeHeronDef(const PointingBlock& entry, std::ostream& stream,
                                    const OutputDefinitions::OutputDefs_s& outputDefs, int vstpNumber,
                                    std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                                    const std::string& indentation, bool eventRelative) const
{
    return writeMissionDef(HERON_DIALECT, entry, stream, outputDefs, vstpNumber, std::move(positionErrors),
                           indentation, eventRelative);
}

// Common body of the mission writers; they differ only in the dialect table they pass. It first
// settles whether the block has any content, because that decides between a self-closing tag and a
// start tag with sections and an end tag.
bool BlockDefinition::writeMissionDef(const WriterDialect_s& dialect, const PointingBlock& entry,
                                      std::ostream& stream, const OutputDefinitions::OutputDefs_s& outputDefs,
                                      int vstpNumber, std::vector<TimelineDefinitions::PositionError_s> positionErrors,
                                      const std::string& indentation, bool eventRelative) const
{
    // The initialisers go by position, like the dialect tables. Both times start at 0.0, which the
    // writers below read as "no time". relTimeEventName runs for each block, also when times are
    // written as absolute, so its warning does not depend on eventRelative.
    BlockWriting_s writing{*this, dialect, stream, outputDefs, {indentation}, 0.0, 0.0, {}, vstpNumber,
                           std::move(positionErrors), eventRelative,
                           relTimeEventName(dialect.defaultEventName, dialect.warnDefaultEventName)};
    // Level 0 is the caller's indentation and each further level adds one step. With an empty
    // start and a step of two blanks, level 4 has eight blanks. Each entry builds on the one
    // before, so the loop must run upwards.
    for (int level = 1; level < 5; level++) {
        writing.indent[level] = writing.indent[level - 1] + outputDefs.indentation;
    }
    // Must come before the content tests and the section writers: they read the start and end
    // time, and the phase angle writers take their reference times from refTimes.
    entry.getTimeRange(&writing.startTime, &writing.endTime, &writing.refTimes);

    stream << indentation << "<block";
    std::string name;
    if (getCurrentName(name)) {
        XmlWriterUtils::writeAttribute(stream, "name", name);
    }
    // The string is used again for the second attribute. When the block has no reference name, the
    // assignment replaces whatever the first lookup left, so the current name cannot slip into
    // ref.
    if (!getReferenceName(name)) {
        name = m_pointingMode == GSEP ? "GSEP" : "OBS";
    }
    XmlWriterUtils::writeAttribute(stream, "ref", name);
    // Kept in a variable because the answer is needed twice, for the self-closing form and for the
    // metadata section, and both must agree.
    const bool withMetadata = needsMetadata(writing);
    if (!hasAttitudeContent(writing) && !withMetadata) {
        stream << " />" << endls;
        return true;
    }
    stream << '>' << endls;
    // The || chain fixes the order of the child elements and stops at the first writer that fails.
    // The closing tag is then left out and the caller gets false.
    if (!writeBlockTimes(writing) || !writeGsep(writing) || !writeAttitude(writing)
        || (withMetadata && !writeMetadata(writing))) {
        return false;
    }
    writing.line(0, "</block>");
    return true;
}

// Repeats the conditions under which writeBlockTimes, writeGsep and writeAttitude write something.
// Keep them in step: a condition missing here could close the block early and drop its content. A
// given boresight counts by itself only in GSEP mode; in other modes it is written inside the
// attitude, which needs a given pointing mode.
bool BlockDefinition::hasAttitudeContent(const BlockWriting_s& writing) const
{
    const InputFlags_s& given = m_inputFlags;
    return writing.startTime != 0.0 || writing.endTime != 0.0 || given.pointingModeInInput
           || (m_pointingMode == GSEP
               && (given.boresightInInput || given.gsepSunPointingInInput || given.gsepEclipticInInput
                   || given.gsepNorthInInput || writing.defs.writeAllParams));
}

// One matching item is enough to open the metadata element. Wheel momentum and planning data count
// only in a dialect with heronMetadata, and a vstpNumber of zero or less means that there is no
// number to write.
bool BlockDefinition::needsMetadata(const BlockWriting_s& writing) const
{
    const InputFlags_s& given = m_inputFlags;
    const bool writeAll = writing.defs.writeAllParams;
    const bool heronTerms = writing.dialect.heronMetadata
                            && (m_hasMetadata || (m_allowResetWheelMomentum && m_hasResetWheelMomentum));
    return heronTerms || writing.vstpNumber > 0 || given.maintBlockNumberInInput
           || (m_maintBlockNumberDefined && writeAll) || !writing.positionErrors.empty()
           || hgaRequestToWrite(writing.defs) || given.commentTextInInput || (!m_commentText.empty() && writeAll);
}

// Shared by needsMetadata and writeMetadata so that both decide alike. HGA_UNDEFINED and HGA_MAINT
// are held back even if given. A request that was not in the input appears only with
// writeAllParams and outside GSEP mode.
bool BlockDefinition::hgaRequestToWrite(const OutputDefinitions::OutputDefs_s& outputDefs) const
{
    return m_hgaRequest != HGA_UNDEFINED && m_hgaRequest != HGA_MAINT
           && (m_inputFlags.hgaRequestInInput || (outputDefs.writeAllParams && m_pointingMode != GSEP));
}

// A time of exactly 0.0 counts as absent and as success, so a block may have both times, one or
// none. If the start time cannot be written, the end time is not tried.
bool BlockDefinition::writeBlockTimes(BlockWriting_s& writing) const
{
    return (writing.startTime == 0.0 || writing.writeTime(1, writing.startTime, "startTime"))
           && (writing.endTime == 0.0 || writing.writeTime(1, writing.endTime, "endTime"));
}

// Succeeds without output for other modes, or when nothing was given and writeAllParams is off.
// With writeAllParams all four elements are due, so a missing pointed axis is an error even if the
// input never gave one.
bool BlockDefinition::writeGsep(BlockWriting_s& writing) const
{
    const InputFlags_s& given = m_inputFlags;
    const bool writeAll = writing.defs.writeAllParams;
    if (m_pointingMode != GSEP
        || !(given.boresightInInput || given.gsepSunPointingInInput || given.gsepEclipticInInput
             || given.gsepNorthInInput || writeAll)) {
        return true;
    }
    if (given.boresightInInput || writeAll) {
        if (!m_boresight) {
            return writerError("Undefined GSEP pointed axis found");
        }
        m_boresight->writeDefinition(writing.stream, writing.defs, "pointedAxis", writing.indent[1]);
    }
    if (given.gsepSunPointingInInput || writeAll) {
        writing.boolElement(1, "sunPointing", m_gsepSunPointing);
    }
    if (given.gsepEclipticInInput || writeAll) {
        writing.boolElement(1, "ecliptic", m_gsepEcliptic);
    }
    if (given.gsepNorthInInput || writeAll) {
        writing.boolElement(1, "north", m_gsepNorth);
    }
    return true;
}

// Called only when needsMetadata said yes, so the element is opened at once. Each item then
// repeats its own condition, since any single one may have been the reason for opening it.
bool BlockDefinition::writeMetadata(BlockWriting_s& writing) const
{
    const bool writeAll = writing.defs.writeAllParams;
    writing.line(1, "<metadata>");
    if (writing.dialect.heronMetadata) {
        writeHeronPlanningTag(writing.stream, writing.indent[2], writing.defs);
    }
    // The number is padded to three digits: 42 is written as 042. The dialect supplies the tag.
    if (writing.vstpNumber > 0) {
        writing.textElement(2, writing.dialect.planningNumberTag, zeroFilled(writing.vstpNumber, 3));
    }
    // Padded to four digits, so 42 becomes 0042. A number that is defined but was not in the input
    // needs writeAllParams.
    if (m_inputFlags.maintBlockNumberInInput || (m_maintBlockNumberDefined && writeAll)) {
        writing.textElement(2, "mntBlockNumber", zeroFilled(m_maintBlockNumber, 4));
    }
    if (!writing.positionErrors.empty() && !writePositionErrors(writing)) {
        return false;
    }
    if (hgaRequestToWrite(writing.defs)) {
        // The names must stay in the order of the enum values from HGA_TRACK to HGA_STOW, because
        // the index is the distance from HGA_TRACK. The range test below has to come before the
        // lookup to keep the index inside the table.
        static const char* const HGA_REQUESTS[] = {"track", "track_if_possible", "track_when_possible", "ele-090",
                                                   "stow"};
        if (m_hgaRequest < HGA_TRACK || m_hgaRequest > HGA_STOW) {
            return writerError("Invalid HGA request found");
        }
        writing.textElement(2, "hgaRequest", HGA_REQUESTS[m_hgaRequest - HGA_TRACK]);
    }
    if (m_inputFlags.commentTextInInput || (!m_commentText.empty() && writeAll)) {
        // One element per comment, in stored order. If comments were flagged as given but the list
        // is empty, nothing is written.
        for (const std::string& comment : m_commentText) {
            writing.textElement(2, "comment", comment);
        }
    }
    if (!writeWolTimes(writing)) {
        return false;
    }
    if (writing.dialect.heronMetadata) {
        writeWheelMomentum(writing);
        if (m_saRotAngleIsFixed) {
            writing.line(2, "<solarArrays>");
            // The factor turns radians into degrees: a stored angle of 1.5708 comes out as about
            // 90. The number of digits follows the precision set on the stream.
            writing.stream << writing.indent[3] << "<fixedRotationAngle units=\"deg\">"
                           << m_saRotAngle * 57.29577951308232 << "</fixedRotationAngle>" << endls;
            writing.line(2, "</solarArrays>");
        }
    }
    writing.line(1, "</metadata>");
    return true;
}

// The three lists and the epochs run in parallel: the nth number of each list belongs to the nth
// epoch, so all must be filled in the same order. The caller makes sure that there is at least one
// error.
bool BlockDefinition::writePositionErrors(BlockWriting_s& writing) const
{
    const std::vector<TimelineDefinitions::PositionError_s>& errors = writing.positionErrors;
    const std::string& spacing = writing.defs.valueSeparator;
    writing.line(2, "<positionError>");
    // The epoch is left out when a single error applies exactly at the block start, where it would
    // only repeat the start time. The comparison is exact, so the smallest difference brings the
    // epoch back. Testing the size first keeps front() off an empty vector.
    if (errors.size() != 1 || errors.front().epochTime != writing.startTime) {
        std::string epochs;
        for (const TimelineDefinitions::PositionError_s& error : errors) {
            std::string text;
            if (!TimeUtils::formatAbsoluteTime(error.epochTime, text, TimeUtils::NO_USE_MSECS, TimeUtils::NO_USE_ZULU)) {
                return writerError("Cannot format position error epoch time");
            }
            epochs += text + spacing;
        }
        // Each epoch already ends with a separator, so one more in front gives the same layout as
        // listElement.
        writing.line(3, "<epoch units=\"dhms\">" + spacing + epochs + "</epoch>");
    }
    std::vector<double> along, cross, radial;
    for (const TimelineDefinitions::PositionError_s& error : errors) {
        // The stored values are divided by 1000 to match the unit km in the output: 2500 becomes
        // 2.5.
        along.push_back(error.alongTrack / 1000.0);
        cross.push_back(error.crossTrack / 1000.0);
        radial.push_back(error.radial / 1000.0);
    }
    writing.listElement(3, "alongtrack", "km", along);
    writing.listElement(3, "crosstrack", "km", cross);
    writing.listElement(3, "radial", "km", radial);
    writing.line(2, "</positionError>");
    return true;
}

// The stored times are offsets from the block start: with a start of 1000 and an offset of 60, the
// time written is 1060. They pass through writeTime and so follow the block's absolute or
// event-relative form. An empty list succeeds without output.
bool BlockDefinition::writeWolTimes(BlockWriting_s& writing) const
{
    if (m_wolStartTimes.empty()) {
        return true;
    }
    writing.line(2, "<wolTimes>");
    for (const double wolTime : m_wolStartTimes) {
        if (!writing.writeTime(3, writing.startTime + wolTime, "epoch")) {
            return false;
        }
    }
    writing.line(2, "</wolTimes>");
    return true;
}

// Does nothing unless resets are allowed, a reset is present and the value array exists. The array
// is read by plain index, so it must hold at least four entries for the wheel form and three for
// the assembly form.
void BlockDefinition::writeWheelMomentum(BlockWriting_s& writing) const
{
    if (!m_allowResetWheelMomentum || !m_hasResetWheelMomentum || !m_resetWheelMomentumValues) {
        return;
    }
    std::ostream& stream = writing.stream;
    const std::string& spacing = writing.defs.valueSeparator;
    const WMMReset_s* values = m_resetWheelMomentumValues.get();
    writing.line(2, "<wheelMomentumTarget>");
    // The same array has two readings. Here entries 0 to 3 are single wheels, numbered 1 to 4 in
    // the output, and those not set are skipped. In the other branch the first three entries are
    // the x, y and z parts for the whole assembly.
    if (!m_resetRwAccMomIsAssMomentum) {
        for (int wheel = 0; wheel < 4; wheel++) {
            if (values[wheel].set) {
                stream << writing.indent[3] << "<wheel number=\"" << wheel + 1 << "\" unit=\"Nms\">" << spacing
                       << values[wheel].momentum << spacing << "</wheel>" << endls;
            }
        }
    } else {
        static const char AXES[] = {'x', 'y', 'z'};
        writing.line(3, "<wheelAssembly unit =\"Nms\">");
        for (int axis = 0; axis < 3; axis++) {
            stream << writing.indent[4] << '<' << AXES[axis] << '>' << spacing << values[axis].momentum << spacing
                   << "</" << AXES[axis] << '>' << endls;
        }
        writing.line(3, "</wheelAssembly>");
    }
    writing.line(2, "</wheelMomentumTarget>");
}

// Reports the error, then the caller's context if there is one, then the general context of the
// writer. It always returns false so that a failing writer can report and leave in one return
// statement.
bool BlockDefinition::writerError(const std::string& text, const char* context) const
{
    reportError(text, 0.0);
    if (context != nullptr) {
        reportInfo(context, 0.0);
    }
    reportInfo(BlockWriting_s::CONTEXT, 0.0);
    return false;
}

// A configured name wins; a missing configuration is treated like an empty name and leads to the
// default. The warning is given only on that fallback and only if the caller asks for it.
std::string BlockDefinition::relTimeEventName(const char* defaultName, bool warn) const
{
    const ConfigHandler* config = m_moduleRegistry->getConfigHandler();
    std::string name = config != nullptr ? config->getRelTimeEventName() : std::string();
    if (!name.empty()) {
        return name;
    }
    if (warn) {
        reportWarning(std::string("No relTimeEventName was defined in .ini file to be used when writing relative "
                                  "times. Using default: ")
                          + defaultName,
                      0.0);
    }
    return defaultName;
}

// Writes either one absolute time element or a nested element with event name, occurrence count
// and distance from the event. eventName is a copy, so the lookup below can change it without
// touching the name kept for the block's other times.
bool BlockDefinition::writeTime(std::ostream& stream, const OutputDefinitions::OutputDefs_s& outputDefs,
                                const std::string& indentation, double time, const std::string& elementName,
                                bool relative, std::string eventName) const
{
    std::string text;
    if (!relative) {
        if (!TimeUtils::formatAbsoluteTime(time, text, TimeUtils::NO_USE_MSECS, TimeUtils::NO_USE_ZULU)) {
            writerError("Cannot format block " + elementName);
            return false;
        }
        writeTextElement(stream, outputDefs, indentation, elementName, text);
        return true;
    }

    ExtEventInstance occurrence;
    // The null test must come first, as the timeline is needed only for relative times and may be
    // absent. Failing to find an event is an error; there is no switch back to the absolute form.
    if (m_extEventTimeline == nullptr || !m_extEventTimeline->getClosestEvent(time, eventName, occurrence)) {
        writerError("Cannot find event \"" + eventName + "\" for " + elementName);
        return false;
    }
    double eventTime = 0.0;
    int count = 0;
    occurrence.getElements(eventTime, eventName, count);
    // The delta counts from the event: an event at 5000 and a time of 5600 give 600. A reader
    // needs name, count and delta together to get the time back.
    if (!TimeUtils::formatRelativeTime(time - eventTime, text, TimeUtils::NO_USE_MSECS, TimeUtils::NO_USE_SIGN,
                                       TimeUtils::USE_DOY)) {
        writerError("Cannot format block " + elementName);
        return false;
    }
    const std::string inner = indentation + outputDefs.indentation;
    stream << indentation << '<' << elementName << " ref=\"fromEvent\">" << endls;
    writeTextElement(stream, outputDefs, inner, "event", eventName);
    stream << inner << "<count>" << outputDefs.valueSeparator << count << outputDefs.valueSeparator << "</count>"
           << endls;
    stream << inner << "<eventDelta units=\"dhms\">" << outputDefs.valueSeparator << text
           << outputDefs.valueSeparator << "</eventDelta>" << endls;
    stream << indentation << "</" << elementName << '>' << endls;
    return true;
}

// Values sit two steps deeper than the planning tag, so a caller at level 2 gets them at level 4.
void BlockDefinition::writeHeronPlanningTag(std::ostream& stream, std::string indentation,
                                            const OutputDefinitions::OutputDefs_s& outputDefs) const
{
    if (!m_hasMetadata) {
        return;
    }
    const std::string sourceIndent = indentation + outputDefs.indentation;
    const std::string valueIndent = sourceIndent + outputDefs.indentation;
    // Values are collected here first, so that the enclosing planning and source tags are written
    // only if there is something to put in them.
    std::ostringstream values;
    values.exceptions(std::ios::badbit);
    if (!m_metadata.instName.empty()) {
        writeTextElement(values, outputDefs, valueIndent, "inst_name", m_metadata.instName);
    }
    // The event state goes out only together with an observation name, and then even if it is
    // empty; by itself it is not written.
    if (!m_metadata.obsName.empty()) {
        writeTextElement(values, outputDefs, valueIndent, "obs_name", m_metadata.obsName);
        writeTextElement(values, outputDefs, valueIndent, "obsQuorEventState", m_metadata.obsQuorEventState);
    }
    const std::string collected = values.str();
    if (collected.empty()) {
        return;
    }
    stream << indentation << "<planning>" << endls;
    stream << sourceIndent << "<source>" << endls;
    stream << collected;
    stream << sourceIndent << "</source>" << endls;
    stream << indentation << "</planning>" << endls;
}

} // namespace orvo
