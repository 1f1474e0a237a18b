#pragma once

namespace cocos2d {
class CCNode;
}

// The owner of the editor's panels: told when the user closes a panel or
// presses its done button. Never owned through this interface.
class CIPanelDelegate
{
public:
    virtual void closePanel(cocos2d::CCNode* panel) = 0;
    virtual void minimizePanel(cocos2d::CCNode* panel) = 0;
    virtual void resizePanel(cocos2d::CCNode* panel) = 0;
    virtual void donePanel(cocos2d::CCNode* panel) = 0;

protected:
    ~CIPanelDelegate() = default;
};
