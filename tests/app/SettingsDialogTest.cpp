// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "FakeDesktopShell.h"
#include "ScriptedDialogs.h"
#include "frmVoreinstellungen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Remembers where each folder selection started.
class RecordingDialogs : public ScriptedDialogs {
public:
    QStringList startFolders;
    std::optional<QString> chooseFolder(const QString& startFolder) override
    {
        startFolders << startFolder;
        return ScriptedDialogs::chooseFolder(startFolder);
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a control shows, in the form the store keeps it.
QString shownText(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    ADD_FAILURE() << "no text for " << control->objectName().toStdString();
    return {};
}

struct Binding {
    QString name;
    QWidget* control;
    QString value;
};

struct SettingsDialog : ::testing::Test {
    RecordingDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    std::unique_ptr<TFormVoreinstellungen> form;

    void SetUp() override
    {
        // The whole binary shares one HOME when run by hand.
        QFile::remove(app.store.path());
        form = std::make_unique<TFormVoreinstellungen>(app);
    }
    void TearDown() override { QFile::remove(app.store.path()); }

    // Every setting with its control and a value different from the first-start one.
    std::vector<Binding> bindings() const
    {
        TFormVoreinstellungen& f = *form;
        return {
            {"Quellpfad", f.ui.EditQuellpfad, "/media/karte/DCIM"},
            {"Unterordner", f.ui.CheckUnterordner, "1"},
            {"Zielpfad", f.ui.EditZielpfad, "/home/anna/Bilder Archiv"},
            {"Prefix", f.ui.EditPrefix, "Urlaub"},
            {"Fileformat", f.ui.ComboFileformat, "Prefix-Aufnahmedatum-Nummer"},
            {"Ordnerformat", f.ui.ComboOrdnerformat, "Prefix"},
            {"Datumformat", f.ui.ComboDatumformat, "YY.MM.DD"},
            {"Nummerformat", f.ui.ComboNummerformat, "000_000"},
            {"Nummerierung", f.ui.ComboNummerierung, "fortlaufend"},
            {"NaechsteNummer", f.ui.EditNaechsteNummer, "4711"},
            {"Trennzeichen", f.ui.ComboTrennzeichen, "Leerschlag"},
            {"Extensionformat", f.ui.ComboExtensionformat, "belassen"},
            {"RawOrdner", f.ui.EditRawOrdner, "RAW-Dateien"},
            {"JpgOrdner", f.ui.EditJpgOrdner, "JPG-Dateien"},
            {"RawExtension", f.ui.EditRawExtension, "cr2,nef"},
            {"AnzahlBilderVorlesen", f.ui.EditAnzahlBilderVorlesen, "12"},
            {"ExifAnzeigen", f.ui.CheckExifAnzeigen, "0"},
            {"VorschauAnzeigen", f.ui.CheckVorschauAnzeigen, "1"},
            {"MarkierteImportieren", f.ui.CheckMarkierte, "1"},
            {"QuelleLoeschen", f.ui.CheckQuelleLoeschen, "1"},
            {"VorlesenStop", f.ui.CheckVorlesenStop, "1"},
            {"Hintergrundfarbe", f.ui.ComboHintergrundfarbe, "#333333"},
            {"Navigation", f.ui.ComboNavigation, "nicht anzeigen"},
            {"ExifDatumAendern", f.ui.CheckExifDatumAendern, "1"},
            {"Ausgabeordner", f.ui.EditAusgabeOrdner, "/home/anna/Export"},
            {"Bilderordner", f.ui.EditBilderordner, "/home/anna/Bilder"},
            {"Unterordner2", f.ui.CheckUnterordner2, "1"},
            {"DuplikateVermeiden", f.ui.CheckDuplikateVermeiden, "1"},
            {"Ordner", f.ui.EditOrdner, "2023"},
            {"DBHostname", f.ui.EditDBHostname, "fotoserver"},
            {"DBName", f.ui.EditDBName, "fotos"},
            {"DBUserName", f.ui.EditDBUserName, "anna"},
            {"DBPassword", f.ui.EditDBPassword, "geheim, mit Komma"},
        };
    }

    void store(const std::vector<Binding>& values)
    {
        QList<QPair<QString, QString>> list;
        for (const Binding& binding : values)
            list.append({binding.name, binding.value});
        app.store.write(list);
    }

    // Shows the dialog again, as the main window does every time.
    void reshow()
    {
        form->hide();
        form->show();
    }

    QString redirectAfterF1(QWidget* control)
    {
        control->setFocus();
        QTest::keyClick(form->focusWidget(), Qt::Key_F1);
        const QStringList opened = shell.arguments("openDocument");
        return opened.isEmpty() ? QString() : QString::fromUtf8(fileBytes(opened.last()));
    }
};

TEST_F(SettingsDialog, showsEveryStoredValueInItsControl)
{
    store(bindings());
    app.store.write("ImportFormat", "JPG");
    form->show();
    for (const Binding& binding : bindings())
        EXPECT_EQ(shownText(binding.control), binding.value) << binding.name.toStdString();
    EXPECT_TRUE(form->ui.RadioJPG->isChecked());
    EXPECT_FALSE(form->ui.RadioRAW->isChecked() || form->ui.RadioALLE->isChecked());
    // A stored colour among the greys is selected in the list.
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->currentIndex(), 3);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SettingsDialog, speichernWritesEveryControlAndTheDialogShowsItAgain)
{
    form->show();
    for (const Binding& binding : bindings()) {
        if (auto* edit = qobject_cast<QLineEdit*>(binding.control))
            edit->setText(binding.value);
        else if (auto* combo = qobject_cast<QComboBox*>(binding.control))
            combo->setCurrentIndex(combo->findText(binding.value));
        else if (auto* check = qobject_cast<QCheckBox*>(binding.control))
            check->setChecked(binding.value == "1");
    }
    form->ui.RadioALLE->setChecked(true);
    form->ui.btnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());

