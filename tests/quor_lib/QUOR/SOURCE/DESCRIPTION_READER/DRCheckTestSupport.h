// Set-up of the tests of the checks on a completed description: the configuration's default
// settings, a description read from a few lines, and values written as in a description.
#ifndef DR_CHECK_TEST_SUPPORT_H
#define DR_CHECK_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "DRKeywordTestSupport.h"
#include "QUORStringUtils.h"

class DRCheckTest : public DRKeywordTest {
protected:
    void SetUp() override
    {
        DRKeywordTest::SetUp();
        CRInitialiseSyntaxData();
    }

    void TearDown() override
    {
        DRKeywordTest::TearDown();
        CRInitialiseSyntaxData();
    }

    static void SetSetting(int setting, int on) { CRSetting[setting].value.boolValue = on; }

    // Reads the lines into a completed description; reading them must give no message.
    void Describe(const std::vector<std::string> &lines)
    {
        Lines(lines);
        DRCompleteSyntaxData();
        ASSERT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    }

    // The first parameter of experiment EXP with the label, bound to an action or not.
    static DRParameter_s *Parameter(const char *label)
    {
        DRExperiment_t *experiment = DRGetExperimentL("EXP");
        for (int i = 0; experiment != nullptr && i < experiment->nrOfParameters; i++) {
            if (QUORCompareLabels(experiment->parameter[i]->label, label)) {
                return experiment->parameter[i];
            }
        }
        return nullptr;
    }

    // The messages since the last call, which empties the buffer.
    static std::vector<DRMessage> TakeMessages()
    {
        std::vector<DRMessage> messages = DRBufferedMessages();
        DRResetErrorBuffer();
        return messages;
    }
};

// A value as written in a description: a label (or a string) with an optional unit and
// RAW/ENG qualifier.
inline DRParamValue_t DRWrittenValue(const char *text, const char *unit = nullptr, int rawEng = 0, int isString = 0)
{
    DRParamValue_t value = {};
    snprintf(value.text, sizeof(value.text), "%s", text);
    value.isString = isString;
    value.rawEng = rawEng;
    if (unit != nullptr) {
        value.hasUnit = 1;
        snprintf(value.unit, sizeof(value.unit), "%s", unit);
    }
    return value;
}

#endif
