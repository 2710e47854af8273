// The attitude generator's XML document helper and reading base: the input parsed as a
// document (the input kind and the millisecond settings of times follow from its size), then
// every element checked against one of three schemas, its lines looked up and its text read
// by every value reader (each checks the element's own schema first), and every attribute
// read as a boolean, an integer, a string and a unit of each kind.
#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "ConfigHandler.h"
#include "FDXmlDocument.h"
#include "FDXmlHandler.h"
#include "MessageHandler.h"
#include "ModuleRegistry.h"

namespace {

using orvo::FDXmlHandler;
using XmlNode = FDXmlHandler::XmlNode;
using XmlAttribute = FDXmlHandler::XmlAttribute;

// The modules the reading base relies on: messages and configuration, no toolkit.
struct XmlReadingBase {
    orvo::ModuleRegistry registry;
    std::unique_ptr<orvo::MessageHandler> messages;
    std::unique_ptr<orvo::ConfigHandler> config;
    std::unique_ptr<FDXmlHandler> handler;

    XmlReadingBase()
    {
        messages = std::make_unique<orvo::MessageHandler>(&registry);
        registry.registerUnit(messages.get());
        config = std::make_unique<orvo::ConfigHandler>(&registry);
        registry.registerUnit(config.get());
        handler = std::make_unique<FDXmlHandler>(&registry);
    }
};

XmlReadingBase &readingBase()
{
    static XmlReadingBase base;
    return base;
}

// A schema: its attributes, its child elements and the rule for its texts.
struct Schema {
    std::vector<FDXmlHandler::SubDef_s> attributes;
    std::vector<FDXmlHandler::SubDef_s> elements;
    FDXmlHandler::DataType_e dataType;
};

// A structural element, a value with units and a list of texts, after the tests' documents.
const Schema &schemaFor(const XmlNode *node)
{
    static const Schema schemas[] = {
        {{{"ref", FDXmlHandler::ST_MANDATORY}, {"name", FDXmlHandler::ST_OPTIONAL},
          {"status", FDXmlHandler::ST_MULTIPLE}},
         {{"block", FDXmlHandler::ST_MULTIPLE}, {"startTime", FDXmlHandler::ST_OPTIONAL},
          {"endTime", FDXmlHandler::ST_MANDATORY}, {"attitude", FDXmlHandler::ST_OPTIONAL}},
         FDXmlHandler::DT_NONE},
        {{{"units", FDXmlHandler::ST_OPTIONAL}}, {}, FDXmlHandler::DT_SINGLE},
        {{}, {{"x", FDXmlHandler::ST_OPTIONAL}}, FDXmlHandler::DT_MULTIPLE},
    };
    return schemas[node->name_size() % 3];
}

void checkAgainstSchema(const FDXmlHandler &handler, const XmlNode *node)
{
    const Schema &schema = schemaFor(node);
    handler.checkNode(node, static_cast<int>(schema.attributes.size()), schema.attributes.data(),
                      static_cast<int>(schema.elements.size()), schema.elements.data(), schema.dataType);
}

const FDXmlHandler::UnitType_e kUnitTypes[] = {FDXmlHandler::UT_NONE,       FDXmlHandler::UT_ANGLE,
                                               FDXmlHandler::UT_ANGULAR_VELOCITY, FDXmlHandler::UT_DISTANCE,
                                               FDXmlHandler::UT_DELTA_TIME, FDXmlHandler::UT_TORQUE};

void readAttribute(const FDXmlHandler &handler, const XmlAttribute *attribute)
{
    bool flag = false;
    int number = 0;
    std::string text;
    handler.parseBoolean(attribute, flag);
    handler.parseInteger(attribute, number);
    handler.parseString(attribute, text);
    handler.traceLine(attribute, true);
    const std::string value(attribute->value(), attribute->value_size());
    for (FDXmlHandler::UnitType_e unitType : kUnitTypes) {
        double result = 0.0;
        handler.convertToUnit(unitType, value, 2.0, result, handler.traceLine(attribute, false));
    }
}

void readValue(const FDXmlHandler &handler, const XmlNode *node)
{
    bool flag = false;
    int number = 0;
    double real = 0.0;
    std::string text;
    handler.parseBoolean(node, flag);
    handler.parseInteger(node, number);
    handler.parseString(node, text);
    handler.parseRealValue(node, real);
    for (FDXmlHandler::UnitType_e unitType : kUnitTypes) {
        handler.parseRealValue(node, unitType, real);
        int count = 0;
        std::unique_ptr<double[]> values;
        handler.parseRealList(node, unitType, count, values);
    }
    handler.parseTimeValue(node, real);
    int count = 0;
    std::unique_ptr<double[]> times;
    handler.parseTimeList(node, count, times);
}

void readElement(const FDXmlHandler &handler, const XmlNode *node)
{
    checkAgainstSchema(handler, node);
    handler.traceLine(node, false);
    handler.getLineNumber(node->value());
    handler.findAttribute(node, "units");
    for (const XmlAttribute *attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute()) {
        readAttribute(handler, attribute);
    }
    handler.findElement(node, "startTime");
    readValue(handler, node);
    for (const XmlNode *child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element) {
            readElement(handler, child);
        }
    }
}

void configureFromSize(FDXmlHandler &handler, size_t size)
{
    handler.shouldParseMsecsInAbsTimes(size & 1);
    handler.shouldUseMsecsInAbsTimes(size & 2);
    handler.shouldParseMsecsInRelTimes(size & 4);
    handler.shouldUseMsecsInRelTimes(size & 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XmlReadingBase &base = readingBase();
    FDXmlHandler &handler = *base.handler;
    configureFromSize(handler, size);
    const auto parseType = static_cast<FDXmlHandler::ParseType_e>(size % FDXmlHandler::NR_OF_PARSE_TYPES);
    const std::string text(reinterpret_cast<const char *>(data), size);
    {
        orvo::FDXmlDocument document(handler);
        if (document.parse(text.c_str(), parseType, "XML parse error: ", "When parsing fuzz document")) {
            const XmlNode *documentNode = document.getDocumentNode();
            checkAgainstSchema(handler, documentNode);
            for (const XmlNode *root = documentNode->first_node(); root != nullptr; root = root->next_sibling()) {
                readElement(handler, root);
            }
        }
    }
    base.messages->resetMessageBuffer();
    return 0;
}
