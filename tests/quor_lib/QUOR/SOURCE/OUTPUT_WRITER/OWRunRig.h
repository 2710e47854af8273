// A small in-memory run for the report writer tests: the executor's run-time records and the
// change records of a step filled directly, without a description or a timeline. Three
// experiments (a plain camera with a store of its own, a spectrometer routed into the mass memory,
// the mass memory with two stores), a data bus, three state parameters and two resources-report
// entries; Step() sets the time of a step and its change records. Uninstall() returns every
// executor and configuration global it touched to its value at load.
#ifndef OW_RUN_RIG_H
#define OW_RUN_RIG_H

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "InputReader.h"
#include "QUORStringUtils.h"
#include "TEActionHandler.h"
#include "TEActionProfiles.h"
#include "TEActionStart.h"
#include "TEMemoryHandler.h"
#include "TEModeHandler.h"
#include "TEStateHandler.h"
#include "TEStateParameters.h"
#include "TimelineExecutor.h"

namespace owtest {

// Takes the field by reference to an array, so the compiler supplies its size as the limit for the
// copy. A plain char pointer does not match, which keeps the size of a pointer from being used by
// mistake.
template <size_t N>
void Copy(char (&field)[N], const char *text)
{
    QUORStringCopy(field, N, text);
}

inline DRParamValue_t RealValue(double value)
{
    DRParamValue_t v{};
    v.type = DR_VALUE_REAL;
    v.realValue = value;
    return v;
}

// The text goes into the fixed label field of the value. A longer text needs hasLongText and
// longText, which the caller sets on the result.
inline DRParamValue_t TextValue(DRValueType_t type, const char *text, int quoted = 0)
{
    DRParamValue_t v{};
    v.type = type;
    Copy(v.text, text);
    v.isString = quoted;
    return v;
}

// The radix is a code and not a base: the tests use 3 for octal and 4 for hexadecimal output.
inline DRParamValue_t UnsignedValue(unsigned int value, int radix)
{
    DRParamValue_t v{};
    v.type = DR_VALUE_UNSIGNED;
    v.unsignedValue = value;
    v.radix = radix;
    return v;
}

// Owns all records on the heap or as members and lends raw pointers to the executor's globals. The
// rig must therefore stay alive from Install() until Uninstall(), which the destructor also calls.
// Changes made through the Change and Add methods collect in vectors and become visible to the
// writers at the next Step().
class RunRig {
public:
    // Indices of the experiments.
    enum { kCam = 0, kSpec = 1, kMassMemory = 2 };

    // Modules, flows and stores go into the lists of the experiment added last, so they must
    // follow their own AddExperiment() and precede the next one. The experiments must be added in
    // the order of kCam, kSpec and kMassMemory, since those values index the list.
    RunRig()
    {
        cam_ = AddExperiment("CAM", 0, "ON");
        AddModule(cam_, "DETECTOR", "COOL");
        AddModule(cam_, "FILTER", nullptr);
        AddFlow(cam_, "SCI", 1, 1500.0);
        AddFlow(cam_, "HK", 0, 0.0);
        AddStore(cam_, "CAM_BUF", 1.0, 0.0);
        Set(cam_->power, 12.5, 15.0, 10.0);
        Set(cam_->dataRate, 2000.0, 3000.0, 1000.0);
        cam_->memory = 1.5;
        cam_->accumulatedMemory = 3.25;
        spec_ = AddExperiment("SPEC", 2, nullptr);
        Set(spec_->power, 4.0, 5.0, 3.0);
        Set(spec_->dataRate, 800.0, 900.0, 700.0);
        spec_->accumulatedMemory = 0.5;
        massMemory_ = AddExperiment("MM", 6, "STORE");
        AddModule(massMemory_, "CTRL", "IDLE");
        AddStore(massMemory_, "SCIENCE", 100.5, 10.0);
        AddStore(massMemory_, "HOUSEKEEPING_ARCHIVE", 2.25, 0.0);
        Set(massMemory_->power, 4.0, 5.0, 4.0);
        // The sum of the fills of the two stores: 100.5 + 2.25.
        massMemory_->memory = 102.75;
        massMemory_->accumulatedMemory = 10.0;
        // The order of these calls gives the index that ChangeStateParam() takes: 0 is EXPOSURE, 1
        // is NAME and 2 is MODE_ID.
        AddStateParam("CAM", "EXPOSURE", RealValue(0.5));
        AddStateParam("CAM", "NAME", TextValue(DR_VALUE_TEXT, "dark frame"));
        AddStateParam("SPEC", "MODE_ID", UnsignedValue(31, 4));
        Copy(bus_.label, "BUS_A");
        bus_.rate = 2500.0;
        buses_.push_back(&bus_);
        definitions_[0].parameter = 1;
        Copy(definitions_[0].columnName, "PWR_TOTAL");
        definitions_[1].parameter = 2;
        Copy(definitions_[1].columnName, "DL_RATE");
        // Entry i points to the same definition as element i of the list, so values and column
        // names stay paired.
        for (int i = 0; i < 2; i++) {
            definitionList_.push_back(&definitions_[i]);
            entries_[i].definition = &definitions_[i];
        }
        entries_[0].value = 20.5;
        entries_[1].value = 5000.123;
    }

