/*
 * Turns each panel request into a named post on the application's default notification centre,
 * nothing more.
 */
#include "ShellCommandsMac.h"

#include "NotificationCenter.h"

namespace ShellCommandsMac {

void clearLayer()
{
    velmora::NotificationCenter::defaultCenter().post(QStringLiteral("clearLayer"));
}

void importBackgroundImage()
{
    velmora::NotificationCenter::defaultCenter().post(QStringLiteral("importBackgroundImage"));
}

}  // namespace ShellCommandsMac
