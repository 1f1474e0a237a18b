/*
 * Passes each call on to a CGPUImageFilter that it creates in its constructor and owns until its
 * destructor, so the pointer is never null even when the filter is invalid.
 */
#include "CImageFilter.h"

CImageFilter::CImageFilter(int unused, ENUM_IMAGE_ALGORITHM id)
    : m_pFilter(new CGPUImageFilter(id))
{
    (void)unused;
}

CImageFilter::CImageFilter(int unused, const std::string& name)
    : m_pFilter(new CGPUImageFilter(name))
{
    (void)unused;
}

CImageFilter::~CImageFilter()
{
    delete m_pFilter;
}

bool CImageFilter::IsValid() const
{
    return m_pFilter->IsValid();
}

VARIABLE_VALUE CImageFilter::GetValue(int index) const
{
    return m_pFilter->GetValue(index);
}

void CImageFilter::SetValue(int index, VARIABLE_VALUE value)
{
    m_pFilter->SetValue(index, value);
}

void CImageFilter::Use()
{
    m_pFilter->Use();
}

// Empty for an invalid filter.
std::string CImageFilter::GetFilterName() const
{
    return m_pFilter->GetAlgorithmItem().Name;
}

void CImageFilter::GetAlgorithm(_structAlgorithmItem& item) const
{
    item = m_pFilter->GetAlgorithmItem();
}

// Gives -1 for an invalid filter.
int CImageFilter::GetType() const
{
    return m_pFilter->GetAlgorithmItem().nAlgorithm;
}

cocos2d::CCGLProgram* CImageFilter::GetProgram() const
{
    return m_pFilter->GetProgram();
}

// The pointer must have been a CImageFilter* when it became void*, as the cast back checks
// nothing.
void FreeImageFilter(void* filter)
{
    delete static_cast<CImageFilter*>(filter);
}
