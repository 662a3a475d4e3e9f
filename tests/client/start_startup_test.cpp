// The client's start-up from the command line to the shown main window:
// its refusals and their messages, the control row, the schema check, the
// seeding of a new database, the reports decision and the log-on outcomes.
#include "DbError.h"
#include "Lookups.h"
#include "InstallSettings.h"
#include "Seeding.h"
#include "StatusWindows.h"
#include "StartFixture.h"
#include "alterfrm.h"
#include "findbookingfrm.h"
#include "lookupcatfrm.h"
#include "permanentfrm.h"
#include "usersonlinefrm.h"

#include <QImage>
#include <QLabel>

namespace M = StartupMessages;

using StartUp = StartFixture;

// The "/?" switch ends the start with HelpShown before the database, the settings or the window
// are touched. The switches on either side of it change nothing: the only dialog shown is the help
// box, no database file is recreated, no connection is opened, no settings folder is made and the
// main window stays hidden.
TEST_F(StartUp, HelpShowsOnlyTheHelpBox)
{
    // The removal's result is not checked, because the help start must never get as far as looking
    // for the file.
    QFile::remove(path);   // not even a missing database is noticed
    // This scripted reply closes the help box, the one dialog this start shows.
    ui->answer(mrCancel);
    EXPECT_EQ(start({QStringLiteral("/ENABLELOGIN"), QStringLiteral("/?"), QStringLiteral("/LOGIN")}),
              StartupOutcome::HelpShown);
    // ui->shown holds the object names of the dialogs in the order they came up, so a one-entry
    // list also proves that no alert, log-on or password dialog appeared.
    EXPECT_EQ(ui->shown, QStringList{QStringLiteral("cmdLineHelpFrm")});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(win->data.ADOConnection.isOpen());
    EXPECT_FALSE(QDir(settingsDir).exists());
    EXPECT_FALSE(win->isVisible());
}

TEST_F(StartUp, MissingDatabaseGivesTwoMessagesAndCreatesNothing)
{
    // The module is detached with SetDM before it is destroyed, so nothing set through SetDM is
    // left pointing at a destroyed object.
    SetDM(nullptr);
    dm.reset();
    // The fixture must have made the file; the ASSERT stops the test if it did not, since the
    // check below would then prove nothing.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(start(), StartupOutcome::DataMissing);
    // Two alerts in this order: the not-found text first, then the terminate text.
    EXPECT_EQ(ui->alerts, (QStringList{QStringLiteral("Database Error: Unable to Find \"DATA.MDB\" Make sure it is "
                                                      "in the same folder as \"PLAXON.EXE\""),
                                       QStringLiteral("Unable to continue. Program must terminate")}));
    EXPECT_FALSE(QFile::exists(path));
    // An empty install folder in the settings shows that the refusal comes before the folder is
    // stored.
    EXPECT_TRUE(InstallSettings::readInstallFolder().isEmpty());
}

TEST_F(StartUp, GarbageDatabaseCannotConnect)
{
    SetDM(nullptr);
    dm.reset();
    ASSERT_TRUE(QFile::remove(path));
    // 4096 bytes of 'g' make a file that exists but is not a database, so this start gets past the
    // file check and fails on the connection.
    writeFile(QStringLiteral("data.mdb"), QByteArray(4096, 'g'));
    EXPECT_EQ(start(), StartupOutcome::ConnectFailed);
    EXPECT_EQ(ui->alerts, (QStringList{M::CannotConnect, M::MustTerminate}));
    // Pinning the constant's text here, spelling included, makes the list comparison above check
    // the wording too.
    EXPECT_EQ(M::CannotConnect, QStringLiteral("Database Error: Unable to Connect. Database may be open exclusivly. "
                                               "Read/Write of Database file cannot occur"));
    EXPECT_TRUE(InstallSettings::readInstallFolder().isEmpty());
}

