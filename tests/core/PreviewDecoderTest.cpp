// SPDX-License-Identifier: GPL-3.0-or-later
// The preview box's decoder: off the window's thread, the newest request
// only, and no thread left behind.
#include "PreviewDecoder.h"
#include "WaitUntil.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace lumora;

namespace {

constexpr int kLimitMs = 60'000;  // only keeps a fault from hanging the suite

// A decode that holds on to "slow" until it is let go, and notes which
// paths it decoded and on which thread.
struct HeldDecode {
    std::atomic<bool> inside{false};
    std::atomic<bool> letGo{false};
    std::mutex mutex;
    QStringList decodedPaths;
    std::atomic<QThread*> thread{nullptr};

    PreviewDecoder::Decode function()
    {
        return [this](const QString& path) {
            thread = QThread::currentThread();
            if (path == u"slow") {
                inside = true;
                while (!letGo)
                    QThread::usleep(500);
                QThread::msleep(50);  // a destructor that does not wait returns meanwhile
                inside = false;
            }
            const std::lock_guard lock(mutex);
            decodedPaths << path;
            QImage picture(2, 2, QImage::Format_RGB32);
            picture.fill(Qt::red);
            return picture;
        };
    }
};

TEST(APreviewDecoder, decodesOffTheCallersThreadAndDeliversOnlyTheNewestRequest)
{
    HeldDecode decode;
    PreviewDecoder decoder(decode.function());
    QStringList delivered;
    QObject::connect(&decoder, &PreviewDecoder::decoded, [&](const QString& path, const QImage& picture) {
        EXPECT_FALSE(picture.isNull());
        delivered << path;
    });

    decoder.request(QStringLiteral("slow"));
    ASSERT_TRUE(waitUntil([&] { return decode.inside.load(); }, kLimitMs));
    // While "slow" decodes the selection moves on twice.
    decoder.request(QStringLiteral("a"));
    decoder.request(QStringLiteral("b"));
    EXPECT_FALSE(decoder.idle());
    decode.letGo = true;
    ASSERT_TRUE(waitUntil([&] { return decoder.idle(); }, kLimitMs));

    EXPECT_EQ(delivered, QStringList{"b"});
    EXPECT_EQ(decode.decodedPaths, (QStringList{"slow", "b"})) << "\"a\" was dropped before its decode";
    EXPECT_NE(decode.thread.load(), QThread::currentThread());

    // Cancelled: the picture being decoded goes nowhere.
    decode.letGo = false;
    decoder.request(QStringLiteral("slow"));
    ASSERT_TRUE(waitUntil([&] { return decode.inside.load(); }, kLimitMs));
    decoder.cancel();
    decode.letGo = true;
    ASSERT_TRUE(waitUntil([&] { return decoder.idle(); }, kLimitMs));
    EXPECT_EQ(delivered, QStringList{"b"});
}

TEST(APreviewDecoder, waitsForTheDecodeThatRunsWhenItIsDestroyed)
{
    HeldDecode decode;
    bool delivered = false;
    {
        PreviewDecoder decoder(decode.function());
        QObject::connect(&decoder, &PreviewDecoder::decoded, [&] { delivered = true; });
        decoder.request(QStringLiteral("slow"));
        ASSERT_TRUE(waitUntil([&] { return decode.inside.load(); }, kLimitMs));
        decode.letGo = true;
    }
    EXPECT_FALSE(decode.inside) << "the decode still ran after its owner was gone";
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

}  // namespace
