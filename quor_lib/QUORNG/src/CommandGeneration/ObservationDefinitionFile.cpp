// The observation keywords of plain texts, flags, plug-in functions, parameters and the
// embedded timeline, and the hand-over of finished observations.
#include "ObservationDefinitionFile.h"

#include "IRCrossCheckerExt.h"
#include "InputReaderExt.h"
#include "QUOROwned.h"
#include "QUORStringUtils.h"
#include "Utils.h"

namespace quorng {

namespace {

// Parameter names that the expansion of observations gives a meaning of its own.
bool isReservedName(const char* label)
{
    for (const char* reserved : {"PRIME", "RIDER", "PTR_SNIPPET_ID"}) {
        if (QUORCompareLabels(label, reserved)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Binds each keyword, colon included, to the member that reads its line. The two delta
// initialisers must hold the same names: strToDeltaReference answers START for a name the map
// lacks, so a name present only in the set would be taken as START.
ObservationDefinitionFile::ObservationDefinitionFile(const std::string& fileName, const std::string& directory)
    : GenericDefFile(fileName, directory),
      deltaReferenceNames{"START", "CENTER", "END"},
      deltaReferences{{"START", ObsPTRSnippet::START}, {"CENTER", ObsPTRSnippet::CENTER}, {"END", ObsPTRSnippet::END}}
{
    typedef ObservationDefinitionFile Self;
    addKeyword<Self, &Self::processComputedParamsKeyword>("ComputedParameters:", this);
    addKeyword<Self, &Self::processConstraintsKeyword>("Constraints:", this);
    addKeyword<Self, &Self::processDataRateEnvelopeKeyword>("DataRateEnvelope:", this);
    addKeyword<Self, &Self::processDataVolumeEnvelopeKeyword>("DataVolumeEnvelope:", this);
    addKeyword<Self, &Self::processEndDeltaKeyword>("EndDelta:", this);
    addKeyword<Self, &Self::processEventEndLabelKeyword>("EventEndLabel:", this);
    addKeyword<Self, &Self::processEventStartLabelKeyword>("EventStartLabel:", this);
    addKeyword<Self, &Self::processExperimentKeyword>("Experiment:", this);
    addKeyword<Self, &Self::processMaxDurationKeyword>("MaximumDuration:", this);
    addKeyword<Self, &Self::processMinDurationKeyword>("MinimumDuration:", this);
    addKeyword<Self, &Self::processObservationName>("ObservationName:", this);
    addKeyword<Self, &Self::processOpportunitiesKeyword>("Opportunities:", this);
    addKeyword<Self, &Self::processPTR_EndKeyword>("PTR_End:", this);
    addKeyword<Self, &Self::processPTR_EndTimeDeltaKeyword>("PTR_EndTimeDelta:", this);
    addKeyword<Self, &Self::processPTR_Include_FileKeyword>("PTR_Include_File:", this);
    addKeyword<Self, &Self::processPTR_List_EndKeyword>("PTR_List_End:", this);
    addKeyword<Self, &Self::processPTR_List_StartKeyword>("PTR_List_Start:", this);
    addKeyword<Self, &Self::processPTR_StartKeyword>("PTR_Start:", this);
    addKeyword<Self, &Self::processPTR_StartTimeDeltaKeyword>("PTR_StartTimeDelta:", this);
    addKeyword<Self, &Self::processParametersKeyword>("Parameters:", this);
    addKeyword<Self, &Self::processParentSegment>("ParentSegment:", this);
    addKeyword<Self, &Self::processPluginPTRKeyword>("PluginPTR:", this);
    addKeyword<Self, &Self::processPluginTimelineKeyword>("PluginTimeline:", this);
    addKeyword<Self, &Self::processPowerEnvelopeKeyword>("PowerEnvelope:", this);
    addKeyword<Self, &Self::processStartDeltaKeyword>("StartDelta:", this);
    addKeyword<GenericDefFile, &GenericDefFile::processTimelineEndKeyword>("TimelineEnd:", this);
    addKeyword<Self, &Self::processTimelineStartKeyword>("TimelineStart:", this);
    addKeyword<Self, &Self::processVersionKeyword>("Version:", this);
    addKeyword<Self, &Self::processWriteObsInPTRCommentsKeyword>("WriteObsInPTRComments:", this);
}

// process hands every observation over; one left current (a reading cut short) is still owned.
ObservationDefinitionFile::~ObservationDefinitionFile() = default;

// Answers only whether the lines could be read. The last observation has no following
// ObservationName: line to close it, so it is handed over here, even when readLines failed.
// Problems found while finalising it do not change the result.
bool ObservationDefinitionFile::process()
{
    const bool read = readLines();
    if (observation) {
        handOverObservation();
    }
    popTrace();
    return read;
}

void ObservationDefinitionFile::handOverObservation()
{
    // From here the raw pointer is the only handle. Ownership goes to the command-generation
    // object if the entry is added; otherwise it stays here and ends with the delete below. A
    // refused duplicate is finalised first, so its checks still run.
    ObservationDefinition* handed = observation.release();
    const bool added = InputReaderExt::Instance()->addObservationEntry(handed);
    handed->finaliseObservation();
    if (!added) {
        delete handed;
    }
}

bool ObservationDefinitionFile::checkHasObservation(const std::string& keyword)
{
    if (observation) {
        return true;
    }
    std::ostringstream message;
    message << "No observation defined for keyword " << keyword;
    reportError(message);
    return false;
}

bool ObservationDefinitionFile::readObservationText(const std::string& keyword, std::string& text)
{
    // Read before the check, so the text is taken off the line even when no observation is current
    // and the keyword is refused.
    text = readKeywordItems();
    return checkHasObservation(keyword);
}

bool ObservationDefinitionFile::readRequiredText(const std::string& keyword, std::string& text)
{
    if (!readObservationText(keyword, text)) {
        return false;
    }
    if (!text.empty()) {
        return true;
    }
    std::ostringstream message;
    // Drops the colon for the message: "Version:" is reported as "No text found after Version
    // keyword". The keyword passed in must therefore not be empty and should end with its colon.
    message << "No text found after " << keyword.substr(0, keyword.size() - 1) << " keyword";
    reportError(message);
    return false;
}

// Observations do not nest: a new name line closes the one before it. With the names A, B and C in
// one file, A is handed over at B, B at C, and C by process.
void ObservationDefinitionFile::processObservationName()
{
    const std::string label = readKeywordItems();
    if (observation) {
        handOverObservation();
    }
    observation.reset(new ObservationDefinition(label));
    observation->setObsDefFileName(getFullFileName());
}

void ObservationDefinitionFile::processExperimentKeyword()
{
    std::string text;
    if (readRequiredText("Experiment:", text)) {
        observation->setExperiment(text);
    }
}

void ObservationDefinitionFile::processVersionKeyword()
{
    std::string text;
    if (readRequiredText("Version:", text)) {
        observation->setVersion(text);
    }
}

void ObservationDefinitionFile::processParentSegment()
{
    std::string text;
    if (readRequiredText("ParentSegment:", text)) {
        observation->setParentSegment(text);
    }
}

// The text goes to the affix, not to the label of the start event, and replaces the default "_SO".
// An empty text is accepted, unlike for Version: or ParentSegment:, and is passed on as it is.
void ObservationDefinitionFile::processEventStartLabelKeyword()
{
    std::string text;
    if (readObservationText("EventStartLabel:", text)) {
        observation->setEventStartAffix(text);
    }
}

void ObservationDefinitionFile::processEventEndLabelKeyword()
{
    std::string text;
    if (readObservationText("EventEndLabel:", text)) {
        observation->setEventEndAffix(text);
    }
}

void ObservationDefinitionFile::processWriteObsInPTRCommentsKeyword()
{
    std::string text;
    if (!readObservationText("WriteObsInPTRComments", text)) {
        return;
    }
    // Upper case first, so "true" and "True" count as well. For any other text, an empty one
    // included, the observation keeps the setting it had, false by default.
    text = Utils::toUpper(text);
    if (text == "TRUE" || text == "FALSE") {
        observation->setWriteObsInPTRComments(text == "TRUE");
        return;
    }
    std::ostringstream message;
    message << "No boolean found after WriteObsInPTRComments keyword, TRUE or FALSE expected";
    reportError(message);
}

// The Experiment: line has to come first, since the function is claimed for the experiment the
// observation has at this moment. The name is stored only when the claim succeeds, and the &&
// keeps observation from being used while it is null.
void ObservationDefinitionFile::processPluginTimelineKeyword()
{
    std::string name;
    if (readObservationText("PluginTimeline:", name) &&
        claimExperimentFunction(observation->getExperiment(), name, false)) {
        observation->setTimelinePlugin(name);
    }
}

void ObservationDefinitionFile::processPluginPTRKeyword()
{
    std::string name;
    if (readObservationText("PluginPTR:", name) && claimExperimentFunction(observation->getExperiment(), name, true)) {
        observation->setPTRPlugin(name);
    }
}

// Kept for older files: the rest of the line is ignored.
void ObservationDefinitionFile::processOpportunitiesKeyword()
{
}

void ObservationDefinitionFile::processConstraintsKeyword()
{
}

void ObservationDefinitionFile::processTimelineStartKeyword()
{
    if (!checkHasObservation("TimelineStart:")) {
        return;
    }
    if (observation->getNrOfTimelineEntries() >= 1) {
        std::ostringstream message;
        message << "Observation " << observation->getLabel() << " already has a timeline" << "\n";
        reportError(message);
        return;
    }
    // The entries' parameter values may name this observation's parameters. The comparison ends
    // with the timeline also when its reading is aborted, so that no later reading compares its
    // values with an observation deleted by then.
    IRCrossCheckerExt* checker = IRCrossCheckerExt::Instance();
    IRCompareWithObservation = 1;
    checker->setObservation(observation.get());
    // Owns nothing: it only runs the lambda when the method is left, by return or by exception,
    // which resets the flag and the pointer together. It has to be declared before the base call
    // that does the reading.
    const QUOROwned<IRCrossCheckerExt> compared(checker, [](IRCrossCheckerExt* done) {
        IRCompareWithObservation = 0;
        done->setObservation(nullptr);
    });
    GenericDefFile::processTimelineStartKeyword();
}

// Needs a current observation, which processTimelineStartKeyword has checked before it starts the
// reading. The observation receives the entries from the global list before the base version runs.
void ObservationDefinitionFile::saveTimelineEntries()
{
    observation->setTimelineEntries(IRNrOfTimelineEntries, IRTimelineEntry);
    GenericDefFile::saveTimelineEntries();
}

void ObservationDefinitionFile::processParametersKeyword()
{
    if (!checkHasObservation("Parameters:")) {
        return;
    }
    // Only a stored list blocks a second one. After a list dropped for a reserved name the count
    // is still 0, so a later Parameters: line is accepted.
    if (observation->getNrOfParameters() != 0) {
        std::ostringstream message;
        message << "Observation " << observation->getLabel() << " already has parameters";
        reportError(message);
        return;
    }
    GenericDefFile::processParametersKeyword();
    // All or nothing: with the parameters MODE, PRIME and GAIN the loop stops at the second and
    // none of the three is stored.
    for (int32_t i = 0; i < nrOfPendingCalls; i++) {
        if (isReservedName(pendingCalls[i]->name)) {
            std::ostringstream message;
            message << "Parameter " << pendingCalls[i]->name << " of observation " << observation->getLabel()
                    << " is a reserved keyword ( 'PRIME', 'RIDER', 'PTR_SNIPPET_ID' )";
            reportError(message);
            // The message is built first because it reads the name from the pending entry. The
            // return has to follow at once, since the loop would otherwise go on to released
            // entries.
            releasePendingCalls();
            return;
        }
    }
    givePendingCallsTo(*observation);
}

}  // namespace quorng
