// An XML reading base on the generator's basic services, with one document at a time and
// the buffered messages in a compact form for comparisons.
#ifndef XML_READER_RIG_H
#define XML_READER_RIG_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidxml.hpp>

#include "AttitudeServices.h"
#include "FDXmlDocument.h"
#include "FDXmlHandler.h"

using XmlNode = orvo::FDXmlHandler::XmlNode;
using XmlAttribute = orvo::FDXmlHandler::XmlAttribute;

// The kinds of input that the readers parse.
const orvo::FDXmlHandler::ParseType_e FIXED = orvo::FDXmlHandler::FIXED_DEFINITIONS;
const orvo::FDXmlHandler::ParseType_e USER = orvo::FDXmlHandler::USER_DEFINITIONS;
const orvo::FDXmlHandler::ParseType_e PREDEFINED = orvo::FDXmlHandler::PREDEFINED_BLOCKS;
const orvo::FDXmlHandler::ParseType_e TIMELINE = orvo::FDXmlHandler::TIMELINE_BLOCKS;

// The value of an output that a failed read must leave as it was.
const double UNTOUCHED = -12345.0;

// Each buffered message as "<severity letter> <file>:<line> <text>" when it carries a file
// trace (the line is 0 when it has none), else as "<severity letter> <text>".
inline std::vector<std::string> tracedMessages(const orvo::MessageHandler& messages)
{
    static const char LETTERS[] = "?DIWEF";
    std::vector<std::string> result;
    for (int i = 0; i < messages.getNrOfBufferedMessages(); i++) {
        const orvo::MessageDefinitions::Message_s* message = messages.getBufferedMessage(i);
        const int severity = message->severity >= 1 && message->severity <= 5 ? message->severity : 0;
        std::string line(1, LETTERS[severity]);
        if (message->hasFileTrace) {
            line += " " + message->fileTrace + ":" + std::to_string(message->hasLineTrace ? message->lineTrace : 0);
        }
        result.push_back(line + " " + message->text);
    }
    return result;
}

// A message of the severity letter with the prefix, traced to the input of the kind.
inline std::string tracedMessage(char severity, const std::string& prefix, orvo::FDXmlHandler::ParseType_e parseType,
                                 int line, const std::string& text)
{
    static const char* const NAMES[] = {"<fixed definitions>", "<user definitions>",  "<predefined blocks>",
                                        "<timeline blocks>",   "<event definitions>", "<attitude schedule>"};
    return std::string(1, severity) + " " + NAMES[parseType] + ":" + std::to_string(line) + " " + prefix + ": " + text;
}

// An Error traced to the input of the kind, and an Info, as the reading base reports them.
inline std::string tracedError(orvo::FDXmlHandler::ParseType_e parseType, int line, const std::string& text)
{
    return tracedMessage('E', "FDXmlHandler", parseType, line, text);
}

inline std::string handlerInfo(const std::string& text) { return "I FDXmlHandler: " + text; }

inline std::string parserInfo(const std::string& text) { return "I FDXmlParser: " + text; }

// The handler type H (the reading base, or a parser) reads one text at a time.
template <class H>
struct XmlReaderRig {
    AttitudeServices services;
    H handler{&services.registry};
    std::string text;
    std::unique_ptr<orvo::FDXmlDocument> document;

    // Parses the text as a fixed-definitions document; false after the parse messages.
    bool load(const std::string& xml, orvo::FDXmlHandler::ParseType_e parseType = orvo::FDXmlHandler::FIXED_DEFINITIONS)
    {
        document.reset();
        text = xml;
        document = std::make_unique<orvo::FDXmlDocument>(handler);
        return document->parse(text.c_str(), parseType, "PTR parse error: ", "When parsing test document");
    }

    const XmlNode* documentNode() const { return document->getDocumentNode(); }

    // The first root element of the text.
    const XmlNode* root(const std::string& xml)
    {
        EXPECT_TRUE(load(xml)) << xml;
        return documentNode()->first_node();
    }

    std::vector<std::string> messages() const { return tracedMessages(*services.messages); }

    void clearMessages() { services.messages->resetMessageBuffer(); }
};

#endif