    ~RunRig() { Uninstall(); }

    // Points the globals at the rig's lists. Changes to a record are seen afterwards, since the
    // lists hold pointers, but a list that grows needs another call because its address and count
    // are taken here.
    void Install()
    {
        TEExperiment = experimentList_.data();
        TENrOfExperiments = static_cast<int32_t>(experimentList_.size());
        TEDataBus = buses_.data();
        TENrOfDataBuses = 1;
        TETotalDataBusRate = 2500.0;
        TEStateParam = stateParamList_.data();
        TENrOfStateParams = static_cast<int32_t>(stateParamList_.size());
        // The totals are literals that match the experiments and are not computed: average power
        // is 12.5 + 4.0 + 4.0 = 20.5 and memory is 1.5 + 102.75 = 104.25. Changing a value in the
        // constructor means changing the total here as well.
        Set(TETotalResources.power, 20.5, 25.0, 17.0);
        Set(TETotalResources.dataRate, 2800.0, 3900.0, 1700.0);
        Set(TETotalResources.downloadRate, 100.0, 200.0, 50.0);
        TETotalResources.memory = 104.25;
        TETotalResources.accumulatedMemory = 13.75;
        TEAvailablePower = 100.0;
        TEAvailableDownlink = 5000.0;
        CRResourceReportList = definitionList_.data();
        CRNrOfResourcesReportDef = 2;
        TEReportResources.count = 2;
        TEReportResources.entries = entries_;
        // Gives the time and the change globals a defined start, so that the writers can be
        // initialised before the first real step.
        Step(0.0);
    }

    // May run more than once, as tests call it in TearDown() and the destructor calls it again; it
    // assigns fixed values and frees nothing.
    void Uninstall()
    {
        Step(0.0);
        TEExperiment = nullptr;
        TENrOfExperiments = 0;
        TEDataBus = nullptr;
        TENrOfDataBuses = 0;
        TETotalDataBusRate = 0.0;
        TEStateParam = nullptr;
        TENrOfStateParams = 0;
        TETotalResources = TEResources_t{};
        TEAvailablePower = 0.0;
        TEAvailableDownlink = 0.0;
        CRResourceReportList = nullptr;
        CRNrOfResourcesReportDef = 0;
        TEReportResources.count = 0;
        TEReportResources.entries = nullptr;
        // These two come after Step(0.0), which sets the date to the timeline reference date and
        // would otherwise undo the reset.
        TECurrentTime = 0.0;
        TECurrentDateTime = 0.0;
    }

    // A step at time (seconds after the timeline reference date) with the change records given
    // since the last step.
    void Step(double time)
    {
        TECurrentTime = time;
        TECurrentDateTime = IRTimelineRefDate + time;
        // An emptied vector may keep its buffer and return a non-null address, so the pointer is
        // set to null explicitly when there are no records. The same holds for the other five
        // lists.
        TEModeChange = modeChanges_.empty() ? nullptr : modeChanges_.data();
        TENrOfModeChanges = static_cast<int32_t>(modeChanges_.size());
        TEModuleStateChange = stateChanges_.empty() ? nullptr : stateChanges_.data();
        TENrOfModuleStateChanges = static_cast<int32_t>(stateChanges_.size());
        TEActionChange = actionChanges_.empty() ? nullptr : actionChanges_.data();
        TENrOfActionChanges = static_cast<int32_t>(actionChanges_.size());
        TEStateParamChange = paramChanges_.empty() ? nullptr : paramChanges_.data();
        TENrOfStateParamChanges = static_cast<int32_t>(paramChanges_.size());
        TEDataTransfer = transfers_.empty() ? nullptr : transfers_.data();
        TENrOfDataTransfers = static_cast<int32_t>(transfers_.size());
        TEDataStoreChange = storeChanges_.empty() ? nullptr : storeChanges_.data();
        TENrOfDataStoreChanges = static_cast<int32_t>(storeChanges_.size());
    }

