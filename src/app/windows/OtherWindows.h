// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lumora {

class TFormFotoanzeige;
class TFormInfo;
class TFormKeywordsuche;
class TFormNavigation;
class TFormReorg;
class TFormSynchronisieren;
class TFormThread;
class TFormVoreinstellungen;
class TForm8;

// The windows that the main window opens. The main window neither creates nor
// owns them: the program's roster does, and fills these in after it has
// created the main window (so each may still be null while the main window's
// creation handler runs).
struct OtherWindows {
    TFormVoreinstellungen* FormVoreinstellungen = nullptr;
    TFormFotoanzeige* FormFotoanzeige = nullptr;
    TFormNavigation* FormNavigation = nullptr;
    TFormInfo* FormInfo = nullptr;
    TForm8* Form8 = nullptr;
    TFormReorg* FormReorg = nullptr;
    TFormSynchronisieren* FormSynchronisieren = nullptr;
    TFormKeywordsuche* FormKeywordsuche = nullptr;
    TFormThread* FormThread = nullptr;
};

}  // namespace lumora
