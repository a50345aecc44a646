// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadRange.h"

namespace lumora {

namespace {
// n / 2 rounded to the nearest whole number, a half to the even neighbour.
int halfRoundedToEven(int n)
{
    const int half = n / 2;
    return (n % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}
}  // namespace

ReadRange computeReadRange(const TPhotoList& list, int row, int n, RawRows raw)
{
    // "c > n / 2" with n / 2 as a real number is "2c > n" in whole numbers.
    ReadRange range{1, list.lastIndex()};
    int c = 0;
    for (int i = row; i >= 1; --i) {
        if (2 * c > n) {
            range.min = i;
            break;
        }
        if (ViewerShowsRow(list, i, raw))
            ++c;
    }
    // Negative when the start of the list came first: the upper part grows.
    c -= halfRoundedToEven(n);
    // The row itself is counted again here.
    for (int i = row; i <= list.lastIndex(); ++i) {
        if (2 * c > n) {
            range.max = i;
            break;
        }
        if (ViewerShowsRow(list, i, raw))
            ++c;
    }
    return range;
}

bool needsNewThread(int row, int oldMin, int oldMax, int n)
{
    // n / 4 as a real number: "oldMax - n/4 < row" is "4 oldMax - n < 4 row".
    return 4 * oldMax - n < 4 * row || 4 * oldMin - n > 4 * row || row == 1;
}

}  // namespace lumora
