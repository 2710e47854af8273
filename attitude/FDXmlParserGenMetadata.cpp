// The generic parser's readers of a block's metadata and planning properties.
#include "FDXmlParserGen.h"

#include <memory>
#include <vector>

#include "BlockDefinition.h"
#include "StringUtils.h"

namespace orvo {

using TimelineDefinitions::MTPMetadata_s;
using TimelineDefinitions::PositionError_s;
using TimelineDefinitions::VSTPMetadata_s;

namespace {

// The HGA requests that a block may ask for explicitly, in the order they are compared.
struct HgaKeyword_s {
    const char* text;
    BlockDefinition::HGARequest_e request;
};

const HgaKeyword_s HGA_KEYWORDS[] = {
    {"track", BlockDefinition::HGA_TRACK},
    {"track_if_possible", BlockDefinition::HGA_TRACK_IF_POSSIBLE},
    {"track_when_possible", BlockDefinition::HGA_TRACK_WHEN_POSSIBLE},
    {"ele-090", BlockDefinition::HGA_ELEVATION_MINUS_90},
    {"stow", BlockDefinition::HGA_STOW},
};

// One offset list of a position error: its element and the words of its messages.
struct OffsetList_s {
    const char* element;
    const char* valueLead;
    const char* countOfOne;
    const char* countOfEpochs;
};

const OffsetList_s OFFSET_LISTS[3] = {
    {"alongtrack", "Along track offset value ", "The number of along track values shall be one",
     "Number of along track and epoch values shall match"},
    {"crosstrack", "Cross track offset value ", "The number of cross track values shall be one",
     "Number of cross track and epoch values shall match"},
    {"radial", "Radial offset value ", "The number of radial values shall be one",
     "Number of radial and epoch values shall match"},
};

const char* const PTR_CONFLICT_INFO = "This might be cause of conflicts when saving PTR files";

std::string metadataContext(FDXmlHandler::ParseType_e parseType)
{
    switch (parseType) {
    case FDXmlHandler::PREDEFINED_BLOCKS:
        return "When parsing predefined block metadata";
    case FDXmlHandler::TIMELINE_BLOCKS:
        return "When parsing timeline block metadata";
    default:
        return "When parsing block metadata";
    }
}

} // namespace

bool FDXmlParserGen::parsePlanning(const XmlNode* planning, BlockDefinition& block)
{
    const SubDef_s attributeDefs[] = {{"isMaintenance", ST_MANDATORY},
                                      {"hasInternalSlews", ST_MANDATORY},
                                      {"allowAttitude", ST_MANDATORY},
                                      {"allowHgaRequest", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"borderSlewDurationBefore", ST_OPTIONAL},
                                    {"intSlewDurationBefore", ST_OPTIONAL},
                                    {"intSlewDurationAfter", ST_OPTIONAL},
                                    {"borderSlewDurationAfter", ST_OPTIONAL}};
    bool error = !checkNode(planning, 4, attributeDefs, 4, elementDefs, DT_NONE);
    if (!isPlanningNodeAllowed(blockState.planningAllowed, parseType, planning)) {
        error = true;
    }
    if (!setIsMaintenanceBlock(planning, block, error)) {
        return false;
    }
    const XmlAttribute* hasInternalSlews = findAttribute(planning, "hasInternalSlews");
    if (hasInternalSlews != nullptr && !storeInternalSlews(planning, hasInternalSlews, block, error)) {
        return false;
    }
    if (!storeBlockFlag(planning, "allowAttitude", &BlockDefinition::setAllowAttitude, block, error)) {
        return false;
    }
    const XmlAttribute* allowHgaRequest = findAttribute(planning, "allowHgaRequest");
    if (allowHgaRequest == nullptr) {
        return !error;
    }
    bool value = false;
    if (!parseBoolean(allowHgaRequest, value) || error) {
        return false;
    }
    return block.setAllowHGARequest(value);
}

class FDXmlParserGen::MetadataReader {
public:
    MetadataReader(FDXmlParserGen& parser, const XmlNode* node, BlockDefinition& block)
        : m_parser(parser),
          m_node(node),
          m_block(block),
          m_context(metadataContext(parser.parseType)),
          m_failed(false)
    {
    }

