// The refusal of a plug-in's registration: the formatted text thrown to the registering plug-in.
#ifndef QUORNG_PLUGIN_API_REFUSAL_H
#define QUORNG_PLUGIN_API_REFUSAL_H

#include <cstdio>
#include <stdexcept>

namespace quorng {

// The format takes up to three texts; the texts are never used as a format.
[[noreturn]] inline void PluginApiRefuse(const char* format, const char* first = "", const char* second = "",
                                         const char* third = "")
{
    char text[512];
    std::snprintf(text, sizeof(text), format, first, second, third);
    throw std::runtime_error(text);
}

}  // namespace quorng

#endif
