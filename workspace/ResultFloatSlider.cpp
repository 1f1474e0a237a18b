#include "ResultFloatSlider.h"

#include <algorithm>
#include <cmath>

ResultFloatSlider::ResultFloatSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(0, kSteps);
    const auto follow = [this](int position) {
        if (m_syncing)
            return;
        m_value = m_min + (m_max - m_min) * float(position) / float(kSteps);
    };
    connect(this, &QSlider::valueChanged, this, follow);
    // A dragged knob says it moved before its value changes: the float value
    // follows first, so whoever hears the move reads where the knob is.
    connect(this, &QSlider::sliderMoved, this, follow);
}

void ResultFloatSlider::setMinValue(float value) {
    m_min = value;
    m_value = std::max(m_value, m_min);
    sync();
}

void ResultFloatSlider::setMaxValue(float value) {
    m_max = value;
    m_value = std::min(m_value, m_max);
    sync();
}

void ResultFloatSlider::setFloatValue(float value) {
    m_value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    sync();
}

void ResultFloatSlider::sync() {
    // The float value is the truth; the integer position only shows it.
    m_syncing = true;
    const float span = m_max - m_min;
    const int position = span > 0.0f ? int(std::lround((m_value - m_min) / span * kSteps)) : 0;
    setValue(std::clamp(position, 0, kSteps));
    m_syncing = false;
}
