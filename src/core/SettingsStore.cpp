// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsStore.h"

#include "SecretProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace lumora {

namespace {

bool isPasswordName(const QString& name)
{
    return name.compare(u"DBPassword", Qt::CaseInsensitive) == 0;
}

// The registry matches value names without regard to case; QSettings on
// Unix does not, so the name is looked up among the stored ones.
QString storedSpelling(const QSettings& settings, const QString& name)
{
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return {};
}

// The settings hold a password and the user's folders: every folder made
// on the way is for this user only.
bool makePrivateFolder(const QString& folder)
{
    QString path;
    const QStringList parts = QDir::cleanPath(QDir(folder).absolutePath()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += u'/' + part;
        if (QFileInfo(path).isDir())
            continue;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(folder).isDir();
}

// Which file sits under a name: QSettings writes through a save file that is
// renamed into place, so a successful write always leaves a new one.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

}  // namespace

RegistryDataTypeError::RegistryDataTypeError(const QString& valueName)
    : std::runtime_error(QStringLiteral("Der Einstellungswert \"%1\" kann nicht gelesen werden: Er ist kein "
                                        "einfacher Text (etwa wegen eines Kommas ohne Anführungszeichen).")
                             .arg(valueName)
                             .toStdString())
{
}

SettingsWriteError::SettingsWriteError(const QString& message) : std::runtime_error(message.toStdString()) {}

SettingsStore::SettingsStore(QString iniPath) : path_(std::move(iniPath)) {}

QString SettingsStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lumora/Lumora.ini");
}

bool SettingsStore::keyExists() const
{
    return QFileInfo(path_).isFile();
}

QString SettingsStore::read(const QString& name) const
{
    if (!keyExists())
        return {};
    const QSettings settings(path_, QSettings::IniFormat);
    const QString key = storedSpelling(settings, name);
    if (key.isEmpty())
        return {};
    // Unquoted commas make a list, "@Variant(" and the like other types:
    // those are not registry strings.
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString)
        throw RegistryDataTypeError(name);
    const QString text = value.toString();
    return isPasswordName(name) ? SecretProtection(keyFilePath()).unprotect(text) : text;
}

void SettingsStore::write(const QString& name, const QString& value)
{
    write({{name, value}});
}

void SettingsStore::write(const QList<QPair<QString, QString>>& values)
{
    if (values.isEmpty())
        return;
    const QString folder = QFileInfo(path_).absolutePath();
    if (!makePrivateFolder(folder))
        throw SettingsWriteError(
            QStringLiteral("Der Ordner \"%1\" für die Einstellungen konnte nicht angelegt werden.")
                .arg(folder));

    const auto before = fileIdentity(path_);
    QSettings settings(path_, QSettings::IniFormat);
    // Never fall back to writing the file in place: a crash would leave half of it.
    settings.setAtomicSyncRequired(true);
    for (const auto& [name, value] : values) {
        const QString existing = storedSpelling(settings, name);
        const QString stored = isPasswordName(name) ? SecretProtection(keyFilePath()).protect(value) : value;
        settings.setValue(existing.isEmpty() ? name : existing, stored);
    }
    settings.sync();
    // A format error of the old file hides a later access error from
    // status(), so the new file is checked for as well.
    const auto after = fileIdentity(path_);
    if (settings.status() == QSettings::AccessError || !after || after == before)
        throw SettingsWriteError(
            QStringLiteral("Die Einstellungen konnten nicht in \"%1\" gespeichert werden.").arg(path_));
}

QString SettingsStore::keyFilePath() const
{
    return QFileInfo(path_).absolutePath() + QStringLiteral("/Lumora.key");
}

}  // namespace lumora
