// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "Controls.h"
#include "DatabaseUpdate.h"
#include "FakeDesktopShell.h"
#include "FilterCondition.h"
#include "HostEcho.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "frmFilter.h"
#include "frmkeywordsuche.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

using Kind = FilterInput::Kind;

FilterInput input(const char* column, Kind kind, const QString& text, std::optional<QString> op = "=")
{
    return {column, kind, text, std::move(op)};
}

TEST(TheFilterCondition, joinsTheFilledInputsWithEachValueQuotedAndEscaped)
{
    const QLocale c(QLocale::C);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* what;
        std::vector<FilterInput> inputs;
        QLocale locale;
        QString condition;
    };
    const std::vector<Case> cases = {
        {"nothing filled", {input("make", Kind::Text, ""), input("pixelXdimension", Kind::Whole, "")}, c, ""},
        {"focal length above 50",
         {input("FocalLength", Kind::Whole, "50", ">")},
         c,
         "(FocalLength > \"50\")"},
        {"width then height",
         {input("pixelXdimension", Kind::Whole, "4000"), input("pixelYdimension", Kind::Whole, "3000", "<")},
         c,
         "(pixelXdimension = \"4000\" AND pixelYdimension < \"3000\")"},
        {"a maker with a quote and a backslash",
         {input("make", Kind::Text, "12\" \\Single")},
         c,
         "(make = \"12\\\" \\\\Single\")"},
        {"exposure with a decimal point",
         {input("ExposureDez", Kind::Exposure, "1/250", "<")},
         c,
         "(ExposureDez < \"0.004\")"},
        {"exposure with a decimal comma",
         {input("ExposureDez", Kind::Exposure, "1/250")},
         german,
         "(ExposureDez = \"0,004\")"},
        {"aperture in the user's format",
         {input("Fstops", Kind::Decimal, "2,8")},
         german,
         "(Fstops = \"2,8\")"},
    };
    for (const auto& k : cases) {
        const FilterResult result = BuildFilter(k.inputs, k.locale);
        EXPECT_EQ(result.failed, -1) << k.what << ": " << result.message.toStdString();
        EXPECT_EQ(result.condition, k.condition) << k.what;
    }
}

TEST(TheFilterCondition, stopsAtTheFirstInputItCannotUse)
{
    const QLocale c(QLocale::C);
    struct Case {
        std::vector<FilterInput> inputs;
        int failed;
        QString message;
    };
    const std::vector<Case> cases = {
        {{input("make", Kind::Text, "Canon"), input("ISO", Kind::Whole, "viel")}, 1, kWertNichtNumerisch},
        {{input("ISO", Kind::Whole, "99999999999")}, 0, kWertNichtNumerisch},
        {{input("Fstops", Kind::Decimal, "2,8")}, 0, kWertNichtNumerisch},
        {{input("ISO", Kind::Whole, "100", std::nullopt)}, 0, kVergleichWaehlen},
        {{input("ExposureDez", Kind::Exposure, "0")}, 0, "\"0\" is an invalid integer"},
        {{input("ExposureDez", Kind::Exposure, "1/x")}, 0, "\"x\" is an invalid integer"},
        {{input("ExposureDez", Kind::Exposure, "1/0")}, 0, "Division by zero"},
    };
    for (const auto& k : cases) {
        const FilterResult result = BuildFilter(k.inputs, c);
        EXPECT_EQ(result.failed, k.failed) << k.message.toStdString();
        EXPECT_EQ(result.message, k.message);
    }
}

