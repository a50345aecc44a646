// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FixtureBuilder.h"
#include "exifvelden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace lumora;

// Keeps the log in memory, split into the lines the reader wrote.
class StringLogSink : public ExifLogSink {
public:
    // Appends without splitting; lines() splits only when it is called.
    void write(std::string_view text) override { text_ += text; }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

    // Splits at each CR LF; text after the last CR LF is dropped, and "a\r\n\r\n" gives "a" and an
    // empty line.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::size_t from = 0;
        for (std::size_t end; (end = text_.find("\r\n", from)) != std::string::npos; from = end + 2)
            result.push_back(text_.substr(from, end - from));
        return result;
    }

    // Each call splits the whole log again, and a line counts if it begins with the prefix.
    int countStartingWith(std::string_view prefix) const
    {
        const auto all = lines();
        return static_cast<int>(std::count_if(all.begin(), all.end(),
                                              [&](const std::string& l) { return l.starts_with(prefix); }));
    }

    // Unlike countStartingWith, the whole line has to match exactly.
    bool contains(std::string_view line) const
    {
        const auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }

private:
    std::string text_;
};

// A reader with an in-memory log and a fresh folder for the files a test makes.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder $HOME/metadata/<suite>.<test>; HOME must be set, since
        // getenv returning null would give an invalid path.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterised suite and test names contain '/', which would otherwise create nested
        // folders.
        std::replace(name.begin(), name.end(), '/', '_');
        folder = std::filesystem::path(std::getenv("HOME")) / "metadata" / name;
        std::filesystem::create_directories(folder);
        // The sink is attached before every test, so each read below is logged into log.
        reader.SetLogSink(&log);
    }

    // Writes the bytes under the test's folder, overwriting a file of the same name, and returns
    // the full path.
    std::filesystem::path put(const fixture::Bytes& bytes, const std::string& name = "bild.jpg")
    {
        const auto path = folder / name;
        fixture::writeFile(path, bytes);
        return path;
    }

    // Writes bytes to a file and reads it in the given mode.
    void read(const fixture::Bytes& bytes, ExifMode mode = ExifMode::ReadAll)
    {
        // Clearing first leaves only this read's lines in the log. ASSERT_TRUE in this void helper
        // returns only from read, not from the calling test.
        log.clear();
        ASSERT_TRUE(ReadExifFile(reader, put(bytes).string(), mode));
    }

    std::filesystem::path folder;
    TExif reader;
    StringLogSink log;
};
