#include "DefinitionFileStream.h"

namespace quorng {

// The buffer reads through the descriptor of the file, which it leaves open: the file is closed
// here, after the buffer.
void DefinitionFileStream::open(const std::string& path)
{
    close();
    file_.reset(QUORFileOpenPath(path.c_str()));
    if (file_ != nullptr) {
        buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(file_.get(), std::ios::in | std::ios::binary);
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
