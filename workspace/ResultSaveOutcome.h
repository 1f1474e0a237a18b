#pragma once

// How a save of the result ended. Only Written means a file is at the target;
// after any other outcome the target (and a file that was there) is untouched.
enum class SaveOutcome {
    Written,
    NothingToSave, // no cut-out shown
    Cancelled,     // the stop flag was set; nothing was written
    Failed,        // unreadable input, encoder or write failure; see the error text
};
