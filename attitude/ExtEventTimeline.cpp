/*
 * Stores event rows in an in-memory SQLite table and answers questions about them by time, name
 * and occurrence count. The constructor opens the connection, creates the table and prepares the
 * nearest-event query, in that order, because each step needs the one before. Rows go in through a
 * prepared insert statement that exists between startBulkEventInsertion and
 * stopBulkEventInsertion, numbered by a counter that supplies the primary key. One query statement
 * is kept and rewound between uses, while the other lookups prepare their own and finalize it on
 * return. The last successful getEventTime answer is remembered until clear.
 */
#include "ExtEventTimeline.h"

#include <cstdio>
#include <new>

#include <sqlite3.h>

namespace orvo {

namespace {

// Dropping the table first lets the script run again on an open connection, at the price of the
// rows already stored. The id is a key that the insertions must supply themselves, without
// repeats.
const char* const CREATE_TABLE_SCRIPT =
    "DROP TABLE IF EXISTS eventTimeline;"
    "CREATE TABLE IF NOT EXISTS eventTimeline ("
    "id INT PRIMARY KEY  NOT NULL,"
    "time           REAL NOT NULL,"
    "state          TEXT NOT NULL,"
    "quorState       TEXT NOT NULL,"
    "count          INT  NOT NULL);"
    "CREATE INDEX evt_idx1 ON eventTimeline(quorState, state, time);";
// With a single MIN in the query, SQLite takes the plain columns from the row that holds the
// minimum. For events at 10 and 20 and a requested time of 14 the distances are 4 and 6, so the
// row at 10 is answered. An aggregate without GROUP BY yields one row even when nothing matches,
// which is why COUNT() is selected too.
const char* const CLOSEST_BY_STATE_QUERY =
    "SELECT time, state, count, MIN(ABS(? - time)), COUNT() FROM eventTimeline WHERE state=? ;";
const char* const CLOSEST_BY_QUOR_STATE_QUERY =
    "SELECT time, quorState, count, MIN(ABS(? - time)), COUNT() FROM eventTimeline WHERE quorState=? ;";
const char* const EVENT_TIME_QUERY = "SELECT time, state, count FROM eventTimeline WHERE state=? AND count=? LIMIT 1;";
// Both bounds are strict, so an event exactly at the start or the end of the window is left out.
// The name is needed twice, once for each name column.
const char* const TIME_WINDOW_QUERY =
    "SELECT time FROM eventTimeline WHERE (state=? OR quorState=?) AND time>? AND time<? ORDER BY time;";
const char* const INSERT_STATEMENT = "INSERT INTO eventTimeline VALUES (?, ?, ?, ?, ?);";

const char* const BIND_INDEX_FAILED = "\nCould not bind event index.";
const char* const BIND_TIME_FAILED = "\nCould not bind event time.";
const char* const BIND_STATE_FAILED = "\nCould not bind event state.";
const char* const BIND_COUNT_FAILED = "\nCould not bind event count.";
const char* const STEP_FAILED = "\nCould not step (execute) stmt.";

// The result of a call of the database; memory that ran out in it throws std::bad_alloc, as any
// allocation of the generator that fails, rather than leave the table short.
int checked(int result)
{
    if (result == SQLITE_NOMEM) {
        throw std::bad_alloc();
    }
    return result;
}

// A failed bind prints its line on standard output. Names are bound as parameters, never
// spliced into the SQL text.
bool bindText(sqlite3_stmt* statement, int index, const std::string& text, const char* failure)
{
    // The statement is null when its SQL could not be compiled, and that is reported like a failed
    // bind. SQLITE_TRANSIENT makes SQLite take its own copy, so the text may go away before the
    // step.
    if (statement != nullptr &&
        checked(sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT)) ==
            SQLITE_OK) {
        return true;
    }
    std::puts(failure);
    return false;
}

bool bindDouble(sqlite3_stmt* statement, int index, double value, const char* failure)
{
    if (statement != nullptr && sqlite3_bind_double(statement, index, value) == SQLITE_OK) {
        return true;
    }
    std::puts(failure);
    return false;
}

bool bindInt(sqlite3_stmt* statement, int index, int value, const char* failure)
{
    if (statement != nullptr && sqlite3_bind_int(statement, index, value) == SQLITE_OK) {
        return true;
    }
    std::puts(failure);
    return false;
}

// Makes a stepped statement ready for new values; SQLite refuses to bind to one that is still
// active. The statement must not be null, and column values must be read before this call because
// the reset invalidates them.
void rewind(sqlite3_stmt* statement)
{
    sqlite3_clear_bindings(statement);
    sqlite3_reset(statement);
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    // The returned pointer lasts only until the statement moves on, so the text is copied into a
    // string; an SQL NULL becomes an empty one.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

void ExtEventTimeline::DatabaseCloser::operator()(sqlite3* database) const { sqlite3_close(database); }

void ExtEventTimeline::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

// The results are not examined here: if the open fails, the later steps find no connection and
// answer false. The query is prepared last because it cannot be compiled before its table exists.
ExtEventTimeline::ExtEventTimeline()
{
    initDB();
    initDbTables();
    initClosestEvent();
}

// The kept statements are finalized before the connection is closed (members in reverse
// order).
ExtEventTimeline::~ExtEventTimeline() = default;

bool ExtEventTimeline::initDB()
{
    sqlite3* database = nullptr;
    // SQLite usually hands back a connection even when the open fails; it carries the error text
    // and must still be closed.
    if (checked(sqlite3_open(":memory:", &database)) != SQLITE_OK) {
        std::fprintf(stderr, "Can't open database: %s\n", sqlite3_errmsg(database));
        sqlite3_close(database);
        return false;
    }
    m_database.reset(database);
    execute("PRAGMA synchronous = OFF");
    execute("PRAGMA journal_mode = MEMORY");
    return true;
}

bool ExtEventTimeline::initDbTables() { return createDbTableEventTimeline(); }

bool ExtEventTimeline::createDbTableEventTimeline()
{
    if (!m_database) {
        return false;
    }
    // SQLite allocates the error text, so it is released with sqlite3_free after printing.
    char* error = nullptr;
    if (checked(sqlite3_exec(m_database.get(), CREATE_TABLE_SCRIPT, nullptr, nullptr, &error)) != SQLITE_OK) {
        std::fprintf(stderr, "SQL error: %s\n", error != nullptr ? error : "");
        sqlite3_free(error);
        return false;
    }
    // The table has just been created empty, so numbering can start over without meeting an
    // existing key.
    m_nextRowNumber = 0;
    return true;
}

// The connection must be open, which the callers check first. An SQL error is not reported here:
// it leaves the statement null, and the bind helpers print and fail on that. The persistent flag
// tells SQLite that the statement may be kept and reused.
ExtEventTimeline::Statement ExtEventTimeline::prepare(const std::string& sql) const
{
    sqlite3_stmt* statement = nullptr;
    checked(sqlite3_prepare_v3(m_database.get(), sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
    return Statement(statement);
}

// Runs a statement whose result is not looked at.
bool ExtEventTimeline::execute(const char* sql) const
{
    return m_database && checked(sqlite3_exec(m_database.get(), sql, nullptr, nullptr, nullptr)) == SQLITE_OK;
}

bool ExtEventTimeline::initClosestEvent()
{
    if (!m_database) {
        return false;
    }
    m_closestEventStatement = prepare(CLOSEST_BY_STATE_QUERY);
    return true;
}

// Removes the rows but leaves the row counter and the remembered answer alone; clear resets those
// as well.
bool ExtEventTimeline::clearDbTableEventTimeline()
{
    if (!m_database) {
        return false;
    }
    execute("DELETE from eventTimeline;");
    return true;
}

void ExtEventTimeline::forgetLastAnswer()
{
    m_hasLastAnswer = false;
    m_lastState.clear();
    m_lastCount = -1;
    m_lastTime = -1.0;
}

bool ExtEventTimeline::clear()
{
    // Without this, getEventTime could still answer from a row that has been deleted.
    forgetLastAnswer();
    m_nextRowNumber = 0;
    return clearDbTableEventTimeline();
}

bool ExtEventTimeline::startBulkEventInsertion()
{
    if (!m_database) {
        return false;
    }
    // A statement left from an insertion that was not stopped is finalized here.
    m_insertStatement = prepare(INSERT_STATEMENT);
    // One transaction around the insertions spares a commit for each row. If one is already open,
    // SQLite refuses this BEGIN and the new rows join the open transaction.
    execute("BEGIN TRANSACTION;");
    return true;
}

bool ExtEventTimeline::inserBulktEvent(double time, std::string& state, std::string& quorState, int count)
{
    sqlite3_stmt* statement = m_insertStatement.get();
    if (!m_database || statement == nullptr) {
        return false;
    }
    // Parameters are numbered from 1 in the column order of the table. The chain stops at the
    // first bind that fails, so one line is printed and the statement is not stepped.
    bool inserted = bindInt(statement, 1, m_nextRowNumber, BIND_INDEX_FAILED) &&
                    bindDouble(statement, 2, time, BIND_TIME_FAILED) &&
                    bindText(statement, 3, state, BIND_STATE_FAILED) &&
                    bindText(statement, 4, quorState, BIND_STATE_FAILED) &&
                    bindInt(statement, 5, count, BIND_COUNT_FAILED);
    if (inserted && checked(sqlite3_step(statement)) != SQLITE_DONE) {
        std::puts(STEP_FAILED);
        inserted = false;
    }
    // Also after a failure, so that the next insertion starts from a clean statement.
    rewind(statement);
    // The number advances only for a stored row, so a failed insertion leaves no gap: if row 5
    // fails, the next attempt is again row 5.
    if (inserted) {
        m_nextRowNumber++;
    }
    return inserted;
}

bool ExtEventTimeline::stopBulkEventInsertion()
{
    if (!m_database) {
        return false;
    }
    execute("COMMIT;");
    // From here inserBulktEvent answers false until startBulkEventInsertion prepares a new
    // statement.
    m_insertStatement.reset();
    return true;
}

// Binds the time and the name and steps the nearest-event query. A statement that found
// no matching row is left active (its caller finalizes or resets it).
bool ExtEventTimeline::queryClosestEvent(sqlite3_stmt* statement, double time, const std::string& name,
                                         ExtEventInstance& instance)
{
    if (!bindDouble(statement, 1, time, BIND_TIME_FAILED) || !bindText(statement, 2, name, BIND_STATE_FAILED)) {
        return false;
    }
    const int result = checked(sqlite3_step(statement));
    // A count of zero marks the row that the aggregate returns without a match; its other columns
    // are NULL and would read as time 0.0, so the instance is left untouched.
    if (result == SQLITE_ROW && sqlite3_column_int(statement, 4) == 0) {
        return false;
    }
    if (result == SQLITE_ROW) {
        instance.setElements(sqlite3_column_double(statement, 0), columnText(statement, 1),
                             sqlite3_column_int(statement, 2));
    }
    rewind(statement);
    return result == SQLITE_ROW;
}

bool ExtEventTimeline::getClosestEvent(double time, std::string state, ExtEventInstance& instance)
{
    sqlite3_stmt* statement = m_closestEventStatement.get();
    if (!m_database) {
        return false;
    }
    // An earlier search without a match leaves the kept statement active, and binding to it would
    // fail, so it is rewound before reuse.
    if (statement != nullptr && sqlite3_stmt_busy(statement)) {
        rewind(statement);
    }
    return queryClosestEvent(statement, time, state, instance);
}

bool ExtEventTimeline::getClosestEventByQuorState(double time, const std::string& quorState,
                                                  ExtEventInstance& instance) const
{
    if (!m_database) {
        return false;
    }
    // Prepared for this call and finalized on return, so it needs no rewinding even when nothing
    // matched.
    Statement statement = prepare(CLOSEST_BY_QUOR_STATE_QUERY);
    return queryClosestEvent(statement.get(), time, quorState, instance);
}

bool ExtEventTimeline::getEventTime(std::string state, int count, double& time)
{
    // Both the state and the count must equal the remembered question; the table is then not
    // consulted at all.
    if (m_hasLastAnswer && state == m_lastState && count == m_lastCount) {
        time = m_lastTime;
        return true;
    }
    if (!m_database) {
        return false;
    }
    Statement statement = prepare(EVENT_TIME_QUERY);
    if (!bindText(statement.get(), 1, state, BIND_STATE_FAILED) ||
        !bindInt(statement.get(), 2, count, BIND_COUNT_FAILED)) {
        return false;
    }
    // Having no matching row sets the time to -1.0, whereas a missing connection or a failed bind
    // leaves it unchanged. None of these failures replaces the remembered answer.
    if (checked(sqlite3_step(statement.get())) != SQLITE_ROW) {
        time = -1.0;
        return false;
    }
    time = sqlite3_column_double(statement.get(), 0);
    m_hasLastAnswer = true;
    m_lastState = state;
    m_lastCount = count;
    m_lastTime = time;
    return true;
}

bool ExtEventTimeline::getEventsTimeWindow(std::string name, double start, double end, std::vector<double>& times,
                                           bool relative)
{
    if (!m_database) {
        return false;
    }
    Statement statement = prepare(TIME_WINDOW_QUERY);
    sqlite3_stmt* query = statement.get();
    if (!bindText(query, 1, name, BIND_STATE_FAILED) || !bindText(query, 2, name, BIND_STATE_FAILED) ||
        !bindDouble(query, 3, start, BIND_TIME_FAILED) || !bindDouble(query, 4, end, BIND_TIME_FAILED)) {
        return false;
    }
    // The first row is fetched before the list is cleared, so a window without events keeps the
    // caller's earlier content.
    if (checked(sqlite3_step(query)) != SQLITE_ROW) {
        return false;
    }
    times.clear();
    // With a start of 100, an event at 130 is listed as 30 when relative and as 130 otherwise.
    const double offset = relative ? start : 0.0;
    // The first row is already current, so it is stored before the next step.
    do {
        times.push_back(sqlite3_column_double(query, 0) - offset);
    } while (checked(sqlite3_step(query)) == SQLITE_ROW);
    return true;
}

} // namespace orvo
