// The settings page: ammunition per shooter position, the printer, ballistic
// data files dropped on an ammunition box, and what the player then reads.
#include "common/GlobalSettings.h"
#include "common/WeaponInfo.h"
#include "engine/ballistics/BallisticsManager.h"
#include "platform/print/Print.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Elements.h"
#include "sysedit/app/CourseDataObject.h"
#include "sysedit/app/MainWindow.h"
#include "sysedit/app/SysConf.h"
#include "sysedit/pages/SystemSettings.h"
#include "tests/support/CupsServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QQuickItem>
#include <QUrl>
#include <QtTest/QTest>
#include <filesystem>

using namespace testsupport;

namespace {

// Holds the one application object for all tests here. It is made before the first test and
// destroyed after the last, rather than during static destruction, when objects it relies on may
// be gone.
class KitEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Static because Qt refers to argc and argv for as long as the application lives; locals
        // would be gone when SetUp returns.
        static int argc = 1;
        static char name[] = "sysedit_page_test";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<kit::Application>(argc, argv, sysedit::kUiFolder);
    }
    void TearDown() override { application.reset(); }
    std::unique_ptr<kit::Application> application;
};

// The initializer registers the environment before the tests run, and the variable exists only for
// that. GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new KitEnvironment);

// Printers as a print server would list them.
class ListedPrinters : public platform::PrintSpooler {
public:
    // The order matters to the tests: Office is index 0 and Lane_Printer index 1 in the page's
    // box.
    std::vector<std::string> printers() override { return {"Office", "Lane_Printer"}; }
    std::string defaultPrinter() override { return "Office"; }
    bool paperSize(const std::string&, double&, double&) override { return false; }
    bool submit(const std::string&, const std::string&, const std::string&, int) override { return false; }
};

// Gives each test its own copy of the data tree, so it can change or delete settings freely. A
// test prepares files first, then calls start(), which builds the window and finds the page.
class SystemSettingsTest : public ::testing::Test {
protected:
    // The listed printers are in place before start(), so the page fills its box from them and not
    // from the machine. The failure mark belongs to the process and would otherwise carry over
    // from an earlier test.
    void SetUp() override {
        resetLog();
        work = copyDataTree(dir);
        root = dir.path() + "/";
        cwd = std::make_unique<ScopedCwd>(work);
        platform::setPrintSpooler(std::make_shared<ListedPrinters>());
        kit::Application::clearFailure();
    }
    // The window goes first, while its files, working folder and printers are still there. stop()
    // may run after a test has already stopped or never made a window: deleting a null pointer
    // does nothing.
    void TearDown() override {
        stop();
        platform::setPrintSpooler(nullptr);
        kit::Application::clearFailure();
        cwd.reset();
    }

    // The ASSERT macros leave only this function, not the test that called it. Startup comes
    // before the components, and both before the window.
    void start() {
        ASSERT_TRUE(sysedit::startUp());
        sysedit::registerComponents(*kit::Application::instance());
        // The cast keeps a null result null, so the check below catches a window that could not be
        // made.
        window = static_cast<sysedit::MainWindow*>(sysedit::createMainWindow(*kit::Application::instance()));
        ASSERT_NE(window, nullptr);
        // A fixed size keeps the point (860, 560), which drop() uses for "beside the boxes",
        // inside the window.
        window->resize(900, 600);
        window->show();
        // Drops are aimed by the boxes' place in the scene, so the window has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        page = sysedit::systemSettingsPage();
        ASSERT_NE(page, nullptr);
    }
    // Deletes the window before shutting down what it uses, and clears both pointers so that
    // start() can follow in the same test.
    void stop() {
        delete window;
        window = nullptr;
        page = nullptr;
        sysedit::shutDown();
        sysedit::releaseUserInterfaceObjects();
    }

