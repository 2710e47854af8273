/*
 * Checks RapidXML nodes against tables of permitted attributes and elements, finds attributes and
 * child elements by name, and reports errors with a source name and line. A checked node's
 * position in the parsed working copy is mapped to the same offset in the unaltered text, where
 * line ends are counted from the last lookup. The parse type selects the source name, so it and
 * the text pointers have to be set before errors are reported. FDXmlDocument sets them for each
 * parse and clears the text pointers when it detaches.
 */
#include "FDXmlHandler.h"

#include <functional>
#include <vector>

#include <rapidxml.hpp>

#include "ModuleRegistryIF.h"
#include "StringUtils.h"

namespace orvo {

namespace {

// How each kind of input is reported when no name was set for it.
const char* const DEFAULT_TRACE_NAMES[FDXmlHandler::NR_OF_PARSE_TYPES] = {
    "<fixed definitions>", "<user definitions>", "<predefined blocks>",
    "<timeline blocks>",   "<event definitions>", "<attitude schedule>",
};

// The line ends that begin in text[from, to). A CR LF pair ends one line, at its carriage
// return: a position on its line feed already lies on the next line.
int countLineEnds(const char* text, std::size_t from, std::size_t to)
{
    // A line feed at the start of the range looks back at the byte before it, so a CR LF pair
    // split between two ranges is counted once. Counts of adjoining ranges therefore add up, which
    // the line cache relies on. In "a", CR, LF, "b", the range from 0 to 3 holds one line end.
    int count = 0;
    for (std::size_t i = from; i < to; i++) {
        if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) {
            count++;
        }
    }
    return count;
}

// The index of the first table entry of that name, or -1.
int findDef(const std::string& name, int nrOfDefs, const FDXmlHandler::SubDef_s* defs, bool caseSensitive)
{
    // If a table names an entry twice, the later one is never reached. The index also selects the
    // matching counter in checkNode.
    for (int i = 0; i < nrOfDefs; i++) {
        if (StringUtils::equals(name, defs[i].name, caseSensitive)) {
            return i;
        }
    }
    return -1;
}

// Entries of other types may be repeated without a report.
bool occursOnce(FDXmlHandler::SubType_e type)
{
    return type == FDXmlHandler::ST_OPTIONAL || type == FDXmlHandler::ST_MANDATORY;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Where a checked node is, as its messages say: the root text for the document node, else the
// lead followed by the element's name and ">".
std::string placeOf(const FDXmlHandler::XmlNode* node, const char* asRoot, const char* inElementLead)
{
    // The result is the tail of a message: for an element named A and the lead " found in element
    // <" it gives " found in element <A>". The document node has no name, hence its separate
    // wording.
    if (node->type() == rapidxml::node_document) {
        return asRoot;
    }
    return inElementLead + std::string(node->name(), node->name_size()) + ">";
}

// The kind of a child node that no schema allows, as messages name it.
const char* nodeKindName(const FDXmlHandler::XmlNode* node)
{
    // Data, comment and element nodes are handled by checkNode before it asks for a name, so they
    // have no case here.
    switch (node->type()) {
    case rapidxml::node_document:
        return "Document";
    case rapidxml::node_cdata:
        return "CDATA";
    case rapidxml::node_declaration:
        return "Declaration";
    case rapidxml::node_doctype:
        return "DOCTYPE";
    case rapidxml::node_pi:
        return "PI";
    default:
        return "Unknown";
    }
}

} // namespace

// The registry is dereferenced here and must not be null. Name comparisons start out
// case-insensitive, and line lookups answer 0 until a text is attached.
FDXmlHandler::FDXmlHandler(const ModuleRegistryIF* registry)
    : MessageHandlerIF(registry),
      ConfigHandlerIF(registry),
      registry(registry),
      environmentHandler(registry->getEnvironmentHandler()),
      parseType(FIXED_DEFINITIONS),
      nestedDefinition(false),
      caseSensitiveElementNames(false),
      caseSensitiveElementValues(false),
      caseSensitiveAttributeNames(false),
      caseSensitiveAttributeValues(false),
      caseSensitiveDefinitionNames(false),
      caseSensitiveUnitNames(false),
      xmlText(nullptr),
      xmlWorkCopy(nullptr),
      xmlTextLength(0),
      lineCacheValid(false),
      lineCacheLine(0),
      lineCacheOffset(0),
      parseMsecsInAbsTimes(TimeUtils::PARSE_MSECS),
      useMsecsInAbsTimes(TimeUtils::NO_USE_MSECS),
      parseMsecsInRelTimes(TimeUtils::PARSE_MSECS),
      useMsecsInRelTimes(TimeUtils::NO_USE_MSECS)
{
    setMessagePrefix("FDXmlHandler");
}

FDXmlHandler::~FDXmlHandler() = default;

// One static entry serves every call, so the returned reference shows the new content after the
// next call; copy the entry before initializing another.
FDXmlHandler::SubDef_s& FDXmlHandler::SubDefHelper::init(const std::string& name, SubType_e type)
{
    static SubDef_s entry;
    entry.name = name;
    entry.type = type;
    return entry;
}

const std::string& FDXmlHandler::traceFile() const
{
    static std::string name = "<undefined>";
    const int kind = static_cast<int>(parseType);
    // The parse type indexes both name tables, so its range is checked first. The returned
    // reference is to a static string that the next call may overwrite.
    if (kind >= 0 && kind < NR_OF_PARSE_TYPES) {
        const FileTrace_s& trace = fileTraceData[kind];
        // Assigned in place, so that the name's storage is reused from call to call.
        if (trace.set) {
            name = trace.name;
        } else {
            name = DEFAULT_TRACE_NAMES[kind];
        }
    }
    return name;
}

int FDXmlHandler::getLineNumber(const char* position) const
{
    // The position may lie outside the working copy, and std::less orders even unrelated pointers
    // where the plain operator does not guarantee it. The end itself is accepted, since a parse
    // error can point at the terminating NUL.
    const std::less<const char*> before;
    if (xmlText == nullptr || xmlWorkCopy == nullptr || position == nullptr || before(position, xmlWorkCopy) ||
        before(xmlWorkCopy + xmlTextLength, position)) {
        return 0;
    }
    // RapidXML changes the copy while parsing, so only the offset is taken from it and the line
    // ends are counted in the original text, which has the same length.
    const std::size_t offset = static_cast<std::size_t>(position - xmlWorkCopy);
    if (!lineCacheValid) {
        lineCacheLine = 1;
        lineCacheOffset = 0;
        lineCacheValid = true;
    }
    // Lines are counted from the last position looked up, forwards or backwards, so that a
    // reader walking the document reads each byte of it about once.
    if (offset >= lineCacheOffset) {
        lineCacheLine += countLineEnds(xmlText, lineCacheOffset, offset);
    } else {
        lineCacheLine -= countLineEnds(xmlText, offset, lineCacheOffset);
    }
    lineCacheOffset = offset;
    return lineCacheLine;
}

int FDXmlHandler::lineOf(const char* name, std::size_t nameSize, const char* value, std::size_t valueSize,
                         bool valueFirst) const
{
    const char* first = valueFirst ? value : name;
    const char* second = valueFirst ? name : value;
    const std::size_t firstSize = valueFirst ? valueSize : nameSize;
    const std::size_t secondSize = valueFirst ? nameSize : valueSize;
    if (firstSize > 0) {
        return getLineNumber(first);
    }
    if (secondSize > 0) {
        return getLineNumber(second);
    }
    return 0;
}

int FDXmlHandler::traceLine(const XmlAttribute* attribute, bool valueFirst) const
{
    if (attribute == nullptr) {
        return 0;
    }
    return lineOf(attribute->name(), attribute->name_size(), attribute->value(), attribute->value_size(), valueFirst);
}

int FDXmlHandler::traceLine(const XmlNode* node, bool valueFirst) const
{
    if (node == nullptr || node->type() == rapidxml::node_document) {
        return 0;
    }
    return lineOf(node->name(), node->name_size(), node->value(), node->value_size(), valueFirst);
}

void FDXmlHandler::reportTraced(const std::string& text, int line) const { reportError(text, traceFile(), line); }

// Checks the attributes and direct children of one node, without descending into the children.
// Each table entry has a counter, and entries still missing are looked for once the node has been
// walked. Checking continues after an error, so one call can report several; the answer is true
// when there were none.
bool FDXmlHandler::checkNode(const XmlNode* node, int nrOfAttributes, const SubDef_s* attributeDefs, int nrOfElements,
                             const SubDef_s* elementDefs, DataType_e dataType) const
{
    // The places the messages name are made only when something is reported.
    const auto foundIn = [node] { return placeOf(node, " defined as root element", " found in element <"); };
    const auto foundInParent = [node] {
        return placeOf(node, " defined as root element", " found in parent element <");
    };
    const auto allowedIn = [node] { return placeOf(node, " allowed as root element", " allowed in element <"); };
    const auto allowedInParent = [node] {
        return placeOf(node, " allowed as root element", " allowed in parent element <");
    };
    bool valid = true;
    // Reporting and clearing the result are tied together, so no error can be printed while the
    // node still passes as valid.
    auto report = [&](const std::string& text, int line) {
        reportTraced(text, line);
        valid = false;
    };

    // A count of zero or less gives an empty vector and an empty table, which makes any attribute
    // unknown.
    std::vector<int> attributeCounts(static_cast<std::size_t>(nrOfAttributes > 0 ? nrOfAttributes : 0), 0);
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute()) {
        const std::string attributeName(attribute->name(), attribute->name_size());
        const int index = findDef(attributeName, nrOfAttributes, attributeDefs, caseSensitiveAttributeNames);
        if (index < 0) {
            report("Unknown attribute " + quoted(attributeName) + foundIn(), traceLine(attribute, false));
            continue;
        }
        // The counter is tested before it is raised, so repetition is reported once: the second
        // occurrence meets a count of 1, the third a count of 2 and stays silent.
        if (occursOnce(attributeDefs[index].type) && attributeCounts[index] == 1) {
            report("Duplicate attribute " + quoted(attributeName) + foundIn(), traceLine(attribute, false));
        }
        attributeCounts[index]++;
    }
    // A missing attribute has no position, so the line of the node is used instead.
    for (int i = 0; i < nrOfAttributes; i++) {
        if (attributeDefs[i].type == ST_MANDATORY && attributeCounts[i] == 0) {
            report("Mandatory attribute " + quoted(attributeDefs[i].name) + " not" + foundIn(), traceLine(node, false));
        }
    }

