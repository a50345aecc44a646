// SPDX-License-Identifier: GPL-3.0-or-later
#include "Logs.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// keepTrace fills this list and SetUp clears it, so each test sees only the lines it wrote itself.
QStringList traced;

void keepTrace(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only debug messages of the category lumora.trace are kept. Other categories and levels are
    // dropped here.
    if (type == QtDebugMsg && qstrcmp(context.category, "lumora.trace") == 0)
        traced << text;
}

class TheTrace : public ::testing::Test {
protected:
    void SetUp() override
    {
        traced.clear();
        previous = qInstallMessageHandler(keepTrace);
    }
    void TearDown() override
    {
        // An empty rule set removes the rule that a test switched on, so the category starts off
        // again in the next test.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
    }

    QtMessageHandler previous = nullptr;
};

TEST_F(TheTrace, saysNothingUntilItIsSwitchedOn)
{
    // No filter rule enables lumora.trace.debug yet, so this line must not reach the handler.
    WriteLog(QStringLiteral("SWITCH Pointer - Ende"));
    EXPECT_TRUE(traced.isEmpty());

    QLoggingCategory::setFilterRules(QStringLiteral("lumora.trace.debug=true"));
    WriteLog(QStringLiteral("SWITCH Pointer - Ende"));
    WriteLog(QStringLiteral("readFoto \"Bild 1.jpg\""));
    EXPECT_EQ(traced, (QStringList{"SWITCH Pointer - Ende", "readFoto \"Bild 1.jpg\""}));
}

}  // namespace
