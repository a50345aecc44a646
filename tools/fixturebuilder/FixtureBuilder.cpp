// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixtureBuilder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lumora {

namespace fixture {

namespace {

// Made with cjpeg -optimize from an 8x8 grey ramp; the JFIF segment removed.
const std::uint8_t kSmallJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C, 0x0A, 0x10, 0x0E, 0x0D, 0x0E,
    0x12, 0x11, 0x10, 0x13, 0x18, 0x28, 0x1A, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1D, 0x28, 0x3A,
    0x33, 0x3D, 0x3C, 0x39, 0x33, 0x38, 0x37, 0x40, 0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38,
    0x50, 0x6D, 0x51, 0x57, 0x5F, 0x62, 0x67, 0x68, 0x67, 0x3E, 0x4D, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5C,
    0x65, 0x67, 0x63, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF,
    0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x02, 0xFF, 0xC4, 0x00, 0x20, 0x10, 0x00, 0x02, 0x01, 0x04, 0x01, 0x05, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x04, 0x03, 0x05, 0x11, 0x12, 0x00, 0x21,
    0x22, 0x31, 0x41, 0x61, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x32, 0x91, 0x2D,
    0x17, 0x8A, 0x55, 0x63, 0x2A, 0xD3, 0x8B, 0x28, 0x6E, 0x8A, 0xBD, 0x02, 0xB0, 0xC6, 0xCA, 0x06, 0x7E,
    0x83, 0xE8, 0x77, 0x60, 0x78, 0xE7, 0xFF, 0xD9,
};

// Bytes per value: any type not listed (bytes, texts, undefined data) counts as 1, which encode
// uses to write a single byte per number.
std::size_t typeSize(std::uint16_t t)
{
    switch (t) {
        case type::Short:
            return 2;
        case type::Long:
        case type::SLong:
        case type::Float:
            return 4;
        case type::Rational:
        case type::SRational:
            return 8;
        default:
            return 1;
    }
}

// Builds a TIFF structure in out, in one byte order. Offsets returned are positions in out, which
// are TIFF offsets because out starts with the header. An IFD's block is reserved first and filled
// in place, while its out-of-line values, sub-IFDs and following IFD are appended behind it as
// they are reached.
class TiffWriter {
public:
    explicit TiffWriter(ByteOrder order) : big_(order == ByteOrder::Motorola) {}

    Bytes out;

    void put16(std::uint16_t v) { put16At(out.size(), v, true); }
    void put32(std::uint32_t v) { put32At(out.size(), v, true); }

    // With append false it overwrites bytes that must already exist; placeIfd's resize makes room
    // for the entries before they are written.
    void put16At(std::size_t at, std::uint16_t v, bool append = false)
    {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(big_ ? v >> 8 : v),
                                   static_cast<std::uint8_t>(big_ ? v : v >> 8)};
        place(at, b, 2, append);
    }
    void put32At(std::size_t at, std::uint32_t v, bool append = false)
    {
        std::uint8_t b[4];
        for (int i = 0; i < 4; ++i) {
            // Motorola puts the highest byte first: 0x12345678 is 12 34 56 78, Intel 78 56 34 12.
            const int shift = big_ ? 24 - 8 * i : 8 * i;
            b[i] = static_cast<std::uint8_t>(v >> shift);
        }
        place(at, b, 4, append);
    }

    // The value bytes of numbers of the given type, in file order.
    Bytes encode(std::uint16_t t, const std::vector<std::uint32_t>& numbers) const
    {
        // A scratch writer in the same order: a Short takes 2 bytes, one-byte types only the low
        // byte, all others 4, so a rational's numerator and denominator become two 4-byte numbers.
        TiffWriter w(big_ ? ByteOrder::Motorola : ByteOrder::Intel);
        for (std::uint32_t n : numbers) {
            if (t == type::Short)
                w.put16(static_cast<std::uint16_t>(n));
            else if (typeSize(t) == 1)
                w.out.push_back(static_cast<std::uint8_t>(n));
            else
                w.put32(n);
        }
        return w.out;
    }

