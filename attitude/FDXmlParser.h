#ifndef ORVO_FD_XML_PARSER_H
#define ORVO_FD_XML_PARSER_H

#include <string>
#include <vector>

#include "FDXmlHandler.h"
#include "TimelineDefinitions.h"

namespace orvo {

class BlockDefinition;
class BlockHandler;
class ExtEventTimeline;
class ModuleRegistryIF;
class TimelineHandler;

// The abstract pointing-request parser: what the generic parser and the mission dialect
// parsers share. The generator reaches its one parser only through the virtual operations,
// whose order plug-in dialects are built against. A parser that reads an included timeline
// file builds a nested parser with itself as parent; every parser of such a chain collects
// planning periods and position errors in the lists of the top parser, which hands them to
// the timeline handler when the whole document is read.
class FDXmlParser : public FDXmlHandler {
public:
    // How a pointing document is read, and the block time form that parseTimeNode reads.
    enum ParseOption_e : int {
        // A bare list of blocks, with relative times.
        PO_BLOCK_LIST = 0,
        // A timeline document, or a bare block list read as timeline entries, with absolute
        // or event-relative times.
        PO_PTR_DOCUMENT = 1,
    };

    // Included timeline files larger than this are refused.
    static constexpr unsigned long long MAX_INCLUDE_FILE_SIZE = 256ULL * 1024 * 1024;

    // The parent is null for a top parser; a nested parser must not outlive it.
    FDXmlParser(const ModuleRegistryIF* registry, FDXmlParser* parent);
    virtual ~FDXmlParser();

    // Definitions documents (fixed or user definitions).
    virtual bool parsePDFMData(const char* text, ParseType_e parseType) = 0;
    // Predefined blocks and pointing timelines.
    virtual bool parsePTRData(const char* text, ParseType_e parseType, ParseOption_e option) = 0;
    // One block text into a definition that belongs to the caller.
    virtual bool parseSingleBlock(const char* text, BlockDefinition& block) = 0;

    // The accepted interface-document versions of timeline headers ({"1.6"} at first).
    virtual void setValidFDPtrVersions(const std::vector<std::string>& versions);
    virtual std::vector<std::string> getValidFDPtrVersions() const;
    // Exact equality with one accepted version, letter case included.
    virtual bool isValidFDPtrVersion(const std::string& version) const;
    // The distinct accepted versions in ascending byte order, joined with ", ".
    virtual std::string validFDPtrVersions() const;
    // Whether the dialects check timeline headers' versions (on at first).
    virtual void setCheckPtrIcdVersion(bool check);
    virtual bool shouldCheckPtrIcdVersion() const;

    // Empties the planning-period and position-error lists.
    void cleanup();
    // The lists of the top parser of the chain.
    std::vector<TimelineDefinitions::MTPMetadata_s>* getMTPMetadataPtr();
    std::vector<TimelineDefinitions::PositionError_s>* getPosErrMetadataPtr();

    // The directory against which included files are found; it counts as set when not empty.
    void setBaseDirectory(const std::string& directory);
    void resetBaseDirectory();
    // The names under which fixed definitions, user definitions, predefined blocks and the
    // timeline are reported, each marked set even when empty.
    void setFileTraceData(const std::string& fixedDefinitions, const std::string& userDefinitions,
                          const std::string& predefinedBlocks, const std::string& timeline);
    void resetFileTraceData();

    // A block time in seconds: event-relative or absolute with PO_PTR_DOCUMENT, relative with
    // PO_BLOCK_LIST; any other option reads nothing and succeeds.
    bool parseTimeNode(const XmlNode* node, ParseOption_e option, ExtEventTimeline* events, double& time) const;
    // An element with a text holds an absolute time; one without, a time relative to the
    // count-th occurrence of an event of the table: attribute ref "fromEvent" and children
    // event, count and eventDelta (a delta time).
    bool parseEventAbsTimeNode(const XmlNode* node, ExtEventTimeline* events, double& time) const;
    // A delta time that is not negative; the output is 0 after a failure past the schema check.
    bool parseRelativeTimeNode(const XmlNode* node, double& time) const;

protected:
    // The readers that the mission dialect parsers share work on the parser's state.
    friend class DialectReader;
    friend class DialectTimelineReader;
    friend class DialectBlockReader;
    friend class DialectAttitudeReader;
    friend class DialectPointingModeReader;
    friend class DialectPhaseAngleReader;
    friend class DialectOffsetAnglesReader;
    friend class DialectMetadataReader;

