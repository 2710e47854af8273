// A generator wrapper for the Heron mission around Jupiter on the Heron kit, with the
// wrapper's fixtures, the session log read back as compact lines, and standard output
// captured around a call.
#ifndef WRAPPER_RIG_H
#define WRAPPER_RIG_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndData.h"
#include "ReportHandler.h"
#include "ToolkitState.h"
#include "VeldConfig.h"
#include "VeldInterface.h"

class WrapperTest : public ToolkitStateTest {
protected:
    static std::string fixture(const std::string& name)
    {
        return std::string(QUOR_TEST_DATA_DIR) + "/session/front_end/data/" + name;
    }

    // The wrapper on a Heron configuration; the session log emptied after its set-up.
    VeldInterface& makeWrapper()
    {
        wrapper = std::make_unique<VeldInterface>(&config, &log);
        loggedMessages();
        return *wrapper;
    }

    // A wrapper initialised with the fixed definitions, the predefined blocks and the events.
    VeldInterface& initialisedWrapper()
    {
        VeldInterface& made = makeWrapper();
        EXPECT_EQ(made.initialize(HERON_EXAMPLE_DIR + "definitions.xml", "", HERON_EXAMPLE_DIR + "predefined_blocks.xml", ""), 0);
        EXPECT_EQ(made.initialiseEvents(fixture("heron_events.xml")), 0);
        loggedMessages();
        return made;
    }

    // Each logged message as "<severity> <time>|<text>"; the log emptied.
    std::vector<std::string> loggedMessages()
    {
        std::vector<std::string> messages;
        for (const auto& entry : log.getErrorJson()) {
            messages.push_back(entry["severity"].get<std::string>() + " " + entry["time"].get<std::string>() + "|" +
                               entry["text"].get<std::string>());
        }
        return messages;
    }

    ReportHandler log{0};
    VeldConfig config{"Heron", "JUPITER", "TilletIF"};
    std::unique_ptr<VeldInterface> wrapper;
};

#endif
