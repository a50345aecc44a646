// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <memory>

class QLineEdit;

namespace Ui {
class TFormVoreinstellungen;
}

namespace lumora {

class AppState;

// The settings dialog: every showing reloads all settings into the controls;
// "Speichern" writes them all back and closes with OK, "Abbrechen" writes
// nothing and closes with Cancel. A value that cannot be read is marked in
// its control, and "Speichern" leaves it in the file as it was until the user
// changes that control. The server's four fields can be edited only while
// "Datenbankserver" is chosen.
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
    void btnSicherungspfadClick();
    void btnAusgabeOrdnerClick();
    void btnBilderOrdnerClick();
    void ComboHintergrundfarbeEditingDone();
    void RadioDBServerChange(bool checked);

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
    void watchUserChanges(const QString& name, QWidget* control);
    void showUnreadable(const QString& name, QWidget* control);
    void showDatabaseKind();

    AppState& app_;
    // Each setting and the control that shows it, in the order of the store's table.
    QList<QPair<QString, QWidget*>> bindings_;
    QHash<const QWidget*, QString> helpTopics_;
    // The settings of this showing that could not be read and that the user
    // has not changed since: never written back.
    QSet<QString> unreadable_;
};

}  // namespace lumora
