/*
 * Turns the XML text of event definitions into stored events, aggregates and a default surface.
 * initialiseEvents clears the old state and has the root's children read in document order. Each
 * event goes through fixed stages: general schema, name, type, defaults, the type's own schema,
 * unit scales, scalar values, geometry and closing checks. Many errors set a failed flag instead
 * of stopping the reading, so that one run can report several of them. An aggregate reuses the
 * same stages by rewriting its element for each referenced item.
 */
#include "AttitudeEventHandler.h"

#include <vector>

#include <rapidxml.hpp>

#include "FDXmlDocument.h"
#include "MathUtils.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

// The child elements of an event element and which types admit (and need) them; the
// scalar settings of parametric types have no masks of their own.
struct EventElement_s {
    const char* name;
    // Set for elements that go with each parametric type; admits then asks the type row and
    // ignores the masks.
    bool parametric;
    // Bit n of a mask stands for event type n. An element that is mandatory for a type has to be
    // admitted for it as well, since checkTypeSchema looks at the mandatory mask only for admitted
    // elements.
    unsigned admitted;
    unsigned mandatory;
};

// The type must be smaller than the number of bits in unsigned; type 10 gives 1024.
constexpr unsigned bit(int type) { return 1u << type; }

constexpr unsigned FOV_TYPES = bit(10) | bit(11);
constexpr unsigned ALL_TYPES = ~0u;
constexpr unsigned OBJECT_TYPES = bit(1) | bit(2) | bit(3) | bit(4) | bit(10) | bit(11) | bit(25) | bit(26) | bit(27);
constexpr unsigned SURFACE_TYPES = 0; // taken from the type row
constexpr unsigned THERMAL = bit(22);
constexpr unsigned PANEL = bit(23) | bit(24);

// setTypeDefaults picks boresight and refAxis by their positions 8 and 9, so a new entry before
// them would shift that lookup. The object is mandatory for its types except type 10, where a
// target may stand in for it and checkClosing requires one of the two.
const EventElement_s EVENT_ELEMENTS[] = {
    {"outputUnit", true, 0, 0},
    {"minValue", true, 0, 0},
    {"maxValue", true, 0, 0},
    {"threshold", true, 0, 0},
    {"inverted", false, ALL_TYPES, 0},
    {"getProfile", true, 0, 0},
    {"timeStep", true, 0, 0},
    {"fovType", false, FOV_TYPES, FOV_TYPES},
    {"boresight", false, bit(7) | FOV_TYPES | bit(12) | bit(13) | bit(15) | bit(17) | bit(19), 0},
    {"refAxis", false, bit(3) | FOV_TYPES | bit(13), 0},
    {"diameter", false, FOV_TYPES, 0},
    {"width", false, FOV_TYPES, 0},
    {"height", false, FOV_TYPES, 0},
    {"fovXPoints", false, FOV_TYPES, 0},
    {"fovYPoints", false, FOV_TYPES, 0},
    {"numHeightPoints", false, FOV_TYPES, 0},
    {"numWidthPoints", false, FOV_TYPES, 0},
    {"includeSky", false, FOV_TYPES, 0},
    {"illumThreshold", false, FOV_TYPES, 0},
    {"object", false, OBJECT_TYPES, OBJECT_TYPES & ~bit(10)},
    {"target", false, bit(7) | bit(8) | bit(9) | bit(10), bit(7) | bit(8) | bit(9)},
    {"planeX", false, bit(8) | bit(9), 0},
    {"planeY", false, bit(8) | bit(9), 0},
    {"areaRadius", false, FOV_TYPES, 0},
    {"areaAngle", false, FOV_TYPES, 0},
    {"thermalType", false, THERMAL, THERMAL},
    {"minSunAngle", false, THERMAL, THERMAL},
    {"minInclusive", false, THERMAL, THERMAL},
    {"maxSunAngle", false, THERMAL, THERMAL},
    {"maxInclusive", false, THERMAL, THERMAL},
    {"panelType", false, PANEL, PANEL},
    {"panelNormal", false, PANEL, 0},
    {"surface", false, SURFACE_TYPES, 0},
};
constexpr int NR_OF_EVENT_ELEMENTS = sizeof(EVENT_ELEMENTS) / sizeof(EVENT_ELEMENTS[0]);

const FDXmlHandler::SubDef_s EVENT_ATTRIBUTES[] = {{"name", FDXmlHandler::ST_MANDATORY},
                                                   {"type", FDXmlHandler::ST_MANDATORY}};

