// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesktopShell.h"
#include "UserDialogs.h"

#include <cstdio>

namespace lumora {

// The program's dialogs and desktop as a benchmark needs them: nothing is
// shown and nothing waits, messages go to stderr, questions get "Ja".
namespace bench {

class QuietDialogs : public UserDialogs {
public:
    void showMsg(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void showMsgTimed(const QString&, int) override {}
    void message(const QString&, const QString& text, Icon) override { showMsg(text); }
    Answer ask(const QString&, const QString&, Icon, const QString&, const QString&) override
    {
        return Answer::Yes;
    }
    std::optional<QString> chooseFolder(const QString&) override { return std::nullopt; }
    bool runModal(QDialog&) override { return false; }
    void progressShow(const QString&, const QString&, int) override {}
    void progressStep(int, const QString&) override {}
    void progressHide() override {}
    void progressCancellable(bool) override {}
};

class NoDesktop : public DesktopShell {
public:
    bool openDocument(const QString&) override { return false; }
    bool showInFileManager(const QString&) override { return false; }
    bool openWithFileManager(const QString&) override { return false; }
    int moveToRecycleBin(const QString&) override { return 1; }
    void hideTaskbar() override {}
    void showTaskbar() override {}
};

}  // namespace bench

}  // namespace lumora
