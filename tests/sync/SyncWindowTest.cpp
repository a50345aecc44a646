// SPDX-License-Identifier: GPL-3.0-or-later
// The synchronisation window run modally with the real message and progress
// windows, over two camera folders whose metadata exiftool wrote: the user
// types the folders, measures the offset with the wizard, applies it and
// copies, clicking and pressing keys as a user does.
#include "AppState.h"
#include "CameraFiles.h"
#include "Controls.h"
#include "DemoCard.h"
#include "Exiftool.h"
#include "FakeDesktopShell.h"
#include "QtDialogs.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "SyncCopy.h"
#include "SyncDate.h"
#include "SyncGrid.h"
#include "SyncTexts.h"
#include "TempHome.h"
#include "frmProgress.h"
#include "frmSynchronisieren.h"
#include "msg.h"
#include "msgTimed.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using namespace lumora;

namespace {

// Writes bytes to path in binary mode, replacing any existing file.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TheSyncWindow : public ::testing::Test {
protected:
    // Camera 1 shows the right time; camera 2 runs 40 min 30 s ahead. The
    // first photos of both were taken at the same moment.
    static void SetUpTestSuite()
    {
        // Without exiftool, cards stays null and SetUp skips every test in the suite.
        if (!exiftool::find())
            return;
        // Built once per suite and shared. Copies go to each test's own archive folder, so the
        // tests only read these cards.
        cards = new QTemporaryDir;
        const std::string root = cards->path().toStdString();
        const std::string thumbnail = root + "/thumb.jpg";
        writeFile(thumbnail, makeCameraJpeg(160, 120, 5));
        // Camera two minus 40:30 gives DSC_0001 13:22:10, the same as IMG_0001. DSC_0002 becomes
        // 13:34:30 and DSC_0003 13:39:30, which places them between IMG_0002 at 13:30 and IMG_0003
        // at 13:41.
        const struct {
            const char* file;
            const char* date;
        } shots[] = {
            {"/k1/IMG_0001.JPG", "2019:05:04 13:22:10"}, {"/k1/IMG_0002.JPG", "2019:05:04 13:30:00"},
            {"/k1/IMG_0003.JPG", "2019:05:04 13:41:00"}, {"/k2/DSC_0001.JPG", "2019:05:04 14:02:40"},
            {"/k2/DSC_0002.JPG", "2019:05:04 14:15:00"}, {"/k2/DSC_0003.JPG", "2019:05:04 14:20:00"}};
        QDir(cards->path()).mkpath("k1");
        QDir(cards->path()).mkpath("k2");
        // Each photo gets a different seed for its pixel content. The 160×120 thumb.jpg is
        // embedded into each one through thumbnailFile.
        unsigned seed = 1;
        for (const auto& shot : shots) {
            const std::string path = root + shot.file;
            writeFile(path, makeCameraJpeg(640, 480, seed++));
            CameraSettings camera;
            camera.make = "Canon";
            camera.model = "EOS";
            camera.dateTimeOriginal = shot.date;
            camera.thumbnailFile = thumbnail;
            std::vector<std::string> args = exiftoolWriteArgs(camera);
            args.insert(args.end(), {"-overwrite_original", path});
            exiftool::run(args);
        }
    }
    static void TearDownTestSuite()
    {
        delete cards;
        cards = nullptr;
    }

