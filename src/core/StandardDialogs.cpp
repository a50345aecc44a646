// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

namespace lumora {

bool LoadQtGermanTranslations()
{
    // A child of the application, so it lives as long as its texts are used.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

QString FolderPickerStart(const QString& editText)
{
    // A relative text would be taken from the working folder.
    if (QDir::isAbsolutePath(editText) && QFileInfo(editText).isDir())
        return editText;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

}  // namespace lumora
