// The generic parser's reader of a block element: its kind (OBS, GSEP, SLEW or a reference to
// a predefined block), the rules of each kind, its times, attitude and metadata, and the turn
// of a timeline block into a timeline entry.
#include "FDXmlParserGen.h"

#include <memory>

#include "BlockDefinition.h"
#include "BlockHandler.h"
#include "DirectionDefinition.h"
#include "EnvironmentIF.h"
#include "PointingBlock.h"
#include "TimelineHandler.h"

namespace orvo {

// Reads one block element in a fixed order: name and ref, the rules of its kind, times, then
// attitude and metadata. Ordinary errors only set m_failed, so the rest is still read and
// reported, while a step that answers false ends the read. A block succeeds only through
// evaluateDefinition() at the very end or, for a slew, through readSlew().
class FDXmlParserGen::BlockReader {
public:
    BlockReader(FDXmlParserGen& parser, const XmlNode* node, BlockDefinition& block)
        : m_parser(parser),
          m_node(node),
          m_block(block),
          m_context(blockContext(parser.parseType)),
          m_predefined(parser.parseType == PREDEFINED_BLOCKS),
          m_timeline(parser.parseType == TIMELINE_BLOCKS)
    {
    }

    bool read();

private:
    const XmlNode* child(const char* name) const { return m_parser.findElement(m_node, name); }
    void error(const std::string& text, int line)
    {
        m_parser.reportTraced(text, line);
        m_failed = true;
    }
    // Needs m_ref, so it may be used only after read() has found the ref attribute; readName()
    // runs earlier and traces to the name or the node instead.
    void errorAtRef(const std::string& text) { error(text, m_parser.traceLine(m_ref, false)); }
    void info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }
    // The Info of the context; false.
    bool fail() const
    {
        info(m_context);
        return false;
    }
    bool hasGsepElement() const
    {
        return m_pointedAxis != nullptr || m_sunPointing != nullptr || m_ecliptic != nullptr || m_north != nullptr;
    }
    void clearAttitudeFlags()
    {
        m_parser.powerOptimised = false;
        m_parser.derivedPhaseAngle = false;
        m_parser.basicAttitude = false;
    }

    void readName();
    void findChildren();
    void readObservation();
    // False when the read ends at once, without the context.
    bool readGsep();
    bool readPointedAxis();
    // Whether the flag was read; a missing element is an error.
    bool readGsepFlag(const XmlNode* node, const char* missing, const char* unreadable, bool& flag);
    bool readSlew();
    bool readPredefinedReference();
    void setDefaultHgaRequest(BlockDefinition::HGARequest_e request);
    bool readTimes();
    bool readTime(const XmlNode* node, const char* unreadable, const char* refused, double& time);
    bool readAttitudeAndMetadata();
    void resetAttitude();

    FDXmlParserGen& m_parser;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    const std::string m_context;
    const bool m_predefined;
    const bool m_timeline;
    bool m_failed = false;
    const XmlAttribute* m_ref = nullptr;
    std::string m_refText;
    const XmlNode* m_startTime = nullptr;
    const XmlNode* m_endTime = nullptr;
    const XmlNode* m_pointedAxis = nullptr;
    const XmlNode* m_sunPointing = nullptr;
    const XmlNode* m_ecliptic = nullptr;
    const XmlNode* m_north = nullptr;
    const XmlNode* m_attitude = nullptr;
    const XmlNode* m_metadata = nullptr;
    // The attitude element is refused by the kind of block and not read.
    bool m_attitudeRefused = false;
    // The block references a predefined block whose attitude the timeline block replaces.
    bool m_replacesAttitude = false;
};

