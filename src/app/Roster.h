// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OtherWindows.h"

#include <memory>

class QWidget;

namespace lumora {

class AppState;
class HostEcho;
class KeywordDatabase;
class ReadAhead;
struct FilterChoice;
class TForm1;
class TFormProgress;
class TFormMSG;
class TFormMsgTimed;
class TFormFilter;

// The fourteen windows of the program, created once in this order (each
// creation runs that window's creation handler) and kept until exit, so that
// each keeps its state between showings. The first is the main window. The
// roster is each window's only owner: no window is the Qt child of another.
class Roster : public OtherWindows {
public:
    Roster(AppState& app, ReadAhead& readAhead);
    ~Roster();
    Roster(const Roster&) = delete;
    Roster& operator=(const Roster&) = delete;

    // The windows besides those the main window opens (see OtherWindows).
    TForm1* Form1 = nullptr;
    TFormProgress* FormProgress = nullptr;
    TFormMSG* FormMSG = nullptr;
    TFormMsgTimed* FormMsgTimed = nullptr;
    TFormFilter* FormFilter = nullptr;

    // Every window in roster order.
    QWidget* window(int index) const;
    static constexpr int kCount = 14;

private:
    // The keyword search's database, its host test and the filter's choice,
    // which the keyword window and the filter dialog share; made before and
    // gone after both.
    void wireKeywordSearch();
    std::unique_ptr<HostEcho> keywordEcho_;
    std::unique_ptr<KeywordDatabase> keywordDatabase_;
    std::unique_ptr<FilterChoice> filterChoice_;

    // Destroyed last to first, so the main window, which the others serve, goes last.
    std::unique_ptr<QWidget> owned_[kCount];
};

}  // namespace lumora