    // Empties the change records (the executor's change reset).
    void ClearChanges()
    {
        // Only the change records go. The labels, values and parameters they pointed to stay in
        // the rig until it is destroyed.
        modeChanges_.clear();
        stateChanges_.clear();
        actionChanges_.clear();
        paramChanges_.clear();
        transfers_.clear();
        storeChanges_.clear();
        // Publishes the empty lists at the same time as before, so that no global keeps the count
        // or address of the cleared records.
        Step(TECurrentTime);
    }

    // Sets the experiment's mode (null: undefined) and records the change.
    void ChangeMode(int experiment, const char *mode, int source, bool record = true)
    {
        // The old label must go into the record before the experiment is updated below. An
        // undefined mode is recorded as an empty string, both as the previous and as the new mode.
        TEExperiment_t *e = experiments_[experiment].get();
        TEModeChange_t change{};
        Copy(change.experiment, e->label);
        Copy(change.previousMode, e->modeUndefined ? "" : e->modeLabel);
        Copy(change.newMode, mode != nullptr ? mode : "");
        change.source = source;
        e->modeUndefined = mode == nullptr;
        Copy(e->modeLabel, mode != nullptr ? mode : "");
        // With record false the experiment changes silently, and the writers see the new mode
        // without a change record.
        if (record) {
            modeChanges_.push_back(change);
        }
    }

    // Works like ChangeMode() but takes no null state and leaves stateUndefined as it is, so a
    // module that started undefined stays marked so.
    void ChangeModuleState(int experiment, int module, const char *state, int source)
    {
        TEExperiment_t *e = experiments_[experiment].get();
        TEModule_t *m = e->modules[module];
        TEModuleStateChange_t change{};
        Copy(change.experiment, e->label);
        Copy(change.module, m->label);
        Copy(change.previousState, m->stateLabel);
        Copy(change.newState, state);
        change.source = source;
        Copy(m->stateLabel, state);
        stateChanges_.push_back(change);
    }

    // Adds a start at the given call level; the caller sets the other fields through the
    // reference. That reference holds until the next action change is added or the changes are
    // cleared, because the vector may move its elements.
    TEActionChange_t &AddActionChange(const char *experiment, const char *action, const char *mode, int level)
    {
        TEActionChange_t change{};
        // The record keeps bare character pointers. A deque does not move its strings when it
        // grows at the end, so the pointers stay valid, even for short strings stored inside the
        // string object.
        change.experiment = actionLabels_.emplace_back(experiment).c_str();
        change.action = actionLabels_.emplace_back(action).c_str();
        change.mode = actionLabels_.emplace_back(mode).c_str();
        change.state = 1;
        change.callLevel = level;
        actionChanges_.push_back(change);
        return actionChanges_.back();
    }

    // A parameter of an action change (value null: no value); the last change added.
    DRParameter_s *AddParameter(const char *label, const DRParamValue_t *value, int rawAndEng = 0, const char *alias = "")
    {
        auto parameter = std::make_unique<DRParameter_s>();
        *parameter = DRParameter_s{};
        Copy(parameter->label, label);
        Copy(parameter->alias, alias);
        // Both types must be set for the parameter to count as having a raw and an engineering
        // form; otherwise they stay zero.
        if (rawAndEng) {
            parameter->rawType = DR_RAW_UINT;
            parameter->engType = DR_ENG_REAL;
        }
        // Each call builds new lists instead of extending the old ones: for the third parameter it
        // copies the two present, appends one and repoints the change. For the first, the null
        // pointers with count 0 give an empty copy. The earlier lists stay in the deques.
        std::vector<TECallValue_t> &values = callValues_.emplace_back();
        std::vector<DRParameter_s *> &parameters = callParameters_.emplace_back();
        // There must be an action change already, as back() on an empty vector is undefined.
        TEActionChange_t &change = actionChanges_.back();
        values.assign(change.values, change.values + change.nrOfValues);
        parameters.assign(change.parameters, change.parameters + change.nrOfValues);
        // The first member tells whether a value was given; without one a zeroed value fills the
        // place, so both lists keep the same length.
        values.push_back(TECallValue_t{value != nullptr, value != nullptr ? *value : DRParamValue_t{}});
        parameters.push_back(parameter.get());
        change.values = values.data();
        change.parameters = parameters.data();
        change.nrOfValues = static_cast<int32_t>(values.size());
        // Moving the owner leaves the parameter at its address, so the pointer put into the list
        // above stays good.
        described_.push_back(std::move(parameter));
        return described_.back().get();
    }