// The kind is decided by ref alone. OBS, GSEP and SLEW are tried first, so a predefined block with
// such a name cannot be referenced, and any other text is taken as a reference. A slew returns
// directly, without times, metadata or evaluation.
bool FDXmlParserGen::BlockReader::read()
{
    const SubDef_s attributeDefs[] = {{"name", ST_OPTIONAL}, {"ref", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"startTime", ST_OPTIONAL},   {"endTime", ST_OPTIONAL},
                                    {"pointedAxis", ST_OPTIONAL}, {"sunPointing", ST_OPTIONAL},
                                    {"ecliptic", ST_OPTIONAL},    {"north", ST_OPTIONAL},
                                    {"attitude", ST_OPTIONAL},    {"metadata", ST_OPTIONAL}};
    m_failed = !m_parser.checkNode(m_node, 2, attributeDefs, 8, elementDefs, DT_NONE);
    readName();
    m_ref = m_parser.findAttribute(m_node, "ref");
    // Without a readable ref neither the kind nor the line for later errors is known, so the read
    // stops here.
    if (m_ref == nullptr || !m_parser.parseString(m_ref, m_refText)) {
        return fail();
    }
    if (m_predefined) {
        m_block.setIsPredefined(true);
    }
    findChildren();
    // Every block starts with nothing allowed, and its kind then switches on what it permits.
    // Without the reset, a predefined GSEP block read after a predefined OBS block would still
    // have planningAllowed set.
    m_parser.blockStartTime = 0.0;
    m_parser.vstpAllowed = false;
    m_parser.planningAllowed = false;
    m_parser.maintenanceBlock = false;
    m_parser.positionErrorAllowed = false;
    m_parser.hgaRequestAllowed = false;

    const bool caseSensitive = m_parser.caseSensitiveDefinitionNames;
    if (isKeyword(m_refText, "OBS", caseSensitive)) {
        readObservation();
    } else if (isKeyword(m_refText, "GSEP", caseSensitive)) {
        if (!readGsep()) {
            return false;
        }
    } else if (isKeyword(m_refText, "SLEW", caseSensitive)) {
        return readSlew();
    } else if (!readPredefinedReference()) {
        return false;
    }
    // Times come first, so that blockStartTime is set when the attitude and metadata readers run.
    return readTimes() && readAttitudeAndMetadata();
}

// A name is mandatory on a predefined block, which timeline blocks refer to by it, and refused on
// a timeline block. Problems only mark the failure, so the kind is still read.
void FDXmlParserGen::BlockReader::readName()
{
    const XmlAttribute* name = m_parser.findAttribute(m_node, "name");
    if (name == nullptr) {
        if (m_predefined) {
            error("Block name mandatory on predefined block", m_parser.traceLine(m_node, false));
        }
        return;
    }
    if (m_timeline) {
        error("Block name not allowed on timeline block", m_parser.traceLine(name, false));
        return;
    }
    std::string text;
    if (m_parser.parseString(name, text)) {
        m_block.setCurrentName(text);
    } else {
        m_failed = true;
    }
}

void FDXmlParserGen::BlockReader::findChildren()
{
    m_startTime = child("startTime");
    m_endTime = child("endTime");
    m_pointedAxis = child("pointedAxis");
    m_sunPointing = child("sunPointing");
    m_ecliptic = child("ecliptic");
    m_north = child("north");
    m_attitude = child("attitude");
    m_metadata = child("metadata");
}

void FDXmlParserGen::BlockReader::setDefaultHgaRequest(BlockDefinition::HGARequest_e request)
{
    if (!m_block.setHGARequest(request, true)) {
        info("When setting the block default HGA request");
        m_failed = true;
    }
}

// A missing attitude is reported but does not stop the read, so times and metadata are still
// checked. A predefined block defaults to HGA_MAINT and may carry planning; a timeline block
// defaults to HGA_TRACK_WHEN_POSSIBLE and may carry VSTP entries and position errors. Under
// another parse type no default is set, yet a request is still allowed.
void FDXmlParserGen::BlockReader::readObservation()
{
    if (hasGsepElement()) {
        errorAtRef("GSEP parameters not allowed on OBS block");
    }
    if (m_attitude == nullptr) {
        errorAtRef("Attitude element mandatory on OBS block");
    }
    if (m_predefined) {
        setDefaultHgaRequest(BlockDefinition::HGA_MAINT);
        m_parser.planningAllowed = true;
    } else if (m_timeline) {
        setDefaultHgaRequest(BlockDefinition::HGA_TRACK_WHEN_POSSIBLE);
        m_parser.vstpAllowed = true;
        m_parser.positionErrorAllowed = true;
    }
    m_parser.hgaRequestAllowed = true;
}

