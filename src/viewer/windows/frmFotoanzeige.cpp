// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFotoanzeige.h"
#include "ui_frmFotoanzeige.h"

#include "AppState.h"
#include "GridSizing.h"
#include "Help.h"
#include "ImageLoader.h"
#include "PhotoDecode.h"
#include "Helpers.h"
#include "Marks.h"
#include "MetadataGrid.h"
#include "PhotoGrid.h"
#include "PhotoSteps.h"
#include "QtDialogs.h"
#include "ReadAhead.h"
#include "ViewerImage.h"
#include "WindowHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

namespace lumora {

namespace {
constexpr int kWheelStep = 120;  // one notch of a mouse wheel
constexpr int kZoomNoticeMs = 500;
constexpr int kEndNoticeMs = 1000;
// The notices at the two ends of the list.
const QString kLastPhotoReached = QStringLiteral("das letzte Bild (JPG) ist erreicht.");
const QString kFirstPhotoReached = QStringLiteral("das erste Bild (JPG) ist erreicht.");
}  // namespace

TFormFotoanzeige::TFormFotoanzeige(AppState& app, ReadAhead& readAhead) : app_(app), readAhead_(readAhead)
{
    ui = std::make_unique<Ui::TFormFotoanzeige>();
    ui->setupUi(this);
    LoadLumoraResources();
    setAutoFillBackground(true);
    ui->ImageHoch->hide();
    ui->SGExif->hide();
    ui->LabelSkalierung->hide();
    ui->LabelVorschau->hide();
    ui->LabelBeschaedigt->hide();
    // The overlay takes no clicks or keys, yet reads like an enabled grid.
    ui->SGExif->setFocusPolicy(Qt::NoFocus);
    ui->SGExif->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->SGExif->setSelectionMode(QAbstractItemView::NoSelection);
    QPalette overlay = ui->SGExif->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::WindowText})
        overlay.setColor(QPalette::Disabled, role, overlay.color(QPalette::Active, role));
    ui->SGExif->setPalette(overlay);
    for (ViewerImage* image : {ui->ImageQuer, ui->ImageHoch})
        image->installEventFilter(this);
    connect(&app_, &AppState::markIndicatorChanged, this, &TFormFotoanzeige::ShowMarkIndicator);
}

TFormFotoanzeige::~TFormFotoanzeige() = default;

// ---- show, activation, close -------------------------------------------------

void TFormFotoanzeige::setVisible(bool visible)
{
    const bool wasVisible = isVisible();
    // show(), showFullScreen() and the windows that open the viewer all come
    // through here.
    if (visible && !wasVisible) {
        // The first photo is read before the window shows: a photo that
        // cannot be read is reported above the window that asked, not above
        // an empty viewer, and without a photo to show the viewer stays away.
        unreadable_.clear();
        if (!readFirstPhoto())
            return;
        FormShow();
    }
    QWidget::setVisible(visible);
    if (visible != wasVisible)
        emit visibilityChanged(visible);
    if (!visible && wasVisible)
        FormClose();
}

QSize TFormFotoanzeige::screenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

void TFormFotoanzeige::FormShow()
{
    ZoomFactor = 1;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect(QPoint(), size());
    emit screenChosen(whole);
    // Full screen takes the place of the taskbar; the desktop keeps the
    // screen saver off meanwhile.
    app_.shell.hideTaskbar();
    if (screen) {
        winId();
        windowHandle()->setScreen(screen);
    }
    setGeometry(whole);
    setWindowState(windowState() | Qt::WindowFullScreen);
    photoPending_ = true;
    QMetaObject::invokeMethod(this, &TFormFotoanzeige::FormActivate, Qt::QueuedConnection);
}

