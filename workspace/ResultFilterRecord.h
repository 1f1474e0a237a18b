#pragma once
#include <vector>

// One stage of a result filter chain, described at full resolution: the
// catalogue filter and its parameter values, blur lengths already multiplied
// by the full-to-shown ratio of the side it belongs to.
struct FilterRecord {
    int filterIndex = 0;                  // catalogue index
    int filterParaCount = 0;              // its parameter count
    std::vector<float> filterParaIndex;   // value of parameter i at [i]
};

// The stages in the order they were applied; empty when the chain is empty.
using FilterRecords = std::vector<FilterRecord>;
