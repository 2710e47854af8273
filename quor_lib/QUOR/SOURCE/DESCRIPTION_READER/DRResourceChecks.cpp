// The resource role of a parameter: which types each resource needs, the unit it implies,
// and the value definitions of store and flag resources on engineering TEXT parameters.
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRParameterChecks.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

namespace {

// Resources grouped by the types they need.
typedef enum {
    DR_NEEDS_UINT_INT,   // raw UINT or INT, no engineering type
    DR_NEEDS_TIME,       // raw TIME, no engineering type
    DR_NEEDS_STORE,      // raw ENUM or UINT, engineering none or TEXT
    DR_NEEDS_PRIORITY,   // raw ENUM or UINT, no engineering type
    DR_NEEDS_LABEL,      // raw STRING or engineering TEXT, not both
    DR_NEEDS_FLAG,       // raw BOOL, ENUM or UINT, engineering none or TEXT
    DR_NEEDS_DATE_TIME,  // raw DATE or TIME, no engineering type
    DR_NEEDS_REAL        // engineering REAL, no raw type
} DRResourceNeed_t;

// Sent as a plain Info after the Error for store and flag resources, the two groups that accept an
// engineering TEXT type besides the raw one.
const char DR_OPTIONAL_TEXT[] = "Optional engineering TEXT param allowed";
// Takes the place of an Error format but has no %s, so the message does not name the resource.
const char DR_DUAL_TYPE[] = "Resources not allowed on dual raw|eng type";

// Maps a resource to the types it needs. A resource without a case here falls to the default and
// must stand on an engineering REAL parameter, so a new resource with other needs has to be added
// to one of the groups.
DRResourceNeed_t DRNeedOf(int resource)
{
    switch (resource) {
    case DR_RESOURCE_REPEAT:
    case DR_RESOURCE_PID_NUMBER:
    case DR_RESOURCE_PID_DEF:
    case DR_RESOURCE_FTS_INDEX:
        return DR_NEEDS_UINT_INT;
    case DR_RESOURCE_SEPARATION:
    case DR_RESOURCE_DELTA_TIME:
        return DR_NEEDS_TIME;
    case DR_RESOURCE_DATA_STORE:
    case DR_RESOURCE_PID_DATA_STORE:
    case DR_RESOURCE_FTS_DATA_STORE:
    case DR_RESOURCE_SOURCE_STORE:
    case DR_RESOURCE_TARGET_STORE:
    case DR_RESOURCE_DELETE_DATA_STORE:
        return DR_NEEDS_STORE;
    case DR_RESOURCE_PRIORITY:
    case DR_RESOURCE_VC_PRIORITY:
    case DR_RESOURCE_VC_STORE_PRIORITY:
        return DR_NEEDS_PRIORITY;
    case DR_RESOURCE_PID_MODULE:
    case DR_RESOURCE_PID_ACTION:
    case DR_RESOURCE_VIRTUAL_CHANNEL_ID:
    case DR_RESOURCE_VC_STORE_ID:
        return DR_NEEDS_LABEL;
    case DR_RESOURCE_PID_ENABLE_FLAG:
    case DR_RESOURCE_FTS_UPDATE_FLAG:
    case DR_RESOURCE_FTS_ENABLE_FLAG:
    case DR_RESOURCE_VC_ENABLE_FLAG:
    case DR_RESOURCE_VC_ENTRY_UPDATE_FLAG:
        return DR_NEEDS_FLAG;
    case DR_RESOURCE_START_TIME:
    case DR_RESOURCE_END_TIME:
        return DR_NEEDS_DATE_TIME;
    default:
        return DR_NEEDS_REAL;
    }
}

int DRIsOneOf(int type, int first, int second)
{
    return type == first || type == second;
}

// A type fault of a resource: its Error (a format naming the resource, or a fixed text) and
// the Info when there is one; a null error when the types fit.
struct DRResourceFault {
    const char *error;
    const char *info;
};

// Turns the outcome of a type test into a fault record: two null pointers when the types fit, else
// the given texts. The texts are string literals or file constants, so nothing has to be freed.
DRResourceFault DRFaultUnless(int fits, const char *error, const char *info)
{
    return fits ? DRResourceFault{nullptr, nullptr} : DRResourceFault{error, info};
}

// Tests the raw and engineering type of a parameter against one need. The error pointer alone
// tells the caller whether there is a fault; info may be null beside a set error.
DRResourceFault DRTypeFault(DRResourceNeed_t need, int raw, int eng)
{
    const int noEng = eng == DR_ENG_NOT_GIVEN;
    const int engNoneOrText = noEng || eng == DR_ENG_TEXT;
    switch (need) {
    case DR_NEEDS_UINT_INT:
        return DRFaultUnless(DRIsOneOf(raw, DR_RAW_UINT, DR_RAW_INT) && noEng, "Resource %s needs raw UINT|INT param",
                             nullptr);
    case DR_NEEDS_TIME:
        return DRFaultUnless(raw == DR_RAW_TIME && noEng, "Resource %s needs raw TIME param", nullptr);
    case DR_NEEDS_STORE:
        // Raw UINT with engineering TEXT fits, for example, while raw UINT with engineering REAL
        // gives both the Error and the Info about the optional TEXT.
        return DRFaultUnless(DRIsOneOf(raw, DR_RAW_ENUM, DR_RAW_UINT) && engNoneOrText,
                             "Resource %s needs raw ENUM|UINT param", DR_OPTIONAL_TEXT);
    case DR_NEEDS_PRIORITY:
        return DRFaultUnless(DRIsOneOf(raw, DR_RAW_ENUM, DR_RAW_UINT) && noEng, "Resource %s needs raw ENUM|UINT param",
                             nullptr);
    case DR_NEEDS_LABEL:
        // This has to come before the test below: raw STRING together with engineering TEXT would
        // satisfy that test, although a label may have just one of the two.
        if (raw != DR_RAW_NOT_GIVEN && !noEng) {
            return DRResourceFault{DR_DUAL_TYPE, nullptr};
        }
        // At most one type is given here, so a lone raw INT, a lone engineering REAL and a
        // parameter with no type end in this Error.
        return DRFaultUnless(raw == DR_RAW_STRING || eng == DR_ENG_TEXT, "Resource %s needs raw STRING or eng TEXT par",
                             nullptr);
    case DR_NEEDS_FLAG:
        return DRFaultUnless((DRIsOneOf(raw, DR_RAW_BOOL, DR_RAW_ENUM) || raw == DR_RAW_UINT) && engNoneOrText,
                             "Resource %s needs raw BOOL|ENUM|UINT param", DR_OPTIONAL_TEXT);
    case DR_NEEDS_DATE_TIME:
        return DRFaultUnless(DRIsOneOf(raw, DR_RAW_DATE, DR_RAW_TIME) && noEng, "Resource %s needs raw DATE|TIME param",
                             nullptr);
    default:
        // The order of the three tests picks the message. Without an engineering type the raw type
        // is blamed, then an engineering type other than REAL, and last a REAL that also has a raw
        // type.
        if (noEng) {
            return DRResourceFault{"Resource %s not allowed on raw type", nullptr};
        }
        if (eng != DR_ENG_REAL) {
            return DRResourceFault{"Resource %s only allowed on REAL type", nullptr};
        }
        return DRFaultUnless(raw == DR_RAW_NOT_GIVEN, DR_DUAL_TYPE, nullptr);
    }
}

const char *DRResourceLabel(int resource)
{
    return DRGetEnumLabelPriv(DR_ENUM_RESOURCE, resource);
}

// Answers 1 when the parameter may carry its resource, else 0 after the messages. The resource
// must not be DR_RESOURCE_NONE, since that would be judged as a resource needing REAL.
int DRCheckResourceTypes(const DRParameter_s *parameter, const char *experiment, const char *label)
{
    // A state parameter is refused whatever its types are, so this is settled before the types are
    // looked at.
    if (parameter->stateParameter == DR_STATE_PARAM_YES) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Resources not allowed on state parameter");
        DRReportParameterContext(experiment, label);
        return 0;
    }
    const DRResourceFault fault = DRTypeFault(DRNeedOf(parameter->resource), parameter->rawType, parameter->engType);
    if (fault.error == nullptr) {
        return 1;
    }
    // The Error comes first, then the Info that explains it, and the context of the parameter
    // closes the group.
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, fault.error, DRResourceLabel(parameter->resource));
    if (fault.info != nullptr) {
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, fault.info);
    }
    DRReportParameterContext(experiment, label);
    return 0;
}

