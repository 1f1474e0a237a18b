/*
 * Keeps typed key-value settings in one QSettings object. Getters go through lookup, then convert
 * the QVariant it finds to the type asked for; setters wrap their value and hand it to put. The
 * type a key was written with is not checked on reading.
 */
#include "platform/linux/CCUserDefaultStore.h"

#include <QSettings>
#include <QString>
#include <QVariant>

NS_CC_BEGIN

namespace {

QSettings& store()
{
    // One object for the process so values set but not yet synchronised
    // are seen by later reads; main thread only, like the engine.
    static QSettings settings(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
    return settings;
}

bool lookup(const char* key, QVariant* value)
{
    if (!key) return false;
    const QString name = QString::fromUtf8(key);
    // Checked first because a missing key reads as an invalid QVariant, which converts to false, 0
    // or empty text just as a stored value can.
    if (!store().contains(name)) return false;
    *value = store().value(name);
    return true;
}

void put(const char* key, const QVariant& value)
{
    if (!key) return;
    store().setValue(QString::fromUtf8(key), value);
}

}  // namespace

bool CCUserDefaultStore::getBool(const char* key, bool* value)
{
    QVariant v;
    // Values reloaded from the file can arrive as text; toBool takes "0", "false" and empty text
    // as false.
    if (!lookup(key, &v)) return false;
    *value = v.toBool();
    return true;
}

bool CCUserDefaultStore::getInteger(const char* key, int* value)
{
    QVariant v;
    // True means the key exists, not that it held a number: a stored "abc" gives 0.
    if (!lookup(key, &v)) return false;
    *value = v.toInt();
    return true;
}

bool CCUserDefaultStore::getFloat(const char* key, float* value)
{
    QVariant v;
    if (!lookup(key, &v)) return false;
    *value = (float)v.toDouble();
    return true;
}

bool CCUserDefaultStore::getDouble(const char* key, double* value)
{
    QVariant v;
    if (!lookup(key, &v)) return false;
    *value = v.toDouble();
    return true;
}

bool CCUserDefaultStore::getString(const char* key, std::string* value)
{
    QVariant v;
    if (!lookup(key, &v)) return false;
    *value = v.toString().toStdString();
    return true;
}

void CCUserDefaultStore::setBool(const char* key, bool value) { put(key, QVariant(value)); }

void CCUserDefaultStore::setInteger(const char* key, int value) { put(key, QVariant(value)); }

// Stored as a double: the settings file has no single-precision type.
void CCUserDefaultStore::setFloat(const char* key, float value) { put(key, QVariant((double)value)); }

void CCUserDefaultStore::setDouble(const char* key, double value) { put(key, QVariant(value)); }

void CCUserDefaultStore::setString(const char* key, const std::string& value)
{
    put(key, QVariant(QString::fromStdString(value)));
}

void CCUserDefaultStore::synchronize()
{
    // Also picks up changes other processes made to these settings.
    store().sync();
}

NS_CC_END
