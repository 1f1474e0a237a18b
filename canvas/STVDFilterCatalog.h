#pragma once

#include "CImageFilterInfo.h"

// The filter catalogue as the panels see it. Every entry's leading opacity
// parameter is hidden: parameter n here is the catalogue's parameter n + 1.

int STVD_GetSupportedCount();
int STVD_GetAlgorithmSupportedCount();
// Copies the name of entry i (the names are short constants); -1 for a bad
// index, with an empty name.
int STVD_GetAlgorithmName(int i, char* buffer);
// Parameters of entry i without the opacity; -1 for a bad index.
int STVD_GetParamCount(int i);
int STVD_GetAlgorithmParamCount(int i);
// A copy of parameter n; for a bad index or number, an empty description of type -1.
UNI_VARIABLE STVD_GetParamInfo(int i, int n);
UNI_VARIABLE STVD_GetAlgorithmParamInfo(int i, int n);
// The algorithm id named so, its catalogue index in index; -1 when unknown.
int STVD_GetAlgorithmFromName(const char* name, int& index);
