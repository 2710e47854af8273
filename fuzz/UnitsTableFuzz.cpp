// The units table reader on "units.def" files, then conversions between the units it read.
#include "FuzzSupport.h"
#include "QUORUnitUtils.h"

namespace {

constexpr int kUnitsConverted = 64;

void convertEveryUnit()
{
    // Caps the work at 64 units however long the table is; with no units the loop body never runs,
    // so no index is formed from count - 1.
    const int count = QUORNrOfUnitDefs < kUnitsConverted ? QUORNrOfUnitDefs : kUnitsConverted;
    for (int i = 0; i < count; i++) {
        const QUORUnitDef_t *entry = QUORUnitDef[i];
        double result = 0.0;
        // Pairs each unit with its mirror in the table: with count 3, unit 0 goes to 2, 1 to
        // itself and 2 to 0.
        QUORConvertValue(entry->unit, QUORUnitDef[count - 1 - i]->unit, &result, 1.5);
        QUORConvertValue("", entry->unit, &result, -2.0);
        QUORGetUnitInSet(entry->unit, QUORGetNrOfUnitsInSet(entry->unit) - 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quorfuzz::runInput([&] {
        quorfuzz::writeScratchFile("units.def", data, size);
        QUORUnitsSetErrorFile(quorfuzz::discardStream());
        QUORUnitsSetBaseDir(quorfuzz::scratchFolder().c_str());
        if (QUORUnitUtilsInitialise()) {
            convertEveryUnit();
        }
    });
    // Runs whether or not the initialisation succeeded, as the table is global and outlives this
    // input.
    QUORUnitUtilsCleanup();
    return 0;
}
