#pragma once

// What a document holds that cannot be read. Opening counts the rows that
// cannot be read and opens the rest; the caller tells the user.

#include "STVDTypes.h"

// 0 when the document was read whole, 1 when part of it cannot be read
// (damage says what), -1 for no canvas. A playback handle reports its
// recorded document, whose structure is always checked.
int STVD_GetDamage(STVD_CONTEXT handle, STVD_DAMAGE* damage);
// Checks the structure of the open document's file (FileStructureCheck.h)
// and adds what it finds to the damage; then as STVD_GetDamage. For a
// document that comes from elsewhere: the working document, new at every
// start, needs none.
int STVD_CheckDocument(STVD_CONTEXT handle, STVD_DAMAGE* damage);
