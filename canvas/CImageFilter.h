#pragma once

#include <string>

#include "CGPUImageFilter.h"

// The filter a layer, canvas texture or display texture draws through.
class CImageFilter {
public:
    // The int is not used (pass 0).
    CImageFilter(int unused, ENUM_IMAGE_ALGORITHM id);
    CImageFilter(int unused, const std::string& name);
    virtual ~CImageFilter();

    CImageFilter(const CImageFilter&) = delete;
    CImageFilter& operator=(const CImageFilter&) = delete;

    bool IsValid() const;
    VARIABLE_VALUE GetValue(int index) const;
    void SetValue(int index, VARIABLE_VALUE value);
    void Use();

    std::string GetFilterName() const;
    // Copies the algorithm item with the current values.
    void GetAlgorithm(_structAlgorithmItem& item) const;
    int GetType() const;

    cocos2d::CCGLProgram* GetProgram() const;

private:
    CGPUImageFilter* m_pFilter;
};

// Deletes a CImageFilter held as void*; null is ignored.
void FreeImageFilter(void* filter);
