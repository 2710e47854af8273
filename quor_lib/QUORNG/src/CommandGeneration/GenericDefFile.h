// The common frame of the definition-file readers: opens a definition file, walks it line by
// line and hands every keyword line to the handler its keyword table binds to the keyword. It
// owns the keywords of every definition file ("FileType:", "Include:", "LoadLibrary:",
// "LoadExpLibrary:", "ModifyTimelineFunc:"), the block readers of embedded timelines, parameter
// lists and resource profiles, and the messages with file, line and include chain, which go
// through the input timeline reader's message buffer.
#ifndef QUORNG_GENERIC_DEF_FILE_H
#define QUORNG_GENERIC_DEF_FILE_H

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DefinitionFileStream.h"
#include "IRSyntaxAnalyser.h"
#include "InputReader.h"
#include "ProfileDefinition.h"

namespace quorng {

class TimelineEntryDefinition;

// One entry of a keyword table: a reader and a function that runs one of its operations.
struct Delegate {
    void* reader;
    void (*function)(void* reader);

    // Calls the operation through the virtual table, so that an override of a subclass runs.
    template <class Reader, void (Reader::*operation)()>
    static void methodCaller(void* reader)
    {
        (static_cast<Reader*>(reader)->*operation)();
    }

    template <class Reader, void (Reader::*operation)()>
    static Delegate* create(Reader* reader)
    {
        return new Delegate{reader, &methodCaller<Reader, operation>};
    }

    void operator()() const { function(reader); }
};

class GenericDefFile {
public:
    // The blanks of comment lines, and the characters trimmed off lines and items.
    static constexpr const char* BLANKS = " \t";
    static constexpr const char* WHITE_SPACE = " \t\n\r";

    // A new reader for directory/fileName of the kind its first "FileType:" line names; null
    // after an Error when the file cannot be opened. The caller owns the reader.
    static GenericDefFile* openFile(const std::string& fileName, const std::string& directory);
    // The path by which a reader of directory/fileName reads it (the system takes it up to a NUL);
    // none where it is too long for the traces: the file is then not opened.
    static std::optional<std::string> readPath(const std::string& fileName, const std::string& directory);
    // Forgets the files being read (the state at load), for a reading that was cut short.
    static void resetOpenFiles();

    GenericDefFile(const std::string& fileName, const std::string& directory);
    virtual ~GenericDefFile();

    GenericDefFile(const GenericDefFile&) = delete;
    GenericDefFile& operator=(const GenericDefFile&) = delete;

    // Reads the whole file; false when it was not open, else true, also after Errors.
    virtual bool process();
    virtual void processInclude();
    virtual void processTimelineStartKeyword();
    virtual void processTimelineEndKeyword();
    // Empties the engine core's timeline entry list without freeing it; subclasses take the
    // entries over first.
    virtual void saveTimelineEntries();
    virtual void processFileTypeKeyword();
    virtual void processModifyTimelineFuncKeyword();
    virtual void processLoadLibrary();
    virtual void processLoadExpLibrary();
    // Appends one call per parameter of the block to the pending parameter calls.
    virtual void processParametersKeyword();
    // Reads one resource profile into the reader's profile; false after an Error.
    virtual bool processProfile();

    void reportError(const std::ostringstream& message);
    void reportFatal(const std::ostringstream& message);
    void listKeywords(std::ostringstream& list) const;
    std::string getFullFileName() const;

    // The parameter calls read so far, owned by whoever takes them.
    DRParameterCall_t** getPendingParameterCalls() const { return pendingCalls; }
    int32_t getNrOfPendingParameterCalls() const { return nrOfPendingCalls; }
    const ProfileDefinition& getProfile() const { return profile; }

protected:
    // Binds keyword to an operation of the reader's own class, replacing an earlier binding.
    template <class Reader, void (Reader::*operation)()>
    void addKeyword(const std::string& keyword, Reader* reader)
    {
        Delegate*& entry = keywords[keyword];
        delete entry;
        entry = Delegate::create<Reader, operation>(reader);
    }

    // The loop of process: every line of the file, with the trace entry left on the stack so
    // that a subclass can still report with this file's name; false when the file is not open.
    bool readLines();
    // Takes this reader's entry off the trace stack (once).
    void popTrace();

    // The rest of the current keyword line, trimmed.
    std::string readKeywordItems();
    // The next line of the block with the line counter raised; false at the end of the file.
    bool readBlockLine(std::string& line);
    // The reader goes on after the last line the block read (at the end of the file when the
    // block ran into it).
    void markEndOfBlock();

    // Hands the pending parameter calls to the definition, which owns them from then on, or
    // releases them; either way the next parameter list starts empty.
    void givePendingCallsTo(TimelineEntryDefinition& definition);
    void releasePendingCalls();

    // Claims the timeline (or, with pointing set, the pointing) function name of the experiment
    // plug-in of experiment for a definition; false after an Error when no plug-in of that
    // experiment registered it or the experiment claimed it already.
    bool claimExperimentFunction(const std::string& experiment, const std::string& name, bool pointing);

    // A line continued on the next one ends in a backslash.
    static bool endsWithBackslash(const std::string& text);
    // The text before the first "#", trimmed; the whole text when it holds none.
    static std::string withoutComment(const std::string& text);

    std::string fileName;
    std::string directory;
    DefinitionFileStream inputStream;
    std::vector<GenericDefFile*> includedReaders;
    IRFileLevel_t fileLevel;
    bool traced;
    std::streampos nextLinePosition;
    std::streampos lineStartPosition;
    int32_t lineCounter;
    std::map<std::string, Delegate*> keywords;
    DRParameterCall_t** pendingCalls;
    int32_t nrOfPendingCalls;
    std::string profileUnit;
    bool averageAllowed;
    bool flowAllowed;
    ProfileDefinition profile;

private:
    void report(int32_t severity, const std::ostringstream& message);
    // Gives the message with this file's name and line.
    void give(int32_t severity, const std::string& text);
    void dispatch(const std::string& line);
    void includeFile(const std::string& name);
    void readTimelineLines(IRComponentList_t* components, IRKeywordLine_t* items);
    void appendParameterCall(const std::string& line);
    bool gatherProfileText(std::string& text);
    bool readProfilePairs(const std::string& text);
};

}  // namespace quorng

#endif
