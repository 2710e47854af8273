// The stream of one definition file: opened by the engine core's input opener, as every input of
// the library is (QUORFileOpenPath: a regular file only, noted as an input of the session; one
// that exists but cannot be opened, or that the session writes, aborts the call), then read,
// positioned and told as a file stream of the C++ library is. A reading of the file that fails
// ends what the stream reads, there and after any positioning, as the end of the file would, and
// is kept (readError) until the file is closed: the stream's own bad state would be lost to its
// readers, which clear the state as they move about the file.
#ifndef QUORNG_DEFINITION_FILE_STREAM_H
#define QUORNG_DEFINITION_FILE_STREAM_H

#include <ext/stdio_filebuf.h>

#include <cstdint>
#include <cstdio>
#include <ios>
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
    // The error number of the first reading of the open file that failed; 0 when none did.
    int readError() const { return buffer_ != nullptr ? buffer_->readError() : 0; }

private:
    // The buffer over the file's descriptor, which keeps the first reading that failed.
    class Buffer : public __gnu_cxx::stdio_filebuf<char> {
    public:
        explicit Buffer(FILE* file) : __gnu_cxx::stdio_filebuf<char>(file, std::ios::in | std::ios::binary) {}
        int readError() const { return readError_; }

    protected:
        int_type underflow() override;
        std::streamsize xsgetn(char_type* text, std::streamsize count) override;

    private:
        void keepReadError(const std::ios_base::failure& failure);

        int readError_ = 0;
    };

    std::unique_ptr<FILE, int32_t (*)(FILE*)> file_{nullptr, &QUORFileClose};
    std::unique_ptr<Buffer> buffer_;
};

}  // namespace quorng

#endif
