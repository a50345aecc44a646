// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged RAW files end in a German reason, never in a crash or a hang.
#include "RawLayouts.h"
#include "RawPreview.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::fixture;

namespace {

// The German texts are the exact reasons ExtractRawPreview must return.
const QString kPastEnd = QStringLiteral(
    "Die Vorschau reicht über das Ende der Datei hinaus: die Datei ist abgeschnitten oder beschädigt.");
const QString kEmpty = QStringLiteral("Die Vorschau in der Datei ist leer.");
const QString kNotAnImage = QStringLiteral("Die Vorschau in der Datei ist kein lesbares Bild.");

// A null file means no file is written at the path, and an empty reason accepts any non-empty one.
struct Damage {
    std::string name;
    std::function<Bytes()> file;  // nothing: the path names no file
    QString reason;               // empty: any reason, as long as there is one
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

// The preview is put last, so cutting off the file's second half cuts into the preview.
Bytes cr2WithPreviewLast()
{
    RawContent content;
    content.preview = smallJpeg();
    content.previewLast = true;
    return cr2File(content);
}

std::vector<Damage> damages()
{
    const Bytes jpeg = smallJpeg();
    return {
        {"TruncatedCr2", [] { return firstHalf(cr2WithPreviewLast()); }, kPastEnd},
        {"PreviewOffsetPastTheEnd",
         [] {
             // Tags 0x0201 and 0x0202 are the TIFF JPEG offset and length. The offset here lies
             // far past the end of this small file.
             return tiff(ifd({raw(0x0201, type::Long, 1, 0x7FFFFFF0), longValue(0x0202, 4000)}));
         },
         kPastEnd},
        {"PreviewLongerThanTheFile",
         [=] {
             // The offset is valid, but its sum with a length of 0xFFFFFFFF passes both the file
             // end and the 32-bit range.
             return tiff(ifd({blob(0x0201, type::Long, 1, jpeg), longValue(0x0202, 0xFFFFFFFF)}));
         },
         kPastEnd},
        {"ZeroLengthPreview",
         [=] {
             // A preview with a valid offset but zero length must be reported as empty, not as
             // past the end.
             return tiff(ifd({blob(0x0201, type::Long, 1, jpeg), longValue(0x0202, 0)}));
         },
         kEmpty},
        {"PreviewThatIsNoJpeg",
         [] {
             const Bytes text = bytesOf("kein JPEG, nur Text");
             // 19 is the length of the text, so the bounds hold and only the content is wrong.
             return tiff(ifd({blob(0x0201, type::Long, 1, text), longValue(0x0202, 19)}));
         },
         kNotAnImage},
        {"RgbStripOfTheWrongSize",
         [] {
             // An uncompressed 160x120 RGB strip at 8 bits per sample needs 160*120*3 = 57600
             // bytes, but the strip and its byte count are only 100.
             const Bytes rgb(100, 0x80);
             return tiff(
                 ifd({longValue(0x0100, 160), longValue(0x0101, 120), entry(0x0102, type::Short, {8, 8, 8}),
                      shortValue(0x0103, 1), shortValue(0x0106, 2), blob(0x0111, type::Long, 1, rgb),
                      shortValue(0x0115, 3), longValue(0x0117, 100)}));
         },
         kNotAnImage},
        {"IfdLoopWithoutPreview", [] { return tiff(ifd({ascii(0x010F, "Canon")}).withNextOffset(8)); }, {}},
        {"SubIfdPointingAtItsParent",
         [] {
             // Tag 0x014A lists sub-IFDs, and this one points back at offset 8, its own parent
             // IFD0.
             return tiff(ifd({ascii(0x010F, "NIKON CORPORATION"), raw(0x014A, type::Long, 1, 8)}));
         },
         {}},
        {"IfdOffsetPastTheEnd", [] { return Bytes{'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0x7F}; }, {}},
        {"EmptyFile", [] { return Bytes{}; }, {}},
        {"TextFile", [] { return bytesOf("Das ist keine RAW-Datei, nur ein Text.\n"); }, {}},
        {"MissingFile", nullptr, QStringLiteral("Die Datei ist nicht vorhanden.")},
    };
}

// Each damage is tried for both preview sizes, and each must give no preview and a reason.
class ADamagedRawFile : public ::testing::TestWithParam<Damage> {};

TEST_P(ADamagedRawFile, givesAReasonInsteadOfAPreview)
{
    QTemporaryDir folder;
    // The name ends in .CR2 whatever the content is, so only the bytes decide the outcome.
    const QString path = folder.filePath(QStringLiteral("IMG_0001.CR2"));
    if (GetParam().file)
        writeFile(path.toStdString(), GetParam().file());

    for (const PreviewSize size : {PreviewSize::Largest, PreviewSize::Smallest}) {
        const RawPreviewResult result = ExtractRawPreview(path, size);
        EXPECT_FALSE(result.preview);
        if (GetParam().reason.isEmpty())
            EXPECT_FALSE(result.reason.isEmpty());
        else
            EXPECT_EQ(result.reason, GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, ADamagedRawFile, ::testing::ValuesIn(damages()),
                         [](const auto& test) { return test.param.name; });

// The walk ends at a directory it has seen, and finds what lies before.
TEST(ADamagedRawFile, withAnIfdLoopStillGivesThePreviewBeforeTheLoop)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("loop.arw"));
    // The IFD's next offset points back to 8, so the thumbnail entries are read once before the
    // walk meets the directory again.
    writeFile(path.toStdString(), tiff(ifd(thumbnailEntries(smallJpeg())).withNextOffset(8)));

    const RawPreviewResult result = ExtractRawPreview(path, PreviewSize::Largest);

    ASSERT_TRUE(result.preview) << result.reason.toStdString();
    EXPECT_EQ(Bytes(result.preview->jpeg.begin(), result.preview->jpeg.end()), smallJpeg());
}

// A card write cut short in the preview at the end of the file: the
// thumbnail before it is shown, and the damage is said beside it.
TEST(ADamagedRawFile, whosePreviewIsCutOffGivesItsThumbnailAndSaysWhy)
{
    // Noise, so that the half cut off is far more than LibRaw reads past
    // the end of a file.
    QImage picture(640, 480, QImage::Format_RGB32);
    // A fixed seed keeps the noise the same on every run; noise compresses badly, so the preview
    // stays large.
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray preview;
    QBuffer buffer(&preview);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPG"));
    RawContent content;
    content.preview.assign(preview.begin(), preview.end());
    content.thumbnail = smallJpeg();
    content.previewLast = true;
    const Bytes whole = cr2File(content);
    QTemporaryDir folder;
    const QString sound = folder.filePath(QStringLiteral("sound.CR2"));
    const QString cut = folder.filePath(QStringLiteral("cut.CR2"));
    writeFile(sound.toStdString(), whole);
    // Half the preview's size is cut from the end; the preview comes last, so the thumbnail stays
    // whole.
    writeFile(cut.toStdString(), Bytes(whole.begin(), whole.end() - preview.size() / 2));

    const RawPreviewResult fromCut = ExtractRawPreview(cut, PreviewSize::Largest);
    ASSERT_TRUE(fromCut.preview) << fromCut.reason.toStdString();
    EXPECT_EQ(Bytes(fromCut.preview->jpeg.begin(), fromCut.preview->jpeg.end()), smallJpeg());
    // The damage is reported in its own field beside the thumbnail that is returned.
    EXPECT_EQ(fromCut.damage, kPastEnd);

    const RawPreviewResult fromSound = ExtractRawPreview(sound, PreviewSize::Largest);
    ASSERT_TRUE(fromSound.preview);
    // The sound file gives the 640x480 preview, not the smaller thumbnail.
    EXPECT_EQ(fromSound.preview->size, QSize(640, 480));
    EXPECT_TRUE(fromSound.damage.isEmpty()) << fromSound.damage.toStdString();
}

TEST(ADamagedRawFile, thatIsAFolderGivesAReason)
{
    QTemporaryDir folder;
    // The path names a directory, which must be rejected as not being a regular file.
    const RawPreviewResult result = ExtractRawPreview(folder.path(), PreviewSize::Largest);
    EXPECT_FALSE(result.preview);
    EXPECT_EQ(result.reason, QStringLiteral("Die Datei ist keine normale Datei."));
}

}  // namespace
