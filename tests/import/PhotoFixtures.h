// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"
#include "SettingsValues.h"

#include <QString>

using namespace lumora;

// Appends a photo as the scan would fill it: the name stem is the file name
// without its extension, upper-cased; kind "1" for anything but JPG.
inline TBildrecord& addPhoto(TPhotoList& list, const QString& fileName, const QString& capture = {})
{
    TBildrecord& e = list.append();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    e.FileName = fileName;
    e.Extension = fileName.mid(dot);
    e.NameStem = fileName.left(dot).toUpper();
    const QString ext = e.Extension.toUpper();
    e.Kind = ext == u".JPG" || ext == u".JPEG" ? FileKind::Jpg : FileKind::Raw;
    e.AufnahmedatumZeit = capture;
    return e;
}

// The naming settings of the wedding example: "2024-06-01-Hochzeit/jpg" and
// "2024-06-01-Hochzeit-0001.JPG".
inline SettingsValues weddingSettings()
{
    SettingsValues s;
    s.Ordnerformat = QStringLiteral("Importdatum-Prefix");
    s.Fileformat = QStringLiteral("Importdatum-Prefix-Nummer");
    s.Nummerformat = QStringLiteral("0000");
    s.Separator = QStringLiteral("-");
    s.Extensionformat = ExtensionCase::Upper;
    s.RawOrdner = QStringLiteral("raw");
    s.JpgOrdner = QStringLiteral("jpg");
    return s;
}