// Answers 1 when the parameter has no unit or its unit can be converted for the resource, else 0
// after the messages.
int DRCheckResourceUnit(const DRParameter_s *parameter, const char *experiment, const char *label)
{
    const char *implied = DRImpliedUnit(parameter->resource);
    double converted = 0.0;
    // The conversion is called for its answer alone; the converted value is dropped. The implied
    // unit may be null, so it is replaced by an empty text before it is passed on.
    if (!parameter->hasUnit || QUORConvertValue(parameter->unit, implied != nullptr ? implied : "", &converted, 0.0)) {
        return 1;
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Unknown or incompatible parameter unit %s", parameter->unit);
    DRReportParameterContext(experiment, label);
    const char *resource = DRResourceLabel(parameter->resource);
    // The Info tells the two cases apart: the resource has a unit that the given one does not
    // match, or it has no unit at all.
    if (implied != nullptr) {
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Resource %s implies unit %s", resource, implied);
    } else {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Resource %s implies no parameter unit", resource);
    }
    return 0;
}

// A store or flag resource on an engineering TEXT parameter names its values by number.
int DRCheckResourceValueNumbers(const DRParameter_s *parameter, const char *experiment, const char *label)
{
    const DRResourceNeed_t need = DRNeedOf(parameter->resource);
    // Other resources, and store or flag resources without an engineering TEXT type, have nothing
    // to check here and pass.
    if ((need != DR_NEEDS_STORE && need != DR_NEEDS_FLAG) || parameter->engType != DR_ENG_TEXT) {
        return 1;
    }
    const char *resource = DRResourceLabel(parameter->resource);
    // Without value definitions no text could be turned into a number, so an empty list is an
    // Error and does not pass as a loop without findings.
    if (parameter->nrOfValues == 0) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Explicit parameter values shall be defined");
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "For %s param with TEXT type defined", resource);
        DRReportParameterContext(experiment, label);
        return 0;
    }
    for (int i = 0; i < parameter->nrOfValues; i++) {
        const DRParamValueDef_t *definition = parameter->value[i];
        // A definition with a number but no text passes. The first text without a number ends the
        // check, so one Error is reported however many such texts follow.
        if (definition->hasText && !definition->hasNumber) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Parameter eng value %s has no raw value",
                                definition->text);
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Raw value required for %s parameter", resource);
            DRReportParameterContext(experiment, label);
            return 0;
        }
    }
    return 1;
}

}  // namespace