    QObject* element(const QString& name) const { return page->findElement(name); }
    // Boxes are numbered from 1, WeaponInfo from 0: box(3) belongs to shooter(2).
    QObject* box(int shooter) const { return element(QStringLiteral("Ammunition%1").arg(shooter)); }
    void click(const char* name) { ASSERT_TRUE(kit::click(element(QLatin1String(name)))) << name; }
    // Reads the names from the view model's list, in the order that the box indexes refer to.
    std::vector<std::string> ammunitionNames() const {
        std::vector<std::string> names;
        auto* list = sysedit::viewModel()->ammunitionCollection();
        for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->getName().toStdString());
        return names;
    }
    std::string settings(const std::string& name) const { return root + "Settings/" + name; }
    std::string weaponInfoFile() const { return readText(settings("WeaponInfo.ini")); }
    void writeAmmunition(const std::string& name) {
        writeText(settings("Ammunition/" + name + ".ini"), "[Ammunition]\nBC = 0.3\n");
    }
    // Starts with only these ammunition files and this weapon settings file.
    void startWith(const std::vector<std::string>& ammunition, const std::string& weaponInfo) {
        // Removes the shipped ammunition as well, so that indexes depend only on the names given.
        std::filesystem::remove_all(settings("Ammunition"));
        for (const std::string& name : ammunition) writeAmmunition(name);
        writeText(settings("WeaponInfo.ini"), weaponInfo);
        start();
    }
    // A file dropped from the desktop on the middle of the shooter's box (0: beside the boxes).
    void drop(const std::string& path, int shooter) {
        // Sends enter, move and drop as a desktop drag does, because Qt Quick finds the drop
        // target from the earlier events. sendEvent delivers at once, so the caller can check the
        // result straight after, and the mime data on the stack outlives all three events.
        QPointF point(860, 560);
        if (shooter > 0) {
            auto* item = qobject_cast<QQuickItem*>(box(shooter));
            ASSERT_NE(item, nullptr);
            point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        }
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        const QPoint at = point.toPoint();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &dropped);
    }
    std::string qbl(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        writeText(path, text);
        return path;
    }

    TempDir dir;
    std::string work, root;
    std::unique_ptr<ScopedCwd> cwd;
    sysedit::MainWindow* window = nullptr;
    sysedit::SystemSettings* page = nullptr;
};

// Shooters 4 and 5 have no section at all and also show the first entry. The weapon tab is index
// 1, so the client settings must be hidden at the start.
TEST_F(SystemSettingsTest, OpensOnTheWeaponTabWithEachShootersAmmunitionSelected) {
    startWith({"Alpha", "Bravo"},
              "[Shooter1]\nAmmunition = Bravo\n[Shooter2]\nAmmunition = \n[Shooter3]\nAmmunition = Deleted\n");
    EXPECT_EQ(kit::selectedIndex(element("SystemSettings")), 1);
    EXPECT_FALSE(kit::isVisible(element("ClientSettings")));
    EXPECT_EQ(ammunitionNames(), (std::vector<std::string>{"Alpha", "Bravo"}));
    // Shooter 1 names Bravo; an empty name, a deleted file and "Disabled" show the first.
    const int expected[] = {1, 0, 0, 0, 0};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(kit::selectedIndex(box(n)), expected[n - 1]) << n;
    EXPECT_TRUE(window->allowsFileDrop());
}

// Saving writes what the boxes show. Shooters 1, 3 and 5 had no ammunition, but their boxes show
// Alpha, so Alpha is stored for them. Box 4 is cleared and must not wipe out Bravo, and weather
// has no box here, so Fog has to come through from the file.
TEST_F(SystemSettingsTest, SavingWeaponsWritesTheBoxesAndKeepsWeatherAndUnselectedShooters) {
    startWith({"Alpha", "Bravo"}, "[Shooter4]\nAmmunition = Bravo\nWeather = Fog\n");
    kit::setSelectedIndex(box(2), 1);
    kit::setSelectedIndex(box(4), -1);  // no selection: shooter 4 keeps what it had
    click("SaveWeaponButton");
    EXPECT_EQ(weaponInfoFile(),
              "[Shooter1]\nAmmunition = Alpha\nWeather = Disabled\n"
              "[Shooter2]\nAmmunition = Bravo\nWeather = Disabled\n"
              "[Shooter3]\nAmmunition = Alpha\nWeather = Disabled\n"
              "[Shooter4]\nAmmunition = Bravo\nWeather = Fog\n"
              "[Shooter5]\nAmmunition = Alpha\nWeather = Disabled\n");
    // A successful save opens no message.
    EXPECT_FALSE(kit::isVisible(window->findElement(QStringLiteral("InfoDialog"))));
}

