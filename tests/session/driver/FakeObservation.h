// An observation instance of the command-generation timeline with fixed answers.
#ifndef FAKE_OBSERVATION_H
#define FAKE_OBSERVATION_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QUORValue.h"
#include "TimelineEntryInstance.h"

// Stands in for a timeline observation in tests: the labels and times come from the constructor,
// the parameters from later addParameter calls. One vector owns the parameter values and a map
// finds them by name, so pointers handed out are good only while this object lives.
class FakeObservation : public quorng::TimelineEntryInstance {
public:
    FakeObservation(std::string experiment, std::string instance, double time, double duration)
        : TimelineEntryInstance(TIMELINE_INSTANCE_OBSERVATION), experiment_(std::move(experiment)), instance_(std::move(instance)), time_(time), duration_(duration)
    {
    }

    void addParameter(const std::string& name, const char* text)
    {
        // Each value has its own heap allocation, so the raw pointers in the map survive the
        // vector growing.
        values_.push_back(std::make_unique<quorng::QUORValue>());
        values_.back()->setString(text);
        // A repeated name now leads to the new value; the earlier one stays owned, so pointers
        // already given out remain valid.
        parameters_[name] = values_.back().get();
    }

    quorng::QUORValue* getParameter(const char* name) const override
    {
        // An unknown name gives nullptr and adds no entry.
        auto found = parameters_.find(name);
        return found == parameters_.end() ? nullptr : found->second;
    }
    // The map is copied, but its pointers still lead to this object's values.
    std::map<std::string, quorng::QUORValue*> getParameters() const override { return parameters_; }
    double getExecutionTime() const override { return time_; }
    double getDuration() const override { return duration_; }
    const char* getExperimentLabel() const override { return experiment_.c_str(); }
    const char* getInstanceLabel() const override { return instance_.c_str(); }

private:
    std::string experiment_;
    std::string instance_;
    double time_;
    double duration_;
    std::vector<std::unique_ptr<quorng::QUORValue>> values_;
    std::map<std::string, quorng::QUORValue*> parameters_;
};

#endif
