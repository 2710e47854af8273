// Runs a call on a thread of its own whose stack holds only a given number of bytes, so that a test
// shows that a walk over long input needs no depth of calls that grows with the input: a walk that
// calls itself once per item overflows that stack and ends the test executable.
#ifndef SMALL_STACK_RUN_H
#define SMALL_STACK_RUN_H

#include <pthread.h>

#include <cstddef>
#include <functional>

inline void runWithSmallStack(const std::function<void()>& call, size_t stackBytes = 256 * 1024)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&call)) == 0) {
        pthread_join(thread, nullptr);
    }
    pthread_attr_destroy(&attributes);
}

#endif
