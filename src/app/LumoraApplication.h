// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace lumora {

class UserDialogs;

// The application object of the program. Every event handler runs inside its
// notify(), so an error that leaves a handler is caught there, shown through
// the default error report, and the event loop goes on.
class LumoraApplication : public QApplication {
    Q_OBJECT
public:
    LumoraApplication(int& argc, char** argv);

    // The running application, or nullptr when another one runs.
    static LumoraApplication* instance();

    // Where errors are reported. Without it an error goes on as if there
    // were no guard.
    void setErrorReport(UserDialogs* dialogs) { dialogs_ = dialogs; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    UserDialogs* dialogs_ = nullptr;
    bool reporting_ = false;
};

}  // namespace lumora
