// The stream of one definition file: opened by the engine core's input opener, as every input of
// the library is (QUORFileOpenPath: a regular file only, noted as an input of the session; one
// that exists but cannot be opened, or that the session writes, aborts the call), then read,
// positioned and told as a file stream of the C++ library is.
#ifndef QUORNG_DEFINITION_FILE_STREAM_H
#define QUORNG_DEFINITION_FILE_STREAM_H

#include <ext/stdio_filebuf.h>

#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <string>

#include "QUORFileUtils.h"

namespace quorng {

class DefinitionFileStream : public std::istream {
public:
    DefinitionFileStream() : std::istream(nullptr) {}
    DefinitionFileStream(const DefinitionFileStream&) = delete;
    DefinitionFileStream& operator=(const DefinitionFileStream&) = delete;

    // Opens the file at path, the path taken as it is, for binary input; the stream stays closed
    // when no file has the name or the name is something else than a file. A file still open is
    // closed first.
    void open(const std::string& path);
    bool isOpen() const { return buffer_ != nullptr; }
    // Closes the file: the stream holds no descriptor and reads nothing.
    void close();

private:
    std::unique_ptr<FILE, int32_t (*)(FILE*)> file_{nullptr, &QUORFileClose};
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
};

}  // namespace quorng

#endif
