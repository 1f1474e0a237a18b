#include "CLKContextInfo.h"

#include <algorithm>
#include <cstdio>

CLKContextInfo* CLKContextInfo::GetCLKContextInfo()
{
    // Never destroyed: at process exit the GL context and the engine's own
    // singletons may already be gone, and releasing GL objects then is unsafe.
    static CLKContextInfo* s_instance = new CLKContextInfo();
    return s_instance;
}

CLKContextInfo::~CLKContextInfo()
{
    std::vector<OBJECT_INFO_SAVE> objects;
    objects.swap(m_vectorObjects);
    for (const OBJECT_INFO_SAVE& info : objects)
    {
        if (info.pfnRelease)
        {
            info.pfnRelease(info.pObject);
        }
    }
}

void CLKContextInfo::SetCurrentContext(void* canvas)
{
    // Null selects no canvas; it is never registered as one.
    if (canvas && std::find(m_vectorContexts.begin(), m_vectorContexts.end(), canvas) == m_vectorContexts.end())
    {
        m_vectorContexts.push_back(canvas);
    }
    m_pCurrentContext = canvas;
}

bool CLKContextInfo::Save(OBJECT_INFO_SAVE info)
{
    if (!m_pCurrentContext)
    {
        return false;
    }
    info.pContext = m_pCurrentContext;
    m_vectorObjects.push_back(info);
    return true;
}

void* CLKContextInfo::GetObject(int id) const
{
    for (const OBJECT_INFO_SAVE& info : m_vectorObjects)
    {
        if (info.nID == id && info.pContext == m_pCurrentContext)
        {
            return info.pObject;
        }
    }
    return nullptr;
}

void CLKContextInfo::FreeAll(void* canvas)
{
    if (!canvas)
    {
        return;
    }
    // Take the canvas's records out before releasing them: a release function
    // may come back to the registry.
    std::vector<OBJECT_INFO_SAVE> owned;
    std::vector<OBJECT_INFO_SAVE> others;
    for (const OBJECT_INFO_SAVE& info : m_vectorObjects)
    {
        (info.pContext == canvas ? owned : others).push_back(info);
    }
    m_vectorObjects.swap(others);

    m_vectorContexts.erase(std::remove(m_vectorContexts.begin(), m_vectorContexts.end(), canvas),
                           m_vectorContexts.end());
    m_pCurrentContext = m_vectorContexts.empty() ? nullptr : m_vectorContexts.back();

    for (const OBJECT_INFO_SAVE& info : owned)
    {
        if (info.pfnRelease)
        {
            info.pfnRelease(info.pObject);
        }
    }

    if (!m_vectorObjects.empty())
    {
        printf("waring! there is other object in CLKContextInfo.\n");
    }
}
