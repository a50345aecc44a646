// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every window of the roster offscreen into PNG files, so that anyone
// can look at what the program shows without a display. Questions are
// answered by a script, so no modal window blocks the run.
#include "AppState.h"
#include "CoreTexts.h"
#include "DatabaseKind.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "Marks.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "ScriptedDialogs.h"
#include "PhotoGrid.h"
#include "Settings.h"
#include "frmFotoanzeige.h"
#include "frmHauptfenster.h"
#include "frmFilter.h"
#include "frmReorg.h"
#include "frmkeywordsuche.h"
#include "frmSynchronisieren.h"
#include "frmnavigation.h"
#include "Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <cstdio>

using namespace lumora;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: lumora-screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    const QString folder = arguments[1];
    QDir().mkpath(folder);

    // A small card of a day's shooting, so the main window shows a scanned
    // list with its preview and metadata.
    QTemporaryDir card;
    QTemporaryDir archive;
    const QColor colours[] = {QColor(200, 120, 60), QColor(60, 140, 200), QColor(90, 170, 90)};
    for (int i = 1; i <= 6; ++i) {
        // The fourth photo was taken upright.
        const camera::Shot shot{
            QStringLiteral("2024:06:01 10:%1:00").arg(i * 7, 2, 10, QLatin1Char('0')).toStdString(), "Canon",
            static_cast<std::uint16_t>(i == 4 ? 6 : 1)};
        const QString stem = QStringLiteral("DCIM/IMG_%1").arg(i, 4, 10, QLatin1Char('0'));
        camera::put(
            QDir(card.path()), stem + ".JPG",
            camera::cameraJpg(shot, camera::noiseJpeg(160, 120, static_cast<quint32>(i)), colours[i % 3]));
        if (i % 2)
            camera::put(QDir(card.path()), stem + ".CR2", camera::cameraRaw(shot));
    }
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM"))},
                 {QStringLiteral("Zielpfad"), archive.path()},
                 {QStringLiteral("Prefix"), QStringLiteral("Hochzeit")},
                 {QStringLiteral("ImportFormat"), QStringLiteral("ALLE")},
                 {QStringLiteral("ExifAnzeigen"), QStringLiteral("1")},
                 {QStringLiteral("ErsteSchritte"), QStringLiteral("N")},
                 // The keyword window's update area, filled as a user left it.
                 {QStringLiteral("Bilderordner"), archive.path()},
                 {QStringLiteral("Ordner"), QStringLiteral("urlaub")},
                 {QStringLiteral("Unterordner2"), QStringLiteral("1")},
                 {QStringLiteral("DuplikateVermeiden"), QStringLiteral("1")}});

    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app(dialogs, shell);
    ReadAhead readAhead(app);
    Roster roster(app, readAhead);
    roster.Form1->show();
    roster.Form1->grid().setCurrentRow(3);

    int failures = 0;
    const auto render = [&](QWidget* window, const QString& name) {
        window->show();
        QApplication::processEvents();
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!window->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
    };
    for (int i = 0; i < Roster::kCount; ++i) {
        QWidget* window = roster.window(i);
        render(window, QStringLiteral("%1-%2")
                           .arg(i + 1, 2, 10, QLatin1Char('0'))
                           .arg(QString::fromLatin1(window->metaObject()->className())
                                    .section(QStringLiteral("::"), -1)));
        if (i > 0)
            window->hide();
    }

    // The main window and the settings dialog again at 1920 x 1080, to show
    // that a maximised window uses its space and cuts no caption; then the
    // main window with its preview enlarged.
    roster.Form1->resize(1920, 1080);
    render(roster.Form1, QStringLiteral("main-maximised"));
    roster.window(1)->resize(1920, 1080);
    render(roster.window(1), QStringLiteral("settings-maximised"));
    roster.window(1)->hide();
    control<QPushButton>(roster.Form1, "btnGross")->click();
    render(roster.Form1, QStringLiteral("main-gross"));

    // The reorganisation of a culled shoot: two masters are left, so the
    // companions of the other shots are listed in red for deletion.
    const QDir shoot(archive.filePath(QStringLiteral("2024-06-01-Hochzeit")));
    for (int i = 1; i <= 4; ++i) {
        const QString stem = QStringLiteral("Hochzeit-%1").arg(i, 4, 10, QLatin1Char('0'));
        const camera::Shot shot{
            QStringLiteral("2024:06:01 10:%1:00").arg(i * 7, 2, 10, QLatin1Char('0')).toStdString()};
        if (i % 2)
            camera::put(shoot, stem + ".JPG",
                        camera::cameraJpg(shot, camera::noiseJpeg(160, 120, static_cast<quint32>(i)),
                                          colours[i % 3]));
        camera::put(shoot, QStringLiteral("raw/") + stem + ".CR2", camera::cameraRaw(shot));
        camera::put(shoot, QStringLiteral("jpg/") + stem + ".JPG", camera::cameraJpg(shot));
    }
    // Its preview box follows the main window's.
    control<QCheckBox>(roster.Form1, "CheckVorschauAnzeigen")->setChecked(true);
    roster.FormReorg->showWithMasterFolder(shoot.path());
    render(roster.FormReorg, QStringLiteral("reorg-list"));
    roster.FormReorg->hide();

    // The synchronisation window with a second camera whose clock ran an
    // hour ahead: shifted back, its photos fall between those of the card.
    QTemporaryDir card2;
    for (int i = 1; i <= 4; ++i) {
        const camera::Shot shot{
            QStringLiteral("2024:06:01 11:%1:30").arg(i * 10, 2, 10, QLatin1Char('0')).toStdString(),
            "Nikon"};
        camera::put(QDir(card2.path()), QStringLiteral("DSC_%1.JPG").arg(i, 4, 10, QLatin1Char('0')),
                    camera::cameraJpg(shot, camera::noiseJpeg(160, 120, static_cast<quint32>(10 + i)),
                                      colours[(i + 1) % 3]));
    }
    TFormSynchronisieren& sync = *roster.FormSynchronisieren;
    control<QLineEdit>(sync, "editQuellpfad1")->setText(card.filePath(QStringLiteral("DCIM")));
    control<QLineEdit>(sync, "editQuellpfad2")->setText(card2.path());
    control<QLineEdit>(sync, "editPrefix")->setText(QStringLiteral("Hochzeit"));
    {
        // A click on the direction label turns it from "+" to "-".
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(control<QLabel>(sync, "LabelRichtung"), &release);
    }
    control<QLineEdit>(sync, "EditH")->setText(QStringLiteral("1"));
    sync.resize(1500, 900);
    render(&sync, QStringLiteral("sync-list"));
    sync.hide();
    control<QPushButton>(roster.Form1, "btnGross")->click();

    // The viewer over the card: a landscape photo, then the upright one with
    // the metadata overlay, then with the navigation window over it.
    TFormFotoanzeige* viewer = roster.FormFotoanzeige;
    TFormNavigation* navigation = roster.FormNavigation;
    const auto rowOf = [&](const QString& fileName) {
        for (int row = 1; row <= app.fileliste.lastIndex(); ++row)
            if (app.fileliste[row].FileName == fileName)
                return row;
        return 1;
    };
    const auto renderViewer = [&](const QString& fileName, bool overlay, bool withNavigation,
                                  const QString& name) {
        QApplication::setActiveWindow(roster.Form1);
        QApplication::processEvents();
        roster.Form1->grid().setCurrentRow(rowOf(fileName));
        viewer->show();
        QApplication::processEvents();
        if (overlay != viewer->exifOverlayVisible())
            viewer->ToggleExifOverlay();
        QPixmap shot = viewer->grab();
        if (withNavigation) {
            navigation->show();
            QApplication::processEvents();
            QPainter painter(&shot);
            painter.drawPixmap(navigation->geometry().topLeft() - viewer->geometry().topLeft(),
                               navigation->grab());
        }
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!shot.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        navigation->hide();
        viewer->hide();
    };
    // The landscape photo carries "M", so that its indicator shows.
    roster.Form1->grid().setCurrentRow(rowOf(QStringLiteral("IMG_0002.JPG")));
    ToggleMark(app, PhotoMark::Keep);
    renderViewer(QStringLiteral("IMG_0002.JPG"), false, false, QStringLiteral("viewer-landscape"));
    renderViewer(QStringLiteral("IMG_0004.JPG"), false, false, QStringLiteral("viewer-portrait"));
    renderViewer(QStringLiteral("IMG_0004.JPG"), true, false, QStringLiteral("viewer-overlay"));
    renderViewer(QStringLiteral("IMG_0002.JPG"), true, true, QStringLiteral("viewer-navigation"));

    // With the private database server of scripts/test-db: the keyword
    // window with the reorganised shoot found, and the filter dialog filled.
    if (const QString host = qEnvironmentVariable("LUMORA_TEST_DB_HOST"); !host.isEmpty()) {
        const DbLogin login{host.toStdString(), qEnvironmentVariable("LUMORA_TEST_DB_NAME").toStdString(),
                            qEnvironmentVariable("LUMORA_TEST_DB_USER").toStdString(),
                            qEnvironmentVariable("LUMORA_TEST_DB_PASSWORD").toStdString()};
        DbConnection admin;
        admin.open(login);
        QFile schema(QStringLiteral(LUMORA_SOURCE_DIR "/sql/fotos.sql"));
        schema.open(QIODevice::ReadOnly);
        admin.execute(schema.readAll().toStdString());
        admin.execute("truncate table fotos");
        admin.commit();
        app.store.write({{QStringLiteral("DBArt"), databaseKindText(DatabaseKind::Server)},
                         {QStringLiteral("DBHostname"), QString::fromStdString(login.host)},
                         {QStringLiteral("DBName"), QString::fromStdString(login.database)},
                         {QStringLiteral("DBUserName"), QString::fromStdString(login.user)},
                         {QStringLiteral("DBPassword"), QString::fromStdString(login.password)},
                         {QStringLiteral("Ordner"), QString()}});
        TFormKeywordsuche& keywords = *roster.FormKeywordsuche;
        keywords.show();
        QApplication::processEvents();
        control<QLineEdit>(keywords, "EditBilderordner")->setText(shoot.path());
        control<QCheckBox>(keywords, "CheckUnterordner2")->setChecked(true);
        keywords.btnDBUpdateClick();
        admin.execute("update fotos set Keyword = if(Filename like '%1.%', 'Berg', 'Bergsee'), Rating = '4'");
        admin.commit();
        keywords.SGAuswahlLaden();
        control<QLineEdit>(keywords, "EditKeywordTeil")->setText(QStringLiteral("Berg"));
        keywords.btnSuchenClick();
        keywords.grid().setCurrentRow(1);
        ToggleMark(app, PhotoMark::Keep);
        keywords.grid().setCurrentRow(2);
        ToggleMark(app, PhotoMark::Delete);
        render(&keywords, QStringLiteral("keyword-results"));
        keywords.hide();

        TFormFilter& filter = *roster.FormFilter;
        control<QComboBox>(filter, "ComboMake")->setCurrentText(QStringLiteral("Canon"));
        control<QRadioButton>(filter, "RadioBreiteGroesser")->setChecked(true);
        control<QLineEdit>(filter, "EditBreite")->setText(QStringLiteral("4000"));
        control<QLineEdit>(filter, "EditISO")->setText(QStringLiteral("400"));
        control<QRadioButton>(filter, "RadioSortierung2")->setChecked(true);
        render(&filter, QStringLiteral("filter-filled"));
        filter.hide();
    }
    return failures == 0 ? 0 : 1;
}
