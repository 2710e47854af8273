// The shared readers of a block's planning properties, maintenance block number and comments.
#include "FDXmlParser.h"

#include "BlockDefinition.h"

namespace orvo {

namespace {

// The four slew durations of a block with internal slews, in the order the block takes them.
struct SlewDuration_s {
    const char* name;
    // The internal slews must last; the border slews may be absent or last 0.
    bool internal;
    const char* missing;
};

// The order is that of the arguments of setIntSlewsDuration, and storeInternalSlews uses the index
// for both, so entries cannot be reordered alone. The two border entries need no missing text, as
// their absence is no finding.
const SlewDuration_s SLEW_DURATIONS[4] = {
    {"borderSlewDurationBefore", false, nullptr},
    {"intSlewDurationBefore", true, "Missing internal slew duration before in block with internal slews"},
    {"intSlewDurationAfter", true, "Missing internal slew duration after in block with internal slews"},
    {"borderSlewDurationAfter", false, nullptr},
};

} // namespace

// The entries are all optional because whether a duration is required depends on hasInternalSlews,
// which storeInternalSlews checks. The names point to string literals and stay valid after the
// return.
std::vector<FDXmlHandler::SubDef_s> FDXmlParser::slewDurationDefs()
{
    std::vector<SubDef_s> defs;
    for (const SlewDuration_s& slew : SLEW_DURATIONS) {
        defs.push_back({slew.name, ST_OPTIONAL});
    }
    return defs;
}

// The parse type only selects the wording; the decision is the caller's allowed flag.
bool FDXmlParser::isPlanningNodeAllowed(bool allowed, ParseType_e parseType, const XmlNode* planning) const
{
    if (allowed) {
        return true;
    }
    const bool timeline = parseType == TIMELINE_BLOCKS;
    reportTraced(timeline ? "Planning node not allowed on timeline block" : "Planning node not allowed on block",
                 traceLine(planning, false));
    reportInfo(timeline ? "Only allowed on predefined blocks" : "Only allowed on OBS blocks", 0.0);
    return false;
}

// Examines the planning element without the behave-like-slew checks of setAllowAttitude and
// setHasInternalSlews. Each attribute is stored as soon as it is read and no finding stands, so a
// false result can leave the earlier ones set in the block.
bool FDXmlParser::parseGenericPlanning(const XmlNode* planning, BlockDefinition& block, bool allowed) const
{
    const SubDef_s attributeDefs[] = {{"isMaintenance", ST_MANDATORY},
                                      {"hasInternalSlews", ST_MANDATORY},
                                      {"allowAttitude", ST_MANDATORY},
                                      {"allowHgaRequest", ST_MANDATORY}};
    const std::vector<SubDef_s> elementDefs = slewDurationDefs();
    bool error = !checkNode(planning, 4, attributeDefs, 4, elementDefs.data(), DT_NONE);
    if (!isPlanningNodeAllowed(allowed, parseType, planning)) {
        error = true;
    }
    if (!setIsMaintenanceBlock(planning, block, error)) {
        return false;
    }
    const XmlAttribute* hasInternalSlews = findAttribute(planning, "hasInternalSlews");
    if (hasInternalSlews != nullptr && !storeInternalSlews(planning, hasInternalSlews, block, error)) {
        return false;
    }
    if (!storeBlockFlag(planning, "allowAttitude", &BlockDefinition::setAllowAttitude, block, error)) {
        return false;
    }
    const XmlAttribute* allowHgaRequest = findAttribute(planning, "allowHgaRequest");
    if (allowHgaRequest == nullptr) {
        return !error;
    }
    bool value = false;
    // The value is parsed before error is looked at, so an unreadable one is still examined after
    // an earlier finding.
    if (!parseBoolean(allowHgaRequest, value) || error) {
        return false;
    }
    return block.setAllowHGARequest(value);
}

// Keeps two outcomes apart: error is set for a value that cannot be parsed, while the result is
// false only when the block refuses the value. A caller can thus go on after a finding and stop on
// a refusal. An absent attribute is neither.
bool FDXmlParser::storeBlockFlag(const XmlNode* node, const char* attributeName, bool (BlockDefinition::*setter)(bool),
                                 BlockDefinition& block, bool& error) const
{
    const XmlAttribute* attribute = findAttribute(node, attributeName);
    if (attribute == nullptr) {
        return true;
    }
    bool value = false;
    if (!parseBoolean(attribute, value)) {
        error = true;
        return true;
    }
    // With a finding already standing, this yields true without calling the setter: the attribute
    // has been parsed but the block stays unchanged.
    return error || (block.*setter)(value);
}

bool FDXmlParser::setIsMaintenanceBlock(const XmlNode* planning, BlockDefinition& block, bool& error) const
{
    return storeBlockFlag(planning, "isMaintenance", &BlockDefinition::setIsMaintenanceBlock, block, error);
}

bool FDXmlParser::setAllowHgaRequest(const XmlNode* planning, BlockDefinition& block, bool& error) const
{
    return storeBlockFlag(planning, "allowHgaRequest", &BlockDefinition::setAllowHGARequest, block, error);
}

// The slew check applies only to an attribute that is present. It returns true even when it finds
// a conflict, and the error it sets then keeps storeBlockFlag from storing the value.
bool FDXmlParser::setAllowAttitude(const XmlNode* planning, BlockDefinition& block, bool& error) const
{
    if (findAttribute(planning, "allowAttitude") == nullptr) {
        return true;
    }
    return reportErrorIfBehaveLikeSlew(planning, block, "allowAttitude", error) &&
           storeBlockFlag(planning, "allowAttitude", &BlockDefinition::setAllowAttitude, block, error);
}

bool FDXmlParser::setHasInternalSlews(const XmlNode* planning, BlockDefinition& block, bool& error) const
{
    const XmlAttribute* hasInternalSlews = findAttribute(planning, "hasInternalSlews");
    if (hasInternalSlews == nullptr) {
        return true;
    }
    return reportErrorIfBehaveLikeSlew(planning, block, "hasInternalSlews", error) &&
           storeInternalSlews(planning, hasInternalSlews, block, error);
}

// Checks the four duration children against the flag and stores flag and durations only if no
// finding stands, including those the caller brought in through error. As in storeBlockFlag, false
// means that the block refused the values.
bool FDXmlParser::storeInternalSlews(const XmlNode* planning, const XmlAttribute* hasInternalSlews,
                                     BlockDefinition& block, bool& error) const
{
    bool value = false;
    if (!parseBoolean(hasInternalSlews, value)) {
        error = true;
        return true;
    }
    double durations[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 4; i++) {
        const SlewDuration_s& slew = SLEW_DURATIONS[i];
        const XmlNode* child = findElement(planning, slew.name);
        // Without internal slews no duration may be given, so each one present is reported, the
        // border ones too.
        if (!value) {
            if (child != nullptr) {
                reportTraced(slew.internal ? "Internal slew duration node not allowed for block without internal slews"
                                           : "Border slew duration node not allowed for block without internal slews",
                             traceLine(child, false));
                error = true;
            }
            continue;
        }
        // An absent border slew keeps 0. Internal slews of 60 and 30 without border slews give
        // durations of 0, 60, 30, 0.
        if (child == nullptr) {
            if (slew.internal) {
                reportTraced(slew.missing, traceLine(hasInternalSlews, true));
                error = true;
            }
            continue;
        }
        if (!parseDeltaTime(child, durations[i])) {
            reportInfo(std::string("When parsing ") + slew.name + " parameter value", 0.0);
            // Zero separates the two kinds: a border slew of 0 passes, an internal slew of 0 is
            // refused.
            error = true;
        } else if (slew.internal ? durations[i] <= 0.0 : durations[i] < 0.0) {
            reportTraced(std::string("Invalid ") + slew.name + " parameter value", traceLine(child, true));
            reportInfo(slew.internal ? "Only positive non-zero values are allowed here"
                                     : "Only zero or positive values are allowed here",
                       0.0);
            error = true;
        }
    }
    if (error) {
        return true;
    }
    // The flag goes in first, and the durations follow only when it is true and the block has
    // accepted it.
    return block.setHasInternalSlews(value) &&
           (!value || block.setIntSlewsDuration(durations[0], durations[1], durations[2], durations[3]));
}

// The result tells whether the block could be asked, not whether the attribute is allowed: a
// conflict sets error and still returns true, so that callers go on and examine the value.
bool FDXmlParser::reportErrorIfBehaveLikeSlew(const XmlNode* node, BlockDefinition& block,
                                              const std::string& attributeName, bool& error) const
{
    bool behaveLikeSlew = false;
    if (!block.getMustBehaveLikeSlew(behaveLikeSlew)) {
        reportTraced("Cannot retrieve if block shall behave like slew.", traceLine(node, false));
        return false;
    }
    if (behaveLikeSlew) {
        reportTraced("Attribute " + attributeName + " is not allowed when behaveLikeSlew attribute is set to True",
                     traceLine(node, false));
        error = true;
    }
    return true;
}

// Reports a bad number and a missing permission independently, so one call can give both messages.
// Both leave the result true and set error; false means that the block refused the number, and
// only then is context used.
bool FDXmlParser::setMaintBlockNumber(const XmlNode* metadata, BlockDefinition& block, const std::string& context,
                                      bool allowed, bool& error) const
{
    const XmlNode* numberNode = findElement(metadata, "mntBlockNumber");
    if (numberNode == nullptr) {
        return true;
    }
    int number = 0;
    if (!parseInteger(numberNode, number)) {
        // Tested only when the text was a number, so one mistake gives one finding. 1 and 9999 are
        // accepted, 0 and 10000 are not.
        error = true;
    } else if (number < 1 || number > 9999) {
        reportTraced("Maintenance block number " + std::to_string(number) + " out of range",
                     traceLine(numberNode, true));
        reportInfo("Value shall be between 1 and 9999", 0.0);
        error = true;
    }
    if (!allowed) {
        reportTraced("Maintenance block number not allowed on block", traceLine(numberNode, false));
        reportInfo(parseType == PREDEFINED_BLOCKS ? "Predefined blocks cannot be of type maintenance"
                                                  : "Only maintenance blocks may have block number",
                   0.0);
        error = true;
        return true;
    }
    // Also true for a finding made before this call, in which case a valid number is checked but
    // not stored.
    if (error) {
        return true;
    }
    if (!block.setMaintBlockNumber(number)) {
        reportInfo(context, 0.0);
        return false;
    }
    return true;
}

// Comments are collected only while no finding stands, though later ones are still parsed. If the
// second of three is unreadable, the list holds the first alone. With error set on entry it stays
// empty.
bool FDXmlParser::setBlockComments(const XmlNode* metadata, BlockDefinition& block, const std::string& context,
                                   bool& error) const
{
    std::vector<std::string> comments;
    for (const XmlNode* child = findElement(metadata, "comment"); child != nullptr;
         child = findNextElement(child, "comment")) {
        std::string text;
        if (!parseString(child, text)) {
            error = true;
        } else if (!error) {
            comments.push_back(text);
        }
    }
    // An empty list skips the setter, so metadata without comments leaves those of the block as
    // they are.
    if (!comments.empty() && !block.setCommentText(comments)) {
        reportInfo(context, 0.0);
        return false;
    }
    return true;
}

} // namespace orvo
