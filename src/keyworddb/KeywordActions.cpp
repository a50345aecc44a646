// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeywordActions.h"

#include "AppState.h"
#include "DatabaseUpdate.h"
#include "FileLookup.h"
#include "Folders.h"
#include "KeywordDatabase.h"
#include "KeywordMessages.h"
#include "KeywordStatements.h"
#include "Marks.h"
#include "NameStem.h"
#include "SafeCopy.h"

#include <QDir>
#include <QFileInfo>

namespace lumora {

using namespace keyworddb;

namespace {

const QString kKeinAusgabeordner = QStringLiteral("Es wurde kein Ausgabeordner definiert.");
const QString kAusgabeordnerNichtErstellt =
    QStringLiteral("Neuer Ausgabeordner konnte nicht erstellt werden.");
const QString kExportNichtKopiert = QStringLiteral("File konnte nicht kopiert werden: %1.");
const QString kKeineExportiert =
    QStringLiteral("Es wurden keine Bilder exportiert. Prüfen Sie die Markierungen.");
const QString kKeineGeloescht =
    QStringLiteral("Es wurden keine Bilder gelöscht. Prüfen Sie die Markierungen.");

bool confirmed(UserDialogs& dialogs, const QString& text)
{
    return dialogs.ask(QStringLiteral("Frage:"), text, UserDialogs::Icon::Confirmation) !=
           UserDialogs::Answer::No;
}

}  // namespace

int CountMarked(const AppState& app, PhotoMark mark)
{
    int count = 0;
    for (int i = 1; i <= app.suchliste.lastIndex(); ++i)
        count += app.suchliste[i].Mark == mark ? 1 : 0;
    return count;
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

bool exportResults(AppState& app, const QString& folder, bool createFolder)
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
        if (!MakeFolder(folder, FolderParents::Create)) {
            app.dialogs.showMsg(kAusgabeordnerNichtErstellt);
            return false;
        }
    }
    if (!QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty() &&
        !confirmed(app.dialogs, kZielNichtLeer))
        return false;
    int copied = 0;
    SafeCopy copies;
    for (int i = 1; i <= app.suchliste.lastIndex(); ++i) {
        const TBildrecord& record = app.suchliste[i];
        if (record.Mark != PhotoMark::Keep)
            continue;
        const QString target = QDir(folder).filePath(record.FileName);
        if (!copies.copy(record.Path, target, SafeCopy::Existing::Replace)) {
            app.dialogs.showMsg(kExportNichtKopiert.arg(target));
            return false;
        }
        ++copied;
    }
    // Only a copy on the disk counts as exported: the user may take the
    // card or the stick away right after the message.
    if (const auto lost = copies.flush()) {
        app.dialogs.showMsg(kExportNichtKopiert.arg(*lost));
        return false;
    }
    app.dialogs.showMsg(copied == 0 ? kKeineExportiert
                                    : QStringLiteral("Es wurden %1 Bilder exportiert.").arg(copied));
    return false;
}

std::optional<Removal> removeWithCompanions(AppState& app, KeywordDatabase& database, bool withCompanions)
{
    // Every removal ends with the photo's rows: with the server out of
    // reach a photo would go to the trash and its rows stay. The session
    // has shown the one message when it cannot connect; it serves the
    // whole loop.
    KeywordSession session = database.session();
    if (!session.isOpen())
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
        DBDelete(session, app.dialogs, path);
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

std::optional<Removal> removeOrphanRows(AppState& app, KeywordDatabase& database)
{
    KeywordSession session = database.session();
    if (!session.isOpen())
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
        DBDelete(session, app.dialogs, app.suchliste[i].Path);
        ++removal.done;
        removal.lastIndex = i;
    }
    app.dialogs.showMsg(removal.done == 0
                            ? QStringLiteral("Es wurden keine Bilder entfernt.")
                            : QStringLiteral("Es wurden %1 Bilder in den entfernt.").arg(removal.done));
    return removal;
}

bool emptyTable(AppState& app, KeywordDatabase& database)
{
    if (!confirmed(app.dialogs, QStringLiteral("Wollen Sie die Tabelle wirklich leeren?")))
        return false;
    KeywordSession session = database.session();
    if (!session.isOpen())
        return false;
    try {
        session.connection().execute(statements::kEmptyTable);
    } catch (const DbError& error) {
        app.dialogs.showMsg(QString::fromUtf8(error.what()));
        return false;
    }
    app.dialogs.showMsg(kTabelleGeleert);
    // Every photo listed is gone from the table.
    app.suchliste.clear();
    return true;
}

}  // namespace lumora
