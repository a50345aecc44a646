// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameStem.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// With no extension given, the name's last extension is removed at every occurrence, whatever its
// case. Then every letter is upper-cased with full case mapping, so "ß" becomes "SS".
TEST(ANameStem, dropsEveryOccurrenceOfTheExtensionAndUpperCasesEveryLetter)
{
    const std::pair<const char*, const char*> cases[] = {
        {"IMG_0815.JPG", "IMG_0815"},
        {"img_0815.nef", "IMG_0815"},
        {"x.jpg.jpg", "X"},
        {"x.JPG.jpg", "X"},
        {"README", "README"},
        {"a.jpg.bak", "A.JPG"},
        {".jpg", ""},
        {"Möwe.JPG", "MÖWE"},
        {"MÖWE.NEF", "MÖWE"},
        {"ärger.jpg", "ÄRGER"},
        {"Straße.jpg", "STRASSE"},
        {"Ελιά.jpg", "ΕΛΙΆ"},
    };
    for (const auto& [name, stem] : cases)
        EXPECT_EQ(NameStem(QString::fromUtf8(name)), QString::fromUtf8(stem)) << name;
}

TEST(ANameStem, takesTheExtensionItIsGiven)
{
    EXPECT_EQ(NameStem(u"archiv.tar.gz", u".tar.gz"), "ARCHIV");
    EXPECT_EQ(NameStem(u"IMG.cr2.CR2", u".CR2"), "IMG");
    EXPECT_EQ(NameStem(u"IMG_0001", u".JPG"), "IMG_0001");
    // An empty extension removes nothing, so only the upper-casing is left.
    EXPECT_EQ(NameStem(u"img_0001.jpg", u""), "IMG_0001.JPG");
}

}  // namespace
