#pragma once

// A point in canvas or view coordinates.
#ifndef LKPOINT_DEFINED
#define LKPOINT_DEFINED
struct lkpoint {
    float x;
    float y;
};
#endif
