// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a desktop of its own (scripts/with-desktop): a window
// manager, and keys typed through the X server as a user types them.
#include "Controls.h"
#include "CoreTexts.h"
#include "DemoCard.h"
#include "ImportRun.h"
#include "Marks.h"
#include "PhotoGrid.h"
#include "QtDialogs.h"
#include "ProgramStart.h"
#include "QtPrinters.h"
#include "RawLayouts.h"
#include "RealInput.h"
#include "Settings.h"
#include "TempHome.h"
#include "ViewerImage.h"
#include "WaitUntil.h"
#include "frmFotoanzeige.h"
#include "frmReorg.h"
#include "frmVoreinstellungen.h"
#include "frmnavigation.h"
#include "msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Return in an edit ends its editing, and the grid is rebuilt and gets the
// focus. The key then travels on to the edit's parents; it must not reach
// the grid's Return, which opens the full-screen viewer.
TEST(TheMainWindowOnADesktop, endsTheEditingOnReturnInAnEditAndOpensNoViewer)
{
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    for (const char* photo : {"DCIM/IMG_0001.JPG", "DCIM2/IMG_0002.JPG"})
        camera::put(QDir(card.path()), photo, camera::cameraJpg({"2024:06:01 10:00:00"}));
    for (const char* folder : {"Ziel", "Ziel2"})
        ASSERT_TRUE(QDir(archive.path()).mkdir(folder));
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM2"))},
                 {QStringLiteral("Zielpfad"), archive.filePath(QStringLiteral("Ziel2"))},
                 {QStringLiteral("Prefix"), QStringLiteral("Hochzeit")},
                 {QStringLiteral("ImportFormat"), QStringLiteral("ALLE")},
                 {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
    ProgramStart program;
    TForm1& form = *program.roster->Form1;
    TFormFotoanzeige& viewer = *program.roster->FormFotoanzeige;
    auto* grid = control<QTableView>(form, "StringGrid1");
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.grid().rowCount() == 2; }, 10000));
    RealInput input;

    struct Case {
        const char* edit;
        QStringList keys;
        QString after;
    };
    const Case cases[] = {
        {"EditQuellpfad", {"End", "BackSpace"}, card.filePath(QStringLiteral("DCIM"))},
        {"EditZielpfad", {"End", "BackSpace"}, archive.filePath(QStringLiteral("Ziel"))},
        {"EditPrefix", {"End", "x"}, QStringLiteral("Hochzeitx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        auto* edit = control<QLineEdit>(form, c.edit);
        input.click(edit);
        ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }, 5000));
        for (const QString& key : c.keys)
            input.key(key);
        ASSERT_EQ(edit->text(), c.after);
        input.key(QStringLiteral("Return"));

        // The list was rebuilt for the new text and the grid took the focus,
        // or the viewer came up and took it from the grid.
        ASSERT_TRUE(waitUntil([&] { return grid->hasFocus() || viewer.isVisible(); }, 5000));
        EXPECT_FALSE(viewer.isVisible());
        EXPECT_EQ(edit->text(), c.after);
        viewer.hide();
        program.roster->FormNavigation->hide();
    }
    EXPECT_EQ(form.grid().cell(ColumnByTitle(form.grid(), QStringLiteral("Filename")), 1),
              QStringLiteral("IMG_0001.JPG"))
        << "the photo of the source folder typed";
}

