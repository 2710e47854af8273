// The generic parser's readers of pointing documents: bare block lists in block mode or as
// timeline entries, timeline documents (their prm element is read by the timeline reader) and
// single blocks.
#include "FDXmlParserGen.h"

#include <memory>

#include "BlockDefinition.h"
#include "BlockHandler.h"
#include "FDXmlDocument.h"
#include "TimelineHandler.h"

namespace orvo {

namespace {

// Turns the text of a pointing document into blocks or timeline entries. Both parsePTRData and
// parseSingleBlock begin with startPointingDocument, which resets the parser and loads the text
// into an FDXmlDocument held by the caller, and then work down from its document node. The parse
// option and the elements under the root decide which reader runs. Structure errors are kept in a
// flag while reading goes on, so one pass can report several of them.
const char* const PARSE_ERROR_LEAD = "PTR parse error: ";

} // namespace

// The cleanup comes before the new type and option are stored, so it cannot undo them. Null or
// empty text gives DS_EMPTY, which both callers turn into success without reading further.
FDXmlParserGen::DocumentStart_e FDXmlParserGen::startPointingDocument(const char* text, ParseType_e parseType,
                                                                     ParseOption_e option, const std::string& context,
                                                                     FDXmlDocument& document)
{
    cleanup();
    this->parseType = parseType;
    parseOption = option;
    nestedDefinition = false;
    if (text == nullptr || text[0] == '\0') {
        return DS_EMPTY;
    }
    return document.parse(text, parseType, PARSE_ERROR_LEAD, context) ? DS_PARSED : DS_FAILED;
}

bool FDXmlParserGen::parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option)
{
    const std::string context = pointingDocumentContext(parseType);
    FDXmlDocument document(*this);
    const DocumentStart_e start = startPointingDocument(text, parseType, option, context, document);
    if (start != DS_PARSED) {
        return start == DS_EMPTY;
    }
    const XmlNode* root = document.getDocumentNode();
    bool failed = false;
    if (option != PO_PTR_DOCUMENT) {
        failed = !readBlockList(root, context);
    } else if (findElement(root, "block") != nullptr) {
        // False means the read was broken off, and the metadata hand-over below is skipped too.
        // Errors that let reading go on come back in failed instead.
        if (!readTimelineBlockList(root, context, failed)) {
            return false;
        }
    } else {
        mtpMetadataAvailable = true;
        const SubDef_s rootDefs[] = {{"prm", ST_MANDATORY}};
        if (!checkNode(root, 0, nullptr, 1, rootDefs, DT_NONE)) {
            reportInfo(context, 0.0);
            failed = true;
        }
        const XmlNode* prm = findElement(root, "prm");
        if (prm == nullptr) {
            return false;
        }
        // An included file may hold bare blocks only. As its prm is refused here, an include
        // parser never reaches the timeline reader, so includes cannot nest.
        if (hasParentParser) {
            reportTraced("Timeline elements not allowed in include file", traceLine(prm, false));
            reportInfo("Only blocks are allowed here", 0.0);
            return false;
        }
        // The call stands before failed in the condition so that the prm element is still read
        // after a failed root check.
        failed = !parsePRMNode(prm) || failed;
    }
    // An included file's metadata already lies in the top parser's lists.
    if (!hasParentParser && timelineHandler != nullptr) {
        timelineHandler->setPlanningMetadata(mtpMetadataList);
        timelineHandler->setPositionMetadata(posErrMetadataList);
    }
    return !failed;
}

bool FDXmlParserGen::readBlockList(const XmlNode* root, const std::string& context)
{
    mtpMetadataAvailable = false;
    bool failed = false;
    const SubDef_s rootDefs[] = {{"block", ST_MULTIPLE}};
    if (!checkNode(root, 0, nullptr, 1, rootDefs, DT_NONE)) {
        reportInfo(context, 0.0);
        failed = true;
    }
    for (const XmlNode* node = findElement(root, "block"); node != nullptr; node = findNextElement(node, "block")) {
        auto block = std::make_unique<BlockDefinition>(registry);
        block->setFileAndLineTrace(traceFile(), traceLine(node, false));
        // A block passes to the handler only when its definition was read; otherwise it is
        // destroyed at the end of this pass, and the loop goes on with the next one.
        if (parseBlockDef(node, *block)) {
            blockHandler->addItem(std::move(block));
        } else {
            failed = true;
        }
    }
    return !failed;
}

// The return value only tells whether reading ran to the end; errors are added to the flag, which
// is never cleared here. Each block's start and end are dropped, since an including timeline takes
// its span from the timeline handler.
bool FDXmlParserGen::readTimelineBlockList(const XmlNode* root, const std::string& context, bool& error)
{
    // Only an included file's blocks open VSTPs: in the segment of the top parser that includes it.
    mtpMetadataAvailable = hasParentParser;
    const SubDef_s rootDefs[] = {{"block", ST_MULTIPLE}};
    if (!checkNode(root, 0, nullptr, 1, rootDefs, DT_NONE)) {
        reportInfo(context, 0.0);
        error = true;
    }
    for (const XmlNode* node = findElement(root, "block"); node != nullptr; node = findNextElement(node, "block")) {
        double start = 0.0;
        double end = 0.0;
        if (!readTimelineBlock(node, context, error, start, end)) {
            return false;
        }
    }
    return true;
}

bool FDXmlParserGen::parseSingleBlock(const char* text, BlockDefinition& block)
{
    const std::string context = "When parsing single pointing block";
    FDXmlDocument document(*this);
    const DocumentStart_e start = startPointingDocument(text, TIMELINE_BLOCKS, PO_BLOCK_LIST, context, document);
    if (start != DS_PARSED) {
        return start == DS_EMPTY;
    }
    const XmlNode* root = document.getDocumentNode();
    const SubDef_s rootDefs[] = {{"block", ST_MANDATORY}};
    // A failed root check does not stop the block from being parsed, so its own errors are
    // reported too, but it does prevent the resolving and evaluation below.
    const bool checked = checkNode(root, 0, nullptr, 1, rootDefs, DT_NONE);
    if (!checked) {
        reportInfo(context, 0.0);
    }
    const XmlNode* node = findElement(root, "block");
    if (node != nullptr) {
        mtpMetadataAvailable = false;
        if (!parseBlockDef(node, block)) {
            reportInfo(context, 0.0);
            return false;
        }
    }
    if (!checked) {
        return false;
    }
    // References are resolved first, and the definition is evaluated only if that succeeded.
    if (!block.resolveReference() || !block.evaluateDefinition()) {
        reportInfo(context, 0.0);
        return false;
    }
    return true;
}

} // namespace orvo
