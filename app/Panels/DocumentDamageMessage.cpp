/*
 * Turns a document's damage counts into one English message and shows it in a message box. Losses
 * that can be counted come first, then the faults found in the file, each part only when its count
 * is above zero.
 */
#include "DocumentDamageMessage.h"

#include "STVDDamage.h"
#include "platform/CCCommon.h"

namespace {

std::string counted(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string documentDamageMessage(const STVD_DAMAGE& damage)
{
    if (damage.lostCells == 0 && damage.lostRows == 0 && damage.fileFaults == 0)
    {
        return {};
    }
    std::string lost;
    if (damage.lostCells > 0)
    {
        lost = counted(damage.lostCells, "piece of the picture (64 x 64 pixels)", "pieces of the picture (64 x 64 pixels)");
    }
    if (damage.lostRows > 0)
    {
        // One lost cell and three lost rows give "1 piece of the picture (64 x 64 pixels) and 3
        // recorded steps"; without cells the " and " is dropped.
        lost += (lost.empty() ? "" : " and ") + counted(damage.lostRows, "recorded step", "recorded steps");
    }
    std::string text = "The document is damaged.";
    if (!lost.empty())
    {
        text += " Left out because they could not be read: " + lost + ".";
    }
    if (damage.fileFaults > 0)
    {
        text += " The check of the file found " + counted(damage.fileFaults, "fault", "faults") +
                "; parts of the document may be missing.";
    }
    return text + " What could be read is open.";
}

bool reportDocumentDamage(STVD_CONTEXT context)
{
    STVD_DAMAGE damage;
    // Only a result of 1 leads to the box; a null context is turned away before the call.
    if (!context || STVD_GetDamage(context, &damage) != 1)
    {
        return false;
    }
    cocos2d::CCMessageBox("Damaged document", documentDamageMessage(damage).c_str());
    return true;
}
