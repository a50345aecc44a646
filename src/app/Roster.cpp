// SPDX-License-Identifier: GPL-3.0-or-later
#include "Roster.h"

#include "AppState.h"
#include "FilterCondition.h"
#include "HostEcho.h"
#include "ImportRecord.h"
#include "KeywordDatabase.h"
#include "ReadAhead.h"
#include "UserDialogs.h"
#include "frmErsteSchritte.h"
#include "frmFilter.h"
#include "frmFotoanzeige.h"
#include "frmHauptfenster.h"
#include "frmInfo.h"
#include "frmProgress.h"
#include "frmReorg.h"
#include "frmSynchronisieren.h"
#include "frmThread.h"
#include "frmVoreinstellungen.h"
#include "frmkeywordsuche.h"
#include "frmnavigation.h"
#include "msg.h"
#include "msgTimed.h"

#include <QWindow>

namespace lumora {

namespace {
// Moves the new window into its slot in owned_ and returns a non-owning pointer, which stays valid
// as long as the slot keeps it; the named window members are such pointers.
template <typename Window, typename... Args>
Window* create(std::unique_ptr<QWidget>& slot, Args&&... args)
{
    auto window = std::make_unique<Window>(std::forward<Args>(args)...);
    Window* raw = window.get();
    slot = std::move(window);
    return raw;
}
}  // namespace

// keywordDatabase_ is given *keywordEcho_, so keywordEcho_ must stay declared before it: members
// are initialised in declaration order, not in the order of this list.
Roster::Roster(AppState& app, ReadAhead& readAhead)
    : keywordEcho_(std::make_unique<IcmpEcho>()),
      keywordDatabase_(std::make_unique<KeywordDatabase>(app.store, app.dialogs, *keywordEcho_)),
      filterChoice_(std::make_unique<FilterChoice>()),
      importRecord_(std::make_unique<ImportRecord>(app.dialogs))
{
    // Creation order matters: the navigation window needs the viewer made at slot 2, and the
    // keyword search and filter windows need keywordDatabase_ and filterChoice_ from the
    // initialiser list. Slot 0 must hold the main window, since the loop below skips only index 0.
    Form1 = create<TForm1>(owned_[0], app, readAhead, *importRecord_);
    FormVoreinstellungen = create<TFormVoreinstellungen>(owned_[1], app);
    FormFotoanzeige = create<TFormFotoanzeige>(owned_[2], app, readAhead);
    FormNavigation = create<TFormNavigation>(owned_[3], app, *FormFotoanzeige);
    FormInfo = create<TFormInfo>(owned_[4], app);
    Form8 = create<TForm8>(owned_[5], app);
    FormReorg = create<TFormReorg>(owned_[6], app, readAhead);
    FormProgress = create<TFormProgress>(owned_[7], app);
    FormSynchronisieren = create<TFormSynchronisieren>(owned_[8], app);
    FormMSG = create<TFormMSG>(owned_[9]);
    FormKeywordsuche =
        create<TFormKeywordsuche>(owned_[10], app, *keywordDatabase_, *filterChoice_, readAhead);
    FormMsgTimed = create<TFormMsgTimed>(owned_[11]);
    FormThread = create<TFormThread>(owned_[12], readAhead);
    FormFilter = create<TFormFilter>(owned_[13], app, *keywordDatabase_, *filterChoice_);
    // Closing the main window ends the program, whatever else is open.
    for (int i = 1; i < kCount; ++i)
        owned_[i]->setAttribute(Qt::WA_QuitOnClose, false);

    // Wiring comes last because each wire function dereferences the window pointers set above.
    wireMainWindow(app);
    wireViewer(*FormFotoanzeige, *FormNavigation);
    wireReorg(*FormReorg, *FormFotoanzeige);
    wireKeywordSearch();
}

// Defined here, where the included headers make every owned type complete, as the unique_ptr
// members need to destroy them.
Roster::~Roster() = default;

// index must name one of the 14 slots filled in the constructor, 0 to 13.
QWidget* Roster::window(int index) const
{
    return owned_[index].get();
}

// ---- the main window asks --------------------------------------------------------

void Roster::wireMainWindow(AppState& app)
{
    TForm1* main = Form1;
    QObject::connect(main, &TForm1::threadWindowRequested, FormThread, &QWidget::show);
    // A cancelled dialog changes nothing; on acceptance the main window is reinitialised first,
    // then the keyword database rereads its settings.
    QObject::connect(main, &TForm1::settingsRequested, main, [this, &app] {
        if (!app.dialogs.runModal(*FormVoreinstellungen))
            return;
        Form1->init_all();
        // A switch to a named server lets the own one stop now rather than
        // at the next search.
        keywordDatabase_->ReadRegistry();
    });
    // newVersionReviewed runs only when the dialog is accepted, so a cancelled review is not
    // recorded.
    QObject::connect(main, &TForm1::newVersionSettingsRequested, main, [this, &app] {
        if (app.dialogs.runModal(*FormVoreinstellungen))
            Form1->newVersionReviewed();
    });
    QObject::connect(main, &TForm1::firstStepsRequested, main,
                     [this, &app] { app.dialogs.runModal(*Form8); });
    // When openViewer fails, the navigation window stays hidden; it is shown only for an open
    // viewer and only if the settings ask for it.
    QObject::connect(main, &TForm1::viewerRequested, main, [this, &app] {
        if (!FormFotoanzeige->openViewer())
            return;
        if (app.settings.ShowNavigation) {
            FormFotoanzeige->setNavigationWanted(true);
            FormNavigation->showOverViewer();
        }
    });
    QObject::connect(main, &TForm1::reorgRequested, main, [this, &app] { app.dialogs.runModal(*FormReorg); });
    QObject::connect(main, &TForm1::syncRequested, main,
                     [this, &app] { app.dialogs.runModal(*FormSynchronisieren); });
    QObject::connect(main, &TForm1::keywordSearchRequested, FormKeywordsuche, &QWidget::show);
    QObject::connect(main, &TForm1::infoRequested, main, [this, &app] { app.dialogs.runModal(*FormInfo); });
    // The viewer's background follows the settings each time they are applied.
    QObject::connect(main, &TForm1::settingsApplied, FormFotoanzeige,
                     &TFormFotoanzeige::applyBackgroundColour);
    // The preview waits while the viewer shows, and catches up when it goes.
    QObject::connect(FormFotoanzeige, &TFormFotoanzeige::visibilityChanged, main,
                     &TForm1::viewerVisibilityChanged);
    // The reorganisation's preview box follows the main window's.
    FormReorg->followMainPreview(main->previewWanted());
    // The reorganisation window takes the current choice once before the connection, so it starts
    // in step with the main window and then follows each change.
    QObject::connect(main, &TForm1::previewChoiceChanged, FormReorg, &TFormReorg::followMainPreview);
}

// ---- the viewer and its navigation window ask each other -------------------------

void Roster::wireViewer(TFormFotoanzeige& viewer, TFormNavigation& navigation)
{
    // The navigation window goes with the viewer, however the viewer closes.
    QObject::connect(&viewer, &TFormFotoanzeige::visibilityChanged, &navigation, [&navigation](bool visible) {
        // Navigation follows the viewer when it appears and hides on every hide, whatever path
        // closed the viewer.
        if (visible)
            navigation.followViewer();
        else
            navigation.hide();
    });
    QObject::connect(&viewer, &TFormFotoanzeige::screenChosen, &navigation, &TFormNavigation::placeOnScreen);
    QObject::connect(&viewer, &TFormFotoanzeige::photoShown, &navigation, &TFormNavigation::setFileName);
    QObject::connect(&viewer, &TFormFotoanzeige::navigationRequested, &navigation,
                     &TFormNavigation::showOverViewer);
    QObject::connect(&viewer, &TFormFotoanzeige::zoomLockToggleRequested, &navigation,
                     &TFormNavigation::toggleZoomLock);

    // The viewer takes the navigation's current zoom lock before the connection, so both start in
    // agreement.
    viewer.setZoomLocked(navigation.zoomLocked());
    QObject::connect(&navigation, &TFormNavigation::zoomLockChanged, &viewer,
                     &TFormFotoanzeige::setZoomLocked);
    QObject::connect(&navigation, &TFormNavigation::nextRequested, &viewer, &TFormFotoanzeige::NextPhoto);
    QObject::connect(&navigation, &TFormNavigation::previousRequested, &viewer,
                     &TFormFotoanzeige::PreviousPhoto);
    QObject::connect(&navigation, &TFormNavigation::exifOverlayRequested, &viewer,
                     &TFormFotoanzeige::ToggleExifOverlay);
    QObject::connect(&navigation, &TFormNavigation::zoomPressed, &viewer,
                     &TFormFotoanzeige::navigationZoomDown);
    QObject::connect(&navigation, &TFormNavigation::zoomReleased, &viewer,
                     &TFormFotoanzeige::navigationZoomUp);
    QObject::connect(&navigation, &TFormNavigation::viewerCloseRequested, &viewer, &QWidget::close);
    QObject::connect(&navigation, &TFormNavigation::gridFocusRequested, &viewer,
                     &TFormFotoanzeige::focusActiveGrid);
    // Dismissing the navigation clears the viewer's wish for it, so it is not shown again unasked.
    QObject::connect(&navigation, &TFormNavigation::dismissed, &viewer,
                     [&viewer] { viewer.setNavigationWanted(false); });
}

// ---- the reorganisation window asks ----------------------------------------------

void Roster::wireReorg(TFormReorg& reorg, TFormFotoanzeige& viewer)
{
    // The lambdas hold references to reorg and viewer; Qt drops the connection when the sender or
    // viewer, its context, is destroyed, so the references are not used after that.
    QObject::connect(&reorg, &TFormReorg::viewerRequested, &viewer,
                     [&reorg, &viewer] { viewer.openOver(reorg); });
    QObject::connect(&reorg, &TFormReorg::viewerReleaseRequested, &viewer,
                     [&reorg, &viewer] { viewer.releaseOwner(reorg); });
}

// ---- the keyword search and its filter dialog -------------------------------------

void Roster::wireKeywordSearch()
{
    // Copies of the pointers, so the lambda below captures them by value rather than this.
    TFormKeywordsuche* keywords = FormKeywordsuche;
    TFormFotoanzeige* viewer = FormFotoanzeige;
    // Filter round trip: the keyword window asks, the filter dialog chooses, and its choice comes
    // back to the keyword window.
    QObject::connect(keywords, &TFormKeywordsuche::filterRequested, FormFilter, &TFormFilter::choose);
    QObject::connect(FormFilter, &TFormFilter::filterChosen, keywords, &TFormKeywordsuche::filterChosen);
    QObject::connect(keywords, &TFormKeywordsuche::reorgRequested, FormReorg,
                     &TFormReorg::showWithMasterFolder);
    // The viewer stands over the keyword window, whose photo it shows.
    QObject::connect(keywords, &TFormKeywordsuche::viewerRequested, viewer,
                     [keywords, viewer] { viewer->openOver(*keywords); });
}

}  // namespace lumora
