// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawPreviewSources.h"

#include "EmbeddedImages.h"
#include "ExifError.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace lumora::rawpreview {

namespace {

QString faultText(EmbeddedFault fault)
{
    switch (fault) {
        case EmbeddedFault::Empty:
            return QStringLiteral("Die Vorschau in der Datei ist leer.");
        case EmbeddedFault::PastEnd:
            return QStringLiteral(
                "Die Vorschau reicht über das Ende der Datei hinaus: die Datei ist abgeschnitten oder "
                "beschädigt.");
        case EmbeddedFault::NotAnImage:
        case EmbeddedFault::None:
            break;
    }
    return QStringLiteral("Die Vorschau in der Datei ist kein lesbares Bild.");
}

RawPreviewResult failure(const QString& reason)
{
    return {std::nullopt, reason, {}};
}

std::uint64_t area(const EmbeddedImage& image)
{
    return std::uint64_t{image.width} * image.height;
}

// The picture's bytes, read straight into the buffer that keeps them.
RawPreviewResult readImage(const QString& path, const EmbeddedImage& image, int orientation)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) &&
        file.seek(static_cast<qint64>(image.offset))) {
        bytes.resize(static_cast<qsizetype>(image.length));
        if (file.read(bytes.data(), bytes.size()) != bytes.size())
            bytes.clear();
    }
    if (bytes.isEmpty())
        return failure(QStringLiteral("Die Vorschau kann nicht gelesen werden: %1").arg(file.errorString()));

    RawPreview preview;
    preview.size = QSize(static_cast<int>(image.width), static_cast<int>(image.height));
    preview.orientation = orientation;
    if (image.kind == EmbeddedKind::Jpeg) {
        preview.jpeg = std::move(bytes);
    } else {
        QImage bitmap(preview.size, QImage::Format_RGB888);
        const qsizetype row = static_cast<qsizetype>(image.width) * 3;
        for (int y = 0; y < bitmap.height(); ++y)
            std::memcpy(bitmap.scanLine(y), bytes.constData() + y * row, static_cast<std::size_t>(row));
        preview.bitmap = std::move(bitmap);
    }
    return {std::move(preview), {}, {}};
}

}  // namespace

WalkOutcome PreviewFromTiffWalk(const QString& path, PreviewSize size)
{
    EmbeddedImages found;
    try {
        found = FindEmbeddedImages(QFile::encodeName(path).toStdString());
    } catch (const ExifError& e) {
        // A file that is there but no TIFF may still be a RAW file LibRaw knows.
        if (e.kind() == ExifError::Kind::Read)
            return {};
        return {true, failure(QString::fromStdString(e.what()))};
    }
    std::vector<EmbeddedImage> usable;
    std::copy_if(found.images.begin(), found.images.end(), std::back_inserter(usable),
                 [](const EmbeddedImage& image) { return image.fault == EmbeddedFault::None; });
    if (usable.empty()) {
        if (found.images.empty())
            return {};
        return {true, failure(faultText(found.images.front().fault))};
    }
    // By pixels first; two pictures of one size differ in their quality.
    const auto smaller = [](const EmbeddedImage& a, const EmbeddedImage& b) {
        return area(a) != area(b) ? area(a) < area(b) : a.length < b.length;
    };
    const auto chosen = size == PreviewSize::Largest
                            ? std::max_element(usable.begin(), usable.end(), smaller)
                            : std::min_element(usable.begin(), usable.end(), smaller);
    WalkOutcome outcome{true, readImage(path, *chosen, found.orientation)};
    // A picture that runs past the end of the file is what a card write cut
    // short leaves: the file is damaged, however good the picture shown. The
    // other faults stay unsaid here: cameras write odd entries of their own
    // that a viewer passes over in silence.
    const auto cutOff =
        std::find_if(found.images.begin(), found.images.end(),
                     [](const EmbeddedImage& image) { return image.fault == EmbeddedFault::PastEnd; });
    if (outcome.result.preview && cutOff != found.images.end())
        outcome.result.damage = faultText(cutOff->fault);
    return outcome;
}

}  // namespace lumora::rawpreview