// The windows ask each other through the roster: the viewer comes up above
// the main window with its navigation window above it, and above the
// reorganisation; the navigation follows the viewer; the settings dialog,
// when saved, reaches the viewer's background.
TEST(TheProgramOnADesktop, opensTheViewerAboveTheWindowThatAsksAndAppliesTheSettings)
{
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    for (const char* photo : {"DCIM/IMG_0001.JPG", "DCIM/IMG_0002.JPG"})
        camera::put(QDir(card.path()), photo, camera::cameraJpg({"2024:06:01 10:00:00"}));
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM"))},
                 {QStringLiteral("Zielpfad"), archive.path()},
                 {QStringLiteral("Prefix"), QStringLiteral("Hochzeit")},
                 {QStringLiteral("Navigation"), QStringLiteral("anzeigen")},
                 {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
    RealInput input;
    std::function<bool(QDialog&)> inDialog;
    ProgramStart program([&](QDialog& dialog) { return inDialog(dialog); });
    TForm1& form = *program.roster->Form1;
    TFormFotoanzeige& viewer = *program.roster->FormFotoanzeige;
    TFormNavigation& navigation = *program.roster->FormNavigation;
    auto* fileName = control<QLabel>(navigation, "lblFilename");
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.grid().rowCount() == 3; }, 10000));

    // From the main window: Return on the grid.
    ASSERT_TRUE(control<QTableView>(form, "StringGrid1")->hasFocus());
    input.key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return viewer.isActiveWindow() && navigation.isVisible() && input.standsAbove(&viewer, &form) &&
                   input.standsAbove(&navigation, &viewer);
        },
        5000));
    EXPECT_EQ(fileName->text(), QStringLiteral("IMG_0001.JPG"));
    input.key(QStringLiteral("Right"));
    ASSERT_TRUE(waitUntil([&] { return fileName->text() == u"IMG_0002.JPG"; }, 5000));
    EXPECT_EQ(form.grid().currentRow(), 2);
    input.click(control<QPushButton>(navigation, "btnCloseAll"));
    ASSERT_TRUE(waitUntil([&] { return !viewer.isVisible() && !navigation.isVisible(); }, 5000));

    // From the reorganisation, which the main window asks for.
    bool reorganised = false;
    inDialog = [&](QDialog& dialog) {
        auto& reorg = dynamic_cast<TFormReorg&>(dialog);
        reorg.showWithMasterFolder(card.filePath(QStringLiteral("DCIM")));
        EXPECT_TRUE(waitUntil([&] { return reorg.isActiveWindow() && reorg.grid().rowCount() == 3; }, 10000));
        auto* grid = control<QTableView>(reorg, "SGReorg");
        const QPoint row1 = grid->visualRect(grid->model()->index(1, 1)).center();
        input.click(grid->viewport(), row1);
        input.click(grid->viewport(), row1);
        EXPECT_TRUE(
            waitUntil([&] { return viewer.isActiveWindow() && input.standsAbove(&viewer, &reorg); }, 5000));
        EXPECT_EQ(viewer.windowHandle()->transientParent(), reorg.windowHandle());
        input.key(QStringLiteral("Escape"));
        EXPECT_TRUE(waitUntil([&] { return !viewer.isVisible() && reorg.isActiveWindow(); }, 5000));
        input.click(control<QPushButton>(reorg, "btnClose"));
        EXPECT_TRUE(waitUntil([&] { return !reorg.isVisible(); }, 5000));
        // Gone, the reorganisation lets go of the viewer.
        EXPECT_EQ(viewer.windowHandle()->transientParent(), nullptr);
        reorganised = true;
        return false;
    };
    input.click(control<QPushButton>(form, "btnReorg"));
    ASSERT_TRUE(waitUntil([&] { return reorganised; }, 20000));

    // The settings dialog, saved with another background colour.
    const QColor before = viewer.palette().color(QPalette::Window);
    QString chosen;
    bool saved = false;
    inDialog = [&](QDialog& dialog) {
        auto& settings = dynamic_cast<TFormVoreinstellungen&>(dialog);
        settings.show();  // loads the stored values
        EXPECT_TRUE(waitUntil([&] { return settings.isActiveWindow(); }, 5000));
        auto* colour = control<QComboBox>(settings, "ComboHintergrundfarbe");
        colour->setCurrentIndex(colour->currentIndex() == 0 ? 1 : 0);
        chosen = colour->currentText();
        input.click(control<QPushButton>(settings, "btnOK"));
        EXPECT_TRUE(waitUntil([&] { return !settings.isVisible(); }, 5000));
        saved = settings.result() == QDialog::Accepted;
        return saved;
    };
    input.click(control<QPushButton>(form, "btnVoreinstellungen"));
    ASSERT_TRUE(waitUntil([&] { return saved; }, 10000));
    EXPECT_EQ(store.read(QStringLiteral("Hintergrundfarbe")), chosen);
    EXPECT_NE(viewer.palette().color(QPalette::Window), before);
    EXPECT_EQ(viewer.palette().color(QPalette::Window), program.app.settings.Hintergrundfarbe);
}