void TFormFotoanzeige::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormFotoanzeige::FormActivate()
{
    if (!photoPending_ || !isVisible())
        return;
    photoPending_ = false;
    setFocus();  // the viewer takes the keys, whatever had them before
    // Read already when the window showed; a photo the screen cannot take
    // is passed over like one that cannot be read. Without a photo it could
    // show the viewer does not stay open, empty.
    while (readFirstPhoto()) {
        const QString path = app_.activeList()[app_.activeGrid()->currentRow()].Path;
        if (FotoAnzeigen(path))
            return;
        unreadable_.insert(path);
    }
    hide();
}

bool TFormFotoanzeige::openViewer()
{
    if (!isVisible()) {
        show();
        if (!isVisible())
            return false;
    } else if (readFirstPhoto()) {
        // Shown already, perhaps behind another window: the photo at the
        // current row, in front.
        photoPending_ = true;
        QMetaObject::invokeMethod(this, &TFormFotoanzeige::FormActivate, Qt::QueuedConnection);
    } else {
        hide();
        return false;
    }
    raise();
    activateWindow();
    return true;
}

void TFormFotoanzeige::openOver(QWidget& owner)
{
    winId();
    if (owner.windowHandle())
        windowHandle()->setTransientParent(owner.windowHandle());
    show();
}

void TFormFotoanzeige::releaseOwner(const QWidget& owner)
{
    if (windowHandle() && owner.windowHandle() && windowHandle()->transientParent() == owner.windowHandle())
        windowHandle()->setTransientParent(nullptr);
}

void TFormFotoanzeige::applyBackgroundColour()
{
    QPalette background = palette();
    background.setColor(QPalette::Window, app_.settings.Hintergrundfarbe);
    setPalette(background);
    setAutoFillBackground(true);
}

void TFormFotoanzeige::FormClose()
{
    app_.shell.showTaskbar();
    // The pictures go with the viewer: the read-ahead frees the records'
    // images, and a copy held here would keep one of them alive.
    ui->ImageQuer->setPicture(QImage());
    ui->ImageHoch->setPicture(QImage());
    fullSize_ = QSize();
    // Nor does the next showing start with this one's mark and overlay.
    ui->ImageMark->clear();
    ui->LabelVorschau->hide();
    ui->LabelBeschaedigt->hide();
    ui->SGExif->setRowCount(0);
    photoPending_ = false;
    focusActiveGrid();
}

void TFormFotoanzeige::focusActiveGrid()
{
    const PhotoGrid* grid = app_.activeGrid();
    if (!grid)
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window == this)
            continue;
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (view->model() == grid) {
                window->activateWindow();
                view->setFocus();
                return;
            }
        }
    }
}

// ---- showing a photo ---------------------------------------------------------

namespace {
QString unreadableText(const QString& path)
{
    return QStringLiteral("Foto ") + path +
           QStringLiteral(" konnte nicht gelesen werden in FormFotoanzeige.FotoAnzeigen");
}
}  // namespace

bool TFormFotoanzeige::readPhoto(int row)
{
    if (readAhead_.readFoto(row))
        return true;
    const QString path = app_.activeList()[row].Path;
    const QString reason = UnreadablePhotoReason(path);
    app_.dialogs.showMsg(reason.isEmpty() ? unreadableText(path) : unreadableText(path) + u'\n' + reason);
    unreadable_.insert(path);
    return false;
}

bool TFormFotoanzeige::readFirstPhoto()
{
    PhotoGrid* grid = app_.activeGrid();
    if (!grid)
        return false;  // no window has bound a list: there is nothing to show
    const TPhotoList& list = app_.activeList();
    const int start = grid->currentRow();
    // On a row it does not show (a RAW file beside its JPG, or any RAW file
    // when "RAWimVollbild" is off) the viewer goes on to the next it shows.
    const bool startShown = start >= 1 && start <= list.lastIndex() &&
                            ViewerShowsRow(list, start, RawRowsOf(app_.settings)) &&
                            !unreadable_.contains(list[start].Path);
    for (int row = startShown ? start : nextRow(start, 1); row > 0; row = nextRow(row, 1)) {
        grid->setCurrentRow(row);
        if (readPhoto(row))
            return true;
    }
    endReached(1, start);
    return false;
}

