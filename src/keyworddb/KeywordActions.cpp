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
const QString kFotoNichtEntfernt =
    QStringLiteral("Das Foto %1 bleibt, seine Einträge konnten nicht aus der Datenbank entfernt werden: %2");
const QString kImPapierkorbEintraegeUngewiss = QStringLiteral(
    "Das Foto %1 ist im Papierkorb; ob seine Einträge aus der Datenbank entfernt sind, ist ungewiss: %2\n"
    "„DB-Säubern“ entfernt sie nach der nächsten Suche.");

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
    // A photo goes to the trash only with its rows: with the server out of
    // reach nothing is moved. The session has shown the one message when
    // it cannot connect; it serves the whole loop.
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
    // The user may have hesitated past a restart of the server or its
    // limit for idle connections.
    if (!database.renew(session))
        return std::nullopt;
    DbConnection& connection = session.connection();
    std::optional<DbStatement> remove;
    try {
        remove.emplace(connection, statements::kDeleteByPath);
    } catch (const DbError& error) {
        app.dialogs.showMsg(database.explain(error));
        return std::nullopt;
    }
    Removal removal;
    // The list is read by path: the search that follows replaces it.
    for (int i = 1; i <= app.suchliste.lastIndex(); ++i) {
        const QString path = app.suchliste[i].Path;
        if (app.suchliste[i].Mark != PhotoMark::Delete)
            continue;
        // The rows go first and stay gone only once the photo is in the
        // trash: a photo never lands there while its rows stay, and a photo
        // the trash refuses keeps them.
        bool moved = false;
        bool connectionLost = false;
        try {
            DbTransaction transaction(connection);
            remove->bindText("QuellPfadFilename", path.toStdString());
            remove->execute();
            if (MoveToRecycleBin(app, path) != 0)
                continue;
            moved = true;
            transaction.commit();
        } catch (const DbError& error) {
            app.dialogs.showMsg((moved ? kImPapierkorbEintraegeUngewiss : kFotoNichtEntfernt)
                                    .arg(path, database.explain(error)));
            connectionLost = error.connectionLost();
        }
        if (moved) {
            ++removal.done;
            removal.lastIndex = i;
            if (withCompanions) {
                const QString companion = FindDependentFile(path, app.settings);
                if (!companion.isEmpty() && MoveToRecycleBin(app, companion) == 0)
                    ++removal.companions;
            } else {
                const QString folder = QFileInfo(path).path() + u'/';
                if (!removal.folders.contains(folder))
                    removal.folders << folder;
            }
        }
        // Without the connection no further photo can go.
        if (connectionLost)
            break;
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
        // The own table is made anew: that also mends a damaged one, which
        // the server can neither read nor empty any more.
        if (database.ownDatabase()) {
            session.connection().execute(statements::kDropTable);
            session.connection().execute(statements::CreateTable());
        } else {
            session.connection().execute(statements::kEmptyTable);
        }
    } catch (const DbError& error) {
        app.dialogs.showMsg(database.explain(error));
        return false;
    }
    app.dialogs.showMsg(kTabelleGeleert);
    // Every photo listed is gone from the table.
    app.suchliste.clear();
    return true;
}

}  // namespace lumora
