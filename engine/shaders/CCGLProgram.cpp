/*
 * Builds a GLSL program from a vertex and a fragment source, then feeds its uniforms while leaving
 * out writes that would change nothing. Each stage is compiled behind a shared header of built-in
 * declarations and attached; attribute indices must be bound before linking, and uniform locations
 * can be looked up only after it. From then on every setter goes through updateUniformLocation(),
 * which compares the raw bytes with those last sent to that location. Since glUniform calls act on
 * whichever program is current, use() has to come before the setters.
 */
#include "shaders/CCGLProgram.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ccMacros.h"
#include "cocoa/CCString.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "platform/CCFileUtils.h"
#include "shaders/ccGLStateCache.h"

// The frame clock of the time uniforms belongs to the director.
#include "CCDirector.h"
// Selects the director branch of programTime(); with 0 that function would return a constant 0.
#define CC_PROGRAM_HAS_DIRECTOR 1

NS_CC_BEGIN

namespace {

// Put in front of every stage's source as a separate first string.
const GLchar* const kBuiltinUniformHeader =
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "//CC INCLUDES END\n\n";

const char* stageName(GLenum type)
{
    return type == GL_VERTEX_SHADER ? "vertex" : "fragment";
}

const char* orUnnamed(const std::string& name)
{
    return name.empty() ? "<unnamed>" : name.c_str();
}

// Seconds since the director started, as the time uniforms want them.
float programTime()
{
#if CC_PROGRAM_HAS_DIRECTOR
    CCDirector* director = CCDirector::sharedDirector();
    // Derived from the frame count, not from a measured clock: 120 frames at an interval of 1/60
    // give 2.0 seconds.
    return (float)(director->getTotalFrames() * director->getAnimationInterval());
#else
    return 0.0f;
#endif
}

// Reads a whole text file; false when it cannot be read.
bool readShaderFile(const char* name, std::string& out)
{
    if (!name)
    {
        return false;
    }
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    std::string fullPath = fileUtils->fullPathForFilename(name);
    unsigned long size = 0;
    unsigned char* data = fileUtils->getFileData(fullPath.c_str(), "rb", &size);
    if (!data)
    {
        return false;
    }
    // The length is passed explicitly, so the file buffer needs no terminator; the string adds the
    // one that c_str() hands to the compiler later.
    out.assign(reinterpret_cast<const char*>(data), size);
    // The buffer returned by getFileData() belongs to the caller and was copied just above.
    delete[] data;
    return true;
}

}  // namespace

CCGLProgram::CCGLProgram()
    : m_uProgram(0)
    , m_uVertShader(0)
    , m_uFragShader(0)
    , m_bUsesTime(false)
{
    resetLocations();
}

CCGLProgram::~CCGLProgram()
{
    // Shader objects are still held here only if link() never got as far as deleting them.
    deleteShaders();
    if (m_uProgram)
    {
        ccGLDeleteProgram(m_uProgram);
    }
}

void CCGLProgram::resetLocations()
{
    // -1, not 0: 0 is a valid location, and a write to it would land on
    // whatever uniform the GL put there.
    for (int i = 0; i < kCCUniform_MAX; i++)
    {
        m_uUniforms[i] = -1;
    }
}

void CCGLProgram::deleteShaders()
{
    if (m_uVertShader)
    {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader)
    {
        glDeleteShader(m_uFragShader);
    }
    // Zeroed so that a second call, such as the destructor's after link(), deletes nothing twice.
    m_uVertShader = m_uFragShader = 0;
}

// Expects an object that holds no GL names, either new or after reset(), because the members are
// overwritten. A null source skips its stage and does not count as a failure.
bool CCGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                                const char* vShaderName, const char* fShaderName)
{
    m_sVertName = vShaderName ? vShaderName : "";
    m_sFragName = fShaderName ? fShaderName : "";

    m_uProgram = glCreateProgram();
    m_uVertShader = m_uFragShader = 0;

    bool ok = true;
    if (vShaderByteArray)
    {
        ok = compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray, m_sVertName.c_str());
    }
    // The fragment stage is not tried once the vertex stage has failed, so the log shows only the
    // first error.
    if (ok && fShaderByteArray)
    {
        ok = compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray, m_sFragName.c_str());
    }
    if (!ok)
    {
        // Nothing half-built stays behind: link and use then do nothing.
        deleteShaders();
        ccGLDeleteProgram(m_uProgram);
        m_uProgram = 0;
        return false;
    }

    if (m_uVertShader)
    {
        glAttachShader(m_uProgram, m_uVertShader);
    }
    if (m_uFragShader)
    {
        glAttachShader(m_uProgram, m_uFragShader);
    }
    // A new program starts with its own uniform values. Bytes remembered from an earlier build
    // would make the first equal write look redundant and leave the new uniform unset.
    m_pHashForUniforms.clear();
    return true;
}

