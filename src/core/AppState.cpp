// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"

namespace lumora {

namespace {
// Stands in while no read-ahead is attached (before main() creates it, and
// in tests that need none): there is no thread to stop and nothing loaded.
class NoReadAhead final : public ReadAheadControl {
public:
    void StopThread() override {}
    void FreeAllImages() override {}
    void resetRange() override {}
};
NoReadAhead noReadAhead;
}  // namespace

AppState::AppState(UserDialogs& dialogs_, DesktopShell& shell_, QObject* parent)
    : QObject(parent), dialogs(dialogs_), shell(shell_), readAhead_(&noReadAhead)
{
    ExifReader.SetLogSink(logs.exifSink());
}

AppState::~AppState() = default;

void AppState::bindActive(TPhotoList& list, PhotoGrid* grid)
{
    readAhead_->StopThread();
    FileListPointer = &list;
    activeGrid_ = grid;
    emit activeBound();
}

void AppState::bindActiveList(TPhotoList& list)
{
    bindActive(list, activeGrid_);
}

void AppState::attachReadAhead(ReadAheadControl* readAhead)
{
    readAhead_ = readAhead ? readAhead : &noReadAhead;
    for (TPhotoList* list : {&fileliste, &suchliste, &reorgliste}) {
        if (readAhead)
            list->setBeforeRebuild([readAhead] { readAhead->StopThread(); });
        else
            list->setBeforeRebuild({});
    }
}

}  // namespace lumora
