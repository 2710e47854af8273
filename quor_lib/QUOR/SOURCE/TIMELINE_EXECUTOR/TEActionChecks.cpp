/*
 * Reports a conflict when a starting action meets another one in its own subsystem or in a
 * subsystem that excludes it, and when too many OBCPs run. The sequence and command checks pass a
 * counter array and a set of texts to one shared routine, which reads the counters without
 * changing them and expects the starting action to be counted already. The modelling and OBCP
 * checks raise their counters themselves, so they must be called once for each start.
 * TEEndRunningAction lowers the running counters again, and TEResetActionTimeStep clears the
 * executed ones.
 */
#include "TEActionChecks.h"

#include <cstdio>

#include "CRResources.h"
#include "ConfigReader.h"
#include "TEActionStart.h"
#include "TEErrorHandler.h"

namespace {

// The texts of one check, A to J: the starting subsystem (own entry, named subsystem) for a
// plain overlap, for an exclusive and a non-exclusive starter, then the partner (own entry,
// named subsystem) when it is exclusive and when it is not.
struct TEOverlapTexts {
    // The conflict type, the same for the error about the starter and the information about its
    // partner.
    const char* type;
    const char* sameExperiment;
    const char* sameSubSystem;
    const char* exclusiveExperiment;
    const char* exclusiveSubSystem;
    const char* nonExclusiveExperiment;
    const char* nonExclusiveSubSystem;
    // The partner formats have no place for an action label, because TECheckSubSystemCounter
    // passes null for it.
    const char* partnerExclusiveExperiment;
    const char* partnerExclusiveSubSystem;
    const char* partnerExperiment;
    const char* partnerSubSystem;
};

// The texts are matched to the fields by position, so a field added or moved in the structure
// needs the same change in the four tables.
const TEOverlapTexts TE_OVERLAPPING_SEQUENCES = {
    "EXP_SEQS_OVERLAP",
    "Overlapping experiment sequence %s",
    "Overlapping sub-system %s sequence %s",
    "Exclusive experiment sequence %s",
    "Exclusive sub-system %s sequence %s",
    "Non-exclusive experiment sequence %s",
    "Non-exclusive sub-system %s sequence %s",
    "Overlapping with exclusive experiment",
    "Overlapping with exclusive sub-system %s",
    "Overlapping with experiment sequence",
    "Overlapping with sub-system %s sequence"};

// Differs from the overlap table in the type and in the wording for the same subsystem and for the
// partner. The lines for an exclusive or non-exclusive starter are the same.
const TEOverlapTexts TE_CONCURRENT_SEQUENCES = {
    "CONCURRENT_SEQS",
    "Concurrent experiment sequence %s",
    "Concurrent sub-system %s sequence %s",
    "Exclusive experiment sequence %s",
    "Exclusive sub-system %s sequence %s",
    "Non-exclusive experiment sequence %s",
    "Non-exclusive sub-system %s sequence %s",
    "Concurrent with exclusive experiment",
    "Concurrent with exclusive sub-system %s",
    "Concurrent with experiment sequence",
    "Concurrent with sub-system %s sequence"};

const TEOverlapTexts TE_OVERLAPPING_COMMANDS = {
    "EXP_CMDS_OVERLAP",
    "Overlapping experiment command %s",
    "Overlapping sub-system %s command %s",
    "Exclusive experiment command %s",
    "Exclusive sub-system %s command %s",
    "Non-exclusive experiment command %s",
    "Non-exclusive sub-system %s command %s",
    "Overlapping with exclusive experiment",
    "Overlapping with exclusive sub-system %s",
    "Overlapping with experiment command",
    "Overlapping with sub-system %s command"};

const TEOverlapTexts TE_CONCURRENT_COMMANDS = {
    "CONCURRENT_CMDS",
    "Concurrent experiment command %s",
    "Concurrent sub-system %s command %s",
    "Exclusive experiment command %s",
    "Exclusive sub-system %s command %s",
    "Non-exclusive experiment command %s",
    "Non-exclusive sub-system %s command %s",
    "Concurrent with exclusive experiment",
    "Concurrent with exclusive sub-system %s",
    "Concurrent with experiment command",
    "Concurrent with sub-system %s command"};

// The text about a subsystem: the experiment form takes the action label, the subsystem form
// the subsystem label and then the action label (either may be absent from the format).
void TEFormatSubSystemText(char* text, size_t size, const TESubSystem_t* subSystem, const char* experimentFormat,
                           const char* subSystemFormat, const char* actionLabel)
{
    if (subSystem->isExperiment) {
        snprintf(text, size, experimentFormat, actionLabel);
    } else {
        // The subsystem comes before the action, so the formats must keep that order. An argument
        // that a format does not use is ignored, which lets the partner texts leave the action
        // out.
        snprintf(text, size, subSystemFormat, subSystem->subSystemLabel, actionLabel);
    }
}

void TECheckSubSystemCounter(const TEAction_t* action, const int32_t* counter, const TEOverlapTexts& texts)
{
    const TESubSystem_t* subSystem = TESubSystemList[action->subSystemIndex];
    char text[QUOR_MAX_LINE_LENGTH];
    // The starting action is itself one of the count, so 1 means that it is alone and 2 that
    // another one is there.
    if (counter[action->subSystemIndex] >= 2) {
        TEFormatSubSystemText(text, sizeof(text), subSystem, texts.sameExperiment, texts.sameSubSystem,
                              action->actionLabel);
        TEReportActionConflict(action, texts.type, text, TE_CONFLICT_ERROR);
    }
    // The partners were linked by TELinkExclusiveSubSystems: same experiment, and at least one of
    // the two exclusive.
    for (int32_t i = 0; i < subSystem->nrOfExclusive; i++) {
        const int32_t partnerIndex = subSystem->exclusiveWith[i];
        // Here one action is enough for a conflict, since the starting action is counted in its
        // own subsystem and not in the partner's.
        if (counter[partnerIndex] <= 0) {
            continue;
        }
        if (subSystem->exclusive) {
            TEFormatSubSystemText(text, sizeof(text), subSystem, texts.exclusiveExperiment, texts.exclusiveSubSystem,
                                  action->actionLabel);
        } else {
            TEFormatSubSystemText(text, sizeof(text), subSystem, texts.nonExclusiveExperiment,
                                  texts.nonExclusiveSubSystem, action->actionLabel);
        }
        TEReportActionConflict(action, texts.type, text, TE_CONFLICT_ERROR);
        const TESubSystem_t* partner = TESubSystemList[partnerIndex];
        // A starter that is not exclusive always has an exclusive partner, so the plain partner
        // texts appear only for an exclusive starter.
        if (partner->exclusive) {
            TEFormatSubSystemText(text, sizeof(text), partner, texts.partnerExclusiveExperiment,
                                  texts.partnerExclusiveSubSystem, nullptr);
        } else {
            TEFormatSubSystemText(text, sizeof(text), partner, texts.partnerExperiment, texts.partnerSubSystem,
                                  nullptr);
        }
        // Follows the error at once, as the second half of the message: the error names the
        // starter, this line the subsystem it collides with.
        TEReportActionConflict(action, texts.type, text, TE_CONFLICT_INFO);
    }
}

}  // namespace