bool TFormFotoanzeige::FotoAnzeigen(const QString& path)
{
    TPhotoList& list = app_.activeList();
    const int row = app_.activeGrid() ? app_.activeGrid()->currentRow() : 0;
    if (row < 1 || row > list.lastIndex()) {
        app_.dialogs.showMsg(unreadableText(path));
        return false;
    }
    TBildrecord& e = list[row];
    for (ViewerImage* image : {ui->ImageQuer, ui->ImageHoch})
        image->setCursor(Qt::WaitCursor);
    if (!e.ImageLoaded) {
        ui->LabelSkalierung->setText(QStringLiteral("Foto lesen"));
        ui->LabelSkalierung->show();
        ui->LabelSkalierung->raise();
        // Painted at once, without letting other events run: a key press
        // handled now would step on in the middle of this one.
        if (isVisible())
            ui->LabelSkalierung->repaint();
        if (!readPhoto(row)) {
            for (ViewerImage* image : {ui->ImageQuer, ui->ImageHoch})
                image->unsetCursor();
            ui->LabelSkalierung->hide();
            return false;
        }
    }
    for (ViewerImage* image : {ui->ImageQuer, ui->ImageHoch})
        image->unsetCursor();

    // The image was turned upright when it was loaded.
    const bool portrait = e.Orientation == 6 || e.Orientation == 8;
    ViewerImage* shown = portrait ? ui->ImageHoch : ui->ImageQuer;
    ViewerImage* other = portrait ? ui->ImageQuer : ui->ImageHoch;
    ui->LabelSkalierung->setText(portrait ? QStringLiteral("Skalierung Hoch")
                                          : QStringLiteral("Skalierung Quer"));
    ui->LabelSkalierung->show();
    const QImage picture = e.ImageLoaded ? e.Image : QImage();
    if (picture.isNull()) {
        ui->LabelSkalierung->hide();
        app_.dialogs.showMsg(
            QStringLiteral("Bild konnte nicht angezeigt werden. Sorry operation timed out!"));
        return false;
    }
    other->hide();
    other->setPicture(QImage());
    shown->setPicture(picture);
    shownPath_ = e.Path;
    shownOrientation_ = e.Orientation;
    fullSize_ = e.ImageFullSize.isEmpty() ? picture.size() : e.ImageFullSize;
    BildSkalieren(shown);
    shown->show();
    // A RAW file whose preview is far below the screen's size is shown
    // enlarged: the photographer is told that its sharpness is not the shot's.
    ui->LabelVorschau->setVisible(e.Kind == FileKind::Raw && IsSmallPreview(fullSize_, screenSize()));
    ui->LabelVorschau->raise();
    // What could be read of a damaged file is shown, and the file is named
    // damaged: the picture on screen looks sound, the file is not.
    ui->LabelBeschaedigt->setText(QStringLiteral("Die Datei ist beschädigt.\nGrund: ") + e.ImageDamage);
    ui->LabelBeschaedigt->adjustSize();
    ui->LabelBeschaedigt->setVisible(!e.ImageDamage.isEmpty());
    ui->LabelBeschaedigt->raise();

    emit photoShown(e.FileName);
    FillMetadataPanel(*ui->SGExif, list, row);
    AutoSizeColumns(*ui->SGExif);
    FitGridWidth(*ui->SGExif);
    FitGridHeight(*ui->SGExif);
    ShowMarkIndicator();
    readAhead_.BildbereichVorlesen(row);
    return true;
}

void TFormFotoanzeige::BildSkalieren(ViewerImage* control)
{
    // The fit of the whole picture, also where a reduced one is held.
    const QSize size =
        control->picture().isNull() || fullSize_.isEmpty() ? control->picture().size() : fullSize_;
    const FitOutcome outcome = FitToScreen(size, screenSize());
    for (const QString& notice : outcome.notices)
        app_.dialogs.showMsg(notice);
    if (!outcome.fitted) {
        ui->LabelSkalierung->hide();
        return;
    }
    fit_ = outcome.fit;
    control->setFitted(true);
    // Placed by hand, not by a layout: zoom and pan move the picture beyond
    // the screen (see ViewerGeometry.h).
    control->setGeometry(fit_.fitted());
    if (zoomLocked_) {
        // The picture at its own pixel size, the point at the screen centre
        // staying where it is.
        showWholePicture(control);
        zoom_ = Magnify(fit_, fit_.centre(), 1);
        control->setFitted(false);
        control->setGeometry(zoom_.geometry);
    }
    ui->LabelSkalierung->hide();
}