    void SetUp() override
    {
        if (!cards)
            GTEST_SKIP() << "exiftool is not installed";
        // The folder format uses a prefix that no test types in. The target folder is therefore
        // today's date followed by a bare separator, as the copy test expects.
        app.settings.TargetRoot = archive.path();
        app.settings.Datumformat = QStringLiteral("YYYY-MM-DD");
        app.settings.Ordnerformat = QStringLiteral("Importdatum-Prefix");
        app.settings.Fileformat = QStringLiteral("Prefix-Nummer");
        app.settings.Nummerformat = QStringLiteral("0000");
        app.settings.Separator = QStringLiteral("-");
        app.settings.ExifDatumAendern = true;
        app.logs.StartProgramLog();
        // Messages go to the real message, timed message and progress windows, so Return must
        // really reach them.
        dialogs.setWindows(nullptr, &msg, &msgTimed, &progress);
        // Every message and question is answered the way a user does:
        // Return on it, which takes "OK" or "Weiter".
        QObject::connect(&answerer, &QTimer::timeout, [this] { answerWithReturn(); });
        // Polls every 10 ms for a modal message to answer.
        answerer.start(10);
    }
    void TearDown() override { answerer.stop(); }

    // Answers only a visible modal widget other than the sync window. It records the text and the
    // enabled state once per message, on its first try, then presses Return on the focused widget.
    // If the message is still open after more than 300 tries (roughly 3 s at 10 ms), it records a
    // failure and closes a dialog with result 0.
    void answerWithReturn()
    {
        QWidget* message = QApplication::activeModalWidget();
        if (!message || message == &form || !message->isVisible())
            return;
        if (tries++ == 0) {
            if (auto* m = qobject_cast<TFormMSG*>(message))
                messages << control<QPlainTextEdit>(m, "Memo1")->toPlainText();
            else if (auto* box = qobject_cast<QMessageBox*>(message))
                messages << box->text();
            messageWasEnabled << message->isEnabled();
        }
        QTest::keyClick(message->focusWidget() ? message->focusWidget() : message, Qt::Key_Return);
        if (!message->isVisible()) {
            tries = 0;
        } else if (tries > 300) {
            ADD_FAILURE() << "the message did not take Return";
            if (auto* dialog = qobject_cast<QDialog*>(message))
                dialog->done(0);
            tries = 0;
        }
    }

    // Runs the window modally, as the main window does, with script run
    // inside; true when the window closed by itself after a copy.
    bool runWindow(const std::function<void()>& script)
    {
        QTimer::singleShot(0, [&] {
            script();
            if (form.isVisible())
                QTest::mouseClick(control<QPushButton>(form, "btnClose"), Qt::LeftButton);
        });
        return dialogs.runModal(form);
    }

