// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyFailureText.h"

#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace lumora {

namespace {
QString quoted(const QString& path)
{
    return u'"' + path + u'"';
}
}  // namespace

QString SystemFailureReason(int errorNumber, const QString& path)
{
    // Disk full and an exceeded quota read the same to the user, as do the two permission errors;
    // each message names the path in quotes.
    switch (errorNumber) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("Auf dem Datenträger von %1 ist kein Platz mehr frei.").arg(quoted(path));
        case EROFS:
            return QStringLiteral("Der Datenträger von %1 ist schreibgeschützt.").arg(quoted(path));
        case EACCES:
        case EPERM:
            return QStringLiteral("Keine Berechtigung für %1.").arg(quoted(path));
        case ENOENT:
            return QStringLiteral("%1 ist nicht vorhanden.").arg(quoted(path));
        case EEXIST:
            return QStringLiteral("%1 gibt es bereits.").arg(quoted(path));
        case ENAMETOOLONG:
            return QStringLiteral("Der Name %1 ist zu lang.").arg(quoted(path));
        case ENOTDIR:
            return QStringLiteral("Ein Teil des Pfades %1 ist kein Ordner.").arg(quoted(path));
        case EIO:
            return QStringLiteral("Lese- oder Schreibfehler des Datenträgers bei %1.").arg(quoted(path));
        default:
            // Any other number gives the number, the system's standard text for it and the path,
            // for example "Systemfehler 27 (File too large) bei "/x.jpg".".
            return QStringLiteral("Systemfehler %1 (%2) bei %3.")
                .arg(errorNumber)
                .arg(QString::fromStdString(std::generic_category().message(errorNumber)), quoted(path));
    }
}

QString CopyFailureReason(const SafeCopy::Failure& failure)
{
    using Problem = SafeCopy::Problem;
    // The target's folder is worked out before anything else, but it is only used for write and
    // flush failures.
    const QString folder = QFileInfo(failure.target).path();
    // A detail text set on the failure replaces every wording below, whatever the problem is.
    if (!failure.detail.isEmpty())
        return failure.detail;
    switch (failure.problem) {
        case Problem::None:
            return {};
        case Problem::ReadSource:
            // A source that is gone is told as a vanished photo rather than as the system's
            // generic "not present" sentence.
            if (failure.errorNumber == ENOENT)
                return QStringLiteral("Das Foto %1 ist nicht mehr vorhanden.").arg(quoted(failure.source));
            return SystemFailureReason(failure.errorNumber, failure.source);
        case Problem::NotAFile:
            return QStringLiteral("%1 ist keine Datei.").arg(quoted(failure.source));
        // These three name no path: the sentence alone says what went wrong.
        case Problem::TargetTaken:
            return QStringLiteral("Am Ziel liegt bereits eine Datei dieses Namens.");
        case Problem::SourceChanged:
            return QStringLiteral("Das Foto %1 hat sich während des Kopierens verändert.")
                .arg(quoted(failure.source));
        case Problem::CopyChanged:
            return QStringLiteral("Die Kopie fehlt oder ist unvollständig.");
        case Problem::ContentDiffers:
            return QStringLiteral("Die Kopie stimmt nicht mit dem Original überein");
        // For example, ENOSPC while writing "/m/2020/a.jpg" names the folder "/m/2020", but
        // ENAMETOOLONG names "/m/2020/a.jpg".
        case Problem::WriteTarget:
        case Problem::Flush:
            // A name too long concerns the file, everything else its folder.
            return SystemFailureReason(failure.errorNumber,
                                       failure.errorNumber == ENAMETOOLONG ? failure.target : folder);
    }
    // Reached only for a problem value that no case lists; it gives the same empty text as None.
    return {};
}

}  // namespace lumora
