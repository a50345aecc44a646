// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "DatabaseKind.h"
#include "FakeDesktopShell.h"
#include "ScriptedDialogs.h"
#include "frmVoreinstellungen.h"
#include "Controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Remembers where each folder selection started.
class RecordingDialogs : public ScriptedDialogs {
public:
    // Holds the start folder of each folder selection, in the order the dialog asked.
    QStringList startFolders;
    std::optional<QString> chooseFolder(const QString& startFolder) override
    {
        startFolders << startFolder;
        // Passing the call on keeps the answers scripted in folders, which each test queues up.
        return ScriptedDialogs::chooseFolder(startFolder);
    }
};

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a control shows, in the form the store keeps it.
QString shownText(const QWidget* control)
{
    // Uses the spelling the store keeps: a line edit gives its text, a combo box its current text,
    // a check box "1" or "0". Any other control fails the test and gives an empty text.
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    ADD_FAILURE() << "no text for " << control->objectName().toStdString();
    return {};
}

// One setting: its key in the store, the control that shows it, and a value. Tests that only fill
// the store pass nullptr as the control, because store() reads only the name and the value.
struct Binding {
    QString name;
    QWidget* control;
    QString value;
};

// Each test gets a fresh AppState and a fresh dialog. The settings file is removed before and
// after each test.
struct SettingsDialog : ::testing::Test {
    RecordingDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    // The dialog is made in SetUp, after the old settings file is gone.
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
        // The controls are looked up anew on each call. The password contains a comma, so it must
        // come back as a single text. "#333333" is the fourth grey in the colour list.
        return {
            {"Quellpfad", control<QLineEdit>(f, "EditQuellpfad"), "/media/karte/DCIM"},
            {"Unterordner", control<QCheckBox>(f, "CheckUnterordner"), "1"},
            {"Zielpfad", control<QLineEdit>(f, "EditZielpfad"), "/home/anna/Bilder Archiv"},
            {"Sicherungspfad", control<QLineEdit>(f, "EditSicherungspfad"), "/media/anna/Sicherung"},
            {"Prefix", control<QLineEdit>(f, "EditPrefix"), "Urlaub"},
            {"Fileformat", control<QComboBox>(f, "ComboFileformat"), "Prefix-Aufnahmedatum-Nummer"},
            {"Ordnerformat", control<QComboBox>(f, "ComboOrdnerformat"), "Prefix"},
            {"Datumformat", control<QComboBox>(f, "ComboDatumformat"), "YY.MM.DD"},
            {"Nummerformat", control<QComboBox>(f, "ComboNummerformat"), "000_000"},
            {"Nummerierung", control<QComboBox>(f, "ComboNummerierung"), "fortlaufend"},
            {"NaechsteNummer", control<QLineEdit>(f, "EditNaechsteNummer"), "4711"},
            {"Trennzeichen", control<QComboBox>(f, "ComboTrennzeichen"), "Leerschlag"},
            {"Extensionformat", control<QComboBox>(f, "ComboExtensionformat"), "belassen"},
            {"RawOrdner", control<QLineEdit>(f, "EditRawOrdner"), "RAW-Dateien"},
            {"JpgOrdner", control<QLineEdit>(f, "EditJpgOrdner"), "JPG-Dateien"},
            {"RawExtension", control<QLineEdit>(f, "EditRawExtension"), "cr2,nef"},
            {"AnzahlBilderVorlesen", control<QLineEdit>(f, "EditAnzahlBilderVorlesen"), "12"},
            {"ExifAnzeigen", control<QCheckBox>(f, "CheckExifAnzeigen"), "0"},
            {"VorschauAnzeigen", control<QCheckBox>(f, "CheckVorschauAnzeigen"), "1"},
            {"MarkierteImportieren", control<QCheckBox>(f, "CheckMarkierte"), "1"},
            {"QuelleLoeschen", control<QCheckBox>(f, "CheckQuelleLoeschen"), "1"},
            {"ImportPruefen", control<QCheckBox>(f, "CheckImportPruefen"), "0"},
            {"BereitsImportierteUeberspringen", control<QCheckBox>(f, "CheckBereitsImportierte"), "0"},
            {"VorlesenStop", control<QCheckBox>(f, "CheckVorlesenStop"), "1"},
            {"Hintergrundfarbe", control<QComboBox>(f, "ComboHintergrundfarbe"), "#333333"},
            {"Navigation", control<QComboBox>(f, "ComboNavigation"), "nicht anzeigen"},
            {"RAWimVollbild", control<QCheckBox>(f, "CheckRAWimVollbild"), "0"},
            {"ExifDatumAendern", control<QCheckBox>(f, "CheckExifDatumAendern"), "1"},
            {"Ausgabeordner", control<QLineEdit>(f, "EditAusgabeOrdner"), "/home/anna/Export"},
            {"Bilderordner", control<QLineEdit>(f, "EditBilderordner"), "/home/anna/Bilder"},
            {"Unterordner2", control<QCheckBox>(f, "CheckUnterordner2"), "1"},
            {"DuplikateVermeiden", control<QCheckBox>(f, "CheckDuplikateVermeiden"), "1"},
            {"Ordner", control<QLineEdit>(f, "EditOrdner"), "2023"},
            {"DBHostname", control<QLineEdit>(f, "EditDBHostname"), "fotoserver"},
            {"DBName", control<QLineEdit>(f, "EditDBName"), "fotos"},
            {"DBUserName", control<QLineEdit>(f, "EditDBUserName"), "anna"},
            {"DBPassword", control<QLineEdit>(f, "EditDBPassword"), "geheim, mit Komma"},
        };
    }

    // All pairs go to the store in one write. The controls in the bindings are ignored here.
    void store(const std::vector<Binding>& values)
    {
        // The pairs keep the order of the bindings.
        QList<QPair<QString, QString>> list;
        for (const Binding& binding : values)
            list.append({binding.name, binding.value});
        app.store.write(list);
    }

    // Shows the dialog again, as the main window does every time.
    void reshow()
    {
        // Hiding first makes show() run again even while the dialog is visible; tests rely on each
        // reshow reading the store anew.
        form->hide();
        form->show();
    }

    QString redirectAfterF1(QWidget* control)
    {
        // The key goes to the widget that actually holds the focus. For an editable combo box,
        // that is its line edit.
        control->setFocus();
        QTest::keyClick(form->focusWidget(), Qt::Key_F1);
        // The result is the content of the last document the fake shell was asked to open, or an
        // empty text if it opened none.
        const QStringList opened = shell.arguments("openDocument");
        return opened.isEmpty() ? QString() : QString::fromUtf8(fileBytes(opened.last()));
    }
};

