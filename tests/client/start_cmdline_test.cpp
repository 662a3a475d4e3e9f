// The command line, the help box, the about box and the settings value.
#include "CommandLine.h"
#include "InstallSettings.h"
#include "Session.h"
#include "UiScript.h"
#include "aboutfrm.h"
#include "cmdlinehelpfrm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(CommandLine, SwitchesMatchWholeArgumentsInAnyCase)
{
    // An empty argument list must leave every flag false. The single EXPECT_FALSE ORs all eight
    // flags, so a failure does not say which flag was set.
    const TStartupSwitches none = ParseCommandLine({});
    EXPECT_FALSE(none.PromptForLogon || none.CredentialsGiven || none.ShowHelp || none.EnableLogin
                 || none.OnlineOverride || none.DisableReports || none.CheckSwitch || none.OverrideSystemVars);

    // Switches are compared case-insensitively and against the whole argument. A trailing extra
    // letter ("/LOGINX") or a missing slash ("LOGIN") is not recognised.
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("/login")}).PromptForLogon);
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("/LOGINX")}).PromptForLogon);
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("LOGIN")}).PromptForLogon);
    // "/USER" needs its colon: neither the bare word nor a longer name with a colon counts as
    // credentials.
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("/USER")}).CredentialsGiven);
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("/USERX:bob")}).CredentialsGiven);

    // Each row pairs an argument spelling with a pointer to the bool field it must set. One loop
    // can then check different fields through once.*a.flag.
    const struct {
        const char* arg;
        bool TStartupSwitches::*flag;
    } aliases[] = {
        {"/ENABLELOGIN", &TStartupSwitches::EnableLogin},   {"/enablelogon", &TStartupSwitches::EnableLogin},
        {"/ONLINERESET", &TStartupSwitches::OnlineOverride}, {"/OnlineUserReset", &TStartupSwitches::OnlineOverride},
        {"/IGNOREONLINEFLAG", &TStartupSwitches::OnlineOverride},
        {"/DISABLEREPORTS", &TStartupSwitches::DisableReports}, {"/?", &TStartupSwitches::ShowHelp},
        {"/check", &TStartupSwitches::CheckSwitch}, {"/OVERIDESYSTEMVARS", &TStartupSwitches::OverrideSystemVars},
    };
    for (const auto& a : aliases) {
        const TStartupSwitches once = ParseCommandLine({QLatin1String(a.arg)});
        EXPECT_TRUE(once.*a.flag) << a.arg;
        // Giving the same switch twice still sets its flag. None of these switches sets
        // CredentialsGiven.
        const TStartupSwitches twice = ParseCommandLine({QLatin1String(a.arg), QLatin1String(a.arg)});
        EXPECT_TRUE(twice.*a.flag) << a.arg;
        EXPECT_FALSE(twice.CredentialsGiven);
    }
    // Only the spelling listed in the table sets OverrideSystemVars. The double-R spelling leaves
    // it false.
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("/OVERRIDESYSTEMVARS")}).OverrideSystemVars);
}

TEST(CommandLine, UserAndPasswordValues)
{
    // The value after the colon is stored upper-cased: "bob" becomes "BOB".
    TStartupSwitches s = ParseCommandLine({QStringLiteral("/user:bob")});
    EXPECT_TRUE(s.CredentialsGiven);
    EXPECT_EQ(s.SwitchUser, QStringLiteral("BOB"));

    // Only a..z are upper-cased.
    s = ParseCommandLine({QStringLiteral("/user:m\u00fcller")});
    EXPECT_EQ(s.SwitchUser, QStringLiteral("M\u00fcLLER"));

    // A 40-letter name is cut to its first 30 letters.
    s = ParseCommandLine({QStringLiteral("/USER:") + QString(40, QLatin1Char('a'))});
    EXPECT_EQ(s.SwitchUser, QString(30, QLatin1Char('A')));

    // When the switch repeats, the last value wins, so "/USER:first /USER:second" gives "SECOND".
    s = ParseCommandLine({QStringLiteral("/USER:first"), QStringLiteral("/USER:second")});
    EXPECT_EQ(s.SwitchUser, QStringLiteral("SECOND"));

    // An empty value still marks credentials as given, with an empty user name.
    s = ParseCommandLine({QStringLiteral("/USER:")});
    EXPECT_TRUE(s.CredentialsGiven);
    EXPECT_TRUE(s.SwitchUser.isEmpty());

    // A password alone also sets CredentialsGiven. The user stays empty, and the password is
    // upper-cased like the user.
    s = ParseCommandLine({QStringLiteral("/PASS:x")});
    EXPECT_TRUE(s.CredentialsGiven);
    EXPECT_TRUE(s.SwitchUser.isEmpty());
    EXPECT_EQ(s.SwitchPassword, QStringLiteral("X"));

    // A plain word such as "whatever" is skipped, and switches after it are still read.
    s = ParseCommandLine({QStringLiteral("/pass:Secret1"), QStringLiteral("whatever"), QStringLiteral("/login")});
    EXPECT_EQ(s.SwitchPassword, QStringLiteral("SECRET1"));
    EXPECT_TRUE(s.PromptForLogon);
}

