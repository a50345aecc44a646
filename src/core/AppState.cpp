// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"

namespace lumora {

// Stands in while no read-ahead is attached (before main() creates it, and
// in tests that need none): there is no thread to stop and nothing loaded,
// but a window that becomes active still binds its list.
class AppState::NoReadAhead final : public ReadAheadControl {
public:
    explicit NoReadAhead(AppState& app) : app_(app) {}
    void StopThread() override {}
    void FreeAllImages() override {}
    void resetRange() override {}
    void SwitchFilelistpointer(TPhotoList& list, PhotoGrid* windowGrid) override
    {
        app_.bindActive(list, windowGrid);
    }
    void BildbereichVorlesen(int) override {}

private:
    AppState& app_;
};

AppState::AppState(UserDialogs& dialogs_, DesktopShell& shell_, QObject* parent)
    : QObject(parent),
      dialogs(dialogs_),
      shell(shell_),
      noReadAhead_(std::make_unique<NoReadAhead>(*this)),
      readAhead_(noReadAhead_.get())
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
    readAhead_ = readAhead ? readAhead : noReadAhead_.get();
    for (TPhotoList* list : {&fileliste, &suchliste, &reorgliste}) {
        if (readAhead)
            list->setBeforeRebuild([readAhead] { readAhead->StopThread(); });
        else
            list->setBeforeRebuild({});
    }
}

}  // namespace lumora