// seedDefaults runs a whole start that stores AppFolder, trailing slash and all, as the install
// folder. A second start then cannot store the folder, and it ends with SettingsFailed and a
// single alert.
TEST_F(StartUp, SettingsValueWrittenAndItsFailureEnds)
{
    seedDefaults();
    EXPECT_EQ(InstallSettings::readInstallFolder(), AppFolder);
    EXPECT_TRUE(AppFolder.endsWith(QLatin1Char('/')));

    // path is the database file itself, so a settings location below it can never be created and
    // the store fails.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path + QStringLiteral("/below-a-file"));
    EXPECT_EQ(start(), StartupOutcome::SettingsFailed);
    ASSERT_EQ(ui->alerts.size(), 1);
    // Only the prefix is compared; the rest of the alert comes from the settings layer.
    EXPECT_TRUE(ui->alerts[0].startsWith(QStringLiteral("Unable to store the program folder in the settings")));
    // The watchdog runs after a completed start (see ShutdownWithoutANameLetsTheStartGoOn), so a
    // settings failure must leave it stopped.
    EXPECT_FALSE(win->ForceShutdownWatchDog->isActive());
}

TEST_F(StartUp, MissingSystemTableEndsWithItsError)
{
    // Without System the control row cannot be read. The alert is the fixed prefix followed by the
    // database's own error text, which is why only startsWith is checked.
    db().exec(QStringLiteral("DROP TABLE System"));
    EXPECT_EQ(start(), StartupOutcome::SystemTableFailed);
    ASSERT_EQ(ui->alerts.size(), 1);
    EXPECT_TRUE(ui->alerts[0].startsWith(QStringLiteral("Database Error: Unable to open the System table: ")));
}

TEST_F(StartUp, ControlRowRefusals)
{
    seedDefaults();
    // denylogin refuses the start with "Login Denied: " followed by the stored reason.
    db().exec(QStringLiteral("UPDATE System SET denylogin = 1, reason = 'Exams'"));
    EXPECT_EQ(start(), StartupOutcome::LoginDenied);
    EXPECT_EQ(ui->alerts, QStringList{QStringLiteral("Login Denied: Exams")});
    EXPECT_FALSE(win->ForceShutdownWatchDog->isActive());

    ui->alerts.clear();
    // denylogin is cleared so this start reaches the shutdown check. A non-empty user is what
    // makes forceshutdown refuse the start; an empty one lets it go on (see
    // ShutdownWithoutANameLetsTheStartGoOn).
    db().exec(QStringLiteral("UPDATE System SET denylogin = 0, forceshutdown = 1, user = 'BOB', reason = 'Upgrade'"));
    bool timerWasActive = false;
    int interval = 0;
    // The pushed handler answers the next modal dialog, the shutdown alert. It records the alert's
    // text and the shutdown timer's state while the box is up, then calls the timer's handler as
    // if the interval had run out.
    ModalSeam::push([&](QDialog& d) {
        ui->alerts << qobject_cast<Talertfrm*>(&d)->Msg->text();
        // The timer is read from inside the handler, so the check proves it was started before the
        // box was shown. The open box therefore cannot keep the program alive past 10000 ms.
        timerWasActive = win->ShutDownTimer->isActive();
        interval = win->ShutDownTimer->interval();
        // The timer fires while the box is open: the window closes.
        win->ShutDownTimerTimer();
        return mrClosed;
    });
    EXPECT_EQ(start(), StartupOutcome::ForcedShutdown);
    EXPECT_EQ(ui->alerts, QStringList{QStringLiteral("Forced Shutdown by BOB. Reason: Upgrade")});
    EXPECT_TRUE(timerWasActive);
    EXPECT_EQ(interval, 10000);
    // ShutDownTimerTimer sets ProgramEnding. The window is never shown and the watchdog never
    // starts.
    EXPECT_TRUE(ProgramEnding);
    EXPECT_FALSE(win->ForceShutdownWatchDog->isActive());
    EXPECT_FALSE(win->isVisible());
}

TEST_F(StartUp, EnableLoginClearsBothFlagsAndKeepsTheRest)
{
    seedDefaults();
    db().exec(QStringLiteral("UPDATE System SET denylogin = 1, forceshutdown = 1, user = 'BOB', reason = 'Upgrade'"));
    // The log-on is typed in lower case and still succeeds, so names and passwords are matched
    // whatever their case.
    ui->answer(logon(QStringLiteral("admin"), QStringLiteral("secret")));
    EXPECT_EQ(start({QStringLiteral("/enablelogon")}), StartupOutcome::Running);
    EXPECT_EQ(ui->alerts, QStringList{M::LoginEnabled});
    EXPECT_EQ(M::LoginEnabled, QStringLiteral("Login to Tavrell has been enabled"));
    // Exactly one row with both flags at 0 and user and reason untouched: the switch clears only
    // the two flags.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM System WHERE denylogin = 0 AND forceshutdown = 0 "
                                   "AND user = 'BOB' AND reason = 'Upgrade'")),
              1);
    EXPECT_TRUE(win->isVisible());
}