    const SettingsStore reread;
    for (const Binding& binding : bindings())
        EXPECT_EQ(reread.read(binding.name), binding.value) << binding.name.toStdString();
    EXPECT_EQ(reread.read("ImportFormat"), "ALLE");
    EXPECT_FALSE(fileBytes(reread.path()).contains("geheim"));

    TFormVoreinstellungen again(app);
    again.show();
    EXPECT_EQ(again.ui.EditDBPassword->text(), "geheim, mit Komma");
    EXPECT_EQ(again.ui.ComboHintergrundfarbe->currentText(), "#333333");
    EXPECT_TRUE(again.ui.RadioALLE->isChecked());
}

TEST_F(SettingsDialog, abbrechenWritesNothing)
{
    form->show();
    form->ui.EditQuellpfad->setText("/irgendwo");
    form->ui.btnCancel->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(app.store.keyExists());

    store(bindings());
    const QByteArray before = fileBytes(app.store.path());
    form->show();
    form->ui.EditPrefix->setText("anders");
    form->ui.CheckUnterordner->setChecked(false);
    form->ui.RadioRAW->setChecked(true);
    form->ui.btnCancel->click();
    EXPECT_EQ(fileBytes(app.store.path()), before);
}

TEST_F(SettingsDialog, onlyExactImportFormatsTickARadioAndNoneTickedKeepsTheStoredValue)
{
    app.store.write("ImportFormat", "alle");
    form->show();
    EXPECT_FALSE(form->ui.RadioRAW->isChecked() || form->ui.RadioJPG->isChecked() ||
                 form->ui.RadioALLE->isChecked());
    form->ui.btnOK->click();
    EXPECT_EQ(app.store.read("ImportFormat"), "alle");

    // Another text leaves the button of an earlier showing ticked.
    app.store.write("ImportFormat", "RAW");
    reshow();
    app.store.write("ImportFormat", "JPG ");
    reshow();
    EXPECT_TRUE(form->ui.RadioRAW->isChecked());
}

TEST_F(SettingsDialog, aCheckBoxIsTickedOnlyForOne)
{
    for (const char* stored : {"true", "", "ja", "01", "1 "}) {
        app.store.write("ExifAnzeigen", stored);
        reshow();
        EXPECT_FALSE(form->ui.CheckExifAnzeigen->isChecked()) << stored;
        form->ui.btnOK->click();
        EXPECT_EQ(app.store.read("ExifAnzeigen"), "0") << stored;
    }
    app.store.write("ExifAnzeigen", "1");
    reshow();
    EXPECT_TRUE(form->ui.CheckExifAnzeigen->isChecked());
}