// Three sources decide: the parametric flag of the type row, its surface flag, or the element's
// own mask. The surface entry is recognised by name because its mask is empty.
bool admits(const EventElement_s& element, int type)
{
    const EventHandler::EventDef_s& row = EventHandler::eventDefList[type];
    if (element.parametric) {
        return row.isParametric;
    }
    if (std::string(element.name) == "surface") {
        return row.usesSurface;
    }
    return (element.admitted & bit(type)) != 0;
}

// All elements are optional here, as this schema serves the first check, made before the type is
// known; checkTypeSchema narrows it afterwards.
std::vector<FDXmlHandler::SubDef_s> generalSchema()
{
    std::vector<FDXmlHandler::SubDef_s> schema;
    for (const EventElement_s& element : EVENT_ELEMENTS) {
        schema.push_back({element.name, FDXmlHandler::ST_OPTIONAL});
    }
    return schema;
}

// rapidxml can leave names without a terminating zero, so the length is passed along.
std::string nameOf(const FDXmlHandler::XmlNode* node) { return std::string(node->name(), node->name_size()); }

std::string trimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

void EventHandler::setFileTraceData(const std::string& name)
{
    fileTraceData[EVENT_DEFINITIONS].set = true;
    fileTraceData[EVENT_DEFINITIONS].name = name;
}

void EventHandler::resetFileTraceData()
{
    fileTraceData[EVENT_DEFINITIONS].set = false;
    fileTraceData[EVENT_DEFINITIONS].name.clear();
}

bool EventHandler::initialiseEvents(const char* text)
{
    // Has to come first, because the reading below only appends to the event lists. A text that
    // fails does not bring the earlier events back.
    cleanup();
    nestedDefinition = false;
    parseType = EVENT_DEFINITIONS;
    return parseEventDefinitions(text);
}

bool EventHandler::parseEventDefinitions(const char* text)
{
    const std::string context = "When parsing event definitions";
    if (text == nullptr || text[0] == '\0') {
        return true;
    }
    FDXmlDocument document(*this);
    if (!document.parse(text, EVENT_DEFINITIONS, "Event definitions parse error: ", context)) {
        return false;
    }
    bool failed = false;
    const XmlNode* documentNode = document.getDocumentNode();
    const SubDef_s rootDefs[] = {{"eventDefinition", ST_MANDATORY}};
    // A structural error is noted, but reading goes on as long as there is a root element, so that
    // errors inside it are reported too.
    if (!checkNode(documentNode, 0, nullptr, 1, rootDefs, DT_NONE)) {
        reportInfo(context, 0.0);
        failed = true;
    }
    const XmlNode* root = findElement(documentNode, "eventDefinition");
    if (root == nullptr) {
        return false;
    }
    const SubDef_s childDefs[] = {
        {"defaultSurface", ST_OPTIONAL}, {"event", ST_MULTIPLE}, {"eventAggregate", ST_MULTIPLE}};
    if (!checkNode(root, 0, nullptr, 3, childDefs, DT_NONE)) {
        reportInfo(context, 0.0);
        failed = true;
    }
    // Document order matters: checkClosing looks at defaultSurface while an event is being read,
    // so the default surface has to come before the events that rely on it.
    for (const XmlNode* node = root->first_node(); node != nullptr; node = node->next_sibling()) {
        if (node->type() != rapidxml::node_element) {
            continue;
        }
        const std::string name = nameOf(node);
        if (isKeyword(name, "defaultSurface", caseSensitiveElementNames)) {
            readDefaultSurface(node, failed);
        } else if (isKeyword(name, "event", caseSensitiveElementNames)) {
            EventConfig_s config;
            // A refused event has already been cleaned up by parseEventConfig, and the events
            // after it are still read.
            if (parseEventConfig(node, config)) {
                eventConfigs.push_back(config);
            } else {
                failed = true;
            }
        } else if (isKeyword(name, "eventAggregate", caseSensitiveElementNames)) {
            EventAggregate_s aggregate;
            EventConfig_s config;
            // The aggregate must be stored at once, because its configuration already holds
            // aggregateIndex, the size of eventAggregates before this push. With two aggregates
            // stored the index is 2.
            if (parseEventAggregate(node, aggregate, config)) {
                eventAggregates.push_back(aggregate);
                eventConfigs.push_back(config);
            } else {
                failed = true;
            }
        }
    }
    return !failed;
}

