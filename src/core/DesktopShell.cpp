// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopShell.h"

#include "UserDialogs.h"

#include <QUrl>

namespace lumora {

void ReportNotOpened(UserDialogs& dialogs, const QString& pathOrUrl)
{
    // The addresses the program hands over are mails and web pages; anything
    // else is a file, also one with a colon in its name.
    static const QStringList addressSchemes = {QStringLiteral("mailto"), QStringLiteral("http"),
                                               QStringLiteral("https")};
    const QUrl url(pathOrUrl, QUrl::TolerantMode);
    const bool address = url.isValid() && addressSchemes.contains(url.scheme(), Qt::CaseInsensitive);
    dialogs.message(QStringLiteral("Lumora"),
                    (address ? QStringLiteral("Die Adresse konnte nicht geöffnet werden: %1")
                             : QStringLiteral("Die Datei konnte nicht geöffnet werden: %1"))
                        .arg(pathOrUrl),
                    UserDialogs::Icon::Warning);
}

}  // namespace lumora
