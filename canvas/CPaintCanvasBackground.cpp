// The canvas background and its two recorded changes: the picture and the
// ratio it is scaled by.

#include "CMovingBackgroundTexture.h"
#include "CPaintCanvas.h"

int CPaintCanvas::SetBackground(const char* name, bool fromResource, bool tile, bool record) {
    if (record) EndOpenStroke();
    if (!m_pMovingBackgroundTexture || !name) return -1;
    const std::string previousName = m_pMovingBackgroundTexture->GetName();
    const bool previousTile = m_pMovingBackgroundTexture->IsTile();
    const bool previousFromResource = m_pMovingBackgroundTexture->IsFromResource();
    // A picture that cannot be read leaves the background as it was; the
    // request is still recorded, as undo and playback replay it.
    m_pMovingBackgroundTexture->SetBackground(name, fromResource, tile);
    if (record && m_bRecord) {
        myeventinfo event;
        event.Para2 = fromResource ? 1.0f : 0.0f;
        event.Para3 = tile ? 1.0f : 0.0f;
        event.Para5 = previousFromResource ? 1.0f : 0.0f;
        event.Para6 = previousTile ? 1.0f : 0.0f;
        event.FileName = name;
        event.FileNameFrom = previousName;
        AddEvent(event, SET_BACKGROUND, true);
    }
    return 0;
}

int CPaintCanvas::SetBackgroundRatio(float ratio, bool record) {
    // A slider drag records nothing until its last call.
    if (record) EndOpenStroke();
    if (!m_pMovingBackgroundTexture) return -1;
    m_pMovingBackgroundTexture->SetBackgroundRatio(ratio);
    if (record && m_bRecord) {
        myeventinfo event;
        event.Para2 = ratio;
        event.Para3 = m_pMovingBackgroundTexture->GetBackgroundSavedRatio();
        AddEvent(event, SET_BACKGROUND_RATIO, true);
        m_pMovingBackgroundTexture->SetBackgroundSavedRatio(ratio);
    }
    return 0;
}

float CPaintCanvas::GetBackgroundRatio() {
    return m_pMovingBackgroundTexture ? m_pMovingBackgroundTexture->GetBackgroundRaito() : 1.0f;
}

std::string CPaintCanvas::getCurrentBackground() {
    if (!m_pMovingBackgroundTexture || m_pMovingBackgroundTexture->GetName().empty()) return "null";
    return m_pMovingBackgroundTexture->GetName();
}
