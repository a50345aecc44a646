// SPDX-License-Identifier: GPL-3.0-or-later
#include "Help.h"

#include "DesktopShell.h"
#include "ErrorReport.h"
#include "Logs.h"
#include "UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace lumora {

namespace {
const QString kHelpTail = QStringLiteral("/hilfe/lumora2_hilfe.html");

bool hasHelp(const QString& folder)
{
    return QFile::exists(folder + kHelpTail);
}
}  // namespace

QString HelpDocumentFolder()
{
    const QString working = QDir::currentPath();
    if (hasHelp(working))
        return working;
    // Installed: <prefix>/share/lumora/hilfe/lumora2_hilfe.html, found through
    // the data folders and, for an uninstalled build, beside the program.
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = data + QStringLiteral("/lumora");
        if (hasHelp(folder))
            return folder;
    }
    const QString besideProgram =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lumora"));
    if (hasHelp(besideProgram))
        return besideProgram;
    return working;
}

QString HelpRedirectLine(const QString& folder, const QString& topic)
{
    // Nothing is escaped: the folder and the topic go into the URL as they are.
    return QStringLiteral("<HTML><META http-equiv=Refresh content=\"0; url=file:///") + folder + kHelpTail +
           u'#' + topic + QStringLiteral("\"><BODY></body></html>");
}

void ShowHelp(DesktopShell& shell, UserDialogs& dialogs, const QString& topic)
{
    const QString path = LumoraCacheFolder() + QStringLiteral("/hilfsfile.html");
    if (QFile::exists(path))
        QFile::remove(path);
    QFile file(path);
    // An absolute folder already starts with "/", so "file:///" + folder would
    // give four slashes; browsers accept that, but keep the URL well formed.
    QString folder = HelpDocumentFolder();
    if (folder.startsWith(u'/'))
        folder.remove(0, 1);
    const QByteArray line = (HelpRedirectLine(folder, topic) + QStringLiteral("\r\n")).toUtf8();
    // Reported here rather than thrown: the click that asked for the help is
    // still being delivered, and Qt's event delivery is not made to unwind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(line) != line.size()) {
        ReportError(dialogs, QStringLiteral("Die Hilfe kann nicht geöffnet werden: %1").arg(path));
        return;
    }
    file.close();
    if (!shell.openDocument(path))
        dialogs.message(QStringLiteral("Hilfe"),
                        QStringLiteral("Die Hilfe konnte nicht geöffnet werden: %1").arg(path),
                        UserDialogs::Icon::Warning);
}

}  // namespace lumora
