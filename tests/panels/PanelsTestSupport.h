#pragma once
// Shared set-up of the widget-kit and panel tests: the control tests'
// display-less GL context and touch builders, plus recorders for the shell's
// window services and for engine notifications.

#include "../controls/ControlsTestSupport.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "ShellServices.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "platform/linux/CCEGLView.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace velmora::test {

// Records the shell services the kit calls, as readable lines.
class ShellRecorder {
public:
    ShellRecorder() {
        s_current = this;
        ShellServices::Table table;
        table.addMouseTrackingArea = [](const char* name, float x, float y, float w, float h) {
            s_current->calls.push_back("track " + std::string(name) + " " + pos(x, y) + " " + pos(w, h));
        };
        table.removeMouseTrackingArea = [](const char* name) {
            s_current->calls.push_back("untrack " + std::string(name));
        };
        table.refreshToolTipArea = [](int key, int enable, float x, float y, float w, float h, std::string text) {
            s_current->tooltips.push_back({key, enable != 0, x, y, w, h, text});
        };
        table.setLumikotState = [](const char* state) { s_current->calls.push_back("state " + std::string(state)); };
        ShellServices::install(table);
    }
    ~ShellRecorder() {
        ShellServices::install(ShellServices::Table());
        s_current = nullptr;
    }

    struct ToolTip {
        int key;
        bool show;
        float x, y, w, h;
        std::string text;
    };

    std::vector<std::string> calls;
    std::vector<ToolTip> tooltips;

private:
    // Two decimals at most: touch conversions carry float noise.
    static std::string pos(float a, float b) {
        auto n = [](float v) {
            char text[32];
            std::snprintf(text, sizeof(text), "%g", std::round(v * 100) / 100);
            return std::string(text);
        };
        return n(a) + "," + n(b);
    }
    static inline ShellRecorder* s_current = nullptr;
};

// Records engine notifications by name, with an integer payload when the
// object is a CCInteger ("name:value"), in the order they are posted.
class NotificationLog {
public:
    explicit NotificationLog(const std::vector<const char*>& names) {
        for (const char* name : names) {
            Observer* observer = new Observer(this, name);
            cocos2d::CCNotificationCenter::sharedNotificationCenter()->addObserver(
                observer, callfuncO_selector(Observer::on), name, nullptr);
            m_observers.push_back(observer);
        }
    }
    ~NotificationLog() {
        for (Observer* observer : m_observers) {
            cocos2d::CCNotificationCenter::sharedNotificationCenter()->removeObserver(observer,
                                                                                       observer->name.c_str());
            observer->release();
        }
    }
    std::vector<std::string> posts;
    std::vector<cocos2d::CCObject*> objects;

private:
    struct Observer : cocos2d::CCObject {
        Observer(NotificationLog* log, std::string name) : log(log), name(std::move(name)) {}
        void on(cocos2d::CCObject* object) {
            std::string entry = name;
            if (auto* value = dynamic_cast<cocos2d::CCInteger*>(object)) entry += ":" + std::to_string(value->getValue());
            log->posts.push_back(entry);
            log->objects.push_back(object);
        }
        NotificationLog* log;
        std::string name;
    };
    std::vector<Observer*> m_observers;
};

// A 2D director of a visible area of the given size, for layouts and drags
// that read the visible size.
class VisibleArea {
public:
    VisibleArea(float w, float h) {
        view = cocos2d::CCEGLView::sharedOpenGLView();
        view->setFrameSize(w, h);
        view->setDesignResolutionSize(w, h, cocos2d::kResolutionNoBorder);
        cocos2d::CCDirector::sharedDirector()->setOpenGLView(view);
        cocos2d::CCDirector::sharedDirector()->setProjection(cocos2d::kCCDirectorProjection2D);
    }
    ~VisibleArea() {
        for (cocos2d::CCTouch* t : m_touches) t->release();
        cocos2d::CCDirector::sharedDirector()->setOpenGLView(nullptr);
    }

    // A touch at a GL point of this area; move() re-aims it.
    cocos2d::CCTouch* touchAt(float x, float y) {
        cocos2d::CCTouch* t = new cocos2d::CCTouch();
        move(t, x, y);
        m_touches.push_back(t);
        return t;
    }
    void move(cocos2d::CCTouch* t, float x, float y) const {
        t->setTouchInfo(1, x, cocos2d::CCDirector::sharedDirector()->getWinSize().height - y);
    }

    cocos2d::CCEGLView* view;

private:
    std::vector<cocos2d::CCTouch*> m_touches;
};

// Offers one touch to the dispatcher as the GL view would: began, then the
// given moves, then ended.
inline void dispatchTap(cocos2d::CCTouch* touch) {
    cocos2d::CCTouchDispatcher* dispatcher = cocos2d::CCDirector::sharedDirector()->getTouchDispatcher();
    cocos2d::CCSet* set = new cocos2d::CCSet();
    set->addObject(touch);
    dispatcher->touchesBegan(set, nullptr);
    dispatcher->touchesEnded(set, nullptr);
    set->release();
}

}  // namespace velmora::test