// Uses the shipped data. First come the drops that must be ignored, then a real import, and last
// the same file dropped on another box.
TEST_F(SystemSettingsTest, ADroppedBallisticFileBecomesAmmunitionOnTheBoxUnderIt) {
    const std::string before = weaponInfoFile();
    start();
    const std::vector<std::string> shipped = ammunitionNames();

    // Ignored: wrong letter case of the extension, another tab open, dropped beside the boxes.
    drop(qbl("Upper.QBL", ""), 3);
    // Box 3 has the same drop code on every tab, so the open tab is the only difference from the
    // accepted drop below.
    kit::setSelectedIndex(element("SystemSettings"), 2);
    drop(qbl("OtherTab.qbl", ""), 3);
    kit::setSelectedIndex(element("SystemSettings"), 1);
    drop(qbl("Beside.qbl", ""), 0);
    EXPECT_EQ(ammunitionNames(), shipped);
    EXPECT_FALSE(std::filesystem::exists(settings("Ammunition/OtherTab.ini")));
    EXPECT_FALSE(std::filesystem::exists(settings("Ammunition/Beside.ini")));

    const std::string rifle = qbl("Rifle.qbl", "[shoot]\n0\\muzzleVelocity = 900\n0\\muzzleVelocityUnit = 0\n");
    drop(rifle, 3);
    ASSERT_TRUE(std::filesystem::exists(settings("Ammunition/Rifle.ini")));
    const std::vector<std::string> names = ammunitionNames();
    // The name must appear once, not twice, after the list is rebuilt.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Rifle"), 1);
    // The list decides where the new name goes, so its index is looked up instead of assumed.
    const int rifleIndex = static_cast<int>(std::find(names.begin(), names.end(), "Rifle") - names.begin());
    EXPECT_EQ(kit::selectedIndex(box(3)), rifleIndex);
    EXPECT_EQ(weaponInfoFile(), before) << "a drop alone writes no weapon settings";
    // The rebuilt list still shows every other shooter's ammunition: on save they stay as they were.
    const int shippedIndex = static_cast<int>(std::find(names.begin(), names.end(), "Default") - names.begin());
    for (int n : {1, 2, 4, 5}) EXPECT_EQ(kit::selectedIndex(box(n)), shippedIndex) << n;
    // Read before the click, since the save replaces the file it is compared with.
    const std::shared_ptr<WeaponInfo> old = WeaponInfo::create(root);
    click("SaveWeaponButton");
    const std::shared_ptr<WeaponInfo> saved = WeaponInfo::create(root);
    // These are shooters 1, 2, 4 and 5; index 2 is box 3, which took the drop.
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(saved->shooter(i).ammunition, old->shooter(i).ammunition) << i;
    EXPECT_EQ(saved->shooter(2).ammunition, "Rifle");

    // The same file again writes nothing and selects the entry on the box under it.
    writeText(settings("Ammunition/Rifle.ini"), "[Ammunition]\nBC = 0.9\n");
    drop(rifle, 5);
    EXPECT_EQ(readText(settings("Ammunition/Rifle.ini")), "[Ammunition]\nBC = 0.9\n");
    EXPECT_EQ(kit::selectedIndex(box(5)), rifleIndex);
}

