// The session orchestrator on the scenario's session configuration, with its simulator created
// and initialised.
#ifndef SESSION_ENGINE_H
#define SESSION_ENGINE_H

#include <memory>

#include <gtest/gtest.h>

#include "AppConfiguration.h"
#include "PlanManagerEngineEx.h"
#include "ReportHandler.h"
#include "SessionScenario.h"

// The EXPECT checks record a failed step without stopping, so the caller gets an engine even when
// reading or initialising failed. The configuration gets its root path and file contents before
// the engine receives it, and the simulator comes last.
inline std::unique_ptr<PlanManagerEngineEx> openEngine(ReportHandler& log, const SessionScenario& scenario)
{
    auto engine = std::make_unique<PlanManagerEngineEx>(&log);
    auto* configuration = new AppConfiguration(log);
    configuration->rootPath = scenario.root();
    EXPECT_EQ(configuration->readFromJsonFile(scenario.path("session.json")), 0);
    EXPECT_EQ(engine->initConfigInterface(configuration), 0);
    EXPECT_EQ(engine->initInstSimulator(), 0);
    return engine;
}

#endif
