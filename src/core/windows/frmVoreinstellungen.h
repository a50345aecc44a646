// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <memory>

class QLineEdit;

namespace Ui {
class TFormVoreinstellungen;
}

namespace lumora {

class AppState;

// The settings dialog: every showing reloads all settings into the controls;
// "Speichern" writes them all back and closes with OK, "Abbrechen" writes
// nothing and closes with Cancel.
class TFormVoreinstellungen : public QDialog {
    Q_OBJECT
public:
    explicit TFormVoreinstellungen(AppState& app);
    ~TFormVoreinstellungen() override;

public slots:
    void btnOKClick();
    void btnCancelClick();
    void btnQuellpfadClick();
    void btnZielpfadClick();
    void btnAusgabeOrdnerClick();
    void btnBilderOrdnerClick();
    void ComboHintergrundfarbeEditingDone();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFormVoreinstellungen> ui;
    void FormShow();
    void readSettings();
    void fillColourList();
    QList<QPair<QString, QString>> valuesToSave() const;
    void chooseFolderFor(QLineEdit& edit);
    void showHelpForFocus();
    void reportError(const QString& text);

    AppState& app_;
    // Each setting and the control that shows it, in the order of the store's table.
    QList<QPair<QString, QWidget*>> bindings_;
    QHash<const QWidget*, QString> helpTopics_;
};

}  // namespace lumora
