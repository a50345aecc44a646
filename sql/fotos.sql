-- SPDX-License-Identifier: GPL-3.0-or-later
-- The table of the keyword search: one row per keyword of a photo; the rows
-- of one photo share QuellPfadFileName. Lumora never creates, alters or drops
-- it; load this file once into the database named in the settings:
--   mariadb -u USER -p DBNAME < sql/fotos.sql
--
-- Texts are utf8mb4, so every character a keyword can hold is kept (MariaDB's
-- "utf8" stops at three bytes and refuses emoji). Paths and file names
-- compare byte for byte and without padding: on Linux "IMG.jpg", "img.JPG"
-- and "IMG.jpg " are three different files, and a deletion by path must not
-- take the rows of another one.
CREATE TABLE IF NOT EXISTS fotos (
  QuellPfadFileName   VARCHAR(1024) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin NOT NULL,
  Filename            VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin NOT NULL,
  Erfasst_Datum_Zeit  VARCHAR(16) NOT NULL,
  AufnahmedatumZeit   VARCHAR(64) NOT NULL,
  Make                TEXT NOT NULL,
  Model               TEXT NOT NULL,
  OrientationDesc     TEXT NOT NULL,
  Exposure            TEXT NOT NULL,
  ExposureDez         DOUBLE NOT NULL,
  -- Text as the reader gives it ("2.8", empty for a photo without one); the
  -- filter compares it as a number, so older tables need no change.
  Fstops              VARCHAR(64) NOT NULL,
  Aperture            TEXT NOT NULL,
  MaxAperture         TEXT NOT NULL,
  PixelXDimension     INT NOT NULL,
  PixelYDimension     INT NOT NULL,
  FlashDesc           TEXT NOT NULL,
  ISO                 INT NOT NULL,
  FocalLength         INT NOT NULL,
  Lens                TEXT NOT NULL,
  ShutterSpeed        TEXT NOT NULL,
  Orientation         INT NOT NULL,
  Keywords            TEXT NOT NULL,
  Keyword             VARCHAR(1024) NOT NULL,
  HierarchicalSubject TEXT NOT NULL,
  Rating              VARCHAR(1) NOT NULL,
  -- Every update deletes a photo's rows by path, and by file name when
  -- duplicate names are avoided (the default), before it stores them again.
  -- Without these keys each deletion reads the whole table: 5,000 photos
  -- stored again took 160 s without them, 59 s with the path's key alone and
  -- 16 s with both (bench/keyworddb).
  KEY QuellPfad (QuellPfadFileName(255)),
  KEY Dateiname (Filename),
  -- The search for an exact keyword finds its rows through this key instead
  -- of reading the whole table: on 1,000,000 rows (330,000 photos) it took
  -- 1.2 s without it and 0.02 s with it, 1,259 rows found. A shorter prefix
  -- was no faster; a key that also holds the capture date spares the sorting
  -- but was faster in one run and slower in another, and makes the keys 12 %
  -- bigger. The searches for a part of a keyword or of a path read every row
  -- with or without a key (2.2 s and 1.7 s): no key finds a text inside a
  -- value. Storing 5,000 photos again took 22.5 s with it and 22.7 s
  -- without (bench/keyworddb).
  KEY Stichwort (Keyword(255))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;