    // selectAll makes the typed text replace the old path. Return triggers the field's handling,
    // which rebuilds the list, as the log lines show.
    void type(const char* edit, const QString& text)
    {
        auto* field = control<QLineEdit>(form, edit);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void chooseSources()
    {
        type("editQuellpfad1", cards->filePath("k1"));
        type("editQuellpfad2", cards->filePath("k2"));
    }
    SyncGridModel& model() { return *qobject_cast<SyncGridModel*>(form.grid().model()); }
    // After reporting a missing row it returns 0, so the script keeps running instead of indexing
    // out of range.
    int rowOf(const QString& fileName)
    {
        for (int r = 0; r < model().rowCount(); ++r)
            if (model().photo(r).FileName == fileName)
                return r;
        ADD_FAILURE() << "no row for " << fileName.toStdString();
        return 0;
    }
    // scrollTo first, so the row's visualRect lies inside the viewport where the click lands.
    void clickRow(int row)
    {
        QTableView& grid = form.grid();
        const QModelIndex index = model().index(row, SyncGridModel::Filename);
        grid.scrollTo(index);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    }
    // The direction label and the day, hour, minute and second fields joined by spaces, for
    // example "- 0 00 40 30".
    QString offsetShown()
    {
        return QStringList(
                   {control<QLabel>(form, "LabelRichtung")->text(), control<QLineEdit>(form, "EditT")->text(),
                    control<QLineEdit>(form, "EditH")->text(), control<QLineEdit>(form, "EditM")->text(),
                    control<QLineEdit>(form, "EditS")->text()})
            .join(u' ');
    }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static inline QTemporaryDir* cards = nullptr;
    TempHome home;
    QTemporaryDir archive;
    QtDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    TFormMSG msg;
    TFormMsgTimed msgTimed;
    // Members are built in declaration order, so app exists before progress and form take it, and
    // they are destroyed in reverse.
    TFormProgress progress{app};
    TFormSynchronisieren form{app};
    QTimer answerer;
    int tries = 0;
    QStringList messages;
    QList<bool> messageWasEnabled;
};

TEST_F(TheSyncWindow, measuresTheOffsetWithTheWizardAndCopiesWithTheCorrectedDates)
{
    QString wizardOffset, sortedNames;
    const bool closed = runWindow([&] {
        chooseSources();
        ASSERT_EQ(model().rowCount(), 6);
        QTest::mouseClick(control<QPushButton>(form, "btnSyncwizzard"), Qt::LeftButton);
        // The first click is on a source-two photo, which the wizard rejects with a message. It
        // then waits for a source-one photo followed by its source-two match.
        clickRow(rowOf("DSC_0001.JPG"));  // not source 1: the wizard waits on
        clickRow(rowOf("IMG_0001.JPG"));
        clickRow(rowOf("DSC_0001.JPG"));
        wizardOffset = offsetShown();
        QTest::mouseClick(control<QPushButton>(form, "ButtonDatum"), Qt::LeftButton);
        QStringList names;
        for (int r = 0; r < model().rowCount(); ++r)
            names << model().photo(r).FileName;
        sortedNames = names.join(u' ');
        QTest::mouseClick(control<QPushButton>(form, "btnSync"), Qt::LeftButton);
    });

    EXPECT_TRUE(closed);
    // Minus direction, 0 days, 0 hours, 40 minutes and 30 seconds: 14:02:40 minus 13:22:10, the
    // difference between the two first photos.
    EXPECT_EQ(wizardOffset, QStringLiteral("- 0 00 40 30"));
    EXPECT_EQ(
        sortedNames,
        QStringLiteral("DSC_0001.JPG IMG_0001.JPG IMG_0002.JPG DSC_0002.JPG DSC_0003.JPG IMG_0003.JPG"));
    // Five messages are answered in total. Only the rejection and the final count are checked by
    // text.
    ASSERT_EQ(messages.size(), 5) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages[1], QStringLiteral("Dies ist kein Bild aus Quelle 1"));
    EXPECT_EQ(messages[4], QStringLiteral("6 Bilder wurden kopiert / synchronisiert"));
    EXPECT_EQ(messageWasEnabled, QList<bool>(5, true));

    const SyncList& list = form.syncliste();
    for (std::size_t i = 1; i < list.size(); ++i) {
        const SyncRecord& e = list[i];
        const QString copy = e.TargetDir + u'/' + e.TargetName;
        SCOPED_TRACE(copy.toStdString());
        // No prefix is typed, so the folder is the archive path, today's date and a trailing
        // hyphen.
        EXPECT_EQ(e.TargetDir, archive.path() + u'/' + QDate::currentDate().toString("yyyy-MM-dd") + u'-');
        // -s3 prints only the value, followed by a newline.
        const std::string date =
            exiftool::run({"-s3", "-DateTimeOriginal", QFile::encodeName(copy).toStdString()});
        // With ExifDatumAendern set, source one is copied byte for byte with its date kept. Source
        // two's copy gets NewDate written as DateTimeOriginal.
        if (e.Source == SyncSource::One) {
            EXPECT_EQ(bytes(copy), bytes(e.FullPath));
            EXPECT_EQ(date, e.AufnahmedatumZeit.toStdString() + "\n");
        } else {
            EXPECT_EQ(date, e.NewDate.toStdString() + "\n");
        }
    }
    // The program log holds the list's two lines: a rebuild at the opening
    // (no source 1 yet, so no list to fill), one per typed folder, and the
    // new dates of the button.
    app.logs.CloseProgramLog();
    QFile log(app.logs.programLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              QStringLiteral("Syncliste Erstellen START\r\nSyncliste Erstellen START\r\nsyncliste FUELLEN\r\n"
                             "Syncliste Erstellen START\r\nsyncliste FUELLEN\r\nsyncliste FUELLEN\r\n"));
    // DSC_0001 ties with IMG_0001 at 13:22:10 and still comes first, at index 1.
    const SyncRecord& shifted = list[1];
    EXPECT_EQ(shifted.FileName, QStringLiteral("DSC_0001.JPG"));
    EXPECT_EQ(shifted.NewDate, QStringLiteral("2019:05:04 13:22:10"));
}

