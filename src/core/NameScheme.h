// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingsValues.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace lumora {

// The folder and file names the import and the synchronisation give photos,
// built from the schemes of the settings.

// Each "0" of the format is a digit position filled from the right; other
// characters stay where they are; digits without a position go in front of
// the first one ("000 000" with 1234 gives "001 234", "000" gives "1234").
QString FormatNumber(std::int64_t number, const QString& nummerformat);

// YYYY, YY, MM and DD of the format become the date's parts; every other
// character stands for itself.
QString FormatImportDate(const QDate& date, const QString& datumformat);

// The capture date part of a file name: the first ten characters of the
// capture text with ":" turned into "-" ("2024:05:30 14:12:00" gives
// "2024-05-30").
QString CaptureDatePart(const QString& captureText);

// The import folder name from "Ordnerformat"; empty for an unknown scheme
// (the caller shows core::kOrdnerformatNichtDefiniert).
QString BuildFolderName(const SettingsValues& settings, const QString& importDate, const QString& prefix);

// The target file name without extension from "Fileformat"; empty for an
// unknown scheme.
QString BuildFileName(const SettingsValues& settings, const QString& captureText, const QString& importDate,
                      const QString& prefix, std::int64_t number);

}  // namespace lumora