    // Updates the current value and records the change together, so the state reports and the
    // change reports agree. The index is not checked.
    void ChangeStateParam(int index, const DRParamValue_t &value)
    {
        TEStateParamChange_t change{};
        Copy(change.experiment, stateParams_[index]->experimentLabel);
        Copy(change.parameter, stateParams_[index]->parameterLabel);
        change.value = value;
        stateParams_[index]->value = value;
        paramChanges_.push_back(change);
    }

    // Books the transfer under the mass memory, so both store labels should be its own. The two
    // data times are stored even when timed is false, where the tests pass 0.0.
    void AddTransfer(const char *source, const char *target, double volume, bool timed, double oldest, double newest)
    {
        TEDataTransfer_t transfer{};
        Copy(transfer.experiment, "MM");
        Copy(transfer.sourceStore, source);
        Copy(transfer.targetStore, target);
        transfer.volume = volume;
        transfer.latencyModelled = timed;
        transfer.oldestDataTime = oldest;
        transfer.newestDataTime = newest;
        transfers_.push_back(transfer);
    }

    // A data-store change with one rate per store of every experiment with stores.
    void AddStoreChange(double time, std::vector<double> rates)
    {
        // The rates move into the deque first, because the record points at the stored list and
        // not at the argument, which ends with this call. The tests pass three rates for the
        // stores CAM_BUF, SCIENCE and HOUSEKEEPING_ARCHIVE.
        rateLists_.push_back(std::move(rates));
        storeChanges_.push_back(TEDataStoreChange_t{time, static_cast<int32_t>(rateLists_.back().size()),
                                                    rateLists_.back().data()});
    }

    // The pointer stays valid for the life of the rig, as each experiment is allocated on its own.
    TEExperiment_t *Experiment(int index) { return experiments_[index].get(); }

    // One more data store of the mass memory, empty.
    TEDataStore_t *AddMassMemoryStore(const char *label)
    {
        // This works after construction because the mass memory is the last experiment, and
        // AddStore() appends to the last store list. The experiment's pointer and count are
        // refreshed there, so no new Install() is needed.
        AddStore(massMemory_, label, 0.0, 0.0);
        return stores_.back().get();
    }

private:
    // The order is average, peak, low: Set(power, 12.5, 15.0, 10.0) gives a low of 10.0.
    static void Set(TEValue3_t &value, double average, double peak, double low)
    {
        value = TEValue3_t{average, peak, low};
    }

    // Creates the described and the run-time record as a pair, the second pointing to the first. A
    // null mode leaves the experiment with an undefined mode and an empty label.
    TEExperiment_t *AddExperiment(const char *label, int flowType, const char *mode)
    {
        auto described = std::make_unique<DRExperiment_t>();
        *described = DRExperiment_t{};
        Copy(described->label, label);
        described->dataflowType = flowType;
        auto experiment = std::make_unique<TEExperiment_t>();
        *experiment = TEExperiment_t{};
        Copy(experiment->label, label);
        experiment->drExperiment = described.get();
        experiment->modeUndefined = mode == nullptr;
        Copy(experiment->modeLabel, mode != nullptr ? mode : "");
        describedExperiments_.push_back(std::move(described));
        experiments_.push_back(std::move(experiment));
        experimentList_.push_back(experiments_.back().get());
        // One empty list of each kind is opened for this experiment; from here on back() on the
        // list deques means this experiment.
        moduleLists_.emplace_back();
        storeLists_.emplace_back();
        flowLists_.emplace_back();
        return experiments_.back().get();
    }

    void AddModule(TEExperiment_t *experiment, const char *label, const char *state)
    {
        auto module = std::make_unique<TEModule_t>();
        *module = TEModule_t{};
        Copy(module->label, label);
        module->stateUndefined = state == nullptr;
        Copy(module->stateLabel, state != nullptr ? state : "");
        // The list is taken from the last experiment, whatever experiment is passed, so the two
        // must be the same.
        std::vector<TEModule_t *> &list = moduleLists_.back();
        list.push_back(module.get());
        modules_.push_back(std::move(module));
        // The address is taken again after each push_back(), since growth may have moved the list.
        experiment->modules = list.data();
        experiment->nrOfModules = static_cast<int32_t>(list.size());
    }

