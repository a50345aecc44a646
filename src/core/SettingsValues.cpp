// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsValues.h"

#include <array>
#include <utility>

namespace lumora {

namespace {

// The texts the settings file and the settings dialog use for each scheme.
constexpr std::array<std::pair<const char16_t*, FolderScheme>, 4> kFolderSchemes{{
    {u"Importdatum-Prefix", FolderScheme::ImportdatumPrefix},
    {u"Prefix-Importdatum", FolderScheme::PrefixImportdatum},
    {u"Importdatum", FolderScheme::Importdatum},
    {u"Prefix", FolderScheme::Prefix},
}};

constexpr std::array<std::pair<const char16_t*, FileScheme>, 10> kFileSchemes{{
    {u"Importdatum-Prefix-Nummer", FileScheme::ImportdatumPrefixNummer},
    {u"Prefix-Importdatum-Nummer", FileScheme::PrefixImportdatumNummer},
    {u"Nummer-Importdatum-Prefix", FileScheme::NummerImportdatumPrefix},
    {u"Prefix-Nummer", FileScheme::PrefixNummer},
    {u"Importdatum-Nummer", FileScheme::ImportdatumNummer},
    {u"Nummer", FileScheme::Nummer},
    {u"Aufnahmedatum-Prefix-Nummer", FileScheme::AufnahmedatumPrefixNummer},
    {u"Prefix-Aufnahmedatum-Nummer", FileScheme::PrefixAufnahmedatumNummer},
    {u"Nummer-Aufnahmedatum-Prefix", FileScheme::NummerAufnahmedatumPrefix},
    {u"Aufnahmedatum-Nummer", FileScheme::AufnahmedatumNummer},
}};

// Walks the table in order and compares whole texts exactly, with case counting: "Prefix" gives
// Prefix, but "prefix" or "Prefix " gives Unknown.
template <typename Scheme, std::size_t N>
Scheme find(const QString& text, const std::array<std::pair<const char16_t*, Scheme>, N>& schemes)
{
    for (const auto& [name, scheme] : schemes)
        if (text == QStringView(name))
            return scheme;
    // An empty text, or one that no table entry names, ends here, so StoredScheme keeps Unknown
    // for it.
    return Scheme::Unknown;
}

}  // namespace

NumberingMode numberingModeOf(const QString& text)
{
    // Only this exact text counts, with case counting: "Fortlaufend" or an empty value gives
    // Manuell.
    return text == u"fortlaufend" ? NumberingMode::Fortlaufend : NumberingMode::Manuell;
}

FolderScheme schemeOf(const QString& text, FolderScheme)
{
    // StoredScheme passes FolderScheme::Unknown here to reach this overload when its text is
    // taken.
    return find(text, kFolderSchemes);
}

FileScheme schemeOf(const QString& text, FileScheme)
{
    // Reached through StoredScheme<FileScheme>, so both capture-date and import-date schemes come
    // from kFileSchemes.
    return find(text, kFileSchemes);
}

}  // namespace lumora
