/*
 * Reads and writes yes/no settings through a QSettings object opened for each call.
 */
#include "Settings.h"

#include <QSettings>

namespace velmora {

bool settingBool(const QString& key, bool fallback) {
    return QSettings("Velmora", "Velmora").value(key, fallback).toBool();
}

void setSettingBool(const QString& key, bool value) {
    QSettings settings("Velmora", "Velmora");
    settings.setValue(key, value);
    // Writes the change out before returning.
    settings.sync();
}

}  // namespace velmora