    void AddStore(TEExperiment_t *experiment, const char *label, double fill, double accumulated)
    {
        auto described = std::make_unique<DRDataStore_t>();
        *described = DRDataStore_t{};
        Copy(described->label, label);
        auto store = std::make_unique<TEDataStore_t>();
        *store = TEDataStore_t{};
        // The label lives in the described record, so the store must point to it for a report to
        // name the store.
        store->drDataStore = described.get();
        store->fill = fill;
        store->accumulated = accumulated;
        std::vector<TEDataStore_t *> &list = storeLists_.back();
        list.push_back(store.get());
        describedStores_.push_back(std::move(described));
        stores_.push_back(std::move(store));
        experiment->dataStores = list.data();
        experiment->nrOfDataStores = static_cast<int32_t>(list.size());
    }

    void AddFlow(TEExperiment_t *experiment, const char *label, int active, double rate)
    {
        auto described = std::make_unique<DRFlowDefinition_t>();
        *described = DRFlowDefinition_t{};
        Copy(described->label, label);
        auto flow = std::make_unique<TEDataFlow_t>();
        *flow = TEDataFlow_t{};
        flow->drFlow = described.get();
        // An inactive flow is still listed with its rate, but its value is marked undefined.
        flow->value.defined = active;
        flow->value.value = rate;
        std::vector<TEDataFlow_t *> &list = flowLists_.back();
        list.push_back(flow.get());
        describedFlows_.push_back(std::move(described));
        flows_.push_back(std::move(flow));
        experiment->dataFlows = list.data();
        experiment->nrOfDataFlows = static_cast<int32_t>(list.size());
    }

    void AddStateParam(const char *experiment, const char *parameter, const DRParamValue_t &value)
    {
        auto record = std::make_unique<TEStateParam_t>();
        *record = TEStateParam_t{};
        Copy(record->experimentLabel, experiment);
        Copy(record->parameterLabel, parameter);
        record->value = value;
        // The plain pointer list is what the global is set to; the owning list beside it keeps the
        // record alive.
        stateParamList_.push_back(record.get());
        stateParams_.push_back(std::move(record));
    }

    // Borrowed pointers into experiments_, valid as long as the rig.
    TEExperiment_t *cam_;
    TEExperiment_t *spec_;
    TEExperiment_t *massMemory_;
    // The vectors of unique_ptr own the records, while the lists of plain pointers next to them
    // have the layout that the executor's globals and records expect.
    std::vector<std::unique_ptr<DRExperiment_t>> describedExperiments_;
    std::vector<std::unique_ptr<TEExperiment_t>> experiments_;
    std::vector<TEExperiment_t *> experimentList_;
    std::vector<std::unique_ptr<TEModule_t>> modules_;
    // One inner list per experiment, in the order of experiments_.
    std::deque<std::vector<TEModule_t *>> moduleLists_;
    std::vector<std::unique_ptr<DRDataStore_t>> describedStores_;
    std::vector<std::unique_ptr<TEDataStore_t>> stores_;
    std::deque<std::vector<TEDataStore_t *>> storeLists_;
    std::vector<std::unique_ptr<DRFlowDefinition_t>> describedFlows_;
    std::vector<std::unique_ptr<TEDataFlow_t>> flows_;
    std::deque<std::vector<TEDataFlow_t *>> flowLists_;
    std::vector<std::unique_ptr<TEStateParam_t>> stateParams_;
    std::vector<TEStateParam_t *> stateParamList_;
    TEDataBus_t bus_{};
    std::vector<TEDataBus_t *> buses_;
    CRResourcesReportDef_t definitions_[2]{};
    std::vector<CRResourcesReportDef_t *> definitionList_;
    TEReportResource_t entries_[2]{};
    std::vector<TEModeChange_t> modeChanges_;
    std::vector<TEModuleStateChange_t> stateChanges_;
    std::vector<TEActionChange_t> actionChanges_;
    std::deque<std::string> actionLabels_;  // the labels that the action changes point to
    std::vector<TEStateParamChange_t> paramChanges_;
    std::vector<TEDataTransfer_t> transfers_;
    std::vector<TEDataStoreChange_t> storeChanges_;
    // The rates that the store changes point to; a deque, so that adding a list does not disturb
    // the earlier ones.
    std::deque<std::vector<double>> rateLists_;
    // The value and parameter lists that the action changes point to. AddParameter() holds
    // references to the newest of each while it fills them.
    std::deque<std::vector<TECallValue_t>> callValues_;
    std::deque<std::vector<DRParameter_s *>> callParameters_;
    std::vector<std::unique_ptr<DRParameter_s>> described_;
};

}  // namespace owtest

#endif
