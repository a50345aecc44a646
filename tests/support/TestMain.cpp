// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempHome.h"

#include <gtest/gtest.h>

using namespace lumora;

int main(int argc, char** argv)
{
    // Made before GoogleTest starts, so every test runs with HOME in the temporary folder.
    TempHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
