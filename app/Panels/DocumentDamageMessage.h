#pragma once

#include <string>

#include "STVDTypes.h"

// What the user is told when an opened document cannot be read whole: that
// it is damaged, what of it is left out, and that the rest is open. Empty
// for a sound document.
std::string documentDamageMessage(const STVD_DAMAGE& damage);

// Shows that message for the document of context when it is damaged; true
// when it did.
bool reportDocumentDamage(STVD_CONTEXT context);
