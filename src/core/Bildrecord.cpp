// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bildrecord.h"

#include <algorithm>

namespace lumora {

TPhotoList::TPhotoList(const QString& name)
{
    items_.emplace_back().Path = name;
}

void TPhotoList::clear()
{
    rebuilding();
    items_.resize(1);
}

TBildrecord& TPhotoList::append()
{
    rebuilding();
    return items_.emplace_back();
}

void TPhotoList::resize(int n)
{
    rebuilding();
    items_.resize(static_cast<std::size_t>(std::max(1, n)));
}

void TPhotoList::reserve(int n)
{
    rebuilding();
    items_.reserve(static_cast<std::size_t>(std::max(0, n)) + 1);
}

}  // namespace lumora