// The pointing comes from the axis and three flags instead of an attitude. Unlike for an OBS
// block, hgaRequestAllowed keeps the false set by read().
bool FDXmlParserGen::BlockReader::readGsep()
{
    if (!readPointedAxis()) {
        return false;
    }
    bool sunPointing = false;
    bool ecliptic = false;
    bool north = false;
    const bool sunPointingRead = readGsepFlag(m_sunPointing, "GSEP Sun pointing flag not defined",
                                              "When parsing GSEP Sun pointing flag", sunPointing);
    const bool eclipticRead =
        readGsepFlag(m_ecliptic, "GSEP ecliptic flag not defined", "When parsing GSEP ecliptic flag", ecliptic);
    // m_failed is tested after the third flag has been read, so it covers all three: when
    // setGSEPPointing() is reached, both earlier results are true. An earlier error of the block,
    // such as a bad name, also skips the call.
    if (readGsepFlag(m_north, "GSEP north flag not defined", "When parsing GSEP north flag", north) && !m_failed) {
        if (!m_block.setGSEPPointing(sunPointing, ecliptic, north)) {
            info("When setting GSEP pointing mode");
            return false;
        }
        m_block.setGSEPParamsDefined(sunPointingRead, eclipticRead, true);
    }
    if (m_attitude != nullptr) {
        error("Attitude not allowed on GSEP pointing", m_parser.traceLine(m_attitude, false));
        // Makes readAttitudeAndMetadata() pass over the element; the block fails anyway, but its
        // metadata is still checked.
        m_attitudeRefused = true;
    }
    setDefaultHgaRequest(BlockDefinition::HGA_TRACK);
    if (m_timeline) {
        m_parser.vstpAllowed = true;
        m_parser.positionErrorAllowed = true;
    }
    return true;
}

// True means that the caller may go on, not that the axis was good: a missing, unreadable or
// wrongly framed axis sets m_failed and still answers true, so the flags are checked too. A frame
// that cannot be queried or a refusal by the block answers false.
bool FDXmlParserGen::BlockReader::readPointedAxis()
{
    if (m_pointedAxis == nullptr) {
        errorAtRef("GSEP pointed axis parameter not defined");
        return true;
    }
    DirectionDefinition direction(m_parser.registry);
    if (!m_parser.parseDirectionDef(m_pointedAxis, direction)) {
        info("When parsing GSEP pointed axis parameter");
        m_failed = true;
        return true;
    }
    EnvironmentIF::ReferenceFrame_e frame = EnvironmentIF::INERTIAL;
    if (!direction.getReferenceFrame(frame)) {
        info("When parsing GSEP pointed axis parameter");
        return false;
    }
    // The axis is stored as the block's boresight and must be given in the spacecraft frame; one
    // given in the INERTIAL frame, for example, is an error.
    if (frame != EnvironmentIF::SPACECRAFT) {
        error("Invalid pointed axis definition", m_parser.traceLine(m_pointedAxis, false));
        info("Axis shall be defined in the spacecraft frame");
    } else if (!m_failed && !m_block.setBoresight(direction, false)) {
        info("When setting GSEP pointed axis parameter");
        return false;
    }
    return true;
}

bool FDXmlParserGen::BlockReader::readGsepFlag(const XmlNode* node, const char* missing, const char* unreadable,
                                               bool& flag)
{
    flag = false;
    if (node == nullptr) {
        errorAtRef(missing);
        return false;
    }
    if (!m_parser.parseBoolean(node, flag)) {
        info(unreadable);
        m_failed = true;
        return false;
    }
    return true;
}

