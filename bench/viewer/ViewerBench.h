// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the viewer's benchmarks share: a 1920 x 1080 offscreen screen, the
// viewer and its navigation window wired as the roster wires them, and the
// step from the key press to the painted frame.

#include "AppState.h"
#include "BenchOptions.h"
#include "Helpers.h"
#include "PhotoGrid.h"
#include "QuietDesktop.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "ViewerImage.h"
#include "frmFotoanzeige.h"
#include "frmnavigation.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lumora::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The offscreen platform with one 1920 x 1080 screen; set before the
// application object reads the platform.
inline void useFullHdScreen(const QTemporaryDir& dir)
{
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                       "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})") < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(config));
        std::exit(1);
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

inline QString writePhoto(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

// The viewer and its navigation window over the main list, as the roster
// wires them, with read-ahead off unless a count is set. A file that is not
// a JPG is a RAW row, as the scan makes it.
struct Viewer {
    QuietDialogs dialogs;
    NoDesktop desktop;
    AppState app{dialogs, desktop};
    ReadAhead readAhead{app};
    PhotoGrid grid{
        QStringLiteral("StringGrid1"), app.fileliste, {{QStringLiteral("Mark"), 36, Qt::AlignCenter, {}}}};
    TFormFotoanzeige window{app, readAhead};
    TFormNavigation navigation{app, window};

    explicit Viewer(const std::vector<QString>& photos)
    {
        Roster::wireViewer(window, navigation);
        for (const QString& path : photos) {
            TBildrecord& e = app.fileliste.append();
            e.Path = path;
            e.FileName = path.section(u'/', -1);
            e.Kind = isJpg(path) ? FileKind::Jpg : FileKind::Raw;
            e.Orientation = 1;
        }
        grid.setRowCount(app.fileliste.count());
        app.bindActive(app.fileliste, &grid);
    }
    void open()
    {
        grid.setCurrentRow(1);
        window.show();
        while (window.isVisible() && window.visibleImage()->picture().isNull())
            QApplication::processEvents();
        if (!window.isVisible()) {
            std::fprintf(stderr, "the viewer could not show the first photo\n");
            std::exit(1);
        }
        window.repaint();
    }
    // One step forward, or back once the end is reached; the frame painted.
    void step()
    {
        const bool atEnd = grid.currentRow() >= app.fileliste.lastIndex();
        QTest::keyClick(&window, atEnd ? Qt::Key_Left : Qt::Key_Right);
        window.repaint();
    }
};

struct Row {
    const char* name;
    std::vector<double> ms;
    const char* target;
};

}  // namespace lumora::bench
