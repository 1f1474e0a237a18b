/*
 * Loads and saves a list of names as text; as reading splits at white space, "a b" written as one
 * name comes back as two.
 */
#include "NameListFile.h"

#include <fstream>

#include <QSaveFile>

std::vector<std::string> readNameList(const std::string& path) {
    std::vector<std::string> names;
    std::ifstream in(path);
    std::string name;
    while (in >> name) names.push_back(name);
    return names;
}

bool writeNameList(const std::string& path, const std::vector<std::string>& names) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const std::string& name : names) {
        file.write(name.data(), qint64(name.size()));
        file.write("\n", 1);
    }
    // A failed write() above makes commit() return false, so the loop need not check each one.
    return file.commit();
}