    bool read();

private:
    // The epochs of one position error and whether they were given by an epoch element.
    struct Epochs_s {
        bool given = false;
        int count = 0;
        std::unique_ptr<double[]> times;
    };

    const XmlNode* child(const char* name) const { return m_parser.findElement(m_node, name); }
    void error(const std::string& text, int line)
    {
        m_parser.reportTraced(text, line);
        m_failed = true;
    }
    void warning(const std::string& text, int line) const
    {
        m_parser.reportWarning(text, m_parser.traceFile(), line);
        m_parser.reportInfo(PTR_CONFLICT_INFO, 0.0);
    }
    void info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }
    // The Info of the context; false.
    bool fail() const
    {
        info(m_context);
        return false;
    }

    // False only after the Fatal of a VSTP without planning period.
    bool readVstpNumber();
    void readPositionError(const XmlNode* positionError);
    void readEpochs(const XmlNode* positionError, Epochs_s& epochs);
    void checkEpochList(const Epochs_s& epochs, int line);
    // The offsets of one list in metres, as many as the epochs; null when they are not.
    std::unique_ptr<double[]> readOffsets(const XmlNode* positionError, const OffsetList_s& list,
                                          const Epochs_s& epochs);
    void checkPlacement(const XmlNode* positionError);
    void storePositionErrors(const XmlNode* positionError, const Epochs_s& epochs,
                             const std::unique_ptr<double[]> (&offsets)[3]);
    // False only when the block refuses the request.
    bool readHgaRequest();

    FDXmlParserGen& m_parser;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    const std::string m_context;
    bool m_failed;
};

bool FDXmlParserGen::MetadataReader::read()
{
    const SubDef_s elementDefs[] = {{"vstpNumber", ST_OPTIONAL},     {"planning", ST_OPTIONAL},
                                    {"mntBlockNumber", ST_OPTIONAL}, {"positionError", ST_OPTIONAL},
                                    {"hgaRequest", ST_OPTIONAL},     {"comment", ST_MULTIPLE}};
    m_failed = !m_parser.checkNode(m_node, 0, nullptr, 6, elementDefs, DT_NONE);
    if (!readVstpNumber()) {
        return false;
    }
    const XmlNode* planning = child("planning");
    if (planning != nullptr && !m_parser.parsePlanning(planning, m_block)) {
        m_failed = true;
    }
    if (!m_parser.setMaintBlockNumber(m_node, m_block, m_context, m_parser.blockState.refIsMaintenanceBlock, m_failed)) {
        return false;
    }
    const XmlNode* positionError = child("positionError");
    if (positionError != nullptr) {
        readPositionError(positionError);
    }
    if (!readHgaRequest() || !m_parser.setBlockComments(m_node, m_block, m_context, m_failed)) {
        return false;
    }
    return m_failed ? fail() : true;
}

bool FDXmlParserGen::MetadataReader::readVstpNumber()
{
    const XmlNode* vstpNumber = child("vstpNumber");
    if (vstpNumber == nullptr) {
        return true;
    }
    int number = 0;
    if (!m_parser.parseInteger(vstpNumber, number)) {
        m_failed = true;
    } else if (number < 1 || number > 999) {
        error("VSTP number " + std::to_string(number) + " out of range", m_parser.traceLine(vstpNumber, true));
        info("Value shall be between 1 and 999");
    }
    if (!m_parser.blockState.vstpAllowed) {
        const bool predefined = m_parser.parseType == PREDEFINED_BLOCKS;
        error(predefined ? "VSTP number not allowed on predefined block" : "VSTP number not allowed on block",
              m_parser.traceLine(vstpNumber, false));
        if (predefined) {
            info("Only allowed on timeline blocks");
        }
    }
    if (!m_parser.blockState.timelineMode) {
        return true;
    }
    std::vector<MTPMetadata_s>* periods = m_parser.getMTPMetadataPtr();
    if (periods->empty()) {
        m_parser.reportFatal("No MTP metadata entry defined for new VSTP found", 0.0);
        info("When parsing block in timeline mode");
        return false;
    }
    VSTPMetadata_s vstp;
    if (!m_failed) {
        vstp.number = number;
    }
    periods->back().vstps.push_back(vstp);
    m_parser.blockState.blockOpenedVstp = true;
    return true;
}