// The unit a resource implies, or null for none.
const char *DRImpliedUnit(int resource)
{
    // The answers are string literals that the caller must not free. DRCheckResourceUnit uses them
    // both for the conversion and in its Info text, so a changed spelling affects both.
    switch (resource) {
    case DR_RESOURCE_DURATION:
    case DR_RESOURCE_MIN_DURATION:
        return "seconds";
    case DR_RESOURCE_DATA_STORE_PACKET_SIZE:
    case DR_RESOURCE_AVG_DATA_VOLUME:
    case DR_RESOURCE_PEAK_DATA_VOLUME:
    case DR_RESOURCE_LOW_DATA_VOLUME:
    case DR_RESOURCE_ALL_DATA_VOLUME:
    case DR_RESOURCE_FTS_DATA_VOLUME:
    case DR_RESOURCE_TRANSFER_VOLUME:
    case DR_RESOURCE_DELETE_VOLUME:
    case DR_RESOURCE_VC_DATA_VOLUME:
        return "bytes";
    case DR_RESOURCE_AVG_POWER_INCREASE:
    case DR_RESOURCE_PEAK_POWER_INCREASE:
    case DR_RESOURCE_LOW_POWER_INCREASE:
    case DR_RESOURCE_ALL_POWER_INCREASE:
        return "Watts";
    case DR_RESOURCE_AVG_DATA_RATE_INCREASE:
    case DR_RESOURCE_PEAK_DATA_RATE_INCREASE:
    case DR_RESOURCE_LOW_DATA_RATE_INCREASE:
    case DR_RESOURCE_ALL_DATA_RATE_INCREASE:
        return "bits/sec";
    default:
        return nullptr;
    }
}

// Checks the resource of a parameter and takes it away when a check fails, so that later code sees
// DR_RESOURCE_NONE instead of a resource on an unfit parameter.
void DRCheckParameterResource(DRParameter_s *parameter, const char *experiment, const char *label)
{
    if (parameter->resource == DR_RESOURCE_NONE) {
        return;
    }
    // The checks stop at the first failure, so one cause is reported. A data store resource on raw
    // UINT and engineering TEXT without a unit passes the first two and fails the third when it
    // has no values. The resource is cleared only afterwards because the messages name it.
    if (!DRCheckResourceTypes(parameter, experiment, label) || !DRCheckResourceUnit(parameter, experiment, label) ||
        !DRCheckResourceValueNumbers(parameter, experiment, label)) {
        parameter->resource = DR_RESOURCE_NONE;
    }
}
