// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmVoreinstellungen.h"
#include "ui_frmVoreinstellungen.h"

#include "AppState.h"
#include "DatabaseKind.h"
#include "DesktopShell.h"
#include "Help.h"
#include "Helpers.h"
#include "ServerAddress.h"
#include "WindowHelpers.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <exception>
#include <initializer_list>
#include <optional>

namespace lumora {

namespace {

const QString kCaption = QStringLiteral("Voreinstellungen");

// A value that the program takes as on unless it is "0", so that a settings
// file of an older version, which lacks it, gets it on.
bool onUnlessZero(const QString& name)
{
    return name == u"ImportPruefen" || name == u"RAWimVollbild" || name == u"BereitsImportierteUeberspringen";
}

// One entry of the colour list: the text at x 32 and, left of it, a swatch
// of the colour in a one-pixel black frame.
class ColourItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect rect = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->drawText(QRect(rect.left() + 32, rect.top(), rect.width() - 32, rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        const QRect frame(QPoint(rect.left() + 2, rect.top() + 1),
                          QPoint(rect.left() + 30, rect.bottom() - 1));
        painter->fillRect(frame, Qt::black);
        // The list only holds the sixteen greys it was filled with, but a
        // conversion error must never leave a paint handler.
        try {
            painter->fillRect(frame.adjusted(1, 1, -1, -1), HexToColor(text));
        } catch (const ConversionError&) {
        }
        painter->restore();
    }
};

// Shows a stored text in a combo box: the matching item is selected, and a
// text that is not among the items is kept as the box's text, so that
// "Speichern" writes back what was stored.
void showComboText(QComboBox& combo, const QString& text)
{
    combo.setCurrentIndex(combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (combo.isEditable())
        combo.setEditText(text);
}

}  // namespace

TFormVoreinstellungen::TFormVoreinstellungen(AppState& app) : app_(app)
{
    ui = std::make_unique<Ui::TFormVoreinstellungen>();
    ui->setupUi(this);

    const auto digitsOnly = QRegularExpression(QStringLiteral("[0-9]*"));
    ui->EditNaechsteNummer->setValidator(new QRegularExpressionValidator(digitsOnly, ui->EditNaechsteNummer));
    ui->EditAnzahlBilderVorlesen->setValidator(
        new QRegularExpressionValidator(digitsOnly, ui->EditAnzahlBilderVorlesen));
    // The colour is chosen from the list only; the box is editable so that it
    // can show a stored colour that is not one of the sixteen greys.
    ui->ComboHintergrundfarbe->lineEdit()->setReadOnly(true);
    ui->ComboHintergrundfarbe->setItemDelegate(new ColourItemDelegate(ui->ComboHintergrundfarbe));

    bindings_ = {
        {QStringLiteral("Quellpfad"), ui->EditQuellpfad},
        {QStringLiteral("Unterordner"), ui->CheckUnterordner},
        {QStringLiteral("Zielpfad"), ui->EditZielpfad},
        {QStringLiteral("Sicherungspfad"), ui->EditSicherungspfad},
        {QStringLiteral("Prefix"), ui->EditPrefix},
        {QStringLiteral("Fileformat"), ui->ComboFileformat},
        {QStringLiteral("Ordnerformat"), ui->ComboOrdnerformat},
        {QStringLiteral("Datumformat"), ui->ComboDatumformat},
        {QStringLiteral("Nummerformat"), ui->ComboNummerformat},
        {QStringLiteral("Nummerierung"), ui->ComboNummerierung},
        {QStringLiteral("NaechsteNummer"), ui->EditNaechsteNummer},
        {QStringLiteral("Trennzeichen"), ui->ComboTrennzeichen},
        {QStringLiteral("Extensionformat"), ui->ComboExtensionformat},
        {QStringLiteral("RawOrdner"), ui->EditRawOrdner},
        {QStringLiteral("JpgOrdner"), ui->EditJpgOrdner},
        {QStringLiteral("RawExtension"), ui->EditRawExtension},
        {QStringLiteral("AnzahlBilderVorlesen"), ui->EditAnzahlBilderVorlesen},
        {QStringLiteral("ExifAnzeigen"), ui->CheckExifAnzeigen},
        {QStringLiteral("VorschauAnzeigen"), ui->CheckVorschauAnzeigen},
        {QStringLiteral("MarkierteImportieren"), ui->CheckMarkierte},
        {QStringLiteral("QuelleLoeschen"), ui->CheckQuelleLoeschen},
        {QStringLiteral("ImportPruefen"), ui->CheckImportPruefen},
        {QStringLiteral("BereitsImportierteUeberspringen"), ui->CheckBereitsImportierte},
        {QStringLiteral("ImportFormat"), ui->ImportformatButtons},
        {QStringLiteral("VorlesenStop"), ui->CheckVorlesenStop},
        {QStringLiteral("Hintergrundfarbe"), ui->ComboHintergrundfarbe},
        {QStringLiteral("Navigation"), ui->ComboNavigation},
        {QStringLiteral("RAWimVollbild"), ui->CheckRAWimVollbild},
        {QStringLiteral("ExifDatumAendern"), ui->CheckExifDatumAendern},
        {QStringLiteral("Ausgabeordner"), ui->EditAusgabeOrdner},
        {QStringLiteral("Bilderordner"), ui->EditBilderordner},
        {QStringLiteral("Unterordner2"), ui->CheckUnterordner2},
        {QStringLiteral("DuplikateVermeiden"), ui->CheckDuplikateVermeiden},
        {QStringLiteral("Ordner"), ui->EditOrdner},
        {QStringLiteral("DBArt"), ui->DBArtButtons},
        {QStringLiteral("DBHostname"), ui->EditDBHostname},
        {QStringLiteral("DBName"), ui->EditDBName},
        {QStringLiteral("DBUserName"), ui->EditDBUserName},
        {QStringLiteral("DBPassword"), ui->EditDBPassword},
    };

    helpTopics_ = {
        {ui->EditZielpfad, QStringLiteral("zielpfad")},
        {ui->EditSicherungspfad, QStringLiteral("sicherungspfad")},
        {ui->EditRawOrdner, QStringLiteral("rawordner")},
        {ui->EditRawExtension, QStringLiteral("rawextension")},
        {ui->EditQuellpfad, QStringLiteral("quellpfad")},
        {ui->EditPrefix, QStringLiteral("prefix")},
        {ui->EditNaechsteNummer, QStringLiteral("naechstenummer")},
        {ui->EditJpgOrdner, QStringLiteral("jpgordner")},
        {ui->EditAnzahlBilderVorlesen, QStringLiteral("bildervorlesen")},
        {ui->ComboTrennzeichen, QStringLiteral("trennzeichen")},
        {ui->ComboOrdnerformat, QStringLiteral("ordnerformat")},
        {ui->ComboNummerierung, QStringLiteral("nummerierung")},
        {ui->ComboNummerformat, QStringLiteral("nummerformat")},
        {ui->ComboNavigation, QStringLiteral("navigationsfenster")},
        {ui->CheckRAWimVollbild, QStringLiteral("rawimvollbild")},
        {ui->ComboHintergrundfarbe, QStringLiteral("hintergrundfarbe")},
        {ui->ComboFileformat, QStringLiteral("fileformat")},
        {ui->ComboExtensionformat, QStringLiteral("extensionformat")},
        {ui->ComboDatumformat, QStringLiteral("datumformat")},
        {ui->CheckVorschauAnzeigen, QStringLiteral("vorschauanzeigen")},
        {ui->CheckUnterordner, QStringLiteral("unterordner")},
        {ui->CheckQuelleLoeschen, QStringLiteral("quelleloeschen")},
        {ui->CheckImportPruefen, QStringLiteral("importpruefen")},
        {ui->CheckBereitsImportierte, QStringLiteral("bereitsimportierte")},
        {ui->CheckMarkierte, QStringLiteral("markierte")},
        {ui->CheckExifDatumAendern, QStringLiteral("exifdatumaendern")},
        {ui->CheckExifAnzeigen, QStringLiteral("exifanzeigen")},
    };

    // Before the colour box's own handler, which colours its edit afresh.
    for (const auto& [name, control] : bindings_)
        watchUserChanges(name, control);

    connect(ui->btnOK, &QPushButton::clicked, this, &TFormVoreinstellungen::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TFormVoreinstellungen::btnCancelClick);
    connect(ui->btnQuellpfad, &QPushButton::clicked, this, &TFormVoreinstellungen::btnQuellpfadClick);
    connect(ui->btnZielpfad, &QPushButton::clicked, this, &TFormVoreinstellungen::btnZielpfadClick);
    connect(ui->btnSicherungspfad, &QPushButton::clicked, this,
            &TFormVoreinstellungen::btnSicherungspfadClick);
    connect(ui->btnAusgabeOrdner, &QPushButton::clicked, this, &TFormVoreinstellungen::btnAusgabeOrdnerClick);
    connect(ui->btnBilderOrdner, &QPushButton::clicked, this, &TFormVoreinstellungen::btnBilderOrdnerClick);
    connect(ui->ComboHintergrundfarbe, &QComboBox::activated, this,
            &TFormVoreinstellungen::ComboHintergrundfarbeEditingDone);
    connect(ui->RadioDBServer, &QRadioButton::toggled, this, &TFormVoreinstellungen::RadioDBServerChange);
    RadioDBServerChange(ui->RadioDBServer->isChecked());

    // The dialog sees every key before its controls do, so F1 reaches it
    // whatever has the focus.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    PlaceCenteredTopQuarter(*this);
}

void TFormVoreinstellungen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored by the window system is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFormVoreinstellungen::FormShow()
{
    for (const auto& [name, control] : bindings_) {
        if (unreadable_.contains(name))
            ShowInputError(*control, false);
    }
    unreadable_.clear();
    if (app_.store.keyExists())
        readSettings();
    fillColourList();
}

void TFormVoreinstellungen::readSettings()
{
    QStringList errors;
    for (const auto& [name, control] : bindings_) {
        QString value;
        // One value written wrongly by hand must not keep the others from
        // being shown, nor be overwritten by a control the user never saw
        // it in.
        try {
            value = app_.store.read(name);
        } catch (const std::exception& error) {
            errors << QString::fromUtf8(error.what());
            showUnreadable(name, control);
            continue;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(value);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            showComboText(*combo, value);
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setChecked(onUnlessZero(name) ? value != u"0" : value == u"1");
        } else if (control == ui->DBArtButtons) {
            showDatabaseKind();
        } else if (control == ui->ImportformatButtons) {
            // Any other text, "alle" included, leaves the buttons as they are.
            if (value == u"RAW")
                ui->RadioRAW->setChecked(true);
            else if (value == u"JPG")
                ui->RadioJPG->setChecked(true);
            else if (value == u"ALLE")
                ui->RadioALLE->setChecked(true);
        }
    }
    if (!errors.isEmpty())
        reportError(
            QStringLiteral("Nicht alle Einstellungen in \"%1\" konnten gelesen werden. Ihre Felder sind "
                           "markiert und leer; \"Speichern\" lässt diese Werte unverändert, solange "
                           "Sie die Felder nicht ändern:\n")
                .arg(app_.store.path()) +
            errors.join(u'\n'));
}

// The control of an unreadable value shows nothing: a text of an earlier
// showing would pass for the stored value.
void TFormVoreinstellungen::showUnreadable(const QString& name, QWidget* control)
{
    unreadable_.insert(name);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        showComboText(*combo, QString());
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        check->setChecked(false);
    else if (control == ui->DBArtButtons)
        showDatabaseKind();
    ShowInputError(*control, true);
}

// The kind the keyword search will use, also for a file that has no choice
// (or an unreadable one) yet: an older file with a host shows the server.
void TFormVoreinstellungen::showDatabaseKind()
{
    const bool server = readDatabaseKind(app_.store) == DatabaseKind::Server;
    (server ? ui->RadioDBServer : ui->RadioDBIntern)->setChecked(true);
}

// The server's fields keep their values while the own database is chosen, so
// that going back to the server needs no typing.
void TFormVoreinstellungen::RadioDBServerChange(bool checked)
{
    const std::initializer_list<QWidget*> fields = {
        ui->LabelDBHostname, ui->EditDBHostname, ui->LabelDBName,     ui->EditDBName,
        ui->LabelDBUserName, ui->EditDBUserName, ui->LabelDBPassword, ui->EditDBPassword};
    for (QWidget* field : fields)
        field->setEnabled(checked);
}

// A change by the user's hand makes the control's content the value to save.
void TFormVoreinstellungen::watchUserChanges(const QString& name, QWidget* control)
{
    const auto changed = [this, name, control] {
        if (unreadable_.remove(name))
            ShowInputError(*control, false);
    };
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textEdited, this, changed);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        connect(combo, &QComboBox::activated, this, changed);
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, changed);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        connect(check, &QCheckBox::clicked, this, changed);
    } else {
        for (auto* radio : control->findChildren<QRadioButton*>())
            connect(radio, &QRadioButton::clicked, this, changed);
    }
}

