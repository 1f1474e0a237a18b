#ifndef CC_UTF8_H
#define CC_UTF8_H

#include <vector>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Conversions between UTF-8 and strings of 16-bit units. The 16-bit side
// holds one unit per character: decoding UTF-8 does not form surrogate
// pairs (characters above U+FFFF are truncated to 16 bits), while encoding
// to UTF-8 understands them. Returned arrays are freed with delete[].

// Units before the terminating 0.
int CC_DLL cc_wcslen(const unsigned short* str);
std::vector<unsigned short> CC_DLL cc_utf16_vec_from_utf16_str(const unsigned short* str);

// Number of characters. A negative max walks the zero-terminated text;
// otherwise only characters whose bytes all lie within the first max bytes
// count.
long CC_DLL cc_utf8_strlen(const char* p, int max);
// Code point of the sequence at p, or -1 for an invalid sequence.
int CC_DLL cc_utf8_get_char(const char* p);
// New zero-terminated array of one unit per character (0xFFFF for an invalid
// sequence); the character count goes to *rUtf16Size when given.
unsigned short* CC_DLL cc_utf8_to_utf16(const char* str_old, int length = -1, int* rUtf16Size = nullptr);
// Bytes (1 to 3) that encode c; written to outbuf when it is not null.
int CC_DLL cc_unichar_to_utf8(unsigned short c, char* outbuf);
// New zero-terminated UTF-8 text, or null for invalid input (an unpaired
// low surrogate, or a trailing high surrogate when items_read is null).
char* CC_DLL cc_utf16_to_utf8(const unsigned short* str, long len, long* items_read, long* items_written);

bool CC_DLL isspace_unicode(unsigned short ch);
// Index of the last unit that differs from c, or -1.
int CC_DLL cc_utf8_find_last_not_char(std::vector<unsigned short> str, unsigned short c);
// Erases from index to the end; an index out of range does nothing.
void CC_DLL cc_utf8_trim_from(std::vector<unsigned short>* str, int index);
// Erases the trailing run of white space.
void CC_DLL cc_utf8_trim_ws(std::vector<unsigned short>* str);

NS_CC_END

#endif // CC_UTF8_H
