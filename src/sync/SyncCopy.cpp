// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncCopy.h"

#include "AppState.h"
#include "CopyFailureText.h"
#include "Folders.h"
#include "SyncTexts.h"

#include <QFile>
#include <QFileInfo>

#include <exifvelden.h>

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace lumora {

namespace {

const QString kSyncVerzeichnisNichtErstellt = QStringLiteral("Failed to create directory: ");
const QString kUnterverzeichnisNichtErstellt = QStringLiteral("Fehler beim Erstellen von Unterverzeichnis: ");

// Writes all bytes to fd; throws the system's error otherwise.
void writeAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::system_error(errno, std::generic_category());
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

class SyncCopy {
public:
    SyncCopy(AppState& app, const SyncList& list, const SyncCopyInput& input)
        : app_(app),
          list_(list),
          input_(input),
          maximum_(static_cast<int>(list.size()) - 1),
          copies_(input.system)
    {
    }

    SyncCopyResult run();

private:
    bool copyPhoto(const SyncRecord& photo, const QString& target);
    void setEnabled(bool enabled)
    {
        if (input_.setEnabled)
            input_.setEnabled(enabled);
    }
    // Every way out hides the progress window and gives the window back
    // before its message, so that the message can be answered.
    SyncCopyResult leave(SyncCopyEnd end, const QString& message)
    {
        app_.dialogs.progressHide();
        setEnabled(true);
        app_.dialogs.showMsg(message);
        result_.end = end;
        return result_;
    }
    SyncCopyResult failed(const QString& message) { return leave(SyncCopyEnd::Failed, message); }

    AppState& app_;
    const SyncList& list_;
    const SyncCopyInput& input_;
    const int maximum_;
    SafeCopy copies_;
    SyncCopyResult result_;
};

// The copy of a source 2 photo with its new capture date, written through
// the same temporary name, rename and flush as a plain copy.
bool SyncCopy::copyPhoto(const SyncRecord& photo, const QString& target)
{
    if (!input_.rewriteDates || photo.Source == SyncSource::One)
        return copies_.copy(photo.FullPath, target);
    return copies_.copyWritten(photo.FullPath, target, [&](int out, SafeCopy::Failure& why) {
        const std::string source = QFile::encodeName(photo.FullPath).toStdString();
        try {
            if (WriteExifDate(
                    app_.ExifReader, source,
                    [out](const std::uint8_t* data, std::size_t size) { writeAll(out, data, size); },
                    {"DateTimeOriginal"}, {photo.NewDate.toStdString()}))
                return true;
            why = {SafeCopy::Problem::ReadSource, ENOENT, {}, photo.FullPath, target};
        } catch (const std::system_error& error) {
            why = {SafeCopy::Problem::WriteTarget, error.code().value(), {}, photo.FullPath, target};
        } catch (const ExifError& error) {
            why = {SafeCopy::Problem::ReadSource, 0,
                   sync::kFotoNichtLesbar.arg(photo.FullPath, QString::fromStdString(error.what())),
                   photo.FullPath, target};
        }
        return false;
    });
}

SyncCopyResult SyncCopy::run()
{
    const QString root = input_.Zielpfad + u'/' + input_.folderName;
    if (QFileInfo::exists(root)) {
        app_.dialogs.showMsg(sync::kZielverzeichnisExistiert + root);
        return result_;
    }
    app_.ProgressCancelled = false;
    app_.dialogs.progressShow(sync::kBilderWerdenKopiert, QString(), maximum_);
    setEnabled(false);

    if (!MakeFolder(root, FolderParents::MustExist)) {
        const int errorNumber = errno;
        return failed(
            kSyncVerzeichnisNichtErstellt + root + u'\n' +
            SystemFailureReason(errorNumber, errorNumber == EEXIST ? root : QFileInfo(root).path()));
    }
    for (int i = 1; i <= maximum_; ++i) {
        if (app_.ProgressCancelled)
            return leave(SyncCopyEnd::Cancelled, sync::kSyncAbgebrochen);
        const SyncRecord& photo = list_[static_cast<std::size_t>(i)];
        if (!QFileInfo(photo.TargetDir).isDir() && !ForceTargetDirectory(photo.TargetDir)) {
            const int errorNumber = errno;
            return failed(kUnterverzeichnisNichtErstellt + photo.TargetDir + u'\n' +
                          SystemFailureReason(errorNumber, photo.TargetDir));
        }
        const QString target = photo.TargetDir + u'/' + photo.TargetName;
        if (!copyPhoto(photo, target)) {
            const QString& text = input_.rewriteDates && photo.Source == SyncSource::Two
                                      ? sync::kNichtNeuErstellt
                                      : sync::kSyncNichtKopiert;
            return failed(text.arg(target) + u'\n' + CopyFailureReason(copies_.failure()));
        }
        ++result_.copied;
        app_.dialogs.progressStep(
            i,
            QStringLiteral("%1: %2 von möglichen %3").arg(sync::kBilderWerdenKopiert).arg(i).arg(maximum_));
    }
    // The count tells the user the copies are there: they must be on disk.
    if (const std::optional<QString> bad = copies_.flush())
        return failed(sync::kSyncNichtKopiert.arg(*bad) + u'\n' + CopyFailureReason(copies_.failure()));
    app_.dialogs.progressHide();
    setEnabled(true);
    app_.dialogs.showMsg(QString::number(result_.copied) + sync::kBilderKopiert);
    result_.end = SyncCopyEnd::Done;
    return result_;
}

}  // namespace

bool ForceTargetDirectory(const QString& path)
{
    // Split off components until the rest exists, then make them again,
    // the one nearest to the existing folder first.
    QStringList missing;
    QString rest = path;
    while (!QFileInfo(rest).isDir()) {
        const qsizetype slash = rest.lastIndexOf(u'/');
        if (slash < 0)
            break;
        missing.prepend(rest.mid(slash + 1));
        rest.truncate(slash);
    }
    for (const QString& part : missing) {
        rest += u'/' + part;
        if (part.isEmpty())
            continue;
        // A file in the way is left for what follows to report: making the
        // level below it, or the copy into it, fails with the reason the
        // messages have always given.
        if (!MakeFolder(rest, FolderParents::MustExist) && errno != EEXIST)
            return false;
    }
    return true;
}

SyncCopyResult runSyncCopy(AppState& app, const SyncList& list, const SyncCopyInput& input)
{
    return SyncCopy(app, list, input).run();
}

}  // namespace lumora
