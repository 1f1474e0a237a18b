#pragma once

#include "GUI/CCScrollView/CCTableView.h"

// Supplies the rows of a widget table (the canvas view: one per layer).
class CITableViewDataSource : public cocos2d::extension::CCTableViewDataSource
{
};
