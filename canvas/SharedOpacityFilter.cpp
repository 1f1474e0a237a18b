/*
 * Creates opacity filters and hands out shared ownership of them. The context registry stores a
 * raw pointer, while a list here holds the matching shared_ptr, so the two must be changed
 * together: saving adds a share, and the release function removes it. Without a current canvas, a
 * weak pointer lets callers share one filter that the list does not hold.
 */
#include "SharedOpacityFilter.h"

#include <algorithm>
#include <vector>

#include "CImageFilter.h"
#include "CLKContextInfo.h"

namespace {

// The registry holds raw pointers; its shares of the filters live here.
std::vector<std::shared_ptr<CImageFilter>>& registryShares()
{
    static std::vector<std::shared_ptr<CImageFilter>> s_shares;
    return s_shares;
}

std::shared_ptr<CImageFilter> shareOf(CImageFilter* filter)
{
    // Finds the owner by address, so a null filter matches nothing and gives null.
    for (const std::shared_ptr<CImageFilter>& share : registryShares())
    {
        if (share.get() == filter)
            return share;
    }
    return nullptr;
}

}  // namespace

void EnsureSharedOpacityFilter()
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    if (!registry->GetCurrentContext() || registry->GetObject(GLOBAL_OBJECT_OPACITY_FILTER))
        return;
    auto filter = std::make_shared<CImageFilter>(0, IMAGE_ALGORITHM_OPACITY);
    OBJECT_INFO_SAVE info;
    info.nID = GLOBAL_OBJECT_OPACITY_FILTER;
    info.pObject = filter.get();
    info.pfnRelease = ReleaseSharedOpacityFilter;
    // The share is kept only if the registry accepted the entry; otherwise the local pointer is
    // the last owner and the filter is destroyed on return.
    if (registry->Save(info))
        registryShares().push_back(filter);
}

std::shared_ptr<CImageFilter> AcquireSharedOpacityFilter()
{
    if (CLKContextInfo::GetCLKContextInfo()->GetCurrentContext())
    {
        std::shared_ptr<CImageFilter> share = shareOf(GetSharedOpacityFilter());
        return share && share->IsValid() ? share : nullptr;
    }
    // Textures made while no canvas is current share one filter of their
    // own, gone with the last of them rather than left to nobody.
    static std::weak_ptr<CImageFilter> s_canvasless;
    // lock gives null once the last holder has let go, and a new filter is then made.
    std::shared_ptr<CImageFilter> filter = s_canvasless.lock();
    if (!filter)
    {
        filter = std::make_shared<CImageFilter>(0, IMAGE_ALGORITHM_OPACITY);
        s_canvasless = filter;
    }
    return filter->IsValid() ? filter : nullptr;
}

CImageFilter* GetSharedOpacityFilter()
{
    EnsureSharedOpacityFilter();
    return static_cast<CImageFilter*>(
        CLKContextInfo::GetCLKContextInfo()->GetObject(GLOBAL_OBJECT_OPACITY_FILTER));
}

void ReleaseSharedOpacityFilter(void* filter)
{
    std::vector<std::shared_ptr<CImageFilter>>& shares = registryShares();
    // Drops just the list's share; the filter is destroyed here only if no texture still holds
    // one.
    shares.erase(std::remove_if(shares.begin(), shares.end(),
                                [filter](const std::shared_ptr<CImageFilter>& share) {
                                    return share.get() == filter;
                                }),
                 shares.end());
}
