// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImportRoots.h"
#include "InputCheck.h"
#include "Naming.h"
#include "SourceScan.h"
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;

namespace Ui {
class TForm1;
}

namespace lumora {

class AppState;
class ImportRecord;
class MainGridDelegate;
class PhotoGrid;
class PreviewDecoder;
class ReadAhead;

// The main (import) window: folders and naming inputs, the photo grid with
// its checks and marks, the preview and the metadata of the current photo,
// and the buttons to every other window. It holds none of them: it asks for
// each by a signal, which the program's roster serves. Closing it ends the
// program.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // record: where the import notes its photos and the scan looks them up.
    TForm1(AppState& app, ReadAhead& readAhead, ImportRecord& record);
    ~TForm1() override;

    PhotoGrid& grid() { return *grid_; }
    WarnLevel listWarningLevel() const { return ListWarningLevel; }
    // Whether "JPG-Vorschau anzeigen" is ticked; the reorganisation follows it.
    bool previewWanted() const;

    // Applies the stored settings to the window and the program-wide values,
    // then scans the source folder; settingsApplied() tells the others.
    void init_all();
    // The settings were reviewed after a new version: the version is noted
    // as known.
    void newVersionReviewed();
    void filelisteErstellen();
    void FileListe_to_Stringrid();
    void SG1CheckFiles();
    bool Eingabefehler();
    // The archives the import writes to, as the edits name them.
    ImportRoots importRoots() const;
    void BildAnzeigen(int row);

public slots:
    void btnQuellpfadClick();
    void btnZielpfadClick();
    void btnSicherungspfadClick();
    void btnVoreinstellungenClick();
    void btnVollbildClick();
    void btnReorgClick();
    void ButtonSyncClick();
    void btnKeywordsucheClick();
    void btnInfoClick();
    void btnHilfeClick();
    void btnRefreshClick();
    void btnFilterLoeschenClick();
    void btnImportClick();
    void btnCloseClick();
    void btnGrossClick();
    void btnDoubleStepClick();
    void btnRefineClick();
    void EditFilterVonDragDrop();
    void EditFilterBisDragDrop();
    // The viewer was shown or hidden: while it shows, the preview waits;
    // when it goes, the preview catches up with the photo it ended on.
    void viewerVisibilityChanged(bool visible);

signals:
    // The read-ahead's status window is to show with this one.
    void threadWindowRequested();
    void settingsRequested();
    // After a new version the user is to review the settings; when accepted,
    // newVersionReviewed() is due.
    void newVersionSettingsRequested();
    void firstStepsRequested();
    void viewerRequested();
    void reorgRequested();
    void syncRequested();
    void keywordSearchRequested();
    void infoRequested();
    void settingsApplied();
    // "JPG-Vorschau anzeigen" was ticked or unticked.
    void previewChoiceChanged(bool wanted);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TForm1> ui;
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void ReadRegistry();
    // The scan half of filelisteErstellen; nothing when another operation runs.
    std::optional<ScanResult> scanIntoList();
    void DisableNummerierung();
    void connectHandlers();
    void EditEditingDone(QLineEdit* edit);
    void StringGrid1SelectCell(int row);
    void StringGrid1KeyDown(QKeyEvent* event);
    void markShot(PhotoMark mark);
    void StringGrid1MouseDown(QMouseEvent* event);
    bool FormKeyDown(QKeyEvent* event);
    void fillMetadata(int row);
    // Down to the title row, with "Import" and "Vollbild" off and no preview.
    void emptyGrid();
    void previewAfterViewer();
    // Shows the picture in the box and keeps it, so that the box can fit it
    // again when it changes size.
    void showPicture(QLabel* box, const QImage& image);
    QString helpTopicOf(const QWidget* focused) const;

    AppState& app_;
    ReadAhead& readAhead_;
    ImportRecord& record_;
    std::unique_ptr<PhotoGrid> grid_;
    MainGridDelegate* delegate_ = nullptr;
    QMenu* popup_ = nullptr;
    bool shown_ = false;
    bool viewerShown_ = false;
    // The errors of unreadable settings the user has been told of.
    QStringList unreadableReported_;

    QString EnteredText;
    WarnLevel ListWarningLevel = WarnLevel::None;
    FilterRange filter_;
    NamingState naming_;
    QPoint dragStart_;
    QImage preview_;
    // Decodes the picture of a RAW row without an EXIF thumbnail.
    PreviewDecoder* rawPreview_ = nullptr;
    // Whether "Gross" has enlarged the preview, and the share of grid and top
    // part before it did.
    bool previewEnlarged_ = false;
    QList<int> smallSplit_;
};

}  // namespace lumora
