// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TFormThread;
}

namespace lumora {

class ReadAhead;

// The read-ahead status window: the active grid, the list it is bound to and
// the thread's last status text. Shown beside the main window, never modal.
class TFormThread : public QWidget {
    Q_OBJECT
public:
    explicit TFormThread(ReadAhead& readAhead);
    ~TFormThread() override;

private:
    std::unique_ptr<Ui::TFormThread> ui;
};

}  // namespace lumora
