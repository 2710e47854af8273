// The attitude generator's definitions documents: the input read by the generic parser as fixed
// definitions and as user definitions (the order and the millisecond settings of times follow
// from its size), each orbit, dirVector and surface element read into a definition handed to
// the block handler. The environment set-up names the objects and frames the definitions refer
// to (the target body PHOBOS, the target frame MARS_FIXED), without an environment behind it:
// reading looks names up, it evaluates nothing. Every read starts from empty definition lists
// and messages. The block content readers (planning, metadata, phase angle, offsets, attitude)
// are reached from pointing timelines and single blocks only: fuzz_pointing_timeline reads those.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "AttitudeReadingModules.h"
#include "FDXmlParserGen.h"
#include "FuzzSupport.h"

namespace {

using orvo::FDXmlHandler;

// The parser on the modules it relies on.
struct DefinitionsReading : quorfuzz::AttitudeReadingModules {
    std::unique_ptr<orvo::FDXmlParserGen> parser = std::make_unique<orvo::FDXmlParserGen>(&registry, nullptr);
};

DefinitionsReading &reading()
{
    static DefinitionsReading instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DefinitionsReading &modules = reading();
    quorfuzz::configureTimesFromSize(*modules.parser, size);
    const std::string text(reinterpret_cast<const char *>(data), size);
    const FDXmlHandler::ParseType_e first = size % 2 == 0 ? FDXmlHandler::FIXED_DEFINITIONS
                                                          : FDXmlHandler::USER_DEFINITIONS;
    const FDXmlHandler::ParseType_e second = first == FDXmlHandler::FIXED_DEFINITIONS
                                                 ? FDXmlHandler::USER_DEFINITIONS
                                                 : FDXmlHandler::FIXED_DEFINITIONS;
    for (const FDXmlHandler::ParseType_e parseType : {first, second}) {
        modules.parser->parsePDFMData(text.c_str(), parseType);
        modules.parser->cleanup();
        modules.blocks->cleanup(false);
        modules.messages->resetMessageBuffer();
    }
    return 0;
}
