/*
 * Turns the XML texts of pointing requests and definitions into definition objects and timeline
 * entries. An entry point resets the parser, parses the text into a document, checks the root and
 * walks the elements below it. Blocks are read through the dialect's hook, and the shared block
 * state carries data both ways: timelineMode and parseOption are set before the hook runs, while
 * slew kind, reference times and the opened VSTP are picked up after it. Two kinds of failure are
 * kept apart: an error flag that lets reading go on, and a false return that ends the document.
 */
#include "DialectReader.h"

#include "BlockDefinition.h"
#include "BlockHandler.h"
#include "DirectionDefinition.h"
#include "FDXmlDocument.h"
#include "PositionDefinition.h"
#include "StringUtils.h"
#include "SurfaceDefinition.h"
#include "TimelineHandler.h"

namespace orvo {

namespace {

using XmlNode = FDXmlHandler::XmlNode;

bool isEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

} // namespace

DialectReader::DialectReader(FDXmlParser& parser, DialectBlockState_s& state, const DialectRules_s& rules,
                             const DialectHooks_s& hooks)
    : m_parser(parser), m_state(state), m_rules(rules), m_hooks(hooks)
{
}

// Checks that the root holds the element as often as the type allows. The callers do not stop when
// this fails: they look the element up themselves and read what is there, so one run reports more
// problems.
bool DialectReader::checkRoot(const XmlNode* root, const char* element, FDXmlHandler::SubType_e type,
                              const std::string& context) const
{
    const FDXmlHandler::SubDef_s rootDefs[] = {{element, type}};
    if (!m_parser.checkNode(root, 0, nullptr, 1, rootDefs, FDXmlHandler::DT_NONE)) {
        m_parser.reportInfo(context, 0.0);
        return false;
    }
    return true;
}

// Clears the parser first, then lets the option and the content choose the reading: predefined
// blocks, bare timeline blocks or a full timeline document.
bool DialectReader::parsePTRData(const char* text, FDXmlHandler::ParseType_e parseType,
                                 FDXmlParser::ParseOption_e option)
{
    m_parser.cleanup();
    m_state.parseOption = option;
    m_parser.parseType = parseType;
    m_parser.nestedDefinition = false;
    const std::string context = FDXmlParser::pointingDocumentContext(parseType);
    // An empty text counts as success and leaves before the metadata is handed to the timeline
    // handler.
    if (isEmpty(text)) {
        return true;
    }
    FDXmlDocument document(m_parser);
    if (!document.parse(text, parseType, "PTR parse error: ", context)) {
        return false;
    }
    const XmlNode* root = document.getDocumentNode();
    bool error = false;
    // Only PO_PTR_DOCUMENT makes timeline entries. A block directly under the root then marks a
    // file of bare blocks, and anything else is taken for a document with a "prm" element.
    if (option != FDXmlParser::PO_PTR_DOCUMENT) {
        error = !readBlockList(root, context);
    } else if (m_parser.findElement(root, "block") != nullptr) {
        if (!readTimelineBlockList(root, context, error)) {
            return false;
        }
    } else if (!readTimelineDocument(root, context, error)) {
        return false;
    }
    // A parser with a parent hands over nothing. For the outermost one this runs even when error
    // is set, but the early returns above skip it.
    if (!m_parser.hasParentParser && m_parser.timelineHandler != nullptr) {
        m_parser.timelineHandler->setPlanningMetadata(m_parser.mtpMetadataList);
        m_parser.timelineHandler->setPositionMetadata(m_parser.posErrMetadataList);
    }
    return !error;
}

// Returns false where the document cannot be read further. The caller must go by the return value
// first, since error may still be unset when a "prm" is refused in an included file.
bool DialectReader::readTimelineDocument(const XmlNode* root, const std::string& context, bool& error)
{
    m_state.timelineMode = true;
    error = !checkRoot(root, "prm", FDXmlHandler::ST_MANDATORY, context);
    const XmlNode* prm = m_parser.findElement(root, "prm");
    if (prm == nullptr) {
        return false;
    }
    if (m_parser.hasParentParser) {
        m_parser.reportTraced("Timeline elements not allowed in include file", m_parser.traceLine(prm, false));
        m_parser.reportInfo("Only blocks are allowed here", 0.0);
        return false;
    }
    // The hook stands first so that it runs even if the root check has failed; the other order
    // would skip the whole document then.
    error = !m_hooks.parsePRMNode(prm) || error;
    return true;
}

// Reads predefined blocks, which go to the block handler and make no timeline entries.
bool DialectReader::readBlockList(const XmlNode* root, const std::string& context)
{
    m_state.timelineMode = false;
    bool error = !checkRoot(root, "block", FDXmlHandler::ST_MULTIPLE, context);
    for (const XmlNode* node = m_parser.findElement(root, "block"); node != nullptr;
         node = m_parser.findNextElement(node, "block")) {
        auto block = std::make_unique<BlockDefinition>(m_parser.registry);
        block->setFileAndLineTrace(m_parser.traceFile(), m_parser.traceLine(node, false));
        // A block is stored only once it has been read well; a failed one is destroyed at the end
        // of the pass. With the second of three blocks broken, the first and third are kept and
        // the result is false.
        if (m_hooks.parseBlockDef(node, *block)) {
            m_parser.blockHandler->addItem(std::move(block));
        } else {
            error = true;
        }
    }
    return !error;
}

bool DialectReader::readTimelineBlockList(const XmlNode* root, const std::string& context, bool& error)
{
    // Only the blocks of an included file belong to a segment, the one that includes them.
    m_state.timelineMode = m_parser.hasParentParser;
    error = !checkRoot(root, "block", FDXmlHandler::ST_MULTIPLE, context);
    for (const XmlNode* node = m_parser.findElement(root, "block"); node != nullptr;
         node = m_parser.findNextElement(node, "block")) {
        // The times in the entry are not used here; the call itself appends to the timeline.
        Entry_s entry;
        if (!readTimelineEntry(node, context, error, entry)) {
            return false;
        }
    }
    return true;
}

// Where the block readers record an absolute reference time, and how the definition is asked
// for its own one relative to the block start, with the texts of each failure.
struct DialectReader::ReferenceTimeDef_s {
    // Members of the shared state, which is reset before each timeline block. Member pointers let
    // one function serve all three kinds of reference time.
    bool DialectBlockState_s::*given;
    double DialectBlockState_s::*givenTime;
    bool (BlockDefinition::*hasRelativeTime)(bool&);
    const char* hasRelativeTimeContext;
    bool (BlockDefinition::*relativeTime)(double&);
    const char* relativeTimeContext;
    // Reported when the definition has a relative time but the block has no start to add it to.
    const char* undetermined;
};

// An absolute time recorded in the state wins; otherwise the definition's relative time is added
// to the start, so 1000.0 and 60.0 give 1060.0. Without either, time stays 0.0 and the call
// succeeds. It returns false only when a query of the block fails.
bool DialectReader::readReferenceTime(BlockDefinition& block, const ReferenceTimeDef_s& def, double start,
                                      const std::string& context, bool& error, double& time) const
{
    time = 0.0;
    if (m_state.*def.given) {
        time = m_state.*def.givenTime;
        return true;
    }
    bool hasRelativeTime = false;
    if (!(block.*def.hasRelativeTime)(hasRelativeTime)) {
        m_parser.reportInfo(def.hasRelativeTimeContext, 0.0);
        return false;
    }
    if (!hasRelativeTime) {
        return true;
    }
    double relativeTime = 0.0;
    if (!(block.*def.relativeTime)(relativeTime)) {
        m_parser.reportInfo(def.relativeTimeContext, 0.0);
        return false;
    }
    // A start of exactly 0.0 is taken as no start time. This sets error but returns true, so that
    // the rest of the document is still read.
    if (start == 0.0) {
        m_parser.reportError(def.undetermined, &block, 0.0);
        m_parser.reportInfo("Block has no start time defined", 0.0);
        m_parser.reportInfo(context, 0.0);
        error = true;
        return true;
    }
    time = start + relativeTime;
    return true;
}

// Without a timeline handler this fails, and the callers then report the entry as not added.
bool DialectReader::appendEntry(PointingBlock& entry) const
{
    return m_parser.timelineHandler != nullptr && m_parser.timelineHandler->appendPointingBlock(entry);
}

// Reads the block into a new definition, then appends either a slew or a timed block with its
// reference times, and last dates the VSTP that the block opened.
bool DialectReader::readTimelineEntry(const XmlNode* node, const std::string& context, bool& error, Entry_s& entry)
{
    static const ReferenceTimeDef_s COMPOSITE = {&DialectBlockState_s::compositeRefGiven,
                                                 &DialectBlockState_s::compositeRefTime,
                                                 &BlockDefinition::getIsComposite,
                                                 "When getting block composite flag",
                                                 &BlockDefinition::getCompositeRefTime,
                                                 "When getting block composite reference time",
                                                 "No composite reference time could be determined"};
    static const ReferenceTimeDef_s PHASE_ANGLE = {&DialectBlockState_s::phaseAngleRefGiven,
                                                   &DialectBlockState_s::phaseAngleRefTime,
                                                   &BlockDefinition::getHasPhaseAngleRef,
                                                   "When getting block nominal phase angle with reference time flag",
                                                   &BlockDefinition::getPhaseAngleRefTime,
                                                   "When getting block nominal phase angle reference time",
                                                   "No nominal phase angle reference time could be determined"};
    static const ReferenceTimeDef_s DERIVED_PHASE_ANGLE = {
        &DialectBlockState_s::derPhaseAngleRefGiven,
        &DialectBlockState_s::derPhaseAngleRefTime,
        &BlockDefinition::getHasDerPhaAngRef,
        "When getting block derived phase angle with reference time flag",
        &BlockDefinition::getDerPhaAngRefTime,
        "When getting block derived phase angle reference time",
        "No derived phase angle reference time could be determined"};

    // The state outlives a block, so whatever the last one recorded is cleared. Otherwise a
    // composite reference time given in one block would also be applied to the next.
    entry = Entry_s();
    m_state.isSlewBlock = false;
    m_state.compositeRefGiven = false;
    m_state.compositeRefTime = 0.0;
    m_state.phaseAngleRefGiven = false;
    m_state.phaseAngleRefTime = 0.0;
    m_state.derPhaseAngleRefGiven = false;
    m_state.derPhaseAngleRefTime = 0.0;
    auto definition = std::make_unique<BlockDefinition>(m_parser.registry);
    definition->setFileAndLineTrace(m_parser.traceFile(), m_parser.traceLine(node, false));
    m_state.blockOpenedVstp = false;
    if (!m_hooks.parseBlockDef(node, *definition)) {
        error = true;
        // Returning true keeps the document going; the definition is destroyed and no entry is
        // appended.
        return true;
    }
    if (m_state.isSlewBlock) {
        // A slew entry keeps no definition: the timeline handler sizes the slew later.
        PointingBlock slew = m_rules.readsSlewContent ? PointingBlock(m_state.slewType, 0.0, 0.0)
                                                      : PointingBlock(0.0, 0.0);
        if (!appendEntry(slew)) {
            // The definition is still alive here and goes with the message; it is released on
            // return.
            m_parser.reportInfo("When adding slew block to timeline", definition.get(), 0.0);
            error = true;
        }
    } else {
        // Ownership moves to the block handler on the next line, so the plain pointer is taken
        // first. The code below relies on the handler keeping the object alive.
        BlockDefinition* block = definition.get();
        m_parser.blockHandler->addItem(std::move(definition));
        if (!block->getInputTimeRange(entry.start, entry.end)) {
            m_parser.reportInfo("When getting block time range", 0.0);
            return false;
        }
        // Set only after the time range was read, because callers use start and end only when this
        // is true.
        entry.timed = true;
        BlockDefinition::ReferenceTime_s referenceTime;
        // A failed query stops the chain and ends the document. A missing start time only sets
        // error, so the remaining kinds are still checked.
        if (!readReferenceTime(*block, COMPOSITE, entry.start, context, error, referenceTime.compositeRefTime) ||
            !readReferenceTime(*block, PHASE_ANGLE, entry.start, context, error, referenceTime.phaseAngleRefTime) ||
            !readReferenceTime(*block, DERIVED_PHASE_ANGLE, entry.start, context, error,
                               referenceTime.derPhaAngRefTime)) {
            return false;
        }
        PointingBlock timed(block, entry.start, entry.end, &referenceTime);
        if (!appendEntry(timed)) {
            m_parser.reportInfo("When adding pointing block to timeline", block, 0.0);
            error = true;
        }
    }
    std::vector<TimelineDefinitions::MTPMetadata_s>& periods = *m_parser.getMTPMetadataPtr();
    // The error flag also covers earlier problems the caller has recorded, so no VSTP is dated
    // after one.
    if (m_state.blockOpenedVstp && !error && !periods.empty() && !periods.back().vstps.empty()) {
        std::vector<TimelineDefinitions::VSTPMetadata_s>& vstps = periods.back().vstps;
        // The newest VSTP starts with this block and the one before it ends there. If the block
        // starts at 5000.0, the last VSTP gets that as its start and the second to last as its
        // end.
        vstps.back().startTime = entry.start;
        if (vstps.size() > 1) {
            vstps[vstps.size() - 2].endTime = entry.start;
        }
    }
    return true;
}

// Fills the caller's block instead of storing one in the block handler, and therefore also
// resolves and evaluates it here.
bool DialectReader::parseSingleBlock(const char* text, BlockDefinition& block)
{
    m_parser.cleanup();
    m_parser.nestedDefinition = false;
    m_parser.parseType = FDXmlHandler::TIMELINE_BLOCKS;
    m_state.parseOption = FDXmlParser::PO_BLOCK_LIST;
    const std::string context = "When parsing single pointing block";
    // An empty text is read like any other: it holds no block, which the root check reports.
    FDXmlDocument document(m_parser);
    if (!document.parse(text, FDXmlHandler::TIMELINE_BLOCKS, "PTR parse error: ", context)) {
        return false;
    }
    const XmlNode* root = document.getDocumentNode();
    // The result is kept aside so that the block is read, and its messages appear, before a failed
    // root check ends the call.
    const bool checked = checkRoot(root, "block", FDXmlHandler::ST_MANDATORY, context);
    const XmlNode* node = m_parser.findElement(root, "block");
    if (node == nullptr) {
        return false;
    }
    m_state.timelineMode = false;
    if (!m_hooks.parseBlockDef(node, block)) {
        m_parser.reportInfo(context, 0.0);
        return false;
    }
    if (!checked) {
        return false;
    }
    // References are resolved before the evaluation, which is skipped if that fails.
    if (!block.resolveReference() || !block.evaluateDefinition()) {
        m_parser.reportInfo(context, 0.0);
        return false;
    }
    return true;
}

// T is the kind of definition and reader the parser's member function that fills it. The block
// handler receives the object only if the reader succeeds.
template <class T, class Reader> bool DialectReader::readDefinition(const XmlNode* node, Reader reader)
{
    auto definition = std::make_unique<T>(m_parser.registry);
    definition->setFileAndLineTrace(m_parser.traceFile(), m_parser.traceLine(node, false));
    if (!(m_parser.*reader)(node, *definition)) {
        return false;
    }
    m_parser.blockHandler->addItem(std::move(definition));
    return true;
}

bool DialectReader::parsePDFMData(const char* text, FDXmlHandler::ParseType_e parseType)
{
    m_parser.cleanup();
    m_parser.nestedDefinition = false;
    m_parser.parseType = parseType;
    const std::string context = FDXmlParser::definitionsContext(parseType);
    if (isEmpty(text)) {
        return true;
    }
    FDXmlDocument document(m_parser);
    if (!document.parse(text, parseType, "PDFM parse error: ", context)) {
        return false;
    }
    const XmlNode* root = document.getDocumentNode();
    bool error = !checkRoot(root, "definition", FDXmlHandler::ST_MANDATORY, context);
    const XmlNode* definition = m_parser.findElement(root, "definition");
    // Without the element there is nothing to walk; the root check has already looked for it.
    if (definition == nullptr) {
        return false;
    }
    const FDXmlHandler::SubDef_s elementDefs[] = {
        {"orbit", FDXmlHandler::ST_MULTIPLE}, {"dirVector", FDXmlHandler::ST_MULTIPLE},
        {"surface", FDXmlHandler::ST_MULTIPLE}};
    if (!m_parser.checkNode(definition, 0, nullptr, 3, elementDefs, FDXmlHandler::DT_NONE)) {
        m_parser.reportInfo(context, 0.0);
        error = true;
    }
    const bool caseSensitive = m_parser.caseSensitiveElementNames;
    // Walks the children in document order instead of one kind after another, so definitions are
    // stored in the order in which they are written.
    for (const XmlNode* child = definition->first_node(); child != nullptr; child = child->next_sibling()) {
        // Comments and text between the elements are siblings too and are passed over.
        if (child->type() != rapidxml::node_element) {
            continue;
        }
        // The length is passed because rapidxml does not promise a terminator after a name.
        const std::string name(child->name(), child->name_size());
        // Stays true for an element of another name, which is left to the check of the allowed
        // elements above.
        bool read = true;
        if (StringUtils::equals(name, "orbit", caseSensitive)) {
            read = readDefinition<PositionDefinition>(child, &FDXmlHandler::parsePositionDef);
        } else if (StringUtils::equals(name, "dirVector", caseSensitive)) {
            read = readDefinition<DirectionDefinition>(child, &FDXmlHandler::parseDirectionDef);
        } else if (StringUtils::equals(name, "surface", caseSensitive)) {
            read = readDefinition<SurfaceDefinition>(child, &FDXmlHandler::parseSurfaceDef);
        }
        error = error || !read;
    }
    return !error;
}

} // namespace orvo
