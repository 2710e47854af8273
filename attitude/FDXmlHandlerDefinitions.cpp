// What the definition readers of the XML reading base share: their context messages, the
// rules for names and references, and the nested-definition flag.
#include "FDXmlHandler.h"

#include <rapidxml.hpp>

#include "NamedReference.h"

namespace orvo {

// Keeps the flag's earlier value instead of assuming false, so scopes can stack. With a rotated
// direction inside another, the inner scope saves true and restores true, and the outer one then
// restores false.
FDXmlHandler::NestedDefinitionScope::NestedDefinitionScope(FDXmlHandler& handler)
    : m_handler(handler),
      m_savedFlag(handler.nestedDefinition)
{
    // For the other parse kinds the flag stays as it was, so parseDefinitionName decides on names
    // there by the parse kind alone.
    if (handler.parseType == FIXED_DEFINITIONS || handler.parseType == USER_DEFINITIONS) {
        handler.nestedDefinition = true;
    }
}

// Restoring in the destructor covers every way out of the block, early returns included.
FDXmlHandler::NestedDefinitionScope::~NestedDefinitionScope() { m_handler.nestedDefinition = m_savedFlag; }

std::string FDXmlHandler::definitionContext(const std::string& definitionKind) const
{
    const std::string definition = definitionKind + " definition";
    switch (parseType) {
    case FIXED_DEFINITIONS:
        return "When parsing fixed " + definition;
    case USER_DEFINITIONS:
        return "When parsing user defined " + definition;
    case PREDEFINED_BLOCKS:
        return "When parsing predefined block " + definition;
    case TIMELINE_BLOCKS:
        return "When parsing timeline block " + definition;
    case EVENT_DEFINITIONS:
        return "When parsing event " + definition;
    // ATTITUDE_SCHEDULE ends up here and gets the plain wording, such as "When parsing direction
    // definition".
    default:
        return "When parsing " + definition;
    }
}

bool FDXmlHandler::parseDefinitionName(const XmlNode* node, const std::string& definitionKind,
                                       NamedReference& definition) const
{
    const XmlAttribute* name = findAttribute(node, "name");
    if (name == nullptr) {
        // A missing name is an error just for an outermost fixed or user definition; everywhere
        // else the definition stays unnamed and the read goes on.
        if (nestedDefinition || (parseType != FIXED_DEFINITIONS && parseType != USER_DEFINITIONS)) {
            return true;
        }
        const char* where = parseType == FIXED_DEFINITIONS ? "fixed" : "user";
        reportTraced(definitionKind + " name mandatory on " + where + " definition", traceLine(node, false));
        return false;
    }
    // The rule of the parse kind comes before the rule of nesting.
    const char* refusal = parseType == PREDEFINED_BLOCKS   ? " name not allowed in predefined block"
                          : parseType == TIMELINE_BLOCKS   ? " name not allowed in timeline block"
                          : parseType == EVENT_DEFINITIONS ? " name not allowed in event definition"
                          : nestedDefinition               ? " name not allowed inside definition"
                                                           : nullptr;
    if (refusal != nullptr) {
        reportTraced(definitionKind + refusal, traceLine(name, false));
        return false;
    }
    std::string text;
    if (!parseString(name, text)) {
        return false;
    }
    // Reached after both the refusal rules and the text have passed, so a refused name leaves the
    // definition's name untouched.
    definition.setCurrentName(text);
    return true;
}

bool FDXmlHandler::parseDefinitionStart(const XmlNode* node, const std::string& definitionKind,
                                        NamedReference& definition, bool& failed, const XmlAttribute*& reference,
                                        std::string& referenceText) const
{
    // The flag is raised but never cleared here, so a failure the caller already noted in its
    // schema check survives, and the reference is still examined.
    if (!parseDefinitionName(node, definitionKind, definition)) {
        failed = true;
    }
    // Callers test this pointer to learn whether a reference was given, because the text is left
    // as it was when the attribute is absent.
    reference = findAttribute(node, "ref");
    if (reference != nullptr && !parseString(reference, referenceText)) {
        return false;
    }
    if (parseType == FIXED_DEFINITIONS) {
        definition.setIsPredefined(true);
    }
    return true;
}

} // namespace orvo
