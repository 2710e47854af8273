// The attitude generator's pointing documents: the input read by the generic parser and by
// the Plover, Tern and Heron dialect parsers as
// predefined blocks, as a timeline (a "prm" document with segments and includes, or a bare
// block list read as timeline entries), as timeline blocks in block mode and as a single block
// (the millisecond settings of times follow from its size). Each block element is read with
// its attitude, metadata, planning, phase angle and offsets, and resolved against the
// predefined blocks read just before. The input is also the scratch file "include.xml" of the
// parser's base directory, so that a timeline that includes it reads it again as an included
// block list. A few fixed definitions (the direction SC_Z, the orbit PHOBOS_SITE) are read
// first; the environment set-up names the objects and frames the documents refer to, without
// an environment behind it. Every input starts from empty definition lists, timeline and
// messages.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AttitudeReadingModules.h"
#include "BlockDefinition.h"
#include "FDXmlParserGen.h"
#include "FDXmlParserHeron.h"
#include "FDXmlParserPlover.h"
#include "FDXmlParserTern.h"
#include "FuzzSupport.h"
#include "TimelineHandler.h"

namespace {

using orvo::FDXmlHandler;
using orvo::FDXmlParser;

const char *const FIXED_DEFINITIONS =
    "<definition><dirVector name='SC_Z' frame='SC'><x>0</x><y>0</y><z>1</z></dirVector>"
    "<orbit name='PHOBOS_SITE'><position frame='MARS_FIXED'><x units='km'>11</x><y units='km'>0</y>"
    "<z units='km'>0</z></position><origin ref='PHOBOS'/></orbit></definition>";

// The parser on the modules it relies on, with the timeline handler its blocks go to.
struct TimelineReading : quorfuzz::AttitudeReadingModules {
    std::unique_ptr<orvo::TimelineHandler> timeline;
    std::unique_ptr<orvo::FDXmlParserGen> parser;
    std::vector<std::unique_ptr<FDXmlParser>> dialects;

    TimelineReading()
    {
        timeline = std::make_unique<orvo::TimelineHandler>(&registry);
        registry.registerUnit(timeline.get());
        parser = std::make_unique<orvo::FDXmlParserGen>(&registry, nullptr);
        parser->setBaseDirectory(quorfuzz::scratchFolder());
        dialects.push_back(std::make_unique<orvo::FDXmlParserPlover>(&registry, nullptr));
        dialects.push_back(std::make_unique<orvo::FDXmlParserTern>(&registry, nullptr));
        dialects.push_back(std::make_unique<orvo::FDXmlParserHeron>(&registry, nullptr));
        for (const std::unique_ptr<FDXmlParser>& dialect : dialects) {
            dialect->setBaseDirectory(quorfuzz::scratchFolder());
            dialect->setCheckPtrIcdVersion(true);
        }
    }
};

// The documents of the input as one parser reads them.
void readDocuments(FDXmlParser& parser, const orvo::ModuleRegistryIF* registry, const std::string& text)
{
    parser.parsePDFMData(FIXED_DEFINITIONS, FDXmlHandler::FIXED_DEFINITIONS);
    parser.parsePTRData(text.c_str(), FDXmlHandler::PREDEFINED_BLOCKS, FDXmlParser::PO_BLOCK_LIST);
    parser.parsePTRData(text.c_str(), FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_PTR_DOCUMENT);
    parser.parsePTRData(text.c_str(), FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_BLOCK_LIST);
    orvo::BlockDefinition block(registry);
    parser.parseSingleBlock(text.c_str(), block);
    parser.cleanup();
}

TimelineReading &reading()
{
    static TimelineReading instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TimelineReading &modules = reading();
    quorfuzz::configureTimesFromSize(*modules.parser, size);
    quorfuzz::writeScratchFile("include.xml", data, size);
    const std::string text(reinterpret_cast<const char *>(data), size);
    readDocuments(*modules.parser, &modules.registry, text);
    for (const std::unique_ptr<FDXmlParser>& dialect : modules.dialects) {
        quorfuzz::configureTimesFromSize(*dialect, size);
        readDocuments(*dialect, &modules.registry, text);
    }

    modules.timeline->cleanup(false, false);
    modules.blocks->cleanup(false);
    modules.messages->resetMessageBuffer();
    return 0;
}
