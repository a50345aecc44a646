// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// The test loads Qt's German catalogue, then checks one text from the platform theme and one from
// the file dialog, so a catalogue that loads but lacks either of these contexts still fails.
TEST(QtsOwnTexts, areGermanOnceLoaded)
{
    ASSERT_TRUE(LoadQtGermanTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Directory:"), u"Verzeichnis:");
}

TEST(AFolderPicker, startsAtTheFolderInItsEditElseAtThePicturesFolder)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The folder is created a few lines on, so the test must be sure that it lies inside the
    // test's own home folder.
    ASSERT_TRUE(pictures.startsWith(QDir::homePath()));  // the test's own HOME
    // Without a pictures folder the home folder stands in for it.
    EXPECT_EQ(FolderPickerStart(QString()), QDir::homePath());

    // From here on the pictures folder exists, so each case below that falls back expects it and
    // not the home folder.
    ASSERT_TRUE(QDir().mkpath(pictures));
    QTemporaryDir work;
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("Karte 1")));
    QFile file(work.path() + QStringLiteral("/IMG_0001.JPG"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString previous = QDir::currentPath();
    // With the work folder as working folder, the relative "Karte 1" would name an existing
    // folder. The pictures folder it expects shows that relative paths are not resolved.
    QDir::setCurrent(work.path());

    const struct {
        QString edit;
        QString start;
    } cases[] = {
        {work.path() + QStringLiteral("/Karte 1"), work.path() + QStringLiteral("/Karte 1")},
        {QString(), pictures},
        {work.path() + QStringLiteral("/fehlt"), pictures},
        {work.path() + QStringLiteral("/IMG_0001.JPG"), pictures},  // a file, not a folder
        {QStringLiteral("Karte 1"), pictures},                      // never the working folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderPickerStart(c.edit), c.start) << c.edit.toStdString();
    // Puts the working folder back so that later tests resolve relative paths as before.
    QDir::setCurrent(previous);
}

}  // namespace
