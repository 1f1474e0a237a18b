#pragma once

// Placing a text's characters one after another along a cubic Bezier path,
// each turned to the path's direction at its place.

#include <string>
#include <vector>

#include "LKPoint.h"

class FTFont;

// One placed character.
struct CHARACTER_INFO {
    lkpoint position;  // canvas point of the character's origin (start of its base line)
    float angle;       // path direction there, radians, canvas coordinates (y downwards)
    std::wstring text; // the character
};

enum TEXT_ALIGMENT {
    TEXT_ALIGMENT_LEFT = 0,
    TEXT_ALIGMENT_CENTER = 1,
    TEXT_ALIGMENT_RIGHT = 2,
    TEXT_ALIGMENT_NONE = 3,  // nothing is placed
};

// Samples of the path per unit of its parameter, and the number of samples
// (one per 0.001 of the parameter, plus the end point).
const int kTextPathSampleCount = 1002;

// The path P0..P3 sampled at t = 0, 0.001, ... below 1, then P3 itself.
std::vector<lkpoint> SampleTextPath(const lkpoint* controlPoints);

// Places the characters of text along the path P0..P3 (controlPoints) into
// out, in text order, dropping those that do not fit: left alignment drops
// the tail, right the head, centre both sides. spacing widens the gaps as a
// factor of half the width of "T"; font (the texture font) only measures. An
// alignment outside 0 to 3 places nothing. 0.
int GetPathPoints(const lkpoint* controlPoints, const std::wstring& text, std::vector<CHARACTER_INFO>& out,
                  TEXT_ALIGMENT alignment, float spacing, FTFont* font);

// Direction of the path at sample index, from its neighbours on both sides.
float GetPointAngle(int index, const std::vector<lkpoint>& points);
