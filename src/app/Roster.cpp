// SPDX-License-Identifier: GPL-3.0-or-later
#include "Roster.h"

#include "AppState.h"
#include "FilterCondition.h"
#include "HostEcho.h"
#include "KeywordDatabase.h"
#include "ReadAhead.h"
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
template <typename Window, typename... Args>
Window* create(std::unique_ptr<QWidget>& slot, Args&&... args)
{
    auto window = std::make_unique<Window>(std::forward<Args>(args)...);
    Window* raw = window.get();
    slot = std::move(window);
    return raw;
}
}  // namespace

Roster::Roster(AppState& app, ReadAhead& readAhead)
    : keywordEcho_(std::make_unique<IcmpEcho>()),
      keywordDatabase_(std::make_unique<KeywordDatabase>(app.store, app.dialogs, *keywordEcho_)),
      filterChoice_(std::make_unique<FilterChoice>())
{
    Form1 = create<TForm1>(owned_[0], app, readAhead, *this);
    FormVoreinstellungen = create<TFormVoreinstellungen>(owned_[1], app);
    FormFotoanzeige = create<TFormFotoanzeige>(owned_[2], app, readAhead);
    FormNavigation = create<TFormNavigation>(owned_[3], app, *FormFotoanzeige);
    FormFotoanzeige->setNavigation(*FormNavigation);
    FormInfo = create<TFormInfo>(owned_[4], app);
    Form8 = create<TForm8>(owned_[5], app);
    FormReorg = create<TFormReorg>(owned_[6], app, readAhead, *FormFotoanzeige,
                                   [this] { return Form1->previewWanted(); });
    FormProgress = create<TFormProgress>(owned_[7], app);
    FormSynchronisieren = create<TFormSynchronisieren>(owned_[8], app);
    FormMSG = create<TFormMSG>(owned_[9]);
    FormKeywordsuche =
        create<TFormKeywordsuche>(owned_[10], app, *keywordDatabase_, *filterChoice_, readAhead);
    FormMsgTimed = create<TFormMsgTimed>(owned_[11]);
    FormThread = create<TFormThread>(owned_[12], readAhead);
    FormFilter = create<TFormFilter>(owned_[13], app, *keywordDatabase_, *filterChoice_);
    wireKeywordSearch();
    // Closing the main window ends the program, whatever else is open.
    for (int i = 1; i < kCount; ++i)
        owned_[i]->setAttribute(Qt::WA_QuitOnClose, false);
}

Roster::~Roster() = default;

// ---- the keyword search and its filter dialog -------------------------------------

void Roster::wireKeywordSearch()
{
    TFormKeywordsuche* keywords = FormKeywordsuche;
    TFormFotoanzeige* viewer = FormFotoanzeige;
    QObject::connect(keywords, &TFormKeywordsuche::filterRequested, FormFilter, &TFormFilter::choose);
    QObject::connect(FormFilter, &TFormFilter::filterChosen, keywords, &TFormKeywordsuche::filterChosen);
    QObject::connect(keywords, &TFormKeywordsuche::reorgRequested, FormReorg,
                     &TFormReorg::showWithMasterFolder);
    // The viewer stands over the keyword window, whose photo it shows.
    QObject::connect(keywords, &TFormKeywordsuche::viewerRequested, viewer, [keywords, viewer] {
        viewer->winId();
        if (keywords->windowHandle())
            viewer->windowHandle()->setTransientParent(keywords->windowHandle());
        viewer->show();
    });
}

QWidget* Roster::window(int index) const
{
    return owned_[index].get();
}

}  // namespace lumora