// A slew has its place only in a timeline document, and there it must be empty. In block mode a
// slew with children gets both errors before it fails; in document mode children fail it at once.
// isSlewBlock is set first, since readTimelineBlock() chooses the kind of entry by it.
bool FDXmlParserGen::BlockReader::readSlew()
{
    const bool blockMode = m_parser.parseOption != PO_PTR_DOCUMENT;
    m_parser.isSlewBlock = true;
    clearAttitudeFlags();
    const bool hasChild = m_startTime != nullptr || m_endTime != nullptr || hasGsepElement() || m_attitude != nullptr ||
                          m_metadata != nullptr;
    if (hasChild) {
        errorAtRef("No parameters allowed on slew block");
        if (!blockMode) {
            return fail();
        }
    }
    if (blockMode) {
        errorAtRef("Slew block not allowed when parsing in block mode");
        info(m_predefined ? "Timeline nodes not allowed for predefined blocks"
                          : "No parser timeline option has been selected");
        return fail();
    }
    // m_failed can still be set here by the schema check or by readName(), as for a slew that
    // carries a name in a timeline.
    return m_failed ? fail() : true;
}

// The reference has to be set and resolved before the block can be asked what it allows. A
// predefined block that references another is an error, but it is resolved all the same, so
// further problems are reported too.
bool FDXmlParserGen::BlockReader::readPredefinedReference()
{
    if (hasGsepElement()) {
        errorAtRef("GSEP parameters not allowed on referenced block");
    }
    if (m_predefined) {
        errorAtRef("Predefined block not allowed to reference any block");
    }
    m_block.setReferenceName(m_refText);
    if (!m_block.resolveReference()) {
        return fail();
    }
    const std::string queryContext = "When querying reference to predefined block " + m_refText;
    bool maintenance = false;
    bool allowAttitude = false;
    bool allowHgaRequest = false;
    if (!m_block.getIsMaintenanceBlock(maintenance) || !m_block.getAllowAttitude(allowAttitude)) {
        info(queryContext);
        return false;
    }
    if (m_attitude != nullptr && !allowAttitude) {
        error("Attitude not allowed on predefined block " + m_refText, m_parser.traceLine(m_attitude, false));
        m_attitudeRefused = true;
    }
    if (!m_block.getAllowHGARequest(allowHgaRequest)) {
        info(queryContext);
        return false;
    }
    if (m_timeline) {
        m_parser.vstpAllowed = true;
        m_parser.positionErrorAllowed = true;
        m_parser.maintenanceBlock = maintenance;
    }
    m_parser.hgaRequestAllowed = allowHgaRequest;
    // Takes effect only if the block brings an attitude element; without one nothing is reset.
    m_replacesAttitude = allowAttitude;
    return true;
}

// Leaves 0.0 in time for an absent element and for every failure, which readTimes() takes as not
// given. On a predefined block the value is parsed before it is refused, so an unreadable time
// gets its own message.
bool FDXmlParserGen::BlockReader::readTime(const XmlNode* node, const char* unreadable, const char* refused,
                                           double& time)
{
    time = 0.0;
    if (node == nullptr) {
        return true;
    }
    double read = 0.0;
    if (!m_parser.parseTimeValue(node, read)) {
        info(unreadable);
        m_failed = true;
        return false;
    }
    if (m_predefined) {
        error(refused, m_parser.traceLine(node, false));
        return false;
    }
    time = read;
    return true;
}

bool FDXmlParserGen::BlockReader::readTimes()
{
    double start = 0.0;
    double end = 0.0;
    if (readTime(m_startTime, "When parsing start time value", "Start time not allowed on predefined block", start)) {
        m_parser.blockStartTime = start;
    }
    readTime(m_endTime, "When parsing end time value", "End time not allowed on predefined block", end);
    // One given time is enough: a start of 1000.0 without an end calls setInputTimeRange(1000.0,
    // 0.0). After an earlier error the range is not set, but the answer is still true, so attitude
    // and metadata are checked.
    if (!m_failed && (start != 0.0 || end != 0.0) && !m_block.setInputTimeRange(start, end)) {
        info("When setting input time range");
        return fail();
    }
    return true;
}

