// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OffsetFields.h"
#include "SyncRecord.h"
#include "SyncWizard.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QTableView;

namespace Ui {
class TFormSynchronisieren;
}

namespace lumora {

class AppState;
class SyncGridModel;

// Lists the photos of two cameras in one time line, shifts the dates of the
// second by an offset (typed, or measured by the wizard from two photos
// taken at the same moment) and copies all of them under new names.
class TFormSynchronisieren : public QDialog {
    Q_OBJECT
public:
    explicit TFormSynchronisieren(AppState& app);
    ~TFormSynchronisieren() override;

    QTableView& grid() const;
    const SyncList& syncliste() const { return syncliste_; }

    // Reads both sources again and shows the list.
    void synclisteErstellen();
    // Shifts, sorts and names the list again and shows it.
    void SyncListe_to_Stringrid();
    // True (after colouring the field) when the source 1 folder is missing.
    bool Eingabefehler();

    void btnSyncwizzardClick();
    void StringGrid1Click();
    void ButtonDatumClick();
    void btnSyncClick();
    void btnHilfeClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void folderButtonClick(QLineEdit* edit, bool fillFromSetting);
    void EditEditingDone(QLineEdit* edit);
    void offsetEditingDone(QLineEdit* edit);
    void upDownClick(OffsetUnit unit, int step);
    void LabelRichtungClick();
    void showDirection(OffsetDirection direction);
    OffsetFields offsetFields() const;
    void showOffsetFields(const OffsetFields& fields);

    std::unique_ptr<Ui::TFormSynchronisieren> ui;
    AppState& app_;
    SyncList syncliste_;
    SyncGridModel* model_;
    SyncWizard wizard_;
    // The direction of the offset; LabelRichtung shows it as "+" or "-".
    OffsetDirection direction_ = OffsetDirection::Forward;
    QString folderName_;  // the new folder of the last naming, for the copy
    QString RememberedText;
};

}  // namespace lumora
