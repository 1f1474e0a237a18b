#ifndef CC_PLIST_READER_H
#define CC_PLIST_READER_H

#include <string>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

class CCArray;
class CCDictionary;

// Reads XML property lists into engine containers: dict, array, string,
// integer, real, true and false. Numbers and booleans become the decimal
// text of their value ("1" and "0" for booleans); data and date values are
// left out. Binary property lists are not supported. A file that cannot be
// read or parsed logs the reason and gives an empty container. The result
// is owned by the caller.
class CC_DLL CCPlistReader
{
public:
    static CCDictionary* createDictionaryWithContentsOfFile(const std::string& fullPath);
    static CCArray* createArrayWithContentsOfFile(const std::string& fullPath);

    // The same from bytes in memory; on failure *error (when given) says why.
    static CCDictionary* createDictionaryWithData(const unsigned char* data, unsigned long size,
                                                  std::string* error = nullptr);
    static CCArray* createArrayWithData(const unsigned char* data, unsigned long size,
                                        std::string* error = nullptr);
};

NS_CC_END

#endif // CC_PLIST_READER_H
