// The block handler's XML writers: the definitions file of the user definitions and the
// element of one timeline entry.
#include "BlockHandler.h"

#include <sstream>
#include <utility>

#include "BlockDefinition.h"
#include "BlockReference.h"
#include "DirectionDefinition.h"
#include "PointingBlock.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"
#include "TimeUtils.h"
#include "XmlWriterUtils.h"

namespace orvo {

// Counts the entries that are not predefined: five entries of which two are predefined give 3. On
// false the count covers only the entries before the failing one, so it is to be used after true
// only.
template <class T>
bool BlockHandler::countUserDefinitions(const DefinitionList<T>& list, const char* missing, int32_t& count) const
{
    count = 0;
    for (int32_t index = 0; index < list.getNrOfDefinitions(); index++) {
        const T* definition = list.getDefinition(index, true);
        if (definition == nullptr) {
            reportError(missing, 0.0);
            reportInfo("When writing definitions statistics header", 0.0);
            return false;
        }
        if (!definition->getIsPredefined()) {
            count++;
        }
    }
    return true;
}

// Each user definition at one level of indentation under the writer's own element name.
template <class T>
bool BlockHandler::writeUserDefinitions(std::ostream& os, const DefinitionList<T>& list, const char* missing) const
{
    for (int32_t index = 0; index < list.getNrOfDefinitions(); index++) {
        const T* definition = list.getDefinition(index, true);
        if (definition == nullptr) {
            reportError(missing, 0.0);
            reportInfo("When writing definitions file data", 0.0);
            return false;
        }
        // Skipped before the blank line below is written, so a predefined entry leaves no trace in
        // the output.
        if (definition->getIsPredefined()) {
            continue;
        }
        if (m_outputDefs.writeBlankLines) {
            os << endls;
        }
        // The writer works one indentation unit deep because the caller has already opened the
        // definition element. On failure only the context message is added here.
        if (!definition->writeDefinition(os, m_outputDefs, "", m_outputDefs.indentation)) {
            reportInfo("When writing definitions file data", 0.0);
            return false;
        }
    }
    return true;
}

// Writes one XML comment. The time arrives already formatted, so the step that can fail is over
// before the first character of the header is written.
void BlockHandler::writeDefinitionsHeader(std::ostream& os, const std::string& generationTime) const
{
    if (m_outputDefs.writeBlankLines) {
        os << endls;
    }
    os << "<!-- Pointing Definitions Header" << endls;
    os << "Output Filename: " << (m_definitionsFileName.empty() ? "<undefined>" : m_definitionsFileName) << endls;
    os << "Generation Time: " << generationTime << " (UTC)" << endls;
    // The version placeholder is written as it stands.
    os << "VELD Version:     " << "VELD_LABEL" << "_" << "VELD_VERSION" << endls;
    os << "-->" << endls;
}

// The three counts are complete before anything is written, so a failed count leaves the stream as
// it was.
bool BlockHandler::writeDefinitionsStatistics(std::ostream& os) const
{
    int32_t positions = 0;
    int32_t directions = 0;
    int32_t surfaces = 0;
    // The chain stops at the first list that fails, so one failure is reported and the later lists
    // are not counted.
    if (!countUserDefinitions(m_positionDefList, "Cannot get position definition pointer", positions) ||
        !countUserDefinitions(m_directionDefList, "Cannot get direction definition pointer", directions) ||
        !countUserDefinitions(m_surfaceDefList, "Cannot get surface definition pointer", surfaces)) {
        return false;
    }
    if (m_outputDefs.writeBlankLines) {
        os << endls;
    }
    const std::string& indentation = m_outputDefs.indentation;
    os << "<!-- Pointing Definitions Statistics" << endls;
    // The total is the sum of the three lines below it: 2 positions, 3 directions and 1 surface
    // give 6.
    os << "Total User Definitions:     " << indentation << positions + directions + surfaces << endls;
    os << indentation << "User Position Definitions:  " << positions << endls;
    os << indentation << "User Direction Definitions: " << directions << endls;
    os << indentation << "User Surface Definitions:   " << surfaces << endls;
    os << "-->" << endls;
    return true;
}

// Hands out a pointer into a static string that all handlers share. The next successful call
// replaces that text, so a caller that wants to keep it must copy it. On false, the caller's
// pointer is left unchanged.
bool BlockHandler::writeDefinitions(const char*& text) const
{
    static std::string definitionsString;
    std::ostringstream stream;
    // With badbit raising exceptions, a failed write into the buffer ends the call instead of
    // producing a silently shortened document.
    stream.exceptions(std::ios::badbit);
    stream.precision(m_outputDefs.precision);
    // The end-of-line type is shared state outside the stream, and another handler may have left
    // its own there, so it is set again before the first line is ended.
    OutputDefinitions::currentEOLType = m_eolType;

    stream << "<?xml";
    XmlWriterUtils::writeAttribute(stream, "version", "1.0");
    XmlWriterUtils::writeAttribute(stream, "encoding", "UTF-8");
    stream << "?>" << endls;
    if (m_outputDefs.writeHeader) {
        std::string generationTime;
        if (!TimeUtils::formatCurrentTime(generationTime)) {
            reportError("Cannot format file generation time", 0.0);
            reportInfo("When writing definitions file header", 0.0);
            return false;
        }
        writeDefinitionsHeader(stream, generationTime);
    }
    // The statistics writer reports its own failure, so nothing is added here.
    if (m_outputDefs.writeStatistics && !writeDefinitionsStatistics(stream)) {
        return false;
    }
    if (m_outputDefs.writeBlankLines) {
        stream << endls;
    }
    stream << "<definition>" << endls;
    if (!writeUserDefinitions(stream, m_positionDefList, "Cannot get position definition pointer") ||
        !writeUserDefinitions(stream, m_directionDefList, "Cannot get direction definition pointer") ||
        !writeUserDefinitions(stream, m_surfaceDefList, "Cannot get surface definition pointer")) {
        return false;
    }
    if (m_outputDefs.writeBlankLines) {
        stream << endls;
    }
    stream << "</definition>" << endls;

    // The static string is assigned only when the whole document is complete, so the text of an
    // earlier call survives a failed one.
    definitionsString = stream.str();
    text = definitionsString.c_str();
    return true;
}

// Any slew type other than the two nadir ones becomes a self-closing SLEW element. The nadir types
// need an open element, since the choice of SHORT or LONG is carried by a nested direction.
void BlockHandler::writeSlew(std::ostream& os, const PointingBlock& entry, const std::string& indent) const
{
    const BlockReference::SlewType_e slewType = entry.getSlewType();
    if (slewType != BlockReference::NADIR_SLEW_SHORT && slewType != BlockReference::NADIR_SLEW_LONG) {
        os << indent << "<block";
        XmlWriterUtils::writeAttribute(os, "ref", "SLEW");
        os << " />" << endls;
        return;
    }
    os << indent << "<block";
    XmlWriterUtils::writeAttribute(os, "ref", "NADIR_SLEW");
    os << " >" << endls;
    // The child stands one indentation unit deeper than the block element, whose own depth the
    // caller chooses through indent.
    os << indent << m_outputDefs.indentation
       << (slewType == BlockReference::NADIR_SLEW_SHORT ? "<direction> SHORT </direction> "
                                                         : "<direction> LONG </direction> ")
       << endls;
    os << indent << "</block>" << endls;
}

// Uses a static buffer of its own, so its result and that of writeDefinitions do not overwrite
// each other. A second successful call does replace the first one's text. For a slew, the number,
// the position errors and the relative time flag have no effect.
bool BlockHandler::writeSingleBlock(const PointingBlock& entry, const char*& text, const std::string& indent,
                                    int32_t vstpNumber, bool writeRelativeTime,
                                    std::vector<TimelineDefinitions::PositionError_s> positionErrors) const
{
    static std::string outputString;
    std::ostringstream stream;
    stream.exceptions(std::ios::badbit);
    stream.precision(m_outputDefs.precision);
    OutputDefinitions::currentEOLType = m_eolType;

    // Slews must branch off before resolution, because resolveBlockReference reports a reference
    // of kind SLEW as fatal.
    if (entry.getBlockReference() == BlockReference::SLEW) {
        writeSlew(stream, entry, indent);
    } else {
        BlockDefinition* definition = nullptr;
        // Resolution directly precedes the writing because it also sets or resets the capture link
        // in the definition that is about to be written.
        if (!resolvePointingBlock(entry, definition)) {
            reportInfo("When resolving block definition referenced in pointing block", 0.0);
            return false;
        }
        // The position errors are this call's own copy and are not needed again, so they are moved
        // on.
        if (!definition->writeDefinition(entry, stream, m_outputDefs, vstpNumber, std::move(positionErrors), indent,
                                         writeRelativeTime)) {
            return false;
        }
    }
    outputString = stream.str();
    text = outputString.c_str();
    return true;
}

} // namespace orvo
