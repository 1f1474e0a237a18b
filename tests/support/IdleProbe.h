#pragma once
// Watches the engine's GL view for drawing: counts the frames Qt presents
// from it and the frames the director draws into it, so that a window test
// can wait until the view has settled and then check what idling costs.
// Header only: the test suites that use it link the engine.

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTest>

#include "CCDirector.h"

namespace velmora::test {

class IdleProbe {
public:
    explicit IdleProbe(QOpenGLWidget* view)
        : m_connection(QObject::connect(view, &QOpenGLWidget::frameSwapped, [this] { ++m_presents; })) {}
    ~IdleProbe() { QObject::disconnect(m_connection); }
    IdleProbe(const IdleProbe&) = delete;
    IdleProbe& operator=(const IdleProbe&) = delete;

    int presents() const { return m_presents; }

    // Waits until nothing was presented for half a second; false when the
    // view keeps presenting until the timeout.
    bool settle(int timeoutMs = 30000) {
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer quiet;
        quiet.start();
        int presents = m_presents;
        while (quiet.elapsed() < 500) {
            if (clock.elapsed() > timeoutMs) return false;
            QTest::qWait(20);
            if (presents != m_presents) {
                presents = m_presents;
                quiet.restart();
            }
        }
        return true;
    }

    // What happened over ms of idling.
    struct Idling {
        int presents;
        unsigned int drawn;
        unsigned int ticks;
    };
    Idling idleFor(int ms) {
        cocos2d::CCDirector* director = cocos2d::CCDirector::sharedDirector();
        const int presents = m_presents;
        const unsigned int drawn = director->getDrawnFrames();
        const unsigned int ticks = director->getTotalFrames();
        QTest::qWait(ms);
        return {m_presents - presents, director->getDrawnFrames() - drawn, director->getTotalFrames() - ticks};
    }

private:
    int m_presents = 0;
    QMetaObject::Connection m_connection;
};

}  // namespace velmora::test
