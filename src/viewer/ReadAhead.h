// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageLoader.h"
#include "MemoryLoad.h"
#include "MyThread.h"
#include "ReadAheadControl.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora {

class AppState;
class PhotoGrid;

// A quarter of physical memory (1 GiB where its size is unknown): the
// read-ahead is a cache beside the program's lists, the system and the other
// programs, and a magnified photo needs room for its whole picture too.
qint64 ReadAheadByteBudget();

// The decoded images of the active list and the thread that reads them ahead.
// main() creates one beside the AppState, which it attaches itself to, and
// hands it to the windows; every member is used on the main thread only (the
// thread reaches the range through calls on the main thread).
//
// Rules the rest of the program relies on: only readFoto sets ImageLoaded or
// ImageFailed or touches ImageLocked; only FreeImageRange and FreeAllImages
// free images (and only FreeAllImages clears ImageFailed), and only while no
// thread exists; the AppState stops the thread before it rebinds the active
// list, and every list before it changes its length.
class ReadAhead final : public QObject, public ReadAheadControl {
    Q_OBJECT
public:
    explicit ReadAhead(AppState& app, QObject* parent = nullptr);
    ~ReadAhead() override;

    // Decodes row i of the active list now, if the thread has not yet.
    bool readFoto(int i);

    void BildbereichVorlesen(int row) override;
    void FreeImageRange(int min, int max);
    void FreeAllImages() override;
    void StartThread();
    // Asks the thread to stop, waits for its end while serving its calls, and
    // frees it. Never call it from a showStatus handler.
    void StopThread() override;
    void SwitchFilelistpointer(TPhotoList& list, PhotoGrid* windowGrid) override;

    // The list builders forget the range before they fill a grid; a thread
    // stopped in the middle of a pass forgets it too.
    void resetRange() override;

    bool hasThread() const { return MyThread != nullptr; }
    bool threadFinished() const { return MyThread && MyThread->finished(); }

    // N: the count of photos (those the viewer shows) to hold around the current one; the settings
    // reader loads it, the thread lowers it when memory runs short.
    std::int32_t& ReadAheadCount();

    // The range of the last BildbereichVorlesen and the row the next thread
    // starts from (glo_Min, glo_Max, glo_Row).
    TMyThread::Range range() const { return {glo_Min, glo_Max, glo_Row}; }
    // The range the running (or last) thread took at its start (old_Min,
    // old_Max, old_Row).
    TMyThread::Range threadRange() const { return {old_Min, old_Max, old_Row}; }

    // What the thread measures memory and decodes with; tests replace them.
    TMyThread::MemoryProbe memoryLoad = MemoryLoad;
    JpegDecoder decoder;
    // The box the viewer fits photos into: the primary screen. A photo much
    // bigger than it is held at a reduced scale (see readFoto).
    QSize fitInto;
    // The bytes of decoded images the read-ahead may hold; 0: no limit.
    qint64 byteBudget = ReadAheadByteBudget();

signals:
    // A status text of the thread, delivered on the main thread; the thread
    // waits until every handler has run.
    void showStatus(const QString& text);
    // The active list and grid were bound: the grid's name and the binding
    // text of the list.
    void bindingChanged(const QString& gridName, const QString& binding);

private:
    // Shows the list and grid bound now in the status window, whoever bound
    // them.
    void reportBinding();

    AppState& app_;
    // Set by BildbereichVorlesen and StartThread; resetRange forgets the
    // first three.
    int glo_Min = 0;
    int glo_Max = 0;
    int glo_Row = 0;
    int old_Min = 0;
    int old_Max = 0;
    int old_Row = 0;
    std::unique_ptr<TMyThread> MyThread;
};

}  // namespace lumora