// Both files are read before any GL object is made, so an unreadable file leaves the program as it
// was. The file names are passed on as labels for compile and link errors.
bool CCGLProgram::initWithVertexShaderFilename(const char* vShaderFilename, const char* fShaderFilename)
{
    std::string vertexSource;
    std::string fragmentSource;
    if (!readShaderFile(vShaderFilename, vertexSource))
    {
        CCLog("ERROR: cannot read vertex shader file %s", vShaderFilename ? vShaderFilename : "(null)");
        return false;
    }
    if (!readShaderFile(fShaderFilename, fragmentSource))
    {
        CCLog("ERROR: cannot read fragment shader file %s", fShaderFilename ? fShaderFilename : "(null)");
        return false;
    }
    return initWithVertexShaderByteArray(vertexSource.c_str(), fragmentSource.c_str(), vShaderFilename,
                                         fShaderFilename);
}

// The GL applies the binding at the next link, so a call after link() leaves the linked program's
// indices unchanged. Without a built program the call is ignored.
void CCGLProgram::addAttribute(const char* attributeName, GLuint index)
{
    if (m_uProgram)
    {
        glBindAttribLocation(m_uProgram, index, attributeName);
    }
}

bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source, const char* name)
{
    const GLchar* sources[] = {kBuiltinUniformHeader, source};

    *shader = glCreateShader(type);
    // The GL joins both strings in order, and the null length array means that each ends at its
    // terminator. The source can use the header's uniforms without declaring them, but its own
    // first line is not the first line the compiler sees.
    glShaderSource(*shader, sizeof(sources) / sizeof(*sources), sources, nullptr);
    glCompileShader(*shader);

    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (!status)
    {
        // The log has to be fetched before the shader is deleted, since it goes with the shader
        // object.
        const char* log = logForShader(*shader);
        CCLog("ERROR: failed to compile %s shader %s:\n%s", stageName(type), name && *name ? name : "<unnamed>",
              log ? log : "(no compiler log)");
        // Deleting and zeroing here leaves the caller's cleanup with only the stages that did
        // compile.
        glDeleteShader(*shader);
        *shader = 0;
        return false;
    }
    return true;
}

bool CCGLProgram::link()
{
    if (!m_uProgram)
    {
        CCLog("ERROR: cannot link program (vertex %s, fragment %s): it was not built", orUnnamed(m_sVertName),
              orUnnamed(m_sFragName));
        return false;
    }

    glLinkProgram(m_uProgram);
    // The linked program no longer needs the shader objects. While attached they are only flagged
    // for deletion, and the GL frees them together with the program. This happens before the
    // status check, so a failed link drops them too.
    deleteShaders();

    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (!status)
    {
        const char* log = programLog();
        CCLog("ERROR: failed to link program (vertex %s, fragment %s):\n%s", orUnnamed(m_sVertName),
              orUnnamed(m_sFragName), log ? log : "(no linker log)");
        // Unlike a failed compile, a failed link keeps the program object, so programLog() can
        // still be read; the destructor deletes it.
        return false;
    }
    return true;
}

void CCGLProgram::use()
{
    ccGLUseProgram(m_uProgram);
}

void CCGLProgram::updateUniforms()
{
    if (!m_uProgram)
    {
        // Not built: every location stays -1, so every write is a no-op.
        resetLocations();
        m_bUsesTime = false;
        return;
    }
    // Each location is stored under its enum index. A built-in that the shaders declare but do not
    // use is normally optimised away and yields -1, which the setters then ignore.
    m_uUniforms[kCCUniformPMatrix] = glGetUniformLocation(m_uProgram, kCCUniformPMatrix_s);
    m_uUniforms[kCCUniformMVMatrix] = glGetUniformLocation(m_uProgram, kCCUniformMVMatrix_s);
    m_uUniforms[kCCUniformMVPMatrix] = glGetUniformLocation(m_uProgram, kCCUniformMVPMatrix_s);
    m_uUniforms[kCCUniformTime] = glGetUniformLocation(m_uProgram, kCCUniformTime_s);
    m_uUniforms[kCCUniformSinTime] = glGetUniformLocation(m_uProgram, kCCUniformSinTime_s);
    m_uUniforms[kCCUniformCosTime] = glGetUniformLocation(m_uProgram, kCCUniformCosTime_s);
    m_uUniforms[kCCUniformRandom01] = glGetUniformLocation(m_uProgram, kCCUniformRandom01_s);
    // The shared header does not declare this sampler, so a shader that wants it has to declare it
    // under this name.
    m_uUniforms[kCCUniformSampler] = glGetUniformLocation(m_uProgram, kCCUniformSampler_s);

    // Spares programs without time uniforms the director call and the sine and cosine on every
    // draw. The random uniform is not part of the flag and has its own check.
    m_bUsesTime = (m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1 ||
                   m_uUniforms[kCCUniformCosTime] != -1);

    // The sampler write below goes to the current program, so this one must be made current first.
    use();

    // Samplers read texture unit 0 unless told otherwise.
    setUniformLocationWith1i(m_uUniforms[kCCUniformSampler], 0);
}

