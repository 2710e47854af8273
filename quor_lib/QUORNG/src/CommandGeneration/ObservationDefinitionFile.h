// The reader of observation definition files ("FileType: OBSERVATION"). An observation begins
// at an "ObservationName:" line and takes every observation keyword up to the next one or the
// end of the file: experiment, version, parent segment, deltas, durations, resource envelopes,
// event affixes, plug-in functions, pointing snippets, computed parameters, parameters and its
// own timeline. Each finished observation is handed to the command-generation object, which
// files it under its experiment.
#ifndef QUORNG_OBSERVATION_DEFINITION_FILE_H
#define QUORNG_OBSERVATION_DEFINITION_FILE_H

#include <map>
#include <memory>
#include <set>
#include <string>

#include "GenericDefFile.h"
#include "ObsPTRSnippet.h"
#include "ObservationDefinition.h"
#include "QUORTimeUtils.h"

namespace quorng {

class ObservationDefinitionFile : public GenericDefFile {
public:
    ObservationDefinitionFile(const std::string& fileName, const std::string& directory);
    ~ObservationDefinitionFile() override;

    // Reads the file and hands the last observation over.
    bool process() override;
    void processTimelineStartKeyword() override;
    void saveTimelineEntries() override;
    void processParametersKeyword() override;
    virtual void processPluginTimelineKeyword();
    virtual void processMinDurationKeyword();
    virtual void processMaxDurationKeyword();
    virtual void processComputedParamsKeyword();
    virtual void processPTR_StartTimeDeltaKeyword();
    virtual void processPTR_EndTimeDeltaKeyword();

    // True when an observation is current; else an Error naming the keyword.
    bool checkHasObservation(const std::string& keyword);

    // A date-time or relative time (or a number of seconds, relative) with its type and format;
    // false, leaving value as it was, for any other text.
    static bool extractTime(const std::string& text, double& value, QUORTimeType_t& type, QUORTimeFormat_t& format);
    bool checkDeltaTimeReference(const std::string& name) const;
    // The reference of a name; START for a name outside the map.
    ObsPTRSnippet::DeltaReference strToDeltaReference(const std::string& name) const;
    // "REFERENCE TIME" (separated by blanks) as a delta; null after an Error. label names the
    // value in the messages.
    std::unique_ptr<ObsPTRSnippet::DeltaPtrTime> parseDeltaTime(const std::string& label, const std::string& text);

    // The current observation's snippet "DEFAULT", created empty when it has none.
    ObsPTRSnippet* getDefaultObsPTRSnippet();
    // Whether a pointing block or list may still define the snippets; an Error when not.
    bool checkIfReadyToInsertPtrDefinitions(const std::string& keyword);
    // Joins the block's lines that are no comment lines, without line ends, from the rest of the
    // keyword line up to the line holding endKeyword; false when the file ends first.
    bool advanceUntilKeyword(const std::string& endKeyword, std::string& text);

private:
    void processObservationName();
    void processExperimentKeyword();
    void processVersionKeyword();
    void processParentSegment();
    void processEventStartLabelKeyword();
    void processEventEndLabelKeyword();
    void processWriteObsInPTRCommentsKeyword();
    void processPluginPTRKeyword();
    void processOpportunitiesKeyword();
    void processConstraintsKeyword();
    void processPowerEnvelopeKeyword();
    void processDataRateEnvelopeKeyword();
    void processDataVolumeEnvelopeKeyword();
    void processStartDeltaKeyword();
    void processEndDeltaKeyword();
    void processPTR_StartKeyword();
    void processPTR_EndKeyword();
    void processPTR_List_StartKeyword();
    void processPTR_List_EndKeyword();
    void processPTR_Include_FileKeyword();

    // Files the current observation under its experiment and finalises it; a duplicate that the
    // experiment refuses is deleted.
    void handOverObservation();
    // The trimmed rest of the line; false after the Error when no observation is current.
    bool readObservationText(const std::string& keyword, std::string& text);
    // The same for a keyword whose text may not be empty.
    bool readRequiredText(const std::string& keyword, std::string& text);
    // The trimmed rest of the line read as a relative time in seconds; false after an Error.
    bool readRelativeTime(const std::string& label, const std::string& text, const std::string& wrongPrefix,
                          double& seconds);
    void readDuration(const std::string& keyword, const std::string& label, bool maximum);
    void readObservationDelta(const std::string& keyword, const std::string& label, bool atEnd);
    void readSnippetDelta(const std::string& keyword, const std::string& label, bool atEnd);
    bool readPointingBlock(const std::string& startKeyword, const std::string& endKeyword, std::string& text);
    void defineDefaultSnippet(ObsPTRSnippet::ObsPTRSnippetType_e type, const std::string& value);
    void addPtrList(const std::string& text);
    void storeComputedParameters(const std::string& text);

    // Reads a profile with the unit and switches given; false after an Error.
    bool readEnvelope(const char* unit, bool average, bool flow);
    // The experiment of a flow profile is described and has the flow; false after an Error.
    bool checkProfileFlow(const ProfileDefinition& profile);
    bool hasRateProfile(const ProfileDefinition& profile);
    bool hasPlainVolumeProfile(const ProfileDefinition& profile);
    // kind is "rate" or "volume".
    void reportProfileClash(const char* kind, const ProfileDefinition& profile);

    std::unique_ptr<ObservationDefinition> observation;
    std::set<std::string> deltaReferenceNames;
    std::map<std::string, ObsPTRSnippet::DeltaReference> deltaReferences;
};

}  // namespace quorng

#endif
