// Set-up of the description keyword tests: the units of the test data folder, an empty
// description, and lines processed one by one as if read from a file.
#ifndef DR_KEYWORD_TEST_SUPPORT_H
#define DR_KEYWORD_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "DRKeywordProcessing.h"
#include "DRTestSupport.h"
#include "QUORUnitUtils.h"

const int DR_INFO = 2;
const int DR_WARNING = 3;
const int DR_ERROR = 4;

class DRKeywordTest : public DRTest {
protected:
    void SetUp() override
    {
        QUORUnitsSetBaseDir(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/DESCRIPTION_READER/data");
        ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
        DRTest::SetUp();
    }

    void TearDown() override
    {
        DRFreeItems(&line_);
        DRTest::TearDown();
        QUORUnitUtilsCleanup();
    }

    // Processes each text as one logical line.
    void Lines(const std::vector<std::string> &texts)
    {
        int lineNumber = 1;
        for (const std::string &text : texts) {
            const int lineNumbers[] = {lineNumber++};
            const int lineStarts[] = {0};
            DRSyntaxAnalyserProcessLine(text.c_str(), &components_, &line_, 1, lineNumbers, lineStarts);
        }
    }

    // Processes the lines and then only the messages of the last line count.
    std::vector<DRMessage> MessagesOfLast(const std::vector<std::string> &texts)
    {
        Lines(std::vector<std::string>(texts.begin(), texts.end() - 1));
        DRResetErrorBuffer();
        Lines({texts.back()});
        return DRBufferedMessages();
    }

    DRExperiment_t *Experiment(int index)
    {
        return index < DRNrOfExperiments ? DRExperiment[index] : nullptr;
    }

    DRComponentList_t components_ = {};
    DRKeywordLine_t line_ = {};
};

#endif
