// The steps of a release that must all run: each step runs also when one before it threw (a
// message that could not be made for want of memory, an abort of the engine core), so that
// nothing a later step would release stays held, and the first exception is thrown again once
// every step ran.
#ifndef QUOR_RELEASE_STEPS_H
#define QUOR_RELEASE_STEPS_H

#include <exception>

class QUORReleaseSteps {
public:
    template <typename Step>
    void run(Step&& step) noexcept
    {
        try {
            step();
        } catch (...) {
            if (m_first == nullptr) {
                m_first = std::current_exception();
            }
        }
    }

    // Throws the first exception of a step, if one threw.
    void finish()
    {
        if (m_first != nullptr) {
            std::rethrow_exception(m_first);
        }
    }

private:
    std::exception_ptr m_first;
};

#endif