void EventHandler::readDefaultSurface(const XmlNode* element, bool& failed)
{
    auto* surface = new SurfaceDefinition(registry);
    // Nothing outside this method holds the new surface yet, so it can be deleted directly. The
    // current default is replaced only after the parsing has succeeded.
    if (!parseSurfaceDef(element, *surface)) {
        delete surface;
        failed = true;
        return;
    }
    // Run-time records may still use the surface it replaces.
    retireSurface(defaultSurface);
    defaultSurface = surface;
    const int line = traceLine(element, false);
    if (!surface->resolveReference()) {
        reportInfo("When resolving default surface", traceFile(), line);
        failed = true;
    } else if (!surface->evaluateDefinition()) {
        reportInfo("When evaluating default surface", traceFile(), line);
        failed = true;
    }
}

// Wraps readEventConfig so that each of its early exits is followed by a cleanup of the
// half-filled configuration.
bool EventHandler::parseEventConfig(const XmlNode* element, EventConfig_s& config)
{
    initialiseEventConfig(config);
    EventReading_s reading{element, &config, "When parsing event definition"};
    if (readEventConfig(reading)) {
        return true;
    }
    cleanupEventConfig(config);
    return false;
}

bool EventHandler::readEventConfig(EventReading_s& reading)
{
    const std::vector<SubDef_s> schema = generalSchema();
    if (!checkNode(reading.element, 2, EVENT_ATTRIBUTES, NR_OF_EVENT_ELEMENTS, schema.data(), DT_NONE)) {
        reading.failed = true;
    }
    // The name comes before the type so that later messages can carry it in the context. Both are
    // read even after a schema error, to report as much as possible.
    readEventName(reading, findAttribute(reading.element, "name"));
    const bool typed = readEventType(reading);
    // The order of the tests matters: the defaults and the type's schema look up the type's row,
    // which needs a valid type.
    if (!typed || reading.failed || !setTypeDefaults(reading) || !checkTypeSchema(reading)) {
        reportInfo(reading.context, 0.0);
        return false;
    }
    // Has to run before the scalar values, which may replace the output scale and need both scales
    // to fold periodic limits. A failure here only sets the flag that is tested at the end.
    setUnitScales(reading);
    readScalarSettings(reading);
    if (!readGeometry(reading)) {
        return false;
    }
    // checkClosing stands first so that its messages appear even when an earlier step has failed.
    if (!checkClosing(reading) || reading.failed) {
        reportInfo(reading.context, 0.0);
        return false;
    }
    return true;
}

void EventHandler::readEventName(EventReading_s& reading, const XmlAttribute* attribute)
{
    std::string name;
    if (attribute == nullptr || !parseString(attribute, name)) {
        reading.failed = true;
        return;
    }
    reading.config->name = name;
    reading.context = "When parsing definition of event " + name;
    if (reading.failed) {
        return;
    }
    // The comparison is with the events stored so far, so of two events with the same name the
    // later one is refused.
    for (const EventConfig_s& other : eventConfigs) {
        if (isKeyword(other.name, name.c_str(), caseSensitiveDefinitionNames)) {
            reportTraced("Event definition name " + name + " already found", traceLine(attribute, false));
            reading.failed = true;
        }
    }
}

bool EventHandler::readEventType(EventReading_s& reading)
{
    const XmlAttribute* attribute = findAttribute(reading.element, "type");
    std::string text;
    if (attribute == nullptr || !parseString(attribute, text)) {
        return false;
    }
    for (int type = 1; type < NR_OF_EVENT_TYPES; type++) {
        if (isKeyword(text, eventDefList[type].name.c_str(), caseSensitiveAttributeValues)) {
            reading.config->type = static_cast<EventType_e>(type);
            return true;
        }
    }
    reportTraced("Invalid event type " + text, traceLine(attribute, true));
    return false;
}

bool EventHandler::setTypeDefaults(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    bool set = true;
    const int type = config.type;
    if (admits(EVENT_ELEMENTS[8], type) && !setDefaultBoresight(config)) {
        reportInfo("When setting the event default boresight", 0.0);
        set = false;
    }
    if (admits(EVENT_ELEMENTS[9], type) && !setDefaultRefAxis(config)) {
        reportInfo("When setting the event default reference axis", 0.0);
        set = false;
    }
    if (type == TARGET_AZIMUTH || type == TARGET_ELEVATION) {
        if (!setDefaultPlaneX(config)) {
            reportInfo("When setting the event default plane X", 0.0);
            set = false;
        }
        if (!setDefaultPlaneY(config)) {
            reportInfo("When setting the event default plane Y", 0.0);
            set = false;
        }
    }
    return set;
}

