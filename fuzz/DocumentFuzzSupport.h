#pragma once
// Shared by the harnesses that open damaged canvas documents: a real
// document made once through the canvas, damaged by single-row edits that
// the input describes, and the round of operations a user's session makes
// on an opened document.

#include <cstddef>
#include <cstdint>
#include <string>

#include "STVDTypes.h"

namespace velmora::fuzz {

// Side of the harnesses' canvas and view.
constexpr int kDocumentSide = 256;

// Makes the process ready to open canvases: a GL context and the brush
// package. Fails the harness when either is missing.
void PrepareCanvas();

// The path of a real document made through the canvas on first use (layers
// of every kind, strokes, an offset, opacity, text, filters), written once;
// its bytes are copied to path, replacing what was there.
void CopySeedDocument(const std::string& path);

// Applies the edits the input describes to the document at path through
// SQLite, one row at a time: a column of a row set to a number, a text, a
// cut or empty blob or NULL, or a row deleted. Edits that SQLite refuses are
// passed over.
void EditRows(const std::string& path, const uint8_t* data, size_t size);

// What a session does with an opened document: refresh, undo, redo, a new
// stroke, export; then the damage must be readable.
void ExerciseDocument(STVD_CONTEXT handle);

// Removes the file and what SQLite keeps beside it.
void RemoveDocument(const std::string& path);

}  // namespace velmora::fuzz