    // Pads to an even offset first, and returns where the data starts after that padding.
    std::uint32_t appendData(const Bytes& data)
    {
        if (out.size() % 2)
            out.push_back(0);
        const auto at = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), data.begin(), data.end());
        return at;
    }

    // Reserves the count, 12 bytes per entry and the next-offset word: 3 entries take 2 + 36 + 4 =
    // 42 bytes. Writes use indices, so appending behind the block while entries are written keeps
    // them valid. An explicit nextOffset wins over a chained IFD, which is placed after all of
    // this IFD's data; 0 ends the chain.
    std::uint32_t placeIfd(const Ifd& ifd)
    {
        if (out.size() % 2)
            out.push_back(0);
        const std::size_t at = out.size();
        out.resize(at + 2 + 12 * ifd.entries.size() + 4);
        put16At(at, static_cast<std::uint16_t>(ifd.entries.size()));
        for (std::size_t i = 0; i < ifd.entries.size(); ++i)
            writeEntry(at + 2 + 12 * i, ifd.entries[i]);
        std::uint32_t next = 0;
        if (ifd.nextOffset)
            next = *ifd.nextOffset;
        else if (ifd.next)
            next = placeIfd(*ifd.next);
        put32At(at + 2 + 12 * ifd.entries.size(), next);
        return static_cast<std::uint32_t>(at);
    }

private:
    void place(std::size_t at, const std::uint8_t* b, std::size_t n, bool append)
    {
        if (append)
            out.insert(out.end(), b, b + n);
        else
            std::copy(b, b + n, out.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // The first 8 bytes are tag, type and count, the count as the entry holds it; the value field
    // at +8 depends on the kind. Raw, SubIfd and Blob write an offset or value and return, Blob
    // always out of line even when its data is short.
    void writeEntry(std::size_t at, const Entry& e)
    {
        put16At(at, e.tag);
        put16At(at + 2, e.type);
        put32At(at + 4, e.count);
        Bytes field;
        switch (e.kind) {
            case Entry::Kind::Numbers:
                field = encode(e.type, e.numbers);
                break;
            case Entry::Kind::Verbatim:
                field = e.bytes;
                break;
            case Entry::Kind::Raw:
                put32At(at + 8, e.rawValue);
                return;
            case Entry::Kind::SubIfd:
                put32At(at + 8, placeIfd(*e.child));
                return;
            case Entry::Kind::SubIfds: {
                std::vector<std::uint32_t> offsets;
                for (const auto& child : e.children)
                    offsets.push_back(placeIfd(*child));
                field = encode(type::Long, offsets);
                break;
            }
            case Entry::Kind::Blob:
                put32At(at + 8, appendData(e.bytes));
                return;
        }
        // Up to 4 bytes stay in the value field, left-aligned over the zeros of the reserved
        // block: two Shorts stay inline, one Rational (8 bytes) is appended and its offset
        // written.
        if (field.size() <= 4) {
            std::copy(field.begin(), field.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 8));
            return;
        }
        put32At(at + 8, appendData(field));
    }

    bool big_;
};

