/*
 * Connects the attitude generator to its SPICE environment, its configuration and its input texts.
 * Construction runs setup, which wires generator and environment together and passes on the
 * parameter table; initialize and initialiseEvents then feed definition files to the generator.
 * After the main steps the generator's messages are printed, and the status returned by the
 * printing decides between success and failure. Input texts and block definitions are kept in
 * members, because the generator and the callers work with plain pointers and references to them.
 */
#include "VeldInterface.h"

#include <algorithm>
#include <iostream>
#include <new>

#include "BlockDefinition.h"
#include "GeneratorMessagePrinter.h"
#include "SPICEEnvironment.h"
#include "SPICEWrapper.h"
#include "SlewEstimationEngine.h"
#include "SpiceUsr.h"
#include "VeldConfig.h"

namespace {

// The wrapper prints the generator's messages from Info up, the line number after " LINE: ".
const int GENERATOR_QUIET_STATUS = 1;
const char* const GENERATOR_LINE_LABEL = " LINE: ";

} // namespace

VeldInterface::VeldInterface(VeldConfig* config, ReportHandler* log) : ReportHelper("AGE", log), m_config(config)
{
    logMessage(MessageInstance::SEVERITY_INFO, "AGE module setup started");
    // Only a status of exactly 0 creates the slew estimator. After any other result
    // getSlewEstimator returns null, and the log says "completed" without "successfully".
    if (setup() == 0) {
        m_slewEstimator = std::make_unique<SlewEstimationEngine>(&m_generator, log);
        logMessage(MessageInstance::SEVERITY_INFO, "AGE module setup successfully completed");
    } else {
        logMessage(MessageInstance::SEVERITY_INFO, "AGE module setup completed");
    }
}

VeldInterface::~VeldInterface() = default;

int VeldInterface::setup()
{
    // Toolkit failures are answered to the generator, which reports them, instead of ending
    // the host.
    char action[] = "RETURN";
    erract_c("SET", sizeof action, action);

    m_spiceWrapper = std::make_unique<orvo::SPICEWrapper>();
    // The environment receives the wrapper through getSPICEWrapperIF() and not from
    // m_spiceWrapper, so keep this call after the wrapper's construction.
    m_environment = std::make_unique<orvo::SPICEEnvironment>(orvo::VELD::getSPICEWrapperIF(),
                                                             m_generator.getMessageHandlerIF());
    m_generator.setEnvironmentImpl(m_environment.get());
    // Without a configuration the generator still has its environment object, but neither objects,
    // frames nor parameters, and the error status keeps the constructor from making an estimator.
    if (m_config == nullptr) {
        return orvo::MessageDefinitions::MS_ERROR;
    }

    orvo::EnvironmentIF::EnvironmentSetup_s environmentSetup;
    std::vector<std::string> objectNames;
    std::vector<std::string> frameNames;
    int referenceObject = 0;
    int referenceFrame = 0;
    m_config->getEnvironmentSetup(environmentSetup, objectNames, frameNames, referenceObject, referenceFrame);
    m_generator.setEnvironmentSetup(environmentSetup, m_environment.get());
    // The generator gets the set-up alone; the environment also gets the SPICE names, matched to
    // the objects and frames by index, and the reference indices.
    m_environment->setEnvironmentSetup(environmentSetup, objectNames, frameNames, referenceObject, referenceFrame);
    const int environmentStatus = printMessages();

    m_generator.setMissionSpecific(m_config->getMissionID());
    int count = 0;
    const orvo::ConfigDefinitions::ParameterValue_s* values = nullptr;
    m_config->getConfigParameters(count, values);
    m_generator.setParameterValues(count, values);
    const int parameterStatus = printMessages();

    m_generator.setRelTimeEventName("TEST");
    // The worse of the two stages counts, since a higher status is more severe; a clean second
    // stage cannot hide an error in the first.
    return std::max(environmentStatus, parameterStatus);
}

int VeldInterface::initialize(const std::string& fixedDefinitionsFile, const std::string&,
                              const std::string& predefinedBlocksFile, const std::string&)
try {
    const char* predefinedBlocks = nullptr;
    const char* fixedDefinitions = nullptr;
    // The predefined blocks are read first, and the first unreadable file ends the call before the
    // generator is touched. The two unnamed parameters are ignored; the generator gets null in
    // their places.
    if (!readInputText(predefinedBlocksFile, predefinedBlocks) ||
        !readInputText(fixedDefinitionsFile, fixedDefinitions)) {
        return -1;
    }
    m_generator.initialise(fixedDefinitions, nullptr, predefinedBlocks, nullptr, true);
    // Messages below MS_ERROR are printed but still count as success.
    return printMessages() >= orvo::MessageDefinitions::MS_ERROR ? -1 : 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int VeldInterface::initialiseEvents(const std::string& eventDefinitionsFile)
try {
    const char* definitions = nullptr;
    if (!readInputText(eventDefinitionsFile, definitions)) {
        return -1;
    }
    m_generator.initialiseEvents(definitions);
    if (printMessages() >= orvo::MessageDefinitions::MS_ERROR) {
        return -1;
    }
    // The event states are set up only once the definitions have gone through without an error.
    m_generator.initEventStates();
    return printMessages() >= orvo::MessageDefinitions::MS_ERROR ? -1 : 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int VeldInterface::reportError(double referenceTime, std::ostream* out)
{
    return printGeneratorMessages(m_generator, referenceTime, out, GENERATOR_QUIET_STATUS, GENERATOR_LINE_LABEL);
}

int VeldInterface::printMessages() { return reportError(0.0, &std::cout); }

char* VeldInterface::loadTextFromFile(std::string path)
{
    std::string failure;
    char* text = VeldConfig::readTextFile(path, &failure);
    if (text == nullptr) {
        // Unlike the loader of the same name in VeldConfig, this one reports through the log and
        // not on standard output.
        logMessage(MessageInstance::SEVERITY_ERROR, "Cannot read file " + path + ": " + failure);
        logMessage(MessageInstance::SEVERITY_INFO, "Error in reading file: \"" + path + "\"");
    }
    return text;
}

bool VeldInterface::readInputText(const std::string& path, const char*& text)
{
    char* loaded = loadTextFromFile(path);
    if (loaded == nullptr) {
        return false;
    }
    // The pointer is recorded in m_texts before it is handed out, and no method here removes
    // entries, so the text outlasts the generator call. Callers must not delete it; on failure
    // their pointer is left unchanged.
    m_texts.emplace_back(loaded);
    text = loaded;
    return true;
}

SlewEstimationEngine* VeldInterface::getSlewEstimator() { return m_slewEstimator.get(); }

orvo::BlockDefinition& VeldInterface::newBlockDefinition(const std::string& blockText)
{
    // Each definition has its own allocation, so the returned reference stays valid when the
    // vector grows. The entry is stored before the text is parsed and stays there whatever the
    // parse finds; its messages are not printed here, which takes a call of reportError.
    m_definitions.push_back(std::make_unique<orvo::BlockDefinition>(m_generator.getNewBlockDefinition()));
    orvo::BlockDefinition& definition = *m_definitions.back();
    m_generator.getBlockFromDefinition(blockText.c_str(), definition, true);
    return definition;
}
