#include "InputReaderExt.h"

#include <filesystem>
#include <fstream>

namespace quorng {

InputReaderExt* InputReaderExt::_instance = nullptr;

// Not complete yet: installs none of the engine core's command-generation hooks.
InputReaderExt::InputReaderExt()
    : expansionLevel(0), allowEventGeneration(false), allowEventDefGeneration(false), enablePlugins(true)
{
}

InputReaderExt::~InputReaderExt()
{
    if (_instance == this) {
        _instance = nullptr;
    }
}

InputReaderExt* InputReaderExt::Instance()
{
    if (_instance == nullptr) {
        _instance = new InputReaderExt();
    }
    return _instance;
}

void InputReaderExt::setEnablePlugins(bool enable)
{
    enablePlugins = enable;
}

bool InputReaderExt::getEnablePlugins()
{
    return enablePlugins;
}

void InputReaderExt::setAllowEventDefGeneration(bool allow)
{
    allowEventDefGeneration = allow;
}

bool InputReaderExt::getAllowEventDefGeneration() const
{
    return allowEventDefGeneration;
}

void InputReaderExt::setAllowEventGeneration(bool allow)
{
    allowEventGeneration = allow;
}

bool InputReaderExt::getAllowEventGeneration() const
{
    return allowEventGeneration;
}

// Not complete yet: only checks that the definition file can be opened.
bool InputReaderExt::InputReaderExtInitialise()
{
    std::ifstream file(std::filesystem::path(definitionDirectory) / definitionFileName);
    return file.is_open();
}

// Not complete yet: there are no instances to forget.
void InputReaderExt::resetInstances()
{
}

// Not complete yet: the engine core's timeline is left as read.
void InputReaderExt::expand()
{
}

// Not complete yet: the expanded timeline holds no instance.
std::vector<ITimelineInstance*> InputReaderExt::getInstances(TimelineInstanceType_e) const
{
    return {};
}

}  // namespace quorng
