/*
 * Builds the outlines in code from ellipses and polygons, merged so that each can be filled or
 * stroked as one shape.
 */
#include "SampleShapes.h"

#include <QPolygonF>

namespace imagegen {

// Any number other than 1 gets the second outline.
QPainterPath sampleSubject(int sample) {
    QPainterPath path;
    if (sample == 1) {
        QPainterPath saucer, rim, body, spoon;
        saucer.addEllipse(QPointF(278, 230), 202, 155);
        rim.addEllipse(QPointF(290, 112), 119, 95);
        body.addPolygon(QPolygonF({{172, 112}, {190, 250}, {230, 300}, {330, 290}, {395, 220}, {408, 112}}));
        body.closeSubpath();
        spoon.addPolygon(QPolygonF({{398, 76}, {410, 66}, {424, 72}, {418, 112}, {404, 112}}));
        spoon.closeSubpath();
        // Without the unions, the default odd-even fill would leave holes where parts overlap, and
        // a stroke would also follow the edges inside the shape.
        return saucer.united(rim).united(body).united(spoon);
    }
    path.addPolygon(QPolygonF({{160, 40}, {200, 15}, {255, 15}, {295, 45}, {300, 100}, {288, 150}, {300, 200},
                               {305, 245}, {350, 280}, {365, 340}, {440, 345}, {490, 380}, {512, 420}, {512, 512},
                               {20, 512}, {22, 400}, {30, 300}, {60, 270}, {115, 240}, {125, 200}, {160, 150},
                               {165, 110}, {155, 70}}));
    path.closeSubpath();
    return path.simplified();
}

}  // namespace imagegen