TEST_F(StartUp, EmptyControlTableReadsClearAndIsNeverInvented)
{
    seedDefaults();
    // With no control row the start reads both flags as clear. The switch still reports
    // LoginEnabled, and the count below shows that no row is written.
    db().exec(QStringLiteral("DELETE FROM System"));
    ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("secret")));
    EXPECT_EQ(start({QStringLiteral("/ENABLELOGIN")}), StartupOutcome::Running);
    EXPECT_EQ(ui->alerts, QStringList{M::LoginEnabled});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM System")), 0);
}

TEST_F(StartUp, ShutdownWithoutANameLetsTheStartGoOn)
{
    seedDefaults();
    // The flag is set but user is empty, so this start runs normally.
    db().exec(QStringLiteral("UPDATE System SET forceshutdown = 1, user = '', reason = 'x'"));
    ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("secret")));
    EXPECT_EQ(start(), StartupOutcome::Running);
    EXPECT_TRUE(ui->alerts.isEmpty());
    EXPECT_TRUE(win->ForceShutdownWatchDog->isActive());
    // The watchdog runs every 5000 ms once the main window is up.
    EXPECT_EQ(win->ForceShutdownWatchDog->interval(), 5000);
}

TEST_F(StartUp, SchemaLevelMustBe5C)
{
    // "5B" is older, lower-case "5c" is not the same text, and a NULL level is none at all. All
    // three are refused with the same message, so the level must be exactly "5C".
    for (const QVariant& level : {QVariant(QStringLiteral("5B")), QVariant(QStringLiteral("5c")), QVariant()}) {
        // A null QVariant binds as SQL NULL.
        db().exec(QStringLiteral("UPDATE config SET dbVer = ?"), {level});
        ui->alerts.clear();
        // The streamed level names the failing case; a null QVariant prints as an empty string.
        EXPECT_EQ(start(), StartupOutcome::SchemaOutdated) << level.toString().toStdString();
        EXPECT_EQ(ui->alerts, QStringList{QStringLiteral("Database Error: This version of Tavrell expects a more "
                                                         "recent database. Run the database extender tool (MORVANE)")});
    }
    // With no config row there is no level to read, and that is refused too.
    db().exec(QStringLiteral("DELETE FROM config"));
    ui->alerts.clear();
    EXPECT_EQ(start(), StartupOutcome::SchemaOutdated);
    EXPECT_EQ(ui->alerts, QStringList{M::SchemaOutdated});
    // Nothing was seeded by the refused starts.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 0);
}

TEST_F(StartUp, MissingTableGivesOneMessage)
{
    // The System and config checks pass, but opening the tables fails. Only CannotConnect is
    // shown, without the terminate line that a missing or unreadable file adds.
    db().exec(QStringLiteral("DROP TABLE bookings"));
    EXPECT_EQ(start(), StartupOutcome::TablesFailed);
    EXPECT_EQ(ui->alerts, QStringList{M::CannotConnect});
}

