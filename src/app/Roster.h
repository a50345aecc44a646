// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QWidget;

namespace lumora {

class AppState;
class HostEcho;
class ImportRecord;
class KeywordDatabase;
class ReadAhead;
struct FilterChoice;
class TForm1;
class TForm8;
class TFormFilter;
class TFormFotoanzeige;
class TFormInfo;
class TFormKeywordsuche;
class TFormMSG;
class TFormMsgTimed;
class TFormNavigation;
class TFormProgress;
class TFormReorg;
class TFormSynchronisieren;
class TFormThread;
class TFormVoreinstellungen;

// The fourteen windows of the program, created once in this order (each
// creation runs that window's creation handler) and kept until exit, so that
// each keeps its state between showings. The first is the main window. The
// roster is each window's only owner: no window is the Qt child of another.
//
// How the windows work together: a window never holds, includes or calls
// another window. When the user asks in one window for something another
// window does, the window emits a signal that names the request
// (viewerRequested(), settingsRequested(), ...); the roster, and only the
// roster, connects those signals to the windows that serve them, grouped
// below by the window that asks. What a window needs that is not a window
// (AppState, the read-ahead) it gets in its constructor.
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

    // The viewer and its navigation window, and a window that shows the
    // viewer above itself, wired as the program wires them: the tests of
    // these windows build them without the whole roster.
    static void wireViewer(TFormFotoanzeige& viewer, TFormNavigation& navigation);
    static void wireReorg(TFormReorg& reorg, TFormFotoanzeige& viewer);

private:
    void wireMainWindow(AppState& app);
    // The keyword search's database, its host test and the filter's choice,
    // which the keyword window and the filter dialog share; made before and
    // gone after both.
    void wireKeywordSearch();
    std::unique_ptr<HostEcho> keywordEcho_;
    std::unique_ptr<KeywordDatabase> keywordDatabase_;
    std::unique_ptr<FilterChoice> filterChoice_;
    // The record of imports, which the main window's scan and import use.
    std::unique_ptr<ImportRecord> importRecord_;

    // Destroyed last to first, so the main window, which the others serve, goes last.
    std::unique_ptr<QWidget> owned_[kCount];
};

}  // namespace lumora
