#ifndef CC_LAYER_GRADIENT_H
#define CC_LAYER_GRADIENT_H

#include "layers_scenes_transitions_nodes/CCLayerColor.h"

NS_CC_BEGIN

// A colour layer whose corners blend from a start colour and opacity to an
// end colour and opacity along a direction vector. The start colour is the
// layer's own colour. With compressed interpolation the corner furthest
// along the vector reaches the pure colour even for a diagonal vector.
class CC_DLL CCLayerGradient : public CCLayerColor
{
public:
    CCLayerGradient();

    // Opaque black to opaque black.
    virtual bool init();
    static CCLayerGradient* create();
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end);
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);

    // Vector (0, -1): start at the top, end at the bottom.
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end);
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);
    using CCLayerColor::initWithColor;

    virtual const ccColor3B& getStartColor();
    virtual void setStartColor(const ccColor3B& color);
    virtual const ccColor3B& getEndColor();
    virtual void setEndColor(const ccColor3B& color);
    virtual GLubyte getStartOpacity();
    virtual void setStartOpacity(GLubyte o);
    virtual GLubyte getEndOpacity();
    virtual void setEndOpacity(GLubyte o);
    virtual const CCPoint& getVector();
    virtual void setVector(const CCPoint& var);

    virtual void setCompressedInterpolation(bool bCompressedInterpolation);
    virtual bool isCompressedInterpolation();

protected:
    virtual void updateColor();

    ccColor3B m_endColor;
    GLubyte m_cStartOpacity;
    GLubyte m_cEndOpacity;
    CCPoint m_AlongVector;
    bool m_bCompressedInterpolation;
};

NS_CC_END

#endif // CC_LAYER_GRADIENT_H