TEST_F(StartUp, FirstStartSeedsTheDefaultRowsAndTheNextNone)
{
    // Cancelling the mandatory password dialog is not accepted.
    ui->answer(mrCancel);
    // Alerts here are recorded without taking a queued answer. The three answers go, in order, to
    // the first password dialog (cancelled), the second one (new password) and the log-on.
    ui->answer(setPassword(QStringLiteral("newpass")));
    // The password was set as "newpass" and the log-on types "NEWPASS", which works because
    // passwords are matched whatever their case.
    ui->answer(logon(QStringLiteral("admin"), QStringLiteral("NEWPASS")));
    EXPECT_EQ(start(), StartupOutcome::Running);
    EXPECT_EQ(ui->alerts, (QStringList{QStringLiteral("An Administrator account has to be setup. Click OK to load "
                                                      "Password Screen"),
                                       QStringLiteral("You must provide a password")}));
    // Two password dialogs: the cancelled one and the one that brought it back after "You must
    // provide a password".
    EXPECT_EQ(ui->shown.count(QStringLiteral("chgpassfrm")), 2);

    // The seeded ADMIN has level 250 and every right except overriding the booking limit and
    // circulating.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users WHERE username = 'ADMIN' AND accesslevel = 250 "
                                   "AND canAdministerUsers AND canRunMaintaince AND canModifyBookings "
                                   "AND canMakePermanentBookings AND canFlushBookings AND canModifyItems "
                                   "AND canModifyCatergories AND canForceShutdown AND ForcePassword "
                                   "AND canMakeBookings AND isStaff AND canModifyPeriod AND isAdministrator "
                                   "AND NOT canOverrideBookingLimit AND NOT canCirculate "
                                   "AND FullName = 'Administrator Account'")),
              1);
    // CheckPassword accepts the new password as it was set.
    EXPECT_TRUE(CheckPassword(QStringLiteral("ADMIN"), QStringLiteral("newpass")));
    // The profile user is seeded hidden, with its own full name and an expiry; with ADMIN it makes
    // the two Users rows counted on the second start.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users WHERE username = ? AND Hide = 1 "
                                   "AND FullName = 'Profile User' AND ExpiresOn LIKE '2026-03-04%'"),
                    {ProfileUserName}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM periods")), 12);
    // A single string checks all twelve periods at once: each entry is name=order@start time,
    // ordered by "order". This shows the order numbers run 1 to 12 and the times are stored as
    // hh:mm:ss.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(period || '=' || \"order\" || '@' || StartTime, ' ') "
                                         "FROM (SELECT * FROM periods ORDER BY \"order\")"))
                  .toString(),
              QStringLiteral("BS=1@00:00:00 FM=2@08:50:00 P1=3@09:00:00 P2=4@09:40:00 P3=5@10:20:00 "
                             "FB=6@11:00:00 P4=7@11:50:00 P5=8@12:30:00 SB=9@13:10:00 P6=10@13:40:00 "
                             "P7=11@14:20:00 AS=12@15:00:00"));
    // One category is seeded, with its description.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM catergories WHERE CaterGoryName = 'Miscellaneous' "
                                   "AND Description = 'Items not in any other catergories'")),
              1);
    EXPECT_TRUE(win->isVisible());
    // CurrentUser keeps the name as typed, in lower case.
    EXPECT_EQ(CurrentUser, QStringLiteral("admin"));
    // The start makes exactly one pause, of 1000 ms.
    EXPECT_EQ(pauses, QList<int>{1000});

    // The next start creates nothing and asks nothing.
    win->hide();
    // ADMIN went online in the first start; clearing the flag puts the file back as a fresh start
    // would find it.
    db().exec(QStringLiteral("UPDATE Users SET Online = 0"));
    ui->alerts.clear();
    ui->shown.clear();
    ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("newpass")));
    EXPECT_EQ(start(), StartupOutcome::Running);
    EXPECT_TRUE(ui->alerts.isEmpty());
    // Only the log-on is shown: no setup alert and no password dialog, because ADMIN and its
    // chosen password already exist.
    EXPECT_EQ(ui->shown, QStringList{QStringLiteral("logonfrm")});
    // The counts stay at two users, twelve periods and one category, so nothing is seeded a second
    // time.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM periods")), 12);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM catergories")), 1);
}

TEST_F(StartUp, AnInitialAdminPasswordLeftByAnEndedStartIsAskedForBeforeTheLogon)
{
    // The first start ends in the mandatory dialog, as a kill would leave
    // the file: ADMIN made, its password still the initial one.
    ui->answer([](QDialog&) {
        // The first password dialog ends the program, so this start stops after ADMIN is made with
        // its initial password.
        EndProgram();
        return mrClosed;
    });
    EXPECT_EQ(start(), StartupOutcome::Ended);
    // The ended start left ADMIN's initial password in place.
    ASSERT_TRUE(CheckPassword(AdminName, AdminInitialPassword));

    // ResetProgramEnd clears what EndProgram set; with the seam installed, later ends are only
    // counted in programEnds.
    ResetProgramEnd();
    SetEndProgramSeam([this] { ++programEnds; });
    ui->alerts.clear();
    ui->shown.clear();
    ui->answer(mrCancel);
    ui->answer(setPassword(QStringLiteral("newpass")));
    ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("newpass")));
    EXPECT_EQ(start(), StartupOutcome::Running);
    // ADMIN already exists, so there is no setup alert. The initial password alone brings the
    // mandatory dialog, and the cancel's alert brings it back, all before the log-on.
    EXPECT_EQ(ui->shown, (QStringList{QStringLiteral("chgpassfrm"), QStringLiteral("alertfrm"),
                                      QStringLiteral("chgpassfrm"), QStringLiteral("logonfrm")}));
    EXPECT_EQ(ui->alerts, QStringList{AccountMessages::MustProvide});
    // The initial password no longer matches, so the next start will not ask again.
    EXPECT_FALSE(CheckPassword(AdminName, AdminInitialPassword));
}

