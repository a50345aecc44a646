// SPDX-License-Identifier: GPL-3.0-or-later
// Mode Write: the copy with a new capture date.
#include "ReaderTest.h"

using namespace lumora;

using namespace fixture;

namespace {

// kOld and kNew are both 19 characters long, so the new date fits in the bytes of the old one.
const std::string kOld = "2019:05:04 13:22:10";
const std::string kNew = "2019:05:04 14:02:40";

// The file holds kOld three times: in IFD0, in the date entry under test, and in a second sub-IFD
// entry. Only the one under test may change.
Ifd datedCamera(Entry date = ascii(0x9003, kOld))
{
    return ifd({ascii(0x010F, "Canon"), ascii(0x0132, kOld),
                subIfd(0x8769, ifd({std::move(date), ascii(0x9004, kOld)}))})
        .then(ifd(thumbnailEntries(smallJpeg())));
}

}  // namespace

class ADateRewrite : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        target = folder / "ziel.jpg";
    }

    // The source is always written as quelle.jpg. WriteExifDate is asked to set only
    // DateTimeOriginal.
    bool rewrite(const Bytes& source, const std::string& value = kNew)
    {
        sourcePath = put(source, "quelle.jpg");
        return WriteExifDate(reader, sourcePath.string(), target.string(), {"DateTimeOriginal"}, {value});
    }

    // Positions where the target differs from the source.
    std::vector<std::size_t> differences(const Bytes& source) const
    {
        const Bytes copy = readFile(target);
        EXPECT_EQ(copy.size(), source.size());
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < std::min(copy.size(), source.size()); ++i)
            if (copy[i] != source[i])
                at.push_back(i);
        return at;
    }

    // Sorted names make the comparison order-independent. They also reveal any temporary file left
    // behind.
    std::vector<std::string> folderContent() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path sourcePath;
    std::filesystem::path target;
};

struct DatedLayout {
    const char* name;
    bool cr2;
};

class ADatedFile : public ADateRewrite, public ::testing::WithParamInterface<DatedLayout> {};

