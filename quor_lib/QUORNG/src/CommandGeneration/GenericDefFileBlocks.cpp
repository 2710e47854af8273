// The blocks of definition files that hold an embedded timeline ("TimelineStart:" to
// "TimelineEnd:") and a parameter list ("Parameters:").
#include <cstring>

#include "DRDataHandler.h"
#include "GenericDefFile.h"
#include "IRFileLevel.h"
#include "IRRecordMemory.h"
#include "QUORGlobal.h"
#include "QUORStringUtils.h"
#include "Utils.h"

namespace quorng {

bool GenericDefFile::endsWithBackslash(const std::string& text)
{
    return !text.empty() && text.back() == '\\';
}

std::string GenericDefFile::withoutComment(const std::string& text)
{
    const size_t comment = text.find('#');
    return comment == std::string::npos ? text : Utils::trim(text.substr(0, comment), WHITE_SPACE);
}

namespace {

// Reads up to delimiter (or the end) and trims.
std::string readPart(std::istringstream& input, char delimiter)
{
    std::string part;
    std::getline(input, part, delimiter);
    return Utils::trim(part, GenericDefFile::WHITE_SPACE);
}

}  // namespace

void GenericDefFile::processTimelineStartKeyword()
{
    lineCounter--;
    // The reader's level dies with the reader: the level that was current before comes back, also
    // when the reading is aborted.
    IRFileLevel_t* previousLevel = IRCurrentFileLevelInfo;
    const QUOROwned<IRFileLevel_t*> restore(&previousLevel,
                                            [](IRFileLevel_t** level) { IRCurrentFileLevelInfo = *level; });
    fileLevel.hasPreviousTime = 0;
    IRCurrentFileLevelInfo = &fileLevel;
    // The two work records go also when the reading is aborted (each line frees what it put in).
    const QUOROwned<IRComponentList_t> components(IRNewRecord<IRComponentList_t>(),
                                                  IRFreePlainRecord<IRComponentList_t>);
    const QUOROwned<IRKeywordLine_t> items(IRNewRecord<IRKeywordLine_t>(), IRFreePlainRecord<IRKeywordLine_t>);
    readTimelineLines(components.get(), items.get());
    IREndDetachedLevel(&fileLevel);
    saveTimelineEntries();
    IRFreeComponents(components.get());
    IRFreeItems(items.get());
}

// Joins the physical lines into logical lines, remembering each piece's line and offset, and
// hands them to the timeline line parser until "TimelineEnd:" or the end of the file.
void GenericDefFile::readTimelineLines(IRComponentList_t* components, IRKeywordLine_t* items)
{
    std::string physical;
    while (readBlockLine(physical)) {
        physical = Utils::trim(physical, WHITE_SPACE);
        if (Utils::lineIsComment(physical, BLANKS)) {
            continue;
        }
        if (physical.find("TimelineEnd:") != std::string::npos) {
            markEndOfBlock();
            return;
        }
        std::string logical;
        std::vector<int32_t> lineNumbers;
        std::vector<int32_t> offsets;
        bool more = true;
        while (more) {
            lineNumbers.push_back(lineCounter);
            offsets.push_back(static_cast<int32_t>(logical.size()));
            const std::string piece = withoutComment(physical);
            more = piece.empty() || endsWithBackslash(piece);
            logical += more && !piece.empty() ? piece.substr(0, piece.size() - 1) : piece;
            if (more && !readBlockLine(physical)) {
                break;
            }
            physical = Utils::trim(physical, WHITE_SPACE);
        }
        if (!logical.empty()) {
            IRSyntaxAnalyserProcessLine(logical.c_str(), components, items, static_cast<int32_t>(lineNumbers.size()),
                                        lineNumbers.data(), offsets.data(), IR_FILE_ITL, 0);
        }
    }
    markEndOfBlock();
}

void GenericDefFile::processTimelineEndKeyword()
{
    std::ostringstream message;
    message << "No corresponding TimelineStart found for TimelineEnd entry.";
    reportError(message);
}

void GenericDefFile::saveTimelineEntries()
{
    IRTimelineEntry = nullptr;
    IRNrOfTimelineEntries = 0;
}

void GenericDefFile::processParametersKeyword()
{
    lineCounter--;
    std::string line;
    bool more = true;
    while (more && readBlockLine(line)) {
        line = Utils::trim(line, WHITE_SPACE);
        if (Utils::lineIsComment(line, BLANKS)) {
            continue;
        }
        line = withoutComment(line);
        more = endsWithBackslash(line);
        if (more) {
            line = Utils::trim(line.substr(0, line.size() - 1), WHITE_SPACE);
            if (line.empty()) {
                continue;
            }
        }
        appendParameterCall(line);
    }
    markEndOfBlock();
}

// NAME = VALUE [UNIT] as a call with a value of type 11; a text that does not fit the records is
// refused.
void GenericDefFile::appendParameterCall(const std::string& line)
{
    std::istringstream input(line);
    const std::string name = readPart(input, '=');
    const std::string value = readPart(input, '[');
    const std::string unit = readPart(input, ']');
    for (const std::string* text : {&name, &value, &unit}) {
        if (text->size() >= IR_LABEL_LENGTH) {
            std::ostringstream message;
            message << "Parameter text longer than 39 characters: " << *text;
            reportError(message);
            return;
        }
    }
    // The call is made first, so that its value is its own from the start.
    QUOROwned<DRParameterCall_t> call(IRNewRecord<DRParameterCall_t>(), DRFreeParameterCall);
    QUORStringCopy(call->name, sizeof(call->name), name.c_str());
    DRParamValue_t* record = IRNewRecord<DRParamValue_t>();
    call->hasValue = 1;
    call->value = record;
    QUORStringCopy(record->text, sizeof(record->text), value.c_str());
    record->type = DR_VALUE_FROM_PARAMETER;
    record->rawEng = unit.empty() ? 0 : unit == "RAW" ? 1 : 2;
    if (record->rawEng == 2) {
        record->hasUnit = 1;
        QUORStringCopy(record->unit, sizeof(record->unit), unit.c_str());
    }
    IRAppendToList(&pendingCalls, &nrOfPendingCalls, call.release(), DRFreeParameterCall);
}

}  // namespace quorng
