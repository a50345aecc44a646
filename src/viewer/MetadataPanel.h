// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"

#include <QString>

#include <utility>
#include <vector>

namespace lumora {

// The labelled metadata of one photo, in the order the panels show them;
// a row is there only when the record has a value for it.
std::vector<std::pair<QString, QString>> MetadataPanelRows(const TBildrecord& record);

}  // namespace lumora