// A card of RAW files only: "Vollbild" shows the first from its embedded
// preview, the arrow key steps through all of them, "M" marks the RAW files,
// Escape returns, the main grid shows the marks, and "nur markierte
// importieren" with "Import" copies exactly the marked RAW files.
TEST(TheProgramOnADesktop, cullsACardOfRawFilesOnlyInTheViewerAndImportsTheMarkedOnes)
{
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    const char* const names[] = {"IMG_0001.CR2", "IMG_0002.CR2", "IMG_0003.CR2"};
    for (int i = 0; i < 3; ++i)
        camera::put(QDir(card.path()), QStringLiteral("DCIM/") + QLatin1String(names[i]),
                    camera::cameraRaw({"2024:06:01 10:00:0" + std::to_string(i)}));
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM"))},
                 {QStringLiteral("Zielpfad"), archive.path()},
                 {QStringLiteral("ImportFormat"), QStringLiteral("ALLE")},
                 {QStringLiteral("Navigation"), QStringLiteral("anzeigen")},
                 {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
    RealInput input;
    ProgramStart program;
    TForm1& form = *program.roster->Form1;
    TFormFotoanzeige& viewer = *program.roster->FormFotoanzeige;
    auto* fileName = control<QLabel>(*program.roster->FormNavigation, "lblFilename");
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.grid().rowCount() == 4; }, 10000));

    input.click(control<QPushButton>(form, "btnVollbild"));
    ASSERT_TRUE(
        waitUntil([&] { return viewer.isActiveWindow() && fileName->text() == u"IMG_0001.CR2"; }, 5000))
        << fileName->text().toStdString();
    EXPECT_FALSE(viewer.visibleImage()->picture().isNull());
    input.key(QStringLiteral("Right"));
    ASSERT_TRUE(waitUntil([&] { return fileName->text() == u"IMG_0002.CR2"; }, 5000));
    input.key(QStringLiteral("m"));
    input.key(QStringLiteral("Right"));
    ASSERT_TRUE(waitUntil([&] { return fileName->text() == u"IMG_0003.CR2"; }, 5000));
    input.key(QStringLiteral("m"));
    input.key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !viewer.isVisible() && form.isActiveWindow(); }, 5000));

    const int mark = ColumnByTitle(form.grid(), QStringLiteral("Mark"));
    const int file = ColumnByTitle(form.grid(), QStringLiteral("Filename"));
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(form.grid().cell(file, row), QLatin1String(names[row - 1]));
        EXPECT_EQ(form.grid().cell(mark, row), row == 1 ? QString() : QStringLiteral("M"));
    }
    EXPECT_EQ(program.app.fileliste[2].Mark, PhotoMark::Keep);
    EXPECT_EQ(program.app.fileliste[3].Mark, PhotoMark::Keep);

    // On the box's square: the empty rest of its row takes no click.
    auto* onlyMarked = control<QCheckBox>(form, "CheckMarkierte");
    input.click(onlyMarked, QPoint(8, onlyMarked->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return onlyMarked->isChecked(); }, 5000));
    program.dialogs.answers = {UserDialogs::Answer::No};  // to the summary: go on, not end
    input.click(control<QPushButton>(form, "btnImport"));
    ASSERT_TRUE(waitUntil([&] { return !program.dialogs.questions.empty(); }, 20000));
    ASSERT_EQ(program.dialogs.questions.size(), 1u);
    EXPECT_EQ(program.dialogs.questions[0].text, ImportSummary(2, 0));

    // The archive holds byte-identical copies of the two marked RAW files and
    // nothing of the unmarked one.
    const auto contents = [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    QList<QByteArray> archived;
    QStringList archivedNames;
    for (QDirIterator it(archive.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        archived << contents(path);
        archivedNames << path.section(u'/', -1);
    }
    ASSERT_EQ(archived.size(), 2) << archivedNames.join(u' ').toStdString();
    for (const QString& name : archivedNames)
        EXPECT_TRUE(name.endsWith(QStringLiteral(".CR2"))) << name.toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const QByteArray source = contents(card.filePath(QStringLiteral("DCIM/") + QLatin1String(names[i])));
        ASSERT_FALSE(source.isEmpty());
        EXPECT_EQ(archived.count(source), i == 0 ? 0 : 1);
    }
}

