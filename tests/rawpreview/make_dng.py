#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a DNG as converters lay it out, with Debian's tifffile as an
independent TIFF writer: IFD0 a small RGB thumbnail (NewSubFileType 1) with
the DNG tags, SubIFD 0 the sensor data (colour filter array), SubIFD 1 a
JPEG preview (compression 7, NewSubFileType 1) as one strip.

    make_dng.py OUT PREVIEW.jpg WIDTH HEIGHT ORIENTATION
"""
import sys

import numpy
import tifffile

BYTE, ASCII, SHORT, LONG, RATIONAL = 1, 2, 3, 4, 5


def already_encoded(*_args, **_kwargs):
    raise RuntimeError("the preview strip is handed over encoded; nothing is to be compressed")


# Debian's tifffile comes without imagecodecs and so knows no JPEG encoder; it
# looks one up even for strips handed over encoded, which it then writes as
# they are.
tifffile.TIFF.COMPRESSORS._codecs.setdefault(7, already_encoded)


def main(out, preview_path, width, height, orientation):
    with open(preview_path, "rb") as f:
        preview = f.read()
    thumbnail = numpy.zeros((96, 128, 3), numpy.uint8)
    thumbnail[..., 0] = numpy.arange(128, dtype=numpy.uint8)
    thumbnail[..., 1] = 90
    sensor = (numpy.arange(64 * 128, dtype=numpy.uint16).reshape(64, 128) * 7) % 4096
    dng_tags = [
        (271, ASCII, 0, "Lumora", True),  # Make
        (272, ASCII, 0, "Testkamera", True),  # Model
        (274, SHORT, 1, orientation, True),  # Orientation
        (50706, BYTE, 4, (1, 4, 0, 0), True),  # DNGVersion
        (50707, BYTE, 4, (1, 1, 0, 0), True),  # DNGBackwardVersion
        (50708, ASCII, 0, "Lumora Testkamera", True),  # UniqueCameraModel
    ]
    with tifffile.TiffWriter(out) as tif:
        tif.write(thumbnail, photometric="rgb", subfiletype=1, subifds=2, extratags=dng_tags)
        tif.write(
            sensor,
            photometric=32803,
            subfiletype=0,
            extratags=[
                (33421, SHORT, 2, (2, 2), True),  # CFARepeatPatternDim
                (33422, BYTE, 4, (0, 1, 1, 2), True),  # CFAPattern
                (50714, SHORT, 1, 0, True),  # BlackLevel
                (50717, SHORT, 1, 4095, True),  # WhiteLevel
            ],
        )
        tif.write(
            iter([preview]),
            shape=(height, width, 3),
            dtype=numpy.uint8,
            photometric="rgb",
            compression=7,
            rowsperstrip=height,
            subfiletype=1,
        )


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