void append(Bytes& to, const Bytes& from)
{
    const std::size_t at = to.size();
    to.resize(at + from.size());
    std::copy(from.begin(), from.end(), to.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// The following IFD is held by a shared pointer, so copies of the result share it.
Ifd Ifd::then(Ifd following) const
{
    Ifd copy = *this;
    copy.next = std::make_shared<Ifd>(std::move(following));
    return copy;
}

// Overrides any chained IFD, since placeIfd checks nextOffset first.
Ifd Ifd::withNextOffset(std::uint32_t offset) const
{
    Ifd copy = *this;
    copy.nextOffset = offset;
    return copy;
}

// For rationals the count is the number of pairs: four numbers give count 2.
Entry entry(std::uint16_t tag, std::uint16_t t, std::vector<std::uint32_t> numbers)
{
    Entry e;
    e.tag = tag;
    e.type = t;
    const bool pairs = t == type::Rational || t == type::SRational;
    e.count = static_cast<std::uint32_t>(pairs ? numbers.size() / 2 : numbers.size());
    e.numbers = std::move(numbers);
    return e;
}

// The count defaults to the text plus its NUL: "Canon" gives count 6 and bytes "Canon\0", out of
// line because longer than 4. The bytes are never cut below the text, so count 3 with "Canon"
// still writes 5 bytes while the count field says 3.
Entry ascii(std::uint16_t tag, const std::string& text, std::optional<std::uint32_t> count)
{
    Entry e;
    e.tag = tag;
    e.type = type::Ascii;
    e.kind = Entry::Kind::Verbatim;
    e.count = count.value_or(static_cast<std::uint32_t>(text.size() + 1));
    e.bytes.assign(text.begin(), text.end());
    e.bytes.resize(std::max<std::size_t>(e.count, text.size()), 0);
    return e;
}

Entry byteValue(std::uint16_t tag, std::uint8_t value)
{
    return entry(tag, type::Byte, {value});
}

Entry shortValue(std::uint16_t tag, std::uint16_t value)
{
    return entry(tag, type::Short, {value});
}

Entry longValue(std::uint16_t tag, std::uint32_t value)
{
    return entry(tag, type::Long, {value});
}

Entry rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator)
{
    return entry(tag, type::Rational, {numerator, denominator});
}

// Negative values are stored as their 32-bit two's complement: -1 becomes 0xFFFFFFFF.
Entry srational(std::uint16_t tag, std::int32_t numerator, std::int32_t denominator)
{
    return entry(tag, type::SRational,
                 {static_cast<std::uint32_t>(numerator), static_cast<std::uint32_t>(denominator)});
}

// The count is the byte count, and the bytes are written as given.
Entry undefined(std::uint16_t tag, const Bytes& data)
{
    Entry e;
    e.tag = tag;
    e.type = type::Undefined;
    e.kind = Entry::Kind::Verbatim;
    e.count = static_cast<std::uint32_t>(data.size());
    e.bytes = data;
    return e;
}

// The value field is written unchanged and nothing is placed, so it may point anywhere.
Entry raw(std::uint16_t tag, std::uint16_t t, std::uint32_t count, std::uint32_t valueField)
{
    Entry e;
    e.tag = tag;
    e.type = t;
    e.count = count;
    e.kind = Entry::Kind::Raw;
    e.rawValue = valueField;
    return e;
}

Entry subIfd(std::uint16_t tag, Ifd child)
{
    Entry e;
    e.tag = tag;
    e.type = type::Long;
    e.count = 1;
    e.kind = Entry::Kind::SubIfd;
    e.child = std::make_shared<Ifd>(std::move(child));
    return e;
}

// Each child is copied into its own shared pointer; the offsets go out as a Long array, inline for
// a single child.
Entry subIfds(const std::vector<Ifd>& children)
{
    Entry e;
    e.tag = 0x014A;
    e.type = type::Long;
    e.count = static_cast<std::uint32_t>(children.size());
    e.kind = Entry::Kind::SubIfds;
    for (const Ifd& child : children)
        e.children.push_back(std::make_shared<Ifd>(child));
    return e;
}

// The count is taken as given, independent of the data's length.
Entry blob(std::uint16_t tag, std::uint16_t t, std::uint32_t count, const Bytes& data)
{
    Entry e;
    e.tag = tag;
    e.type = t;
    e.count = count;
    e.kind = Entry::Kind::Blob;
    e.bytes = data;
    return e;
}

// The first entry's value field gets the offset at which the JPEG is appended, the second its
// length.
std::vector<Entry> thumbnailEntries(const Bytes& jpegBytes)
{
    return {blob(0x0201, type::Long, 1, jpegBytes),
            longValue(0x0202, static_cast<std::uint32_t>(jpegBytes.size()))};
}

Ifd ifd(std::vector<Entry> entries)
{
    Ifd result;
    result.entries = std::move(entries);
    return result;
}

// The extra entries follow the first ones, in order.
Ifd ifd(std::vector<Entry> entries, const std::vector<Entry>& more)
{
    entries.insert(entries.end(), more.begin(), more.end());
    return ifd(std::move(entries));
}

// Header: byte-order mark, 42, IFD0's offset; the CR2 header adds 4 marker bytes and a zero word,
// 16 bytes in all, which is why cameraRaw uses ifd0Offset 16. The gap up to IFD0 is zero-filled.
Bytes tiff(const Ifd& ifd0, const TiffOptions& options)
{
    TiffWriter w(options.order);
    const bool big = options.order == ByteOrder::Motorola;
    w.out = big ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    w.put16(42);
    w.put32(options.ifd0Offset);
    if (options.cr2Header) {
        append(w.out, {'C', 'R', 2, 0});
        w.put32(0);
    }
    // With the CR2 header an ifd0Offset below 16 throws here.
    if (w.out.size() > options.ifd0Offset)
        throw std::invalid_argument("IFD0 would overlap the header");
    w.out.resize(options.ifd0Offset, 0);
    w.placeIfd(ifd0);
    return w.out;
}

// The length counts its own two bytes and the payload, not the marker: a 10-byte payload gives 00
// 0C.
Bytes segment(std::uint8_t marker, const Bytes& payload)
{
    if (payload.size() + 2 > 0xFFFF)
        throw std::invalid_argument("segment payload too large");
    const auto length = static_cast<std::uint16_t>(payload.size() + 2);
    Bytes out{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    append(out, payload);
    return out;
}

// The six-byte Exif head comes before the TIFF structure, whose offsets stay relative to its own
// start.
Bytes exifPayload(const Bytes& tiffBytes)
{
    Bytes out{'E', 'x', 'i', 'f', 0, 0};
    append(out, tiffBytes);
    return out;
}

Bytes app1Exif(const Bytes& tiffBytes)
{
    return segment(0xE1, exifPayload(tiffBytes));
}

// The namespace text, NUL-terminated, then the packet.
Bytes app1Xmp(const std::string& packet)
{
    const std::string ns = "http://ns.adobe.com/xap/1.0/";
    Bytes payload(ns.begin(), ns.end());
    payload.push_back(0);
    append(payload, bytesOf(packet));
    return segment(0xE1, payload);
}

// The NUL-terminated identifier, then the resources back to back.
Bytes app13(const std::vector<Bytes>& resources)
{
    Bytes payload = bytesOf("Photoshop 3.0");
    payload.push_back(0);
    for (const Bytes& r : resources)
        append(payload, r);
    return segment(0xED, payload);
}

// The name is a length byte and text, padded so both together are even: "" takes 2 bytes, "ab" 4.
// The data length is 32-bit big-endian, and odd data gets one zero byte behind it.
Bytes photoshopResource(std::uint16_t id, const Bytes& data, const std::string& name)
{
    Bytes out = bytesOf("8BIM");
    out.push_back(static_cast<std::uint8_t>(id >> 8));
    out.push_back(static_cast<std::uint8_t>(id));
    out.push_back(static_cast<std::uint8_t>(name.size()));
    append(out, bytesOf(name));
    if ((name.size() + 1) % 2)
        out.push_back(0);
    const auto size = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(size >> shift));
    append(out, data);
    if (data.size() % 2)
        out.push_back(0);
    return out;
}

// Marker 0x1C, record, dataset, then the data length as 16 bits big-endian.
Bytes iptcDataset(std::uint8_t record, std::uint8_t dataset, const Bytes& data)
{
    Bytes out{0x1C, record, dataset, static_cast<std::uint8_t>(data.size() >> 8),
              static_cast<std::uint8_t>(data.size())};
    append(out, data);
    return out;
}

// Each keyword as dataset 2:25; with end242 an empty 2:242 dataset follows them.
Bytes iptcKeywords(const std::vector<std::string>& keywords, bool end242)
{
    Bytes out;
    for (const std::string& k : keywords)
        append(out, iptcDataset(2, 25, bytesOf(k)));
    if (end242)
        append(out, iptcDataset(2, 242, {}));
    return out;
}

Bytes quantisationTable()
{
    // The small image's own table segment: FF DB, length 67.
    return Bytes(kSmallJpeg + 2, kSmallJpeg + 2 + 69);
}

Bytes smallJpeg()
{
    return Bytes(std::begin(kSmallJpeg), std::end(kSmallJpeg));
}

// The given segments sit between the start marker and the small image's own segments, which follow
// without its start marker.
Bytes jpeg(const std::vector<Bytes>& segments)
{
    Bytes out{0xFF, 0xD8};
    for (const Bytes& s : segments)
        append(out, s);
    out.insert(out.end(), std::begin(kSmallJpeg) + 2, std::end(kSmallJpeg));
    return out;
}

// The rating is an attribute of rdf:Description only when set; the creator goes in an rdf:Seq and
// each non-empty list in an rdf:Bag. Texts are inserted as given.
std::string xmpPacket(const XmpContent& c)
{
    std::string x =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\"\n"
        "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
        "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
        "    xmlns:lightroom=\"http://ns.adobe.com/lightroom/1.0/\"";
    if (c.rating)
        x += "\n    xmp:Rating=\"" + *c.rating + "\"";
    x += ">\n";
    auto bag = [&x](const std::string& element, const std::vector<std::string>& items) {
        if (items.empty())
            return;
        x += "   <" + element + ">\n    <rdf:Bag>\n";
        for (const std::string& item : items)
            x += "     <rdf:li>" + item + "</rdf:li>\n";
        x += "    </rdf:Bag>\n   </" + element + ">\n";
    };
    if (c.creator)
        x += "   <dc:creator>\n    <rdf:Seq>\n     <rdf:li>" + *c.creator +
             "</rdf:li>\n    </rdf:Seq>\n   </dc:creator>\n";
    bag("dc:subject", c.subjects);
    bag("lightroom:hierarchicalSubject", c.hierarchicalSubjects);
    x += "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return x;
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        append(out, p);
    return out;
}

// Truncates any existing file; a failed open or write throws with the path.
void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write fixture " + path.string());
}

// Throws when the file cannot be opened, and otherwise returns all its bytes.
Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Rounds down: 7 bytes give the first 3.
Bytes firstHalf(const Bytes& bytes)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
}

}  // namespace fixture

}  // namespace lumora
