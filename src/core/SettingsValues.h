// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumora {

// "Extensionformat": the case a found file extension is written in.
enum class ExtensionCase { Upper, Lower, AsFound };

// The program-wide values that the main window's settings reader fills and
// that the naming, the scan, the read-ahead and the viewer use.
struct SettingsValues {
    QString TargetRoot;  // "Zielpfad"
    QString Fileformat;
    QString Ordnerformat;
    QString Datumformat;
    QString Nummerformat;
    std::int32_t StoredNextNumber = 1;  // "NaechsteNummer"
    QString Separator;                  // the text "Trennzeichen" stands for
    ExtensionCase Extensionformat = ExtensionCase::AsFound;
    QString RawOrdner;
    QString JpgOrdner;
    QString RawExtension;
    QStringList RawExtensionList;           // built from RawExtension
    std::int32_t AnzahlBilderVorlesen = 0;  // read-ahead count N
    QColor Hintergrundfarbe{Qt::black};
    bool ShowNavigation = false;    // "Navigation" is "anzeigen"
    bool ExifDatumAendern = false;  // "1": the sync copy gets the new capture date
    bool RAWimVollbild = true;      // not "0": the viewer shows RAW files without a JPG
    // "ImportPruefen": every import copy is read back from the disk and
    // compared with its source by content. On unless "0": a settings file
    // of an older version, without the value, gets the check too.
    bool ImportPruefen = true;
    // Loaded by the first-start routine.
    bool ShowFirstSteps = true;  // "Ersteschritte" is not "N"
    QString Version;
};

}  // namespace lumora