TEST_F(SettingsDialog, aMissingKeyLeavesTheControlsAsTheyWere)
{
    form->show();
    form->ui.EditZielpfad->setText("/noch da");
    reshow();
    EXPECT_EQ(form->ui.EditZielpfad->text(), "/noch da");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SettingsDialog, aValueThatIsNotAStringIsReportedAndStopsTheReading)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(app.store.path()).absolutePath()));
    QFile ini(app.store.path());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Unquoted commas make a list, which the store refuses as a string.
    ini.write("[General]\nQuellpfad=/karte\nPrefix=a,b\nFileformat=Nummer\n");
    ini.close();
    form->show();
    EXPECT_EQ(form->ui.EditQuellpfad->text(), "/karte");
    EXPECT_EQ(dialogs.shown, QStringList{"Invalid registry data type: \"Prefix\""});
    EXPECT_NE(form->ui.ComboFileformat->currentText(), "Nummer");
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->count(), 16);
}

TEST_F(SettingsDialog, f1OpensTheHelpAtTheTopicOfTheFocusedControl)
{
    form->show();
    const std::vector<std::pair<QWidget*, QString>> cases = {
        {form->ui.EditZielpfad, "zielpfad"},
        {form->ui.EditAnzahlBilderVorlesen, "bildervorlesen"},
        {form->ui.ComboTrennzeichen, "trennzeichen"},  // editable: its edit takes the keys
        {form->ui.ComboHintergrundfarbe, "hintergrundfarbe"},
        {form->ui.ComboNavigation, "navigationsfenster"},
        {form->ui.CheckQuelleLoeschen, "quelleloeschen"},
        {form->ui.CheckExifDatumAendern, "exifdatumaendern"},
        {form->ui.btnOK, ""},
        {form->ui.EditDBHostname, ""},
        {form->ui.RadioRAW, ""},
    };
    for (const auto& [control, topic] : cases) {
        const QString redirect = redirectAfterF1(control);
        EXPECT_TRUE(redirect.contains("/hilfe/lumora2_hilfe.html#" + topic + "\""))
            << control->objectName().toStdString() << ": " << redirect.toStdString();
    }
    EXPECT_EQ(shell.arguments("openDocument").size(), static_cast<qsizetype>(cases.size()));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SettingsDialog, theColourListHoldsTheSixteenGreysHoweverOftenItIsShown)
{
    app.store.write("Hintergrundfarbe", "#777777");
    for (int i = 0; i < 3; ++i)
        reshow();
    QStringList items;
    for (int i = 0; i < form->ui.ComboHintergrundfarbe->count(); ++i)
        items << form->ui.ComboHintergrundfarbe->itemText(i);
    EXPECT_EQ(items, (QStringList{"#000000", "#111111", "#222222", "#333333", "#444444", "#555555", "#666666",
                                  "#777777", "#888888", "#999999", "#AAAAAA", "#BBBBBB", "#CCCCCC", "#DDDDDD",
                                  "#EEEEEE", "#FFFFFF"}));
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->currentIndex(), 7);
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->lineEdit()->palette().color(QPalette::Base),
              QColor(0x77, 0x77, 0x77));

    // Choosing an item colours the box.
    form->ui.ComboHintergrundfarbe->setCurrentIndex(12);
    emit form->ui.ComboHintergrundfarbe->activated(12);
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->lineEdit()->palette().color(QPalette::Base),
              QColor(0xCC, 0xCC, 0xCC));
}

TEST_F(SettingsDialog, aStoredColourOutsideTheListIsKeptAndSavedAsItWas)
{
    app.store.write("Hintergrundfarbe", "#102030");
    form->show();
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->currentText(), "#102030");
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->count(), 16);
    // The digits as written: the last pair is red.
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->lineEdit()->palette().color(QPalette::Base),
              QColor(0x30, 0x20, 0x10));
    form->ui.btnOK->click();
    EXPECT_EQ(app.store.read("Hintergrundfarbe"), "#102030");
}

