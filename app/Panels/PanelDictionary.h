#pragma once

namespace cocos2d {
class CCDictionary;
}

// Reading the values of the dictionaries the canvas view and the colour
// panel post to the bars. A missing key, or an object that is no number,
// gives the fallback instead of a crash.
namespace PanelDictionary {

// A CCInteger, CCFloat or CCBool as an integer.
int integer(cocos2d::CCDictionary* dict, const char* key, int fallback = 0);
// The same, limited to 0 to 255.
int byte(cocos2d::CCDictionary* dict, const char* key, int fallback = 0);
// A CCFloat, CCInteger or CCBool as a float.
float real(cocos2d::CCDictionary* dict, const char* key, float fallback = 0);
// Whether the key holds a number at all.
bool has(cocos2d::CCDictionary* dict, const char* key);

}  // namespace PanelDictionary
