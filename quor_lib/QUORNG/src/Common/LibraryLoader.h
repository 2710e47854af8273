#ifndef QUORNG_LIBRARY_LOADER_H
#define QUORNG_LIBRARY_LOADER_H

#include <cstdint>
#include <map>
#include <string>

namespace quorng {

// The factory a plug-in library exports: it takes nothing and answers a new plug-in, or null.
template <typename Plugin>
using PluginFactory = Plugin* (*)();

// Opens plug-in libraries by plug-in name: the file "lib" + name + ".so", found by the dynamic
// loader's usual search, opened once per name and kept open. A failed open is reported through
// the input timeline reader's messages and not remembered, so the next request tries again.
class LibraryLoader {
public:
    // The process-wide loader, created on the first call and never destroyed.
    static LibraryLoader* Instance();

    LibraryLoader();
    virtual ~LibraryLoader();
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    // The handle of the name's library, opening it when it is not open; null on failure.
    void* getLibraryHandle(const std::string& name);
    void* openLibrary(const std::string& name);
    // Closes the name's library and forgets the name.
    void unloadLibrary(const std::string& name);

    // The factory that the library of `handle` exports as `symbol`; null when it exports none.
    template <typename Plugin>
    static PluginFactory<Plugin> findFactory(void* handle, const char* symbol)
    {
        return reinterpret_cast<PluginFactory<Plugin>>(findSymbol(handle, symbol));
    }

    // An interface version as "v%d.%d.%dr%d": major, minor, patch and revision bytes.
    static std::string versionText(uint32_t version);
    // The refusal of a command-generation or experiment plug-in built against another interface
    // version, joined as those loaders print it: no blank before the library name, two after
    // "expected".
    static std::string versionRefusalText(uint32_t found, uint32_t expected, const std::string& library);

private:
    static void* findSymbol(void* handle, const char* symbol);

    std::map<std::string, void*> m_handles;
};

}  // namespace quorng

#endif
