// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportRun.h"

#include "SafeCopy.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kFortlaufend = QStringLiteral("fortlaufend");

void call(const std::function<void()>& f)
{
    if (f)
        f();
}

// One run of the button, with the ways a run can end.
class ImportRun {
public:
    ImportRun(AppState& app, const ImportRunInput& input, const NamingState& naming,
              const ImportRunWindow& window)
        : app_(app),
          input_(input),
          naming_(naming),
          window_(window),
          rows_(std::min(input.gridRowCount, app.fileliste.count())),
          maximum_(input.gridRowCount - 1)
    {
    }

    ImportRunResult run();

private:
    bool selected(int i) const { return app_.fileliste[i].ImportFlag == u"J"; }
    QString target(int i) const
    {
        const TBildrecord& e = app_.fileliste[i];
        // An empty subfolder setting leaves a trailing "/" on the folder.
        return QDir::cleanPath(e.TargetFolder + u'/' + e.TargetName);
    }

    bool makeFolder(const QString& folder);
    bool copyAll();
    bool deleteSources();
    void setWindowEnabled(bool enabled)
    {
        if (window_.setEnabled)
            window_.setEnabled(enabled);
    }
    // F1 hides the progress window before its message, F2 and F3 after it.
    bool failure(const QString& message, bool hideFirst)
    {
        result_.ListWarningLevel = QStringLiteral("4");
        if (hideFirst)
            app_.dialogs.progressHide();
        app_.dialogs.showMsg(message);
        if (!hideFirst)
            app_.dialogs.progressHide();
        setWindowEnabled(true);
        return false;
    }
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
    ImportRunResult result_;
};

// A folder that cannot be made ends the run (F1), its path in the message.
bool ImportRun::makeFolder(const QString& folder)
{
    // One level only: a missing target root is the user's to fix, not ours
    // to invent.
    return QFileInfo(folder).isDir() || QDir().mkdir(folder) ||
           failure(kVerzeichnisNichtErstellt + folder, true);
}

bool ImportRun::copyAll()
{
    SafeCopy copies;
    const auto failed = [&](const QString& t) {
        WriteLog(copies.errorText());
        return failure(kNichtKopiert.arg(t), false);
    };
    for (int i = 1; i < rows_; ++i) {
        if (app_.ProgressCancelled) {
            app_.dialogs.progressHide();
            app_.dialogs.showMsg(kVorgangAbgebrochen);
            setWindowEnabled(true);
            return false;
        }
        if (selected(i)) {
            const QString t = target(i);
            if (!copies.copy(app_.fileliste[i].Path, t))
                return failed(t);
            ++result_.copied;
        }
        app_.dialogs.progressStep(i, QStringLiteral("%1 Nr.: %2 von möglichen %3. Erledigt: %4")
                                         .arg(kBilderWerdenImportiert)
                                         .arg(i)
                                         .arg(maximum_)
                                         .arg(result_.copied));
    }
    // The copies are flushed and checked whether or not the sources go: the
    // summary that follows tells the user the archive holds them.
    if (const std::optional<QString> bad = copies.flush())
        return failed(*bad);
    return true;
}

// Not cancellable: once deleting has begun, stopping half way would only
// leave the card in a state the user cannot read off the message.
bool ImportRun::deleteSources()
{
    for (int i = 1; i < rows_; ++i) {
        if (selected(i)) {
            const QString& path = app_.fileliste[i].Path;
            if (!QFile::remove(path))
                return failure(kNichtGeloescht.arg(path), false);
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
    call(window_.StopThread);
    app_.ProgressCancelled = false;
    app_.dialogs.progressShow(kBilderWerdenImportiert, QString(), maximum_);
    setWindowEnabled(false);

    const QString importFolder = input_.Zielpfad + u'/' + naming_.ImportFolder;
    if (!makeFolder(importFolder))
        return stopped();

    bool rawNeeded = false;
    bool jpgNeeded = false;
    for (int i = 1; i < rows_; ++i) {
        if (selected(i))
            (app_.fileliste[i].Kind == u'1' ? rawNeeded : jpgNeeded) = true;
    }
    const SettingsValues& settings = app_.settings;
    if (rawNeeded && !settings.RawOrdner.isEmpty() && !makeFolder(importFolder + u'/' + settings.RawOrdner))
        return stopped();
    if (jpgNeeded && !settings.JpgOrdner.isEmpty() && !makeFolder(importFolder + u'/' + settings.JpgOrdner))
        return stopped();

    if (!copyAll() || (input_.QuelleLoeschen && !deleteSources()))
        return stopped();

    app_.dialogs.progressHide();
    setWindowEnabled(true);
    call(window_.disableImport);
    call(window_.clearGrid);

    result_.NaechsteNummer = ContinueNumbering(naming_, input_.Nummerierung, app_.store);
    if (input_.Nummerierung == kFortlaufend && IsInteger(result_.NaechsteNummer))
        app_.settings.StoredNextNumber = result_.NaechsteNummer.toInt();

    const UserDialogs::Answer answer =
        app_.dialogs.ask(QStringLiteral("Meldung"), ImportSummary(result_.copied, result_.deleted),
                         UserDialogs::Icon::Confirmation);
    result_.end = answer == UserDialogs::Answer::No ? ImportRunEnd::Weiter : ImportRunEnd::Beenden;
    return result_;
}
}  // namespace

QString ImportSummary(int copied, int deleted)
{
    return QStringLiteral(
               "Import erfolgreich. \r\nimportierte Files: %1\r\ngelöschte Files:   %2.\r\n"
               "Möchten Sie das Programm beenden?")
        .arg(copied)
        .arg(deleted);
}

ImportRunResult btnImportClick(AppState& app, const ImportRunInput& input, const NamingState& naming,
                               const ImportRunWindow& window)
{
    return ImportRun(app, input, naming, window).run();
}
