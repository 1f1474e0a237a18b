#pragma once

#include <QString>

#include <exception>

// What a piece of work that ended with an exception tells the user: for
// memory that could not be had (a buffer, or the stack of a thread) "Not
// enough memory" with what was asked for, in a sentence; otherwise the
// exception's own words.
QString failureReason(const std::exception& e);

// Whether the exception says that memory (a buffer or a thread) could not be had.
bool isShortOfMemory(const std::exception& e);