// "Vollbild" on a RAW file a card write cut short, in the first row after a
// scan: its message, with neither the viewer nor its navigation window
// behind it, then the next photo with the navigation window above. Escape
// takes both away.
TEST(TheProgramOnADesktop, passesOverADamagedRawOnVollbildAndTakesTheNavigationAwayWithTheViewer)
{
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    fixture::RawContent content;
    content.preview = camera::noiseJpeg(640, 480);
    fixture::Bytes cut = fixture::cr2File(content);
    cut.resize(400);  // inside the preview
    const QDir folder(card.path());
    const QString damaged = camera::put(folder, "DCIM/IMG_0001.CR2", cut);
    camera::put(folder, "DCIM/IMG_0002.JPG", camera::cameraJpg({"2024:06:01 10:00:00"}));
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM"))},
                 {QStringLiteral("Zielpfad"), archive.path()},
                 {QStringLiteral("ImportFormat"), QStringLiteral("ALLE")},
                 {QStringLiteral("Navigation"), QStringLiteral("anzeigen")},
                 {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
    RealInput input;
    ProgramStart program;
    TForm1& form = *program.roster->Form1;
    TFormFotoanzeige& viewer = *program.roster->FormFotoanzeige;
    TFormNavigation& navigation = *program.roster->FormNavigation;
    auto* fileName = control<QLabel>(navigation, "lblFilename");
    std::vector<bool> windowsBehind;
    program.dialogs.onMessage = [&](const QString&) {
        windowsBehind.push_back(viewer.isVisible() || navigation.isVisible());
    };
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.grid().rowCount() == 3; }, 10000));
    ASSERT_EQ(form.grid().cell(ColumnByTitle(form.grid(), QStringLiteral("Filename")), 1),
              QStringLiteral("IMG_0001.CR2"));
    form.grid().setCurrentRow(1);

    input.click(control<QPushButton>(form, "btnVollbild"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return viewer.isActiveWindow() && fileName->text() == u"IMG_0002.JPG" && navigation.isVisible() &&
                   input.standsAbove(&navigation, &viewer);
        },
        10000));
    ASSERT_EQ(program.dialogs.shown.size(), 1);
    EXPECT_TRUE(program.dialogs.shown[0].startsWith(
        QStringLiteral("Foto %1 konnte nicht gelesen werden in FormFotoanzeige.FotoAnzeigen\nGrund: ")
            .arg(damaged)))
        << program.dialogs.shown[0].toStdString();
    EXPECT_EQ(windowsBehind, std::vector<bool>{false});

    input.key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !viewer.isVisible() && !navigation.isVisible(); }, 10000));
}

