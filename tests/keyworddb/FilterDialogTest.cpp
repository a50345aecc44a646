// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "Controls.h"
#include "DatabaseUpdate.h"
#include "FakeDesktopShell.h"
#include "KeywordMessages.h"
#include "FilterCondition.h"
#include "HostEcho.h"
#include "PrivateServer.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "frmFilter.h"
#include "FilterCondition.h"
#include "ReadAhead.h"
#include "frmkeywordsuche.h"

#include <QApplication>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lumora;
using namespace lumora::keyworddb;

namespace {

using Field = FilterField;
using Op = FilterOperator;

// Builds one filter input. The comparison defaults to Equal; std::nullopt stands for no comparison
// chosen, which BuildFilter rejects with kVergleichWaehlen.
FilterInput input(Field field, const QString& text, std::optional<Op> op = Op::Equal)
{
    return {field, text, op};
}

// The process's default locale, put back at the end.
class DefaultLocale {
public:
    // saved_ is default-constructed before this body runs, so it holds the previous default
    // locale, which the destructor puts back.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved_); }
    // Not copyable, so the old locale is restored exactly once.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale saved_;
};

TEST(TheFilterTests, runUnderTheLocaleTheirEnvironmentNames)
{
    // ctest runs these tests a second time under a German locale: a decimal
    // comma must really be in force there.
    if (qEnvironmentVariable("LC_ALL").startsWith(u"de_DE")) {
        // Under any other LC_ALL the test checks nothing and passes.
        EXPECT_EQ(QLocale().decimalPoint(), u",");
    }
}

TEST(TheFilterCondition, joinsTheFilledInputsWithEachValueQuotedEscapedAndNumbersWithAPoint)
{
    struct Case {
        const char* what;
        std::vector<FilterInput> inputs;
        QString condition;
    };
    // Each field maps to its column, e.g. Width to pixelXdimension. Exposure "1/250" becomes its
    // decimal 0.004. Quotes and backslashes are escaped with a backslash. Aperture is compared
    // through CAST, and "3,6" becomes "3.6".
    const std::vector<Case> cases = {
        {"nothing filled", {input(Field::Make, ""), input(Field::Width, "")}, ""},
        {"focal length above 50", {input(Field::FocalLength, "50", Op::Greater)}, "(FocalLength > \"50\")"},
        {"width then height",
         {input(Field::Width, "4000"), input(Field::Height, "3000", Op::Less)},
         "(pixelXdimension = \"4000\" AND pixelYdimension < \"3000\")"},
        {"a maker with a quote and a backslash",
         {input(Field::Make, "12\" \\Single")},
         "(make = \"12\\\" \\\\Single\")"},
        {"exposure in seconds", {input(Field::Exposure, "1/250", Op::Less)}, "(ExposureDez < \"0.004\")"},
        {"aperture typed with a comma, compared as a number",
         {input(Field::Aperture, "3,6", Op::Greater)},
         "(CAST(Fstops AS DOUBLE) > \"3.6\")"},
        {"aperture typed with a point",
         {input(Field::Aperture, "3.6")},
         "(CAST(Fstops AS DOUBLE) = \"3.6\")"},
        {"a whole aperture", {input(Field::Aperture, "11")}, "(CAST(Fstops AS DOUBLE) = \"11\")"},
    };
    // The server reads "0,004" as 0: the user's locale must not reach the statement.
    for (const QLocale& locale : {QLocale(QLocale::C), QLocale(QLocale::German, QLocale::Germany)}) {
        // Every case must give the same condition under the C locale and under German, where the
        // decimal separator is a comma.
        const DefaultLocale in(locale);
        for (const auto& k : cases) {
            const FilterResult result = BuildFilter(k.inputs);
            // failed is -1 when every input could be used.
            EXPECT_EQ(result.failed, -1) << k.what << ": " << result.message.toStdString();
            EXPECT_EQ(result.condition, k.condition) << k.what << " in " << locale.name().toStdString();
        }
    }
}

// The text the user reads for an exposure that is not a fraction of whole numbers, with the typed
// text quoted at the end.
QString noFraction(const char* typed)
{
    return QStringLiteral("Die Belichtungsdauer muss ein Bruch aus ganzen Zahlen sein (z. B. 1/250): \"%1\"")
        .arg(QString::fromUtf8(typed));
}

TEST(TheFilterCondition, stopsAtTheFirstInputItCannotUseWithAGermanReason)
{
    struct Case {
        std::vector<FilterInput> inputs;
        int failed;
        QString message;
    };
    // failed is the index of the first input that cannot be used. In the first case Make "Canon"
    // at 0 is fine and Iso "viel" at 1 fails. A too-long ISO, a second comma and an "f/" prefix
    // all count as not numeric; "1/0" gets its own division message.
    const std::vector<Case> cases = {
        {{input(Field::Make, "Canon"), input(Field::Iso, "viel")}, 1, kWertNichtNumerisch},
        {{input(Field::Iso, "99999999999")}, 0, kWertNichtNumerisch},
        {{input(Field::Aperture, "2,8,1")}, 0, kWertNichtNumerisch},
        {{input(Field::Aperture, "f/2.8")}, 0, kWertNichtNumerisch},
        {{input(Field::Iso, "100", std::nullopt)}, 0, kVergleichWaehlen},
        {{input(Field::Exposure, "0")}, 0, noFraction("0")},
        {{input(Field::Exposure, "1/x")}, 0, noFraction("1/x")},
        {{input(Field::Exposure, "1/")}, 0, noFraction("1/")},
        {{input(Field::Exposure, "1/0")}, 0, "Die Belichtungsdauer 1/0 teilt durch null."},
    };
    for (const auto& k : cases) {
        const FilterResult result = BuildFilter(k.inputs);
        EXPECT_EQ(result.failed, k.failed) << k.message.toStdString();
        EXPECT_EQ(result.message, k.message);
    }
    // Prefixes that can still grow into a fraction count as being typed: "1", "1/", "25". The
    // empty text, a bare "/", a finished "1/2" and letters do not.
    for (const char* begun : {"1", "1/", "25"})
        EXPECT_TRUE(ExposureBeingTyped(begun)) << begun;
    for (const char* other : {"", "/", "1/2", "1/x", "x"})
        EXPECT_FALSE(ExposureBeingTyped(other)) << other;
}

// The dialog without a database: its lists stay empty, typed values filter.
class TheFilterDialogAlone : public ::testing::Test {
protected:
    // The condition as the dialog shows it in its MemoWhere field.
    QString memo() { return control<QPlainTextEdit>(&filter, "MemoWhere")->toPlainText(); }

    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    // Members are built in declaration order. app needs dialogs and shell, keywords needs app and
    // echo, and filter comes last because it needs all of them.
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    FilterChoice choice;
    TFormFilter filter{app, keywords, choice};
};

TEST_F(TheFilterDialogAlone, waitsWithTheExposuresMessageUntilTheFieldIsLeft)
{
    // Shown and made the active window so that focus really moves; the exposure message waits for
    // the focus to leave the field.
    filter.show();
    QApplication::setActiveWindow(&filter);
    QLineEdit* exposure = control<QComboBox>(&filter, "ComboExposure")->lineEdit();
    exposure->setFocus();
    QTest::keyClicks(exposure, "1/250");
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    // The condition follows each keystroke while no message appears.
    EXPECT_EQ(memo(), "(ExposureDez = \"0.004\")");

    // Back to "1/": still no message, and the condition is not changed.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(exposure, Qt::Key_Backspace);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    EXPECT_EQ(memo(), "(ExposureDez = \"0.5\")");
    // Leaving the field with the unfinished "1/" brings exactly one message.
    control<QLineEdit>(&filter, "EditISO")->setFocus();
    EXPECT_EQ(dialogs.shown, QStringList{noFraction("1/")});
    EXPECT_EQ(memo(), "(ExposureDez = \"0.5\")");
}

TEST_F(TheFilterDialogAlone, takesTheApertureWithACommaOrAPoint)
{
    auto* blende = control<QLineEdit>(&filter, "EditBlende");
    for (const char* typed : {"3,6", "3.6"}) {
        // Cleared so the second typed value does not append to the first.
        blende->clear();
        QTest::keyClicks(blende, typed);
        EXPECT_EQ(memo(), "(CAST(Fstops AS DOUBLE) = \"3.6\")") << typed;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

// The dialog is made at the program's start, before the message and progress
// windows exist: nothing there may wait with a notice or report.
TEST(TheFilterDialogAtTheStart, waitsForNoOwnServerThatAnotherLumoraIsStopping)
{
    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    QTemporaryDir places;
    // A data folder and a runtime folder inside the temporary directory. The server's socket is
    // expected in the runtime folder.
    const PrivateServerPlaces own{places.filePath("daten"), places.filePath("laufzeit")};
    // Only the runtime folder is created, private to the user.
    ASSERT_EQ(::mkdir(QFile::encodeName(own.runtimeFolder).constData(), 0700), 0);
    // A hung server takes connections on its socket and answers none; the
    // other Lumora's watchdog holds the start lock while it stops it.
    const int hung = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(own.runtimeFolder + "/mariadb.sock");
    // The path must be strictly shorter than sun_path, so the zeroed address keeps a terminating
    // zero after the copy.
    ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
    ASSERT_EQ(::bind(hung, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // With listen, connects succeed and wait in the backlog, but nothing ever accepts or answers
    // them.
    ASSERT_EQ(::listen(hung, 4), 0);
    // Holds the start lock as the other Lumora's watchdog would; held() must confirm it was taken.
    const HeldStartLock stopping(own.runtimeFolder);
    ASSERT_TRUE(stopping.held());

    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo, own};
    FilterChoice choice;
    // Building the dialog must neither show progress nor a message, and it leaves the maker list
    // empty rather than waiting on the socket.
    const TFormFilter filter{app, keywords, choice};
    EXPECT_TRUE(dialogs.progressLabels.isEmpty()) << dialogs.progressLabels.join(u'|').toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(control<QComboBox>(&filter, "ComboMake")->count(), 0);
    ::close(hung);
}

// The dialog over a table of real photos, opened from the keyword window.
class TheFilterDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = TestServerLogin();
        if (!server)
            GTEST_SKIP() << kNoTestServer;
        // writeSettings puts the test database's login into app.store, where keywords reads it.
        database.emplace(*server);
        database->writeSettings(app.store);
        // Three photos tagged Berg. ohne.jpg carries only the keyword, so it has no maker, ISO or
        // exposure.
        WritePhoto(pictures.filePath("canon.jpg"),
                   {"-Make=Canon", "-ISO=400", "-ExposureTime=1/250", "-IPTC:Keywords=Berg"});
        WritePhoto(pictures.filePath("quote.jpg"),
                   {"-Make=12\" Optik", "-ISO=800", "-ExposureTime=1/60", "-IPTC:Keywords=Berg"});
        WritePhoto(pictures.filePath("ohne.jpg"), {"-IPTC:Keywords=Berg"});
        keywords.ReadRegistry();
        UpdateInput update;
        update.Bilderordner = pictures.path();
        // The folder is read into the table before the dialog is built, so the dialog's lists see
        // the stored values.
        DBRecordErstellen(app, keywords, update);
        filter.emplace(app, keywords, choice);
        // As the roster wires them.
        QObject::connect(&window, &TFormKeywordsuche::filterRequested, &*filter, &TFormFilter::choose);
        QObject::connect(&*filter, &TFormFilter::filterChosen, &window, &TFormKeywordsuche::filterChosen);
        // Messages from the setup are dropped, so each test sees only its own.
        dialogs.shown.clear();
    }

    QString memo() { return control<QPlainTextEdit>(&*filter, "MemoWhere")->toPlainText(); }

    // Opens the dialog from the keyword window; act works in it while it shows.
    void openFilter(const std::function<void(TFormFilter&)>& act)
    {
        // Runs in place of the modal loop. The result starts as Rejected, so a dialog closed
        // without OK counts as rejected; the click opens the dialog only when it ends Accepted.
        dialogs.onModal = [&](QDialog& dialog) {
            dialog.setResult(QDialog::Rejected);
            act(*filter);
            return dialog.result() == QDialog::Accepted;
        };
        // The click emits filterRequested, which reaches choose through the connection made in
        // SetUp.
        QTest::mouseClick(control<QPushButton>(&window, "BitBtnFilter"), Qt::LeftButton);
    }

    QStringList found() const
    {
        QStringList names;
        // The search list is used from index 1 to lastIndex. The names are sorted so the checks do
        // not depend on the order of results.
        for (int i = 1; i <= app.suchliste.lastIndex(); ++i)
            names << app.suchliste[i].FileName;
        names.sort();
        return names;
    }

    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    // Optional because the database can only be made after SetUp knows a server exists.
    std::optional<TestDatabase> database;
    QTemporaryDir pictures;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    FilterChoice choice;
    ReadAhead readAhead{app};
    TFormKeywordsuche window{app, keywords, choice, readAhead};
    // Optional so it is built only after the photos are in the table.
    std::optional<TFormFilter> filter;
};

TEST_F(TheFilterDialog, listsTheStoredValuesOnceAndFiltersTheSearchOnOk)
{
    auto* make = control<QComboBox>(&*filter, "ComboMake");
    QStringList makers;
    for (int i = 0; i < make->count(); ++i)
        makers << make->itemText(i);
    makers.sort();
    // Each stored maker appears once, next to the empty entry.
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
    // ISO above 500 keeps quote.jpg at 800 and drops canon.jpg at 400. The quote inside the maker
    // arrives escaped.
    EXPECT_EQ(memo(), "(make = \"12\\\" Optik\" AND ISO > \"500\")");
    EXPECT_EQ(found(), QStringList{"quote.jpg"});
    // A red button shows that a filter is in force.
    EXPECT_TRUE(control<QPushButton>(&window, "BitBtnFilter")->styleSheet().contains("red"));

    // A letter in a number field: the message, and the condition stays.
    QTest::keyClicks(control<QLineEdit>(&*filter, "EditISO"), "x");
    EXPECT_EQ(dialogs.shown, QStringList{kWertNichtNumerisch});
    EXPECT_EQ(memo(), "(make = \"12\\\" Optik\" AND ISO > \"500\")");
}

// A table the lists cannot be read from leaves them for the first showing,
// which says why and still opens the dialog.
TEST_F(TheFilterDialog, leavesListsTheTableCannotGiveAtTheStartAndSaysWhyWhenOpened)
{
    // Without Lens the lists cannot be read while the dialog is built. That stays silent at the
    // start, and the reason appears once at the first choose.
    database->execute("ALTER TABLE fotos DROP COLUMN Lens");
    TFormFilter atStart{app, keywords, choice};
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'|').toStdString();
    EXPECT_EQ(control<QComboBox>(&atStart, "ComboMake")->count(), 0);

    atStart.choose();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains("Lens")) << dialogs.shown[0].toStdString();
    // The dialog still opens modally after the message.
    EXPECT_EQ(dialogs.modalWindows, QStringList{atStart.objectName()});
    // The lists before the one that failed are filled.
    EXPECT_EQ(control<QComboBox>(&atStart, "ComboModel")->count(), 1);
    EXPECT_EQ(control<QComboBox>(&atStart, "ComboMake")->count(), 3);
}