TEST_F(StartUp, PartialDatabasesGetOnlyWhatIsMissing)
{
    // Only a single period is present; no default periods are added to it.
    db().exec(QStringLiteral("INSERT INTO periods (period, \"order\", StartTime) VALUES ('Only', 1, '09:00:00')"));
    // The upper-case name counts as the default category, since the count below stays at 1.
    db().exec(QStringLiteral("INSERT INTO catergories (CaterGoryName) VALUES ('MISCELLANEOUS')"));
    addUser({QStringLiteral("ADMIN"), 250});
    // The password is stored scrambled in upper case, and the log-on below types it in lower case.
    db().exec(QStringLiteral("UPDATE Users SET password = ? WHERE username = 'ADMIN'"),
              {Scramble(QStringLiteral("SECRET"))});
    ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("secret")));
    EXPECT_EQ(start(), StartupOutcome::Running);
    // ADMIN already exists, so no setup alert is shown.
    EXPECT_TRUE(ui->alerts.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM periods")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM catergories")), 1);
    // Only the profile user is added, which makes two users.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users WHERE username = ?"), {ProfileUserName}), 1);
}

TEST_F(StartUp, RefusedAdminInsertEditsNoOtherUser)
{
    // BOB exists but ADMIN does not, and that is enough for the setup alert, so the check is for
    // ADMIN itself, not for an empty Users table.
    addUser({QStringLiteral("BOB"), 10});
    // upper() makes the trigger refuse ADMIN in any letter case.
    db().exec(QStringLiteral("CREATE TRIGGER no_admin BEFORE INSERT ON Users WHEN upper(NEW.username) = 'ADMIN' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ui->answer(logon(QStringLiteral("BOB"), QStringLiteral("x")));
    // Admin creation fails, then the log-on as BOB with "x" fails too, so the start ends with
    // LogonFailed.
    EXPECT_EQ(start(), StartupOutcome::LogonFailed);
    EXPECT_EQ(ui->alerts, (QStringList{M::AdminSetup,
                                       QStringLiteral("Unable to Create Administrator Account \"ADMIN\". Possibly "
                                                      "due to a Database Error"),
                                       QStringLiteral("Incorrect Username or Password"), M::UnsuccessfulLogin}));
    // No password dialog, and BOB kept his own level and rights.
    EXPECT_EQ(ui->shown.count(QStringLiteral("chgpassfrm")), 0);
    // BOB's row has the same level, no admin flag, is not hidden and has no expiry, so the failed
    // admin insert changed no other row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users WHERE username = 'BOB' AND accesslevel = 10 "
                                   "AND NOT isAdministrator AND NOT Hide AND ExpiresOn IS NULL")),
              1);
}

TEST_F(StartUp, ReportsDecision)
{
    seedDefaults();
    // files says whether the report files are present, disable whether "/DISABLEREPORTS" is
    // passed, enabled is the expected ReportsEnabled and message whether the missing-files alert
    // is expected.
    const struct {
        bool files;
        bool disable;
        bool enabled;
        bool message;
    } cases[] = {{true, false, true, false}, {true, true, false, false}, {false, false, false, true},
                 {false, true, false, false}};
    for (const auto& c : cases) {
        // The cases run in order, and the third one removes footer.htm from the set the second one
        // installed; one missing file is enough to count the files as missing.
        if (c.files)
            installReportFiles();
        else
            QFile::remove(AppFolder + QStringLiteral("reports/footer.htm"));
        ui->alerts.clear();
        // Each repeat starts like the first: the window hidden, nobody online and a log-on answer
        // queued.
        win->hide();
        db().exec(QStringLiteral("UPDATE Users SET Online = 0"));
        ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("secret")));
        QStringList args;
        if (c.disable)
            args << QStringLiteral("/DISABLEREPORTS");
        EXPECT_EQ(start(args), StartupOutcome::Running);
        EXPECT_EQ(ReportsEnabled, c.enabled);
        EXPECT_EQ(ui->alerts, c.message ? QStringList{QStringLiteral("Report Files Missing: Report Operations will "
                                                                     "be disabled")}
                                        : QStringList{});
    }
}

