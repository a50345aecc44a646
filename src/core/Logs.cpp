// SPDX-License-Identifier: GPL-3.0-or-later
#include "Logs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace lumora {

namespace {
Q_LOGGING_CATEGORY(lcTrace, "lumora.trace", QtWarningMsg)

QString logTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}
}  // namespace

QString LumoraCacheFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Lumora");
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder).toStdString());
    // The logs may hold paths of the user's photos: no one else reads them.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

void WriteLog(const QString& text)
{
    qCDebug(lcTrace).noquote() << text;
}

void Logs::StartProgramLog()
{
    programLogPath_ = LumoraCacheFolder() + QStringLiteral("/Lumora.log");
    program_.open(QFile::encodeName(programLogPath_).toStdString());
    // The header goes to the trace, not into the file: the program log holds
    // only the lines of the synchronisation.
    WriteLog(QStringLiteral("Lumora-Log vom ") + logTimestamp());
}

void Logs::StartExifLog()
{
    exifLogPath_ = LumoraCacheFolder() + QStringLiteral("/Exif.log");
    exif_.open(QFile::encodeName(exifLogPath_).toStdString());
    exif_.write((QStringLiteral("Exif-File vom ") + logTimestamp() + QStringLiteral("\r\n")).toStdString());
}

void Logs::TruncateExifLog()
{
    if (exif_.isOpen())
        exif_.truncate();
}

void Logs::WriteProgramLine(const QString& line)
{
    if (program_.isOpen())
        program_.write((line + QStringLiteral("\r\n")).toStdString());
}

void Logs::CloseExifLog()
{
    exif_.close();
}

void Logs::CloseProgramLog()
{
    program_.close();
}

}  // namespace lumora
