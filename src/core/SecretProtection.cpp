// SPDX-License-Identifier: GPL-3.0-or-later
#include "SecretProtection.h"

#include "SettingsStore.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace lumora {

namespace {

const QString kPrefix = QStringLiteral("secretbox1:");
constexpr std::size_t kSealOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

// The key is wiped from memory when it goes out of scope.
struct Key {
    std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

void initSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Plain POSIX reads: a buffered QFile would leave a copy of the key behind.
bool readKey(const QString& path, Key& key)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::size_t>(info.st_size) == key.bytes.size();
    std::size_t done = 0;
    while (ok && done < key.bytes.size()) {
        const ssize_t n = ::read(fd, key.bytes.data() + done, key.bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

// A fresh key goes to a temporary file that mkstemp opens with 0600, so no
// other user can ever read it, and is then put in place in one step: a
// reader sees no key or the whole key.
void createKey(const QString& path, Key& key)
{
    randombytes_buf(key.bytes.data(), key.bytes.size());
    const QString failure =
        QStringLiteral("Der Schlüssel für das Datenbank-Passwort konnte nicht in \"%1\" angelegt werden.")
            .arg(path);
    const QByteArray finalName = QFile::encodeName(path);
    QByteArray tempName = finalName + ".XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        throw SettingsWriteError(failure);
    const bool written = writeAll(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(tempName.constData());
        throw SettingsWriteError(failure);
    }
    const bool damagedKeyThere = QFileInfo::exists(path);
    if (damagedKeyThere) {
        // Nothing sealed with a damaged key can be opened again anyway.
        if (::rename(tempName.constData(), finalName.constData()) != 0) {
            ::unlink(tempName.constData());
            throw SettingsWriteError(failure);
        }
        return;
    }
    // link() never replaces: when another instance made its key in the
    // meantime, that one wins and is used here too.
    const bool linked = ::link(tempName.constData(), finalName.constData()) == 0;
    const int linkError = errno;
    ::unlink(tempName.constData());
    if (!linked && !(linkError == EEXIST && readKey(path, key)))
        throw SettingsWriteError(failure);
}

}  // namespace

SecretProtection::SecretProtection(QString keyPath) : keyPath_(std::move(keyPath)) {}

bool SecretProtection::isProtected(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString SecretProtection::protect(const QString& secret) const
{
    // An empty password needs no key: there is nothing to hide.
    if (secret.isEmpty())
        return secret;
    initSodium();
    Key key;
    if (!readKey(keyPath_, key))
        createKey(keyPath_, key);

    QByteArray plain = secret.toUtf8();
    QByteArray sealed(static_cast<qsizetype>(kSealOverhead) + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, key.bytes.data());
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

QString SecretProtection::unprotect(const QString& stored) const
{
    if (!isProtected(stored))
        return stored;
    initSodium();
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& sealed = decoded.decoded;
    if (!decoded || sealed.size() < static_cast<qsizetype>(kSealOverhead))
        return {};
    Key key;
    if (!readKey(keyPath_, key))
        return {};
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - static_cast<qsizetype>(kSealOverhead), '\0');
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce,
            key.bytes.data()) != 0)
        return {};
    const QString secret = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    return secret;
}

}  // namespace lumora
