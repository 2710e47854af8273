// The attitude generator's definitions documents: the input read by the generic parser as fixed
// definitions and as user definitions (the order and the millisecond settings of times follow
// from its size), each orbit, dirVector and surface element read into a definition handed to
// the block handler. The environment set-up names the objects and frames the definitions refer
// to (the target body PHOBOS, the target frame MARS_FIXED), without an environment behind it:
// reading looks names up, it evaluates nothing. Every read starts from empty definition lists
// and messages. The block content readers (planning, metadata, phase angle, offsets, attitude)
// are reached from pointing timelines and single blocks only, which the parser does not read
// yet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "BlockHandler.h"
#include "ConfigHandler.h"
#include "EnvironmentHandler.h"
#include "FDXmlParserGen.h"
#include "FuzzSupport.h"
#include "NamedEnvironmentSetup.h"
#include "MessageHandler.h"
#include "ModuleRegistry.h"

namespace {

using orvo::FDXmlHandler;

// The modules the parser relies on, registered in the generator's order.
struct DefinitionsReading {
    orvo::ModuleRegistry registry;
    std::unique_ptr<orvo::MessageHandler> messages;
    std::unique_ptr<orvo::ConfigHandler> config;
    std::unique_ptr<orvo::EnvironmentHandler> environment;
    std::unique_ptr<orvo::BlockHandler> blocks;
    std::unique_ptr<orvo::FDXmlParserGen> parser;

    DefinitionsReading()
    {
        messages = std::make_unique<orvo::MessageHandler>(&registry);
        registry.registerUnit(messages.get());
        config = std::make_unique<orvo::ConfigHandler>(&registry);
        registry.registerUnit(config.get());
        environment = std::make_unique<orvo::EnvironmentHandler>(&registry);
        registry.registerUnit(environment.get());
        if (!environment->setEnvironmentSetup(quorfuzz::namedEnvironmentSetup(), nullptr)) {
            std::abort();
        }
        blocks = std::make_unique<orvo::BlockHandler>(&registry);
        registry.registerUnit(blocks.get());
        parser = std::make_unique<orvo::FDXmlParserGen>(&registry, nullptr);
    }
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
