// SPDX-License-Identifier: GPL-3.0-or-later
// Keywords and ratings as photo tools of today write them, written into real
// JPEG files by exiftool and read in the database update's mode.
#include "Exiftool.h"
#include "FixtureBuilder.h"
#include "exifvelden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace lumora;
namespace fs = std::filesystem;

namespace {

struct Tagged {
    const char* name;
    std::vector<std::string> args;  // what exiftool writes; "XMP:" + packet for a whole packet
    std::string keywords;           // IPTC
    std::string keyword;            // XMP dc:subject
    std::string hierarchical;
    char rating;
};

std::string packet(const std::string& body)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
           "xmlns:lr='http://ns.adobe.com/lightroom/1.0/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>" +
           body + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

class ATaggedPhoto : public ::testing::TestWithParam<Tagged> {};

TEST_P(ATaggedPhoto, givesItsKeywordsAndRatingAsText)
{
    if (!exiftool::find())
        GTEST_SKIP() << "exiftool is not installed";
    const fs::path folder = fs::path(std::getenv("HOME")) / GetParam().name;
    fs::create_directories(folder);
    const std::string file = (folder / "photo.jpg").string();
    fixture::writeFile(file, fixture::smallJpeg());

    // The capture data first, so that the XMP goes into the second APP1.
    std::vector<std::string> args = {"-Make=Canon"};
    for (const std::string& arg : GetParam().args) {
        if (arg.starts_with("XMP:")) {
            const std::string xmp = (folder / "packet.xmp").string();
            std::ofstream(xmp) << packet(arg.substr(4));
            args.push_back("-XMP<=" + xmp);
        } else {
            args.push_back(arg);
        }
    }
    args.insert(args.end(), {"-overwrite_original", file});
    exiftool::run(args);

    TExif reader;
    ASSERT_TRUE(ReadExifFile(reader, file, ExifMode::ReadAll));
    EXPECT_EQ(reader.Keywords, GetParam().keywords);
    EXPECT_EQ(reader.Keyword, GetParam().keyword);
    EXPECT_EQ(reader.HierarchicalSubject, GetParam().hierarchical);
    EXPECT_EQ(reader.Rating, GetParam().rating);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ATaggedPhoto,
    ::testing::Values(
        // exiftool writes IPTC in Latin-1 unless it is told to mark UTF-8.
        Tagged{"IptcLatin1", {"-IPTC:Keywords=Grüße", "-IPTC:Keywords=5 €"}, "Grüße,5 €", "", "", '0'},
        Tagged{"IptcMarkedUtf8",
               {"-IPTC:CodedCharacterSet=UTF8", "-IPTC:Keywords=Grüße", "-IPTC:Keywords=🏔"},
               "Grüße,🏔",
               "",
               "",
               '0'},
        // Rating as an element, subjects under lr:, "&" as an entity.
        Tagged{"ElementsAndLrPrefix",
               {"-XMP-xmp:Rating=3", "-XMP-dc:Subject=Haus & Garten", "-XMP-dc:Subject=Berg",
                "-XMP-lr:HierarchicalSubject=Orte|Schweiz"},
               "",
               "Haus & Garten,Berg",
               "Orte|Schweiz",
               '3'},
        Tagged{"SeqAndAltLists",
               {"XMP:<dc:subject><rdf:Seq><rdf:li>K&#228;se</rdf:li><rdf:li>Br&#xF6;t</rdf:li></rdf:Seq>"
                "</dc:subject><lr:hierarchicalSubject><rdf:Alt><rdf:li xml:lang='x-default'>Essen|K&#228;se"
                "</rdf:li></rdf:Alt></lr:hierarchicalSubject><xmp:Rating>5</xmp:Rating>"},
               "",
               "Käse,Bröt",
               "Essen|Käse",
               '5'}),
    [](const ::testing::TestParamInfo<Tagged>& param) { return std::string(param.param.name); });

}  // namespace
