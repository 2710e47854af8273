#ifndef ORVO_FD_XML_DOCUMENT_H
#define ORVO_FD_XML_DOCUMENT_H

#include <memory>
#include <string>

#include <rapidxml.hpp>

#include "FDXmlHandler.h"

namespace orvo {

// One XML document read by one of the attitude generator's readers: the only way those
// readers parse XML. parse copies the caller's text, attaches the text and the copy to the
// reader's handler for line numbers, and parses the copy in place with RapidXML, validating
// closing tags, trimming texts and condensing their inner white space; comments,
// declarations, DOCTYPE (never expanded) and processing instructions produce no nodes.
// Nesting deeper than MAX_ELEMENT_DEPTH elements is refused before RapidXML runs, so that
// neither RapidXML nor the recursive readers of the tree can exhaust the stack.
//
// The nodes and the handler's line numbers stay valid while the document lives; its
// destructor detaches the text from the handler. The caller's text must outlive the document,
// and the document must not outlive its handler.
class FDXmlDocument {
public:
    static constexpr int MAX_ELEMENT_DEPTH = 256;
    static constexpr int PARSE_FLAGS =
        rapidxml::parse_validate_closing_tags | rapidxml::parse_trim_whitespace | rapidxml::parse_normalize_whitespace;

    explicit FDXmlDocument(FDXmlHandler& handler);
    ~FDXmlDocument();

    FDXmlDocument(const FDXmlDocument&) = delete;
    FDXmlDocument& operator=(const FDXmlDocument&) = delete;

    // Reads the text (NUL-terminated; null reads as empty) as an input of that kind: sets the
    // handler's parse type, clears its nested-definition flag and line cache, skips a UTF-8
    // byte-order mark and parses. A text that cannot be parsed is reported as the Error
    // errorLead followed by the reason, with the input's file name and the line where the
    // parse stopped, then the context as Info (when not empty); the answer is then false.
    bool parse(const char* text, FDXmlHandler::ParseType_e parseType, const std::string& errorLead,
               const std::string& context);

    // The document node, parent of the root elements; it has none before a successful parse.
    const FDXmlHandler::XmlNode* getDocumentNode() const;

private:
    void detach();
    void reportFailure(const std::string& reason, const char* position, const std::string& errorLead,
                       const std::string& context) const;

    FDXmlHandler& m_handler;
    std::unique_ptr<char[]> m_workCopy;
    // Held apart: RapidXML keeps a large first memory pool inside the document.
    std::unique_ptr<rapidxml::xml_document<char>> m_document;
};

} // namespace orvo

#endif
