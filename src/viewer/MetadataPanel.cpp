// SPDX-License-Identifier: GPL-3.0-or-later
#include "MetadataPanel.h"

#include "HierarchicalSubject.h"

namespace lumora {

// The rows come out in the order of the calls below, which is the order the panels show them in.
std::vector<std::pair<QString, QString>> MetadataPanelRows(const TBildrecord& e)
{
    std::vector<std::pair<QString, QString>> rows;
    // Adds a row only for a non-empty value.
    const auto text = [&rows](const char* label, const QString& value) {
        if (!value.isEmpty())
            rows.emplace_back(QString::fromUtf8(label), value);
    };
    // Adds a row only for a positive number, so a focal length or ISO of 0 gives no row.
    const auto number = [&rows](const char* label, qint64 value) {
        if (value > 0)
            rows.emplace_back(QString::fromUtf8(label), QString::number(value));
    };
    text("Marke", e.Make);
    text("Modell", e.Model);
    text("Software", e.Software);
    // Only the width is checked: a width of 4000 and a height of 3000 give "4000x3000", and the
    // height is printed whatever it is.
    if (e.PixelXDimension > 0)
        rows.emplace_back(QStringLiteral("Bildgrösse"),
                          QString::number(e.PixelXDimension) + u'x' + QString::number(e.PixelYDimension));
    text("Objektiv", e.Lens);
    number("Brennweite", e.FocalLength);
    text("Blende", e.Fstops);
    text("Öffnung", e.Aperture);
    text("BlendeMax", e.MaxAperture);
    text("Belichtungsdauer", e.Exposure);
    number("ISO", e.ISO);
    text("Blitz", e.FlashDesc);
    text("Ausrichtung", e.OrientationDesc);
    text("Aufnahmedatum", e.AufnahmedatumZeit);
    text("Keywords", e.Keywords);
    text("Subject", e.Subject);
    // Goes through FormatHierarchicalSubject rather than being shown as it is stored.
    if (!e.HierarchicalSubject.isEmpty())
        rows.emplace_back(QStringLiteral("HierarchicalSubject"),
                          FormatHierarchicalSubject(e.HierarchicalSubject));
    text("Filename", e.FileName);
    return rows;
}

}  // namespace lumora