bool EventHandler::checkTypeSchema(const EventReading_s& reading) const
{
    const int type = reading.config->type;
    std::vector<SubDef_s> schema;
    for (const EventElement_s& element : EVENT_ELEMENTS) {
        if (admits(element, type)) {
            schema.push_back({element.name, (element.mandatory & bit(type)) != 0 ? ST_MANDATORY : ST_OPTIONAL});
        }
    }
    return checkNode(reading.element, 2, EVENT_ATTRIBUTES, static_cast<int>(schema.size()), schema.data(), DT_NONE);
}

void EventHandler::setUnitScales(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    const EventDef_s& row = eventDefList[config.type];
    if (!row.isParametric) {
        return;
    }
    double factor = 0.0;
    // factor is the size of one table unit in base units, and the scale is its inverse. If the
    // base were metres and the table unit kilometres, factor would be 1000 and the scale 0.001.
    // The line number is -1 because the unit comes from the table and not from the document.
    if (!convertToUnit(row.unitType, row.unit, 1.0, factor, -1)) {
        reportInfo("In event definition table", 0.0);
        reading.failed = true;
        return;
    }
    config.tableUnitScale = 1.0 / factor;
    config.outputUnitScale = config.tableUnitScale;
}

const FDXmlHandler::XmlNode* EventHandler::child(const EventReading_s& reading, const char* name) const
{
    return findElement(reading.element, name);
}

void EventHandler::refuse(EventReading_s& reading, const std::string& text, const XmlNode* node)
{
    if (node != nullptr) {
        reportTraced(text, traceLine(node, false));
    } else {
        reportError(text, 0.0);
    }
    reading.failed = true;
}

// rest starts with a blank, so that " time step not allowed" becomes "Zero time step not allowed".
void EventHandler::checkPositive(EventReading_s& reading, double value, const char* rest, const XmlNode* node)
{
    if (value == 0.0) {
        refuse(reading, std::string("Zero") + rest, node);
    } else if (value < 0.0) {
        refuse(reading, std::string("Negative") + rest, node);
    }
}

void EventHandler::readScalarSettings(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    const EventDef_s& row = eventDefList[config.type];
    if (const XmlNode* node = child(reading, "outputUnit")) {
        double factor = 0.0;
        if (!parseString(node, config.outputUnit)) {
            reading.failed = true;
        } else {
            config.hasOutputUnit = true;
            if (convertToUnit(row.unitType, config.outputUnit, 1.0, factor, traceLine(node, true))) {
                config.outputUnitScale = 1.0 / factor;
            } else {
                reading.failed = true;
            }
        }
    }
    const XmlNode* minNode = child(reading, "minValue");
    if (minNode != nullptr) {
        // The limits are read without a unit and are thus taken in the output unit, which is why
        // outputUnit is handled first.
        config.hasMinValue = parseRealValue(minNode, UT_NONE, config.minValue);
        reading.failed = reading.failed || !config.hasMinValue;
    }
    const XmlNode* maxNode = child(reading, "maxValue");
    if (maxNode != nullptr) {
        config.hasMaxValue = parseRealValue(maxNode, UT_NONE, config.maxValue);
        reading.failed = reading.failed || !config.hasMaxValue;
    }
    checkValueRange(reading, minNode, maxNode);
    // A threshold of zero is accepted but sets nothing, so the event keeps its initial settings.
    if (const XmlNode* node = child(reading, "threshold")) {
        double threshold = 0.0;
        if (!parseRealValue(node, UT_NONE, threshold)) {
            reading.failed = true;
        } else if (threshold > 0.0) {
            config.threshold = threshold;
            config.hasThreshold = true;
        } else if (threshold < 0.0) {
            refuse(reading, "Invalid threshold value found", node);
            reportInfo("Threshold value shall be positive or zero", 0.0);
        }
    }
    if (const XmlNode* node = child(reading, "inverted")) {
        // The parser call stands left of the OR, so the element is read even after an earlier
        // failure.
        reading.failed = !parseBoolean(node, config.inverted) || reading.failed;
    }
    if (const XmlNode* node = child(reading, "getProfile")) {
        reading.failed = !parseBoolean(node, config.getProfile) || reading.failed;
    }
    if (const XmlNode* node = child(reading, "timeStep")) {
        if (!parseDeltaTime(node, config.timeStep)) {
            reading.failed = true;
        } else {
            config.hasTimeStep = true;
            checkPositive(reading, config.timeStep, " time step not allowed", node);
        }
    }
}