TEST_F(SettingsDialog, aColourThatIsNotHexadecimalIsReportedAndTheBoxKeepsItsColour)
{
    app.store.write("Hintergrundfarbe", "#444444");
    form->show();
    app.store.write("Hintergrundfarbe", "#blau");
    reshow();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().contains("\"#blau\" ist keine gültige Farbe"));
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->lineEdit()->palette().color(QPalette::Base),
              QColor(0x44, 0x44, 0x44));
    EXPECT_EQ(form->ui.ComboHintergrundfarbe->count(), 16);
}

TEST_F(SettingsDialog, aColourItemIsDrawnWithItsSwatchInABlackFrame)
{
    form->show();
    const QModelIndex index = form->ui.ComboHintergrundfarbe->model()->index(7, 0);  // #777777
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette.setColor(QPalette::Base, Qt::white);
    option.palette.setColor(QPalette::Text, Qt::black);
    {
        QPainter painter(&image);
        form->ui.ComboHintergrundfarbe->itemDelegate()->paint(&painter, option, index);
    }
    const QRgb black = qRgb(0, 0, 0), grey = qRgb(0x77, 0x77, 0x77), white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(1, 10), white);
    EXPECT_EQ(image.pixel(2, 10), black);
    EXPECT_EQ(image.pixel(30, 10), black);
    EXPECT_EQ(image.pixel(16, 1), black);
    EXPECT_EQ(image.pixel(16, 18), black);
    EXPECT_EQ(image.pixel(3, 2), grey);
    EXPECT_EQ(image.pixel(29, 17), grey);
    EXPECT_EQ(image.pixel(31, 10), white);
    EXPECT_EQ(image.pixel(16, 19), white);
    // The text starts at x 32: some pixel right of it is drawn dark.
    bool textDrawn = false;
    for (int x = 32; x < image.width() && !textDrawn; ++x)
        for (int y = 0; y < image.height() && !textDrawn; ++y)
            textDrawn = qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(textDrawn);
}

TEST_F(SettingsDialog, aFolderButtonStartsAtTheEditsTextAndPutsTheChosenFolderThere)
{
    form->show();
    const std::vector<std::pair<QPushButton*, QLineEdit*>> buttons = {
        {form->ui.btnQuellpfad, form->ui.EditQuellpfad},
        {form->ui.btnZielpfad, form->ui.EditZielpfad},
        {form->ui.btnAusgabeOrdner, form->ui.EditAusgabeOrdner},
        {form->ui.btnBilderOrdner, form->ui.EditBilderordner},
    };
    for (const auto& [button, edit] : buttons) {
        edit->setText("/start");
        dialogs.folders = {QString("/gewählt/" + edit->objectName()), std::nullopt};
        button->click();
        EXPECT_EQ(edit->text(), "/gewählt/" + edit->objectName());
        button->click();  // cancelled: the edit keeps the folder
        EXPECT_EQ(edit->text(), "/gewählt/" + edit->objectName());
    }
    EXPECT_EQ(dialogs.startFolders,
              (QStringList{"/start", "/gewählt/EditQuellpfad", "/start", "/gewählt/EditZielpfad", "/start",
                           "/gewählt/EditAusgabeOrdner", "/start", "/gewählt/EditBilderordner"}));
}

TEST_F(SettingsDialog, numberFieldsTakeDigitsOnlyAndThePasswordIsMasked)
{
    form->show();
    form->ui.EditNaechsteNummer->setFocus();
    QTest::keyClicks(form->ui.EditNaechsteNummer, "12a-3 4");
    EXPECT_EQ(form->ui.EditNaechsteNummer->text(), "1234");
    QTest::keyClicks(form->ui.EditAnzahlBilderVorlesen, "6x0");
    EXPECT_EQ(form->ui.EditAnzahlBilderVorlesen->text(), "60");
    EXPECT_EQ(form->ui.EditDBPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form->ui.CheckVorlesenStop->isVisible());
    EXPECT_FALSE(form->ui.ComboNummerierung->isEnabled());
}

TEST_F(SettingsDialog, aFailedSaveIsReportedAndKeepsTheDialogOpen)
{
    // A folder where the settings file should be cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(app.store.path()));
    form->show();
    form->ui.EditPrefix->setText("Urlaub");
    form->ui.btnOK->click();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().contains("konnten nicht"));
    QDir(app.store.path()).removeRecursively();
}

}  // namespace
