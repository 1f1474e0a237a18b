#pragma once
// The opacity filter (algorithm 13) that canvas and display textures draw
// through when no layer filter is set. Each canvas shares one, held in the
// context registry as object 1; textures keep a share of it so that it
// lives as long as they do, even after its canvas has gone.
// Main thread only, with the GL context current.

#include <memory>

class CImageFilter;

// Makes sure the current canvas holds its filter; nothing without a current
// canvas.
void EnsureSharedOpacityFilter();

// A share of the current canvas's filter, made when missing. Without a
// current canvas, the filter of the textures that have no canvas, made
// while any of them holds it. Null only when the filter cannot be built.
std::shared_ptr<CImageFilter> AcquireSharedOpacityFilter();

// The current canvas's filter (made when missing), not owned; null without
// a current canvas or when the filter cannot be built.
CImageFilter* GetSharedOpacityFilter();

// Release function of registry object 1: gives up the registry's share.
void ReleaseSharedOpacityFilter(void* filter);
