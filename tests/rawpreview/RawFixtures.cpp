// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawFixtures.h"

#include "Exiftool.h"
#include "RawLayouts.h"

#include <QProcess>
#include <QStringList>

#include <stdexcept>

using namespace lumora;
using namespace lumora::fixture;

namespace {

// Writes the preview JPEG beside the target as "<path>.preview.jpg", then has the Python script
// build the DNG from that file. The script is given the DNG path, the JPEG path, the preview's
// width and height, and the orientation, in that order. For example, "shot8.dng" gets
// "shot8.dng.preview.jpg" with 640, 424 and 8.
void writeDng(const std::string& path, const Bytes& preview, int orientation)
{
    const std::string jpegPath = path + ".preview.jpg";
    writeFile(jpegPath, preview);
    // tifffile needs the preview's pixel size for the directory.
    const PixelSize size = jpegFrameSize(preview);
    // The interpreter and script paths come from build definitions, so this helper runs only where
    // both are configured.
    QProcess python;
    python.start(
        QStringLiteral(LUMORA_SYSTEM_PYTHON),
        {QStringLiteral(LUMORA_MAKE_DNG), QString::fromStdString(path), QString::fromStdString(jpegPath),
         QString::number(size.width), QString::number(size.height), QString::number(orientation)});
    // Three failures throw, with the script's stderr in the message: no finish within 60000 ms, a
    // crash (abnormal exit), or a nonzero exit code.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0)
        throw std::runtime_error("make_dng.py failed: " + python.readAllStandardError().toStdString());
}

}  // namespace

// Order matters: Cr2 comes first, and other tests take front() as the CR2 writer.
std::vector<RawKind> rawKinds()
{
    // Packs the three pictures' data into a RawContent. The orientation is narrowed to uint16,
    // which holds the EXIF values 1 to 8.
    const auto content = [](const Bytes& preview, const Bytes& thumbnail, int orientation) {
        RawContent c;
        c.preview = preview;
        c.thumbnail = thumbnail;
        c.orientation = static_cast<std::uint16_t>(orientation);
        return c;
    };
    // Fields follow RawKind's order: name, extension, preview tag, smallest tag, strip size,
    // green, blue, writer. Cr2 and Arw name a ThumbnailImage tag and no strip. Nef (kNefThumbWidth
    // x kNefThumbHeight, green 128, blue 40) and Dng (128 x 96, green 90, blue 0) leave the tag
    // empty, because their smallest picture is an RGB strip.
    return {
        {"Cr2",
         ".cr2",
         "PreviewImage",
         "ThumbnailImage",
         {},
         0,
         0,
         [=](const std::string& path, const Bytes& preview, const Bytes& thumbnail, int orientation) {
             writeFile(path, cr2File(content(preview, thumbnail, orientation)));
         }},
        {"Nef", ".nef", "JpgFromRaw", "", QSize(kNefThumbWidth, kNefThumbHeight), 128, 40,
         [=](const std::string& path, const Bytes& preview, const Bytes& thumbnail, int orientation) {
             writeFile(path, nefFile(content(preview, thumbnail, orientation)));
         }},
        {"Arw",
         ".arw",
         "PreviewImage",
         "ThumbnailImage",
         {},
         0,
         0,
         [=](const std::string& path, const Bytes& preview, const Bytes& thumbnail, int orientation) {
             writeFile(path, arwFile(content(preview, thumbnail, orientation)));
         }},
        {"Dng", ".dng", "PreviewImage", "", QSize(128, 96), 90, 0,
         [](const std::string& path, const Bytes& preview, const Bytes&, int orientation) {
             // The DNG writer ignores the thumbnail argument, which is why its lambda captures
             // nothing and leaves that parameter unnamed.
             writeDng(path, preview, orientation);
         }},
    };
}

Bytes exiftoolImage(const std::string& path, const std::string& tag)
{
    // "-b" makes exiftool print the tag's raw binary value, which is copied byte for byte into
    // Bytes.
    const std::string out = exiftool::run({"-b", "-" + tag, path});
    return {out.begin(), out.end()};
}
