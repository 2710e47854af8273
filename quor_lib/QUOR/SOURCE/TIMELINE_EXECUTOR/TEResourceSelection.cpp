/*
 * Picks a resource figure from its candidate sources, checks it, and turns a condition that lasts
 * over many steps into one raised and one recovered conflict. For a data rate, TESelectRateFigure
 * comes first and stores the source, the value and the invalid flag through the pointers in the
 * figure record. The caller then scales the value and passes it to TECheckRateLimit, which reads
 * the stored source again and goes on to TECheckFigureLimit. The flags and maxima behind those
 * pointers have to outlive the step, because they are the sole memory of what was already
 * reported. The other functions book averages on the upload or download side, copy step figures
 * and look up parameter values and indexes.
 */
#include "TEResourceSelection.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "InputReader.h"
#include "QUORStringUtils.h"
#include "TEActionHandler.h"
#include "TEActionValues.h"
#include "TEErrorHandler.h"
#include "TEStateParameters.h"
#include "TimelineExecutor.h"

// A factor given directly or by a state parameter's current real value.
static double TEFactorValue(double described, int32_t paramIndex)
{
    // A valid index takes precedence over the described number. An index of -2, meaning that no
    // parameter was given, fails the test and the described factor is used. The real member is
    // read as it is, without the conversion by type that TEStateParamNumber performs.
    if (paramIndex >= 0 && paramIndex < TENrOfStateParams) {
        return TEStateParam[paramIndex]->value.realValue;
    }
    return described;
}

double TEExpPowerFactor(const TEExperiment_t* experiment)
{
    const DRExperiment_t* described = experiment->drExperiment;
    // An experiment without a description gets the neutral factor 1.0, so its averages stay
    // unscaled.
    return described == nullptr ? 1.0 : TEFactorValue(described->powerFactor, described->powerFactorParamIndex);
}

double TEExpDataRateFactor(const TEExperiment_t* experiment)
{
    const DRExperiment_t* described = experiment->drExperiment;
    return described == nullptr ? 1.0
                                : TEFactorValue(described->dataRateFactor, described->dataRateFactorParamIndex);
}

int32_t TESelectSourceValue(TEStateValue* const candidates[TE_NR_OF_SOURCES], const int32_t order[TE_NR_OF_SOURCES],
                            double* value)
{
    // With the order profile, modelling, none, none (2, 3, 4, 4) and just the modelled candidate
    // defined, the first pass finds the profile undefined and the second returns 3.
    for (int32_t i = 0; i < TE_NR_OF_SOURCES; i++) {
        const int32_t source = order[i];
        // TE_SOURCE_NONE is 4, one past the last candidate, so the range has to be tested before
        // the array is indexed.
        if (source < 0 || source >= TE_NR_OF_SOURCES) {
            break;
        }
        const TEStateValue* candidate = candidates[source];
        // Being defined is the sole criterion: 0.0 or a negative number is selected too, and
        // judging it is left to the caller. When nothing is defined *value is not written, so
        // callers preset it.
        if (candidate != nullptr && candidate->defined) {
            *value = candidate->value;
            return source;
        }
    }
    return TE_SOURCE_NONE;
}

void TEReportInvalidFigure(const TEExperiment_t* experiment, const char* type, const char* text, int32_t source,
                           int32_t* invalid)
{
    // One flag covers all kinds of invalidity of a figure. If a rate goes from negative to
    // unmapped without a valid step in between, no second conflict is raised.
    if (*invalid) {
        return;
    }
    char using_[TE_CONFLICT_TEXT_LENGTH];
    snprintf(using_, sizeof(using_), "Using %s resource value", TE_SOURCE_TEXT[source]);
    TEReportConflict(experiment->label, type, text, TE_DATA_FLOW_GROUP, TE_CONFLICT_ERROR, 0);
    TEReportConflict(experiment->label, "RESOURCE_VALUE", using_, TE_DATA_FLOW_GROUP, TE_CONFLICT_INFO, 0);
    *invalid = 1;
}

void TERecoverInvalidFigure(const TEExperiment_t* experiment, const char* type, const char* text, int32_t* invalid)
{
    if (!*invalid) {
        return;
    }
    TEReportConflict(experiment->label, type, text, TE_DATA_FLOW_GROUP, TE_CONFLICT_INFO, 1);
    *invalid = 0;
}

// "<head> (<word>) value <number> [<unit>]".
static void TEReportLimitFigure(const TEExperiment_t* experiment, const TELimitText* text, const char* type,
                                const char* head, int32_t source, double value, int32_t recovered)
{
    char number[QUOR_REAL_TEXT_LENGTH];
    QUORFormatGeneralValue(number, value);
    char message[TE_CONFLICT_TEXT_LENGTH];
    snprintf(message, sizeof(message), "%s (%s) value %s [%s]", head, TE_SOURCE_TEXT[source], number, text->unit);
    TEReportConflict(experiment->label, type, message, text->group, TE_CONFLICT_INFO, recovered);
}

