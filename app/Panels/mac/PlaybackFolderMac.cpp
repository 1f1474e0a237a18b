/*
 * Makes a uniquely named temporary folder, restricts it to its owner and hands out its path.
 */
#include "PlaybackFolderMac.h"

#include <QFile>
#include <QTemporaryDir>

#include "Paths.h"

PlaybackFolderMac::PlaybackFolderMac()
    : m_dir(new QTemporaryDir(velmora::temporaryDirectory() + QStringLiteral("/playback-XXXXXX")))
{
    if (m_dir->isValid())
    {
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Defaulted here because unique_ptr needs the complete QTemporaryDir to delete it.
PlaybackFolderMac::~PlaybackFolderMac() = default;

bool PlaybackFolderMac::isValid() const
{
    return m_dir->isValid();
}

std::string PlaybackFolderMac::path() const
{
    return m_dir->isValid() ? m_dir->path().toStdString() : std::string();
}