void TFormVoreinstellungen::fillColourList()
{
    const QString colour = ui->ComboHintergrundfarbe->currentText();
    ui->ComboHintergrundfarbe->clear();
    for (int i = 0; i < 16; ++i)
        ui->ComboHintergrundfarbe->addItem(u'#' + QString(6, QString::number(i, 16).toUpper().at(0)));
    showComboText(*ui->ComboHintergrundfarbe, colour);
    // An unreadable colour is already reported and marked.
    if (!unreadable_.contains(QStringLiteral("Hintergrundfarbe")))
        ComboHintergrundfarbeEditingDone();
}

void TFormVoreinstellungen::ComboHintergrundfarbeEditingDone()
{
    const QString text = ui->ComboHintergrundfarbe->currentText();
    QColor colour;
    try {
        colour = HexToColor(text);
    } catch (const ConversionError&) {
        // The box keeps the colour it showed before.
        reportError(QStringLiteral("Die Hintergrundfarbe \"%1\" ist keine gültige Farbe. Erwartet wird \"#\" "
                                   "mit sechs hexadezimalen Ziffern, zum Beispiel #DDDDDD.")
                        .arg(text));
        return;
    }
    QPalette palette = ui->ComboHintergrundfarbe->lineEdit()->palette();
    palette.setColor(QPalette::Base, colour);
    // The text stays readable on the dark greys.
    palette.setColor(QPalette::Text, colour.lightness() < 128 ? Qt::white : Qt::black);
    ui->ComboHintergrundfarbe->lineEdit()->setPalette(palette);
}

