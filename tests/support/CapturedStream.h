// A temporary stream that a module writes to, read back as text by a test.
#ifndef CAPTURED_STREAM_H
#define CAPTURED_STREAM_H

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

class CapturedStream {
public:
    CapturedStream() : file_(tmpfile()) {}
    ~CapturedStream() { fclose(file_); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    FILE* file() const { return file_; }

    // Everything written so far.
    std::string text() const
    {
        fflush(file_);
        std::string content;
        rewind(file_);
        char chunk[4096];
        size_t read = 0;
        while ((read = fread(chunk, 1, sizeof(chunk), file_)) > 0) {
            content.append(chunk, read);
        }
        fseek(file_, 0, SEEK_END);
        return content;
    }

    // The text split at line feeds (without them).
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }

private:
    FILE* file_;
};

#endif