    int nrOfTexts = 0;
    std::vector<int> elementCounts(static_cast<std::size_t>(nrOfElements > 0 ? nrOfElements : 0), 0);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        switch (child->type()) {
        case rapidxml::node_data: {
            const auto text = [child] { return quoted(std::string(child->value(), child->value_size())); };
            // Only the first text is reported where none is allowed; further ones are counted
            // silently.
            if (dataType == DT_NONE && nrOfTexts == 0) {
                report("Data " + text() + " not" + allowedIn(), traceLine(child, true));
            } else if (dataType == DT_SINGLE && nrOfTexts == 1) {
                report("Multiple data " + text() + " not" + allowedInParent(), traceLine(child, true));
            }
            nrOfTexts++;
            break;
        }
        // Comments are accepted anywhere and count neither as text nor as elements.
        case rapidxml::node_comment:
            break;
        case rapidxml::node_element: {
            const std::string childName(child->name(), child->name_size());
            const int index = findDef(childName, nrOfElements, elementDefs, caseSensitiveElementNames);
            if (index < 0) {
                report("Unknown element <" + childName + ">" + foundInParent(), traceLine(child, false));
                break;
            }
            // As with attributes, only the second occurrence is reported, however many follow.
            if (occursOnce(elementDefs[index].type) && elementCounts[index] == 1) {
                report("Duplicate element <" + childName + ">" + foundInParent(), traceLine(child, false));
            }
            elementCounts[index]++;
            break;
        }
        // A CDATA section ends up here and is not counted as text, so an element that requires
        // data and holds just CDATA gets two errors: the invalid node and the missing data.
        default:
            report(std::string("Invalid ") + nodeKindName(child) + " node" + foundInParent(), traceLine(child, false));
            break;
        }
    }
    // DT_MULTIPLE also demands at least one text; it differs from DT_SINGLE in accepting more.
    if ((dataType == DT_SINGLE || dataType == DT_MULTIPLE) && nrOfTexts == 0) {
        report("Mandatory data not" + foundIn(), traceLine(node, false));
    }
    for (int i = 0; i < nrOfElements; i++) {
        if (elementDefs[i].type == ST_MANDATORY && elementCounts[i] == 0) {
            report("Mandatory element <" + elementDefs[i].name + "> not" + foundInParent(), traceLine(node, false));
        }
    }
    return valid;
}

