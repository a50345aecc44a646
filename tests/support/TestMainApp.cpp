// SPDX-License-Identifier: GPL-3.0-or-later
#include "LumoraApplication.h"
#include "TempHome.h"

#include <cstdlib>

#include <gtest/gtest.h>

using namespace lumora;

// The program's own application object, so that the tests run the windows
// under the same guard at the event loop as the program does.
int main(int argc, char** argv)
{
    TempHome home;  // before Qt reads any of the XDG folders
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    LumoraApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
