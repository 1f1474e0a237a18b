#pragma once
// The canvas's few platform services in one include: image decoding,
// resource lookup, file operations, sleeping and UTF-8 conversion.

#include "FileOperations.h"
#include "ImageDecoding.h"
#include "ResourceLookup.h"
#include "ThreadSleep.h"
#include "Utf8ToWide.h"