void TFormFotoanzeige::showWholePicture(ViewerImage* control)
{
    if (control->picture().isNull() || control->picture().size() == fullSize_)
        return;
    // Held at a reduced scale for the fitted view: magnified, the photo
    // shows its own pixels. The whole picture stays until the next photo.
    const QImage whole = decodePhotoFile(shownPath_, shownOrientation_);
    if (whole.size() == fullSize_)
        control->setPicture(whole);
}

ViewerImage* TFormFotoanzeige::visibleImage() const
{
    return ui->ImageHoch->isVisibleTo(this) ? ui->ImageHoch : ui->ImageQuer;
}

void TFormFotoanzeige::ShowMarkIndicator()
{
    const PhotoGrid* grid = app_.activeGrid();
    const TPhotoList& list = app_.activeList();
    const int row = grid ? grid->currentRow() : 0;
    if (row < 1 || row > list.lastIndex()) {
        ui->ImageMark->clear();
        return;
    }
    const auto icon = [this](const char* name) {
        ui->ImageMark->setPixmap(QIcon(QString::fromLatin1(name)).pixmap(ui->ImageMark->size()));
    };
    switch (list[row].Mark) {
        case PhotoMark::None:
            ui->ImageMark->clear();
            break;
        case PhotoMark::Delete:
            icon(":/lumora/mark-d.svg");
            break;
        case PhotoMark::Keep:
            icon(":/lumora/mark-m.svg");
            break;
        case PhotoMark::Missing:
            icon(":/lumora/mark-f.svg");
            break;
    }
}

void TFormFotoanzeige::ToggleExifOverlay()
{
    ExifOverlayVisible = !ExifOverlayVisible;
    ui->SGExif->setVisible(ExifOverlayVisible);
}

// ---- stepping ----------------------------------------------------------------

void TFormFotoanzeige::NextPhoto()
{
    step(1);
}

void TFormFotoanzeige::PreviousPhoto()
{
    step(-1);
}

bool TFormFotoanzeige::step(int direction)
{
    PhotoGrid* grid = app_.activeGrid();
    if (!grid)
        return false;
    const TPhotoList& list = app_.activeList();
    const int current = grid->currentRow();
    // A photo this showing could not read has been reported once; the
    // steps pass over it, so that it never blocks the way on.
    const int row = nextRow(current, direction);
    if (row > 0) {
        grid->setCurrentRow(row);
        if (FotoAnzeigen(list[row].Path))
            return true;
        // The screen still shows the photo before: the current row stays
        // with it, so that a mark goes to the photo the user sees.
        unreadable_.insert(list[row].Path);
        grid->setCurrentRow(current);
        ShowMarkIndicator();
        return false;
    }
    endReached(direction, current);
    return false;
}

int TFormFotoanzeige::nextRow(int row, int direction) const
{
    const PhotoGrid* grid = app_.activeGrid();
    if (!grid)
        return 0;
    const TPhotoList& list = app_.activeList();
    const RawRows raw = RawRowsOf(app_.settings);
    do
        row = NextPhotoRow(list, row, grid->rowCount() - 1, direction, app_.RefineMode, raw);
    while (row > 0 && unreadable_.contains(list[row].Path));
    return row;
}