GLint CCGLProgram::getUniformLocationForName(const char* name)
{
    CCAssert(name != nullptr, "Invalid uniform name");
    CCAssert(m_uProgram != 0, "Invalid operation. Cannot get uniform location when program is not initialized");
    // Repeats the asserted conditions, because asserts may be compiled out of a build.
    if (!name || !m_uProgram)
    {
        return -1;
    }
    return glGetUniformLocation(m_uProgram, name);
}

// Decides whether a setter has to call the GL, and records the new bytes when it does. The record
// is made before the GL call, so the program must already be current: otherwise the value lands
// elsewhere and later equal writes are still skipped.
bool CCGLProgram::updateUniformLocation(GLint location, const GLvoid* data, size_t bytes)
{
    if (location < 0)
    {
        return false;
    }

    // The first use of a location creates an empty entry, whose size of 0 differs from that of any
    // real value, so the first write always goes through.
    std::vector<unsigned char>& cached = m_pHashForUniforms[location];
    // The comparison is on bits, not on numeric value: 0.0 followed by -0.0 counts as a change.
    // The size is checked first, which also keeps memcmp within the cached bytes.
    if (cached.size() == bytes && std::memcmp(cached.data(), data, bytes) == 0)
    {
        return false;
    }
    const unsigned char* first = static_cast<const unsigned char*>(data);
    cached.assign(first, first + bytes);
    return true;
}

void CCGLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1)))
    {
        glUniform1i(location, i1);
    }
}

void CCGLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2)
{
    // Packed into an array so that both values are compared and cached as one block; a change in
    // either sends both.
    GLint ints[2] = {i1, i2};
    if (updateUniformLocation(location, ints, sizeof(ints)))
    {
        glUniform2i(location, i1, i2);
    }
}

void CCGLProgram::setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3)
{
    GLint ints[3] = {i1, i2, i3};
    if (updateUniformLocation(location, ints, sizeof(ints)))
    {
        glUniform3i(location, i1, i2, i3);
    }
}

void CCGLProgram::setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4)
{
    GLint ints[4] = {i1, i2, i3, i4};
    if (updateUniformLocation(location, ints, sizeof(ints)))
    {
        glUniform4i(location, i1, i2, i3, i4);
    }
}

// numberOfArrays counts vectors, not single integers: 3 vectors are 3 * 2 = 6 integers, or 24
// bytes, and the pointer must supply them all.
void CCGLProgram::setUniformLocationWith2iv(GLint location, GLint* ints, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, ints, sizeof(GLint) * 2 * numberOfArrays))
    {
        glUniform2iv(location, (GLsizei)numberOfArrays, ints);
    }
}

void CCGLProgram::setUniformLocationWith3iv(GLint location, GLint* ints, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, ints, sizeof(GLint) * 3 * numberOfArrays))
    {
        glUniform3iv(location, (GLsizei)numberOfArrays, ints);
    }
}

void CCGLProgram::setUniformLocationWith4iv(GLint location, GLint* ints, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, ints, sizeof(GLint) * 4 * numberOfArrays))
    {
        glUniform4iv(location, (GLsizei)numberOfArrays, ints);
    }
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1)))
    {
        glUniform1f(location, f1);
    }
}

void CCGLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    GLfloat floats[2] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof(floats)))
    {
        glUniform2f(location, f1, f2);
    }
}

void CCGLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3)
{
    GLfloat floats[3] = {f1, f2, f3};
    if (updateUniformLocation(location, floats, sizeof(floats)))
    {
        glUniform3f(location, f1, f2, f3);
    }
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    GLfloat floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats)))
    {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

// As with the integer arrays, the count is in vectors: 5 of them read 10 floats, or 40 bytes. The
// whole array is resent when one element differs.
void CCGLProgram::setUniformLocationWith2fv(GLint location, GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * numberOfArrays))
    {
        glUniform2fv(location, (GLsizei)numberOfArrays, floats);
    }
}

void CCGLProgram::setUniformLocationWith3fv(GLint location, GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * numberOfArrays))
    {
        glUniform3fv(location, (GLsizei)numberOfArrays, floats);
    }
}

