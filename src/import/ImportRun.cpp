// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportRun.h"

#include "CopyFailureText.h"
#include "FileTally.h"
#include "Folders.h"
#include "ImportRoots.h"
#include "SafeCopy.h"
#include "Settings.h"
#include "SourceWalk.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace lumora {

namespace {
const QString kBilderWerdenImportiert = QStringLiteral("Bilder werden importiert");
const QString kVorgangAbgebrochen =
    QStringLiteral("Vorgang abgebrochen. Bitte bereinigen Sie die neu erstellten Verzeichnisse!");
const QString kVerzeichnisNichtErstellt = QStringLiteral("Failed to create directory: ");
const QString kNichtKopiert =
    QStringLiteral("File konnte nicht kopiert werden: %1. Bitte bereinigen Sie das erstellte Verzeichnis.");
const QString kKeineQuelleGeloescht = QStringLiteral("Keine Quelldatei wurde gelöscht.");
const QString kNichtGeloescht =
    QStringLiteral("File konnte nicht gelöscht werden: %1. Bitte löschen Sie den Input manuell.");

void call(const std::function<void()>& f)
{
    if (f)
        f();
}

// One run of the button, with the ways a run can end.
class ImportRun {
public:
    ImportRun(AppState& app, const ImportRunInput& input, const NamingState& naming,
              const ImportRunWindow& window, const SafeCopy::System& system)
        : app_(app),
          input_(input),
          naming_(naming),
          window_(window),
          rows_(std::min(input.gridRowCount, app.fileliste.count())),
          maximum_(input.gridRowCount - 1),
          roots_{input.Zielpfad, input.Sicherungspfad},
          copies_(system)
    {
    }

    ImportRunResult run();

private:
    bool selected(int i) const { return app_.fileliste[i].ImportFlag == ImportChoice::Import; }
    QString target(int i) const
    {
        const TBildrecord& e = app_.fileliste[i];
        // An empty subfolder setting leaves a trailing "/" on the folder.
        return QDir::cleanPath(e.TargetFolder + u'/' + e.TargetName);
    }

    bool makeFolder(const QString& folder);
    bool makeImportFolders(const QString& root);
    bool checkSpace();
    QStringList recentImportFolders(const QString& root) const;
    void removeStaleTemporaries();
    bool copyAll();
    // The record's note of photo i, after its copy was compared by content.
    void noteVerifiedCopy(int i, const QString& target);
    bool deleteSources();
    bool cancelled();
    void setWindowEnabled(bool enabled)
    {
        if (window_.setEnabled)
            window_.setEnabled(enabled);
    }
    // Every way out hides the progress window and gives the main window back
    // before its message, so that the message can be answered.
    void leave(const QString& message)
    {
        app_.dialogs.progressHide();
        setWindowEnabled(true);
        app_.dialogs.showMsg(message);
    }
    bool failure(const QString& message)
    {
        result_.ListWarningLevel = WarnLevel::ImportFailed;
        leave(message);
        return false;
    }
    // What this run left in the archive, so that cleaning up after it does
    // not touch an earlier import in the same folder.
    QString copiedSoFar() const
    {
        const QString photos =
            result_.copied == 1 ? QStringLiteral("1 Foto") : QStringLiteral("%1 Fotos").arg(result_.copied);
        // With a second archive the same photos went there too.
        const QString folders =
            roots_.hasSecond()
                ? QStringLiteral("\"%1\" und \"%2\"").arg(importFolder_, roots_.inSecond(importFolder_))
                : u'"' + importFolder_ + u'"';
        return QStringLiteral("Dieser Import hat %1 nach %2 kopiert; nur diese stammen aus diesem Import.")
            .arg(photos, folders);
    }
    // The one sentence a user who asked for the sources to go needs when
    // the run stops before they went.
    QString sourcesKept() const { return input_.QuelleLoeschen ? kKeineQuelleGeloescht + u'\n' : QString(); }
    ImportRunResult stopped()
    {
        result_.end = ImportRunEnd::Stopped;
        return result_;
    }