TEST_F(TheFilterDialog, comparesTheApertureAsANumber)
{
    // Four photos in their own folder, tagged Blende, each with one f-number.
    for (const char* f : {"2.8", "5.6", "10", "11"})
        WritePhoto(pictures.filePath(QStringLiteral("blende/f%1.jpg").arg(f)),
                   {std::string("-FNumber=") + f, "-IPTC:Keywords=Blende"});
    UpdateInput update;
    update.Bilderordner = pictures.filePath("blende");
    DBRecordErstellen(app, keywords, update);
    // Stored as text, which sorts "10.0" before "5.6".
    ASSERT_EQ(database->rows("select Fstops from fotos where Filename = 'f10.jpg'"),
              (std::vector<std::vector<std::string>>{{"10.0"}}));
    dialogs.shown.clear();

    control<QLineEdit>(&window, "EditKeyword1")->setText("Blende");
    const struct {
        const char* button;
        const char* typed;
        QStringList found;
    } cases[] = {
        {"RadioBlendeKleiner", "5.6", {"f2.8.jpg"}},
        {"RadioBlendeGleich", "5,6", {"f5.6.jpg"}},
        {"RadioBlendeGroesser", "5.6", {"f10.jpg", "f11.jpg"}},
        {"RadioBlendeGleich", "11", {"f11.jpg"}},
        {"RadioBlendeKleiner", "10", {"f2.8.jpg", "f5.6.jpg"}},
    };
    for (const auto& k : cases) {
        openFilter([&](TFormFilter& dialog) {
            QTest::mouseClick(control<QRadioButton>(&dialog, k.button), Qt::LeftButton);
            // setText replaces the previous case's value instead of appending to it.
            control<QLineEdit>(&dialog, "EditBlende")->setText(k.typed);
            QTest::mouseClick(control<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
        });
        EXPECT_EQ(found(), k.found) << k.button << " " << k.typed << ": " << memo().toStdString();
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(TheFilterDialog, dropsTheConditionOnSchliessenButKeepsItWhenClosedOtherwise)
{
    control<QComboBox>(&*filter, "ComboMake")->setCurrentText("Canon");
    const QString canon = "(make = \"Canon\")";
    ASSERT_EQ(memo(), canon);

    control<QLineEdit>(&window, "EditKeyword1")->setText("Berg");
    // Closing the window keeps the condition, though the button shows no mark, and the next search
    // still applies it.
    openFilter([](TFormFilter& dialog) { dialog.close(); });
    EXPECT_EQ(memo(), canon);
    EXPECT_EQ(control<QPushButton>(&window, "BitBtnFilter")->styleSheet(), "");
    QTest::mouseClick(control<QPushButton>(&window, "btnSuchen"), Qt::LeftButton);
    EXPECT_EQ(found(), QStringList{"canon.jpg"});

    // The Schliessen button empties the condition, so the search finds all three photos again.
    openFilter([](TFormFilter& dialog) {
        QTest::mouseClick(control<QPushButton>(&dialog, "btnClose"), Qt::LeftButton);
    });
    EXPECT_EQ(memo(), "");
    QTest::mouseClick(control<QPushButton>(&window, "btnSuchen"), Qt::LeftButton);
    EXPECT_EQ(found(), (QStringList{"canon.jpg", "ohne.jpg", "quote.jpg"}));
}

}  // namespace
