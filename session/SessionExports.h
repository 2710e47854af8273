#ifndef SESSION_EXPORTS_H
#define SESSION_EXPORTS_H

// The C boundary of the library: a host opens a session on a scenario root and a session
// configuration file, runs the instrument simulation, writes its output segment timeline and
// the session log, and closes the session. One session exists at a
// time. The answer texts stay valid for the rest of the process and are never freed by the
// caller; the version texts are the caller's to free with free(). The header is read by C and
// C++ hosts alike. A session lives in the process that called sgi_init: in a child forked while it
// is open, every function answers failure (an answer that is not successful, -1, null) and touches
// nothing of the session, after a line on standard error that says why.
#ifdef __cplusplus
extern "C" {
#endif

// Answers {"isSuccessfull":<bool>,"log":[...]} with the messages logged since the last answer.
const char* sgi_init(const char* scenarioRoot, const char* configurationFile);
// Loads the configured event file and input timeline and runs the instrument simulation.
const char* sgi_executeTimeline(void);
// Writes the output segment timeline as JSON and as a text summary to the two files.
const char* sgi_writeOutputTimeline(const char* jsonFilePath, const char* textFilePath);
// Writes the messages collected since the last answer to the file; 0.
int sgi_writeJsonLog(const char* filePath);
// Releases the session; 0.
int sgi_close(void);
char* sgi_getAppVersion(void);
char* sgi_getInterfaceVersion(void);

#ifdef __cplusplus
}
#endif

#endif
