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