void FDXmlParserGen::MetadataReader::readPositionError(const XmlNode* positionError)
{
    const SubDef_s elementDefs[] = {
        {"epoch", ST_OPTIONAL}, {"alongtrack", ST_MANDATORY}, {"crosstrack", ST_MANDATORY}, {"radial", ST_MANDATORY}};
    if (!m_parser.checkNode(positionError, 0, nullptr, 4, elementDefs, DT_NONE)) {
        m_failed = true;
        checkPlacement(positionError);
        return;
    }
    Epochs_s epochs;
    readEpochs(positionError, epochs);
    std::unique_ptr<double[]> offsets[3];
    for (int i = 0; i < 3; i++) {
        offsets[i] = readOffsets(positionError, OFFSET_LISTS[i], epochs);
    }
    checkPlacement(positionError);
    if (m_parser.blockState.timelineMode && !m_failed) {
        storePositionErrors(positionError, epochs, offsets);
    }
}

void FDXmlParserGen::MetadataReader::readEpochs(const XmlNode* positionError, Epochs_s& epochs)
{
    const XmlNode* epoch = m_parser.findElement(positionError, "epoch");
    const std::vector<PositionError_s>* stored = m_parser.getPosErrMetadataPtr();
    const double blockStart = m_parser.blockState.blockStartTime;
    if (epoch == nullptr) {
        epochs.count = 1;
        epochs.times.reset(new double[1]{blockStart});
        if (!m_parser.blockState.timelineMode) {
            return;
        }
        const int line = m_parser.traceLine(positionError, false);
        if (blockStart == 0.0) {
            error("Missing position error epoch due to undefined block start time", line);
        } else if (!stored->empty() && stored->back().epochTime > blockStart) {
            error("Conflicting position error epoch defined before previous one", line);
            info("Position error epoch assumed to be the same as block start time");
        }
        return;
    }
    epochs.given = true;
    if (!m_parser.parseTimeList(epoch, epochs.count, epochs.times)) {
        m_failed = true;
        epochs.count = 0;
        return;
    }
    if (m_parser.blockState.timelineMode) {
        checkEpochList(epochs, m_parser.traceLine(epoch, true));
    }
}

void FDXmlParserGen::MetadataReader::checkEpochList(const Epochs_s& epochs, int line)
{
    const std::vector<PositionError_s>* stored = m_parser.getPosErrMetadataPtr();
    const double blockStart = m_parser.blockState.blockStartTime;
    if (blockStart != 0.0 && epochs.times[0] < blockStart) {
        error("Invalid epoch time(s) defined before block start time", line);
    }
    if (!stored->empty() && epochs.times[0] < stored->back().epochTime) {
        error("Conflicting epoch time(s) defined before previous position error", line);
    }
    for (int k = 1; k < epochs.count; k++) {
        if (epochs.times[k] <= epochs.times[k - 1]) {
            error("Epoch times shall be in increasing order of time", line);
            info("Epoch time number " + std::to_string(k + 1) + " must be later than number " + std::to_string(k));
        }
    }
}