// A tolerance keeps rounding differences from counting as violations. A power limit of 100 is
// exceeded above 100.005. A rate must pass both margins: for a limit of 1000 the absolute one
// decides (above 1000.5), for 1000000 the relative one does (above 1000005); the two are equal at
// 100000.
static int32_t TEExceedsLimit(double value, double limit, int32_t isPower)
{
    if (isPower) {
        return value > limit + 0.005;
    }
    return value > limit + 0.5 && value > limit * 1.000005;
}

// "<heading> <source> exceeds <limit source>".
static void TELimitConflictText(char* conflict, size_t size, const TELimitText* text, int32_t source,
                                int32_t limitSource)
{
    snprintf(conflict, size, "%s %s exceeds %s", text->heading, TE_SOURCE_TEXT[source], TE_SOURCE_TEXT[limitSource]);
}

void TECheckFigureLimit(const TEExperiment_t* experiment, const TELimitText* text, const TEFigureLimit* limit,
                        const TEStateValue* limitValue, int32_t taken, double value, int32_t source)
{
    char conflict[TE_CONFLICT_TEXT_LENGTH];
    // The range test also keeps TE_SOURCE_NONE from counting as a limit, so a figure without a
    // limit source can never raise a conflict here.
    const int32_t hasLimit = limit->limitSource >= 0 && limit->limitSource < TE_NR_OF_SOURCES &&
                             limitValue != nullptr && limitValue->defined;
    // If the figure is not taken or the limit value disappears, control falls through to the
    // recovery below, just as when the value drops under the limit. For a power limit of 100 and
    // the values 110, 120, 115 and 90, the conflict is raised at 110, the maximum becomes 120, 115
    // changes nothing and 90 recovers it with 120.
    if (taken && hasLimit && TEExceedsLimit(value, limitValue->value, text->isPower)) {
        if (!*limit->exceeded) {
            TELimitConflictText(conflict, sizeof(conflict), text, source, limit->limitSource);
            TEReportConflict(experiment->label, text->type, conflict, text->group, TE_CONFLICT_ERROR, 0);
            TEReportLimitFigure(experiment, text, "LIMIT_VALUE", "Limit", limit->limitSource, limitValue->value, 0);
            *limit->exceeded = 1;
            *limit->maxValue = value;
            *limit->maxTime = TECurrentDateTime - IRGetTimelineRefDate();
            // Called when the violation begins, not on the later steps while it lasts.
            TEMarkProfileConflict();
        } else if (value > *limit->maxValue) {
            *limit->maxValue = value;
            *limit->maxTime = TECurrentDateTime - IRGetTimelineRefDate();
        }
        return;
    }
    // Without a raised conflict there is nothing to recover, and the function ends silently.
    if (*limit->exceeded) {
        TELimitConflictText(conflict, sizeof(conflict), text, source, limit->limitSource);
        TEReportConflict(experiment->label, text->type, conflict, text->group, TE_CONFLICT_INFO, 1);
        TEReportLimitFigure(experiment, text, "MAXIMUM_VALUE", "Maximum", source, *limit->maxValue, 1);
        *limit->exceeded = 0;
    }
}

// "<prefix>_DR_<kind>".
static void TERateFigureType(char* type, size_t size, const TERateFigure* figure, const char* kind)
{
    snprintf(type, size, "%s_DR_%s", figure->typePrefix, kind);
}

