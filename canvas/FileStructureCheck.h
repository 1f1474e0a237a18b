#pragma once

#include <sqlite3.h>

// A check of an open document file's structure whose cost does not follow
// its pixels: SQLite's quick check of every table (pages, records, index
// entries) but the cell table, whose pages are walked through the table and
// each of its indexes, which must all hold the same rows. The cells' pixels
// fill nearly all of a document's pages; the reads that use them tell a
// damaged cell from an empty one. The number of faults found, 0 for a sound
// file; a check that cannot run to its end counts as a fault.
int CountFileFaults(sqlite3* db);

// SQLite's integrity check of the whole file: every page, the cells' pixel
// pages included, and every index entry against its row. Its cost follows
// the file's size, so it runs beside an open document (CFileCheckThread).
// Counted as CountFileFaults counts; an interrupted check counts as a fault.
int CountAllFileFaults(sqlite3* db);
