// Set-up of the tests that check timeline lines against the experiment descriptions: the
// configuration's default settings, the units of the description tests and a small description
// read from lines in memory.
#ifndef IR_DESCRIPTION_TEST_SUPPORT_H
#define IR_DESCRIPTION_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRSyntaxAnalyser.h"
#include "IRTestSupport.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

class IRDescriptionTest : public IRTest {
protected:
    void SetUp() override
    {
        IRTest::SetUp();
        QUORUnitsSetBaseDir(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/DESCRIPTION_READER/data");
        ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
        CRInitialiseSyntaxData();
        DRResetErrorBuffer();
        DRInitialiseSyntaxData();
    }

    void TearDown() override
    {
        DRFreeDescriptionRecords();
        DRCleanupErrorBuffer();
        QUORUnitUtilsCleanup();
        CRInitialiseSyntaxData();
        IRTest::TearDown();
    }

    // Reads description lines into a completed description; they must give no message.
    static void Describe(const std::vector<std::string>& lines)
    {
        DRComponentList_t components = {};
        DRKeywordLine_t line = {};
        int lineNumber = 1;
        for (const std::string& text : lines) {
            const int lineNumbers[] = {lineNumber++};
            const int lineStarts[] = {0};
            DRSyntaxAnalyserProcessLine(text.c_str(), &components, &line, 1, lineNumbers, lineStarts);
        }
        DRFreeItems(&line);
        DRCompleteSyntaxData();
        ASSERT_EQ(DRNrOfErrorMessages, 0) << DRErrorMessage[0].text;
    }

    // Marks actions of the experiment global, as the description's consistency check does.
    static void MarkGlobal(const char* experiment, const std::vector<std::string>& actions)
    {
        for (const std::string& label : actions) {
            DRAction_t* action = DRGetActionL(experiment, label.c_str());
            ASSERT_NE(action, nullptr) << label;
            action->isGlobal = 1;
        }
    }

    static void SetSetting(int setting, int on)
    {
        CRSetting[setting].value.boolValue = on;
    }
};

// A value as written in a timeline or a request: a label (or string) with an optional unit,
// RAW/ENG qualifier and radix.
inline DRParamValue_t IRWrittenValue(const char* text, int rawEng = 0, int radix = 0, const char* unit = nullptr,
                                     int isString = 0)
{
    DRParamValue_t value = {};
    QUORStringCopy(value.text, sizeof(value.text), text);
    value.rawEng = rawEng;
    value.radix = radix;
    value.isString = isString;
    if (unit != nullptr) {
        value.hasUnit = 1;
        QUORStringCopy(value.unit, sizeof(value.unit), unit);
    }
    return value;
}

#endif