TEST_F(StartUp, BackgroundPicture)
{
    seedDefaults();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("bg.bmp")), "BMP"));
    ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("secret")));
    EXPECT_EQ(start(), StartupOutcome::Running);
    // The start has loaded the picture into bg.
    EXPECT_FALSE(win->bg.isNull());
    // Each window shows the picture over its whole client area, the booking
    // dialogs and the category picker as much as the others.
    const std::pair<const char*, TFormBase*> windows[] = {
        {"logon", LogonForm()}, {"alert", AlertForm()}, {"users online", UsersOnlineForm()},
        {"category picker", LookupCatForm()}, {"alter booking", AlterBookingForm()}, {"replicate", ReplicateForm()},
        {"permanent booking", CreatePermanentBookingForm()}, {"find spare booking", FindBookingForm()},
        {"move booking", MoveForm()}, {"cancel mass bookings", CancelMassForm()}};
    for (const auto& [name, form] : windows) {
        // grab paints the form into a pixmap, so each window can be checked without being shown.
        const QImage shown = form->grab().toImage();
        // One pixel two in from the top-left and one three in from the bottom-right must be red,
        // so the picture covers the whole client area, not just a corner.
        EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::red)) << name;
        EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() - 3), QColor(Qt::red)) << name;
    }

    // The watchdog is stopped, so the check at the end sees only what the second start does.
    win->hide();
    win->ForceShutdownWatchDog->stop();
    // A file of plain text now stands at bg.bmp and cannot be read as a picture.
    writeFile(QStringLiteral("bg.bmp"), "not a picture");
    EXPECT_EQ(start(), StartupOutcome::BackgroundUnreadable);
    ASSERT_EQ(ui->alerts.size(), 1);
    // The alert names the full path: AppFolder followed by bg.bmp.
    EXPECT_EQ(ui->alerts[0], QStringLiteral("Unable to read the background picture \"%1bg.bmp\"").arg(AppFolder));
    EXPECT_FALSE(win->ForceShutdownWatchDog->isActive());
}

TEST_F(StartUp, LogonOutcomes)
{
    seedDefaults();
    // A failed log-on.
    ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("wrong")));
    // A wrong password gives two alerts, LogonFailed and a window that stays hidden.
    EXPECT_EQ(start(), StartupOutcome::LogonFailed);
    EXPECT_EQ(ui->alerts, (QStringList{QStringLiteral("Incorrect Username or Password"),
                                       QStringLiteral("Unsuccessful Login")}));
    EXPECT_FALSE(win->isVisible());

    // An expired account: the message, and not marked online.
    addUser({QStringLiteral("OLD"), 10});
    // Expires on, with an ExpiresOn that the start treats as past.
    db().exec(QStringLiteral("UPDATE Users SET Expires = 1, ExpiresOn = '2026-03-01 00:00:00', password = ? "
                             "WHERE username = 'OLD'"),
              {Scramble(QStringLiteral("PW"))});
    ui->alerts.clear();
    // The name and password are typed in lower case, so the refusal comes from the expiry alone.
    ui->answer(logon(QStringLiteral("old"), QStringLiteral("pw")));
    EXPECT_EQ(start(), StartupOutcome::AccountExpired);
    EXPECT_EQ(ui->alerts, QStringList{QStringLiteral("Your user account to use the booking system has expired. "
                                                     "Contact your administrator")});
    // count returns the first column of the first row, here OLD's Online flag, which stays 0.
    EXPECT_EQ(count(QStringLiteral("SELECT Online FROM Users WHERE username = 'OLD'")), 0);

    // A user already online is let in all the same.
    db().exec(QStringLiteral("UPDATE Users SET Online = 1 WHERE username = 'ADMIN'"));
    ui->alerts.clear();
    ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("secret")));
    EXPECT_EQ(start(), StartupOutcome::Running);
    EXPECT_TRUE(ui->alerts.isEmpty());
    EXPECT_TRUE(win->isVisible());
}

