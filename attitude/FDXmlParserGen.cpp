#include "FDXmlParserGen.h"

#include <memory>

#include <rapidxml.hpp>

#include "BlockHandler.h"
#include "DirectionDefinition.h"
#include "FDXmlDocument.h"
#include "PositionDefinition.h"
#include "StringUtils.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

bool hasName(const FDXmlHandler::XmlNode* node, const char* name, bool caseSensitive)
{
    return StringUtils::equals(std::string(node->name(), node->name_size()), name, caseSensitive);
}

} // namespace

FDXmlParserGen::FDXmlParserGen(const ModuleRegistryIF* registry, FDXmlParser* parent)
    : FDXmlParser(registry, parent),
      parseOption(PO_BLOCK_LIST),
      isSlewBlock(false),
      blockStartTime(0.0),
      vstpAllowed(false),
      planningAllowed(false),
      maintenanceBlock(false),
      positionErrorAllowed(false),
      hgaRequestAllowed(false),
      powerOptimised(false),
      derivedPhaseAngle(false),
      basicAttitude(false),
      hasCompositeRefTime(false),
      compositeRefTime(0.0),
      hasPhaseAngleRefTime(false),
      phaseAngleRefTime(0.0),
      hasDerPhaAngRefTime(false),
      derPhaAngRefTime(0.0),
      mtpMetadataAvailable(false),
      newVstpFound(false)
{
    setMessagePrefix("FDXmlParser");
    cleanup();
}

FDXmlParserGen::~FDXmlParserGen() { cleanup(); }

void FDXmlParserGen::cleanup() { FDXmlParser::cleanup(); }

template <class T, class Reader>
bool FDXmlParserGen::readDefinition(const XmlNode* node, Reader reader)
{
    auto definition = std::make_unique<T>(registry);
    definition->setFileAndLineTrace(traceFile(), traceLine(node, false));
    if (!(this->*reader)(node, *definition)) {
        return false;
    }
    blockHandler->addItem(std::move(definition));
    return true;
}

bool FDXmlParserGen::parsePDFMData(const char* text, ParseType_e parseType)
{
    cleanup();
    nestedDefinition = false;
    this->parseType = parseType;
    const std::string context = definitionsContext(parseType);
    if (text == nullptr || text[0] == '\0') {
        return true;
    }
    FDXmlDocument document(*this);
    if (!document.parse(text, parseType, "PDFM parse error: ", context)) {
        return false;
    }
    bool failed = false;
    const XmlNode* documentNode = document.getDocumentNode();
    const SubDef_s rootDefs[] = {{"definition", ST_MANDATORY}};
    if (!checkNode(documentNode, 0, nullptr, 1, rootDefs, DT_NONE)) {
        reportInfo(context, 0.0);
        failed = true;
    }
    const XmlNode* definition = findElement(documentNode, "definition");
    if (definition == nullptr) {
        return false;
    }
    const SubDef_s elementDefs[] = {{"orbit", ST_MULTIPLE}, {"dirVector", ST_MULTIPLE}, {"surface", ST_MULTIPLE}};
    if (!checkNode(definition, 0, nullptr, 3, elementDefs, DT_NONE)) {
        reportInfo(context, 0.0);
        failed = true;
    }
    for (const XmlNode* child = definition->first_node(); child != nullptr; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) {
            continue;
        }
        bool read = true;
        if (hasName(child, "orbit", caseSensitiveElementNames)) {
            read = readDefinition<PositionDefinition>(child, &FDXmlParserGen::parsePositionDef);
        } else if (hasName(child, "dirVector", caseSensitiveElementNames)) {
            read = readDefinition<DirectionDefinition>(child, &FDXmlParserGen::parseDirectionDef);
        } else if (hasName(child, "surface", caseSensitiveElementNames)) {
            read = readDefinition<SurfaceDefinition>(child, &FDXmlParserGen::parseSurfaceDef);
        }
        failed = failed || !read;
    }
    return !failed;
}

bool FDXmlParserGen::readContentReference(const XmlNode* node, const std::string& kind, const XmlAttribute*& reference,
                                          std::string& value) const
{
    const std::string failure = "Cannot parse " + kind + " without a valid reference";
    reference = findAttribute(node, "ref");
    if (reference == nullptr) {
        reportTraced("Missing reference attribute in " + kind + " element", traceLine(node, false));
        reportInfo(failure, 0.0);
        return false;
    }
    if (!parseString(reference, value)) {
        reportInfo(failure, 0.0);
        return false;
    }
    return true;
}

} // namespace orvo
