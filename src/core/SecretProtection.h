// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

// Keeps a secret (the database password) unreadable in the settings file.
// It is sealed with a random key that only this user can read; the key lives
// in its own file, created on the first protect().
class SecretProtection {
public:
    explicit SecretProtection(QString keyPath);

    // True for a stored text that protect() made; anything else is plain text.
    static bool isProtected(const QString& stored);

    // A text with a fixed prefix, different on every call for the same secret.
    // Throws SettingsWriteError when the key cannot be created.
    QString protect(const QString& secret) const;
    // Plain text comes back as it is; a protected text that does not open
    // (another key, damaged) gives "".
    QString unprotect(const QString& stored) const;

private:
    QString keyPath_;
};

}  // namespace lumora
