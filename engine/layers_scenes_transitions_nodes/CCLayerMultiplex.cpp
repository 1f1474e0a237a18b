/*
 * Keeps a list of layers and the index of the current one, and switches by taking the old layer
 * out of the children and adding the new one. The list holds its own reference to each layer, so
 * one that is switched away stays alive and can be shown again. switchToAndReleaseMe gives up that
 * reference but keeps the slot, so the indices of the other layers do not shift.
 */
#include "layers_scenes_transitions_nodes/CCLayerMultiplex.h"

#include "cocoa/CCArray.h"

NS_CC_BEGIN

namespace {

// A slot emptied by switchToAndReleaseMe holds this placeholder: the
// engine's arrays never hold null.
class CCEmptyLayerSlot : public CCObject
{
public:
    // canSwitchTo recognises an empty slot by comparing pointers, so there must be just one
    // instance. The reference from new is kept, so arrays releasing it do not destroy it.
    static CCObject* shared()
    {
        static CCEmptyLayerSlot* s_slot = new CCEmptyLayerSlot();
        return s_slot;
    }
};

} // namespace

CCLayerMultiplex::CCLayerMultiplex()
    : m_nEnabledLayer(0)
    , m_pLayers(0)
{
}

CCLayerMultiplex::~CCLayerMultiplex()
{
    CC_SAFE_RELEASE(m_pLayers);
}

CCLayerMultiplex* CCLayerMultiplex::create(CCLayer* layer, ...)
{
    va_list args;
    va_start(args, layer);

    CCLayerMultiplex* pMultiplexLayer = new CCLayerMultiplex();
    if (pMultiplexLayer->initWithLayers(layer, args))
    {
        pMultiplexLayer->autorelease();
        va_end(args);
        return pMultiplexLayer;
    }
    va_end(args);
    CC_SAFE_DELETE(pMultiplexLayer);
    return 0;
}

CCLayerMultiplex* CCLayerMultiplex::createWithLayer(CCLayer* layer)
{
    // The cast makes the terminator a pointer; a bare 0 would travel through the variable
    // arguments as an int.
    return CCLayerMultiplex::create(layer, (CCLayer*)0);
}

CCLayerMultiplex* CCLayerMultiplex::create()
{
    CCLayerMultiplex* pRet = new CCLayerMultiplex();
    if (pRet->init())
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

CCLayerMultiplex* CCLayerMultiplex::createWithArray(CCArray* arrayOfLayers)
{
    CCLayerMultiplex* pRet = new CCLayerMultiplex();
    if (pRet->initWithArray(arrayOfLayers))
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

void CCLayerMultiplex::addLayer(CCLayer* layer)
{
    if (!layer)
    {
        return;
    }
    if (!m_pLayers)
    {
        m_pLayers = CCArray::createWithCapacity(5);
        // The array comes autoreleased; this reference keeps it beyond the current pool, and the
        // destructor gives it back.
        m_pLayers->retain();
    }
    m_pLayers->addObject(layer);
}

bool CCLayerMultiplex::initWithLayers(CCLayer* layer, va_list params)
{
    if (!layer || !CCLayer::init())
    {
        return false;
    }

    m_pLayers = CCArray::createWithCapacity(5);
    m_pLayers->retain();

    m_pLayers->addObject(layer);

    CCLayer* l = va_arg(params, CCLayer*);
    // The first null ends the list, so layers passed after it are not added.
    while (l)
    {
        m_pLayers->addObject(l);
        l = va_arg(params, CCLayer*);
    }

    m_nEnabledLayer = 0;
    this->addChild((CCNode*)m_pLayers->objectAtIndex(m_nEnabledLayer));
    return true;
}

bool CCLayerMultiplex::initWithArray(CCArray* arrayOfLayers)
{
    // An empty array is refused because the layer at index 0 is shown straight away.
    if (!arrayOfLayers || arrayOfLayers->count() == 0 || !CCLayer::init())
    {
        return false;
    }

    // The layers are copied into a list of this node's own, so later changes to the caller's array
    // do not affect it.
    m_pLayers = CCArray::createWithCapacity(arrayOfLayers->count());
    m_pLayers->addObjectsFromArray(arrayOfLayers);
    m_pLayers->retain();

    m_nEnabledLayer = 0;
    this->addChild((CCNode*)m_pLayers->objectAtIndex(m_nEnabledLayer));
    return true;
}

bool CCLayerMultiplex::canSwitchTo(unsigned int n)
{
    // The order of the tests matters: the list must exist before it is counted, and n must be in
    // range before the slot is read.
    return m_pLayers && n < m_pLayers->count() && m_pLayers->objectAtIndex(n) != CCEmptyLayerSlot::shared();
}

void CCLayerMultiplex::switchTo(unsigned int n)
{
    if (!canSwitchTo(n))
    {
        return;
    }

    if (m_nEnabledLayer < m_pLayers->count())
    {
        this->removeChild(dynamic_cast<CCNode*>(m_pLayers->objectAtIndex(m_nEnabledLayer)), true);
    }

    m_nEnabledLayer = n;

    this->addChild((CCNode*)m_pLayers->objectAtIndex(n));
}

void CCLayerMultiplex::switchToAndReleaseMe(unsigned int n)
{
    if (!canSwitchTo(n))
    {
        return;
    }

    if (m_nEnabledLayer < m_pLayers->count())
    {
        CCNode* pOld = dynamic_cast<CCNode*>(m_pLayers->objectAtIndex(m_nEnabledLayer));
        if (pOld)
        {
            this->removeChild(pOld, true);
            // The slot is overwritten only after removeChild, as its reference keeps the layer
            // alive during the removal. Going from 0 to 2 in a list of three empties slot 0, and
            // index 2 still means the same layer.
            m_pLayers->replaceObjectAtIndex(m_nEnabledLayer, CCEmptyLayerSlot::shared());
        }
    }

    m_nEnabledLayer = n;

    this->addChild((CCNode*)m_pLayers->objectAtIndex(n));
}

NS_CC_END