// Needed before a replacing attitude is read: a part that the new attitude leaves out, such as
// offset angles, would otherwise keep the value of the predefined block.
void FDXmlParserGen::BlockReader::resetAttitude()
{
    m_block.resetBoresight();
    m_block.resetPhaseAngle();
    m_block.resetPointingMode();
    m_block.resetOffsetRefAxis();
    m_block.resetOffsetAngles();
    m_block.resetDerivedPhaseAngle();
}

bool FDXmlParserGen::BlockReader::readAttitudeAndMetadata()
{
    clearAttitudeFlags();
    if (m_attitude != nullptr && !m_attitudeRefused) {
        if (m_replacesAttitude) {
            resetAttitude();
        }
        if (!m_parser.parseAttitude(m_attitude, m_block)) {
            if (m_metadata != nullptr) {
                // The answer is not needed, as the block has already failed; the call only adds
                // the messages of the metadata.
                m_parser.parseMetadata(m_metadata, m_block);
            }
            return fail();
        }
    }
    if (m_metadata != nullptr && !m_parser.parseMetadata(m_metadata, m_block)) {
        return fail();
    }
    // Evaluation runs only on a block without errors; m_failed brings in those of the earlier
    // steps that let the read go on.
    if (m_failed || !m_block.evaluateDefinition()) {
        return fail();
    }
    return true;
}

bool FDXmlParserGen::parseBlockDef(const XmlNode* node, BlockDefinition& block)
{
    return BlockReader(*this, node, block).read();
}

// Where the block readers record an absolute reference time, and how the definition is asked
// for its own one relative to the block start, with the texts of each failure.
struct FDXmlParserGen::ReferenceTimeDef_s {
    bool FDXmlParserGen::*recorded;
    double FDXmlParserGen::*recordedTime;
    bool (BlockDefinition::*hasRelativeTime)(bool&);
    const char* hasRelativeTimeContext;
    bool (BlockDefinition::*relativeTime)(double&);
    const char* relativeTimeContext;
    const char* undetermined;
};

// An absolute time recorded by the parser wins. Otherwise a relative one is added to the block
// start, so a start of 1000.0 and a relative time of 60.0 give 1060.0; with neither, time stays
// 0.0. False is returned only for a failed query of the definition.
bool FDXmlParserGen::readReferenceTime(BlockDefinition& block, const ReferenceTimeDef_s& def, double start,
                                       const std::string& context, bool& error, double& time)
{
    time = 0.0;
    if (this->*def.recorded) {
        time = this->*def.recordedTime;
        return true;
    }
    bool hasRelativeTime = false;
    if (!(block.*def.hasRelativeTime)(hasRelativeTime)) {
        reportInfo(def.hasRelativeTimeContext, 0.0);
        return false;
    }
    if (!hasRelativeTime) {
        return true;
    }
    double relativeTime = 0.0;
    if (!(block.*def.relativeTime)(relativeTime)) {
        reportInfo(def.relativeTimeContext, 0.0);
        return false;
    }
    // A start of 0.0 means that the block has none, so a relative time has nothing to count from.
    // True is returned all the same, which lets the caller work out the remaining reference times.
    if (start == 0.0) {
        reportError(def.undetermined, &block, 0.0);
        reportInfo("Block has no start time defined", 0.0);
        reportInfo(context, 0.0);
        error = true;
        return true;
    }
    time = start + relativeTime;
    return true;
}

// A parser without a timeline handler answers false, which the caller reports as a failed append.
bool FDXmlParserGen::appendTimelineEntry(PointingBlock& entry)
{
    return timelineHandler != nullptr && timelineHandler->appendPointingBlock(entry);
}

