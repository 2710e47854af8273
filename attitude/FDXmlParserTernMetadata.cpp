// The Tern parser's readers of a block's metadata, planning properties and wheel off-loading
// times.
#include "FDXmlParserTern.h"

#include <utility>
#include <vector>

#include <rapidxml.hpp>

#include "BlockDefinition.h"
#include "DialectMetadataReader.h"

namespace orvo {

// Failures are handled in two ways. A bad stpNumber, maintenance number or comment ends the
// reading at once, while bad wolTimes only mark the reader failed, so that finish() still runs and
// gives the verdict.
bool FDXmlParserTern::parseMetadata(const XmlNode* metadata, BlockDefinition& definition)
{
    const SubDef_s elementDefs[] = {{"stpNumber", ST_OPTIONAL}, {"planning", ST_OPTIONAL},
                                    {"mntBlockNumber", ST_OPTIONAL}, {"comment", ST_MULTIPLE},
                                    {"wolTimes", ST_MULTIPLE}};
    DialectMetadataReader reader(*this, blockState, metadata, definition);
    // The 5 must match the number of entries in elementDefs, because the array reaches checkSchema
    // as a bare pointer.
    reader.checkSchema(5, elementDefs);
    if (!reader.readPeriodNumber(DialectMetadataReader::STP_NUMBER)) {
        return false;
    }
    reader.readPlanning(
        [this](const XmlNode* planning, BlockDefinition& block) { return parsePlanning(planning, block); });
    if (!reader.readMaintBlockNumber() || !reader.readComments()) {
        return false;
    }
    // Only the first wolTimes element counts.
    const XmlNode* wolTimes = reader.child("wolTimes");
    if (wolTimes != nullptr && !readWolTimes(wolTimes, definition)) {
        reader.markFailed();
    }
    return reader.finish();
}

bool FDXmlParserTern::parsePlanning(const XmlNode* planning, BlockDefinition& definition)
{
    const SubDef_s attributeDefs[] = {{"isMaintenance", ST_MANDATORY},   {"behaveLikeSlew", ST_OPTIONAL},
                                      {"hasInternalSlews", ST_OPTIONAL}, {"allowAttitude", ST_OPTIONAL},
                                      {"allowHgaRequest", ST_MANDATORY}};
    const std::vector<SubDef_s> elementDefs = slewDurationDefs();
    // The counts 5 and 4 are written out by hand: the 4 has to agree with what slewDurationDefs()
    // returns. A failed check is only remembered, so the attributes are still read and their own
    // errors still found.
    bool error = !checkNode(planning, 5, attributeDefs, 4, elementDefs.data(), DT_NONE);
    if (!isPlanningNodeAllowed(blockState.planningAllowed, parseType, planning)) {
        error = true;
    }
    // Read before hasInternalSlews, which a block that behaves like a slew may not carry.
    if (!setIsMaintenanceBlock(planning, definition, error) || !setBehaveLikeSlew(planning, definition, error) ||
        !setHasInternalSlews(planning, definition, error) || !setAllowAttitude(planning, definition, error) ||
        !setAllowHgaRequest(planning, definition, error)) {
        return false;
    }
    // The setters can return true and still raise error through the reference, as
    // setBehaveLikeSlew does, so reaching this line does not yet mean success.
    return !error;
}

bool FDXmlParserTern::setBehaveLikeSlew(const XmlNode* planning, BlockDefinition& definition, bool& error)
{
    // Stored whatever was found before: the attribute's own findings only hold it back.
    bool found = false;
    const bool stored =
        storeBlockFlag(planning, "behaveLikeSlew", &BlockDefinition::setMustBehaveLikeSlew, definition, found);
    // Merged rather than assigned, so that an error found earlier in the planning element is not
    // lost.
    error = error || found;
    return stored;
}

bool FDXmlParserTern::readWolTimes(const XmlNode* wolTimes, BlockDefinition& definition)
{
    std::vector<double> offsets;
    if (!parseWolTimesNode(wolTimes, offsets)) {
        return false;
    }
    const ConfigDefinitions::ParameterValue_s* duration = getParameterValue(ConfigDefinitions::PID_AC_WOLDURATION);
    if (duration == nullptr) {
        reportFatal("Cannot get configuration parameter AC_WOLDURATION", 0.0);
        return false;
    }
    // Every off-loading gets the same configured duration: three epochs and a duration of 600 give
    // {600, 600, 600}. The two lists must stay equally long, since entries are paired by index.
    std::vector<double> durations(offsets.size(), duration->value.doubleValue);
    definition.setWolTime(std::move(offsets), std::move(durations));
    return true;
}

// Goes on after a bad epoch so that each one is reported. On failure offsets may already hold the
// good epochs, and the caller must not use them.
bool FDXmlParserTern::parseWolTimesNode(const XmlNode* wolTimes, std::vector<double>& offsets)
{
    const SubDef_s elementDefs[] = {{"epoch", ST_MULTIPLE}};
    bool error = !checkNode(wolTimes, 0, nullptr, 1, elementDefs, DT_NONE);
    for (const XmlNode* epoch = findElement(wolTimes, "epoch"); epoch != nullptr;
         epoch = findNextElement(epoch, "epoch")) {
        double time = 0.0;
        if (parseTimeNode(epoch, blockState.parseOption, extEventTimeline, time)) {
            // Stored relative to the block start: an epoch at 1600 in a block starting at 1000
            // becomes 600.
            offsets.push_back(time - blockState.blockStartTime);
        } else {
            // The length is passed because a rapidxml value need not end in a NUL, depending on
            // the parse flags.
            reportError("When parsing epoch node, wrong epoch: " + std::string(epoch->value(), epoch->value_size()),
                        0.0);
            error = true;
        }
    }
    if (error) {
        reportInfo("When parsing wolTimes node", 0.0);
        return false;
    }
    return true;
}

} // namespace orvo