// The boxes hold indexes, and an index means another name once the list grows. Box 1 shows Charlie
// at 1; kept as a number, it would show Bravo after Alpha arrives, so it must move to 2. Box 5
// goes the same way from a choice no file knows yet, so the names have to come from the boxes and
// not from WeaponInfo.ini.
TEST_F(SystemSettingsTest, AfterAnImportEveryBoxShowsTheAmmunitionItShowedBefore) {
    startWith({"Bravo", "Charlie"}, "[Shooter1]\nAmmunition = Charlie\n[Shooter4]\nAmmunition = Bravo\n");
    kit::setSelectedIndex(box(5), 1);  // Charlie, chosen but not saved yet
    // Alpha sorts first: every other entry moves down by one.
    drop(qbl("Alpha.qbl", ""), 3);
    ASSERT_EQ(ammunitionNames(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    // Shooter 2 is "Disabled" and showed the first entry, Bravo, before the import.
    const int expected[] = {2, 1, 0, 1, 2};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(kit::selectedIndex(box(n)), expected[n - 1]) << n;
    click("SaveWeaponButton");
    const std::shared_ptr<WeaponInfo> saved = WeaponInfo::create(root);
    const char* const assigned[] = {"Charlie", "Bravo", "Alpha", "Bravo", "Charlie"};
    // Shooter 2 is stored as Bravo, no longer "Disabled", because a save takes what the box shows.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(saved->shooter(i).ammunition, assigned[i]) << i;
}

// The three files fail at different points: a unit number out of range, a line without an equals
// sign, and a file with valid content whose name cannot be a setting name.
TEST_F(SystemSettingsTest, BallisticFilesWithUnknownUnitsOrOddNamesAreRefusedVisibly) {
    start();
    const std::vector<std::string> shipped = ammunitionNames();
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {
        {"Units.qbl", "[shoot]\n0\\caliberUnit = 7\n"},
        {"Broken.qbl", "[shoot]\nno equals sign here\n"},
        {"a=b.qbl", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        drop(qbl(c.file, c.text), 2);
        EXPECT_TRUE(kit::isVisible(window->findElement(QStringLiteral("InfoDialog"))));
        // Closes the message, so the next pass sees a dialog only if its own file opened one.
        ASSERT_TRUE(kit::click(window->findElement(QStringLiteral("InfoButton"))));
        EXPECT_EQ(ammunitionNames(), shipped);
    }
    // The list could stay the same while a stray file was written, so the files in the folder are
    // counted too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings("Ammunition")), {}),
              static_cast<long>(shipped.size()));
}

// Opens the page twice in one test, with stop() between, to compare a readable file with a
// malformed one.
TEST_F(SystemSettingsTest, PrinterIsSavedInItsOwnLineAndAMalformedFileKeepsItsOffsets) {
    writeText(settings("Settings.ini"), "defaultPrinter = Lane_Printer\nshooter3X = 7.5\n");
    start();
    EXPECT_EQ(kit::itemCount(element("Printers")), 2);
    EXPECT_EQ(kit::selectedIndex(element("Printers")), 1);
    stop();

    // The reader refuses a file with a malformed line: its printer reads as unknown.
    writeText(settings("Settings.ini"), "defaultPrinter = Office\nbroken line\nshooter3X = 7.5\n");
    start();
    EXPECT_EQ(kit::selectedIndex(element("Printers")), 0);
    // Chooses Lane_Printer, so the save has something to change. Only the first line may differ
    // afterwards; the broken line and the offset stay as they were.
    kit::setSelectedIndex(element("Printers"), 1);
    click("SavePrinterButton");
    EXPECT_EQ(readText(settings("Settings.ini")), "defaultPrinter = Lane_Printer\nbroken line\nshooter3X = 7.5\n");
}

// "Gone" is in neither the list nor a message: the box falls back to index 0, and saving then
// stores the printer on display, Office.
TEST_F(SystemSettingsTest, AnUnknownDefaultPrinterShowsTheFirst) {
    writeText(settings("Settings.ini"), "defaultPrinter = Gone\n");
    start();
    EXPECT_EQ(kit::selectedIndex(element("Printers")), 0);
    click("SavePrinterButton");
    EXPECT_EQ(GlobalSettings::create(settings("Settings.ini"))->defaultPrinter, "Office");
}

// The real print spooler, against a print server that is not running or that has no queue.
TEST_F(SystemSettingsTest, WithoutAPrinterThePageSaysSoAndSavePrinterTellsWhyNothingWasSaved) {
    // Skips instead of failing where no print server can be started.
    if (!CupsServer::available()) GTEST_SKIP() << "the print server is not installed";
    const std::string settingsFile = "defaultPrinter = Office\nshooter3X = 7.5\n";
    const char* const outer = std::getenv("CUPS_SERVER");
    // Copied because a later setenv may invalidate the pointer that getenv returned. After this,
    // outer tells only whether the variable was set at all.
    const std::string outerServer = outer ? outer : "";
    for (bool serverRuns : {false, true}) {
        SCOPED_TRACE(serverRuns ? "a print server without queues" : "no print server");
        writeText(settings("Settings.ini"), settingsFile);
        // Takes away the listed printers from SetUp, so the page asks the real spooler.
        platform::setPrintSpooler(nullptr);
        CupsServer server{""};
        ASSERT_TRUE(server.start()) << server.error();
        // The address is read while the server still runs, then used after it has stopped to point
        // at a port where nothing answers.
        const std::string address = server.address();
        if (!serverRuns) {
            server.stop();
            ::setenv("CUPS_SERVER", address.c_str(), 1);  // nothing listens there now
        }
        start();
        kit::setSelectedIndex(element("SystemSettings"), 2);  // the printer tab
        // Both cases must look alike to the page: an empty box and a visible notice.
        ASSERT_EQ(kit::itemCount(element("Printers")), 0);
        QObject* notice = element("NoPrinterNotice");
        EXPECT_TRUE(kit::isVisible(notice));
        EXPECT_NE(kit::text(notice).indexOf("No printer is available"), -1) << kit::text(notice).toStdString();

        click("SavePrinterButton");
        QObject* dialog = window->findElement(QStringLiteral("InfoDialog"));
        EXPECT_TRUE(kit::isVisible(dialog));
        const QString message = kit::text(window->findElement(QStringLiteral("InfoMessage")));
        EXPECT_NE(message.indexOf("No printer was saved"), -1) << message.toStdString();
        // With no printer to choose, the click must explain itself and leave every byte of the
        // file alone.
        EXPECT_EQ(readText(settings("Settings.ini")), settingsFile);
        stop();
        if (outer) ::setenv("CUPS_SERVER", outerServer.c_str(), 1);
        else ::unsetenv("CUPS_SERVER");
    }
}

// The opposite case: two printers, so the box is visible and the notice is not.
TEST_F(SystemSettingsTest, WithPrintersNoNoticeIsShown) {
    start();
    kit::setSelectedIndex(element("SystemSettings"), 2);
    EXPECT_EQ(kit::itemCount(element("Printers")), 2);
    // Shows that the notice exists, so the next check means hidden and not missing.
    ASSERT_NE(element("NoPrinterNotice"), nullptr);
    EXPECT_FALSE(kit::isVisible(element("NoPrinterNotice")));
    EXPECT_TRUE(kit::isVisible(element("Printers")));
}

// Calls the startup steps directly, because start() would fail on the null window this test
// expects. Startup itself succeeds without translations; making the window is what fails, with a
// log entry and the application's failure mark, which TearDown clears.
TEST_F(SystemSettingsTest, WithoutDictionariesNoWindowIsMade) {
    std::filesystem::remove_all(work + "/UI/Translations");
    ASSERT_TRUE(sysedit::startUp());
    EXPECT_EQ(sysedit::createMainWindow(*kit::Application::instance()), nullptr);
    EXPECT_TRUE(logContains("Unable to find any langauges"));
    EXPECT_TRUE(kit::Application::failed());
}

// The first word is the program's name. "secondarymonitor" and "launcher" differ from the real
// words only in case and set no bit, while the words that match are combined with OR.
TEST_F(SystemSettingsTest, CommandLineWordsSetTheirBitsInExactCase) {
    const char* const words[] = {"tessconf", "Launcher", "TestMode", "secondarymonitor"};
    EXPECT_EQ(sysedit::parseCommandLine(4, words), sysedit::kLauncherFlag | sysedit::kTestModeFlag);
    const char* const lower[] = {"tessconf", "launcher", "SecondaryMonitor"};
    EXPECT_EQ(sysedit::parseCommandLine(3, lower), sysedit::kSecondaryMonitorFlag);
}

// An imported ammunition assigned on the page is what the player's drop model reads.
TEST_F(SystemSettingsTest, ThePlayersNextCourseUsesTheSavedAmmunition) {
    start();
    drop(qbl("Heavy.qbl", "[shoot]\n0\\muzzleVelocity = 1200\n0\\BCmultiBC = 0.15\n0\\zeroRange = 50\n"
                          "0\\zeroRangeUnit = 1\n"),
         2);
    click("SaveWeaponButton");
    EXPECT_EQ(WeaponInfo::create(root)->shooter(1).ammunition, "Heavy");

    auto before = player::BallisticsManager::create(root);
    ASSERT_TRUE(before);
    // Slot 1 is shooter 2, the one given Heavy; slot 0 keeps the shipped ammunition for
    // comparison.
    ASSERT_TRUE(before->slot(1));
    // Both slots are prepared for the same 900 feet, so only the ammunition differs. Magnitudes
    // are compared below, which keeps the check free of the sign used for a drop.
    before->prepare(0, 900.0f);
    before->prepare(1, 900.0f);
    // The slow, low-drag round drops further at 300 yards than shooter 1's.
    EXPECT_GT(std::abs(before->drop(1, 900.0f)), std::abs(before->drop(0, 900.0f)));
}

}  // namespace
