// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmVoreinstellungen.h"

#include "AppState.h"
#include "DesktopShell.h"
#include "Help.h"
#include "Helpers.h"
#include "WindowHelpers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <exception>
#include <optional>

namespace {

const QString kCaption = QStringLiteral("Voreinstellungen");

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

TFormVoreinstellungen::TFormVoreinstellungen(AppState& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setupUi(this);

    const auto digitsOnly = QRegularExpression(QStringLiteral("[0-9]*"));
    EditNaechsteNummer->setValidator(new QRegularExpressionValidator(digitsOnly, EditNaechsteNummer));
    EditAnzahlBilderVorlesen->setValidator(
        new QRegularExpressionValidator(digitsOnly, EditAnzahlBilderVorlesen));
    // The colour is chosen from the list only; the box is editable so that it
    // can show a stored colour that is not one of the sixteen greys.
    ComboHintergrundfarbe->lineEdit()->setReadOnly(true);
    ComboHintergrundfarbe->setItemDelegate(new ColourItemDelegate(ComboHintergrundfarbe));

    bindings_ = {
        {QStringLiteral("Quellpfad"), EditQuellpfad},
        {QStringLiteral("Unterordner"), CheckUnterordner},
        {QStringLiteral("Zielpfad"), EditZielpfad},
        {QStringLiteral("Prefix"), EditPrefix},
        {QStringLiteral("Fileformat"), ComboFileformat},
        {QStringLiteral("Ordnerformat"), ComboOrdnerformat},
        {QStringLiteral("Datumformat"), ComboDatumformat},
        {QStringLiteral("Nummerformat"), ComboNummerformat},
        {QStringLiteral("Nummerierung"), ComboNummerierung},
        {QStringLiteral("NaechsteNummer"), EditNaechsteNummer},
        {QStringLiteral("Trennzeichen"), ComboTrennzeichen},
        {QStringLiteral("Extensionformat"), ComboExtensionformat},
        {QStringLiteral("RawOrdner"), EditRawOrdner},
        {QStringLiteral("JpgOrdner"), EditJpgOrdner},
        {QStringLiteral("RawExtension"), EditRawExtension},
        {QStringLiteral("AnzahlBilderVorlesen"), EditAnzahlBilderVorlesen},
        {QStringLiteral("ExifAnzeigen"), CheckExifAnzeigen},
        {QStringLiteral("VorschauAnzeigen"), CheckVorschauAnzeigen},
        {QStringLiteral("MarkierteImportieren"), CheckMarkierte},
        {QStringLiteral("QuelleLoeschen"), CheckQuelleLoeschen},
        {QStringLiteral("ImportFormat"), ImportformatButtons},
        {QStringLiteral("VorlesenStop"), CheckVorlesenStop},
        {QStringLiteral("Hintergrundfarbe"), ComboHintergrundfarbe},
        {QStringLiteral("Navigation"), ComboNavigation},
        {QStringLiteral("ExifDatumAendern"), CheckExifDatumAendern},
        {QStringLiteral("Ausgabeordner"), EditAusgabeOrdner},
        {QStringLiteral("Bilderordner"), EditBilderordner},
        {QStringLiteral("Unterordner2"), CheckUnterordner2},
        {QStringLiteral("DuplikateVermeiden"), CheckDuplikateVermeiden},
        {QStringLiteral("Ordner"), EditOrdner},
        {QStringLiteral("DBHostname"), EditDBHostname},
        {QStringLiteral("DBName"), EditDBName},
        {QStringLiteral("DBUserName"), EditDBUserName},
        {QStringLiteral("DBPassword"), EditDBPassword},
    };

    helpTopics_ = {
        {EditZielpfad, QStringLiteral("zielpfad")},
        {EditRawOrdner, QStringLiteral("rawordner")},
        {EditRawExtension, QStringLiteral("rawextension")},
        {EditQuellpfad, QStringLiteral("quellpfad")},
        {EditPrefix, QStringLiteral("prefix")},
        {EditNaechsteNummer, QStringLiteral("naechstenummer")},
        {EditJpgOrdner, QStringLiteral("jpgordner")},
        {EditAnzahlBilderVorlesen, QStringLiteral("bildervorlesen")},
        {ComboTrennzeichen, QStringLiteral("trennzeichen")},
        {ComboOrdnerformat, QStringLiteral("ordnerformat")},
        {ComboNummerierung, QStringLiteral("nummerierung")},
        {ComboNummerformat, QStringLiteral("nummerformat")},
        {ComboNavigation, QStringLiteral("navigationsfenster")},
        {ComboHintergrundfarbe, QStringLiteral("hintergrundfarbe")},
        {ComboFileformat, QStringLiteral("fileformat")},
        {ComboExtensionformat, QStringLiteral("extensionformat")},
        {ComboDatumformat, QStringLiteral("datumformat")},
        {CheckVorschauAnzeigen, QStringLiteral("vorschauanzeigen")},
        {CheckUnterordner, QStringLiteral("unterordner")},
        {CheckQuelleLoeschen, QStringLiteral("quelleloeschen")},
        {CheckMarkierte, QStringLiteral("markierte")},
        {CheckExifDatumAendern, QStringLiteral("exifdatumaendern")},
        {CheckExifAnzeigen, QStringLiteral("exifanzeigen")},
    };

    connect(btnOK, &QPushButton::clicked, this, &TFormVoreinstellungen::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormVoreinstellungen::btnCancelClick);
    connect(btnQuellpfad, &QPushButton::clicked, this, &TFormVoreinstellungen::btnQuellpfadClick);
    connect(btnZielpfad, &QPushButton::clicked, this, &TFormVoreinstellungen::btnZielpfadClick);
    connect(btnAusgabeOrdner, &QPushButton::clicked, this, &TFormVoreinstellungen::btnAusgabeOrdnerClick);
    connect(btnBilderOrdner, &QPushButton::clicked, this, &TFormVoreinstellungen::btnBilderOrdnerClick);
    connect(ComboHintergrundfarbe, &QComboBox::activated, this,
            &TFormVoreinstellungen::ComboHintergrundfarbeEditingDone);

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
    if (app_.store.keyExists()) {
        try {
            readSettings();
        } catch (const std::exception& error) {
            // A value of the wrong type stops the reading; the rest keep what they showed.
            reportError(QString::fromUtf8(error.what()));
        }
    }
    fillColourList();
}

void TFormVoreinstellungen::readSettings()
{
    for (const auto& [name, control] : bindings_) {
        const QString value = app_.store.read(name);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(value);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            showComboText(*combo, value);
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setChecked(value == u"1");
        } else if (control == ImportformatButtons) {
            // Any other text, "alle" included, leaves the buttons as they are.
            if (value == u"RAW")
                RadioRAW->setChecked(true);
            else if (value == u"JPG")
                RadioJPG->setChecked(true);
            else if (value == u"ALLE")
                RadioALLE->setChecked(true);
        }
    }
}