// Plain limits may be equal but not reversed. Periodic ones may be reversed, as a range from 350
// to 10 crosses the start of the cycle, but both are needed and they must differ.
void EventHandler::checkValueRange(EventReading_s& reading, const XmlNode* minNode, const XmlNode* maxNode)
{
    EventConfig_s& config = *reading.config;
    const EventDef_s& row = eventDefList[config.type];
    if (!row.isPeriodic) {
        if (config.hasMinValue && config.hasMaxValue && config.minValue > config.maxValue) {
            refuse(reading, "Maximum value less than minimum value", maxNode);
        }
        return;
    }
    const double period = row.periodicRange * config.outputUnitScale / config.tableUnitScale;
    const double start = row.periodicStart * config.outputUnitScale / config.tableUnitScale;
    // Folding goes before the comparison: with a cycle of 0 to 360, limits of 10 and 370 both
    // become 10 and are refused as ambiguous.
    if (config.hasMinValue) {
        config.minValue = MathUtils::foldIntoCycle(config.minValue, start, period);
    }
    if (config.hasMaxValue) {
        config.maxValue = MathUtils::foldIntoCycle(config.maxValue, start, period);
    }
    if (config.hasMinValue && config.hasMaxValue) {
        if (config.minValue == config.maxValue) {
            refuse(reading, "Periodic maximum value equal to minimum value", maxNode);
            reportInfo("Note: this will result in an ambiguous range", 0.0);
        }
    } else if (config.hasMinValue || config.hasMaxValue) {
        refuse(reading, "Incomplete periodic range found", config.hasMinValue ? minNode : maxNode);
        reportInfo("Both minimum and maximum shall be defined here", 0.0);
    }
}

bool EventHandler::checkClosing(EventReading_s& reading)
{
    const EventConfig_s& config = *reading.config;
    const EventDef_s& row = eventDefList[config.type];
    const int typeLine = traceLine(findAttribute(reading.element, "type"), false);
    const bool hasObject = child(reading, "object") != nullptr;
    if (config.type == FULL_OBJ_IN_FOV) {
        const bool hasTarget = child(reading, "target") != nullptr;
        if (hasObject && hasTarget) {
            reportTraced("Both target and object defined", typeLine);
            reportInfo("Event type " + row.name + " requires a target and object that are mutually exclusive", 0.0);
            return false;
        }
        if (!hasObject && !hasTarget) {
            reportTraced("No target or object defined", typeLine);
            reportInfo("Event type " + row.name + " requires one of target or object to be defined", 0.0);
            return false;
        }
    }
    // An object type other than OBJECT_OCCULTATION needs a surface only when its object is the
    // target body; a type without an object needs one whenever its row uses a surface. The event's
    // own surface or the default one satisfies this.
    const bool surfaceNeeded = config.type == OBJECT_OCCULTATION || reading.objectIsTargetBody ||
                               (OBJECT_TYPES & bit(config.type)) == 0;
    if (surfaceNeeded && row.usesSurface && child(reading, "surface") == nullptr && defaultSurface == nullptr) {
        reportTraced("No event surface or default surface defined", typeLine);
        reportInfo("Event type " + row.name + " requires a surface definition", 0.0);
        return false;
    }
    return true;
}