// With the real message windows: the viewer shown, closed and shown again
// owns each message shown over it, and the message stands above it, never
// above a window of an earlier showing or one the viewer covers.
TEST(TheViewersMessagesOnADesktop, standAboveTheViewerAtEveryShowing)
{
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    TempHome home;
    QTemporaryDir card;
    const QDir folder(card.path());
    camera::put(folder, "DCIM/IMG_0001.JPG", camera::cameraJpg({"2024:06:01 10:00:00"}));
    camera::put(folder, "DCIM/IMG_0002.JPG", fixture::bytesOf("kein Bild"));
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM"))},
                 {QStringLiteral("Zielpfad"), card.path()},
                 {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
    QtDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    Roster roster(app, readAhead);
    dialogs.setWindows(roster.Form1, roster.FormMSG, roster.FormMsgTimed, roster.FormProgress);
    TForm1& form = *roster.Form1;
    TFormFotoanzeige& viewer = *roster.FormFotoanzeige;
    form.show();
    RealInput input;
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.grid().rowCount() == 3; }, 10000));

    for (int showing = 1; showing <= 3; ++showing) {
        SCOPED_TRACE(showing);
        // The good photo comes after the one without a date, which cannot be read.
        form.grid().setCurrentRow(2);
        ASSERT_EQ(form.grid().cell(ColumnByTitle(form.grid(), QStringLiteral("Filename")), 2),
                  QStringLiteral("IMG_0001.JPG"));
        // The keys work in the viewer and in its navigation window alike.
        const auto viewerWorks = [&] {
            return viewer.isActiveWindow() || roster.FormNavigation->isActiveWindow();
        };
        input.click(control<QPushButton>(form, "btnVollbild"));
        ASSERT_TRUE(waitUntil(viewerWorks, 10000));
        // The photo before cannot be read: its message, looked at once it
        // stands on the screen with the keyboard, and answered with Return.
        TFormMSG* box = roster.FormMSG;
        QPointer<QWindow> owner;
        bool above = false;
        bool active = false;
        int looks = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!box->isVisible())
                return;
            owner = box->windowHandle()->transientParent();
            above = input.standsAbove(box, &viewer);
            active = input.activeWindow() == box->winId();
            // A box that does not come to the front in seconds is closed by
            // hand, or the test would wait for it for ever.
            if (!(above && active) && ++looks < 250)
                return;
            look.stop();
            if (active)
                input.key(QStringLiteral("Return"));
            else
                box->reject();
        });
        look.start(20);
        input.key(QStringLiteral("Left"));
        ASSERT_TRUE(waitUntil([&] { return !look.isActive() && !box->isVisible(); }, 10000));
        EXPECT_TRUE(above);
        EXPECT_TRUE(active);
        ASSERT_TRUE(owner);
        EXPECT_TRUE(owner == viewer.windowHandle() || owner == roster.FormNavigation->windowHandle())
            << owner->title().toStdString();
        EXPECT_TRUE(owner->isVisible());

        ASSERT_TRUE(waitUntil(viewerWorks, 10000));
        input.key(QStringLiteral("Escape"));
        ASSERT_TRUE(waitUntil([&] { return !viewer.isVisible() && form.isActiveWindow(); }, 10000));
    }
    form.close();
}

// A new user's settings dialog: the own database is chosen and the server's
// fields are closed; a click on "Datenbankserver" opens them for typing, and
// "Speichern" stores the choice with the host.
TEST(TheSettingsDialogOnADesktop, opensTheServerFieldsOnAClickOnTheServerChoice)
{
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    TempHome home;
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write(QStringLiteral("ErsteSchritte"), QStringLiteral("N"));
    RealInput input;
    bool saved = false;
    ProgramStart program([&](QDialog& dialog) {
        auto& settings = dynamic_cast<TFormVoreinstellungen&>(dialog);
        settings.show();  // loads the stored values
        EXPECT_TRUE(waitUntil([&] { return settings.isActiveWindow(); }, 5000));
        auto* server = control<QRadioButton>(settings, "RadioDBServer");
        auto* host = control<QLineEdit>(settings, "EditDBHostname");
        EXPECT_TRUE(control<QRadioButton>(settings, "RadioDBIntern")->isChecked());
        EXPECT_FALSE(host->isEnabled());
        // On the button's circle: the empty rest of its row takes no click.
        input.click(server, QPoint(8, server->height() / 2));
        EXPECT_TRUE(waitUntil([&] { return server->isChecked() && host->isEnabled(); }, 5000));
        input.click(host);
        EXPECT_TRUE(waitUntil([&] { return host->hasFocus(); }, 5000));
        for (const char* key : {"f", "o", "t", "o"})
            input.key(QString::fromLatin1(key));
        EXPECT_TRUE(waitUntil([&] { return host->text() == u"foto"; }, 5000));
        input.click(control<QPushButton>(settings, "btnOK"));
        EXPECT_TRUE(waitUntil([&] { return !settings.isVisible(); }, 5000));
        saved = settings.result() == QDialog::Accepted;
        return saved;
    });
    TForm1& form = *program.roster->Form1;
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow(); }, 10000));
    EXPECT_EQ(store.read(QStringLiteral("DBArt")), QStringLiteral("intern"));

    input.click(control<QPushButton>(form, "btnVoreinstellungen"));
    ASSERT_TRUE(waitUntil([&] { return saved; }, 10000));
    EXPECT_EQ(store.read(QStringLiteral("DBArt")), QStringLiteral("server"));
    EXPECT_EQ(store.read(QStringLiteral("DBHostname")), QStringLiteral("foto"));
}

}  // namespace
