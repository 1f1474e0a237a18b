#pragma once
#include <QImage>
#include <QString>

#include <string>

namespace velmora::test {

// Where window tests keep the screenshots a person looks at:
// $VELMORA_TEST_ARTEFACTS, or test-artefacts in the build folder. The folder
// is made on the way; the path of the file of that name in it.
QString artefactPath(const QString& fileName);

// Saves the picture under that file name; its path, empty when it could not
// be written.
std::string saveArtefact(const QImage& image, const QString& fileName);

}  // namespace velmora::test