std::unique_ptr<double[]> FDXmlParserGen::MetadataReader::readOffsets(const XmlNode* positionError,
                                                                      const OffsetList_s& list, const Epochs_s& epochs)
{
    const XmlNode* node = m_parser.findElement(positionError, list.element);
    int count = 0;
    std::unique_ptr<double[]> values;
    if (!m_parser.parseDistancesList(node, count, values)) {
        m_failed = true;
        return nullptr;
    }
    const int line = m_parser.traceLine(node, true);
    for (int i = 0; i < count; i++) {
        if (values[i] < 0.0) {
            error(list.valueLead + StringUtils::dblToStr(values[i]) + " out of range", line);
            info("Value shall not be negative");
        }
    }
    if (count != epochs.count) {
        error(epochs.given ? list.countOfEpochs : list.countOfOne, line);
        return nullptr;
    }
    return values;
}

void FDXmlParserGen::MetadataReader::checkPlacement(const XmlNode* positionError)
{
    const int line = m_parser.traceLine(positionError, false);
    if (!m_parser.blockState.positionErrorAllowed) {
        const bool predefined = m_parser.parseType == PREDEFINED_BLOCKS;
        error(predefined ? "Position error not allowed on predefined block" : "Position error not allowed on block",
              line);
        if (predefined) {
            info("Only allowed on timeline blocks");
        }
    }
    if (!m_parser.blockState.timelineMode) {
        return;
    }
    if (!m_parser.blockState.blockOpenedVstp) {
        warning("Position error expected on the first block of the VSTP", line);
    }
    if (!m_parser.blockState.refIsMaintenanceBlock) {
        warning("Position error expected on maintenance block", line);
    }
}

void FDXmlParserGen::MetadataReader::storePositionErrors(const XmlNode* positionError, const Epochs_s& epochs,
                                                         const std::unique_ptr<double[]> (&offsets)[3])
{
    std::vector<PositionError_s>* stored = m_parser.getPosErrMetadataPtr();
    if (!stored->empty() && stored->back().epochTime == epochs.times[0]) {
        const PositionError_s& last = stored->back();
        if (last.alongTrack != offsets[0][0] || last.crossTrack != offsets[1][0] || last.radial != offsets[2][0]) {
            m_parser.reportWarning("Inconsistent data for duplicated position error offset", m_parser.traceFile(),
                                   m_parser.traceLine(positionError, false));
            info("New offset values will override the ones from previous offset");
        }
    }
    for (int i = 0; i < epochs.count; i++) {
        stored->push_back({epochs.times[i], offsets[0][i], offsets[1][i], offsets[2][i]});
    }
}

bool FDXmlParserGen::MetadataReader::readHgaRequest()
{
    const XmlNode* hgaRequest = child("hgaRequest");
    if (hgaRequest == nullptr) {
        return true;
    }
    BlockDefinition::HGARequest_e request = BlockDefinition::HGA_UNDEFINED;
    std::string text;
    if (!m_parser.parseString(hgaRequest, text)) {
        m_failed = true;
    } else {
        for (const HgaKeyword_s& keyword : HGA_KEYWORDS) {
            if (request == BlockDefinition::HGA_UNDEFINED &&
                isKeyword(text, keyword.text, m_parser.caseSensitiveElementValues)) {
                request = keyword.request;
            }
        }
        if (request == BlockDefinition::HGA_UNDEFINED) {
            error("Unknown HGA request " + text, m_parser.traceLine(hgaRequest, true));
        }
    }
    if (!m_parser.blockState.hgaRequestAllowed) {
        error("HGA request not allowed on block", m_parser.traceLine(hgaRequest, false));
        return true;
    }
    if (request == BlockDefinition::HGA_UNDEFINED || m_failed) {
        return true;
    }
    return m_block.setHGARequest(request, false) || fail();
}

bool FDXmlParserGen::parseMetadata(const XmlNode* metadata, BlockDefinition& block)
{
    return MetadataReader(*this, metadata, block).read();
}

} // namespace orvo