// The figure's name inside a text, or heading one (its first letter a capital).
static std::string TERateFigureName(const TERateFigure* figure, int32_t heading)
{
    std::string name = std::string(figure->kind) + " " +
                       (figure->label != nullptr ? std::string(figure->label) : std::to_string(figure->number));
    if (heading) {
        // toupper is undefined for negative arguments, which a plain char can yield for letters
        // outside ASCII, hence the cast to unsigned char.
        name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

// Recovers the figure's invalid-figure conflict; its texts are made only when it was raised.
static void TERecoverRateFigure(const TEExperiment_t* experiment, const TERateFigure* figure)
{
    if (!*figure->invalid) {
        return;
    }
    char type[TE_CONFLICT_LABEL_LENGTH];
    TERateFigureType(type, sizeof(type), figure, "INVALID");
    char text[TE_CONFLICT_TEXT_LENGTH];
    snprintf(text, sizeof(text), "Invalid data rate in %s", TERateFigureName(figure, 0).c_str());
    TERecoverInvalidFigure(experiment, type, text, figure->invalid);
}

int32_t TESelectRateFigure(const TEExperiment_t* experiment, const TERateFigure* figure, double* value)
{
    *value = 0.0;
    *figure->source = TESelectSourceValue(figure->candidates, figure->order, value);
    const int32_t source = *figure->source;
    // Having no defined value is not an error: the figure becomes undefined and an earlier
    // conflict about it is recovered.
    if (source == TE_SOURCE_NONE) {
        TECheckStateValue(figure->value, 0, 0.0);
        TERecoverRateFigure(experiment, figure);
        return 0;
    }
    char type[TE_CONFLICT_LABEL_LENGTH];
    char text[TE_CONFLICT_TEXT_LENGTH];
    // A negative value does not make the search go on to the next source. With an envelope of -5
    // ahead of a profile of 10, the figure becomes undefined and 10 is not used.
    if (*value < 0.0) {
        char number[QUOR_REAL_TEXT_LENGTH];
        QUORFormatGeneralValue(number, *value);
        TERateFigureType(type, sizeof(type), figure, "NEGATIVE");
        snprintf(text, sizeof(text), "Negative data rate %s in %s", number, TERateFigureName(figure, 0).c_str());
        TEReportInvalidFigure(experiment, type, text, source, figure->invalid);
        TECheckStateValue(figure->value, 0, 0.0);
        return 0;
    }
    const int32_t unmappedAllowed = figure->modelledMayBeUnmapped && source == TE_SOURCE_MODELLING;
    // A rate of exactly 0 passes on an unmapped route, since there is nothing to carry.
    if (*value > 0.0 && figure->unmapped && !unmappedAllowed) {
        TERateFigureType(type, sizeof(type), figure, "UNMAPPED");
        snprintf(text, sizeof(text), "Unmapped data rate in %s", TERateFigureName(figure, 0).c_str());
        TEReportInvalidFigure(experiment, type, text, source, figure->invalid);
        TECheckStateValue(figure->value, 0, 0.0);
        return 0;
    }
    TERecoverRateFigure(experiment, figure);
    // The value is tracked here before any factor is applied.
    TECheckStateValue(figure->value, 1, *value);
    return 1;
}

void TECheckRateLimit(const TEExperiment_t* experiment, const TERateFigure* figure, int32_t taken, double value)
{
    const int32_t limitSource = figure->limit.limitSource;
    // The cap is taken from the same candidates the figure was chosen from, so the limit source
    // has to be in range before it is used as an index.
    const TEStateValue* limitValue =
        limitSource >= 0 && limitSource < TE_NR_OF_SOURCES ? figure->candidates[limitSource] : nullptr;
    // Nothing to raise or recover: the texts are not needed.
    if (!*figure->limit.exceeded &&
        (!taken || limitValue == nullptr || !limitValue->defined || !TEExceedsLimit(value, limitValue->value, 0))) {
        return;
    }
    char type[TE_CONFLICT_LABEL_LENGTH];
    TERateFigureType(type, sizeof(type), figure, "LIMIT");
    // Kept in a named string because limitText stores just the pointer from c_str(), which must
    // stay valid until the check has returned.
    const std::string heading = TERateFigureName(figure, 1) + " data rate";
    const TELimitText limitText = {type, heading.c_str(), TE_DATA_FLOW_GROUP, "bits/sec", 0};
    // Reads the source that TESelectRateFigure stored, so that call has to come first in the step.
    TECheckFigureLimit(experiment, &limitText, &figure->limit, limitValue, taken, value, *figure->source);
}

double TEStateParamNumber(int32_t paramIndex, int32_t errorCode)
{
    // The next statement uses paramIndex as an index, so this check depends on
    // TEReportInternalError not returning.
    if (paramIndex < 0 || paramIndex >= TENrOfStateParams) {
        TEReportInternalError(errorCode);
    }
    const DRParamValue_t* value = &TEStateParam[paramIndex]->value;
    return TENumericParamValue(value, errorCode);
}

int32_t TEGetExperimentIndex(const TEExperiment_t* experiment)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        // Compares addresses, so a copy of an experiment record is not found.
        if (TEExperiment[i] == experiment) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

int32_t TEHasLocalMemory(const TEExperiment_t* experiment)
{
    return experiment->drExperiment != nullptr && experiment->drExperiment->localMemory > 0.0;
}

void TEAddRoutedAverage(TEExperiment_t* experiment, const TEFlowData* route, double average,
                        int32_t downloadKindsOnly)
{
    // Tested before the memory rule, so an average bound for a housekeeping store never reaches
    // the download side.
    if (route->toHKStore) {
        if (experiment->defaultToHKStore) {
            experiment->dataRate.average += average;
        }
        return;
    }
    const int32_t downloadKind = route->kind == TE_FLOW_OUT_OF_LOCAL || route->kind == TE_FLOW_DIRECT;
    // The average is added to what is already there, so the figures must be reset before the
    // routes of a step are booked. With a local memory, a route of another kind carrying 500 adds
    // it to downloadRate when downloadKindsOnly is 0 and to dataRate when it is 1.
    if (TEHasLocalMemory(experiment) && (!downloadKindsOnly || downloadKind)) {
        experiment->downloadRate.average += average;
    } else {
        experiment->dataRate.average += average;
    }
}

void TESaveExpResources(const TEExperiment_t* experiment, TEResources_t* copy)
{
    copy->power = experiment->power;
    copy->dataRate = experiment->dataRate;
    copy->downloadRate = experiment->downloadRate;
    copy->memory = experiment->memory;
    copy->previousAccumulatedMemory = experiment->previousAccumulatedMemory;
    copy->accumulatedMemory = experiment->accumulatedMemory;
}

void TERestoreExpResources(TEExperiment_t* experiment, const TEResources_t* copy)
{
    experiment->power = copy->power;
    experiment->dataRate = copy->dataRate;
    experiment->downloadRate = copy->downloadRate;
}
