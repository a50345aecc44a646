// SPDX-License-Identifier: GPL-3.0-or-later
#include "HierarchicalSubject.h"

#include <gtest/gtest.h>

#include <utility>

using namespace lumora;

namespace {

TEST(FormatHierarchicalSubject, keepsOnlyTheDeepestEntryOfARun)
{
    // An entry is dropped only when the next entry starts with it plus "|". A blank after a comma
    // stays in the entry, so " Tiere|Hund" does not extend "Tiere".
    const std::pair<const char*, const char*> cases[] = {
        {"A|B", "A|B"},
        {"A,B", "A, B"},
        {"A,A|B,A|B|C", "A|B|C"},
        {"A|B,A", "A|B, A"},
        {"", ""},
        {"Tiere,Tiere|Hund,Orte,Orte|Stadt", "Tiere|Hund, Orte|Stadt"},
        {"Tiere, Tiere|Hund", "Tiere,  Tiere|Hund"},  // blanks after a comma stay
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(FormatHierarchicalSubject(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

}  // namespace
