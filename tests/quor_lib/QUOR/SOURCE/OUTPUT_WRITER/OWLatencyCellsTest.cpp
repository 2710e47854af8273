/*
 * Checks how latency records become report cells, first for the record of a single store and then
 * for the largest latency over several stores. Both tests run a table of cases, each giving the
 * records, the minus setting and the expected text, minus flag and legend, through one shared
 * comparison. The records come from small builders, so a case reads as a delay in days.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OWLatencyCells.h"
#include "OWLatencyRecords.h"

namespace {

using owtest::Complete;
using owtest::Estimate;
using owtest::kDay;
using owtest::Nothing;
using owtest::Pending;

struct CellCase {
    std::vector<TELatencyPeriod_t> records;
    int writeMinus;
    const char *text;
    int minus;
    int legend;
};

// Adds the row to the failure message, because all cases fail at the same three expectations.
void ExpectCell(const OWLatencyCell_t &cell, const CellCase &c, size_t row)
{
    EXPECT_STREQ(cell.text, c.text) << "case " << row;
    EXPECT_EQ(cell.minus, c.minus) << "case " << row;
    EXPECT_EQ(cell.legend, c.legend) << "case " << row;
}

TEST(OWLatencyCellsTest, StoreCellByItsRecord)
{
    // Days are cut, not rounded: 2.9 days print as 2. With writeMinus 0 an estimate gets the plain
    // value legend and no minus.
    const std::vector<CellCase> cases = {
        {{Complete(2.9 * kDay)}, 1, "2", 0, OW_LEGEND_VALUE},
        {{Pending()}, 1, "+", 0, OW_LEGEND_PENDING},
        {{Estimate(3.0 * kDay)}, 1, "3", 1, OW_LEGEND_ESTIMATE},
        {{Estimate(3.0 * kDay)}, 0, "3", 0, OW_LEGEND_VALUE},
        {{Nothing()}, 1, "-", 1, OW_LEGEND_NONE_MINUS},
        {{Nothing()}, 0, "-", 0, OW_LEGEND_NONE},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        ExpectCell(OWStoreLatencyCell(&cases[i].records[0], cases[i].writeMinus), cases[i], i);
    }
    // A null record gives the same cell as an empty one without the minus.
    const CellCase none = {{}, 0, "-", 0, OW_LEGEND_NONE};
    ExpectCell(OWStoreLatencyCell(nullptr, 0), none, cases.size());
}

// The walk over the included stores keeps the largest latency and marks it as estimated only
// when an estimate on a later day than every measured latency decides it.
TEST(OWLatencyCellsTest, MaximumWalksTheIncludedStores)
{
    // The comparison is by whole days: an estimate of 2.5 days against a measured 2.0 stays on day
    // 2, so the cell is not marked, while 5.0 against 2.0 is.
    const std::vector<CellCase> cases = {
        {{Complete(2.0 * kDay), Nothing()}, 1, "2", 0, OW_LEGEND_VALUE},
        {{Complete(2.0 * kDay), Estimate(5.0 * kDay)}, 1, "5", 1, OW_LEGEND_ESTIMATE},
        {{Complete(2.0 * kDay), Estimate(2.5 * kDay)}, 1, "2", 0, OW_LEGEND_VALUE},
        {{Estimate(2.5 * kDay), Complete(2.2 * kDay)}, 1, "2", 0, OW_LEGEND_VALUE},
        {{Estimate(4.0 * kDay), Complete(1.0 * kDay)}, 1, "4", 1, OW_LEGEND_ESTIMATE},
        {{Estimate(4.0 * kDay)}, 0, "4", 0, OW_LEGEND_VALUE},
        {{Pending(), Nothing()}, 1, "+", 0, OW_LEGEND_PENDING},
        {{Nothing(), Pending()}, 1, "+", 0, OW_LEGEND_PENDING},
        {{Nothing(), Nothing()}, 1, "-", 1, OW_LEGEND_NONE_MINUS},
        {{Nothing()}, 0, "-", 0, OW_LEGEND_NONE},
        {{Pending(), Complete(6.0 * kDay)}, 1, "6", 0, OW_LEGEND_VALUE},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        std::vector<const TELatencyPeriod_t *> records;
        for (const TELatencyPeriod_t &record : cases[i].records) {
            records.push_back(&record);
        }
        ExpectCell(OWMaximumLatencyCell(records.data(), static_cast<int32_t>(records.size()), cases[i].writeMinus),
                   cases[i], i);
    }
}

}  // namespace