TEST_F(TheSyncWindow, stopsTheCopyWhenTheUserClicksAbbruchWhileTheWindowIsDisabled)
{
    bool clicked = false;
    bool windowDisabledAtClick = false;
    QTimer clicker;
    // Clicks once, only while copying is under way. The progress window must be visible, its bar
    // at 2 or more and its label showing the copy text, so at least one file has already been
    // copied.
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (clicked || !progress.isVisible() ||
            control<QProgressBar>(progress, "ProgressBar1")->value() < 2 ||
            !control<QLabel>(progress, "Label1")->text().startsWith(sync::kBilderWerdenKopiert))
            return;
        clicked = true;
        windowDisabledAtClick = !form.isEnabled();
        // Through the window system, as a real click comes: a window that
        // a modal window blocks does not get it.
        auto* abbruch = control<QPushButton>(progress, "btnAbbruch");
        QTest::mouseClick(progress.windowHandle(), Qt::LeftButton, {},
                          abbruch->mapTo(&progress, abbruch->rect().center()));
    });
    bool enabledAfter = false;
    const bool closed = runWindow([&] {
        chooseSources();
        clicker.start(0);
        QTest::mouseClick(control<QPushButton>(form, "btnSync"), Qt::LeftButton);
        clicker.stop();
        enabledAfter = form.isEnabled();
    });

    // The window does not close itself after an abort, and the only message is the abort message.
    // The window is enabled again and the progress window is hidden.
    EXPECT_FALSE(closed);
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(windowDisabledAtClick);
    EXPECT_EQ(messages, QStringList{sync::kSyncAbgebrochen});
    EXPECT_EQ(messageWasEnabled, QList<bool>{true});
    EXPECT_TRUE(enabledAfter);
    EXPECT_FALSE(progress.isVisible());
    const QString root = archive.path() + u'/' + QDate::currentDate().toString("yyyy-MM-dd") + u'-';
    const qsizetype copied = QDir(root).entryList(QDir::Files).size();
    // Some files are copied but not all six: at least two before the click and fewer than the full
    // set.
    EXPECT_GE(copied, 2);
    EXPECT_LT(copied, 6);
}

// Target names from the import date and a running number, in the archive.
void numberedIntoDateFolders(AppState& app, const QString& archive)
{
    app.settings.TargetRoot = archive;
    app.settings.Datumformat = QStringLiteral("YYYY-MM-DD");
    app.settings.Ordnerformat = QStringLiteral("Importdatum");
    app.settings.Fileformat = QStringLiteral("Nummer");
    app.settings.Nummerformat = QStringLiteral("000");
}

