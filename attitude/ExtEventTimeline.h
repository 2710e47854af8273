#ifndef ORVO_EXT_EVENT_TIMELINE_H
#define ORVO_EXT_EVENT_TIMELINE_H

#include <memory>
#include <string>
#include <vector>

#include "ExtEventInstance.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvo {

// The external event instances of one attitude generator (time, state name, planning-engine
// state name, occurrence count), kept in a table of an in-memory SQLite database that the
// object opens and owns. Filled in one transaction: clear, startBulkEventInsertion, any
// number of inserBulktEvent, stopBulkEventInsertion. SQLite failures are not messages of
// the generator: they are printed (the open and table creation on standard error, the
// others on standard output) and the call answers false. When the database cannot be
// opened every call answers false.
class ExtEventTimeline {
public:
    ExtEventTimeline();
    ~ExtEventTimeline();

    ExtEventTimeline(const ExtEventTimeline&) = delete;
    ExtEventTimeline& operator=(const ExtEventTimeline&) = delete;

    bool initDB();
    bool initDbTables();
    bool createDbTableEventTimeline();
    bool initClosestEvent();
    bool clearDbTableEventTimeline();
    // Empties the table, numbers new rows from 0 again and forgets getEventTime's last answer.
    bool clear();

    bool startBulkEventInsertion();
    bool inserBulktEvent(double time, std::string& state, std::string& quorState, int count);
    bool stopBulkEventInsertion();

    // The event of that state nearest to the time; false, leaving the instance, when the
    // state has no event.
    bool getClosestEvent(double time, std::string state, ExtEventInstance& instance);
    // The same by planning-engine state name, which becomes the instance's label.
    bool getClosestEventByQuorState(double time, const std::string& quorState, ExtEventInstance& instance) const;
    // The time of the count-th occurrence of the state; -1.0 and false when there is none.
    // A repeated question is answered from the last successful answer.
    bool getEventTime(std::string state, int count, double& time);
    // The times, in increasing order, of the events whose state or planning-engine state is
    // the name, strictly inside the window, less the window start when relative; false,
    // leaving the list, when there is none.
    bool getEventsTimeWindow(std::string name, double start, double end, std::vector<double>& times, bool relative);

private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    Statement prepare(const std::string& sql) const;
    bool execute(const char* sql) const;
    static bool queryClosestEvent(sqlite3_stmt* statement, double time, const std::string& name,
                                  ExtEventInstance& instance);
    void forgetLastAnswer();

    std::unique_ptr<sqlite3, DatabaseCloser> m_database;
    Statement m_closestEventStatement;
    Statement m_insertStatement;
    int m_nextRowNumber = 0;
    bool m_hasLastAnswer = false;
    std::string m_lastState;
    int m_lastCount = -1;
    double m_lastTime = -1.0;
};

} // namespace orvo

#endif
