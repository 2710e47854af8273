// Ownership of a block of the engine allocator (a record with the parts it owns, an array, a
// text) or of an open stream while it is being built or used in one block of code: until
// release() hands it over, the owner frees it with the given function (whose answer, if any, is
// ignored: a module's release function or a stream's close) when the block ends, also when a
// Fatal message or an internal error aborts the call on the way.
#ifndef QUOR_OWNED_H
#define QUOR_OWNED_H

#include <cstdint>

template <typename Record, typename Free = void (*)(Record*)>
class QUOROwned {
public:
    QUOROwned(Record* record, Free freeRecord) : m_record(record), m_freeRecord(freeRecord) {}
    ~QUOROwned()
    {
        if (m_record != nullptr) {
            m_freeRecord(m_record);
        }
    }
    QUOROwned(QUOROwned&& other) noexcept : m_record(other.release()), m_freeRecord(other.m_freeRecord) {}
    QUOROwned(const QUOROwned&) = delete;
    QUOROwned& operator=(const QUOROwned&) = delete;
    QUOROwned& operator=(QUOROwned&&) = delete;

    Record* get() const { return m_record; }
    Record* operator->() const { return m_record; }
    Record& operator[](int32_t i) const { return m_record[i]; }
    Record* release()
    {
        Record* record = m_record;
        m_record = nullptr;
        return record;
    }

private:
    Record* m_record;
    Free m_freeRecord;
};

#endif
