#ifndef THREAD_DATA_H
#define THREAD_DATA_H

// The C++ runtime keeps data of its own for each thread (the exceptions being handled). When a
// host that does not use the C++ runtime loads this library with dlopen, the runtime comes in
// with it, and glibc allocates that data at its first use in each thread: with no memory left
// there, glibc ends the process ("cannot allocate memory for thread-local data"). The first use
// is commonly the throw of std::bad_alloc itself.
//
// Makes the calling thread's data exist now, while a failure can still be answered: false when
// no memory can be had for it (the data is then left alone). Done for the loading thread when the
// library is loaded, and by sgi_init for the thread of a session.
bool prepareThreadData() noexcept;

#endif