TEST(HelpBox, TextLayoutAndOkGivesCancel)
{
    TcmdLineHelpFrm* f = CmdLineHelpForm();
    EXPECT_EQ(f->objectName(), QStringLiteral("cmdLineHelpFrm"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Command Line Help"));
    // The box has a fixed size of 436 by 411.
    EXPECT_EQ(f->size(), QSize(436, 411));
    auto* memo = f->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    // Splitting the memo on newlines must give exactly 25 lines. Spot checks cover the heading,
    // the blank second line and the last line.
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(lines[0], QStringLiteral("Command Line Usage:"));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(lines[4], QStringLiteral("PLAXON /USER:<username> /PASS:<password> - Will logon user with "));
    EXPECT_EQ(lines[12], QStringLiteral("re-enstate logins."));
    EXPECT_EQ(lines[17], QStringLiteral("PLAXON /OVERIDESYSTEMVARS - Bypasses system varibles in system that may "));
    EXPECT_EQ(lines[24], QStringLiteral("DB to get corrupted. Also it is recommended that maintenance is run as well"));

    // The runner clicks Button1 and itself returns mrClosed. The test expects showModal to report
    // mrCancel, so the result is not the runner's return value.
    UiScript ui;
    ui.answer([](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        return mrClosed;
    });
    EXPECT_EQ(f->showModal(), mrCancel);
}

TEST(AboutBox, ContentAndRightStripCloses)
{
    Taboutfrm* f = AboutForm();
    EXPECT_EQ(f->objectName(), QStringLiteral("aboutfrm"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(f->size(), QSize(564, 290));
    EXPECT_EQ(f->Label1->text(), QStringLiteral("Tavrell Lite"));
    EXPECT_EQ(f->Label3->text(), QStringLiteral("Version: 5.0.5.3845"));
    EXPECT_EQ(f->Label9->text(), QStringLiteral("DB-Version: 5C"));
    EXPECT_FALSE(f->Image1->pixmap().isNull());
    EXPECT_FALSE(f->Image2->pixmap().isNull());
    // Shape2 is the right-hand strip: x from 448 to the box's full width of 564, over the whole
    // height of 290.
    EXPECT_EQ(f->Shape2->geometry(), QRect(448, 0, 116, 290));

    UiScript ui;
    // A press left of the strip does nothing; on it, the box closes with -1.
    ui.answer([f](QDialog& d) {
        QTest::mouseClick(f->Label1, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // Escape is no way out either.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        // The press point (10, 100) is relative to Shape2, so it lands inside the strip.
        QTest::mousePress(f->Shape2, Qt::LeftButton, {}, QPoint(10, 100));
        return mrClosed;
    });
    EXPECT_EQ(f->showModal(), mrCancel);
}

TEST(InstallSettingsStore, WritesReadsAndDetectsAFailedWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // User-scope native settings are pointed at the temporary folder, which starts empty.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    EXPECT_TRUE(InstallSettings::readInstallFolder().isEmpty());
    QString error;
    // On failure the error text is printed with the assertion.
    ASSERT_TRUE(InstallSettings::writeInstallFolder(QStringLiteral("/opt/tavrell/"), &error))
        << error.toStdString();
    EXPECT_EQ(InstallSettings::readInstallFolder(), QStringLiteral("/opt/tavrell/"));
    // Organisation, application and key as the other programs read them.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvant Applications"),
                  QStringLiteral("Tavrell"));
    // The value is stored under the group "5.0" and the key "QVKDir".
    EXPECT_EQ(raw.value(QStringLiteral("5.0/QVKDir")).toString(), QStringLiteral("/opt/tavrell/"));

    // A store under a plain file cannot be written.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The new settings path has a plain file as its parent, so no folder can be made there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName() + QStringLiteral("/sub"));
    EXPECT_FALSE(InstallSettings::writeInstallFolder(QStringLiteral("/x/"), &error));
    // The error message must name the store's file, Tavrell.conf.
    EXPECT_TRUE(error.contains(QStringLiteral("Tavrell.conf"))) << error.toStdString();
}