QList<QPair<QString, QString>> TFormVoreinstellungen::valuesToSave() const
{
    QList<QPair<QString, QString>> values;
    for (const auto& [name, control] : bindings_) {
        std::optional<QString> value;
        if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
            value = edit->text();
        } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
            value = combo->currentText();
        } else if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
            value = check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (control == ui->DBArtButtons) {
            value = databaseKindText(ui->RadioDBServer->isChecked() ? DatabaseKind::Server
                                                                    : DatabaseKind::Intern);
        } else if (control == ui->ImportformatButtons) {
            // With no button ticked the stored value stays as it is.
            if (ui->RadioRAW->isChecked())
                value = QStringLiteral("RAW");
            else if (ui->RadioJPG->isChecked())
                value = QStringLiteral("JPG");
            else if (ui->RadioALLE->isChecked())
                value = QStringLiteral("ALLE");
        }
        if (value && !unreadable_.contains(name))
            values.append({name, *value});
    }
    return values;
}

void TFormVoreinstellungen::btnOKClick()
{
    // An address that names no server would only be found out at the next
    // search, with a message that blames the host; an empty one names none.
    const QString host = ui->EditDBHostname->text();
    if (ui->RadioDBServer->isChecked() && !host.trimmed().isEmpty() && !ParseServerAddress(host)) {
        reportError(InvalidServerAddressMessage(host));
        ui->EditDBHostname->setFocus();
        return;
    }
    // One replacement of the file: a failed save leaves every old value and
    // keeps the dialog open with what the user entered.
    try {
        app_.store.write(valuesToSave());
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
        return;
    }
    accept();
}

