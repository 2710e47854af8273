// The process that the open session lives in: the one that called sgi_init for it. A child that a
// host forks (or makes by clone) without exec holds a copy of the session as the fork found it, with
// only the thread that forked: another thread of the parent may have been half-way through a change
// of the engine's state, or held one of the library's locks, so nothing the child does with that
// copy is sound. In such a process every exported function and the answer of the session's outputs
// answer failure at once and touch nothing of the session (free nothing, write nothing, take no
// lock). The process is told by its process id, asked of the system at each call, so that no fork
// handler's order matters and a process made without fork handlers is told as well. A process that
// forked with no session open runs sessions as any process.
#ifndef SESSION_PROCESS_H
#define SESSION_PROCESS_H

// The calling process opens a session (sgi_init): it is the session's from now until
// closeSessionProcess().
void openSessionProcess();

// The session is closed: no process holds one.
void closeSessionProcess();

// Whether a session is open in another process than the caller; allocates nothing, takes no lock.
bool sessionInAnotherProcess();

// The reason why a call does nothing in this process, as the answers' log gives it.
#define SESSION_IN_ANOTHER_PROCESS                                                                        \
    "The open session belongs to the process that called sgi_init; a process forked from it may not use " \
    "it, and this call does nothing"

// Whether the call of the named function is refused, as a session is open in another process: then
// the reason has been written on standard error (the runtime error file is the session's), with one
// write that allocates nothing and takes no lock: "[ERROR] - <SESSION_IN_ANOTHER_PROCESS> (<function>
// in process <id>; the session's process: <id>)".
bool refusedInAnotherProcess(const char* function);

#endif
