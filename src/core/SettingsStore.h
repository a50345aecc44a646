// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <stdexcept>

namespace lumora {

// Raised when a stored value is not a plain string (for example a list that
// QSettings made of an unquoted comma). The German message names the value.
// The readers take such a value as missing (or as its default), report it
// and read the others.
class RegistryDataTypeError : public std::runtime_error {
public:
    explicit RegistryDataTypeError(const QString& valueName);
};

// Raised when the settings (or the key that protects the database password)
// cannot be written; the message is German and names the file.
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const QString& message);
};

// The per-user settings key: an INI file under $XDG_CONFIG_HOME/Lumora.
// Value names match without regard to case; a missing value reads as "".
// "DBPassword" is protected on write and unprotected on read.
class SettingsStore {
public:
    explicit SettingsStore(QString iniPath = defaultPath());
    static QString defaultPath();

    const QString& path() const { return path_; }
    // The key exists once anything has been written to it.
    bool keyExists() const;
    QString read(const QString& name) const;
    // Creates the key when it is missing; the file is replaced atomically.
    void write(const QString& name, const QString& value);
    // Writes several values in one replacement of the file: either all of
    // them are stored or none.
    void write(const QList<QPair<QString, QString>>& values);

private:
    QString keyFilePath() const;

    QString path_;
};

}  // namespace lumora
