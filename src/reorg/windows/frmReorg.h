// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QImage>

#include <memory>

class QLineEdit;

namespace Ui {
class TFormReorg;
}

namespace lumora {

class AppState;
class PhotoGrid;
class ReadAheadControl;

// The reorganisation window: a master folder of finished JPGs beside the
// folders of their RAW and camera-JPG companions; companions whose master is
// gone are listed as "Wird gelöscht" and "Löschen" moves them to the trash.
class TFormReorg : public QDialog {
    Q_OBJECT
public:
    TFormReorg(AppState& app, ReadAheadControl& readAhead);
    ~TFormReorg() override;

    PhotoGrid& grid() { return *grid_; }

    // Shows the window for a master folder chosen elsewhere (a folder of
    // deleted photos in the keyword search): the companion folders are
    // derived from it and the list is built.
    void showWithMasterFolder(const QString& folder);

    void RAW_JPG_Pfad();
    void reorglisteErstellen();
    bool Eingabefehler();
    void BildAnzeigen(const QString& path);

public slots:
    void btnMasterpfadClick();
    void btnRawPfadClick();
    void btnJPGPfadClick();
    void btnLoeschenClick();
    void btnCloseClick();
    void btnHilfeClick();
    // Whether the main window's preview box is ticked; this window's box
    // follows it at every showing.
    void followMainPreview(bool wanted);

signals:
    // The full-screen viewer is to show the current row, above this window.
    void viewerRequested();
    // This window goes: the viewer, which outlives it, is to be let go.
    void viewerReleaseRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormActivate();
    void EditMasterPfadEditingDone();
    void EditCompanionEditingDone(QLineEdit* edit);
    void btnCompanionClick(QLineEdit* edit);
    void CheckVorschauAnzeigenChange();
    void SGReorgDblClick();
    void showPreviewOfCurrentRow();
    void showCounts(int masters, int raws, int jpgs, int deleteRaw, int deleteJpg);
    QString helpTopicOf(const QWidget* focused) const;

    std::unique_ptr<Ui::TFormReorg> ui;
    AppState& app_;
    ReadAheadControl& readAhead_;
    bool mainPreviewWanted_ = false;
    std::unique_ptr<PhotoGrid> grid_;
    QString LastPath;
    QImage preview_;
};

}  // namespace lumora
