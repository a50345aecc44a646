// SPDX-License-Identifier: GPL-3.0-or-later
// Keywords and rating, found by searching the bytes of the XMP packet and the
// Photoshop/IPTC segment for fixed texts and markers; there is no XML or IPTC
// parser here on purpose: the results must match the plain byte search.
#include "ByteCursor.h"
#include "LogFormat.h"
#include "exifvelden.h"

#include <algorithm>
#include <cstring>

namespace lumora {

namespace {

// Keyword texts longer than this are cut.
constexpr std::size_t kMaxEntryText = 256;
// A resource name is a Pascal string of at most 255 characters: 128 pairs.
constexpr int kMaxNamePairs = 128;
constexpr int kMaxResources = 4096;
constexpr int kMaxIptcSteps = 100;

void appendListEntry(std::string& field, std::string_view text)
{
    if (!field.empty())
        field += ',';
    field += text;
}

// The bytes up to the first zero byte, at most kMaxEntryText of them.
std::string entryText(std::span<const std::uint8_t> bytes)
{
    const auto limit = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kMaxEntryText));
    return std::string(bytes.begin(), std::find(bytes.begin(), limit, std::uint8_t{0}));
}

}  // namespace

// The first position p in [start, start + count) where text lies, or -1. A
// candidate position whose text would reach past the end of the file is a read
// error, as for a stream that reads the text at every position in turn.
std::int64_t TExif::FindText(std::string_view text, std::int64_t start, std::int64_t count)
{
    if (tracing())
        trace({"searchPOS: ", text, " Filepos: ", start, "Max: ", count});
    if (count <= 0)
        return -1;
    const auto length = static_cast<std::int64_t>(text.size());
    const std::int64_t last = start + count - 1;
    const std::int64_t lastReadable = in_->size() - length;
    const std::int64_t scanLast = std::min(last, lastReadable);
    if (scanLast >= start) {
        const auto bytes = in_->view(start, static_cast<std::size_t>(scanLast - start + length));
        const std::string_view haystack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const auto found = haystack.find(text);
        if (found != std::string_view::npos)
            return start + static_cast<std::int64_t>(found);
    }
    if (last > lastReadable)
        in_->view(std::max(start, lastReadable + 1), text.size());  // throws
    return -1;
}

void TExif::ReadXMP(std::int64_t start, std::int64_t length)
{
    const std::int64_t creator = FindText("<dc:creator>", start, length);
    const std::int64_t creatorEnd = FindText("</dc:creator>", start, length);
    if (creator > 0 && creatorEnd > creator && tracing())
        trace({"creator found  b: ", creator, "  e:  ", creatorEnd});

    // xmp:Rating="4" -> '4'; "-1" leaves its minus sign.
    const std::int64_t rating = FindText("xmp:Rating=\"", start, length);
    if (rating > 0) {
        Rating = static_cast<char>(in_->view(rating + 12, 1)[0]);
        if (tracing())
            trace({"Rating found  b: ", rating, " value: ", std::string_view(&Rating, 1)});
    }

    readSubjectList(start, length, "<dc:subject>", "</dc:subject>", "subject found", Keyword);
    readSubjectList(start, length, "<lightroom:hierarchicalSubject>", "</lightroom:hierarchicalSubject>",
                    "lightroom:hierarchicalSubject found", HierarchicalSubject);
}

// <open><rdf:Bag><rdf:li>text</rdf:li>...</rdf:Bag><close>: each text is
// appended to field. Without a Bag there is no range for the entries, and
// none are read.
void TExif::readSubjectList(std::int64_t start, std::int64_t length, std::string_view open,
                            std::string_view close, std::string_view foundText, std::string& field)
{
    const std::int64_t b = FindText(open, start, length);
    const std::int64_t e = FindText(close, start, length);
    if (!(b > 0 && b < e))
        return;
    if (tracing())
        trace({foundText, "  b: ", b, "  e:  ", e});
    const std::int64_t bag = FindText("<rdf:Bag>", b, e - b);
    const std::int64_t bagEnd = FindText("</rdf:Bag>", b, e - b);
    if (!(bag > 0 && bag < bagEnd))
        return;
    if (tracing())
        trace({"Bag found  b: ", bag, "  e:  ", bagEnd});

    std::int64_t from = bag;
    for (;;) {
        const std::int64_t lb = FindText("<rdf:li>", from, bagEnd - from);
        const std::int64_t le = FindText("</rdf:li>", from, bagEnd - from);
        if (lb < 1 || lb >= le) {
            if (tracing())
                trace({"li ENDE  b: ", lb, "  e:  ", le});
            return;
        }
        if (tracing())
            trace({"li found  b: ", lb, "  e:  ", le});
        const std::int64_t textStart = lb + 8;
        const auto text = entryText(
            in_->view(textStart, static_cast<std::size_t>(std::max<std::int64_t>(0, le - textStart))));
        appendListEntry(field, text);
        if (tracing())
            trace({"li found  text1: ", text});
        from = le + 9;
    }
}

