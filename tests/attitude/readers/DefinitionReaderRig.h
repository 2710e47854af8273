// A reader of definitions (the reading base, or a parser) on the pointing rig's analytic
// environment and block handler, reading one document at a time: the target body is PHOBOS
// and the target frame MARS_FIXED. Messages come in the compact form of XmlReaderRig.h.
#ifndef DEFINITION_READER_RIG_H
#define DEFINITION_READER_RIG_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FDXmlDocument.h"
#include "PointingRig.h"
#include "XmlReaderRig.h"

template <class H>
struct DefinitionReaderRig : PointingRig {
    H handler{registry()};
    std::string text;
    std::unique_ptr<orvo::FDXmlDocument> document;

    // The root element of the text, read as an input of that kind.
    const XmlNode* root(const std::string& xml, orvo::FDXmlHandler::ParseType_e parseType)
    {
        document.reset();
        text = xml;
        document = std::make_unique<orvo::FDXmlDocument>(handler);
        EXPECT_TRUE(document->parse(text.c_str(), parseType, "PTR parse error: ", "")) << xml;
        return document->getDocumentNode()->first_node();
    }

    std::vector<std::string> messages() const { return tracedMessages(*services.messages); }

    void clearMessages() { services.messages->resetMessageBuffer(); }
};

// One element read as an input of one kind, and the messages it gives.
struct ReaderCase {
    orvo::FDXmlHandler::ParseType_e parseType;
    std::string xml;
    bool succeeds;
    std::vector<std::string> messages;
};

#endif
