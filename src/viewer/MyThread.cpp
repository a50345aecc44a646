// SPDX-License-Identifier: GPL-3.0-or-later
#include "MyThread.h"

#include "ReadAhead.h"

namespace lumora {

namespace {
// Above this share of memory in use, every further image narrows the range.
constexpr std::int32_t kMemoryLimitPercent = 90;
// The backward pass lowers the read-ahead count only down to this.
constexpr std::int32_t kBackwardCountFloor = 6;
}  // namespace

TMyThread::TMyThread(ReadAhead& host, TPhotoList& list, Range range, StatusHandler onShowStatus,
                     MemoryProbe memoryLoad, Decoding decoding)
    : host_(host),
      list_(list),
      OnShowStatus(std::move(onShowStatus)),
      memoryLoad_(std::move(memoryLoad)),
      decoding_(std::move(decoding)),
      bytesHeld_(decoding_.bytesHeld),
      fmin(range.min),
      fmax(range.max),
      StartRow(range.startRow),
      thread_([this](const std::stop_token& stop) { Execute(stop); })
{
}

TMyThread::~TMyThread()
{
    thread_.request_stop();
    calls_.serveUntilFinished();
    thread_.join();
}

void TMyThread::show()
{
    onMain([this] { OnShowStatus(StatusText); });
}

void TMyThread::Execute(const std::stop_token& stop)
{
    StatusText = QStringLiteral("TMyThread Starting...");
    show();

    int hi = 0;
    int lo = 0;
    if (!stop.stop_requested()) {
        hi = StartRow;
        lo = hi - 1;
        StatusText = QStringLiteral("Test in Mythread hi : %1 lo: %2").arg(hi).arg(lo);
        show();
        if (readPass(stop, hi, +1) && !budgetSpent())
            readPass(stop, lo, -1);
    }
    if (stop.stop_requested()) {
        StatusText =
            QStringLiteral("Thread Terminated... warum auch immer...    hi : %1 lo: %2").arg(hi).arg(lo);
        show();
    }
    calls_.finish();
}

bool TMyThread::readPass(const std::stop_token& stop, int& row, int step)
{
    const bool forward = step > 0;
    // The forward pass reads fmax itself; the backward one stops above fmin.
    while (forward ? fmax >= row : fmin < row) {
        if (stop.stop_requested()) {
            StatusText = QStringLiteral("Bild lesen abgebrochen");
            onMain([this] {
                host_.resetRange();
                OnShowStatus(StatusText);
            });
            return false;
        }
        const std::int32_t load = memoryLoad_();
        const bool memoryShort = load > kMemoryLimitPercent;
        if (memoryShort) {
            ++fmin;
            --fmax;
        }
        onMain([&] {
            // The lowered count stays until the settings are read again.
            std::int32_t& n = host_.ReadAheadCount();
            if (memoryShort && (forward || n > kBackwardCountFloor))
                n -= 2;
            StatusText =
                QStringLiteral("Vorlesen von Bild: %1   Speichernutzung: %2%   fmin: %3   fmax: %4   anz: %5")
                    .arg(row)
                    .arg(load)
                    .arg(fmin)
                    .arg(fmax)
                    .arg(n);
            OnShowStatus(StatusText);
        });
        if (budgetSpent()) {
            // The range ends here: further images would crowd the memory
            // out, however few N counts (a handful of huge photos can).
            (forward ? fmax : fmin) = row - step;
            StatusText = QStringLiteral("Vorlesen endet bei Bild %1: Speicheranteil von %2 MB erreicht")
                             .arg(row)
                             .arg(decoding_.byteBudget >> 20);
            show();
            return true;
        }
        const bool held = list_[row].ImageLoaded;
        if (ViewerShowsRow(list_, row, decoding_.raw) &&
            readFoto(list_, row, decoding_.decode, decoding_.fitInto) && !held && list_[row].ImageLoaded) {
            lastImageBytes_ = list_[row].Image.sizeInBytes();
            bytesHeld_ += lastImageBytes_;
        }
        row += step;
    }
    return true;
}

bool TMyThread::budgetSpent() const
{
    return decoding_.byteBudget > 0 && bytesHeld_ + lastImageBytes_ > decoding_.byteBudget;
}

}  // namespace lumora