void TECheckOverlappingSequences(TEAction_t* action)
{
    TECheckSubSystemCounter(action, TENrOfRunningSequences, TE_OVERLAPPING_SEQUENCES);
}

// The executed counters return to zero at every step, so a count of 2 means two starts within one
// step, even if the first has already ended.
void TECheckMultipleSequences(TEAction_t* action)
{
    TECheckSubSystemCounter(action, TENrOfExecutedSequences, TE_CONCURRENT_SEQUENCES);
}

void TECheckOverlappingCommands(TEAction_t* action)
{
    TECheckSubSystemCounter(action, TENrOfRunningCommands, TE_OVERLAPPING_COMMANDS);
}

void TECheckMultipleCommands(TEAction_t* action)
{
    TECheckSubSystemCounter(action, TENrOfExecutedCommands, TE_CONCURRENT_COMMANDS);
}

void TECheckBlockingModelling(TEAction_t* action)
{
    const int32_t subSystem = action->subSystemIndex;
    char text[QUOR_MAX_LINE_LENGTH];
    // The count is raised inside the test, so it goes up whether or not a conflict is reported.
    // TEDecrementRunningCounters takes it back when the action ends.
    if (++TENrOfRunningModelling[subSystem] >= 2) {
        TEFormatSubSystemText(text, sizeof(text), TESubSystemList[subSystem],
                              "Overlapping experiment modelling (blocking) %s",
                              "Overlapping sub-system %s modelling (blocking) %s", action->actionLabel);
        TEReportActionConflict(action, "EXP_MODELLING_OVERLAP", text, TE_CONFLICT_ERROR);
    }
    // Independent of the test above: a second start in the step while the first still runs reports
    // both conflicts.
    if (++TENrOfExecutedModelling[subSystem] > 1) {
        TEFormatSubSystemText(text, sizeof(text), TESubSystemList[subSystem],
                              "Concurrent experiment modelling (blocking) %s",
                              "Concurrent sub-system %s modelling (blocking) %s", action->actionLabel);
        TEReportActionConflict(action, "CONCURRENT_MODELLING", text, TE_CONFLICT_ERROR);
    }
}

void TECheckAddOBCPRunningAction(TEAction_t* action)
{
    // Counted even when no maximum is defined, because the end of an OBCP always lowers the
    // counter.
    TENrOfRunningOBCPs++;
    CRSettingValue_t maximum = {};
    // The type is checked before the number is read. With a maximum of 2, the third OBCP gives the
    // conflict, and TEReportOBCPRecovery answers it when the count is back at 2.
    if (CRGetResourceValue(MAX_OBCP_EXEC, nullptr, &maximum, nullptr) && maximum.valueType == CR_VALUE_UNSIGNED &&
        static_cast<uint32_t>(TENrOfRunningOBCPs) > maximum.uintValue) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Exceeded maximum %u OBCPs (actual %u)", maximum.uintValue,
                 static_cast<uint32_t>(TENrOfRunningOBCPs));
        TEReportActionConflict(action, "MAX_OBCP_COUNT", text, TE_CONFLICT_ERROR);
    }
}
