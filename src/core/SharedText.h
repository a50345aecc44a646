// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace lumora {

// Turns UTF-8 texts into QStrings that neighbours share. The photos of a card
// come from one camera, the JPG and RAW file of a shot carry the same
// metadata, and the rows of a keyword search share their camera: most texts
// of a photo equal the previous photo's. Equal texts in a row share one copy,
// which saves an allocation now and a free when the list is rebuilt. An
// empty text gives a null QString.
class SharedText {
public:
    const QString& operator()(std::string_view utf8)
    {
        if (utf8 != last_ || !seen_) {
            last_.assign(utf8);
            seen_ = true;
            text_ = utf8.empty() ? QString()
                                 : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        }
        return text_;
    }

private:
    std::string last_;
    QString text_;
    bool seen_ = false;
};

}  // namespace lumora
