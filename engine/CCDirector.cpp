#include "CCDirector.h"

#include "CCAccelerometer.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "kazmath/vec3.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

NS_CC_BEGIN

namespace {

CCDirector* s_SharedDirector = 0;

// Projection times model-view: world space to clip space.
void GLToClipTransform(kmMat4* transformOut)
{
    kmMat4 projection;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);

    kmMat4 modelview;
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);

    kmMat4Multiply(transformOut, &projection, &modelview);
}

} // namespace

CCDirector* CCDirector::sharedDirector(void)
{
    if (!s_SharedDirector)
    {
        s_SharedDirector = new CCDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

CCDirector::CCDirector(void)
    : m_pScheduler(0)
    , m_pActionManager(0)
    , m_pTouchDispatcher(0)
    , m_pKeypadDispatcher(0)
    , m_pAccelerometer(0)
    , m_dAnimationInterval(1.0 / 60)
    , m_uTotalFrames(0)
    , m_obWinSizeInPoints(CCSizeZero)
    , m_fContentScaleFactor(1.0f)
{
}

CCDirector::~CCDirector(void)
{
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    CC_SAFE_DELETE(m_pAccelerometer);

    if (s_SharedDirector == this)
    {
        s_SharedDirector = 0;
    }
}

bool CCDirector::init(void)
{
    m_dAnimationInterval = 1.0 / 60;
    m_uTotalFrames = 0;
    m_obWinSizeInPoints = CCSizeZero;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new CCScheduler();

    // Actions advance before every other per-frame update.
    m_pActionManager = new CCActionManager();
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);

    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();

    m_pKeypadDispatcher = new CCKeypadDispatcher();

    m_pAccelerometer = new CCAccelerometer();

    return true;
}

CCScheduler* CCDirector::getScheduler()
{
    return m_pScheduler;
}

void CCDirector::setScheduler(CCScheduler* pScheduler)
{
    if (m_pScheduler != pScheduler)
    {
        CC_SAFE_RETAIN(pScheduler);
        CC_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = pScheduler;
    }
}

CCActionManager* CCDirector::getActionManager()
{
    return m_pActionManager;
}

void CCDirector::setActionManager(CCActionManager* pActionManager)
{
    if (m_pActionManager != pActionManager)
    {
        CC_SAFE_RETAIN(pActionManager);
        CC_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = pActionManager;
    }
}

CCTouchDispatcher* CCDirector::getTouchDispatcher()
{
    return m_pTouchDispatcher;
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* pTouchDispatcher)
{
    if (m_pTouchDispatcher != pTouchDispatcher)
    {
        CC_SAFE_RETAIN(pTouchDispatcher);
        CC_SAFE_RELEASE(m_pTouchDispatcher);
        m_pTouchDispatcher = pTouchDispatcher;
    }
}

CCKeypadDispatcher* CCDirector::getKeypadDispatcher()
{
    return m_pKeypadDispatcher;
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* pKeypadDispatcher)
{
    CC_SAFE_RETAIN(pKeypadDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = pKeypadDispatcher;
}

CCAccelerometer* CCDirector::getAccelerometer()
{
    return m_pAccelerometer;
}

void CCDirector::setAccelerometer(CCAccelerometer* pAccelerometer)
{
    if (m_pAccelerometer != pAccelerometer)
    {
        CC_SAFE_DELETE(m_pAccelerometer);
        m_pAccelerometer = pAccelerometer;
    }
}

CCSize CCDirector::getWinSize(void)
{
    return m_obWinSizeInPoints;
}

CCSize CCDirector::getWinSizeInPixels(void)
{
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize()
{
    // No GL view is attached to this director.
    return CCSizeZero;
}

void CCDirector::setWinSizeInPoints(const CCSize& size)
{
    m_obWinSizeInPoints = size;
}

CCPoint CCDirector::convertToGL(const CCPoint& uiPoint)
{
    kmMat4 transform;
    GLToClipTransform(&transform);

    kmMat4 transformInv;
    kmMat4Identity(&transformInv);
    kmMat4Inverse(&transformInv, &transform);

    // The z of the scene's plane in clip space.
    kmScalar zClip = transform.mat[14] / transform.mat[15];

    // The design resolution is the window size in points.
    CCSize glSize = m_obWinSizeInPoints;
    kmVec3 clipCoord = {2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip};

    kmVec3 glCoord;
    kmVec3TransformCoord(&glCoord, &clipCoord, &transformInv);

    return CCPoint(glCoord.x, glCoord.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& glPoint)
{
    kmMat4 transform;
    GLToClipTransform(&transform);

    kmVec3 clipCoord;
    kmVec3 glCoord = {glPoint.x, glPoint.y, 0.0f};
    kmVec3TransformCoord(&clipCoord, &glCoord, &transform);

    CCSize glSize = m_obWinSizeInPoints;
    return CCPoint((float)(glSize.width * (clipCoord.x * 0.5 + 0.5)),
                   (float)(glSize.height * (-clipCoord.y * 0.5 + 0.5)));
}

NS_CC_END
