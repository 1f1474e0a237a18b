#pragma once
#include <QSlider>

// A slider over float values: minimum, maximum and value as floats, on an
// integer QSlider of fixed resolution. Setting a range clamps the value.
class ResultFloatSlider : public QSlider {
public:
    explicit ResultFloatSlider(QWidget* parent = nullptr);

    void setMinValue(float value);
    void setMaxValue(float value);
    void setFloatValue(float value);
    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    float floatValue() const { return m_value; }

private:
    void sync();

    static constexpr int kSteps = 10000;
    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_value = 0.0f;
    bool m_syncing = false;
};
