#pragma once

// Told of every colour the picker shows, channels 0 to 255.
class CIColorPickerDelegate
{
public:
    virtual void colorPickerValueChanged(int r, int g, int b) = 0;

protected:
    ~CIColorPickerDelegate() = default;
};