// APP13 as walked (big-endian numbers):
//   "Photoshop 3.0\0"                       14 bytes, not examined
//   "8BIM", id (2), name (Pascal string padded to even), size (4), data
//   ... more resources; id 0x0404 holds IPTC datasets:
//   0x1C, record, dataset, length (2), data  -- keywords are 2:25
void TExif::ReadAPP13(std::int64_t start, std::int64_t length)
{
    if (tracing())
        trace({"Beginn APP13:  FP = ", start, " FilePos: ", in_->pos(), "  APP_Len : ", length});
    in_->seek(start + 9);
    for (int resources = 0; resources < kMaxResources; ++resources) {
        std::uint8_t head[6];
        in_->read(head, sizeof head);
        if (std::memcmp(head, "8BIM", 4) != 0) {
            in_->seek(in_->pos() - 6);
            return;
        }
        if (tracing())
            trace({"PS Marker: ", Hex{get32(head, false), 8}, "  Res_ID: ", Hex{get16(head + 4, false), 4}});

        int steps = 0;
        for (;;) {
            std::uint8_t pair[2];
            in_->read(pair, sizeof pair);
            ++steps;
            if (tracing())
                trace({"Name: ", static_cast<std::int8_t>(pair[0]),
                       "Name: ", static_cast<std::int8_t>(pair[1])});
            if (pair[1] == 0)
                break;
            if (steps > kMaxNamePairs) {
                trace("Loop forever (File korupt) ABBRUCH IPTC-Loop");
                return;
            }
        }
        std::uint8_t sizeBytes[4];
        in_->read(sizeBytes, sizeof sizeBytes);
        const std::uint32_t size = get32(sizeBytes, true);
        if (tracing())
            trace({"Size: ", size, "Size: ", Hex{get32(sizeBytes, false), 8}});

        if (get16(head + 4, true) != 0x0404) {
            in_->seek(in_->pos() + size + (size & 1));
            continue;
        }
        trace("Keyword Start:   Res_ID: 0404");
        for (;;) {
            ++steps;
            std::uint8_t dataset[5];
            in_->read(dataset, sizeof dataset);
            const std::uint16_t dataLength = get16(dataset + 3, true);
            const bool keyword = dataset[1] == 2 && dataset[2] == 25;
            std::string text;
            if (keyword) {
                text = entryText(in_->view(in_->pos(), dataLength));
                appendListEntry(Keywords, text);
            }
            in_->seek(in_->pos() + dataLength);
            if (tracing()) {
                if (keyword)
                    trace({"Keywords : ", Keywords});
                trace({"IPTC-Marker: ", Hex{get32(dataset, false), 8}, "  Length: ", dataLength,
                       " FilePos(after): ", in_->pos(), keyword ? "  Text: " : "", text});
            }
            if (dataset[1] == 2 && dataset[2] == 242) {
                trace("Normaler ABBRUCH IPTC-Loop");
                break;
            }
            if (dataset[0] == 0xFF && dataset[1] == 0xE1) {
                trace("APP1 XMP segment entdeckt ABBRUCH IPTC-Loop");
                break;
            }
            if (in_->pos() >= start + length - 13) {
                trace("Rechnerisches Ende von APP3 ereicht ABBRUCH IPTC-Loop");
                break;
            }
            if (steps > kMaxIptcSteps) {
                trace("Loop forever (File korupt) ABBRUCH IPTC-Loop");
                return;
            }
        }
    }
}

}  // namespace lumora
