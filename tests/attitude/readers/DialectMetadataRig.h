// A mission dialect parser of type P with its metadata readers in view, reading one metadata
// element at a time into a complete block on the dialect rig of DialectReaderRig.h, with the
// block state set by hand as the block reader would set it. Messages come in the compact form
// of XmlReaderRig.h.
#ifndef DIALECT_METADATA_RIG_H
#define DIALECT_METADATA_RIG_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "ConfigHandler.h"
#include "DefinitionReaderRig.h"
#include "DialectReaderRig.h"
#include "FDXmlDocument.h"

using Texts = std::vector<std::string>;

// The Infos that end a failed metadata read.
const std::string PREDEFINED_CONTEXT = parserInfo("When parsing predefined block metadata");
const std::string TIMELINE_CONTEXT = parserInfo("When parsing timeline block metadata");

template <class P> struct MetadataProbe : P {
    MetadataProbe(const orvo::ModuleRegistryIF* registry, orvo::FDXmlParser* parent) : P(registry, parent) {}
    using P::parseMetadata;
    orvo::DialectBlockState_s& state() { return this->blockState; }
};

template <class P> struct DialectMetadataRig : DialectReaderRig<MetadataProbe<P>> {
    using Rig = DialectReaderRig<MetadataProbe<P>>;
    using Rig::parser;
    using Rig::services;

    std::string text;
    std::unique_ptr<orvo::FDXmlDocument> document;
    std::unique_ptr<orvo::BlockDefinition> block;

    DialectMetadataRig() : block(Rig::completeBlock()) {}

    orvo::DialectBlockState_s& state() { return parser->state(); }

    // An OBS block of a predefined-block document: planning and HGA requests allowed.
    void predefinedState()
    {
        state() = orvo::DialectBlockState_s();
        state().planningAllowed = true;
        state().hgaRequestAllowed = true;
    }

    // A timeline entry of a document with one planning period open, starting at the time,
    // opening a VSTP and referring to a maintenance block: everything but planning allowed.
    void timelineState(double startTime)
    {
        parser->cleanup();
        parser->getMTPMetadataPtr()->push_back(orvo::TimelineDefinitions::MTPMetadata_s());
        state() = orvo::DialectBlockState_s();
        state().parseOption = orvo::FDXmlParser::PO_PTR_DOCUMENT;
        state().timelineMode = true;
        state().blockOpenedVstp = true;
        state().blockStartTime = startTime;
        state().vstpAllowed = true;
        state().refIsMaintenanceBlock = true;
        state().positionErrorAllowed = true;
        state().hgaRequestAllowed = true;
    }

    // Reads the metadata element of the text as an input of the kind, the messages emptied first.
    bool read(const std::string& xml, orvo::FDXmlHandler::ParseType_e parseType)
    {
        document.reset();
        text = xml;
        document = std::make_unique<orvo::FDXmlDocument>(*parser);
        EXPECT_TRUE(document->parse(text.c_str(), parseType, "PTR parse error: ", "")) << xml;
        services.messages->resetMessageBuffer();
        return parser->parseMetadata(document->getDocumentNode()->first_node(), *block);
    }

    // Leaves every configuration parameter undefined but the one given.
    void keepOnlyParameter(const orvo::ConfigDefinitions::ParameterValue_s& value)
    {
        services.config = std::make_unique<orvo::ConfigHandler>(&services.registry);
        services.registry.registerUnit(services.config.get());
        services.config->setParameterValue(&value);
    }

    void setParameter(const orvo::ConfigDefinitions::ParameterValue_s& value)
    {
        EXPECT_TRUE(services.config->setParameterValue(&value));
    }
};

#endif