TEST_F(SettingsDialog, showsEveryStoredValueInItsControl)
{
    store(bindings());
    // The import format is shown by three radio buttons rather than one control, so it is stored
    // on its own.
    app.store.write("ImportFormat", "JPG");
    form->show();
    for (const Binding& binding : bindings())
        EXPECT_EQ(shownText(binding.control), binding.value) << binding.name.toStdString();
    EXPECT_TRUE(control<QRadioButton>(form, "RadioJPG")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(form, "RadioRAW")->isChecked() ||
                 control<QRadioButton>(form, "RadioALLE")->isChecked());
    // A stored colour among the greys is selected in the list.
    EXPECT_EQ(control<QComboBox>(form, "ComboHintergrundfarbe")->currentIndex(), 3);
    // Showing stored values that are all readable raises no message.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SettingsDialog, showsRawFilesInTheViewerAsOnWhenAnOldFileLacksTheValue)
{
    // The store holds a value, but none for RAWimVollbild. A missing value must show the box
    // ticked.
    app.store.write("Navigation", "anzeigen");
    form->show();
    auto* check = control<QCheckBox>(form, "CheckRAWimVollbild");
    EXPECT_EQ(check->text(), "RAW ohne JPG im Vollbild zeigen");
    EXPECT_TRUE(check->isChecked());
}

TEST_F(SettingsDialog, speichernWritesEveryControlAndTheDialogShowsItAgain)
{
    form->show();
    // Each control is set through its own kind of input. A combo box selects the item with the
    // wanted text.
    for (const Binding& binding : bindings()) {
        if (auto* edit = qobject_cast<QLineEdit*>(binding.control))
            edit->setText(binding.value);
        else if (auto* combo = qobject_cast<QComboBox*>(binding.control))
            combo->setCurrentIndex(combo->findText(binding.value));
        else if (auto* check = qobject_cast<QCheckBox*>(binding.control))
            check->setChecked(binding.value == "1");
    }
    // The import format has no binding, so its radio button is set on its own.
    control<QRadioButton>(form, "RadioALLE")->setChecked(true);
    control<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());

    // A separate store reads the file back, so the values checked are the ones written to disk and
    // not ones held in memory.
    const SettingsStore reread;
    for (const Binding& binding : bindings())
        EXPECT_EQ(reread.read(binding.name), binding.value) << binding.name.toStdString();
    EXPECT_EQ(reread.read("ImportFormat"), "ALLE");
    // The password's plain text never appears in the file's bytes.
    EXPECT_FALSE(fileBytes(reread.path()).contains("geheim"));

    // A second dialog, built and shown afresh, must turn the saved file back into the same
    // controls.
    TFormVoreinstellungen again(app);
    again.show();
    EXPECT_EQ(control<QLineEdit>(again, "EditDBPassword")->text(), "geheim, mit Komma");
    EXPECT_EQ(control<QComboBox>(again, "ComboHintergrundfarbe")->currentText(), "#333333");
    EXPECT_TRUE(control<QRadioButton>(again, "RadioALLE")->isChecked());
}

