/*
 * Reads the metadata element of a block step by step: period number, planning, maintenance block
 * number, position error, HGA request and comments. What is allowed comes from
 * DialectBlockState_s, which the block reader must have filled beforehand, block start time
 * included. Problems collect in m_failed, and finish() turns them into the result; a step returns
 * false only when the rest is to be skipped. In timeline mode, period numbers and position errors
 * are also appended to lists held by the parser, so the order in which blocks are read matters.
 */
#include "DialectMetadataReader.h"

#include <vector>

#include "BlockDefinition.h"
#include "StringUtils.h"

namespace orvo {

using TimelineDefinitions::MTPMetadata_s;
using TimelineDefinitions::PositionError_s;
using TimelineDefinitions::VSTPMetadata_s;

// Pairs the element to look up with the word used in its messages, so readPeriodNumber can serve
// both kinds of number.
const DialectMetadataReader::PeriodNumber_s DialectMetadataReader::VSTP_NUMBER = {"vstpNumber", "VSTP"};
const DialectMetadataReader::PeriodNumber_s DialectMetadataReader::STP_NUMBER = {"stpNumber", "STP"};

namespace {

// The HGA requests that a block may ask for explicitly, in the order they are compared.
struct HgaKeyword_s {
    const char* text;
    BlockDefinition::HGARequest_e request;
};

// readHgaRequest reports any text without a row here as unknown, so a further request needs just
// another row.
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

// The order is fixed: storePositionErrors takes index 0 as along track, 1 as cross track and 2 as
// radial.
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

DialectMetadataReader::DialectMetadataReader(FDXmlParser& parser, DialectBlockState_s& state, const XmlNode* metadata,
                                             BlockDefinition& block)
    : m_parser(parser),
      m_state(state),
      m_node(metadata),
      m_block(block),
      m_context(metadataContext(parser.parseType))
{
}

void DialectMetadataReader::error(const std::string& text, int line)
{
    m_parser.reportTraced(text, line);
    m_failed = true;
}

// Unlike error(), this leaves m_failed alone, so a block with nothing but warnings is still
// accepted.
void DialectMetadataReader::warning(const std::string& text, int line) const
{
    m_parser.reportWarning(text, m_parser.traceFile(), line);
    info(PTR_CONFLICT_INFO);
}

bool DialectMetadataReader::finish() const
{
    if (m_failed) {
        info(m_context);
        return false;
    }
    return true;
}

// A schema failure is only recorded, so the elements that are present are still read and checked.
void DialectMetadataReader::checkSchema(int nrOfElements, const FDXmlHandler::SubDef_s* elementDefs)
{
    if (!m_parser.checkNode(m_node, 0, nullptr, nrOfElements, elementDefs, FDXmlHandler::DT_NONE)) {
        m_failed = true;
    }
}

bool DialectMetadataReader::readGenericElement(const ElementReader& parsePlanning)
{
    using SubDef_s = FDXmlHandler::SubDef_s;
    const FDXmlHandler::SubType_e once = FDXmlHandler::ST_OPTIONAL;
    const SubDef_s elementDefs[] = {{"vstpNumber", once},    {"planning", once},
                                    {"mntBlockNumber", once}, {"positionError", once},
                                    {"hgaRequest", once},     {"comment", FDXmlHandler::ST_MULTIPLE}};
    checkSchema(6, elementDefs);
    // finish() is skipped when a step returns false; such a step has to report its own context, as
    // readHgaRequest does with m_context.
    return readCommonSteps(parsePlanning) && finish();
}

// The period number must come before the position error, because checkPlacement looks at
// blockOpenedVstp, which readPeriodNumber sets. An error in an earlier step also keeps position
// errors and the HGA request from being stored.
bool DialectMetadataReader::readCommonSteps(const ElementReader& parsePlanning)
{
    if (!readPeriodNumber(VSTP_NUMBER)) {
        return false;
    }
    readPlanning(parsePlanning);
    if (!readMaintBlockNumber()) {
        return false;
    }
    readPositionError();
    return readHgaRequest() && readComments();
}

bool DialectMetadataReader::readPeriodNumber(const PeriodNumber_s& periodNumber)
{
    const XmlNode* node = child(periodNumber.element);
    if (node == nullptr) {
        return true;
    }
    const std::string word = periodNumber.word;
    int number = 0;
    if (!m_parser.parseInteger(node, number)) {
        // Value and permission are checked independently: 1000 on a predefined block gives both an
        // out-of-range and a not-allowed error.
        m_failed = true;
    } else if (number < 1 || number > 999) {
        error(word + " number " + std::to_string(number) + " out of range", m_parser.traceLine(node, true));
        info("Value shall be between 1 and 999");
    }
    if (!m_state.vstpAllowed) {
        const bool predefined = m_parser.parseType == FDXmlHandler::PREDEFINED_BLOCKS;
        error(word + (predefined ? " number not allowed on predefined block" : " number not allowed on block"),
              m_parser.traceLine(node, false));
        if (predefined) {
            info("Only allowed on timeline blocks");
        }
    }
    if (!m_state.timelineMode) {
        return true;
    }
    std::vector<MTPMetadata_s>* periods = m_parser.getMTPMetadataPtr();
    // The record is attached to the last MTP entry, so without one there is nowhere to put it and
    // the metadata reading stops.
    if (periods->empty()) {
        m_parser.reportFatal("No MTP metadata entry defined for new " + word + " found", 0.0);
        info("When parsing block in timeline mode");
        return false;
    }
    VSTPMetadata_s vstp;
    // After a failure the record is still appended, but with its default number. blockOpenedVstp
    // is then set as well, so a position error on this block does not draw the first-block warning
    // on top.
    if (!m_failed) {
        vstp.number = number;
    }
    periods->back().vstps.push_back(vstp);
    m_state.blockOpenedVstp = true;
    return true;
}

void DialectMetadataReader::readPlanning(const ElementReader& parsePlanning)
{
    const XmlNode* planning = child("planning");
    if (planning != nullptr && !parsePlanning(planning, m_block)) {
        m_failed = true;
    }
}

bool DialectMetadataReader::readMaintBlockNumber()
{
    return m_parser.setMaintBlockNumber(m_node, m_block, m_context, m_state.refIsMaintenanceBlock, m_failed);
}

bool DialectMetadataReader::readComments() { return m_parser.setBlockComments(m_node, m_block, m_context, m_failed); }

void DialectMetadataReader::readPositionError()
{
    const XmlNode* positionError = child("positionError");
    if (positionError == nullptr) {
        return;
    }
    const FDXmlHandler::SubDef_s elementDefs[] = {{"epoch", FDXmlHandler::ST_OPTIONAL},
                                                  {"alongtrack", FDXmlHandler::ST_MANDATORY},
                                                  {"crosstrack", FDXmlHandler::ST_MANDATORY},
                                                  {"radial", FDXmlHandler::ST_MANDATORY}};
    if (!m_parser.checkNode(positionError, 0, nullptr, 4, elementDefs, FDXmlHandler::DT_NONE)) {
        m_failed = true;
        // The offsets are not read after a schema failure, but a misplaced position error is still
        // reported.
        checkPlacement(positionError);
        return;
    }
    Epochs_s epochs;
    readEpochs(positionError, epochs);
    std::unique_ptr<double[]> offsets[3];
    for (int i = 0; i < 3; i++) {
        // A list that cannot be used comes back null, and m_failed is set whenever that happens.
        // The test before storePositionErrors therefore also protects it from null lists.
        offsets[i] = readOffsets(positionError, i, epochs);
    }
    // Must run before the test below, since a position error that is not allowed sets m_failed and
    // so is not stored.
    checkPlacement(positionError);
    if (m_state.timelineMode && !m_failed) {
        storePositionErrors(positionError, epochs, offsets);
    }
}

void DialectMetadataReader::readEpochs(const XmlNode* positionError, Epochs_s& epochs)
{
    const XmlNode* epoch = m_parser.findElement(positionError, "epoch");
    const std::vector<PositionError_s>* stored = m_parser.getPosErrMetadataPtr();
    const double blockStart = m_state.blockStartTime;
    if (epoch == nullptr) {
        // Without an epoch element there is exactly one epoch, the block start, so each offset
        // list must hold one value.
        epochs.count = 1;
        epochs.times.reset(new double[1]{blockStart});
        if (!m_state.timelineMode) {
            return;
        }
        const int line = m_parser.traceLine(positionError, false);
        if (blockStart == 0.0) {
            // A start time of 0.0 means the block gave none, so it cannot stand in for the epoch.
            // A start equal to the last stored epoch is accepted and handled as a duplicate when
            // storing.
            error("Missing position error epoch due to undefined block start time", line);
        } else if (!stored->empty() && stored->back().epochTime > blockStart) {
            error("Conflicting position error epoch defined before previous one", line);
            info("Position error epoch assumed to be the same as block start time");
        }
        return;
    }
    // Set before parsing, so that readOffsets words a count mismatch in terms of epochs even if
    // the list turns out unreadable.
    epochs.given = true;
    if (!m_parser.parseTimeList(epoch, epochs.count, epochs.times)) {
        m_failed = true;
        epochs.count = 0;
        return;
    }
    if (m_state.timelineMode) {
        checkEpochList(epochs, m_parser.traceLine(epoch, true));
    }
}

// Expects at least one epoch, as times[0] is read directly. The first epoch may equal the last
// stored one, but within the list each must be strictly later than the one before.
void DialectMetadataReader::checkEpochList(const Epochs_s& epochs, int line)
{
    const std::vector<PositionError_s>* stored = m_parser.getPosErrMetadataPtr();
    const double blockStart = m_state.blockStartTime;
    if (blockStart != 0.0 && epochs.times[0] < blockStart) {
        error("Invalid epoch time(s) defined before block start time", line);
    }
    if (!stored->empty() && epochs.times[0] < stored->back().epochTime) {
        error("Conflicting epoch time(s) defined before previous position error", line);
    }
    for (int k = 1; k < epochs.count; k++) {
        // With times 10, 20, 20 the test fails at k = 2, and the message says that number 3 must
        // be later than number 2. The loop goes on, so each bad pair is reported.
        if (epochs.times[k] <= epochs.times[k - 1]) {
            error("Epoch times shall be in increasing order of time", line);
            info("Epoch time number " + std::to_string(k + 1) + " must be later than number " + std::to_string(k));
        }
    }
}

// Returns null if the list is unreadable or its length differs from the number of epochs. Negative
// values are reported one by one and the list is still returned, but m_failed keeps it from being
// stored.
std::unique_ptr<double[]> DialectMetadataReader::readOffsets(const XmlNode* positionError, int listIndex,
                                                             const Epochs_s& epochs)
{
    const OffsetList_s& list = OFFSET_LISTS[listIndex];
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
        // With two epochs and three values the message asks for matching counts; without an epoch
        // element it asks for a single value.
        error(epochs.given ? list.countOfEpochs : list.countOfOne, line);
        return nullptr;
    }
    return values;
}

void DialectMetadataReader::checkPlacement(const XmlNode* positionError)
{
    const int line = m_parser.traceLine(positionError, false);
    if (!m_state.positionErrorAllowed) {
        const bool predefined = m_parser.parseType == FDXmlHandler::PREDEFINED_BLOCKS;
        error(predefined ? "Position error not allowed on predefined block" : "Position error not allowed on block",
              line);
        if (predefined) {
            info("Only allowed on timeline blocks");
        }
    }
    if (!m_state.timelineMode) {
        return;
    }
    // Both conditions below are expectations, not rules, so they only warn, and only in timeline
    // mode.
    if (!m_state.blockOpenedVstp) {
        warning("Position error expected on the first block of the VSTP", line);
    }
    if (!m_state.refIsMaintenanceBlock) {
        warning("Position error expected on maintenance block", line);
    }
}

// Called only when nothing has failed, so the three lists are present and as long as the epoch
// list.
void DialectMetadataReader::storePositionErrors(const XmlNode* positionError, const Epochs_s& epochs,
                                                const std::unique_ptr<double[]> (&offsets)[3])
{
    std::vector<PositionError_s>* stored = m_parser.getPosErrMetadataPtr();
    // Only the first new epoch can equal the last stored one, because later ones are strictly
    // greater. Identical offsets pass silently, and differing ones draw a warning.
    if (!stored->empty() && stored->back().epochTime == epochs.times[0]) {
        // The reference points into the vector and must not be used after push_back, which may
        // move the elements.
        const PositionError_s& last = stored->back();
        if (last.alongTrack != offsets[0][0] || last.crossTrack != offsets[1][0] || last.radial != offsets[2][0]) {
            m_parser.reportWarning("Inconsistent data for duplicated position error offset", m_parser.traceFile(),
                                   m_parser.traceLine(positionError, false));
            info("New offset values will override the ones from previous offset");
        }
    }
    for (int i = 0; i < epochs.count; i++) {
        // New records go behind the existing ones, so a duplicated epoch appears twice, with the
        // newer values last.
        stored->push_back({epochs.times[i], offsets[0][i], offsets[1][i], offsets[2][i]});
    }
}

// Returns false only if the block refuses the request. Other problems set m_failed and return
// true, so the comments are still read and finish() reports the failure.
bool DialectMetadataReader::readHgaRequest()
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
            // The first matching row wins, since later rows are no longer compared once a request
            // is found.
            if (request == BlockDefinition::HGA_UNDEFINED &&
                FDXmlParser::isKeyword(text, keyword.text, m_parser.caseSensitiveElementValues)) {
                request = keyword.request;
            }
        }
        if (request == BlockDefinition::HGA_UNDEFINED) {
            error("Unknown HGA request " + text, m_parser.traceLine(hgaRequest, true));
        }
    }
    if (!m_state.hgaRequestAllowed) {
        error("HGA request not allowed on block", m_parser.traceLine(hgaRequest, false));
        return true;
    }
    // m_failed also covers earlier steps, so a valid request is not applied to a block whose
    // metadata has already failed.
    if (request == BlockDefinition::HGA_UNDEFINED || m_failed) {
        return true;
    }
    if (!m_block.setHGARequest(request, false)) {
        info(m_context);
        return false;
    }
    return true;
}

} // namespace orvo
