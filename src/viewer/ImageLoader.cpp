// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageLoader.h"

#include "Logs.h"
#include "PhotoDecode.h"

#include <QFileInfo>
#include <QThread>
#include <QTransform>

namespace lumora {

namespace {
// Waiting for another loader: 20 rounds of 100 ms.
constexpr int kWaitRounds = 20;
constexpr unsigned long kWaitRoundMs = 100;
}  // namespace

QImage RotatePicture(const QImage& picture, int orientation)
{
    // QImage turns by exact right angles with its own block-wise copy, no
    // resampling, so the turned picture has exactly the original pixels.
    switch (orientation) {
        case 3:
            return picture.transformed(QTransform().rotate(180));
        case 6:
            return picture.transformed(QTransform().rotate(90));
        case 8:
            return picture.transformed(QTransform().rotate(270));
        default:
            return picture;
    }
}

bool readFoto(TPhotoList& list, int i, const JpegDecoder& decode, QSize fitInto)
{
    WriteLog(QStringLiteral("readFoto %1").arg(i));
    if (i < 1 || i > list.lastIndex())
        return false;
    TBildrecord& record = list[i];
    if (record.ImageLoaded)
        return true;
    if (record.ImageFailed)
        return false;
    bool unclaimed = false;
    if (record.ImageLocked.compare_exchange_strong(unclaimed, true)) {
        // A loader that finished between our first look and the claim has
        // already published its image or its failure: take that, don't
        // decode again.
        if (record.ImageLoaded || record.ImageFailed) {
            record.ImageLocked = false;
            return record.ImageLoaded;
        }
        QString error;
        QSize fullSize;
        QString damage;
        // Decoded (and turned) apart from the record, so the record never
        // holds a half-made picture.
        const QImage decoded =
            decode ? decode(record.Path, record.Orientation)
                   : decodePhotoFile(record.Path, record.Orientation, &error, fitInto, &fullSize, &damage);
        if (decoded.isNull()) {
            WriteLog(QStringLiteral("readFoto: %1 nicht lesbar: %2").arg(record.Path, error));
            // Marked before the claim goes, so that a loader waiting for it,
            // or claiming it next, sees the failure rather than a free record.
            record.ImageFailed = true;
            record.ImageLocked = false;
            return false;
        }
        record.Image = decoded;
        record.ImageFullSize = fullSize.isEmpty() ? decoded.size() : fullSize;
        record.ImageDamage = damage;
        record.ImageLoaded = true;  // only now is the image complete
        record.ImageLocked = false;
        return true;
    }

    // Another loader holds the claim.
    int round = 1;
    for (; round <= kWaitRounds; ++round) {
        QThread::msleep(kWaitRoundMs);
        if (record.ImageLoaded || record.ImageFailed)
            break;
    }
    if (record.ImageFailed)
        return false;
    if (round < kWaitRounds)
        return true;
    WriteLog(QStringLiteral("Foto ist nicht vorhanden aber gelockt: %1").arg(i));
    return false;
}

QString UnreadablePhotoReason(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("Die Datei ist nicht mehr vorhanden.");
    QString error;
    if (!decodePhotoFile(path, 1, &error).isNull())
        return {};
    return QStringLiteral("Grund: ") + error;
}

}  // namespace lumora
