// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the full-screen viewer on 24-megapixel JPEGs at 1920 x 1080, from
// the key press (or mouse button) to the painted frame: every step ends with
// a synchronous repaint of the viewer, so the frame is really drawn. The
// reference is one tjDecompress2 of the same photo, measured in the same run
// and interleaved with the viewer's steps. Targets:
//   next photo, read ahead       median <= 16 ms and <= 0.15 x tjDecompress2
//   magnify, first on a photo    median <= 1.15 x tjDecompress2 (the read-ahead
//                                holds a photo at the screen's scale; magnified,
//                                the whole picture is decoded)
//   magnify again (ZoomFactor 2) median <= 16 ms
//   back to fit                  median <= 16 ms
//   next photo, not read ahead   median <= 1.15 x tjDecompress2
// Then it steps through 200 photos with N = 60 and the real read-ahead
// thread and reports the most decoded images held at once.
//
//   bench_viewer [--rounds N]
#include "TurboPhoto.h"
#include "ViewerBench.h"

#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lumora;
using bench::Clock;
using bench::msSince;
using bench::Row;
using bench::Viewer;

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    bench::useFullHdScreen(dir);
    QApplication application(argc, argv);
    const int rounds = bench::intOption(argc, argv, "--rounds", 15);
    if (QGuiApplication::primaryScreen()->geometry().size() != QSize(1920, 1080)) {
        std::fprintf(stderr, "the offscreen screen is not 1920 x 1080\n");
        return 1;
    }

    const QByteArray photo = bench::makePhoto(6000, 4000);
    std::vector<QString> photos;
    for (int i = 1; i <= 4; ++i)
        photos.push_back(bench::writePhoto(dir, QStringLiteral("IMG_%1.JPG").arg(i), photo));

    Row reference{"tjDecompress2 of the photo", {}, ""};
    Row readAhead{"next photo, read ahead", {}, "<= 16 ms, <= 0.15x"};
    Row magnify{"magnify, first on a photo", {}, "<= 1.15x"};
    Row magnifyAgain{"magnify again (ZoomFactor 2)", {}, "<= 16 ms"};
    Row fit{"back to fit", {}, "<= 16 ms"};
    Row onDemand{"next photo, not read ahead", {}, "<= 1.15x"};

    Viewer viewer(photos);
    // Read ahead: every photo decoded, as the thread leaves them.
    for (int i = 1; i <= viewer.app.fileliste.lastIndex(); ++i)
        viewer.readAhead.readFoto(i);
    viewer.open();
    ViewerImage* image = viewer.window.visibleImage();
    const QPoint centre = viewer.window.screenFit().fitted().center() - image->pos();
    viewer.window.setFocus();
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        if (!bench::decodePlain(photos.front()))
            return 1;
        reference.ms.push_back(msSince(start));

        start = Clock::now();
        viewer.step();
        readAhead.ms.push_back(msSince(start));

        // The wheel set ZoomFactor 2 before the first round; the press is
        // where the mouse is, the release where it went (the centre).
        if (r == 0) {
            QWheelEvent down(QPointF(960, 540), QPointF(960, 540), {}, QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(image, &down);
        }
        for (Row* row : {&magnify, &magnifyAgain}) {
            start = Clock::now();
            QTest::mousePress(image, Qt::LeftButton, {}, centre);
            viewer.window.repaint();
            row->ms.push_back(msSince(start));
            start = Clock::now();
            QTest::mouseRelease(image, Qt::LeftButton, {}, image->mapFromParent(QPoint(960, 540)));
            viewer.window.repaint();
            fit.ms.push_back(msSince(start));
        }
        if (image->size() != viewer.window.screenFit().fitted().size()) {
            std::fprintf(stderr, "the picture did not go back to its fitted size\n");
            return 1;
        }
    }
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        if (!bench::decodePlain(photos.front()))
            return 1;
        reference.ms.push_back(msSince(start));
        viewer.readAhead.FreeAllImages();  // nothing read ahead: the step decodes
        start = Clock::now();
        viewer.step();
        onDemand.ms.push_back(msSince(start));
    }
    viewer.window.hide();

    const double referenceMedian = bench::median(reference.ms);
    std::printf("24-megapixel JPEGs at 1920 x 1080, %d rounds (offscreen, synchronous repaint):\n", rounds);
    std::printf("  %-30s %10s %12s   %s\n", "", "median", "ratio", "target");
    for (const Row* row : {&reference, &readAhead, &magnify, &magnifyAgain, &fit, &onDemand})
        std::printf("  %-30s %7.1f ms %10.3fx   %s\n", row->name, bench::median(row->ms),
                    bench::median(row->ms) / referenceMedian, row->target);

    // Memory: 200 photos, N = 60, the real thread, stepping as a user does.
    QImage small(1200, 800, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    const QString smallPath = dir.filePath(QStringLiteral("small.jpg"));
    small.save(smallPath, "JPG");
    std::vector<QString> many;
    for (int i = 1; i <= 200; ++i) {
        const QString path = dir.filePath(QStringLiteral("S_%1.JPG").arg(i, 3, 10, QLatin1Char('0')));
        QFile::copy(smallPath, path);
        many.push_back(path);
    }
    Viewer stepping(many);
    stepping.app.settings.AnzahlBilderVorlesen = 60;
    int mostHeld = 0;
    int widestRange = 0;
    const auto count = [&] {
        int held = 0;
        for (int i = 1; i <= stepping.app.fileliste.lastIndex(); ++i)
            held += stepping.app.fileliste[i].ImageLoaded ? 1 : 0;
        mostHeld = std::max(mostHeld, held);
        widestRange = std::max(
            widestRange, stepping.readAhead.threadRange().max - stepping.readAhead.threadRange().min + 1);
    };
    QObject::connect(&stepping.readAhead, &ReadAhead::showStatus, &stepping.window, count);
    stepping.open();
    stepping.window.setFocus();
    for (int i = 1; i < 200; ++i) {
        stepping.step();
        count();
        QApplication::processEvents();
    }
    stepping.readAhead.StopThread();
    std::printf(
        "Stepping through 200 photos with N = 60: at most %d decoded images held; "
        "widest read-ahead range %d rows (+1 read on demand)\n",
        mostHeld, widestRange);
    return 0;
}
