// SPDX-License-Identifier: GPL-3.0-or-later
// Keywords and rating from the XMP packet and the IPTC resource.
#include "ReaderTest.h"

using namespace lumora;

using namespace fixture;

namespace {

// An EXIF APP1 taking the first APP1 slot, since only the second APP1 is searched for XMP.
Bytes exifBlock()
{
    return app1Exif(tiff(ifd({ascii(0x010F, "Canon")})));
}

Bytes withXmp(const XmpContent& content)
{
    // EXIF block first, then the XMP packet as the second APP1.
    return jpeg({exifBlock(), app1Xmp(xmpPacket(content))});
}

Bytes withIptc(const std::vector<Bytes>& resources)
{
    // The IPTC resources go into APP13 behind the EXIF APP1.
    return jpeg({exifBlock(), app13(resources)});
}

}  // namespace

struct RatingCase {
    const char* name;
    // nullopt leaves the packet without a rating, which the reader reports as '0'.
    std::optional<std::string> attribute;
    char expected;
};

class AnXmpRating : public ReaderTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(AnXmpRating, isTheCharacterBehindTheQuote)
{
    // Rating holds one character, so "-1" leaves only '-'.
    read(withXmp({.rating = GetParam().attribute}));
    EXPECT_EQ(reader.Rating, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ratings, AnXmpRating,
                         ::testing::Values(RatingCase{"Four", "4", '4'}, RatingCase{"MinusOne", "-1", '-'},
                                           RatingCase{"None", std::nullopt, '0'}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(ReaderTest, subjectsOfTheBagAreJoinedInFileOrder)
{
    read(withXmp({.subjects = {"Berg", "See", "Sonne"}}));

    EXPECT_EQ(reader.Keyword, "Berg,See,Sonne");
    // Each of the three bag entries logs its own "li found" line, and the end of the bag is logged
    // once.
    EXPECT_EQ(log.countStartingWith("li found  b: "), 3);
    EXPECT_EQ(log.countStartingWith("li ENDE  b: "), 1);
    EXPECT_TRUE(log.contains("li found  text1: Sonne"));
    EXPECT_EQ(log.countStartingWith("subject found  b: "), 1);
    EXPECT_EQ(log.countStartingWith("Bag found  b: "), 1);
}

TEST_F(ReaderTest, hierarchicalSubjectsAreJoinedToo)
{
    read(withXmp({.subjects = {"Berg"}, .hierarchicalSubjects = {"Orte|Schweiz", "Natur|Berg"}}));

    EXPECT_EQ(reader.HierarchicalSubject, "Orte|Schweiz,Natur|Berg");
    EXPECT_EQ(reader.Keyword, "Berg");
    EXPECT_EQ(log.countStartingWith("lightroom:hierarchicalSubject found  b: "), 1);
}

TEST_F(ReaderTest, anEntryTextIsCutAt256Bytes)
{
    read(withXmp({.subjects = {std::string(300, 'x'), "kurz"}}));
    // The 300-byte entry keeps its first 256 bytes; the next entry is unaffected.
    EXPECT_EQ(reader.Keyword, std::string(256, 'x') + ",kurz");
}

TEST_F(ReaderTest, theSearchesAndTheCreatorAreLoggedWithTheirPositions)
{
    const Bytes file = withXmp({.rating = "3", .creator = "Jan"});
    read(file);

    // The packet search starts 5 bytes into the second APP1's data.
    const std::string asText(file.begin(), file.end());
    // The second FF E1 is the XMP segment; the search goes on one byte past the first match, which
    // is the EXIF APP1.
    const auto app1 = asText.find("\xFF\xE1", asText.find("\xFF\xE1") + 1);
    // The segment length is big-endian in the two bytes after the marker.
    const auto length = static_cast<std::size_t>(file[app1 + 2] << 8 | file[app1 + 3]);
    // The search starts at the marker position + 9 (marker 2, length 2, then 5 data bytes), and
    // Max is the segment's length field; the log has no space before "Max:".
    const std::string range = " Filepos: " + std::to_string(app1 + 9) + "Max: " + std::to_string(length);
    EXPECT_TRUE(log.contains("searchPOS: <dc:creator>" + range));
    EXPECT_TRUE(log.contains("searchPOS: xmp:Rating=\"" + range));
    const auto creator = asText.find("<dc:creator>");
    EXPECT_TRUE(log.contains("creator found  b: " + std::to_string(creator) +
                             "  e:  " + std::to_string(asText.find("</dc:creator>"))));
    EXPECT_TRUE(log.contains("Rating found  b: " + std::to_string(asText.find("xmp:Rating=")) + " value: 3"));
}

TEST_F(ReaderTest, subjectsWithoutBagGiveNoEntries)
{
    const std::string packet = "<x:xmpmeta><dc:subject><rdf:li>Berg</rdf:li></dc:subject></x:xmpmeta>";
    read(jpeg({exifBlock(), app1Xmp(packet)}));
    // rdf:li entries outside an rdf:Bag give no keyword, though the dc:subject element itself is
    // found and logged.
    EXPECT_EQ(reader.Keyword, "");
    EXPECT_EQ(log.countStartingWith("subject found  b: "), 1);
}

TEST_F(ReaderTest, theRatingAsAnElementIsRecognisedToo)
{
    read(jpeg({exifBlock(), app1Xmp("<x:xmpmeta><xmp:Rating>5</xmp:Rating></x:xmpmeta>")}));
    EXPECT_EQ(reader.Rating, '5');
    EXPECT_EQ(log.countStartingWith("Rating found  b: "), 1);
}

TEST_F(ReaderTest, onlyTheSecondApp1IsSearchedForXmp)
{
    read(jpeg({exifBlock(), app1Xmp(xmpPacket({.subjects = {"zwei"}})),
               app1Xmp(xmpPacket({.subjects = {"drei"}}))}));
    // The third segment's "drei" is never read, because only the second APP1 is searched.
    EXPECT_EQ(reader.Keyword, "zwei");
}

TEST_F(ReaderTest, iptcKeywordsBehindAnotherResourceAreFound)
{
    read(withIptc({photoshopResource(0x03ED, Bytes(16, 7)),
                   photoshopResource(0x0404, iptcKeywords({"Berg", "See", "Sonne"}))}));

    EXPECT_EQ(reader.Keywords, "Berg,See,Sonne");
    // The resource ID is logged with its bytes swapped: 0x03ED appears as ED03.
    EXPECT_TRUE(log.contains("PS Marker: 4D494238  Res_ID: ED03"));
    EXPECT_TRUE(log.contains("PS Marker: 4D494238  Res_ID: 0404"));
    EXPECT_TRUE(log.contains("Size: 16Size: 10000000"));
    EXPECT_TRUE(log.contains("Keyword Start:   Res_ID: 0404"));
    EXPECT_TRUE(log.contains("Keywords : Berg,See"));
}

TEST_F(ReaderTest, dataset242EndsTheIptcLoopNormally)
{
    read(withIptc({photoshopResource(0x0404, iptcKeywords({"a", "b"}, true)),
                   photoshopResource(0x0404, iptcKeywords({"c"}))}));

    // Only the first three characters are checked, which leaves open whether anything follows
    // "a,b".
    EXPECT_EQ(reader.Keywords.substr(0, 3), "a,b");
    EXPECT_EQ(log.countStartingWith("Normaler ABBRUCH IPTC-Loop"), 1);
    // Two one-byte keywords, "a" and "b", each log one IPTC marker line.
    EXPECT_EQ(log.countStartingWith("IPTC-Marker: 0019021C  Length: 1 FilePos(after): "), 2);
}

TEST_F(ReaderTest, anIptcKeywordIsCutAtItsZeroByteAnd256Bytes)
{
    Bytes withZero = bytesOf("Berg");
    withZero.push_back(0);
    withZero.push_back('X');
    // The keyword is cut at its zero byte: "Berg\0X" gives "Berg".
    Bytes data = iptcDataset(2, 25, withZero);
    const Bytes longOne = iptcDataset(2, 25, Bytes(300, 'k'));
    data.insert(data.end(), longOne.begin(), longOne.end());
    read(withIptc({photoshopResource(0x0404, data)}));

    // The 300-byte keyword is cut to its first 256 bytes.
    EXPECT_EQ(reader.Keywords, "Berg," + std::string(256, 'k'));
}

TEST_F(ReaderTest, moreThanAHundredIptcStepsEndTheResource)
{
    std::vector<std::string> many;
    // 150 keywords, more than the step limit lets through.
    for (int i = 0; i < 150; ++i)
        many.push_back(std::string("k").append(std::to_string(i)));
    read(withIptc({photoshopResource(0x0404, iptcKeywords(many))}));

    // One step for the empty name, then datasets until the count passes 100.
    const auto keywords = std::count(reader.Keywords.begin(), reader.Keywords.end(), ',') + 1;
    EXPECT_EQ(keywords, 100);
    EXPECT_EQ(log.countStartingWith("Loop forever (File korupt) ABBRUCH IPTC-Loop"), 1);
}

TEST_F(ReaderTest, theEndOfTheSegmentEndsTheIptcLoop)
{
    read(withIptc({photoshopResource(0x0404, iptcKeywords({"Berg", "See"}))}));
    EXPECT_EQ(reader.Keywords, "Berg,See");
    // Two keywords and no end dataset, so the loop stops at the computed end of the segment.
    EXPECT_EQ(log.countStartingWith("Rechnerisches Ende von APP3 ereicht ABBRUCH IPTC-Loop"), 1);
}