// The list's state as the window shows it: the source 1 field's colour,
// the title of the new date column and whether "Synchronisieren" is offered.
TEST(TheSyncWindowsList, marksAMissingSourceAndAPhotoWithoutDateAndOffersNoCopy)
{
    TempHome home;
    QTemporaryDir card1, card2, archive;
    camera::put(QDir(card1.path()), "IMG_0001.JPG", camera::cameraJpg({"2019:05:04 10:00:00"}));
    camera::put(QDir(card2.path()), "DSC_0001.JPG", camera::cameraJpg({""}));
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app(dialogs, shell);
    numberedIntoDateFolders(app, archive.path());
    TFormSynchronisieren form(app);
    auto* source1 = control<QLineEdit>(form, "editQuellpfad1");
    auto* sync = control<QPushButton>(form, "btnSync");
    // Returns source one's field colour, the new-date header text and its colour, whether btnSync
    // is enabled, and the row count.
    const auto state = [&] {
        const QAbstractItemModel& model = *form.grid().model();
        return QStringList({source1->palette().color(QPalette::Base).name(),
                            model.headerData(SyncGridModel::NeuesDatum, Qt::Horizontal).toString(),
                            model.headerData(SyncGridModel::NeuesDatum, Qt::Horizontal, Qt::ForegroundRole)
                                .value<QColor>()
                                .name(),
                            sync->isEnabled() ? "btnSync an" : "btnSync aus",
                            QString::number(model.rowCount())});
    };

    form.show();
    // Without source one, the field turns pink, the header reads "Fehler" in red, copying is off
    // and the grid is empty.
    EXPECT_EQ(state(), QStringList({"#e9b6b6", "Fehler", "#ff0000", "btnSync aus", "0"}));

    source1->setText(card1.path());
    // Called directly rather than by typing Return, so no message window is needed.
    form.synclisteErstellen();
    EXPECT_EQ(state(), QStringList({"#a2e0f0", "Datum", "#000000", "btnSync an", "1"}));

    control<QLineEdit>(form, "editQuellpfad2")->setText(card2.path());
    form.synclisteErstellen();
    // The undated source-two photo turns the header back to "Fehler" and blocks copying. It sorts
    // first, at index 1, with kUnbekannt.
    EXPECT_EQ(state(), QStringList({"#a2e0f0", "Fehler", "#ff0000", "btnSync aus", "2"}));
    EXPECT_EQ(form.syncliste()[1].NewDate, sync::kUnbekannt);
    form.close();
}