    AppState& app_;
    const ImportRunInput& input_;
    const NamingState& naming_;
    const ImportRunWindow& window_;
    const int rows_;
    const int maximum_;
    const ImportRoots roots_;
    SafeCopy copies_;
    QString importFolder_;
    ImportRunResult result_;
    std::vector<ImportedPhoto> verified_;
};

// A folder that cannot be made ends the run, its path in the message.
bool ImportRun::makeFolder(const QString& folder)
{
    // One level only: a missing target root is the user's to fix, not ours
    // to invent.
    if (MakeFolder(folder, FolderParents::MustExist))
        return true;
    const int errorNumber = errno;
    QString reason;
    if (errorNumber == ENOENT)
        reason = SystemFailureReason(errorNumber, QFileInfo(folder).path());
    else if (errorNumber == EEXIST)
        reason = QStringLiteral("An dieser Stelle liegt bereits eine Datei.");
    else
        reason = SystemFailureReason(errorNumber, folder);
    return failure(kVerzeichnisNichtErstellt + folder + u'\n' + reason);
}

// The import folder below root with the RAW and JPG folders its photos need.
bool ImportRun::makeImportFolders(const QString& root)
{
    const QString folder = QDir::cleanPath(root + u'/' + naming_.ImportFolder);
    if (!makeFolder(folder))
        return false;
    bool rawNeeded = false;
    bool jpgNeeded = false;
    for (int i = 1; i < rows_; ++i) {
        if (selected(i))
            (app_.fileliste[i].Kind == FileKind::Raw ? rawNeeded : jpgNeeded) = true;
    }
    const SettingsValues& settings = app_.settings;
    if (rawNeeded && !settings.RawOrdner.isEmpty() && !makeFolder(folder + u'/' + settings.RawOrdner))
        return false;
    return !jpgNeeded || settings.JpgOrdner.isEmpty() || makeFolder(folder + u'/' + settings.JpgOrdner);
}

// Both archives' disks must hold every photo before the first is copied:
// a disk that runs full half way leaves a part of the card in the archive.
bool ImportRun::checkSpace()
{
    QStringList sources;
    for (int i = 1; i < rows_; ++i)
        if (selected(i))
            sources << app_.fileliste[i].Path;
    if (const std::optional<QString> problem = SpaceProblem(roots_, naming_.ImportFolder, sources); problem)
        return failure(*problem);
    return true;
}

// A cancel ends the run wherever it arrived before the sources are touched.
bool ImportRun::cancelled()
{
    if (!app_.ProgressCancelled)
        return false;
    leave(kVorgangAbgebrochen + u'\n' + sourcesKept() + copiedSoFar());
    return true;
}

// The import folders in the target root of the last seven days: their names
// hold one of those days as import date. A killed import may have left its
// temporary files there, and the user seldom imports into the same folder
// again, where the first copy would remove them. Each with its RAW and JPG
// subfolders; links to folders elsewhere are not followed.
QStringList ImportRun::recentImportFolders(const QString& root) const
{
    const SettingsValues& settings = app_.settings;
    QStringList days;
    const QDate today = QDate::currentDate();
    for (int back = 0; back < 7; ++back) {
        const QString day = FormatImportDate(today.addDays(-back), settings.Datumformat);
        if (!day.isEmpty())
            days << day;
    }
    QStringList folders;
    const QDir rootFolder(root);
    for (const QString& name : rootFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (std::none_of(days.cbegin(), days.cend(), [&](const QString& day) { return name.contains(day); }))
            continue;
        const QString folder = rootFolder.filePath(name);
        folders << folder;
        for (const QString& kind : {settings.RawOrdner, settings.JpgOrdner})
            if (!kind.isEmpty())
                folders << QDir::cleanPath(folder + u'/' + kind);
    }
    return folders;
}

void ImportRun::removeStaleTemporaries()
{
    QSet<QString> folders;
    for (int i = 1; i < rows_; ++i)
        if (selected(i))
            for (const QString& t : roots_.targetsOf(target(i)))
                folders.insert(QFileInfo(t).path());
    for (const QString& root : roots_.all())
        for (const QString& folder : recentImportFolders(root))
            folders.insert(folder);
    for (const QString& folder : folders)
        copies_.removeLeftoversIn(folder);
}

bool ImportRun::copyAll()
{
    const auto failed = [&](const QString& t) {
        return failure(kNichtKopiert.arg(t) + u'\n' + CopyFailureReason(copies_.failure()) + u'\n' +
                       sourcesKept() + copiedSoFar());
    };
    for (int i = 1; i < rows_; ++i) {
        if (cancelled())
            return false;
        if (selected(i)) {
            const QStringList targets = roots_.targetsOf(target(i));
            // The message names the copy that failed, in whichever archive.
            if (!copies_.copy(app_.fileliste[i].Path, targets))
                return failed(copies_.failure().target);
            ++result_.copied;
            noteVerifiedCopy(i, targets.first());
        }
        app_.dialogs.progressStep(i, QStringLiteral("%1 Nr.: %2 von möglichen %3. Erledigt: %4")
                                         .arg(kBilderWerdenImportiert)
                                         .arg(i)
                                         .arg(maximum_)
                                         .arg(result_.copied));
    }
    // "Abbruch" pressed during the last copy.
    if (cancelled())
        return false;
    // The copies are flushed and checked whether or not the sources go: the
    // summary that follows tells the user the archive holds them.
    const std::optional<QString> bad = copies_.flush();
    if (!bad)
        return true;
    if (copies_.failure().problem != SafeCopy::Problem::Flush)
        return failed(*bad);
    // Every copy has its name, but the disk did not confirm that it holds
    // them: the message names that step, not a photo, and tells the user
    // that the sources were not touched.
    const QString folder = QFileInfo(*bad).path();
    return failure(
        QStringLiteral("Das abschließende Schreiben der Kopien auf den Datenträger des Zielordners \"%1\" "
                       "ist fehlgeschlagen.")
            .arg(folder) +
        u'\n' + CopyFailureReason(copies_.failure()) + u'\n' +
        QStringLiteral("Die Quelldateien sind unverändert, keine wurde gelöscht. Die Kopien können "
                       "unvollständig sein: Bitte bereinigen Sie das erstellte Verzeichnis und importieren "
                       "Sie erneut.") +
        u'\n' + copiedSoFar());
}

void ImportRun::noteVerifiedCopy(int i, const QString& target)
{
    const std::optional<std::uint64_t> content = copies_.sourceHash();
    if (!input_.record || !content)
        return;
    const TBildrecord& e = app_.fileliste[i];
    const std::optional<std::uint64_t> quick = QuickHash(e);
    if (!quick)
        return;
    verified_.push_back({e.FileName, QFileInfo(target).size(), CaptureKey(e), *quick, *content});
}

// Not cancellable: once deleting has begun, stopping half way would only
// leave the card in a state the user cannot read off the message. So
// "Abbruch" is not offered here.
bool ImportRun::deleteSources()
{
    app_.dialogs.progressCancellable(false);
    for (int i = 1; i < rows_; ++i) {
        if (selected(i)) {
            const QString& path = app_.fileliste[i].Path;
            if (::unlink(QFile::encodeName(path).constData()) != 0) {
                const int errorNumber = errno;
                return failure(kNichtGeloescht.arg(path) + u'\n' + SystemFailureReason(errorNumber, path) +
                               u'\n' + copiedSoFar());
            }
            ++result_.deleted;
        }
        app_.dialogs.progressStep(i,
                                  QStringLiteral("Bilder werden gelöscht: %1 von %2").arg(i).arg(maximum_));
    }
    return true;
}

ImportRunResult ImportRun::run()
{
    call(window_.disableImport);
    app_.readAhead().StopThread();
    app_.ProgressCancelled = false;
    app_.dialogs.progressShow(kBilderWerdenImportiert, QString(), maximum_);
    setWindowEnabled(false);
    // A source that goes may go only for a copy the disk was seen to hold.
    copies_.setCheck(app_.settings.ImportPruefen || input_.QuelleLoeschen ? SafeCopy::Check::Content
                                                                          : SafeCopy::Check::Size);

    importFolder_ = QDir::cleanPath(input_.Zielpfad + u'/' + naming_.ImportFolder);
    if (const std::optional<QString> problem = SecondArchiveProblem(roots_, input_.Quellpfad); problem) {
        failure(*problem);
        return stopped();
    }
    if (!checkSpace())
        return stopped();
    for (const QString& root : roots_.all())
        if (!makeImportFolders(root))
            return stopped();
    removeStaleTemporaries();

    if (!copyAll())
        return stopped();
    // Noted before the sources go: a copy on disk is imported, whatever
    // becomes of its source.
    if (input_.record)
        input_.record->add(verified_);
    if (input_.QuelleLoeschen && !deleteSources())
        return stopped();

    app_.dialogs.progressHide();
    setWindowEnabled(true);
    call(window_.disableImport);
    call(window_.clearGrid);

    result_.NaechsteNummer = ContinueNumbering(naming_, input_.Nummerierung, app_.store);
    if (input_.Nummerierung == NumberingMode::Fortlaufend && IsInteger(result_.NaechsteNummer))
        app_.settings.StoredNextNumber = result_.NaechsteNummer.toInt();

    // What the photographer is about to format: the files the run did not
    // take stay in the source, and the question counts them.
    std::optional<QStringList> left;
    if (input_.QuelleLoeschen)
        left = SourceFiles(input_.Quellpfad, input_.Unterordner).paths;
    const UserDialogs::Answer answer =
        app_.dialogs.ask(QStringLiteral("Meldung"), ImportSummary(result_.copied, result_.deleted, left),
                         UserDialogs::Icon::Confirmation);
    result_.end = answer == UserDialogs::Answer::No ? ImportRunEnd::Weiter : ImportRunEnd::Beenden;
    return result_;
}
}  // namespace

QString ImportSummary(int copied, int deleted, std::optional<QStringList> left)
{
    QString leftLine;
    if (left && left->isEmpty())
        leftLine = QStringLiteral("in der Quelle verblieben: 0 Files.\r\n");
    else if (left)
        leftLine = QStringLiteral("in der Quelle verblieben: %1 %2: %3.\r\n")
                       .arg(left->size())
                       .arg(left->size() == 1 ? QStringLiteral("File") : QStringLiteral("Files"))
                       .arg(ExtensionTally(*left));
    return QStringLiteral("Import erfolgreich. \r\nimportierte Files: %1\r\ngelöschte Files:   %2.\r\n")
               .arg(copied)
               .arg(deleted) +
           leftLine + QStringLiteral("Möchten Sie das Programm beenden?");
}

ImportRunResult runImport(AppState& app, const ImportRunInput& input, const NamingState& naming,
                          const ImportRunWindow& window, const SafeCopy::System& system)
{
    return ImportRun(app, input, naming, window, system).run();
}

}  // namespace lumora
