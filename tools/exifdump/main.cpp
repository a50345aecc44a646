// SPDX-License-Identifier: GPL-3.0-or-later
// lumora-exifdump [--mode readmin|readall] FILE...
//
// Prints one JSON object per file and line: "file", every field of the
// metadata reader under its own name (the thumbnail as its length,
// "ThumbnailBytes"), and "error" when the read failed. Exit status 0 when
// every file was read, 1 otherwise. The default mode is "readall".
#include "exifvelden.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

namespace {

// Length of the UTF-8 sequence starting at text[i], 0 when it is not valid.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return n;
}

// Metadata texts are raw bytes from the file. Valid UTF-8 passes through;
// any other byte is written as the code point of the same number, so the
// output is always valid JSON and still shows the byte.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (const std::size_t n = c >= 0x80 ? utf8Length(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        }
        ++i;
    }
    return out + "\"";
}

std::string number(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string list(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out.append(i ? "," : "").append(quoted(items[i]));
    return out + "]";
}

class JsonObject {
public:
    void add(std::string_view key, const std::string& jsonValue)
    {
        text_.append(text_.empty() ? "{" : ",").append(quoted(key)).append(":").append(jsonValue);
    }
    std::string done() const { return text_ + "}"; }

private:
    std::string text_;
};

// The reader's modes as the option and the output spell them.
std::string_view modeText(ExifMode mode)
{
    switch (mode) {
        case ExifMode::ReadMin:
            return "readmin";
        case ExifMode::ReadAll:
            return "readall";
        case ExifMode::Write:
            return "write";
    }
    return {};
}

// False for a text that names no read mode.
bool readMode(std::string_view text, ExifMode& mode)
{
    for (const ExifMode candidate : {ExifMode::ReadMin, ExifMode::ReadAll})
        if (text == modeText(candidate)) {
            mode = candidate;
            return true;
        }
    return false;
}

std::string describe(const std::string& file, const TExif& e, const std::string* error)
{
    JsonObject o;
    o.add("file", quoted(file));
    o.add("Mode", quoted(modeText(e.Mode)));
    o.add("OutFileName", quoted(e.OutFileName));
    o.add("WriteNames", list(e.WriteNames));
    o.add("WriteValues", list(e.WriteValues));
    o.add("Make", quoted(e.Make));
    o.add("Model", quoted(e.Model));
    o.add("Orientation", std::to_string(e.Orientation));
    o.add("OrientationDesc", quoted(e.OrientationDesc));
    o.add("DateTimeOriginal", quoted(e.DateTimeOriginal));
    o.add("Software", quoted(e.Software));
    o.add("Exposure", quoted(e.Exposure));
    o.add("ExposureDez", number(e.ExposureDez));
    o.add("Fstops", quoted(e.Fstops));
    o.add("ShutterSpeed", quoted(e.ShutterSpeed));
    o.add("Aperture", quoted(e.Aperture));
    o.add("MaxAperture", quoted(e.MaxAperture));
    o.add("PixelXDimension", std::to_string(e.PixelXDimension));
    o.add("PixelYDimension", std::to_string(e.PixelYDimension));
    o.add("FlashDesc", quoted(e.FlashDesc));
    o.add("ISO", std::to_string(e.ISO));
    o.add("FocalLength", std::to_string(e.FocalLength));
    o.add("Lens", quoted(e.Lens));
    o.add("ThumbOffset", std::to_string(e.ThumbOffset));
    o.add("ThumbLength", std::to_string(e.ThumbLength));
    o.add("ThumbnailBytes", std::to_string(e.Thumbnail.size()));
    o.add("ThumbValid", e.ThumbValid ? "true" : "false");
    o.add("Keywords", quoted(e.Keywords));
    o.add("Keyword", quoted(e.Keyword));
    o.add("HierarchicalSubject", quoted(e.HierarchicalSubject));
    o.add("Rating", quoted(std::string(1, e.Rating)));
    o.add("TiffBase", std::to_string(e.TiffBase));
    o.add("Motorola", e.Motorola ? "true" : "false");
    if (error)
        o.add("error", quoted(*error));
    return o.done();
}

int usage()
{
    std::cerr << "Aufruf: lumora-exifdump [--mode readmin|readall] DATEI...\n";
    return 1;
}

}  // namespace

}  // namespace lumora

using namespace lumora;

int main(int argc, char** argv)
{
    ExifMode mode = ExifMode::ReadAll;
    std::vector<std::string> files;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsDone || !arg.starts_with("--")) {
            files.emplace_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "--mode" || arg.starts_with("--mode=")) {
            const std::string_view text = arg == "--mode" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(7);
            if (!readMode(text, mode))
                return usage();
        } else {
            return usage();
        }
    }
    if (files.empty())
        return usage();

    TExif reader;
    bool allRead = true;
    for (const std::string& file : files) {
        std::string error;
        try {
            if (!ReadExifFile(reader, file, mode))
                error = "Die Datei existiert nicht.";
        } catch (const std::exception& e) {
            error = e.what();
        }
        allRead = allRead && error.empty();
        std::cout << describe(file, reader, error.empty() ? nullptr : &error) << '\n';
    }
    return allRead ? 0 : 1;
}