// One folder chosen as both sources: each photo would be copied twice to
// one name. The list says so and offers no copy until the names differ.
TEST(TheSyncWindowsList, showsPhotosThatWouldGetOneTargetAsAnErrorAndOffersNoCopy)
{
    TempHome home;
    QTemporaryDir card, archive;
    const QString first =
        camera::put(QDir(card.path()), "IMG_0001.JPG", camera::cameraJpg({"2019:05:04 10:00:00"}));
    camera::put(QDir(card.path()), "IMG_0002.JPG", camera::cameraJpg({"2019:05:04 10:00:05"}));
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app(dialogs, shell);
    numberedIntoDateFolders(app, archive.path());
    TFormSynchronisieren form(app);
    auto* sync = control<QPushButton>(form, "btnSync");
    const auto state = [&] {
        const QAbstractItemModel& model = *form.grid().model();
        QStringList texts({model.headerData(SyncGridModel::NeuesDatum, Qt::Horizontal).toString(),
                           sync->isEnabled() ? "btnSync an" : "btnSync aus"});
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, SyncGridModel::Filename).data().toString() + u' ' +
                         model.index(row, SyncGridModel::Zielname)
                             .data(Qt::BackgroundRole)
                             .value<QColor>()
                             .name();
        return texts;
    };
    form.show();
    control<QLineEdit>(form, "editQuellpfad1")->setText(card.path());
    control<QLineEdit>(form, "editQuellpfad2")->setText(card.path());
    dialogs.shown.clear();
    form.synclisteErstellen();

    // All four Zielname cells are coloured as errors. Only one message names the first clashing
    // pair: IMG_0001 from both sources, with target "001.JPG".
    EXPECT_EQ(state(), QStringList({"Fehler", "btnSync aus", "IMG_0001.JPG #e9b6b6", "IMG_0001.JPG #e9b6b6",
                                    "IMG_0002.JPG #e9b6b6", "IMG_0002.JPG #e9b6b6"}));
    const SyncRecord& photo = form.syncliste()[1];
    EXPECT_EQ(dialogs.shown,
              QStringList{QStringLiteral("Zwei Fotos bekämen dasselbe Ziel \"%1\": \"%2\" und "
                                         "\"%2\". Ist derselbe Ordner als Quelle 1 und Quelle 2 "
                                         "gewählt? Synchronisieren ist erst möglich, wenn jedes "
                                         "Foto ein eigenes Ziel hat.")
                              .arg(photo.TargetDir + "/001.JPG", first)});
    EXPECT_EQ(form.grid()
                  .model()
                  ->headerData(SyncGridModel::NeuesDatum, Qt::Horizontal, Qt::ForegroundRole)
                  .value<QColor>(),
              QColor(Qt::red));

    // Source 2 shifted behind source 1: every photo gets a name of its own.
    control<QLineEdit>(form, "EditS")->setText("10");
    dialogs.shown.clear();
    QTest::mouseClick(control<QPushButton>(form, "ButtonDatum"), Qt::LeftButton);
    EXPECT_EQ(state(), QStringList({"Datum", "btnSync an", "IMG_0001.JPG #a2e0f0", "IMG_0002.JPG #a2e0f0",
                                    "IMG_0001.JPG #cfddad", "IMG_0002.JPG #cfddad"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    form.close();
}

// The direction label turns with each click, and the new dates follow the
// direction it shows.
TEST(TheSyncWindowsDirection, turnsWithAClickOnItsLabelAndShiftsSourceTwoThatWay)
{
    TempHome home;
    QTemporaryDir card1, card2, archive;
    camera::put(QDir(card1.path()), "IMG_0001.JPG", camera::cameraJpg({"2019:05:04 10:00:00"}));
    camera::put(QDir(card2.path()), "DSC_0001.JPG", camera::cameraJpg({"2019:05:04 10:30:00"}));
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app(dialogs, shell);
    numberedIntoDateFolders(app, archive.path());
    TFormSynchronisieren form(app);
    form.show();
    control<QLineEdit>(form, "editQuellpfad1")->setText(card1.path());
    control<QLineEdit>(form, "editQuellpfad2")->setText(card2.path());
    form.synclisteErstellen();
    control<QLineEdit>(form, "EditH")->setText("1");
    auto* label = control<QLabel>(form, "LabelRichtung");
    // Returns the label text and the NewDate of the first source-two photo after applying the
    // offset. The index-0 record has no FileName and is skipped.
    const auto clickAndShift = [&](bool clickLabel) {
        if (clickLabel)
            QTest::mouseClick(label, Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, "ButtonDatum"), Qt::LeftButton);
        for (const SyncRecord& e : form.syncliste())
            if (e.Source == SyncSource::Two && !e.FileName.isEmpty())
                return label->text() + u' ' + e.NewDate;
        return QString();
    };

    // The label starts as "+", so one hour is added: 10:30 becomes 11:30. Each click on the label
    // then flips the sign.
    EXPECT_EQ(clickAndShift(false), QStringLiteral("+ 2019:05:04 11:30:00"));
    EXPECT_EQ(clickAndShift(true), QStringLiteral("- 2019:05:04 09:30:00"));
    EXPECT_EQ(clickAndShift(true), QStringLiteral("+ 2019:05:04 11:30:00"));
    form.close();
}

// The new date cell's second line: the span to the other camera's preceding
// photo, with its sign.
TEST(TheSyncGridsDifference, showsTheSpanWithItsSignAndNothingForNone)
{
    // 90061 s is 1 day plus 3661 s, shown as "1 01:01:01". The sign is kept even below a day ("-0
    // 00:00:59"), and 0 shows nothing.
    const struct {
        std::int64_t seconds;
        const char* shown;
    } cases[] = {{0, ""},
                 {90061, "Differenz: 1 01:01:01"},
                 {-90061, "Differenz: -1 01:01:01"},
                 {-59, "Differenz: -0 00:00:59"}};
    for (const auto& c : cases) {
        SyncRecord photo;
        photo.Difference = c.seconds;
        EXPECT_EQ(differenceText(photo), QString::fromLatin1(c.shown)) << c.seconds;
    }
}

}  // namespace
