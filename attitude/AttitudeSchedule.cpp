/*
 * Reads an XML attitude schedule into attitude blocks that hold observation blocks.
 * initialiseSchedule empties the earlier result, and parseAttitudeSchedule then goes down from the
 * document to the root, the attitude blocks and their observations. Below the document, each level
 * checks its attributes and child elements, reads on after a failure so that later findings are
 * reported too, and passes the failure up as false. A block is stored only once it has been read
 * without failure. The timing check and the sort run only when the whole document was read without
 * one.
 */
#include "AttitudeSchedule.h"

#include <rapidxml.hpp>

#include "FDXmlDocument.h"

namespace orvo {

namespace {

const char* const SCHEDULE_CONTEXT = "When parsing the Attitude Schedule";
const char* const ATTITUDE_CONTEXT = "When parsing attitude block";
const char* const OBSERVATION_CONTEXT = "When parsing observation block";

// The keywords of each kind, at the index of their value.
const char* const ATTITUDE_TYPES[] = {"default", "slew", "invalid", "all", "internal", "start", "end", "observation"};
// The stored value is the position in the list, so a word added in the middle would shift the
// values of those after it; "downlink" reads as 3.
const char* const OBSERVATION_TYPES[] = {"", "observation", "maintenance", "downlink", "monitoring"};
const char* const ATTITUDE_REQUIREMENTS[] = {"NONE", "PRIME", "RIDER"};

template <std::size_t N>
constexpr int countOf(const char* const (&)[N])
{
    return static_cast<int>(N);
}

} // namespace

AttitudeSchedule::AttitudeSchedule(const ModuleRegistryIF* registry) : FDXmlHandler(registry)
{
    setMessagePrefix("AttitudeSchedule");
    parseType = ATTITUDE_SCHEDULE;
}

AttitudeSchedule::~AttitudeSchedule() { cleanup(); }

// Leaves the trace name alone, so a name given to setFileTraceData before initialiseSchedule is
// still there for its reports.
void AttitudeSchedule::cleanup()
{
    attitudeBlocks.clear();
    overallStartTime = 0.0;
    overallEndTime = 0.0;
    scheduleLoaded = false;
    scheduleHasErrors = false;
}

void AttitudeSchedule::setFileTraceData(const std::string& name)
{
    fileTraceData[ATTITUDE_SCHEDULE].set = true;
    fileTraceData[ATTITUDE_SCHEDULE].name = name;
}

void AttitudeSchedule::resetFileTraceData()
{
    fileTraceData[ATTITUDE_SCHEDULE].set = false;
    fileTraceData[ATTITUDE_SCHEDULE].name.clear();
}

bool AttitudeSchedule::initialiseSchedule(const char* text)
{
    // Without this, blocks of an earlier read would stay in front of the new ones, and an old
    // errors flag would survive a clean read.
    cleanup();
    return parseAttitudeSchedule(text);
}

bool AttitudeSchedule::isElement(const XmlNode* node, const char* name) const
{
    // The copy is bounded by name_size because rapidxml names need not be zero-terminated,
    // depending on the parse flags.
    return isKeyword(std::string(node->name(), node->name_size()), name, caseSensitiveElementNames);
}

bool AttitudeSchedule::parseAttitudeSchedule(const char* text)
{
    if (text == nullptr || text[0] == '\0') {
        // Succeeds with scheduleLoaded still false, so a true result alone does not mean that a
        // schedule is there.
        return true;
    }
    FDXmlDocument document(*this);
    if (!document.parse(text, ATTITUDE_SCHEDULE, "Attitude Schedule parse error: ", SCHEDULE_CONTEXT)) {
        scheduleHasErrors = true;
        return false;
    }
    bool failed = false;
    const SubDef_s rootDefs[] = {{"AttitudeSchedule", ST_MANDATORY}};
    if (!checkNode(document.getDocumentNode(), 0, nullptr, 1, rootDefs, DT_NONE)) {
        reportInfo(SCHEDULE_CONTEXT, 0.0);
        failed = true;
    }
    const XmlNode* root = findElement(document.getDocumentNode(), "AttitudeSchedule");
    if (root != nullptr && !parseScheduleRoot(root)) {
        failed = true;
    }
    // Set as soon as the XML itself could be parsed, whatever was found in it, so a loaded
    // schedule may still carry the errors flag.
    scheduleLoaded = true;
    // Tested before the collected failure is returned, so that missing attitude blocks are
    // reported even when the root had other findings.
    if (root == nullptr || findElement(root, "attitude") == nullptr) {
        reportError("No attitude blocks found", traceFile(), 0);
        reportInfo(SCHEDULE_CONTEXT, 0.0);
        scheduleHasErrors = true;
        return false;
    }
    // Blocks that failed are not in attitudeBlocks, so the checks below would work on an
    // incomplete list.
    if (failed) {
        scheduleHasErrors = true;
        return false;
    }
    // Both results are taken before either is judged, so that a timing error does not keep the
    // sort from running and reporting.
    const bool timingConsistent = checkTimingConsistency();
    if (!timingConsistent) {
        reportInfo(SCHEDULE_CONTEXT, 0.0);
    }
    const bool sorted = sortObservationBlocks();
    if (!sorted) {
        reportInfo(SCHEDULE_CONTEXT, 0.0);
    }
    if (!timingConsistent || !sorted) {
        scheduleHasErrors = true;
        return false;
    }
    return true;
}

bool AttitudeSchedule::parseScheduleRoot(const XmlNode* root)
{
    bool failed = false;
    const SubDef_s attributeDefs[] = {{"xmlns", ST_OPTIONAL},
                                      {"xmlns:xs", ST_OPTIONAL},
                                      {"xmlns:xsi", ST_OPTIONAL},
                                      {"xsi:schemaLocation", ST_OPTIONAL},
                                      {"xsi:noNamespaceSchemaLocation", ST_OPTIONAL},
                                      {"id", ST_OPTIONAL}};
    const SubDef_s elementDefs[] = {{"utcStart", ST_OPTIONAL}, {"utcEnd", ST_OPTIONAL}, {"attitude", ST_MULTIPLE}};
    // The counts 6 and 3 are the lengths of the two arrays above and have to change with them.
    if (!checkNode(root, 6, attributeDefs, 3, elementDefs, DT_NONE)) {
        reportInfo(SCHEDULE_CONTEXT, 0.0);
        failed = true;
    }
    if (!checkSchemaLocation(root)) {
        failed = true;
    }
    int id = 0;
    const XmlAttribute* idAttribute = findAttribute(root, "id");
    if (idAttribute != nullptr && !parseInteger(idAttribute, id)) {
        reportInfo(SCHEDULE_CONTEXT, 0.0);
        failed = true;
    }
    const bool childrenRead = readChildElements(root, [this](const XmlNode* node) {
        if (isElement(node, "utcStart") || isElement(node, "utcEnd")) {
            double& time = isElement(node, "utcStart") ? overallStartTime : overallEndTime;
            if (!parseTimeValue(node, time)) {
                reportInfo(SCHEDULE_CONTEXT, 0.0);
                return false;
            }
        }
        // The block is moved into the schedule only after a full read; a failed one is dropped
        // while its neighbours stay. parseAttitudeBlock has then already reported its context, so
        // none is added here.
        if (isElement(node, "attitude")) {
            ScheduleDefinitions::AttitudeBlock_s block;
            if (!parseAttitudeBlock(node, block)) {
                return false;
            }
            attitudeBlocks.push_back(std::move(block));
        }
        return true;
    });
    return childrenRead && !failed;
}

bool AttitudeSchedule::checkSchemaLocation(const XmlNode* root)
{
    const XmlAttribute* schemaLocation = findAttribute(root, "xsi:schemaLocation");
    const XmlAttribute* noNamespaceLocation = findAttribute(root, "xsi:noNamespaceSchemaLocation");
    bool valid = true;
    if (schemaLocation != nullptr && noNamespaceLocation != nullptr) {
        reportTraced("Redundant no namespace schema location", traceLine(noNamespaceLocation, false));
        reportInfo("Namespace schema location already defined", 0.0);
        reportInfo(SCHEDULE_CONTEXT, 0.0);
        valid = false;
    }
    // When both locations are given, the namespace one stands for them, so a missing xmlns:xsi is
    // reported once.
    const XmlAttribute* location = schemaLocation != nullptr ? schemaLocation : noNamespaceLocation;
    if (location != nullptr && findAttribute(root, "xmlns:xsi") == nullptr) {
        reportTraced("Missing XSI namespace definition", traceLine(location, false));
        reportInfo("Schema location based on XSI namespace", 0.0);
        reportInfo(SCHEDULE_CONTEXT, 0.0);
        valid = false;
    }
    return valid;
}

bool AttitudeSchedule::parseAttitudeBlock(const XmlNode* node, ScheduleDefinitions::AttitudeBlock_s& block)
{
    const SubDef_s attributeDefs[] = {{"type", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"observationTypeID", ST_OPTIONAL},
                                    {"utcStart", ST_MANDATORY},
                                    {"utcEnd", ST_MANDATORY},
                                    {"valid", ST_MANDATORY},
                                    {"observation", ST_MULTIPLE}};
    // Tells whether the reading succeeded, unlike block.valid, which holds the document's own
    // valid element: a block marked as not valid can still be read without failure.
    bool valid = checkNode(node, 1, attributeDefs, 5, elementDefs, DT_NONE);
    block.lineNumber = traceLine(node, false);
    const XmlAttribute* type = findAttribute(node, "type");
    if (type != nullptr &&
        !parseKeyword(type, ATTITUDE_TYPES, countOf(ATTITUDE_TYPES), "Invalid attitude type ", block.attitudeType)) {
        valid = false;
    }
    bool hasObservations = false;
    // The call stands before the && so that the children are read even when an attribute has
    // already failed; the other way round they would be skipped.
    valid = readChildElements(node, [&](const XmlNode* child) {
        bool read = true;
        if (readSpanChild(child, block.startTime, block.endTime, block.valid, read)) {
            return read;
        }
        if (isElement(child, "observation")) {
            // Set before parsing, so that a block whose only observation fails is not also
            // reported as having none.
            hasObservations = true;
            ScheduleDefinitions::ObservationBlock_s observation;
            if (!parseObservationBlock(child, observation)) {
                return false;
            }
            block.observationBlocks.push_back(std::move(observation));
        }
        return true;
    }) && valid;
    if (!hasObservations && block.attitudeType == ScheduleDefinitions::AT_OBSERVATION) {
        reportTraced("No observation blocks found in attitude block", block.lineNumber);
        valid = false;
    }
    // Comes after the findings of the children, so for a failed observation the observation
    // context is reported first and the attitude context second.
    if (!valid) {
        reportInfo(ATTITUDE_CONTEXT, 0.0);
    }
    return valid;
}

bool AttitudeSchedule::parseObservationBlock(const XmlNode* node, ScheduleDefinitions::ObservationBlock_s& block)
{
    const SubDef_s attributeDefs[] = {{"type", ST_MANDATORY},
                                      {"mnemonic", ST_MANDATORY},
                                      {"name", ST_MANDATORY},
                                      {"attitudeRequirement", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"observationTypeID", ST_OPTIONAL}, {"subsystemName", ST_MULTIPLE},
                                    {"schedulingPriority", ST_MANDATORY}, {"schedulingIteration", ST_MANDATORY},
                                    {"utcStart", ST_MANDATORY},           {"utcEnd", ST_MANDATORY},
                                    {"utcReference", ST_OPTIONAL},        {"valid", ST_MANDATORY}};
    bool valid = checkNode(node, 4, attributeDefs, 8, elementDefs, DT_NONE);
    block.lineNumber = traceLine(node, false);
    const XmlAttribute* type = findAttribute(node, "type");
    if (type != nullptr && !parseKeyword(type, OBSERVATION_TYPES, countOf(OBSERVATION_TYPES),
                                         "Invalid observation type ", block.observationType)) {
        // Reading goes on, so one pass can report a bad type and a bad requirement together.
        valid = false;
    }
    const XmlAttribute* mnemonic = findAttribute(node, "mnemonic");
    if (mnemonic != nullptr && !parseString(mnemonic, block.mnemonic)) {
        valid = false;
    }
    const XmlAttribute* name = findAttribute(node, "name");
    if (name != nullptr && !parseString(name, block.name)) {
        valid = false;
    }
    const XmlAttribute* requirement = findAttribute(node, "attitudeRequirement");
    if (requirement != nullptr && !parseKeyword(requirement, ATTITUDE_REQUIREMENTS, countOf(ATTITUDE_REQUIREMENTS),
                                                "Invalid attitude requirement ", block.attitudeRequirement)) {
        valid = false;
    }
    valid = readChildElements(node, [&](const XmlNode* child) {
        bool read = true;
        if (readSpanChild(child, block.startTime, block.endTime, block.valid, read)) {
            return read;
        }
        if (isElement(child, "subsystemName")) {
            std::string subsystem;
            if (!parseString(child, subsystem)) {
                return false;
            }
            block.subsystemNames.push_back(subsystem);
        } else if (isElement(child, "schedulingPriority")) {
            return parsePositiveInteger(child, "Invalid scheduling priority value ", block.schedulingPriority);
        } else if (isElement(child, "schedulingIteration")) {
            return parsePositiveInteger(child, "Invalid scheduling iteration value ", block.schedulingIteration);
        } else if (isElement(child, "utcReference")) {
            return parseTimeValue(child, block.referenceTime);
        }
        return true;
    }) && valid;
    if (!valid) {
        reportInfo(OBSERVATION_CONTEXT, 0.0);
    }
    return valid;
}

// Compares the text with each keyword in turn and takes the first match; with
// ATTITUDE_REQUIREMENTS, "RIDER" gives 2. On failure value stays as it was.
bool AttitudeSchedule::parseKeyword(const XmlAttribute* attribute, const char* const* keywords, int count,
                                    const std::string& invalidLead, int& value) const
{
    std::string text;
    if (!parseString(attribute, text)) {
        return false;
    }
    for (int i = 0; i < count; i++) {
        // An entry without text only holds its place in the numbering and is never matched.
        if (keywords[i][0] != '\0' && isKeyword(text, keywords[i], caseSensitiveAttributeValues)) {
            value = i;
            return true;
        }
    }
    reportTraced(invalidLead + text, traceLine(attribute, true));
    return false;
}

// Parses into a local first, so value changes only for an accepted number: 3 is stored, while 0 is
// reported and leaves value alone.
bool AttitudeSchedule::parsePositiveInteger(const XmlNode* node, const std::string& invalidLead, int& value) const
{
    int read = 0;
    if (!parseInteger(node, read)) {
        return false;
    }
    if (read < 1) {
        reportTraced(invalidLead + std::to_string(read), traceLine(node, false));
        reportInfo("Value shall be greater than zero", 0.0);
        return false;
    }
    value = read;
    return true;
}

bool AttitudeSchedule::readChildElements(const XmlNode* node, const std::function<bool(const XmlNode*)>& read) const
{
    bool allRead = true;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        // rapidxml can also list text and comments among the children; only elements go to the
        // reader.
        if (child->type() == rapidxml::node_element) {
            // The read stands first so that it runs for each element; with allRead first, one
            // failure would end the reading.
            allRead = read(child) && allRead;
        }
    }
    return allRead;
}

// Gives two answers: the return value tells whether the child was one of the shared elements, and
// read tells whether its value could be parsed. A utcStart with a malformed time returns true with
// read false, and the caller stops there; an observation element returns false and leaves read and
// the outputs untouched.
bool AttitudeSchedule::readSpanChild(const XmlNode* child, double& start, double& end, bool& valid, bool& read) const
{
    if (isElement(child, "observationTypeID")) {
        int ignored = 0;
        read = parseInteger(child, ignored);
    } else if (isElement(child, "utcStart")) {
        read = parseTimeValue(child, start);
    } else if (isElement(child, "utcEnd")) {
        read = parseTimeValue(child, end);
    } else if (isElement(child, "valid")) {
        read = parseBoolean(child, valid);
    } else {
        return false;
    }
    return true;
}

} // namespace orvo
