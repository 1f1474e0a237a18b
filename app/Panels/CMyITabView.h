#pragma once

#include "CITabView.h"

// The favourite-brush selector's catalogue: a tab view whose tab changes go
// to the selector it belongs to, which previews the new tab's first brush.
class CMyITabView : public CITabView
{
public:
    explicit CMyITabView(int count);

    virtual void setContentSize(const cocos2d::CCSize& size);
    virtual void onTabChanged(CITabView* view, int previous, int current);
};
