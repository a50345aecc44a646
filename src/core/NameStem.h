// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace lumora {

// The key by which the RAW and JPG files of one shot find each other in the
// import, the reorganisation, the synchronisation and the keyword actions:
// the file name with every occurrence of its extension removed (compared
// without regard to case), then upper-cased.
//
// Upper-casing follows the full Unicode rules, not ASCII's: cameras and
// tools write "Möwe.JPG" beside "MÖWE.NEF", and the two must meet, as they do
// on the file systems where names compare without regard to case.
QString NameStem(QStringView fileName, QStringView extension);

// The same with the name's own extension: from its last dot on ("." for a
// name that ends in a dot), none for a name without a dot.
QString NameStem(QStringView fileName);

}  // namespace lumora
