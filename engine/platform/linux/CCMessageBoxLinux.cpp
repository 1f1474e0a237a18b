/*
 * Shows a warning box over the GL view's window without blocking the caller: the box is filled and
 * opened here, and Qt deletes it once it closes.
 */
#include "platform/linux/CCMessageBoxLinux.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/linux/EAGLView.h"

NS_CC_BEGIN

bool ccShowMessageBox(const char* pszMessage, const char* pszInformative)
{
    EAGLView* pView = EAGLView::sharedEGLView();
    // Message boxes are widgets and need a QApplication; a plain core or GUI application object
    // fails this cast.
    if (!pView || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        return false;
    }

    QMessageBox* pBox = new QMessageBox(pView->window());
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->setIcon(QMessageBox::Warning);
    pBox->setWindowModality(Qt::WindowModal);
    if (pszMessage)
    {
        pBox->setText(QString::fromUtf8(pszMessage));
    }
    if (pszInformative)
    {
        pBox->setInformativeText(QString::fromUtf8(pszInformative));
    }
    pBox->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    pBox->open();
    return true;
}

NS_CC_END
