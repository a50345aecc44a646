// SPDX-License-Identifier: GPL-3.0-or-later
// The tags the program uses, and the value readers that make their texts.
#include "ByteCursor.h"
#include "exifvelden.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lumora {

namespace {

// Make, Model and the like are short; the cap keeps a damaged count from
// scanning a whole RAW file for a zero byte.
constexpr std::size_t kMaxAsciiLength = std::size_t{64} * 1024;

std::string_view orientationText(std::uint8_t orientation)
{
    switch (orientation) {
        case 1:
            return "Normal";
        case 2:
            return "Mirrored";
        case 3:
            return "Rotated 180";
        case 4:
            return "Rotated 180, mirrored";
        case 5:
            return "Rotated 90 left, mirrored";
        case 6:
            return "Rotated 90 right";
        case 7:
            return "Rotated 90 right, mirrored";
        case 8:
            return "Rotated 90 left";
        default:
            return "Unknown";
    }
}

std::string_view flashText(std::uint32_t flash)
{
    switch (flash) {
        case 0:
            return "Flash did not fire";
        case 1:
            return "Flash fired";
        case 5:
            return "Strobe return light not detected";
        case 7:
            return "Strobe return light detected";
        case 9:
            return "Flash fired, compulsory flash mode";
        case 13:
            return "Flash fired, compulsory flash mode, return light not detected";
        case 15:
            return "Flash fired, compulsory flash mode, return light detected";
        case 16:
            return "Flash did not fire, compulsory flash mode";
        case 24:
            return "Flash did not fire, auto mode";
        case 25:
            return "Flash fired, auto mode";
        case 29:
            return "Flash fired, auto mode, return light not detected";
        case 31:
            return "Flash fired, auto mode, return light detected";
        case 32:
            return "No flash function";
        case 65:
            return "Flash fired, red-eye reduction mode";
        case 69:
            return "Flash fired, red-eye reduction mode, return light not detected";
        case 71:
            return "Flash fired, red-eye reduction mode, return light detected";
        case 73:
            return "Flash fired, compulsory flash mode, red-eye reduction mode";
        case 77:
            return "Flash fired, compulsory flash mode, red-eye reduction mode, return light not "
                   "detected";
        case 79:
            return "Flash fired, compulsory flash mode, red-eye reduction mode, return light detected";
        case 89:
            return "Flash fired, auto mode, red-eye reduction mode";
        case 93:
            return "Flash fired, auto mode, return light not detected, red-eye reduction mode";
        case 95:
            return "Flash fired, auto mode, return light detected, red-eye reduction mode";
        default:
            return "No Flash";
    }
}

// "1/250" gives 0.004; a text without "/" or with denominator 0 gives 0.
double fractionValue(std::string_view fraction)
{
    const auto slash = fraction.find('/');
    if (slash == std::string_view::npos)
        return 0.0;
    std::uint64_t numerator = 0;
    std::uint64_t denominator = 0;
    std::from_chars(fraction.data(), fraction.data() + slash, numerator);
    std::from_chars(fraction.data() + slash + 1, fraction.data() + fraction.size(), denominator);
    if (denominator == 0)
        return 0.0;
    return static_cast<double>(numerator) / static_cast<double>(denominator);
}

// APEX time value to the shutter speed in words: 2 to the power Tv is the
// denominator of the exposure time. Unsigned reading makes a negative Tv huge.
std::string shutterSpeedText(float tv)
{
    if (!std::isfinite(tv))
        return {};
    if (tv >= 34.0F)
        return ">= 1 sec";
    const auto denominator = static_cast<long long>(std::nearbyint(std::pow(2.0, double{tv})));
    return "1/" + std::to_string(denominator) + " sec";
}

}  // namespace