    FDXmlParser* topParser();

    // The ref attribute of a block content element and its text. False when it is absent or
    // cannot be read, after "Missing reference attribute in <kind> element" or the reader's
    // messages, each followed by "Cannot parse <kind> without a valid reference".
    bool readContentReference(const XmlNode* node, const std::string& kind, const XmlAttribute*& reference,
                              std::string& value) const;

    // The context messages of a definitions document, a pointing document and a block
    // element of the parse type.
    static std::string definitionsContext(ParseType_e parseType);
    static std::string pointingDocumentContext(ParseType_e parseType);
    static std::string blockContext(ParseType_e parseType);
    // The number of a segment name "MTP_nnn" ("MTP" under the case rule), or -1 for a name
    // of another form.
    static int mtpNumber(const std::string& name, bool caseSensitive);
    // An included file is read whole: it must be a regular file of at most
    // MAX_INCLUDE_FILE_SIZE. A file that does not exist passes, to be reported as one that
    // cannot be loaded.
    static bool isReadableIncludeFile(const std::string& path);

    // Shared readers of a block's planning properties and metadata, for the dialects to call
    // in their own order. The error flag is the caller's: a reader sets it after reporting a
    // problem of the input, stores a value only while it is clear, and does nothing for an
    // absent item. The result is false only when the block refuses a value or cannot tell
    // whether it must behave like a slew; problems of the input answer true.
    //
    // The planning element of the generic and Plover dialects: the four flags, all required,
    // and the slew durations, with the schema checked in every document. True when nothing
    // was found and everything was stored.
    bool parseGenericPlanning(const XmlNode* planning, BlockDefinition& block, bool allowed) const;
    // The schema entries of the four slew durations of a planning element, each at most once.
    static std::vector<SubDef_s> slewDurationDefs();
    // Answers allowed; when it is false, reports why the planning element stands where it may not.
    bool isPlanningNodeAllowed(bool allowed, ParseType_e parseType, const XmlNode* planning) const;
    // The attributes isMaintenance, hasInternalSlews (with the four slew durations of its
    // children), allowAttitude and allowHgaRequest of a planning element.
    bool setIsMaintenanceBlock(const XmlNode* planning, BlockDefinition& block, bool& error) const;
    bool setHasInternalSlews(const XmlNode* planning, BlockDefinition& block, bool& error) const;
    bool setAllowAttitude(const XmlNode* planning, BlockDefinition& block, bool& error) const;
    bool setAllowHgaRequest(const XmlNode* planning, BlockDefinition& block, bool& error) const;
    // Refuses the attribute on a block that must behave like a slew.
    bool reportErrorIfBehaveLikeSlew(const XmlNode* node, BlockDefinition& block, const std::string& attributeName,
                                     bool& error) const;
    // The mntBlockNumber child of a metadata element, 1 to 9999, where the caller allows one.
    bool setMaintBlockNumber(const XmlNode* metadata, BlockDefinition& block, const std::string& context, bool allowed,
                             bool& error) const;
    // The comment children of a metadata element replace the block's comments.
    bool setBlockComments(const XmlNode* metadata, BlockDefinition& block, const std::string& context,
                          bool& error) const;
    // Reads a boolean attribute of the element, when present, into the block's setter.
    bool storeBlockFlag(const XmlNode* node, const char* attributeName, bool (BlockDefinition::*setter)(bool),
                        BlockDefinition& block, bool& error) const;
    // Reads the value of hasInternalSlews and the slew durations, and stores them while the
    // error flag is clear.
    bool storeInternalSlews(const XmlNode* planning, const XmlAttribute* hasInternalSlews, BlockDefinition& block,
                            bool& error) const;

    BlockHandler* blockHandler;
    TimelineHandler* timelineHandler;
    FDXmlParser* parentParser;
    bool hasParentParser;
    bool hasBaseDirectory;
    std::string baseDirectory;
    std::vector<TimelineDefinitions::MTPMetadata_s> mtpMetadataList;
    std::vector<TimelineDefinitions::PositionError_s> posErrMetadataList;
    bool checkPtrIcdVersion;
    std::vector<std::string> validPtrIcdVersions;
};

} // namespace orvo

#endif
