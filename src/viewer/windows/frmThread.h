// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_frmThread.h"

#include <QWidget>

namespace lumora {

class ReadAhead;

// The read-ahead status window: the active grid, the list it is bound to and
// the thread's last status text. Shown beside the main window, never modal.
class TFormThread : public QWidget {
    Q_OBJECT
public:
    Ui::TFormThread ui;

    explicit TFormThread(ReadAhead& readAhead);
};

}  // namespace lumora