void TFormVoreinstellungen::fillColourList()
{
    const QString colour = ComboHintergrundfarbe->currentText();
    ComboHintergrundfarbe->clear();
    for (int i = 0; i < 16; ++i)
        ComboHintergrundfarbe->addItem(u'#' + QString(6, QString::number(i, 16).toUpper().at(0)));
    showComboText(*ComboHintergrundfarbe, colour);
    ComboHintergrundfarbeEditingDone();
}

void TFormVoreinstellungen::ComboHintergrundfarbeEditingDone()
{
    const QString text = ComboHintergrundfarbe->currentText();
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
    QPalette palette = ComboHintergrundfarbe->lineEdit()->palette();
    palette.setColor(QPalette::Base, colour);
    // The text stays readable on the dark greys.
    palette.setColor(QPalette::Text, colour.lightness() < 128 ? Qt::white : Qt::black);
    ComboHintergrundfarbe->lineEdit()->setPalette(palette);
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
        } else if (control == ImportformatButtons) {
            // With no button ticked the stored value stays as it is.
            if (RadioRAW->isChecked())
                value = QStringLiteral("RAW");
            else if (RadioJPG->isChecked())
                value = QStringLiteral("JPG");
            else if (RadioALLE->isChecked())
                value = QStringLiteral("ALLE");
        }
        if (value)
            values.append({name, *value});
    }
    return values;
}

void TFormVoreinstellungen::btnOKClick()
{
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
    chooseFolderFor(*EditQuellpfad);
}

void TFormVoreinstellungen::btnZielpfadClick()
{
    chooseFolderFor(*EditZielpfad);
}

void TFormVoreinstellungen::btnAusgabeOrdnerClick()
{
    chooseFolderFor(*EditAusgabeOrdner);
}

void TFormVoreinstellungen::btnBilderOrdnerClick()
{
    chooseFolderFor(*EditBilderordner);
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