// The dialog over a table of real photos, opened from the keyword window.
class TheFilterDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = TestServerLogin();
        if (!server)
            GTEST_SKIP() << kNoTestServer;
        database.emplace(*server);
        database->writeSettings(app.store);
        WritePhoto(pictures.filePath("canon.jpg"),
                   {"-Make=Canon", "-ISO=400", "-ExposureTime=1/250", "-IPTC:Keywords=Berg"});
        WritePhoto(pictures.filePath("quote.jpg"),
                   {"-Make=12\" Optik", "-ISO=800", "-ExposureTime=1/60", "-IPTC:Keywords=Berg"});
        WritePhoto(pictures.filePath("ohne.jpg"), {"-IPTC:Keywords=Berg"});
        window.database().ReadRegistry();
        UpdateInput update;
        update.Bilderordner = pictures.path();
        DBRecordErstellen(app, window.database(), update);
        filter.emplace(app, window);
        window.setLinks({nullptr, nullptr, &*filter, nullptr});
        dialogs.shown.clear();
    }

    QString memo() { return control<QPlainTextEdit>(&*filter, "MemoWhere")->toPlainText(); }

    // Opens the dialog from the keyword window; act works in it while it shows.
    void openFilter(const std::function<void(TFormFilter&)>& act)
    {
        dialogs.onModal = [&](QDialog& dialog) {
            dialog.setResult(QDialog::Rejected);
            act(*filter);
            return dialog.result() == QDialog::Accepted;
        };
        QTest::mouseClick(control<QPushButton>(&window, "BitBtnFilter"), Qt::LeftButton);
    }

    QStringList found() const
    {
        QStringList names;
        for (int i = 1; i <= app.suchliste.lastIndex(); ++i)
            names << app.suchliste[i].FileName;
        names.sort();
        return names;
    }

    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    std::optional<TestDatabase> database;
    QTemporaryDir pictures;
    TFormKeywordsuche window{app, &echo};
    std::optional<TFormFilter> filter;
};

TEST_F(TheFilterDialog, listsTheStoredValuesOnceAndFiltersTheSearchOnOk)
{
    auto* make = control<QComboBox>(&*filter, "ComboMake");
    QStringList makers;
    for (int i = 0; i < make->count(); ++i)
        makers << make->itemText(i);
    makers.sort();
    EXPECT_EQ(makers, (QStringList{"", "12\" Optik", "Canon"}));
    EXPECT_EQ(control<QComboBox>(&*filter, "ComboExposure")->count(), 3);  // the empty entry, 1/60, 1/250

    // Choosing a maker and emptying it again leaves no condition.
    make->setCurrentText("Canon");
    make->setCurrentText("");
    EXPECT_EQ(memo(), "");

    control<QLineEdit>(&window, "EditKeyword1")->setText("Berg");
    openFilter([&](TFormFilter& dialog) {
        make->setCurrentText("12\" Optik");
        QTest::mouseClick(control<QRadioButton>(&dialog, "RadioISOGroesser"), Qt::LeftButton);
        QTest::keyClicks(control<QLineEdit>(&dialog, "EditISO"), "500");
        QTest::mouseClick(control<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
    });
    EXPECT_EQ(memo(), "(make = \"12\\\" Optik\" AND ISO > \"500\")");
    EXPECT_EQ(found(), QStringList{"quote.jpg"});
    EXPECT_TRUE(control<QPushButton>(&window, "BitBtnFilter")->styleSheet().contains("red"));

    // A letter in a number field: the message, and the condition stays.
    QTest::keyClicks(control<QLineEdit>(&*filter, "EditISO"), "x");
    EXPECT_EQ(dialogs.shown, QStringList{kWertNichtNumerisch});
    EXPECT_EQ(memo(), "(make = \"12\\\" Optik\" AND ISO > \"500\")");
}

TEST_F(TheFilterDialog, dropsTheConditionOnSchliessenButKeepsItWhenClosedOtherwise)
{
    control<QComboBox>(&*filter, "ComboMake")->setCurrentText("Canon");
    const QString canon = "(make = \"Canon\")";
    ASSERT_EQ(memo(), canon);

    control<QLineEdit>(&window, "EditKeyword1")->setText("Berg");
    openFilter([](TFormFilter& dialog) { dialog.close(); });
    EXPECT_EQ(memo(), canon);
    EXPECT_EQ(control<QPushButton>(&window, "BitBtnFilter")->styleSheet(), "");
    QTest::mouseClick(control<QPushButton>(&window, "btnSuchen"), Qt::LeftButton);
    EXPECT_EQ(found(), QStringList{"canon.jpg"});

    openFilter([](TFormFilter& dialog) {
        QTest::mouseClick(control<QPushButton>(&dialog, "btnClose"), Qt::LeftButton);
    });
    EXPECT_EQ(memo(), "");
    QTest::mouseClick(control<QPushButton>(&window, "btnSuchen"), Qt::LeftButton);
    EXPECT_EQ(found(), (QStringList{"canon.jpg", "ohne.jpg", "quote.jpg"}));
}

}  // namespace
