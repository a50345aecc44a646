// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeywordActions.h"

#include "AppState.h"
#include "DatabaseUpdate.h"
#include "FileLookup.h"
#include "KeywordDatabase.h"
#include "Marks.h"
#include "NameStem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace lumora {

namespace {

bool confirmed(UserDialogs& dialogs, const QString& text)
{
    return dialogs.ask(QStringLiteral("Frage:"), text, UserDialogs::Icon::Confirmation) !=
           UserDialogs::Answer::No;
}

// Copies source over target: the copy is written beside the target under a
// name of its own and renamed in one step, so the target is either the old
// file or the whole new one. The copy keeps the source's modification time.
bool copyReplacing(const QString& source, const QString& target)
{
    const QString temporary =
        QFileInfo(target).dir().filePath(QStringLiteral(".lumora-export-") + QFileInfo(target).fileName());
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        return false;
    QFile copy(temporary);
    const bool timed = copy.open(QIODevice::ReadWrite) &&
                       copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    copy.close();
    if (!timed ||
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// Every removal ends with the photo's rows: with the server out of reach a
// photo would go to the trash and its rows stay, and each photo would bring
// its own message. DBConnect has shown the one message when it cannot connect.
bool databaseReachable(KeywordDatabase& database)
{
    database.DBConnect();
    const bool open = database.isOpen();
    database.DBClose();
    return open;
}

}  // namespace

int CountMarked(const AppState& app, PhotoMark mark)
{
    int count = 0;
    for (int i = 1; i <= app.suchliste.lastIndex(); ++i)
        count += app.suchliste[i].Mark == mark ? 1 : 0;
    return count;
}

bool ForceFolderPath(const QString& path)
{
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

QString FindDependentFile(const QString& photoPath, const SettingsValues& settings)
{
    const QFileInfo photo(photoPath);
    const QString base = NameStem(photo.fileName());
    const QDir folder = photo.dir();
    // A photo in the root folder has no parent with the companion layout.
    if (folder.isRoot())
        return {};
    const QString parent = QFileInfo(folder.absolutePath()).path();
    // Relative to the parent; looked up without regard to letter case.
    QStringList candidates;
    const QString jpg = settings.JpgOrdner + u'/' + base;
    candidates << jpg + QStringLiteral(".jpg") << jpg + QStringLiteral(".jpeg");
    for (const QString& raw : settings.RawExtensionList)
        candidates << settings.RawOrdner + u'/' + base + raw;
    for (const QString& candidate : candidates) {
        const QString found = FindFileIgnoringCase(parent, candidate);
        if (!found.isEmpty() && found != photoPath)
            return found;
    }
    return {};
}

bool Exportieren(AppState& app, const QString& folder, bool createFolder)
{
    const int marked = CountMarked(app, PhotoMark::Keep);
    if (!confirmed(app.dialogs,
                   QStringLiteral("Wollen Sie die markierten %1 Bilder exportieren?").arg(marked)))
        return false;
    if (folder.isEmpty()) {
        app.dialogs.showMsg(kKeinAusgabeordner);
        return true;
    }
    if (!QFileInfo(folder).isDir()) {
        if (!createFolder) {
            app.dialogs.showMsg(kAusgabeordnerFehlt);
            return true;
        }
        if (!ForceFolderPath(folder)) {
            app.dialogs.showMsg(kAusgabeordnerNichtErstellt);
            return false;
        }
    }
    if (!QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty() &&
        !confirmed(app.dialogs, kZielNichtLeer))
        return false;
    int copied = 0;
    for (int i = 1; i <= app.suchliste.lastIndex(); ++i) {
        const TBildrecord& record = app.suchliste[i];
        if (record.Mark != PhotoMark::Keep)
            continue;
        const QString target = QDir(folder).filePath(record.FileName);
        if (!copyReplacing(record.Path, target)) {
            app.dialogs.showMsg(kExportNichtKopiert.arg(target));
            return false;
        }
        ++copied;
    }
    app.dialogs.showMsg(copied == 0 ? kKeineExportiert
                                    : QStringLiteral("Es wurden %1 Bilder exportiert.").arg(copied));
    return false;
}

std::optional<Removal> Loeschen(AppState& app, KeywordDatabase& database, bool withCompanions)
{
    if (!databaseReachable(database))
        return std::nullopt;
    const int marked = CountMarked(app, PhotoMark::Delete);
    const QString question =
        withCompanions
            ? QStringLiteral(
                  "Wollen Sie die markierten %1 Bilder und ihre Originale wirklich definitiv entfernen?")
            : QStringLiteral("Wollen Sie die markierten %1 Bilder wirklich löschen?");
    if (!confirmed(app.dialogs, question.arg(marked)))
        return std::nullopt;
    Removal removal;
    // The list is read by path: the search that follows replaces it.
    for (int i = 1; i <= app.suchliste.lastIndex(); ++i) {
        const QString path = app.suchliste[i].Path;
        if (app.suchliste[i].Mark != PhotoMark::Delete || MoveToRecycleBin(app, path) != 0)
            continue;
        if (withCompanions) {
            const QString companion = FindDependentFile(path, app.settings);
            if (!companion.isEmpty() && MoveToRecycleBin(app, companion) == 0)
                ++removal.companions;
        } else {
            const QString folder = QFileInfo(path).path() + u'/';
            if (!removal.folders.contains(folder))
                removal.folders << folder;
        }
        DBDelete(database, app.dialogs, path);
        ++removal.done;
        removal.lastIndex = i;
    }
    if (removal.done == 0)
        app.dialogs.showMsg(kKeineGeloescht);
    else if (withCompanions)
        app.dialogs.showMsg(
            QStringLiteral("Es wurden %1 Bilder und %2 abhängige Originale in den Papierkorb verschoben.")
                .arg(removal.done)
                .arg(removal.companions));
    else
        app.dialogs.showMsg(
            QStringLiteral("Es wurden %1 Bilder in den Papierkorb verschoben.").arg(removal.done));
    return removal;
}

std::optional<Removal> Verwaiste(AppState& app, KeywordDatabase& database)
{
    if (!databaseReachable(database))
        return std::nullopt;
    const int marked = CountMarked(app, PhotoMark::Missing);
    if (!confirmed(app.dialogs,
                   QStringLiteral(
                       "Wollen Sie die markierten %1 verwaisten Bilder wirklich aus der Datenbank entfernen?")
                       .arg(marked)))
        return std::nullopt;
    Removal removal;
    for (int i = 1; i <= app.suchliste.lastIndex(); ++i) {
        if (app.suchliste[i].Mark != PhotoMark::Missing)
            continue;
        DBDelete(database, app.dialogs, app.suchliste[i].Path);
        ++removal.done;
        removal.lastIndex = i;
    }
    app.dialogs.showMsg(removal.done == 0
                            ? QStringLiteral("Es wurden keine Bilder entfernt.")
                            : QStringLiteral("Es wurden %1 Bilder in den entfernt.").arg(removal.done));
    return removal;
}

bool Leeren(AppState& app, KeywordDatabase& database)
{
    if (!confirmed(app.dialogs, QStringLiteral("Wollen Sie die Tabelle wirklich leeren?")))
        return false;
    database.DBConnect();
    if (!database.isOpen())
        return false;
    bool emptied = false;
    try {
        database.connection().execute("Truncate Table fotos");
        emptied = true;
        app.dialogs.showMsg(kTabelleGeleert);
    } catch (const DbError& error) {
        app.dialogs.showMsg(QString::fromUtf8(error.what()));
    }
    database.DBClose();
    if (emptied)
        // Every photo listed is gone from the table.
        app.suchliste.clear();
    return emptied;
}

}  // namespace lumora