// Answers the first match in document order, or null. Names are compared under the same case
// setting as in checkNode, so an attribute accepted there is found here.
const FDXmlHandler::XmlAttribute* FDXmlHandler::findAttribute(const XmlNode* node, const std::string& name) const
{
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute()) {
        if (StringUtils::equals(std::string(attribute->name(), attribute->name_size()), name,
                                caseSensitiveAttributeNames)) {
            return attribute;
        }
    }
    return nullptr;
}

const FDXmlHandler::XmlNode* FDXmlHandler::findElement(const XmlNode* node, const std::string& name) const
{
    return firstElementFrom(node->first_node(), name);
}

// Continues after a node found earlier, so passing each result back in visits the elements of that
// name in document order until null.
const FDXmlHandler::XmlNode* FDXmlHandler::findNextElement(const XmlNode* after, const std::string& name) const
{
    return firstElementFrom(after->next_sibling(), name);
}

const FDXmlHandler::XmlNode* FDXmlHandler::firstElementFrom(const XmlNode* node, const std::string& name) const
{
    for (; node != nullptr; node = node->next_sibling()) {
        // Texts and other node kinds between the elements are stepped over. A null start, as for a
        // node without children, falls through to the null answer.
        if (node->type() == rapidxml::node_element &&
            StringUtils::equals(std::string(node->name(), node->name_size()), name, caseSensitiveElementNames)) {
            return node;
        }
    }
    return nullptr;
}

// This setter and the three below turn a flag into the matching TimeUtils option. Absolute and
// relative times are set independently, as are parsing and using milliseconds; until a setter is
// called, milliseconds are set to be parsed but not used.
void FDXmlHandler::shouldParseMsecsInAbsTimes(bool parse)
{
    parseMsecsInAbsTimes = parse ? TimeUtils::PARSE_MSECS : TimeUtils::NO_PARSE_MSECS;
}

void FDXmlHandler::shouldUseMsecsInAbsTimes(bool use)
{
    useMsecsInAbsTimes = use ? TimeUtils::USE_MSECS : TimeUtils::NO_USE_MSECS;
}

void FDXmlHandler::shouldParseMsecsInRelTimes(bool parse)
{
    parseMsecsInRelTimes = parse ? TimeUtils::PARSE_MSECS : TimeUtils::NO_PARSE_MSECS;
}

void FDXmlHandler::shouldUseMsecsInRelTimes(bool use)
{
    useMsecsInRelTimes = use ? TimeUtils::USE_MSECS : TimeUtils::NO_USE_MSECS;
}

} // namespace orvo
