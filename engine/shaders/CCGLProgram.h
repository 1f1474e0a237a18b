#ifndef CC_GL_PROGRAM_H
#define CC_GL_PROGRAM_H

#include <string>
#include <unordered_map>
#include <vector>

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

// Fixed vertex attribute indices shared by every program and the state cache.
enum {
    kCCVertexAttrib_Position,
    kCCVertexAttrib_Color,
    kCCVertexAttrib_TexCoords,

    kCCVertexAttrib_MAX,
};

// Built-in uniforms, in the order their locations are kept.
enum {
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,

    kCCUniform_MAX,
};

// Keys of the default programs in the shader cache.
#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"

// Built-in uniform names.
#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
#define kCCUniformAlphaTestValue "CC_alpha_value"

// Attribute names.
#define kCCAttributeNameColor "a_color"
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameTexCoord "a_texCoord"

// A linked GLSL program. Each stage's source is compiled after a header that
// declares the built-in matrix and time uniforms; the built-ins are fed from
// the engine's matrix stacks before every draw. Every uniform write goes
// through a per-location cache, so an unchanged value never reaches the GL.
// Main thread only, with the GL context current.
//
// Order of use: init* -> addAttribute (each) -> link -> updateUniforms; then
// per draw: use -> setUniformsForBuiltins -> own uniforms -> draw.
class CC_DLL CCGLProgram : public CCObject
{
public:
    CCGLProgram();
    virtual ~CCGLProgram();

    // Compiles each non-null source and attaches it. False (after printing
    // the stage, source name and compiler log) when a stage does not compile.
    // The names only label diagnostics.
    bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                       const char* vShaderName = nullptr, const char* fShaderName = nullptr);
    // Reads both files through the file utilities, then compiles them as
    // above. False when a file cannot be read.
    bool initWithVertexShaderFilename(const char* vShaderFilename, const char* fShaderFilename);

    // Binds an attribute name to an index; only effective before link.
    void addAttribute(const char* attributeName, GLuint index);
    // Links, then deletes the shader objects. False (after printing the
    // program log) when the program did not link.
    bool link();
    // Makes the program current through the state cache.
    void use();
    // Looks up the built-in uniform locations and points CC_Texture0 at
    // texture unit 0. Call once after link.
    void updateUniforms();
    // Writes the matrices of the matrix stacks and, when the program uses
    // them, the time and random uniforms.
    void setUniformsForBuiltins();

    // -1 when the linked program has no such active uniform.
    GLint getUniformLocationForName(const char* name);

    // Cached setters: a location below 0 is ignored, and a value equal to the
    // one last sent to the location is not sent again.
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3);
    void setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4);
    void setUniformLocationWith2iv(GLint location, GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith3iv(GLint location, GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith4iv(GLint location, GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith2fv(GLint location, GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, GLfloat* matrixArray, unsigned int numberOfMatrices);

    // Info logs as autoreleased engine strings; null when empty (the shader
    // logs are gone once link has deleted the shaders).
    const char* vertexShaderLog();
    const char* fragmentShaderLog();
    const char* programLog();

    // Forgets the GL names (without deleting the objects), the uniform
    // locations and the uniform cache, so the object can be built again.
    void reset();

    const char* description();

    inline GLuint getProgram() { return m_uProgram; }

private:
    bool updateUniformLocation(GLint location, const GLvoid* data, size_t bytes);
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source, const char* name);
    const char* logForShader(GLuint shader);
    void deleteShaders();
    void resetLocations();

    GLuint m_uProgram;
    GLuint m_uVertShader;
    GLuint m_uFragShader;
    GLint m_uUniforms[kCCUniform_MAX];
    // Bytes last sent to each location.
    std::unordered_map<GLint, std::vector<unsigned char> > m_pHashForUniforms;
    bool m_bUsesTime;
    // Source names, for diagnostics only.
    std::string m_sVertName;
    std::string m_sFragName;
};

NS_CC_END

#endif // CC_GL_PROGRAM_H
