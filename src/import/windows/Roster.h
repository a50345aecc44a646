// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// The fourteen windows of the program, created once at start in this order
// and kept until exit, so that each keeps its state between showings.
struct Roster {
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
    QWidget* FormThread = nullptr;
    TFormFilter* FormFilter = nullptr;
};
