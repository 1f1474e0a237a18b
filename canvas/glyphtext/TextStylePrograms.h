#pragma once
// The text-style programs that textured glyphs are drawn with: style 0
// ("textstyle0.vsh"/"textstyle0.fsh") and style 11 ("textstyle11.*"). Both
// take a_position at index 0, a_texCoord at index 2, the built-in matrices,
// the glyph atlas page on CC_Texture0 and the colour as u_color.

namespace cocos2d {
class CCGLProgram;
}

// Makes sure the current canvas context (CLKContextInfo) holds its shared
// opacity filter (object 1) and both text-style programs (objects 2 and 3);
// creates only what is missing, and nothing while no canvas is current. A
// text-style shader that cannot be read or built is reported once and leaves
// that style without a program for the life of the canvas.
void InitMyProgram();

// The current canvas context's program of text style 0 or 11 (after
// InitMyProgram), null for any other style or when that program could not
// be built.
cocos2d::CCGLProgram* GetTextStyleProgram(int textStyle);

// Releases the shared objects of the current canvas context (with the GL
// context of their creation current); the canvas stays registered and
// current. The next InitMyProgram builds them again. Nothing happens while
// no canvas is current.
void FreeTextStylePrograms();

// Release function for a text-style program held as void*; null is ignored.
void FreeCCGLProgram(void* program);
