// An environment provider for the plug-in value tests.
#ifndef TEST_ENVIRONMENT_H
#define TEST_ENVIRONMENT_H

#include <string>

#include "IPluginApi.h"

// An environment provider with one parameter "SUN" (identifier 4) of three values.
class TestEnvironment : public quorng::IEnv {
public:
    int getParameterId(const char* name) override { return std::string(name) == "SUN" ? 4 : 0; }
    void getParameterValues(int, double* values) override
    {
        values[0] = 1.0;
        values[1] = 2.0;
        values[2] = 3.0;
    }
    unsigned getParameterSize(int) override { return 3; }
    bool getParameterAtTime(const char*, double, double*) override { return false; }
};

#endif