// Failures leave here in two ways: a bad block or a refused entry sets error and still returns
// true, while false means that the definition could not be queried. error is raised but never
// cleared, so a value already set by the caller survives.
bool FDXmlParserGen::readTimelineBlock(const XmlNode* node, const std::string& context, bool& error, double& start,
                                       double& end)
{
    static const ReferenceTimeDef_s COMPOSITE = {&FDXmlParserGen::hasCompositeRefTime,
                                                 &FDXmlParserGen::compositeRefTime,
                                                 &BlockDefinition::getIsComposite,
                                                 "When getting block composite flag",
                                                 &BlockDefinition::getCompositeRefTime,
                                                 "When getting block composite reference time",
                                                 "No composite reference time could be determined"};
    static const ReferenceTimeDef_s PHASE_ANGLE = {&FDXmlParserGen::hasPhaseAngleRefTime,
                                                   &FDXmlParserGen::phaseAngleRefTime,
                                                   &BlockDefinition::getHasPhaseAngleRef,
                                                   "When getting block nominal phase angle with reference time flag",
                                                   &BlockDefinition::getPhaseAngleRefTime,
                                                   "When getting block nominal phase angle reference time",
                                                   "No nominal phase angle reference time could be determined"};
    static const ReferenceTimeDef_s DERIVED_PHASE_ANGLE = {
        &FDXmlParserGen::hasDerPhaAngRefTime,
        &FDXmlParserGen::derPhaAngRefTime,
        &BlockDefinition::getHasDerPhaAngRef,
        "When getting block derived phase angle with reference time flag",
        &BlockDefinition::getDerPhaAngRefTime,
        "When getting block derived phase angle reference time",
        "No derived phase angle reference time could be determined"};

    start = 0.0;
    end = 0.0;
    // Leftovers of the previous block must go before parsing: readReferenceTime() trusts the
    // recorded flags first, so a stale hasCompositeRefTime would give this block the other one's
    // reference time.
    isSlewBlock = false;
    hasCompositeRefTime = false;
    compositeRefTime = 0.0;
    hasPhaseAngleRefTime = false;
    phaseAngleRefTime = 0.0;
    hasDerPhaAngRefTime = false;
    derPhaAngRefTime = 0.0;
    auto definition = std::make_unique<BlockDefinition>(registry);
    definition->setFileAndLineTrace(traceFile(), traceLine(node, false));
    newVstpFound = false;
    // On failure the unique pointer releases the definition, so a broken block reaches neither the
    // block handler nor the timeline.
    if (!parseBlockDef(node, *definition)) {
        error = true;
        return true;
    }
    if (isSlewBlock) {
        // A slew entry keeps no definition: the timeline handler sizes the slew later.
        PointingBlock slew(0.0, 0.0);
        if (!appendTimelineEntry(slew)) {
            reportInfo("When adding slew block to timeline", definition.get(), 0.0);
            error = true;
        }
    } else {
        // The raw pointer has to be taken before the move, which hands the definition to the block
        // handler. The block is not taken back if the timeline refuses the entry below.
        BlockDefinition* block = definition.get();
        blockHandler->addItem(std::move(definition));
        if (!block->getInputTimeRange(start, end)) {
            reportInfo("When getting block time range", 0.0);
            return false;
        }
        BlockDefinition::ReferenceTime_s referenceTime;
        if (!readReferenceTime(*block, COMPOSITE, start, context, error, referenceTime.compositeRefTime) ||
            !readReferenceTime(*block, PHASE_ANGLE, start, context, error, referenceTime.phaseAngleRefTime) ||
            !readReferenceTime(*block, DERIVED_PHASE_ANGLE, start, context, error, referenceTime.derPhaAngRefTime)) {
            return false;
        }
        PointingBlock entry(block, start, end, &referenceTime);
        if (!appendTimelineEntry(entry)) {
            reportInfo("When adding pointing block to timeline", block, 0.0);
            error = true;
        }
    }
    // A VSTP entry found in this block starts with the block, and the entry before it ends there:
    // with two entries and a start of 5000.0, the second starts and the first ends at 5000.0. A
    // slew does not get here with newVstpFound set, as a metadata element already makes it fail to
    // parse.
    if (newVstpFound && !error) {
        std::vector<TimelineDefinitions::VSTPMetadata_s>& vstps = getMTPMetadataPtr()->back().vstps;
        vstps.back().startTime = start;
        if (vstps.size() > 1) {
            vstps[vstps.size() - 2].endTime = start;
        }
    }
    return true;
}

} // namespace orvo
