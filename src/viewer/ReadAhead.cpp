// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadAhead.h"

#include "AppState.h"
#include "Logs.h"
#include "PhotoGrid.h"
#include "ReadRange.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>

namespace lumora {

namespace {
// Below this count read-ahead is off; the viewer still loads on demand.
constexpr std::int32_t kMinReadAheadCount = 4;
// The read-ahead may hold a quarter of physical memory in decoded images,
// leaving the rest to the system and the other programs; 1 GiB where the
// size of memory cannot be read.
constexpr qint64 kUnknownMemoryBudget = qint64{1} << 30;
constexpr int kMemoryShare = 4;

// The text the status window names each of the three photo lists by.
struct Binding {
    TPhotoList* list;
    const char* text;
};

std::array<Binding, 3> bindingsOf(AppState& app)
{
    return {{
        {&app.reorgliste, "FormReorg.reorgliste"},
        {&app.suchliste, "FormKeywordsuche.suchliste"},
        {&app.fileliste, "Form1.fileliste"},
    }};
}
}  // namespace

qint64 ReadAheadByteBudget()
{
    const qint64 memory = PhysicalMemory();
    return memory > 0 ? memory / kMemoryShare : kUnknownMemoryBudget;
}

ReadAhead::ReadAhead(AppState& app, QObject* parent) : QObject(parent), app_(app)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            fitInto = screen->geometry().size();
    app_.attachReadAhead(this);
    // A list builder binds its list too, and a window that becomes active
    // again finds its list still bound and leaves it: the status window
    // follows every binding, not only the switches.
    connect(&app_, &AppState::activeBound, this, &ReadAhead::reportBinding);
}

ReadAhead::~ReadAhead()
{
    StopThread();
    app_.attachReadAhead(nullptr);
}

std::int32_t& ReadAhead::ReadAheadCount()
{
    return app_.settings.AnzahlBilderVorlesen;
}

bool ReadAhead::readFoto(int i)
{
    return lumora::readFoto(app_.activeList(), i, decoder, fitInto);
}

void ReadAhead::BildbereichVorlesen(int row)
{
    const TPhotoList& list = app_.activeList();
    const std::int32_t n = ReadAheadCount();
    WriteLog(QStringLiteral("BildbereichVorlesen Zeile %1").arg(row));
    if (row < 1 || n < kMinReadAheadCount || list.isEmpty() || row > list.lastIndex())
        return;

    const ReadRange range = computeReadRange(list, row, n, RawRowsOf(app_.settings));
    glo_Min = range.min;
    glo_Max = range.max;
    WriteLog(QStringLiteral("Zeile %1 glo_Min %2 glo_Max %3 old_Min %4 old_Max %5")
                 .arg(row)
                 .arg(glo_Min)
                 .arg(glo_Max)
                 .arg(old_Min)
                 .arg(old_Max));
    if (!needsNewThread(row, old_Min, old_Max, n))
        return;

    StopThread();
    // A thread stopped in the middle of a pass forgets the range (it sets it
    // to 0). Taking that over would leave the images outside the new range in
    // memory and send the next thread backward through the whole list, so the
    // range just computed is put back.
    glo_Min = range.min;
    glo_Max = range.max;
    if (glo_Min > 0 && glo_Max > glo_Min)
        FreeImageRange(glo_Min, glo_Max);
    glo_Row = row;
    StartThread();
}

void ReadAhead::FreeImageRange(int min, int max)
{
    if (min < 1 || min >= max)
        app_.dialogs.showMsg(QStringLiteral("Freeimagerange min: %1  max: %2").arg(min).arg(max));
    TPhotoList& list = app_.activeList();
    for (int e = 1; e <= list.lastIndex(); ++e) {
        if (e < min || e > max) {
            list[e].ImageLoaded = false;
            list[e].Image = QImage();
        }
    }
}

void ReadAhead::FreeAllImages()
{
    TPhotoList& list = app_.activeList();
    for (int e = 1; e <= list.lastIndex(); ++e) {
        list[e].ImageLoaded = false;
        list[e].Image = QImage();
        // A list bound or built afresh tries its photos again: a file that
        // failed may have been replaced meanwhile. Moving within the list
        // (FreeImageRange) does not, so a broken photo costs one attempt.
        list[e].ImageFailed = false;
    }
}

void ReadAhead::StartThread()
{
    if (MyThread)
        return;  // also a finished one: the next StopThread frees it first
    // The thread's range is taken here, not by the thread once it runs: a
    // move in between would otherwise hand it a range other than the one the
    // images were freed for, and the next move would judge by the wrong range.
    old_Min = glo_Min;
    old_Max = glo_Max;
    old_Row = glo_Row;
    // What the list holds already counts towards the budget: the images in
    // the range, and those the windows read on demand.
    TPhotoList& list = app_.activeList();
    qint64 held = 0;
    for (int e = 1; e <= list.lastIndex(); ++e)
        if (list[e].ImageLoaded)
            held += list[e].Image.sizeInBytes();
    MyThread = std::make_unique<TMyThread>(
        *this, list, TMyThread::Range{glo_Min, glo_Max, glo_Row},
        [this](const QString& text) { emit showStatus(text); }, memoryLoad,
        TMyThread::Decoding{decoder, fitInto, byteBudget, held, RawRowsOf(app_.settings)});
}

void ReadAhead::StopThread()
{
    MyThread.reset();  // asks, waits while serving the thread's calls, frees
}

void ReadAhead::resetRange()
{
    glo_Min = 0;
    glo_Max = 0;
    glo_Row = 0;
}

void ReadAhead::SwitchFilelistpointer(TPhotoList& list, PhotoGrid* windowGrid)
{
    StopThread();
    WriteLog(QStringLiteral("SWITCH Pointer - Free All"));
    FreeAllImages();
    app_.bindActive(list, windowGrid);  // the status window follows (reportBinding)
    WriteLog(QStringLiteral("SWITCH Pointer - Ende"));
}

void ReadAhead::reportBinding()
{
    QString text;
    for (const Binding& b : bindingsOf(app_))
        if (&app_.activeList() == b.list)
            text = QString::fromLatin1(b.text);
    emit bindingChanged(app_.activeGrid() ? app_.activeGrid()->name() : QString(), text);
}

}  // namespace lumora
