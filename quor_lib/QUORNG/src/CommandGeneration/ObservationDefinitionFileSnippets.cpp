// The pointing snippets of observation definitions: a "PTR_Start:" block of pointing text, a
// "PTR_Include_File:" file name and a JSON pointing list, each with the deltas that place it in
// the observation. The keywords of the block and the file name make or fill the snippet
// "DEFAULT".
#include "JsonPtrListParser.h"
#include "ObservationDefinitionFile.h"
#include "Utils.h"

namespace quorng {

namespace {

const char* const DEFAULT_SNIPPET = "DEFAULT";

bool isBlank(const std::string& text)
{
    return Utils::trim(text, " \t\n\v\f\r").empty();
}

}  // namespace

ObsPTRSnippet* ObservationDefinitionFile::getDefaultObsPTRSnippet()
{
    ObsPTRSnippet* snippet = observation->getObsPTRSnippet(DEFAULT_SNIPPET);
    if (snippet == nullptr) {
        observation->addObsPTRSnippet(ObsPTRSnippet(DEFAULT_SNIPPET, ObsPTRSnippet::PTR_TEXT, ""));
        observation->setDefaultObsPTRSnippet(DEFAULT_SNIPPET);
        snippet = observation->getObsPTRSnippet(DEFAULT_SNIPPET);
    }
    return snippet;
}

// Ready while the observation has no snippet but the empty "DEFAULT" that a delta keyword makes.
bool ObservationDefinitionFile::checkIfReadyToInsertPtrDefinitions(const std::string& keyword)
{
    if (!checkHasObservation(keyword)) {
        return false;
    }
    const ObsPTRSnippet* defaultSnippet = observation->getObsPTRSnippet(DEFAULT_SNIPPET);
    const int nrOfDefaults = defaultSnippet != nullptr ? 1 : 0;
    if (observation->getNrOfObsPTRSnippets() <= nrOfDefaults &&
        (defaultSnippet == nullptr || defaultSnippet->getValue().empty())) {
        return true;
    }
    std::ostringstream message;
    message << "Observation already has a PTR_Start or a PTR_List_Start defined.";
    reportError(message);
    return false;
}

bool ObservationDefinitionFile::advanceUntilKeyword(const std::string& endKeyword, std::string& text)
{
    text.clear();
    lineCounter--;
    std::string line;
    bool found = false;
    while (!found && readBlockLine(line)) {
        if (Utils::lineIsComment(line, BLANKS)) {
            continue;
        }
        found = line.find(endKeyword) != std::string::npos;
        if (!found) {
            text += line;
        }
    }
    markEndOfBlock();
    return found;
}

// The block is read also when it may not define the snippets, so that its lines are never taken
// for keywords; a block whose end keyword never comes is dropped whole. True when the block's
// text is to be used.
bool ObservationDefinitionFile::readPointingBlock(const std::string& startKeyword, const std::string& endKeyword,
                                                  std::string& text)
{
    const bool ready = checkIfReadyToInsertPtrDefinitions(startKeyword);
    if (!advanceUntilKeyword(endKeyword, text)) {
        std::ostringstream message;
        message << "Could not find " << endKeyword.substr(0, endKeyword.size() - 1) << " keyword whilst parsing PTR";
        reportError(message);
        return false;
    }
    return ready && !isBlank(text);
}

void ObservationDefinitionFile::processPTR_StartKeyword()
{
    std::string text;
    if (readPointingBlock("PTR_Start:", "PTR_End:", text)) {
        defineDefaultSnippet(ObsPTRSnippet::PTR_TEXT, text);
    }
}

// The empty "DEFAULT" that a delta keyword made takes the value and keeps its deltas; without
// one a new "DEFAULT" is appended. It becomes the default snippet.
void ObservationDefinitionFile::defineDefaultSnippet(ObsPTRSnippet::ObsPTRSnippetType_e type, const std::string& value)
{
    ObsPTRSnippet* defaultSnippet = observation->getObsPTRSnippet(DEFAULT_SNIPPET);
    if (defaultSnippet != nullptr && defaultSnippet->getValue().empty()) {
        defaultSnippet->setType(type);
        defaultSnippet->setValue(value);
    } else {
        observation->addObsPTRSnippet(ObsPTRSnippet(DEFAULT_SNIPPET, type, value));
    }
    observation->setDefaultObsPTRSnippet(DEFAULT_SNIPPET);
}

void ObservationDefinitionFile::processPTR_EndKeyword()
{
    std::ostringstream message;
    message << "No corresponding PTR_Start found for PTR_End entry.";
    reportError(message);
}

void ObservationDefinitionFile::processPTR_List_StartKeyword()
{
    std::string text;
    if (readPointingBlock("PTR_List_Start:", "PTR_List_End:", text)) {
        addPtrList(text);
    }
}

// Adds the list's snippets in order up to the first whose deltas are wrong; the default id is
// set only when every snippet was added and one of them carries it.
void ObservationDefinitionFile::addPtrList(const std::string& text)
{
    JsonPtrListParser parser;
    std::ostringstream message;
    if (!parser.parse(text)) {
        message << "Could not parse JSON text between PTR_List_Start and PTR_List_End keywords whilst parsing PTR, "
                   "cause: "
                << parser.getErrorMessage();
        reportError(message);
        return;
    }
    const std::vector<ObsPTRSnippet> snippets = parser.getObsPTRSnippets();
    const std::string defaultId = parser.getDefaultObsPTRSnippetId();
    if (snippets.empty()) {
        message << "Not any Ptr definition was defined in JSON text between PTR_List_Start and PTR_List_End keywords";
        reportError(message);
        return;
    }
    bool defaultFound = false;
    for (ObsPTRSnippet snippet : snippets) {
        defaultFound = defaultFound || snippet.getId() == defaultId;
        const std::unique_ptr<ObsPTRSnippet::DeltaPtrTime> start =
            parseDeltaTime("startTimeDelta", snippet.getPtrStartTimeDeltaStr());
        const std::unique_ptr<ObsPTRSnippet::DeltaPtrTime> end =
            parseDeltaTime("endTimeDelta", snippet.getPtrEndTimeDeltaStr());
        if (!start || !end) {
            return;
        }
        snippet.setPtrStartTimeDelta(*start);
        snippet.setPtrEndTimeDelta(*end);
        observation->addObsPTRSnippet(snippet);
    }
    if (defaultFound) {
        observation->setDefaultObsPTRSnippet(defaultId);
        return;
    }
    message << "Value defaultPtrId: '" << defaultId << "' not matches any Id of the PTR List";
    reportError(message);
}

void ObservationDefinitionFile::processPTR_List_EndKeyword()
{
    std::ostringstream message;
    message << "No corresponding PTR_List_Start found for PTR_List_End entry.";
    reportError(message);
}

// Without a readiness test: a file name after a block or list is appended behind it.
void ObservationDefinitionFile::processPTR_Include_FileKeyword()
{
    std::string name;
    if (readObservationText("PTR_Include_File:", name)) {
        defineDefaultSnippet(ObsPTRSnippet::PTR_INCLUDE_FILE, name);
    }
}

}  // namespace quorng
