// The configuration reader on a "quor.cfg" read from a scratch base directory, its cross-check
// against an empty description, and the queries over what it read: settings, file name
// templates, planning periods and orbits, and resources stepped over time.
#include "CRDataChecker.h"
#include "CRErrorHandler.h"
#include "CRPlanningPeriods.h"
#include "CRResources.h"
#include "ConfigReader.h"
#include "FuzzSupport.h"

namespace {

// Dates are in seconds here, so adding this moves a date on by one day.
constexpr double kSecondsPerDay = 86400.0;
constexpr int kResourceSteps = 8;

// The answers are dropped: the calls matter only for the code they run. Templates the input left
// undefined are skipped before a name is built.
void querySettingsAndTemplates()
{
    for (int i = 0; i < CR_NR_OF_SETTINGS; i++) {
        CRSettingValue_t value = {};
        CRGetSetting(i, &value);
    }
    char fileName[CR_TEMPLATE_LENGTH];
    for (int type = 0; type < CR_NR_OF_TEMPLATES; type++) {
        if (CRFileTemplateDefined(type)) {
            CRGetFileNameString(type, 1, 22, 333, 4, 55555, 'P', 6, 7, 'U', 'V', "EXP", 2024, 9, fileName);
        }
    }
    for (int file = 0; file < CR_NR_OF_OUTPUT_FILES; file++) {
        CRGetOutputFileWritten(file);
    }
}

void queryPeriodsAndOrbits()
{
    const double first = CRDefListStartDate;
    // One second before the list, its start, a day later, its end, and zero. Numbers found for
    // dates outside the list go into the look-ups below unchecked.
    const double dates[] = {first - 1.0, first, first + kSecondsPerDay, CRDefListEndDate, 0.0};
    for (double date : dates) {
        CRGetOrbitNumber(date);
        const int mtp = CRGetMTPNumber(date);
        const int cp = CRGetCPNumber(date);
        CRGetMTPStartDate(mtp);
        CRGetMTPEndOrbit(mtp);
        CRGetCPStartNumber(mtp);
        CRGetCPOrbitEndDate(cp);
    }
    // Visits at most four orbits, however many were read: from first orbit 100, ten orbits give
    // 100 to 103, two give 100 and 101, none gives no call.
    for (int orbit = CRFirstOrbit; orbit < CRFirstOrbit + CRNrOfOrbits && orbit < CRFirstOrbit + 4; orbit++) {
        CRGetOrbitPeriDate(orbit);
    }
}

// The date is set before each time step, running from the list's start to seven days after it
// (steps 0 to 7). It goes back to zero at the end, so the next input does not begin with this
// one's date.
void stepResources()
{
    ConfigReaderReset();
    for (int step = 0; step < kResourceSteps; step++) {
        CRCurrentDateTime = CRDefListStartDate + step * kSecondsPerDay;
        ConfigReaderTimeStep();
        for (int resource = 0; resource < CR_NR_OF_RESOURCES; resource++) {
            CRSettingValue_t value = {};
            CRGetResourceValue(resource, nullptr, &value, nullptr);
        }
    }
    CRCurrentDateTime = 0.0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    quorfuzz::loadEngineUnits();
    return 0;
}

// The early return leaves only the lambda, so the cleanup below runs after a rejected
// configuration and an aborted call too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quorfuzz::runInput([&] {
        quorfuzz::writeScratchFile("quor.cfg", data, size);
        CRSetErrorFile(quorfuzz::discardStream());
        ConfigReaderSetBaseDir(quorfuzz::scratchFolder().c_str());
        if (ConfigReaderInitialise() >= QUOR_ERROR) {
            return;
        }
        ConfigReaderCrossCheck(1, 0);
        querySettingsAndTemplates();
        queryPeriodsAndOrbits();
        stepResources();
    });
    ConfigReaderCleanup();
    return 0;
}