void TFormVoreinstellungen::btnCancelClick()
{
    reject();
}

void TFormVoreinstellungen::chooseFolderFor(QLineEdit& edit)
{
    [[maybe_unused]] const SilenceDriveErrors silenced;
    if (const auto folder = app_.dialogs.chooseFolder(edit.text()))
        edit.setText(*folder);
}

void TFormVoreinstellungen::btnQuellpfadClick()
{
    chooseFolderFor(*ui->EditQuellpfad);
}

void TFormVoreinstellungen::btnZielpfadClick()
{
    chooseFolderFor(*ui->EditZielpfad);
}

void TFormVoreinstellungen::btnSicherungspfadClick()
{
    chooseFolderFor(*ui->EditSicherungspfad);
}

void TFormVoreinstellungen::btnAusgabeOrdnerClick()
{
    chooseFolderFor(*ui->EditAusgabeOrdner);
}

void TFormVoreinstellungen::btnBilderOrdnerClick()
{
    chooseFolderFor(*ui->EditBilderordner);
}

bool TFormVoreinstellungen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        showHelpForFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormVoreinstellungen::showHelpForFocus()
{
    // An editable combo box hands its focus to the box itself, so the focus
    // widget is always the control of the table; any other has no topic.
    try {
        ShowHelp(app_.shell, app_.dialogs, helpTopics_.value(focusWidget()));
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    }
}

void TFormVoreinstellungen::reportError(const QString& text)
{
    app_.dialogs.message(kCaption, text, UserDialogs::Icon::Error);
}

TFormVoreinstellungen::~TFormVoreinstellungen() = default;

}  // namespace lumora
