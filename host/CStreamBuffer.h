// The buffer of a C++ standard stream (std::cout, std::cerr) that hands what the stream writes to
// a C stream at once, so that the library's C++ and C output to a standard stream go one way.
#ifndef QUOR_RUN_C_STREAM_BUFFER_H
#define QUOR_RUN_C_STREAM_BUFFER_H

#include <cstdio>
#include <streambuf>

namespace quorrun {

class CStreamBuffer : public std::streambuf {
public:
    explicit CStreamBuffer(FILE* file) : file_(file) {}

protected:
    int_type overflow(int_type character) override
    {
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return traits_type::not_eof(character);
        }
        return std::fputc(traits_type::to_char_type(character), file_) == EOF ? traits_type::eof() : character;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
    }

    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

private:
    FILE* file_;
};

}  // namespace quorrun

#endif