void TFormFotoanzeige::endReached(int direction, int current)
{
    PhotoGrid* grid = app_.activeGrid();
    const TPhotoList& list = app_.activeList();
    const bool currentShown = current >= 1 && current <= list.lastIndex() &&
                              ViewerShowsRow(list, current, RawRowsOf(app_.settings));
    grid->setCurrentRow(currentShown ? current : FindJpgPartner(list, current));
    app_.dialogs.showMsgTimed(direction > 0 ? kLastPhotoReached : kFirstPhotoReached, kEndNoticeMs);
}

// ---- magnifying --------------------------------------------------------------

void TFormFotoanzeige::ZoomIn(bool fromNavigation, ViewerImage* control, Qt::MouseButton button, QPoint mouse)
{
    if (button == Qt::RightButton) {
        // Hidden, or covered by a window that came to the front: it comes
        // back either way, and after each magnification (a shown navigation
        // window is always a wanted one).
        NavigationWanted = true;
        emit navigationRequested();
        return;
    }
    if (button != Qt::LeftButton || control->picture().isNull())
        return;
    showWholePicture(control);
    zoom_ = Magnify(fit_, fromNavigation ? fit_.centre() : mouse, ZoomFactor);
    control->setFitted(false);
    control->setGeometry(zoom_.geometry);
    // The picture point under the mouse is now at the centre; so is the pointer.
    QCursor::setPos(mapToGlobal(fit_.centre()));
}

void TFormFotoanzeige::navigationZoomDown()
{
    ZoomIn(true, visibleImage(), Qt::LeftButton, fit_.centre());
}

void TFormFotoanzeige::navigationZoomUp()
{
    BildSkalieren(visibleImage());
    if (NavigationWanted)
        emit navigationRequested();
}

// ---- keys and mouse ----------------------------------------------------------

void TFormFotoanzeige::keyPressEvent(QKeyEvent* event)
{
    if (!FormKeyDown(event->key()))
        QWidget::keyPressEvent(event);
}

bool TFormFotoanzeige::FormKeyDown(int key)
{
    switch (key) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            NextPhoto();
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            PreviousPhoto();
            break;
        case Qt::Key_Insert:
        case Qt::Key_M:
            ToggleMark(app_, PhotoMark::Keep);
            break;
        case Qt::Key_Delete:
        case Qt::Key_D:
        case Qt::Key_L:
            ToggleMark(app_, PhotoMark::Delete);
            break;
        case Qt::Key_E:
            ToggleExifOverlay();
            break;
        case Qt::Key_Z:
            emit zoomLockToggleRequested();
            // The picture on screen, also when it is a portrait one.
            BildSkalieren(visibleImage());
            break;
        case Qt::Key_F1:
            ShowHelp(app_.shell, app_.dialogs, QStringLiteral("vollbild"));
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            return false;
    }
    return true;
}

void TFormFotoanzeige::mousePressEvent(QMouseEvent* event)
{
    // The background around the picture: only the right button does something.
    if (event->button() == Qt::RightButton)
        ZoomIn(false, visibleImage(), Qt::RightButton, event->position().toPoint());
}

bool TFormFotoanzeige::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<ViewerImage*>(watched);
    if (!control)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ZoomIn(false, control, mouse->button(), mapFromGlobal(mouse->globalPosition().toPoint()));
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton)
                control->move(PanTo(fit_, zoom_, mapFromGlobal(mouse->globalPosition().toPoint())));
            return true;
        }
        case QEvent::MouseButtonRelease:
            // Back to the fitted view (or the pixel size of the zoom lock).
            BildSkalieren(control);
            if (NavigationWanted)
                emit navigationRequested();
            return true;
        case QEvent::Wheel: {
            if (control != ui->ImageQuer)
                return false;
            wheelRest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
            // A step towards the user (a negative turn) magnifies more.
            while (std::abs(wheelRest_) >= kWheelStep) {
                const bool down = wheelRest_ < 0;
                wheelRest_ += down ? kWheelStep : -kWheelStep;
                ZoomFactor = ZoomFactorAfterWheel(ZoomFactor, down);
                app_.dialogs.showMsgTimed(QStringLiteral("Zoom: %1x").arg(ZoomFactor), kZoomNoticeMs);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace lumora
