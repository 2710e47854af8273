#ifndef QUORNG_LIBRARY_LOADER_H
#define QUORNG_LIBRARY_LOADER_H

#include <cstdint>
#include <map>
#include <string>

namespace quorng {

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

    // An interface version as "v%d.%d.%dr%d": major, minor, patch and revision bytes.
    static std::string versionText(uint32_t version);

private:
    std::map<std::string, void*> m_handles;
};

}  // namespace quorng

#endif
