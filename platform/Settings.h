#pragma once
#include <QString>

namespace velmora {

// The user defaults: organisation and application "Velmora".
bool settingBool(const QString& key, bool fallback = false);
void setSettingBool(const QString& key, bool value);

}  // namespace velmora
