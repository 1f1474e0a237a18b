#pragma once

// What a document holds that cannot be read. Opening counts the rows that
// cannot be read and opens the rest; the caller tells the user.

#include "STVDTypes.h"

// 0 when the document was read whole, 1 when part of it cannot be read
// (damage says what), -1 for no canvas. A playback handle reports its
// recorded document, whose structure is always checked.
//
// Opening (STVD_OpenDatabase, STVD_OpenDatabaseAndTable2) counts what
// cannot be read and leaves the full check of the file, which reads every
// page, to a thread of its own; once that has ended, what it found is part
// of the damage. Closing stops it.
int STVD_GetDamage(STVD_CONTEXT handle, STVD_DAMAGE* damage);
// 1 while the full check of the file runs, 0 when it has ended or never
// began, -1 for no canvas.
int STVD_IsCheckingDocument(STVD_CONTEXT handle);
// 1 once, when damage is found after opening (faults found by the full
// check, cells a layer copy could not read) in a document whose damage, as
// STVD_GetDamage last gave it, showed none (damage then says what); else 0;
// -1 for no canvas. For telling the user of damage found after opening.
int STVD_TakeNewDamage(STVD_CONTEXT handle, STVD_DAMAGE* damage);
// Checks the structure of the open document's file (FileStructureCheck.h)
// and adds what it finds to the damage; then as STVD_GetDamage. For a
// document that comes from elsewhere: the working document, new at every
// start, needs none.
int STVD_CheckDocument(STVD_CONTEXT handle, STVD_DAMAGE* damage);
