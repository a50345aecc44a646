// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class AppState;
class ReadAhead;
class TFormThread;
class QWidget;
class TForm1;
class TFormVoreinstellungen;
class TFormFotoanzeige;
class TFormNavigation;
class TFormInfo;
class TForm8;
class TFormReorg;
class TFormProgress;
class TFormSynchronisieren;
class TFormMSG;
class TFormKeywordsuche;
class TFormMsgTimed;
class TFormFilter;

// The fourteen windows of the program, created once in this order (each
// creation runs that window's creation handler) and kept until exit, so that
// each keeps its state between showings. The first is the main window.
class Roster {
public:
    Roster(AppState& app, ReadAhead& readAhead);
    ~Roster();
    Roster(const Roster&) = delete;
    Roster& operator=(const Roster&) = delete;

    TForm1* Form1 = nullptr;
    TFormVoreinstellungen* FormVoreinstellungen = nullptr;
    TFormFotoanzeige* FormFotoanzeige = nullptr;
    TFormNavigation* FormNavigation = nullptr;
    TFormInfo* FormInfo = nullptr;
    TForm8* Form8 = nullptr;
    TFormReorg* FormReorg = nullptr;
    TFormProgress* FormProgress = nullptr;
    TFormSynchronisieren* FormSynchronisieren = nullptr;
    TFormMSG* FormMSG = nullptr;
    TFormKeywordsuche* FormKeywordsuche = nullptr;
    TFormMsgTimed* FormMsgTimed = nullptr;
    TFormThread* FormThread = nullptr;
    TFormFilter* FormFilter = nullptr;

    // Every window in roster order.
    QWidget* window(int index) const;
    static constexpr int kCount = 14;

private:
    std::unique_ptr<QWidget> owned_[kCount];
};