TEST_F(StartUp, ShutdownDuringTheLogonDialogEndsWithoutGoingOnline)
{
    seedDefaults();
    // The log-on answer does three things while its dialog is open: it writes the shutdown through
    // a second connection, runs one watchdog tick, then fills in a valid name and password and
    // accepts.
    ui->answer([this](QDialog& d) {
        // Another user orders a shutdown while the dialog is open; the
        // watch reacts, its message is shown and the window closes.
        second().ADOConnection.exec(
            QStringLiteral("UPDATE System SET forceshutdown = 1, user = 'JANE', reason = 'Now'"));
        // Calling the handler directly stands in for one 5000 ms tick; it finds the new flag and
        // user, shows the shutdown alert and ends the program.
        win->ForceShutdownWatchDogTimer();
        // The fields are found by their object names, "username" and "password".
        d.findChild<QLineEdit*>(QStringLiteral("username"))->setText(QStringLiteral("ADMIN"));
        d.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("secret"));
        return mrOk;
    });
    // Although the dialog was accepted with good credentials, the start returns Ended: LoggedIn
    // stays false and nobody is marked online.
    EXPECT_EQ(start(), StartupOutcome::Ended);
    EXPECT_EQ(ui->alerts, QStringList{QStringLiteral("Forced Shutdown by JANE. Reason: Now")});
    EXPECT_FALSE(LoggedIn);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users WHERE Online = 1")), 0);
    EXPECT_FALSE(win->isVisible());
}

TEST_F(StartUp, AnErrorFillingTheMainWindowLeavesTheUserOffline)
{
    seedDefaults();
    // The main window cannot be filled: the error is shown, the window
    // stays hidden and the user who was just marked online goes offline.
    class FailingHost : public MainWindowHost {
    public:
        using MainWindowHost::MainWindowHost;
        // Throwing from initMainWindow simulates a database failure after the log-on has already
        // marked the user online.
        void initMainWindow() override { throw DbError(QStringLiteral("disk I/O error")); }
    } failing(*win);
    ui->answer(logon(QStringLiteral("ADMIN"), QStringLiteral("secret")));
    // RunStartup takes the host, so the failing one is used for this start only. The DbError's
    // text is the one alert, and the user goes offline again.
    EXPECT_EQ(RunStartup(failing, {}), StartupOutcome::Failed);
    EXPECT_EQ(ui->alerts, QStringList{QStringLiteral("disk I/O error")});
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users WHERE Online = 1")), 0);
}

TEST(DefaultPeriods, ClockTimes)
{
    // ParseClockTime reads a 12-hour clock. "12:00 am" is midnight, "12:30 pm" is half past noon
    // and "1:10 pm" is 13:10.
    EXPECT_EQ(ParseClockTime(QStringLiteral("12:00 am")), QTime(0, 0));
    EXPECT_EQ(ParseClockTime(QStringLiteral("12:30 pm")), QTime(12, 30));
    EXPECT_EQ(ParseClockTime(QStringLiteral("1:10 pm")), QTime(13, 10));
    EXPECT_EQ(ParseClockTime(QStringLiteral("8:50 am")), QTime(8, 50));
    // An hour above 12 with pm is invalid, and so is a time without am or pm.
    EXPECT_FALSE(ParseClockTime(QStringLiteral("13:00 pm")).isValid());
    EXPECT_FALSE(ParseClockTime(QStringLiteral("9:00")).isValid());
}

TEST_F(StartUp, FatalMessagesShowOverTheSplashWhichGoesAtTheEnd)
{
    seedDefaults();
    db().exec(QStringLiteral("UPDATE System SET denylogin = 1, reason = 'Exams'"));
    QList<bool> splashShown;
    // The handler records whether the splash is visible while the fatal alert is up.
    ModalSeam::push([&](QDialog& d) {
        ui->alerts << qobject_cast<Talertfrm*>(&d)->Msg->text();
        splashShown << SplashForm()->isVisible();
        return mrClosed;
    });
    EXPECT_EQ(start(), StartupOutcome::LoginDenied);
    EXPECT_EQ(ui->alerts, QStringList{QStringLiteral("Login Denied: Exams")});
    // The splash is up, once, when the alert shows.
    EXPECT_EQ(splashShown, QList<bool>{true});
    // After the refusal the splash is gone.
    EXPECT_FALSE(SplashForm()->isVisible());
    // Plain text means status strings show as written, with no markup interpreted.
    EXPECT_EQ(SplashForm()->statuslabel->textFormat(), Qt::PlainText);
}
