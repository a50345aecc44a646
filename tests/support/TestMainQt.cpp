// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempHome.h"

#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace lumora;

int main(int argc, char** argv)
{
    TempHome home;  // before Qt reads any of the XDG folders
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