TEST_P(ADatedFile, getsOnlyTheBytesOfTheCaptureDateReplaced)
{
    const Bytes source = GetParam().cr2 ? tiff(datedCamera(), {.ifd0Offset = 16, .cr2Header = true})
                                        : jpeg({app1Exif(tiff(datedCamera()))});
    ASSERT_TRUE(rewrite(source));

    EXPECT_EQ(reader.DateTimeOriginal, kOld);  // the reader still tells the old date
    const auto changed = differences(source);
    ASSERT_FALSE(changed.empty());
    // All changed bytes must lie within one 19-character date. kOld against kNew differs at
    // indices 12, 14 and 17 of the date text, a span of 5.
    EXPECT_LE(changed.back() - changed.front(), 18u);
    const std::string asText(source.begin(), source.end());

    TExif check;
    ASSERT_TRUE(ReadExifFile(check, target.string(), ExifMode::ReadMin));
    EXPECT_EQ(check.DateTimeOriginal, kNew);
    EXPECT_TRUE(check.ThumbValid);
    // DateTime and DateTimeDigitized keep the old time.
    const Bytes copy = readFile(target);
    const std::string copyText(copy.begin(), copy.end());
    // An equal count of zero bytes shows that the date's terminator and the padding were kept.
    EXPECT_EQ(std::count(copyText.begin(), copyText.end(), '\0'),
              std::count(asText.begin(), asText.end(), '\0'));
    std::size_t oldDates = 0;
    for (auto p = copyText.find(kOld); p != std::string::npos; p = copyText.find(kOld, p + 1))
        ++oldDates;
    // Exactly two copies of kOld remain, one for each date entry that was not rewritten.
    EXPECT_EQ(oldDates, 2u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ADatedFile,
                         ::testing::Values(DatedLayout{"Jpeg", false}, DatedLayout{"Cr2", true}),
                         [](const auto& named) { return std::string(named.param.name); });

struct UnchangedCase {
    const char* name;
    Bytes source;
};

class AnUnchangedCopy : public ADateRewrite, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(AnUnchangedCopy, isMadeWhenTheDateCannotBeReplacedInPlace)
{
    // The call still succeeds and leaves a byte-for-byte copy. Only source and target exist
    // afterwards.
    ASSERT_TRUE(rewrite(GetParam().source));
    EXPECT_EQ(readFile(target), GetParam().source);
    EXPECT_EQ(folderContent(), (std::vector<std::string>{"quelle.jpg", "ziel.jpg"}));
}

// Counts of 19 and 21 instead of 20, a missing date, an image that is not JPEG, and a value offset
// far past the end of the file each leave the copy unchanged.
INSTANTIATE_TEST_SUITE_P(
    Sources, AnUnchangedCopy,
    ::testing::Values(
        UnchangedCase{"NoDateTimeOriginal", jpeg({app1Exif(tiff(ifd({ascii(0x010F, "Canon")})))})},
        UnchangedCase{"NoImage", bytesOf("\x89PNG\r\n\x1A\n and so on")},
        UnchangedCase{"Count19", jpeg({app1Exif(tiff(datedCamera(ascii(0x9003, kOld, 19))))})},
        UnchangedCase{"Count21", jpeg({app1Exif(tiff(datedCamera(ascii(0x9003, kOld, 21))))})},
        UnchangedCase{"ValueOutsideTheFile",
                      jpeg({app1Exif(tiff(datedCamera(raw(0x9003, type::Ascii, 20, 0x7FFFFF00))))})}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(ADateRewrite, aPngSourceLeavesTheFieldsEmpty)
{
    // A PNG is copied without being read, so no fields are filled.
    ASSERT_TRUE(rewrite(bytesOf("\x89PNG\r\n\x1A\n")));
    EXPECT_EQ(reader.DateTimeOriginal, "");
    EXPECT_EQ(reader.Make, "");
}

TEST_F(ADateRewrite, aValueOfAnotherLengthIsNotWritten)
{
    const Bytes source = jpeg({app1Exif(tiff(datedCamera()))});
    // A 10-character value against the 19-character date is not written, and the copy equals the
    // source.
    ASSERT_TRUE(rewrite(source, "2019:05:04"));
    EXPECT_EQ(readFile(target), source);
}

TEST_F(ADateRewrite, anExistingTargetIsReplaced)
{
    // The older target differs in length from the source, so the size check proves it was replaced
    // rather than patched.
    writeFile(target, bytesOf("an older file of another length"));
    const Bytes source = jpeg({app1Exif(tiff(datedCamera()))});
    ASSERT_TRUE(rewrite(source));
    EXPECT_EQ(readFile(target).size(), source.size());
}

TEST_F(ADateRewrite, aMissingSourceCreatesNothing)
{
    EXPECT_FALSE(
        WriteExifDate(reader, (folder / "weg.jpg").string(), target.string(), {"DateTimeOriginal"}, {kNew}));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ADateRewrite, aReadErrorLeavesNoTargetAndNoTemporaryFile)
{
    const Bytes good = jpeg({app1Exif(tiff(datedCamera())), segment(0xE2, Bytes(4000, 1))});
    // The read error comes from the truncated source. Neither a target nor a temporary file may
    // remain.
    EXPECT_THROW(rewrite(firstHalf(good)), ExifError);
    EXPECT_EQ(folderContent(), std::vector<std::string>{"quelle.jpg"});
}

TEST_F(ADateRewrite, aTargetFolderThatDoesNotExistIsAWriteError)
{
    target = folder / "fehlt" / "ziel.jpg";
    try {
        // The missing folder fails with kind Write, and nothing is left in the test folder.
        rewrite(jpeg({app1Exif(tiff(datedCamera()))}));
        FAIL() << "no error";
    } catch (const ExifError& e) {
        EXPECT_EQ(e.kind(), ExifError::Kind::Write);
    }
    EXPECT_EQ(folderContent(), std::vector<std::string>{"quelle.jpg"});
}

TEST_F(ADateRewrite, theSourceItselfCanBeTheTarget)
{
    const Bytes source = jpeg({app1Exif(tiff(datedCamera()))});
    // Writing onto the source itself must still give the new date and leave no second file.
    target = folder / "quelle.jpg";
    ASSERT_TRUE(rewrite(source));
    TExif check;
    ASSERT_TRUE(ReadExifFile(check, target.string(), ExifMode::ReadMin));
    EXPECT_EQ(check.DateTimeOriginal, kNew);
    EXPECT_EQ(folderContent(), std::vector<std::string>{"quelle.jpg"});
}

TEST_F(ADateRewrite, leavesNothingOfItselfForTheNextRead)
{
    ASSERT_TRUE(rewrite(jpeg({app1Exif(tiff(datedCamera()))})));
    // After a rewrite the reader is in Write mode. The next read must reset the mode, OutFileName
    // and WriteNames.
    EXPECT_EQ(reader.Mode, ExifMode::Write);
    std::filesystem::remove(target);

    ASSERT_TRUE(ReadExifFile(reader, sourcePath.string(), ExifMode::ReadMin));
    EXPECT_EQ(reader.Mode, ExifMode::ReadMin);
    EXPECT_TRUE(reader.OutFileName.empty());
    EXPECT_TRUE(reader.WriteNames.empty());
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ADateRewrite, handedToASinkGivesTheBytesOfTheFileCopyAndWritesNoFile)
{
    const Bytes source = jpeg({app1Exif(tiff(datedCamera()))});
    ASSERT_TRUE(rewrite(source));
    const Bytes fileCopy = readFile(target);
    std::filesystem::remove(target);

    Bytes handed;
    // The sink overload must give the same bytes as the file copy, set no OutFileName and write no
    // file.
    ASSERT_TRUE(WriteExifDate(
        reader, sourcePath.string(),
        [&](const std::uint8_t* data, std::size_t size) { handed.insert(handed.end(), data, data + size); },
        {"DateTimeOriginal"}, {kNew}));
    EXPECT_EQ(handed, fileCopy);
    EXPECT_EQ(reader.OutFileName, "");
    EXPECT_EQ(folderContent(), std::vector<std::string>{"quelle.jpg"});

    // A sink that throws abandons the copy; the next write to a file works.
    EXPECT_THROW(WriteExifDate(reader, sourcePath.string(),
                               [](const std::uint8_t*, std::size_t) { throw std::runtime_error("voll"); },
                               {"DateTimeOriginal"}, {kNew}),
                 std::runtime_error);
    // After the throwing sink, a rewrite to a file must again produce the same copy.
    ASSERT_TRUE(rewrite(source));
    EXPECT_EQ(readFile(target), fileCopy);
}
