#include "DefinitionFileStream.h"

#include <cerrno>

namespace quorng {

// The file buffer throws when a reading fails, with the system's error number; once one failed,
// the buffer reads nothing more.
DefinitionFileStream::Buffer::int_type DefinitionFileStream::Buffer::underflow()
{
    if (readError_ != 0) {
        return traits_type::eof();
    }
    try {
        return __gnu_cxx::stdio_filebuf<char>::underflow();
    } catch (const std::ios_base::failure& failure) {
        keepReadError(failure);
        return traits_type::eof();
    }
}

std::streamsize DefinitionFileStream::Buffer::xsgetn(char_type* text, std::streamsize count)
{
    if (readError_ != 0) {
        return 0;
    }
    try {
        return __gnu_cxx::stdio_filebuf<char>::xsgetn(text, count);
    } catch (const std::ios_base::failure& failure) {
        keepReadError(failure);
        return 0;
    }
}

void DefinitionFileStream::Buffer::keepReadError(const std::ios_base::failure& failure)
{
    readError_ = failure.code().value() != 0 ? failure.code().value() : EIO;
}

// The buffer reads through the descriptor of the file, which it leaves open: the file is closed
// here, after the buffer.
void DefinitionFileStream::open(const std::string& path)
{
    close();
    file_.reset(QUORFileOpenPath(path.c_str()));
    if (file_ != nullptr) {
        buffer_ = std::make_unique<Buffer>(file_.get());
        rdbuf(buffer_.get());
    }
}

void DefinitionFileStream::close()
{
    rdbuf(nullptr);
    buffer_.reset();
    file_.reset();
}

}  // namespace quorng
