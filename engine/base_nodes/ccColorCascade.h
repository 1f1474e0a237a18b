#ifndef CC_COLOR_CASCADE_H
#define CC_COLOR_CASCADE_H

#include "ccTypes.h"

NS_CC_BEGIN

class CCNode;
class CCArray;

// The arithmetic shared by every node with a colour (the RGBA node and the
// RGBA layer), so both cascade exactly alike.

// value x parent / 255 in double precision, truncated.
GLubyte ccCascadeMultiply(GLubyte value, GLubyte parent);
ccColor3B ccCascadeMultiply(const ccColor3B& value, const ccColor3B& parent);

// Stores a real or displayed value; a change asks for a frame.
void ccCascadeStore(GLubyte* pStored, GLubyte value);
void ccCascadeStore(ccColor3B* pStored, const ccColor3B& value);

// What a parent passes down: its displayed value when it has a colour and
// cascades, else 255 or white.
GLubyte ccCascadeParentOpacity(CCNode* pParent);
ccColor3B ccCascadeParentColor(CCNode* pParent);

// updateDisplayed... on every child with a colour, in child order. The
// children's own flags decide only whether they pass the value on.
void ccCascadeOpacityToChildren(CCArray* pChildren, GLubyte displayedOpacity);
void ccCascadeColorToChildren(CCArray* pChildren, const ccColor3B& displayedColor);

NS_CC_END

#endif // CC_COLOR_CASCADE_H
