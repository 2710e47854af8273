#include "FDXmlDocument.h"

#include <cstring>

namespace orvo {

namespace {

using CharTables = rapidxml::internal::lookup_tables<0>;

// RapidXML's own character classes, so that the depth scan splits the text as it does.
bool isWhitespace(char byte) { return CharTables::lookup_whitespace[static_cast<unsigned char>(byte)] != 0; }
bool isNodeNameChar(char byte) { return CharTables::lookup_node_name[static_cast<unsigned char>(byte)] != 0; }
bool isAttributeNameChar(char byte)
{
    return CharTables::lookup_attribute_name[static_cast<unsigned char>(byte)] != 0;
}

void skipWhitespace(const char*& text)
{
    while (isWhitespace(*text)) {
        ++text;
    }
}

void skipNodeName(const char*& text)
{
    while (isNodeNameChar(*text)) {
        ++text;
    }
}

// Moves past the first occurrence of the terminator; false when the text ends before it.
bool skipPast(const char*& text, const char* terminator)
{
    const char* found = std::strstr(text, terminator);
    if (found == nullptr) {
        return false;
    }
    text = found + std::strlen(terminator);
    return true;
}

// A DOCTYPE runs to the first '>' outside bracketed subsets, which nest by bracket count.
bool skipDoctype(const char*& text)
{
    while (*text != '>') {
        if (*text == '\0') {
            return false;
        }
        if (*text++ != '[') {
            continue;
        }
        for (int depth = 1; depth > 0; ++text) {
            if (*text == '\0') {
                return false;
            }
            depth += *text == '[' ? 1 : *text == ']' ? -1 : 0;
        }
    }
    ++text;
    return true;
}

// An element's name and attributes, up to and including its '>' or "/>".
enum class Markup { SKIPPED, ELEMENT_OPENED, ELEMENT_CLOSED, BROKEN };

Markup scanStartTag(const char*& text)
{
    const char* name = text;
    skipNodeName(text);
    if (text == name) {
        return Markup::BROKEN;
    }
    skipWhitespace(text);
    while (isAttributeNameChar(*text)) {
        while (isAttributeNameChar(*text)) {
            ++text;
        }
        skipWhitespace(text);
        if (*text++ != '=') {
            return Markup::BROKEN;
        }
        skipWhitespace(text);
        const char quote = *text;
        if (quote != '\'' && quote != '"') {
            return Markup::BROKEN;
        }
        text = std::strchr(text + 1, quote);
        if (text == nullptr) {
            return Markup::BROKEN;
        }
        ++text;
        skipWhitespace(text);
    }
    if (*text == '>') {
        ++text;
        return Markup::ELEMENT_OPENED;
    }
    if (text[0] == '/' && text[1] == '>') {
        text += 2;
        return Markup::ELEMENT_CLOSED;
    }
    return Markup::BROKEN;
}

// The markup after a '<' that does not close an element.
Markup scanMarkup(const char*& text)
{
    if (*text == '?') {
        ++text;
        return skipPast(text, "?>") ? Markup::SKIPPED : Markup::BROKEN;
    }
    if (*text != '!') {
        return scanStartTag(text);
    }
    if (text[1] == '-' && text[2] == '-') {
        text += 3;
        return skipPast(text, "-->") ? Markup::SKIPPED : Markup::BROKEN;
    }
    if (std::strncmp(text + 1, "[CDATA[", 7) == 0) {
        text += 8;
        return skipPast(text, "]]>") ? Markup::SKIPPED : Markup::BROKEN;
    }
    if (std::strncmp(text + 1, "DOCTYPE", 7) == 0 && isWhitespace(text[8])) {
        text += 9;
        return skipDoctype(text) ? Markup::SKIPPED : Markup::BROKEN;
    }
    return skipPast(text, ">") ? Markup::SKIPPED : Markup::BROKEN;
}

// Follows RapidXML's reading of the text just far enough to know how deeply its elements
// nest, building nothing: comments, CDATA sections, processing instructions, declarations and
// DOCTYPE are skipped as RapidXML skips them, attribute values as quoted texts. Where RapidXML
// would refuse the text the scan stops and leaves the error to it. Answers the '<' of the
// first element deeper than the limit, or null.
const char* findTooDeepElement(const char* text, int maxDepth)
{
    if (static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
    }
    int depth = 0;
    while (true) {
        skipWhitespace(text);
        if (depth > 0) {
            while (*text != '<' && *text != '\0') {
                ++text;
            }
            if (text[0] == '<' && text[1] == '/') {
                text += 2;
                skipNodeName(text);
                skipWhitespace(text);
                if (*text++ != '>') {
                    return nullptr;
                }
                depth--;
                continue;
            }
        }
        if (*text != '<') {
            return nullptr;
        }
        const char* start = text++;
        const Markup markup = scanMarkup(text);
        if (markup == Markup::BROKEN) {
            return nullptr;
        }
        if (markup != Markup::SKIPPED && depth + 1 > maxDepth) {
            return start;
        }
        if (markup == Markup::ELEMENT_OPENED) {
            depth++;
        }
    }
}

} // namespace

FDXmlDocument::FDXmlDocument(FDXmlHandler& handler) : m_handler(handler) {}

FDXmlDocument::~FDXmlDocument() { detach(); }

void FDXmlDocument::detach()
{
    if (m_workCopy != nullptr && m_handler.xmlWorkCopy == m_workCopy.get()) {
        m_handler.xmlText = nullptr;
        m_handler.xmlWorkCopy = nullptr;
        m_handler.xmlTextLength = 0;
        m_handler.lineCacheValid = false;
    }
    m_document.reset();
    m_workCopy.reset();
}

bool FDXmlDocument::parse(const char* text, FDXmlHandler::ParseType_e parseType, const std::string& errorLead,
                          const std::string& context)
{
    detach();
    if (text == nullptr) {
        text = "";
    }
    const std::size_t length = std::strlen(text);
    m_workCopy.reset(new char[length + 1]);
    std::memcpy(m_workCopy.get(), text, length + 1);
    m_document.reset(new rapidxml::xml_document<char>());

    m_handler.parseType = parseType;
    m_handler.nestedDefinition = false;
    m_handler.xmlText = text;
    m_handler.xmlWorkCopy = m_workCopy.get();
    m_handler.xmlTextLength = length;
    m_handler.lineCacheValid = false;

    const char* tooDeep = findTooDeepElement(m_workCopy.get(), MAX_ELEMENT_DEPTH);
    if (tooDeep != nullptr) {
        reportFailure("element nesting deeper than " + std::to_string(MAX_ELEMENT_DEPTH) + " levels", tooDeep,
                      errorLead, context);
        return false;
    }
    try {
        m_document->parse<PARSE_FLAGS>(m_workCopy.get());
    } catch (const rapidxml::parse_error& error) {
        m_document->clear();
        reportFailure(error.what(), error.where<char>(), errorLead, context);
        return false;
    }
    return true;
}

void FDXmlDocument::reportFailure(const std::string& reason, const char* position, const std::string& errorLead,
                                  const std::string& context) const
{
    m_handler.reportTraced(errorLead + reason, m_handler.getLineNumber(position));
    if (!context.empty()) {
        m_handler.reportInfo(context, 0.0);
    }
}

const FDXmlHandler::XmlNode* FDXmlDocument::getDocumentNode() const { return m_document.get(); }

} // namespace orvo
