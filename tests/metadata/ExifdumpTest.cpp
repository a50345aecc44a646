// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line dump that tests, benchmarks and card debugging use.
#include "ReaderTest.h"

#include <cstdio>
#include <sys/wait.h>

using namespace lumora;

using namespace fixture;

namespace {

// Result of one run of the dump tool: status is the process exit code, or -1 when the process did
// not end through a normal exit, and output is everything the tool wrote to its standard output.
struct DumpRun {
    int status;
    std::string output;
};

// Runs the tool through the shell with popen, so the arguments are split at whitespace the way
// /bin/sh splits them, and collects the whole of standard output before waiting for the exit
// status.
DumpRun exifdump(const std::string& arguments)
{
    const std::string command = std::string(LUMORA_EXIFDUMP) + " " + arguments;
    std::FILE* pipe = popen(command.c_str(), "r");
    DumpRun run{-1, {}};
    char buffer[4096];
    // fread returns 0 at end of output or on a read error, which ends the loop; n is declared in
    // the for header so each chunk of up to 4096 bytes is appended with its real length.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // A process killed by a signal fails WIFEXITED and is mapped to -1, so a crash can never pass
    // for the expected 0 or 1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST_F(ReaderTest, exifdumpPrintsOneJsonLinePerFileAndFailsOnADamagedOne)
{
    const Bytes good = jpeg(
        {app1Exif(tiff(ifd({ascii(0x010F, "Canon \"R5\""), subIfd(0x8769, ifd({rational(0x829A, 1, 250)}))})
                           .then(ifd(thumbnailEntries(smallJpeg())))))});
    const auto goodPath = put(good, "gut.jpg");
    const auto cutPath =
        put(firstHalf(jpeg({app1Exif(tiff(ifd({ascii(0x010F, "Canon")}))), segment(0xE2, Bytes(2000, 0))})),
            "kaputt.jpg");

    const DumpRun ok = exifdump("--mode readmin " + goodPath.string());
    EXPECT_EQ(ok.status, 0);
    // One file on the command line gives exactly one line of JSON, so one newline.
    EXPECT_EQ(std::count(ok.output.begin(), ok.output.end(), '\n'), 1);
    EXPECT_NE(ok.output.find("{\"file\":\"" + goodPath.string() + "\",\"Mode\":\"readmin\""),
              std::string::npos);
    EXPECT_NE(ok.output.find("\"Make\":\"Canon \\\"R5\\\"\""), std::string::npos);
    // The rational 1/250 from the fixture prints as the decimal 0.004.
    EXPECT_NE(ok.output.find("\"ExposureDez\":0.004,"), std::string::npos);
    EXPECT_NE(ok.output.find("\"ThumbnailBytes\":178,\"ThumbValid\":true"), std::string::npos);
    EXPECT_EQ(ok.output.find("\"error\""), std::string::npos);

    // Two files in one call: the good one still gets its line, the cut one gets a line with an
    // error, and the exit status becomes 1 because one of them failed.
    const DumpRun bad = exifdump(goodPath.string() + " " + cutPath.string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 2);
    EXPECT_NE(bad.output.find("\"Make\":\"Canon\""), std::string::npos);
    EXPECT_NE(bad.output.find("\"error\":\"Lesefehler: "), std::string::npos);
}
