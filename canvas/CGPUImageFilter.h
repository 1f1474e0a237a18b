#pragma once

#include <string>

#include "CImageFilterInfo.h"

namespace cocos2d {
class CCGLProgram;
}

// One catalogue algorithm bound to its GL program; the uniforms carry the
// parameter values. Needs a current GL context.
class CGPUImageFilter {
public:
    explicit CGPUImageFilter(ENUM_IMAGE_ALGORITHM id);
    explicit CGPUImageFilter(const std::string& name);
    virtual ~CGPUImageFilter();

    CGPUImageFilter(const CGPUImageFilter&) = delete;
    CGPUImageFilter& operator=(const CGPUImageFilter&) = delete;

    // Builds the program and copies the catalogue entry; no program for an id
    // without a shader or whose shaders cannot be built.
    void InitImageFilter(ENUM_IMAGE_ALGORITHM id);

    bool IsValid() const { return m_pProgram != nullptr; }
    // Index must lie inside the parameter list.
    VARIABLE_VALUE GetValue(int index) const;
    // Stores the value and uploads all values.
    void SetValue(int index, VARIABLE_VALUE value);
    // Makes the program current and uploads all parameter values.
    void Use();

    cocos2d::CCGLProgram* GetProgram() const { return m_pProgram; }
    const _structAlgorithmItem& GetAlgorithmItem() const { return m_Algorithm; }

    // Fragment shader file of an algorithm id, or null when there is none.
    static const char* GetShaderFileName(int id);

private:
    cocos2d::CCGLProgram* m_pProgram = nullptr;
    _structAlgorithmItem m_Algorithm;
};
