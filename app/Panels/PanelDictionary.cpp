/*
 * Turns loosely typed dictionary entries into numbers. Both integer and real fall back on the
 * shared number helper, which tries each number class in turn.
 */
#include "PanelDictionary.h"

#include <algorithm>

#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"

using namespace cocos2d;

namespace PanelDictionary {

namespace {

// Writes value only when it returns true; a null dictionary or key counts as missing.
bool number(CCDictionary* dict, const char* key, float* value)
{
    CCObject* object = dict && key ? dict->objectForKey(key) : nullptr;
    if (CCInteger* i = dynamic_cast<CCInteger*>(object))
    {
        *value = (float)i->getValue();
        return true;
    }
    if (CCFloat* f = dynamic_cast<CCFloat*>(object))
    {
        *value = f->getValue();
        return true;
    }
    if (CCBool* b = dynamic_cast<CCBool*>(object))
    {
        *value = b->getValue() ? 1.0f : 0.0f;
        return true;
    }
    return false;
}

} // namespace

int integer(CCDictionary* dict, const char* key, int fallback)
{
    CCObject* object = dict && key ? dict->objectForKey(key) : nullptr;
    // Read directly, since a float cannot hold every int: 16777217 would come back as 16777216.
    if (CCInteger* i = dynamic_cast<CCInteger*>(object))
    {
        return i->getValue();
    }
    float value = 0;
    // Fractions are cut towards zero: 2.9 gives 2.
    return number(dict, key, &value) ? (int)value : fallback;
}

int byte(CCDictionary* dict, const char* key, int fallback)
{
    // The fallback is limited too, so -1 comes out as 0.
    return std::clamp(integer(dict, key, fallback), 0, 255);
}

float real(CCDictionary* dict, const char* key, float fallback)
{
    float value = 0;
    return number(dict, key, &value) ? value : fallback;
}

bool has(CCDictionary* dict, const char* key)
{
    // Presence is tested, not truth: a false CCBool still counts.
    float value = 0;
    return number(dict, key, &value);
}

}  // namespace PanelDictionary