void CCGLProgram::setUniformLocationWith4fv(GLint location, GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays))
    {
        glUniform4fv(location, (GLsizei)numberOfArrays, floats);
    }
}

// One matrix is 16 floats, or 64 bytes. The GL takes them column by column, since GL_FALSE asks
// for no transposing.
void CCGLProgram::setUniformLocationWithMatrix4fv(GLint location, GLfloat* matrixArray, unsigned int numberOfMatrices)
{
    if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices))
    {
        glUniformMatrix4fv(location, (GLsizei)numberOfMatrices, GL_FALSE, matrixArray);
    }
}

// Has to run after the matrix stacks are set for the draw, because it takes a snapshot of their
// tops. Later stack changes reach the shader only through another call.
void CCGLProgram::setUniformsForBuiltins()
{
    kmMat4 matrixP;
    kmMat4 matrixMV;
    kmMat4 matrixMVP;

    kmGLGetMatrix(KM_GL_PROJECTION, &matrixP);
    kmGLGetMatrix(KM_GL_MODELVIEW, &matrixMV);
    // Projection times modelview: with column vectors the modelview is applied to a vertex first,
    // then the projection.
    kmMat4Multiply(&matrixMVP, &matrixP, &matrixMV);

    // No check for unused matrices is needed, as a location of -1 is dropped by the cache.
    // Matrices unchanged since this program's last draw are not sent either.
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformPMatrix], matrixP.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVMatrix], matrixMV.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVPMatrix], matrixMVP.mat, 1);

    if (m_bUsesTime)
    {
        float time = programTime();
        // For a time of 2 seconds this sends 0.2, 2, 4 and 8, so a shader can pick a speed without
        // multiplying.
        setUniformLocationWith4f(m_uUniforms[kCCUniformTime], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(m_uUniforms[kCCUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f, sinf(time));
        setUniformLocationWith4f(m_uUniforms[kCCUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f, cosf(time));
    }

    // Checked explicitly so that programs without the uniform do not draw from the shared rand()
    // sequence.
    if (m_uUniforms[kCCUniformRandom01] != -1)
    {
        // Dividing by 2 to the power 31 maps a result of 1073741824 to 0.5. The values span 0 to 1
        // only where RAND_MAX is close to that power; a smaller RAND_MAX gives a narrower range.
        setUniformLocationWith4f(m_uUniforms[kCCUniformRandom01], (float)(std::rand() / 2147483648.0),
                                 (float)(std::rand() / 2147483648.0), (float)(std::rand() / 2147483648.0),
                                 (float)(std::rand() / 2147483648.0));
    }
}

const char* CCGLProgram::logForShader(GLuint shader)
{
    if (!shader)
    {
        return nullptr;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator, so 1 means an empty log and 0 means none at
    // all.
    if (length <= 1)
    {
        return nullptr;
    }
    std::vector<char> text(length);
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    // The text lives in an autoreleased string, so the pointer holds only until the pool is
    // drained; a caller that needs it longer must copy it.
    return CCString::create(std::string(text.data()))->getCString();
}

const char* CCGLProgram::vertexShaderLog()
{
    return logForShader(m_uVertShader);
}

const char* CCGLProgram::fragmentShaderLog()
{
    return logForShader(m_uFragShader);
}

const char* CCGLProgram::programLog()
{
    // Also covers a program whose compile failed, since its name was set back to 0.
    if (!m_uProgram)
    {
        return nullptr;
    }
    GLint length = 0;
    glGetProgramiv(m_uProgram, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
    {
        return nullptr;
    }
    std::vector<char> text(length);
    glGetProgramInfoLog(m_uProgram, length, nullptr, text.data());
    return CCString::create(std::string(text.data()))->getCString();
}

// Meant for names that are already invalid, as after a lost GL context; with a live context the GL
// objects would leak. Afterwards the whole sequence of init, addAttribute, link and updateUniforms
// has to be repeated, and locations that callers saved themselves must be looked up again.
void CCGLProgram::reset()
{
    m_uVertShader = m_uFragShader = 0;
    m_uProgram = 0;
    m_bUsesTime = false;
    resetLocations();
    // Without this, values sent to the old program would suppress the same writes to the next one.
    m_pHashForUniforms.clear();
}

const char* CCGLProgram::description()
{
    // The address is cut to its low 32 bits to fit the format, so on 64-bit platforms it is only a
    // label. The returned text is autoreleased, like the logs.
    return CCString::createWithFormat("<CCGLProgram = %08X | Program = %i, VertexShader = %i, FragmentShader = %i>",
                                      (unsigned int)(uintptr_t)this, m_uProgram, m_uVertShader, m_uFragShader)
        ->getCString();
}

NS_CC_END
