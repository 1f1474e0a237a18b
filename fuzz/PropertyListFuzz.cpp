// Property lists (sprite sheets, animations) read from memory, as
// dictionaries and as arrays.

#include <cstdint>
#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCPlistReader.h"

using namespace cocos2d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    if (CCDictionary* dictionary = CCPlistReader::createDictionaryWithData(data, size, &error))
        dictionary->release();
    if (CCArray* array = CCPlistReader::createArrayWithData(data, size, &error)) array->release();
    return 0;
}
