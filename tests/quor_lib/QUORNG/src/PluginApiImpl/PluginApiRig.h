// Shared set-up of the plug-in API tests: the value rig's executor and description (experiment
// EXP), a fresh plug-in API for each test, plug-ins loaded from the fixture libraries or made by
// the test, the description reader's messages emptied, and a logger that keeps what the
// plug-ins log once registration is closed.
#ifndef PLUGIN_API_RIG_H
#define PLUGIN_API_RIG_H

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DRErrorHandler.h"
#include "PluginApiImpl.h"
#include "PluginValueRig.h"
#include "RecordingLogger.h"
#include "RecordingPlugin.h"

// The event handler's states while it lives: the definition ECLIPSE (states UMBRA_IN and
// UMBRA_OUT) with one state of its own, and the definition PASS (AOS, LOS) with a state for each
// of the fields of view FOV1 and FOV2 of EXP. The handler's list is restored at the end.
class EventStates {
public:
    EventStates() : savedList_(EHEventStateList), savedCount_(EHNrOfEventStates)
    {
        Define(eclipse, "ECLIPSE", "UMBRA_IN", "UMBRA_OUT");
        Define(pass, "PASS", "AOS", "LOS");
        eclipseState.eventDef = &eclipse;
        Bind(fov1, "FOV1");
        Bind(fov2, "FOV2");
        EHEventStateList = list_;
        EHNrOfEventStates = 3;
    }
    ~EventStates()
    {
        EHEventStateList = savedList_;
        EHNrOfEventStates = savedCount_;
    }
    EventStates(const EventStates&) = delete;
    EventStates& operator=(const EventStates&) = delete;

    EHEventDef_t eclipse = {};
    EHEventDef_t pass = {};
    EHStateItem_s eclipseState = {};
    EHStateItem_s fov1 = {};
    EHStateItem_s fov2 = {};

private:
    static void Define(EHEventDef_t& definition, const char* name, const char* active, const char* inactive)
    {
        QUORStringCopy(definition.eventName, sizeof(definition.eventName), name);
        QUORStringCopy(definition.activeLabel, sizeof(definition.activeLabel), active);
        QUORStringCopy(definition.inactiveLabel, sizeof(definition.inactiveLabel), inactive);
    }
    void Bind(EHStateItem_s& state, const char* item)
    {
        state.eventDef = &pass;
        QUORStringCopy(state.experimentLabel, sizeof(state.experimentLabel), "EXP");
        QUORStringCopy(state.itemLabel, sizeof(state.itemLabel), item);
    }

    EHStateItem_s* list_[3] = {&eclipseState, &fov1, &fov2};
    EHStateItem_s** savedList_;
    int savedCount_;
};

class PluginApiRig : public PluginValueRig {
protected:
    void SetUp() override
    {
        PluginValueRig::SetUp();
        DRCleanupErrorBuffer();
        quorng::PluginApiImpl::resetInstance();
        api_ = quorng::PluginApiImpl::Instance();
    }

    void TearDown() override
    {
        quorng::PluginApiImpl::resetInstance();
        TEEndOfTimelinePluginId = -1;
        DRCleanupErrorBuffer();
        PluginValueRig::TearDown();
    }

    // Names the simulation plug-in library of the experiment and loads it.
    void Load(const char* library)
    {
        QUORStringCopy(DRGetExperimentL("EXP")->library, DR_LABEL_LENGTH, library);
        api_->initialiseLibraries();
    }

    // A plug-in of EXP, initialised with the registrations; the API owns it.
    RecordingPlugin* Initialise(std::function<void(quorng::IPluginApi&)> registrations)
    {
        auto plugin = std::make_unique<RecordingPlugin>();
        RecordingPlugin* made = plugin.get();
        made->registrations = std::move(registrations);
        api_->initialisePlugin(std::move(plugin), "EXP", "libtest");
        return made;
    }

    quorng::PluginApiImpl* api_ = nullptr;
    RecordingLogger logger_;
};

#endif