TEST_F(SettingsDialog, abbrechenWritesNothing)
{
    form->show();
    control<QLineEdit>(form, "EditQuellpfad")->setText("/irgendwo");
    control<QPushButton>(form, "btnCancel")->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Cancelling on an empty store creates no key at all.
    EXPECT_FALSE(app.store.keyExists());

    store(bindings());
    // A later cancel must leave the file identical byte for byte, even after an edit, a check box
    // and a radio button were changed.
    const QByteArray before = fileBytes(app.store.path());
    form->show();
    control<QLineEdit>(form, "EditPrefix")->setText("anders");
    control<QCheckBox>(form, "CheckUnterordner")->setChecked(false);
    control<QRadioButton>(form, "RadioRAW")->setChecked(true);
    control<QPushButton>(form, "btnCancel")->click();
    EXPECT_EQ(fileBytes(app.store.path()), before);
}

TEST_F(SettingsDialog, onlyExactImportFormatsTickARadioAndNoneTickedKeepsTheStoredValue)
{
    // Matching is exact: lower-case "alle" ticks none of the three radio buttons.
    app.store.write("ImportFormat", "alle");
    form->show();
    EXPECT_FALSE(control<QRadioButton>(form, "RadioRAW")->isChecked() ||
                 control<QRadioButton>(form, "RadioJPG")->isChecked() ||
                 control<QRadioButton>(form, "RadioALLE")->isChecked());
    control<QPushButton>(form, "btnOK")->click();
    // OK with no radio ticked writes the stored text back unchanged.
    EXPECT_EQ(app.store.read("ImportFormat"), "alle");

    // Another text leaves the button of an earlier showing ticked.
    app.store.write("ImportFormat", "RAW");
    reshow();
    // The trailing space makes "JPG " match no button. The RAW button ticked by the previous
    // showing therefore stays ticked.
    app.store.write("ImportFormat", "JPG ");
    reshow();
    EXPECT_TRUE(control<QRadioButton>(form, "RadioRAW")->isChecked());
}

TEST_F(SettingsDialog, aCheckBoxIsTickedOnlyForOne)
{
    // None of these texts is exactly "1". Each one shows the box unticked and is saved back as
    // "0".
    for (const char* stored : {"true", "", "ja", "01", "1 "}) {
        app.store.write("ExifAnzeigen", stored);
        reshow();
        EXPECT_FALSE(control<QCheckBox>(form, "CheckExifAnzeigen")->isChecked()) << stored;
        control<QPushButton>(form, "btnOK")->click();
        EXPECT_EQ(app.store.read("ExifAnzeigen"), "0") << stored;
    }
    app.store.write("ExifAnzeigen", "1");
    reshow();
    EXPECT_TRUE(control<QCheckBox>(form, "CheckExifAnzeigen")->isChecked());
}

// The import checks its copies unless "ImportPruefen" is "0", and leaves
// out photos imported before unless "BereitsImportierteUeberspringen" is,
// also for a file of an older version without the values: the boxes show
// what happens.
TEST_F(SettingsDialog, showsTheCheckOfCopiesTickedUnlessItIsOffAndSavesIt)
{
    // Each case is a setting's key, the check box that shows it, and that box's label.
    const struct {
        const char* name;
        const char* box;
        const char* text;
    } cases[] = {
        {"ImportPruefen", "CheckImportPruefen", "Kopien nach dem Schreiben prüfen"},
        {"BereitsImportierteUeberspringen", "CheckBereitsImportierte", "bereits importierte überspringen"},
    };
    // The store holds a value, but neither of the two keys, as in a file from an older version.
    app.store.write("Zielpfad", "/home/anna/Bilder");
    form->show();
    // Both boxes start ticked when their keys are missing.
    for (const auto& c : cases) {
        auto* check = control<QCheckBox>(form, c.box);
        EXPECT_EQ(check->text(), c.text);
        EXPECT_TRUE(check->isChecked()) << c.name;
    }
    control<QPushButton>(form, "btnOK")->click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* check = control<QCheckBox>(form, c.box);
        // Saving writes the shown state as "1".
        EXPECT_EQ(app.store.read(c.name), "1");
        app.store.write(c.name, "0");
        reshow();
        EXPECT_FALSE(check->isChecked());
        // Unlike ExifAnzeigen, these boxes are unticked only by exactly "0", so "ja" ticks them.
        app.store.write(c.name, "ja");
        reshow();
        EXPECT_TRUE(check->isChecked());
    }
}

