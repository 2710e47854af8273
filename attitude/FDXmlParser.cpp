/*
 * Keeps the settings and metadata lists that the pointing-request parsers share, and reads the
 * time of a block. Block times enter through parseTimeNode, which picks the absolute or
 * event-based reader or the relative one by the parse option. Both check the element's schema
 * first and then use the typed value readers of the base class, which rely on that check for the
 * presence of what they read. Metadata goes to the parser at the top of the parent chain, while
 * versions, base directory and trace names belong to each parser object.
 */
#include "FDXmlParser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <rapidxml.hpp>

#include "ExtEventTimeline.h"
#include "ModuleRegistryIF.h"
#include "StringUtils.h"

namespace orvo {

using TimelineDefinitions::MTPMetadata_s;
using TimelineDefinitions::PositionError_s;

// The registry is dereferenced in the initializer list, so it must not be null, and the handlers
// it returns at this moment are kept for the parser's lifetime.
FDXmlParser::FDXmlParser(const ModuleRegistryIF* registry, FDXmlParser* parent)
    : FDXmlHandler(registry),
      blockHandler(registry->getBlockHandler()),
      timelineHandler(registry->getTimelineHandler()),
      parentParser(parent),
      hasParentParser(parent != nullptr),
      hasBaseDirectory(false),
      checkPtrIcdVersion(true),
      validPtrIcdVersions({"1.6"})
{
    setMessagePrefix("FDXmlParser");
}

FDXmlParser::~FDXmlParser() { cleanup(); }

void FDXmlParser::setValidFDPtrVersions(const std::vector<std::string>& versions) { validPtrIcdVersions = versions; }

std::vector<std::string> FDXmlParser::getValidFDPtrVersions() const { return validPtrIcdVersions; }

bool FDXmlParser::isValidFDPtrVersion(const std::string& version) const
{
    // The getter returns a copy, so both iterators must come from this one local. Being virtual,
    // it also lets a dialect that overrides it change this check and the text of
    // validFDPtrVersions together.
    const std::vector<std::string> versions = getValidFDPtrVersions();
    return std::find(versions.begin(), versions.end(), version) != versions.end();
}

std::string FDXmlParser::validFDPtrVersions() const
{
    std::vector<std::string> versions = getValidFDPtrVersions();
    // Sorting has to come before std::unique, which drops only neighbouring duplicates. The order
    // is by bytes, not by number: "1.6", "1.10", "1.6" becomes "1.10, 1.6".
    std::sort(versions.begin(), versions.end());
    versions.erase(std::unique(versions.begin(), versions.end()), versions.end());
    std::string joined;
    for (std::size_t i = 0; i < versions.size(); i++) {
        joined += (i > 0 ? ", " : "") + versions[i];
    }
    return joined;
}

void FDXmlParser::setCheckPtrIcdVersion(bool check) { checkPtrIcdVersion = check; }

bool FDXmlParser::shouldCheckPtrIcdVersion() const { return checkPtrIcdVersion; }

// Clears this object's own lists, not those of the top parser, so the destruction of a nested
// parser does not lose what it collected there.
void FDXmlParser::cleanup()
{
    mtpMetadataList.clear();
    posErrMetadataList.clear();
}

std::string FDXmlParser::definitionsContext(ParseType_e parseType)
{
    switch (parseType) {
    case FIXED_DEFINITIONS:
        return "When parsing fixed definitions";
    case USER_DEFINITIONS:
        return "When parsing user definitions";
    default:
        return "When parsing definitions";
    }
}

std::string FDXmlParser::pointingDocumentContext(ParseType_e parseType)
{
    switch (parseType) {
    case PREDEFINED_BLOCKS:
        return "When parsing predefined pointing blocks";
    case TIMELINE_BLOCKS:
        return "When parsing timeline pointing blocks";
    default:
        return "When parsing pointing blocks";
    }
}

std::string FDXmlParser::blockContext(ParseType_e parseType)
{
    switch (parseType) {
    case PREDEFINED_BLOCKS:
        return "When parsing predefined block";
    case TIMELINE_BLOCKS:
        return "When parsing timeline block";
    default:
        return "When parsing block";
    }
}

int FDXmlParser::mtpNumber(const std::string& name, bool caseSensitive)
{
    // The length test comes first and makes the fixed positions below valid. "MTP_042" gives 42
    // and "MTP_42" gives -1; "MTP_000" gives 0, so callers must test for a negative number rather
    // than for zero.
    if (name.size() != 7 || !StringUtils::equals(name.substr(0, 3), "MTP", caseSensitive) || name[3] != '_') {
        return -1;
    }
    int number = 0;
    for (std::size_t i = 4; i < 7; i++) {
        // The cast is needed because std::isdigit is undefined for negative char values, which
        // bytes above 127 can be.
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return -1;
        }
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

bool FDXmlParser::isReadableIncludeFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A status that cannot be read, for instance for lack of permission, passes like a missing
    // file and is left to the loading step.
    if (error || !std::filesystem::exists(status)) {
        return true;
    }
    // The regular-file test precedes the size query, which has no meaningful answer for a
    // directory. The error code is tested last because file_size sets it.
    return std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, error) <= MAX_INCLUDE_FILE_SIZE &&
           !error;
}

// Follows the parent pointers up to the parser without one, so every parser of the chain must
// still be alive.
FDXmlParser* FDXmlParser::topParser()
{
    FDXmlParser* parser = this;
    while (parser->hasParentParser) {
        parser = parser->parentParser;
    }
    return parser;
}

