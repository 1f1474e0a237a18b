#pragma once

#include <sqlite3.h>

// SQLite's quick check of an open file's structure (pages, records, index
// entries; not the contents of a cell). The number of faults it reports, 0
// for a sound file; a check that cannot run to its end counts as a fault.
int CountFileFaults(sqlite3* db);
