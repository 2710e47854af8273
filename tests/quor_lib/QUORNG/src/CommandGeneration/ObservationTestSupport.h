// Shared set-up of the observation definition and instance tests: the command-generation core
// object is deleted after each test together with the experiment definitions it holds.
#ifndef OBSERVATION_TEST_SUPPORT_H
#define OBSERVATION_TEST_SUPPORT_H

#include <cstdlib>
#include <string>

#include "CGTestSupport.h"
#include "InputReaderExt.h"
#include "ObservationDefinition.h"

class ObservationTest : public CGTimelineTest {
protected:
    void TearDown() override
    {
        delete quorng::InputReaderExt::Instance();
        CGTimelineTest::TearDown();
    }

    // A definition of the observation in the experiment, handed to the core object.
    static quorng::ObservationDefinition* Define(const std::string& experiment, const std::string& observation)
    {
        quorng::ObservationDefinition* definition = new quorng::ObservationDefinition(observation);
        definition->setExperiment(experiment);
        quorng::InputReaderExt::Instance()->addObservationEntry(definition);
        return definition;
    }

    // A new OBS_START entry at time of the observation with that duration; the caller owns it.
    static IRTimelineEntry_t* ObservationEntry(const char* experiment, const char* observation, double time,
                                               double duration)
    {
        IRTimelineEntry_t* entry = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION, time);
        IRObservationDef_t* part = entry->observationDef;
        QUORStringCopy(part->experiment, sizeof(part->experiment), experiment);
        QUORStringCopy(part->obsId, sizeof(part->obsId), observation);
        part->duration = duration;
        return entry;
    }

    // A computed-parameter step: result = first op second, or, continuing, current cont (first op
    // second). Operand texts that read as numbers are literals.
    static DRComputedParam_t Step(const char* result, int op, const char* first, const char* second,
                                  int continuation = -1)
    {
        DRComputedParam_t step = {};
        QUORStringCopy(step.result, sizeof(step.result), result);
        step.resultIsOperator = continuation >= 0 ? 1 : 0;
        step.resultOperator = continuation >= 0 ? continuation : 0;
        step.operator_ = op;
        SetOperand(step.operand1, &step.operand1IsNumber, &step.operand1Value, first);
        SetOperand(step.operand2, &step.operand2IsNumber, &step.operand2Value, second);
        return step;
    }

private:
    static void SetOperand(char* label, int* isNumber, double* value, const char* text)
    {
        char* end = nullptr;
        const double number = strtod(text, &end);
        *isNumber = end != text && *end == '\0' ? 1 : 0;
        *value = *isNumber ? number : 0.0;
        QUORStringCopy(label, sizeof(DRComputedParam_t::operand1), *isNumber ? "" : text);
    }
};

#endif