void TExif::InterpretTag(const Entry& entry)
{
    const std::int64_t at = static_cast<std::int64_t>(TiffBase) + entry.value;
    switch (entry.tag) {
        case 0x010F:
            Make = ReadAsciiValue(entry);
            break;
        case 0x0110:
            Model = ReadAsciiValue(entry);
            break;
        case 0x0112:
            Orientation = static_cast<std::uint8_t>(entry.value & 0xFF);
            OrientationDesc = orientationText(Orientation);
            break;
        case 0x0131:
            Software = ReadAsciiValue(entry);
            break;
        case 0x0201:
            ThumbOffset = TiffBase + entry.value;
            break;
        case 0x0202:
            ThumbLength = entry.value;
            break;
        case 0x829A:
            Exposure = ReadRationalText(at, false);
            ExposureDez = fractionValue(Exposure);
            break;
        case 0x829D:
            Fstops = ReadRationalText(at, true);
            break;
        case 0x8827:
            ISO = static_cast<std::uint16_t>(entry.value & 0xFFFF);
            break;
        case 0x9003:
            DateTimeOriginal = ReadAsciiValue(entry);
            if (Mode == ExifMode::Write)
                planDateReplacement(entry);
            break;
        case 0x9201:
            ShutterSpeed = shutterSpeedText(ReadRationalFloat(at));
            break;
        case 0x9202:
            Aperture = ReadRationalText(at, true);
            break;
        case 0x9205:
            MaxAperture = ReadRationalText(at, true);
            break;
        case 0x9209:
            FlashDesc = flashText(entry.value);
            break;
        case 0x920A:
            FocalLength = ReadFocalLength(at);
            break;
        case 0x9291:
            SubSecTimeOriginal = ReadAsciiValue(entry);
            break;
        case 0xA002:
            PixelXDimension = entry.value;
            break;
        case 0xA003:
            PixelYDimension = entry.value;
            break;
        case 0xA434:
            Lens = ReadAsciiValue(entry);
            break;
        default:
            break;
    }
}

// ASCII values up to four bytes lie in the entry's own value field, longer
// ones where the value points. Up to count bytes, ended early by a zero byte:
// the count normally includes a terminating zero, but several phone and
// camera makers count the text alone ("HTC" with count 3), and their last
// letter is part of the value. Trailing blanks and control characters go. A
// value that runs past the end of the file gives "".
std::string TExif::ReadAsciiValue(const Entry& entry)
{
    if (entry.count == 0)
        return {};
    const std::int64_t position =
        entry.count <= 4 ? entry.start + 8 : static_cast<std::int64_t>(TiffBase) + entry.value;
    const std::size_t wanted = std::min<std::size_t>(entry.count, kMaxAsciiLength);
    const std::int64_t available = in_->size() - position;
    if (position < 0 || available < 0)
        return {};
    const auto bytes = in_->view(position, static_cast<std::size_t>(std::min<std::int64_t>(
                                               static_cast<std::int64_t>(wanted), available)));
    const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    if (zero == bytes.end() && bytes.size() < wanted)
        return {};
    std::string text(bytes.begin(), zero);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.pop_back();
    return text;
}

// A RATIONAL as text: "2.8" / "4.0" / "1.25" as a decimal (two places, one
// trailing zero dropped), "1/250" as a fraction, "0" for x/1000000.
std::string TExif::ReadRationalText(std::int64_t position, bool asDecimal)
{
    const auto bytes = in_->tryView(position, 8);
    if (bytes.empty())
        return {};
    const std::uint32_t numerator = get32(bytes.data(), Motorola);
    const std::uint32_t denominator = get32(bytes.data() + 4, Motorola);
    if (!asDecimal) {
        if (denominator == 1000000)
            return "0";
        return std::to_string(numerator) + "/" + std::to_string(denominator);
    }
    if (denominator == 0)
        return {};
    char buffer[32];
    const double value = static_cast<double>(numerator) / denominator;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
    std::string text(buffer, end);
    if (text.back() == '0')
        text.pop_back();
    return text;
}

float TExif::ReadRationalFloat(std::int64_t position)
{
    const auto bytes = in_->tryView(position, 8);
    if (bytes.empty())
        return 0.0F;
    const std::uint32_t numerator = get32(bytes.data(), Motorola);
    const std::uint32_t denominator = get32(bytes.data() + 4, Motorola);
    if (denominator == 0)
        return 0.0F;
    return static_cast<float>(static_cast<double>(numerator) / denominator);
}

// Focal length in whole millimetres: 700/10 and 70/1 both give 70.
std::uint32_t TExif::ReadFocalLength(std::int64_t position)
{
    const auto bytes = in_->tryView(position, 8);
    if (bytes.empty())
        return 0;
    const std::uint32_t numerator = get32(bytes.data(), Motorola);
    const std::uint32_t denominator = get32(bytes.data() + 4, Motorola);
    if (denominator == 0)
        return 0;
    return static_cast<std::uint32_t>(std::llround(static_cast<double>(numerator) / denominator));
}

}  // namespace lumora
