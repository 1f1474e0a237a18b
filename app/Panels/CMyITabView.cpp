/*
 * Passes tab changes on to the parent node when that parent is an AddBrushPanel. The cast runs per
 * call, so a moved view needs no re-registration.
 */
#include "CMyITabView.h"

#include "AddBrushPanel.h"

using namespace cocos2d;

CMyITabView::CMyITabView(int count)
    : CITabView(count)
{
}

void CMyITabView::setContentSize(const CCSize& size)
{
    CITabView::setContentSize(size);
}

void CMyITabView::onTabChanged(CITabView* view, int previous, int current)
{
    // Outside a selector there is nobody to tell.
    if (AddBrushPanel* panel = dynamic_cast<AddBrushPanel*>(getParent()))
    {
        panel->notifyTabChanged(view, previous, current);
    }
}