TEST_F(SettingsDialog, aMissingKeyLeavesTheControlsAsTheyWere)
{
    form->show();
    control<QLineEdit>(form, "EditZielpfad")->setText("/noch da");
    // A key missing from the store is not applied on showing, so the text typed earlier survives,
    // and no message appears.
    reshow();
    EXPECT_EQ(control<QLineEdit>(form, "EditZielpfad")->text(), "/noch da");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The lines of the settings file other than the named values: what a save
// must leave byte for byte as it was.
QStringList linesExcept(const QByteArray& bytes, const QStringList& names)
{
    // Example: for "A=1\nDBPassword=x\nB=2\n" and the name DBPassword, the result is "A=1", "B=2"
    // and a final empty line. Order is kept, so the comparison also checks the order of the lines.
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // Only lines beginning with a given key followed by '=' are dropped; a key that is merely a
    // prefix of another does not match it.
    lines.removeIf([&](const QString& line) {
        return std::any_of(names.begin(), names.end(),
                           [&](const QString& name) { return line.startsWith(name + u'='); });
    });
    return lines;
}

TEST_F(SettingsDialog, anUnreadableValueIsMarkedAndSpeichernKeepsItAndEveryOtherValue)
{
    store(bindings());
    app.store.write("ImportFormat", "JPG");
    app.store.write("DBArt", "server");
    // Written by hand without quotes: the comma makes a list, no text.
    QByteArray bytes = fileBytes(app.store.path());
    // The store wrote the value with quotes because of the comma. The assertion makes sure the
    // replace below really changes the file.
    ASSERT_TRUE(bytes.contains("RawExtension=\"cr2,nef\"\n"));
    // Without quotes, the file's value becomes a list of two texts.
    bytes.replace("RawExtension=\"cr2,nef\"\n", "RawExtension=cr2,nef\n");
    {
        QFile ini(app.store.path());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The changed bytes are written back over the file, and the scope closes the file before
        // the dialog reads it.
        ini.write(bytes);
    }

    form->show();
    // All other values are still shown, despite the one unreadable value.
    for (const Binding& binding : bindings()) {
        if (binding.name != "RawExtension") {
            EXPECT_EQ(shownText(binding.control), binding.value) << binding.name.toStdString();
        }
    }
    auto* raw = control<QLineEdit>(form, "EditRawExtension");
    // The unreadable field is left empty and given a red background. Readable fields keep the
    // application's normal background.
    EXPECT_EQ(raw->text(), "");
    EXPECT_EQ(raw->palette().color(QPalette::Base), QColor(233, 182, 182));
    EXPECT_EQ(control<QLineEdit>(form, "EditPrefix")->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    // Exactly one message names the key. It must not contain "Invalid".
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().contains("\"RawExtension\" kann nicht gelesen werden"))
        << dialogs.shown.first().toStdString();
    EXPECT_FALSE(dialogs.shown.first().contains("Invalid"));

    control<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The password is sealed afresh on every save; it keeps its value. The
    // unreadable value stays what it was, in the file's own spelling of a list.
    EXPECT_EQ(linesExcept(fileBytes(app.store.path()), {"DBPassword", "RawExtension"}),
              linesExcept(bytes, {"DBPassword", "RawExtension"}));
    EXPECT_EQ(app.store.read("DBPassword"), "geheim, mit Komma");
    // Read back as a list, the value is still the two texts, "cr2" and "nef".
    EXPECT_EQ(QSettings(app.store.path(), QSettings::IniFormat).value("RawExtension").toStringList(),
              (QStringList{"cr2", "nef"}));

    // Once the user types into the marked field, its text is the value to save.
    dialogs.shown.clear();
    // Each showing reports the unreadable value again, as long as the file still holds it.
    reshow();
    EXPECT_EQ(dialogs.shown.size(), 1);
    raw->setFocus();
    // Typing clears the red mark, and the typed text replaces the list when saved. Other values
    // stay as stored.
    QTest::keyClicks(raw, "cr3");
    EXPECT_EQ(raw->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    control<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(app.store.read("RawExtension"), "cr3");
    EXPECT_EQ(app.store.read("Prefix"), "Urlaub");
}

TEST_F(SettingsDialog, f1OpensTheHelpAtTheTopicOfTheFocusedControl)
{
    // The host field takes the focus only while the server is chosen.
    app.store.write("DBArt", "server");
    form->show();
    // An empty topic means the help opens at the anchor "#" alone. This holds for the OK button, a
    // radio button, and the host field.
    const std::vector<std::pair<QWidget*, QString>> cases = {
        {control<QLineEdit>(form, "EditZielpfad"), "zielpfad"},
        {control<QLineEdit>(form, "EditSicherungspfad"), "sicherungspfad"},
        {control<QLineEdit>(form, "EditAnzahlBilderVorlesen"), "bildervorlesen"},
        {control<QComboBox>(form, "ComboTrennzeichen"), "trennzeichen"},  // editable: its edit takes the keys
        {control<QComboBox>(form, "ComboHintergrundfarbe"), "hintergrundfarbe"},
        {control<QComboBox>(form, "ComboNavigation"), "navigationsfenster"},
        {control<QCheckBox>(form, "CheckQuelleLoeschen"), "quelleloeschen"},
        {control<QCheckBox>(form, "CheckImportPruefen"), "importpruefen"},
        {control<QCheckBox>(form, "CheckBereitsImportierte"), "bereitsimportierte"},
        {control<QCheckBox>(form, "CheckExifDatumAendern"), "exifdatumaendern"},
        {control<QCheckBox>(form, "CheckRAWimVollbild"), "rawimvollbild"},
        {control<QPushButton>(form, "btnOK"), ""},
        {control<QLineEdit>(form, "EditDBHostname"), ""},
        {control<QRadioButton>(form, "RadioRAW"), ""},
    };
    for (const auto& [control, topic] : cases) {
        const QString redirect = redirectAfterF1(control);
        // The closing quote ends the anchor, so a topic cannot match by being the start of a
        // longer anchor.
        EXPECT_TRUE(redirect.contains("/hilfe/lumora2_hilfe.html#" + topic + "\""))
            << control->objectName().toStdString() << ": " << redirect.toStdString();
    }
    // Each F1 opens exactly one document.
    EXPECT_EQ(shell.arguments("openDocument").size(), static_cast<qsizetype>(cases.size()));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SettingsDialog, theColourListHoldsTheSixteenGreysHoweverOftenItIsShown)
{
    app.store.write("Hintergrundfarbe", "#777777");
    // Showing the dialog three times must not add the greys again.
    for (int i = 0; i < 3; ++i)
        reshow();
    QStringList items;
    for (int i = 0; i < control<QComboBox>(form, "ComboHintergrundfarbe")->count(); ++i)
        items << control<QComboBox>(form, "ComboHintergrundfarbe")->itemText(i);
    EXPECT_EQ(items, (QStringList{"#000000", "#111111", "#222222", "#333333", "#444444", "#555555", "#666666",
                                  "#777777", "#888888", "#999999", "#AAAAAA", "#BBBBBB", "#CCCCCC", "#DDDDDD",
                                  "#EEEEEE", "#FFFFFF"}));
    // #777777 is the eighth of the 16 greys, so its index is 7.
    EXPECT_EQ(control<QComboBox>(form, "ComboHintergrundfarbe")->currentIndex(), 7);
    // The combo box's edit field takes the chosen colour as its background.
    EXPECT_EQ(control<QComboBox>(form, "ComboHintergrundfarbe")->lineEdit()->palette().color(QPalette::Base),
              QColor(0x77, 0x77, 0x77));

    // Choosing an item colours the box.
    control<QComboBox>(form, "ComboHintergrundfarbe")->setCurrentIndex(12);
    // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the signal
    // is emitted here by hand.
    emit control<QComboBox>(form, "ComboHintergrundfarbe")->activated(12);
    EXPECT_EQ(control<QComboBox>(form, "ComboHintergrundfarbe")->lineEdit()->palette().color(QPalette::Base),
              QColor(0xCC, 0xCC, 0xCC));
}

TEST_F(SettingsDialog, aStoredColourOutsideTheListIsKeptAndSavedAsItWas)
{
    app.store.write("Hintergrundfarbe", "#102030");
    // A colour outside the list is shown as text and not added as an item: the count stays 16.
    form->show();
    EXPECT_EQ(control<QComboBox>(form, "ComboHintergrundfarbe")->currentText(), "#102030");
    EXPECT_EQ(control<QComboBox>(form, "ComboHintergrundfarbe")->count(), 16);
    // The digits as written: the last pair is red.
    EXPECT_EQ(control<QComboBox>(form, "ComboHintergrundfarbe")->lineEdit()->palette().color(QPalette::Base),
              QColor(0x30, 0x20, 0x10));
    // The value is saved in its own spelling. "#102030" is shown with blue 0x10, green 0x20 and
    // red 0x30.
    control<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(app.store.read("Hintergrundfarbe"), "#102030");
}

TEST_F(SettingsDialog, aColourThatIsNotHexadecimalIsReportedAndTheBoxKeepsItsColour)
{
    // The first showing colours the box with #444444.
    app.store.write("Hintergrundfarbe", "#444444");
    form->show();
    app.store.write("Hintergrundfarbe", "#blau");
    // A text that is not a hexadecimal colour is reported once. The box keeps the colour of the
    // previous showing, and the list is unchanged.
    reshow();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().contains("\"#blau\" ist keine gültige Farbe"));
    EXPECT_EQ(control<QComboBox>(form, "ComboHintergrundfarbe")->lineEdit()->palette().color(QPalette::Base),
              QColor(0x44, 0x44, 0x44));
    EXPECT_EQ(control<QComboBox>(form, "ComboHintergrundfarbe")->count(), 16);
}

TEST_F(SettingsDialog, aColourItemIsDrawnWithItsSwatchInABlackFrame)
{
    form->show();
    const QModelIndex index =
        control<QComboBox>(form, "ComboHintergrundfarbe")->model()->index(7, 0);  // #777777
    QImage image(120, 20, QImage::Format_RGB32);
    // Green marks any pixel the delegate leaves unpainted, because the option's palette has no
    // green.
    image.fill(Qt::green);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette.setColor(QPalette::Base, Qt::white);
    option.palette.setColor(QPalette::Text, Qt::black);
    {
        QPainter painter(&image);
        control<QComboBox>(form, "ComboHintergrundfarbe")->itemDelegate()->paint(&painter, option, index);
    }
    // Expected layout: a black frame at x 2 and 30 and at y 1 and 18; a grey swatch from (3,2) to
    // (29,17); white background outside the frame.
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
    // The scan stops at the first pixel darker than middle grey right of the swatch.
    for (int x = 32; x < image.width() && !textDrawn; ++x)
        for (int y = 0; y < image.height() && !textDrawn; ++y)
            textDrawn = qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(textDrawn);
}

TEST_F(SettingsDialog, aFolderButtonStartsAtTheEditsTextAndPutsTheChosenFolderThere)
{
    form->show();
    const std::vector<std::pair<QPushButton*, QLineEdit*>> buttons = {
        {control<QPushButton>(form, "btnQuellpfad"), control<QLineEdit>(form, "EditQuellpfad")},
        {control<QPushButton>(form, "btnZielpfad"), control<QLineEdit>(form, "EditZielpfad")},
        {control<QPushButton>(form, "btnSicherungspfad"), control<QLineEdit>(form, "EditSicherungspfad")},
        {control<QPushButton>(form, "btnAusgabeOrdner"), control<QLineEdit>(form, "EditAusgabeOrdner")},
        {control<QPushButton>(form, "btnBilderOrdner"), control<QLineEdit>(form, "EditBilderordner")},
    };
    for (const auto& [button, edit] : buttons) {
        edit->setText("/start");
        // Each button gets two scripted answers: a chosen folder first, then a cancel.
        dialogs.folders = {QString("/gewählt/" + edit->objectName()), std::nullopt};
        button->click();
        EXPECT_EQ(edit->text(), "/gewählt/" + edit->objectName());
        button->click();  // cancelled: the edit keeps the folder
        EXPECT_EQ(edit->text(), "/gewählt/" + edit->objectName());
    }
    // The second selection of each button starts at the folder chosen by the first, so a button
    // always starts at its edit's current text.
    EXPECT_EQ(dialogs.startFolders,
              (QStringList{"/start", "/gewählt/EditQuellpfad", "/start", "/gewählt/EditZielpfad", "/start",
                           "/gewählt/EditSicherungspfad", "/start", "/gewählt/EditAusgabeOrdner", "/start",
                           "/gewählt/EditBilderordner"}));
}

TEST_F(SettingsDialog, numberFieldsTakeDigitsOnlyAndThePasswordIsMasked)
{
    form->show();
    control<QLineEdit>(form, "EditNaechsteNummer")->setFocus();
    // Every key that is not a digit is dropped: "12a-3 4" becomes "1234".
    QTest::keyClicks(control<QLineEdit>(form, "EditNaechsteNummer"), "12a-3 4");
    EXPECT_EQ(control<QLineEdit>(form, "EditNaechsteNummer")->text(), "1234");
    // The keys are sent to the field directly, without moving the focus first.
    QTest::keyClicks(control<QLineEdit>(form, "EditAnzahlBilderVorlesen"), "6x0");
    EXPECT_EQ(control<QLineEdit>(form, "EditAnzahlBilderVorlesen")->text(), "60");
    EXPECT_EQ(control<QLineEdit>(form, "EditDBPassword")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(control<QCheckBox>(form, "CheckVorlesenStop")->isVisible());
    EXPECT_FALSE(control<QComboBox>(form, "ComboNummerierung")->isEnabled());
}

// The four server fields and their labels.
std::vector<QWidget*> serverFields(const TFormVoreinstellungen& form)
{
    // Gives eight widgets: for each key, its label and then its edit.
    std::vector<QWidget*> fields;
    for (const char* name : {"DBHostname", "DBName", "DBUserName", "DBPassword"}) {
        fields.push_back(control<QLabel>(form, ("Label" + std::string(name)).c_str()));
        fields.push_back(control<QLineEdit>(form, ("Edit" + std::string(name)).c_str()));
    }
    return fields;
}

// A radio button takes a click on its circle or its text only, not on the
// empty rest of its row.
void clickChoice(TFormVoreinstellungen& form, const char* name)
{
    // x 8 at half the height lands on the circle at the left of the button.
    auto* radio = control<QRadioButton>(form, name);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}

// Whether the server is chosen, and the server fields agree with the choice.
bool showsServer(const TFormVoreinstellungen& form)
{
    // Exactly one of the two buttons is ticked. Every server field and label is enabled exactly
    // when the server is chosen.
    const bool server = control<QRadioButton>(form, "RadioDBServer")->isChecked();
    EXPECT_NE(server, control<QRadioButton>(form, "RadioDBIntern")->isChecked());
    for (const QWidget* field : serverFields(form))
        EXPECT_EQ(field->isEnabled(), server) << field->objectName().toStdString();
    return server;
}

TEST_F(SettingsDialog, showsTheDatabaseChoiceAndAnOlderFileWithAHostAsTheServer)
{
    const struct {
        std::optional<QString> dbArt;
        QString host;
        // A missing DBArt lets a host decide. Matching is exact, so "Server" with a capital letter
        // counts as the own database.
        bool server;
    } cases[] = {
        {"intern", "", false},
        {"intern", "fotoserver", false},
        {"server", "", true},
        {"server", "fotoserver", true},
        // Files from before the choice.
        {std::nullopt, "fotoserver", true},
        {std::nullopt, "", false},
        {"Server", "", false},
    };
    for (const auto& c : cases) {
        // The file is removed for each case, so no key of an earlier case is carried over.
        QFile::remove(app.store.path());
        app.store.write("DBHostname", c.host);
        if (c.dbArt)
            app.store.write("DBArt", *c.dbArt);
        reshow();
        EXPECT_EQ(showsServer(*form), c.server)
            << c.dbArt.value_or("(none)").toStdString() << " " << c.host.toStdString();
        // The host is shown as stored, whichever kind is chosen.
        EXPECT_EQ(control<QLineEdit>(form, "EditDBHostname")->text(), c.host);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SettingsDialog, aClickOnTheChoiceEnablesTheServerFieldsAndSpeichernWritesIt)
{
    // Only names and values are stored, so no control is needed.
    store({{"DBArt", nullptr, "intern"},
           {"DBHostname", nullptr, "fotoserver:3307"},
           {"DBName", nullptr, "fotos"}});
    form->show();
    ASSERT_FALSE(showsServer(*form));

    // The click is real mouse input, so the fields are enabled by the button's own signal.
    clickChoice(*form, "RadioDBServer");
    EXPECT_TRUE(showsServer(*form));
    control<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(app.store.read("DBArt"), "server");

    reshow();
    EXPECT_TRUE(showsServer(*form));
    clickChoice(*form, "RadioDBIntern");
    EXPECT_FALSE(showsServer(*form));
    control<QPushButton>(form, "btnOK")->click();
    // The server's values stay for a later way back.
    EXPECT_EQ(app.store.read("DBArt"), "intern");
    EXPECT_EQ(app.store.read("DBHostname"), "fotoserver:3307");
    EXPECT_EQ(app.store.read("DBName"), "fotos");
}

// An address that names no server is refused where it is typed, not at the
// next search; the dialog stays open with what the user entered.
TEST_F(SettingsDialog, speichernRefusesAServerAddressThatNamesNoServer)
{
    store({{"DBArt", nullptr, "server"}, {"DBHostname", nullptr, "fotoserver"}});
    form->show();
    auto* host = control<QLineEdit>(form, "EditDBHostname");
    // No host before the port, port zero, and an unclosed bracket: each address is refused.
    for (const char* typed : {":33061", "fotoserver:0", "[fe80::1"}) {
        dialogs.shown.clear();
        host->setText(typed);
        // The result is reset before each click, so an accepted dialog would show as Accepted.
        form->setResult(QDialog::Rejected);
        control<QPushButton>(form, "btnOK")->click();
        EXPECT_EQ(dialogs.shown,
                  QStringList{QStringLiteral("DBHostname \"%1\" ist keine gültige Adresse. Schreiben Sie den "
                                             "Rechner, oder Rechner:Port, zum Beispiel fotoserver:3307 oder "
                                             "[fe80::1]:3307.")
                                  .arg(typed)});
        EXPECT_EQ(form->result(), QDialog::Rejected) << typed;
        // The store keeps the previous host after each refusal.
        EXPECT_EQ(app.store.read("DBHostname"), "fotoserver") << typed;
    }
    // With the own database chosen the server's fields are not used.
    clickChoice(*form, "RadioDBIntern");
    control<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The refused text is then saved exactly as typed.
    EXPECT_EQ(app.store.read("DBHostname"), "[fe80::1");
}

// Saved by the dialog, a file from before the choice keeps its server, now by name.
TEST_F(SettingsDialog, anOlderFileWithAHostIsSavedAsTheServer)
{
    // No DBArt, but a host: the dialog shows the server and saves it under its name.
    store({{"DBHostname", nullptr, "fotoserver"}, {"DBUserName", nullptr, "anna"}});
    form->show();
    control<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(app.store.read("DBArt"), "server");
    EXPECT_EQ(app.store.read("DBHostname"), "fotoserver");
    // Read back, the stored kind is the server.
    EXPECT_EQ(readDatabaseKind(app.store), DatabaseKind::Server);
}

// A choice written wrongly by hand is marked and kept like any unreadable
// value; the buttons show what the keyword search will use meanwhile.
TEST_F(SettingsDialog, anUnreadableChoiceIsMarkedShowsTheKindInUseAndIsKept)
{
    store({{"DBHostname", nullptr, "fotoserver"}});
    QByteArray bytes = fileBytes(app.store.path());
    // A comma without quotes makes the value a list, which the dialog cannot read as a choice.
    bytes.append("DBArt=intern,server\n");
    {
        QFile ini(app.store.path());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(bytes);
    }
    form->show();
    // With a host stored, the buttons show the server. Their group gets the same red as an
    // unreadable field, and one message names the key.
    EXPECT_TRUE(showsServer(*form));
    EXPECT_EQ(control<QWidget>(form, "DBArtButtons")->palette().color(QPalette::Window),
              QColor(233, 182, 182));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().contains("\"DBArt\" kann nicht gelesen werden"));

    control<QPushButton>(form, "btnOK")->click();
    // Saving without a choice by hand writes back the two-item list.
    EXPECT_EQ(QSettings(app.store.path(), QSettings::IniFormat).value("DBArt").toStringList(),
              (QStringList{"intern", "server"}));

    // Chosen by hand, it is the value to save.
    reshow();
    // A choice made by clicking replaces the unreadable value.
    clickChoice(*form, "RadioDBIntern");
    control<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(app.store.read("DBArt"), "intern");
}

TEST_F(SettingsDialog, aFailedSaveIsReportedAndKeepsTheDialogOpen)
{
    // A folder where the settings file should be cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(app.store.path()));
    form->show();
    control<QLineEdit>(form, "EditPrefix")->setText("Urlaub");
    control<QPushButton>(form, "btnOK")->click();
    // The dialog stays open and shows exactly one message.
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().contains("konnten nicht"));
    // The folder is removed here, because TearDown's QFile::remove deletes only files.
    QDir(app.store.path()).removeRecursively();
}

}  // namespace
