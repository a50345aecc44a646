// SPDX-License-Identifier: GPL-3.0-or-later
// Keywords and rating, found by searching the bytes of the XMP packet and the
// Photoshop/IPTC segment for fixed texts and markers; there is no XML or IPTC
// parser here on purpose: the results must match the plain byte search.
#include "ByteCursor.h"
#include "LogFormat.h"
#include "exifvelden.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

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

void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Well-formed UTF-8 as the database takes it: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        // The lead bytes whose second byte has a narrower range.
        const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            return false;
        i += length;
    }
    return true;
}

// Windows-1252, the Latin-1 of older tools with typographic characters in
// 0x80..0x9F; the five unused codes are kept as the control characters of
// the same number.
std::string fromWindows1252(std::string_view text)
{
    static constexpr std::uint16_t kHigh[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte);
    }
    return out;
}

// The bytes up to the first zero byte as UTF-8, at most kMaxEntryText bytes
// of the file. The database refuses text that is not UTF-8 and with it the
// whole photo, so a text that is not valid UTF-8 (Latin-1 from older tools,
// also where the IPTC marker claims UTF-8) is read as Windows-1252, and a
// long UTF-8 text is cut before the character that would cross the limit.
std::string entryText(std::span<const std::uint8_t> bytes)
{
    const std::string_view text(
        reinterpret_cast<const char*>(bytes.data()),
        static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) - bytes.begin()));
    if (!isUtf8(text))
        return fromWindows1252(text.substr(0, kMaxEntryText));
    std::size_t end = std::min(text.size(), kMaxEntryText);
    // Back to the lead byte of a character split by the cut.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

// XMP is XML: "Haus &amp; Garten" is the keyword "Haus & Garten", "&#228;" an
// "ä". The five predefined entities and character references are decoded; any
// other "&" stays as it is.
std::string decodeXmlText(std::string_view text)
{
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool decoded = false;
        for (const auto& [entity, character] : kEntities) {
            if (text.substr(i, entity.size()) == entity) {
                out += character;
                i += entity.size();
                decoded = true;
                break;
            }
        }
        const std::size_t end = text.find(';', i);
        if (!decoded && text.substr(i, 2) == "&#" && end != std::string_view::npos && end - i <= 10) {
            const bool hex = i + 2 < text.size() && (text[i + 2] == 'x' || text[i + 2] == 'X');
            const std::string_view digits = text.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
            std::uint32_t code = 0;
            bool valid = !digits.empty();
            for (const char c : digits) {
                const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                  : hex && std::isxdigit(static_cast<unsigned char>(c))
                                      ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                      : -1;
                if (digit < 0) {
                    valid = false;
                    break;
                }
                code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            }
            if (valid && code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                appendUtf8(out, code);
                i = end + 1;
                decoded = true;
            }
        }
        if (!decoded)
            out += text[i++];
    }
    return out;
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
    std::int64_t rating = FindText("xmp:Rating=\"", start, length);
    // Most tools of today write the rating as an element, <xmp:Rating>3<...;
    // its value starts behind the 12 characters of the opening tag too.
    if (rating <= 0)
        rating = FindText("<xmp:Rating>", start, length);
    if (rating > 0) {
        // A rating is one digit or the minus of -1; any other byte (a damaged
        // packet, a stray non-ASCII byte) would be no text the database takes.
        const auto value = static_cast<char>(in_->view(rating + 12, 1)[0]);
        Rating = (value >= '0' && value <= '9') || value == '-' ? value : '0';
        if (tracing())
            trace({"Rating found  b: ", rating, " value: ", std::string_view(&Rating, 1)});
    }

    readSubjectList(start, length, "<dc:subject>", "</dc:subject>", "subject found", Keyword);
    // The same list under the prefix lr:, as today's tools write it.
    if (!readSubjectList(start, length, "<lightroom:hierarchicalSubject>", "</lightroom:hierarchicalSubject>",
                         "lightroom:hierarchicalSubject found", HierarchicalSubject))
        readSubjectList(start, length, "<lr:hierarchicalSubject>", "</lr:hierarchicalSubject>",
                        "lr:hierarchicalSubject found", HierarchicalSubject);
}

// <open><rdf:Bag><rdf:li>text</rdf:li>...</rdf:Bag><close>: each text is
// appended to field. Lists written as rdf:Seq or rdf:Alt are read the same
// way, their entries also with attributes (<rdf:li xml:lang="...">). Without
// any of the three there is no range for the entries, and none are read.
// False when the element itself is not there.
bool TExif::readSubjectList(std::int64_t start, std::int64_t length, std::string_view open,
                            std::string_view close, std::string_view foundText, std::string& field)
{
    const std::int64_t b = FindText(open, start, length);
    const std::int64_t e = FindText(close, start, length);
    if (!(b > 0 && b < e))
        return false;
    if (tracing())
        trace({foundText, "  b: ", b, "  e:  ", e});
    static constexpr std::string_view kLists[][3] = {
        {"<rdf:Bag>", "</rdf:Bag>", "Bag found  b: "},
        {"<rdf:Seq>", "</rdf:Seq>", "Seq found  b: "},
        {"<rdf:Alt>", "</rdf:Alt>", "Alt found  b: "},
    };
    for (const auto& [listOpen, listClose, listFound] : kLists) {
        const std::int64_t list = FindText(listOpen, b, e - b);
        const std::int64_t listEnd = FindText(listClose, b, e - b);
        if (!(list > 0 && list < listEnd))
            continue;
        if (tracing())
            trace({listFound, list, "  e:  ", listEnd});
        readEntries(list, listEnd, listOpen == "<rdf:Bag>", field);
        break;
    }
    return true;
}

// The entries between from and end. In a Bag an entry opens with exactly
// <rdf:li>; in the other lists the opening tag may carry attributes.
void TExif::readEntries(std::int64_t from, std::int64_t end, bool bag, std::string& field)
{
    for (;;) {
        const std::int64_t lb = FindText(bag ? "<rdf:li>" : "<rdf:li", from, end - from);
        const std::int64_t le = FindText("</rdf:li>", from, end - from);
        if (lb < 1 || lb >= le) {
            if (tracing())
                trace({"li ENDE  b: ", lb, "  e:  ", le});
            return;
        }
        if (tracing())
            trace({"li found  b: ", lb, "  e:  ", le});
        std::int64_t textStart = lb + 8;
        if (!bag) {
            const std::int64_t tagEnd = FindText(">", lb, le - lb);
            textStart = tagEnd < 0 ? le : tagEnd + 1;
        }
        const auto text = decodeXmlText(entryText(
            in_->view(textStart, static_cast<std::size_t>(std::max<std::int64_t>(0, le - textStart)))));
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
            // The character set marker of record 1:90 is not trusted: tools
            // set it and still write Latin-1, and older ones write UTF-8
            // without it. entryText goes by the bytes themselves.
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
