// SPDX-License-Identifier: GPL-3.0-or-later
#include "MetadataPanel.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

TEST(MetadataPanelRows, showsOnlyRowsWithAValueInTheirOrder)
{
    TBildrecord e;
    // An empty record gives no rows, so a row appears only when its value is set.
    EXPECT_TRUE(MetadataPanelRows(e).empty());

    e.FileName = "IMG_0001.JPG";
    EXPECT_EQ(MetadataPanelRows(e), (std::vector<std::pair<QString, QString>>{{"Filename", "IMG_0001.JPG"}}));

    e.PixelYDimension = 4000;  // without a width there is no size row
    e.Make = "Canon";
    e.ISO = 400;
    e.FocalLength = 70;
    e.HierarchicalSubject = "Orte,Orte|Zürich";
    // The order comes from the function, not from when fields were set: Filename comes last though
    // it was set first. HierarchicalSubject shows only the text after its comma.
    EXPECT_EQ(MetadataPanelRows(e),
              (std::vector<std::pair<QString, QString>>{{"Marke", "Canon"},
                                                        {"Brennweite", "70"},
                                                        {"ISO", "400"},
                                                        {"HierarchicalSubject", "Orte|Zürich"},
                                                        {"Filename", "IMG_0001.JPG"}}));
    e.PixelXDimension = 6000;
    // Once a width is set, the size row appears second and is written as width x height.
    EXPECT_EQ(MetadataPanelRows(e)[1], (std::pair<QString, QString>{"Bildgrösse", "6000x4000"}));
}

}  // namespace
