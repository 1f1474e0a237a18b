#pragma once
// The text-style programs that textured glyphs are drawn with: style 0
// ("textstyle0.vsh"/"textstyle0.fsh") and style 11 ("textstyle11.*"). Both
// take a_position at index 0, a_texCoord at index 2, the built-in matrices,
// the glyph atlas page on CC_Texture0 and the colour as u_color.

namespace cocos2d {
class CCGLProgram;
}

// Makes sure both text-style programs exist; creates only what is missing.
// A shader file that cannot be read or built is reported once and leaves
// that style without a program until FreeTextStylePrograms.
void InitMyProgram();

// The program of text style 0 or 11 (after InitMyProgram), null for any
// other style or when that program could not be built.
cocos2d::CCGLProgram* GetTextStyleProgram(int textStyle);

// Releases both programs (with the GL context of their creation current).
// The next InitMyProgram builds them again.
void FreeTextStylePrograms();

// Release function for a text-style program held as void*; null is ignored.
void FreeCCGLProgram(void* program);
