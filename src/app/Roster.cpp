// SPDX-License-Identifier: GPL-3.0-or-later
#include "Roster.h"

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
    FormKeywordsuche = create<TFormKeywordsuche>(owned_[10], app);
    FormMsgTimed = create<TFormMsgTimed>(owned_[11]);
    FormThread = create<TFormThread>(owned_[12], readAhead);
    FormFilter = create<TFormFilter>(owned_[13], app, *FormKeywordsuche);
    FormKeywordsuche->setLinks({&readAhead, FormFotoanzeige, FormFilter, FormReorg});
    // Closing the main window ends the program, whatever else is open.
    for (int i = 1; i < kCount; ++i)
        owned_[i]->setAttribute(Qt::WA_QuitOnClose, false);
}

Roster::~Roster() = default;

QWidget* Roster::window(int index) const
{
    return owned_[index].get();
}

}  // namespace lumora
