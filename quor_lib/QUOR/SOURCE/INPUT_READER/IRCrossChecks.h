// The cross-checks of the names and values that the initial-state keywords of a timeline header
// and the profiles of timeline entries give against the experiment descriptions: experiments,
// modes, modules, module states, state parameters, memories, data stores, file-transfer stores,
// flows and packet identifiers. Each answers 1 when accepted and 0 when refused; refusals are
// Errors with the file trace, their Infos without trace. An experiment that the configuration
// does not simulate is refused without a message where the check tests it. With cross-checking
// off the checks accept without looking at the descriptions, except where said.
#ifndef IR_CROSS_CHECKS_H
#define IR_CROSS_CHECKS_H

#include <cstdint>

// 1 at load; readers without descriptions turn it off.
extern int32_t IRDoCrossChecking;

void IRSetCrossChecking(int32_t flag);
// 1 when cross-checking is on.
int32_t IRGetCrossChecking(void);

int32_t IRCrossCheckExperiment(const char* experiment);
int32_t IRCrossCheckMode(const char* experiment, const char* mode);
int32_t IRCrossCheckSP(const char* experiment, const char* stateParameter);
int32_t IRCrossCheckModule(const char* experiment, const char* module);
int32_t IRCrossCheckMS(const char* experiment, const char* module, const char* moduleState);
// Local memory and accumulated data of an experiment without data stores (Mbytes).
int32_t IRCrossCheckMemory(const char* experiment, double memoryValue, double accumulatedValue);
// A data store of a mass memory, its memory and accumulated data (Mbytes).
int32_t IRCrossCheckDataStore(const char* experiment, const char* dataStore, double memoryValue,
                              double accumulatedValue);
int32_t IRCrossCheckDSpriority(const char* experiment, const char* dataStore, int32_t priority);
// A file-transfer store by the identifier of its data store, and its volume (Mbytes).
int32_t IRCrossCheckFTSdatavolume(int32_t dataStoreId, double volume);
int32_t IRCrossCheckFlow(const char* experiment, const char* flow);
int32_t IRCrossCheckPID(const char* experiment, int32_t pid);
// 0 to 65535; a negative number passes as a large unsigned one and is refused. Always checked.
int32_t IRCheckPID(uint32_t pid);
// The experiment is described and defines the PID; checked also with cross-checking off.
int32_t IRIsPIDinExperiment(const char* experiment, int32_t pid);
int32_t IRCrossCheckExperimentPID(const char* experiment, int32_t pid);
// The PID membership is tested also with cross-checking off.
int32_t IRCrossCheckModulePID(const char* experiment, const char* module, int32_t pid);
// action "" for none.
int32_t IRCrossCheckActionPID(const char* experiment, const char* action, int32_t pid);
// The PID membership is tested also with cross-checking off.
int32_t IRCrossCheckPIDdataStore(const char* experiment, int32_t pid);
// Whether a data-rate profile of the module may go below zero; never reports.
int32_t IRAllowNegativeDR(const char* experiment, const char* module);

#endif