// Beyond its initial values, the configuration returned for the aggregate holds just its name,
// type and index; the settings in the element are read into the members.
bool EventHandler::parseEventAggregate(const XmlNode* element, EventAggregate_s& aggregate, EventConfig_s& config)
{
    EventReading_s reading{element, &config, "When parsing eventAggregate definition"};
    const std::vector<SubDef_s> schema = generalSchema();
    if (!checkNode(element, 2, EVENT_ATTRIBUTES, NR_OF_EVENT_ELEMENTS, schema.data(), DT_NONE)) {
        reading.failed = true;
    }
    // The name is checked through a probe, so that config stays untouched until the name and type
    // are accepted.
    EventConfig_s probe;
    reading.config = &probe;
    readEventName(reading, findAttribute(element, "name"));
    const XmlAttribute* typeAttribute = findAttribute(element, "type");
    std::string typeText;
    if (typeAttribute == nullptr || !parseString(typeAttribute, typeText) ||
        !isKeyword(typeText, eventDefList[FULL_OBJ_IN_FOV].name.c_str(), caseSensitiveAttributeValues)) {
        reportTraced("Invalid event type " + typeText,
                     typeAttribute != nullptr ? traceLine(typeAttribute, true) : traceLine(element, false));
        reportInfo("only FULL_OBJ_IN_FOV allowed in eventAggregate", 0.0);
        return false;
    }
    if (reading.failed) {
        return false;
    }
    initialiseEventConfig(config);
    config.name = probe.name;
    config.type = FULL_OBJ_IN_FOV;
    config.isAggregate = true;
    config.aggregateIndex = static_cast<int>(eventAggregates.size());
    const int typeLine = traceLine(typeAttribute, false);
    const XmlNode* object = findElement(element, "object");
    const XmlNode* target = findElement(element, "target");
    // The members would meet the same rule in checkClosing, but testing it here reports it once
    // instead of once for each member.
    if (object != nullptr && target != nullptr) {
        reportTraced("Both target and object defined", typeLine);
        reportInfo("Event type " + typeText + " requires a target and object that are mutually exclusive", 0.0);
        return false;
    }
    if (object == nullptr && target == nullptr) {
        reportTraced("No target or object defined", typeLine);
        reportInfo("Event type " + typeText + " requires one of target or object to be defined", 0.0);
        return false;
    }
    const XmlNode* reference = object != nullptr ? object : target;
    const XmlAttribute* referenceAttribute = findAttribute(reference, "ref");
    if (referenceAttribute == nullptr) {
        reportTraced("No reference defined for node", traceLine(reference, false));
        return false;
    }
    std::string references;
    if (!parseString(referenceAttribute, references)) {
        reportInfo(reading.context, 0.0);
        return false;
    }
    // Members that fail are reported and left out; the aggregate itself still succeeds.
    readAggregateMembers(element, reference, references, reading.context, aggregate);
    return true;
}

// Each member is the aggregate element read with its own name and single reference. The
// reference items are substrings of the attribute's value in the document, so their lines
// stay those of the aggregate; the names are new strings of the document.
void EventHandler::readAggregateMembers(const XmlNode* element, const XmlNode* reference,
                                        const std::string& references, const std::string& context,
                                        EventAggregate_s& aggregate)
{
    // The const is cast away because the loop rewrites these two attributes in place before a
    // member is read. The original name and the start of the reference text are saved first, as
    // the loop overwrites both.
    auto* nameAttribute = const_cast<XmlAttribute*>(findAttribute(element, "name"));
    auto* referenceAttribute = const_cast<XmlAttribute*>(findAttribute(reference, "ref"));
    const std::string aggregateName(nameAttribute->value(), nameAttribute->value_size());
    char* const referenceText = referenceAttribute->value();
    std::size_t itemStart = 0;
    // The end position is included so that a trailing comma yields one last empty item: "A," has
    // size 2 and its second item starts at 2.
    while (itemStart <= references.size()) {
        std::size_t itemEnd = references.find(',', itemStart);
        // Without this, the step past the comma would wrap npos round to 0 and start the list
        // again.
        if (itemEnd == std::string::npos) {
            itemEnd = references.size();
        }
        const std::string raw = references.substr(itemStart, itemEnd - itemStart);
        const std::string item = trimBlanks(raw);
        if (item.empty()) {
            reportTraced("Empty reference in aggregate reference list", traceLine(reference, false));
            reportInfo(context, 0.0);
        } else {
            const std::string memberName = aggregateName + "_" + item;
            // rapidxml keeps only the pointer it is given, and memberName ends with this pass of
            // the loop, so the text is copied into the document's memory pool.
            nameAttribute->value(element->document()->allocate_string(memberName.c_str(), memberName.size()),
                                 memberName.size());
            // raw.find skips the leading blanks. For "A, B" the second item starts at 2 and its
            // blank takes 1, so the value points at offset 3 with length 1.
            referenceAttribute->value(referenceText + itemStart + raw.find(item), item.size());
            EventConfig_s member;
            if (parseEventConfig(element, member)) {
                aggregate.events.push_back(member);
            } else {
                reportInfo(context, 0.0);
            }
        }
        itemStart = itemEnd + 1;
    }
}

} // namespace orvo
