/*
 * Keeps a map from plug-in names to dynamic-loader handles. A lookup answers the stored handle or
 * falls through to opening the library, and only a successful open is stored. Unloading closes the
 * handle and drops its entry, and the destructor closes whatever remains. The version helpers are
 * independent of the map.
 */
#include "LibraryLoader.h"

#include <dlfcn.h>

#include <cstdio>

#include "IRErrorHandler.h"

namespace quorng {

LibraryLoader* LibraryLoader::Instance()
{
    // The heap object is never deleted, so its destructor does not run at exit and plug-in code
    // stays mapped.
    static LibraryLoader* loader = new LibraryLoader();
    return loader;
}

LibraryLoader::LibraryLoader() = default;

LibraryLoader::~LibraryLoader()
{
    for (const auto& entry : m_handles) {
        dlclose(entry.second);
    }
}

void* LibraryLoader::getLibraryHandle(const std::string& name)
{
    const auto stored = m_handles.find(name);
    return stored != m_handles.end() ? stored->second : openLibrary(name);
}

void* LibraryLoader::openLibrary(const std::string& name)
{
    const std::string fileName = "lib" + name + ".so";
    // Lazy binding resolves functions at their first call, so an undefined function need not make
    // the open fail.
    void* handle = dlopen(fileName.c_str(), RTLD_LAZY);
    if (handle == nullptr) {
        // dlerror clears its message when read, so it is called once and its result kept for the
        // null test.
        const char* reason = dlerror();
        const std::string message =
            "Cannot open library " + fileName + " because: " + (reason != nullptr ? reason : "unknown error");
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "%s", message.c_str());
        return nullptr;
    }
    m_handles.emplace(name, handle);
    return handle;
}

void LibraryLoader::unloadLibrary(const std::string& name)
{
    const auto stored = m_handles.find(name);
    if (stored != m_handles.end()) {
        // Once the library is really unmapped, factories and objects that came from it can no
        // longer be used.
        dlclose(stored->second);
        m_handles.erase(stored);
    }
}

void* LibraryLoader::findSymbol(void* handle, const char* symbol)
{
    return dlsym(handle, symbol);
}

std::string LibraryLoader::versionText(uint32_t version)
{
    char text[32];
    // One byte per part, highest first: 0x01020003 gives "v1.2.0r3".
    snprintf(text, sizeof(text), "v%d.%d.%dr%d", static_cast<int>(version >> 24), static_cast<int>((version >> 16) & 0xFF),
             static_cast<int>((version >> 8) & 0xFF), static_cast<int>(version & 0xFF));
    return text;
}

std::string LibraryLoader::versionRefusalText(uint32_t found, uint32_t expected, const std::string& library)
{
    return "Invalid API Version " + versionText(found) + " used to compile library" + library + ", expected  " +
           versionText(expected);
}

}  // namespace quorng
