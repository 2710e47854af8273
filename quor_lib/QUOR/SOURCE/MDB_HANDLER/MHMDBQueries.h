// The cached multi-record query of each table, as the reader resets it.
#ifndef MH_MDB_QUERIES_H
#define MH_MDB_QUERIES_H

#include <cstdint>

// Frees the table's cached list and value copy and marks the query undefined.
void MHClearMultiQuery(int32_t table);

#endif
