// Shared set-up of the description reader tests: an empty message buffer and an empty
// description before each test, everything released after it.
#ifndef DR_TEST_SUPPORT_H
#define DR_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRSyntaxAnalyser.h"

struct DRMessage {
    int severity;
    std::string text;
    bool operator==(const DRMessage &other) const
    {
        return severity == other.severity && text == other.text;
    }
};

inline std::ostream &operator<<(std::ostream &out, const DRMessage &message)
{
    return out << "{" << message.severity << ", \"" << message.text << "\"}";
}

// The messages buffered since the last reset, in order.
inline std::vector<DRMessage> DRBufferedMessages()
{
    std::vector<DRMessage> messages;
    for (int i = 0; i < DRNrOfErrorMessages; i++) {
        messages.push_back({static_cast<int>(DRErrorMessage[i].severity), DRErrorMessage[i].text});
    }
    return messages;
}

class DRTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DRResetErrorBuffer();
        DRInitialiseSyntaxData();
    }

    void TearDown() override
    {
        DRFreeDescriptionRecords();
        DRCleanupErrorBuffer();
    }
};

#endif