// The pointer refers to the list object itself and stays valid while the top parser lives, even
// when the list grows.
std::vector<MTPMetadata_s>* FDXmlParser::getMTPMetadataPtr() { return &topParser()->mtpMetadataList; }

std::vector<PositionError_s>* FDXmlParser::getPosErrMetadataPtr() { return &topParser()->posErrMetadataList; }

void FDXmlParser::setBaseDirectory(const std::string& directory)
{
    baseDirectory = directory;
    hasBaseDirectory = !directory.empty();
}

void FDXmlParser::resetBaseDirectory()
{
    hasBaseDirectory = false;
    baseDirectory.clear();
}

void FDXmlParser::setFileTraceData(const std::string& fixedDefinitions, const std::string& userDefinitions,
                                   const std::string& predefinedBlocks, const std::string& timeline)
{
    // The order must match the ParseType_e values from FIXED_DEFINITIONS to TIMELINE_BLOCKS,
    // because the same index selects the name and the trace entry.
    const std::string* names[] = {&fixedDefinitions, &userDefinitions, &predefinedBlocks, &timeline};
    for (int kind = FIXED_DEFINITIONS; kind <= TIMELINE_BLOCKS; kind++) {
        fileTraceData[kind].set = true;
        fileTraceData[kind].name = *names[kind];
    }
}

void FDXmlParser::resetFileTraceData()
{
    for (int kind = FIXED_DEFINITIONS; kind <= TIMELINE_BLOCKS; kind++) {
        fileTraceData[kind] = FileTrace_s();
    }
}

bool FDXmlParser::parseTimeNode(const XmlNode* node, ParseOption_e option, ExtEventTimeline* events,
                                double& time) const
{
    switch (option) {
    case PO_PTR_DOCUMENT:
        return parseEventAbsTimeNode(node, events, time);
    case PO_BLOCK_LIST:
        return parseRelativeTimeNode(node, time);
    default:
        return true;
    }
}

bool FDXmlParser::parseEventAbsTimeNode(const XmlNode* node, ExtEventTimeline* events, double& time) const
{
    if (node->value_size() > 0) {
        if (!checkNode(node, 0, nullptr, 0, nullptr, DT_SINGLE)) {
            reportInfo("Only a single absolute time value is expected", 0.0);
            return false;
        }
        return parseTimeValue(node, time);
    }

    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"event", ST_MANDATORY}, {"count", ST_MANDATORY}, {"eventDelta", ST_MANDATORY}};
    // Past this check the attribute and the three children exist, so the lookups below need no
    // null tests.
    if (!checkNode(node, 1, attributeDefs, 3, elementDefs, DT_NONE)) {
        return false;
    }
    // Problems are collected instead of returning at the first one, so that one pass reports every
    // faulty part of the element.
    bool error = false;
    std::string reference;
    if (!parseString(findAttribute(node, "ref"), reference)) {
        reportInfo("Parsing the ref attribute", 0.0);
        error = true;
    } else if (!isKeyword(reference, "fromEvent", caseSensitiveAttributeValues)) {
        reportError("Only 'fromEvent' value is allowed as reference", 0.0);
        error = true;
    }
    std::string eventName;
    if (!parseString(findElement(node, "event"), eventName)) {
        reportError("Event element shall be a string", 0.0);
        error = true;
    }
    int count = 0;
    if (!parseInteger(findElement(node, "count"), count)) {
        reportError("Event count shall be an integer number", 0.0);
        error = true;
    }
    double delta = 0.0;
    // The delta is parsed before the flag is tested, so its own problems are reported even after
    // earlier ones. It may be negative.
    if (!parseRealValue(findElement(node, "eventDelta"), UT_DELTA_TIME, delta) || error) {
        return false;
    }
    // The table matters only for this form; absolute times are read above without it, so a null
    // table is no error there.
    if (events == nullptr) {
        reportTraced("External event table not available", traceLine(node, false));
        return false;
    }
    double eventTime = 0.0;
    if (!events->getEventTime(eventName, count, eventTime)) {
        return false;
    }
    // With the chosen occurrence at 5000 s and an eventDelta of "-2" in "min", the result is 5000
    // - 120 = 4880.
    time = eventTime + delta;
    return true;
}

bool FDXmlParser::parseRelativeTimeNode(const XmlNode* node, double& time) const
{
    const SubDef_s attributeDefs[] = {{"units", ST_MANDATORY}};
    // Units are mandatory in this schema, unlike in the one that parseRealValue applies again
    // below.
    if (!checkNode(node, 1, attributeDefs, 0, nullptr, DT_SINGLE)) {
        return false;
    }
    time = 0.0;
    double duration = 0.0;
    if (!parseRealValue(node, UT_DELTA_TIME, duration)) {
        return false;
    }
    if (duration < 0.0) {
        reportTraced("Negative time not allowed", traceLine(node, true));
        return false;
    }
    time = duration;
    return true;
}

// On return the reference is null if the attribute is absent; if it exists but cannot be read, it
// is still set. The value is written only on success.
bool FDXmlParser::readContentReference(const XmlNode* node, const std::string& kind, const XmlAttribute*& reference,
                                       std::string& value) const
{
    const std::string failure = "Cannot parse " + kind + " without a valid reference";
    reference = findAttribute(node, "ref");
    if (reference == nullptr) {
        reportTraced("Missing reference attribute in " + kind + " element", traceLine(node, false));
        reportInfo(failure, 0.0);
        return false;
    }
    if (!parseString(reference, value)) {
        reportInfo(failure, 0.0);
        return false;
    }
    return true;
}

} // namespace orvo
