/*
 * Runs the client's start in a fixed order: it makes the forms, loads an optional background,
 * connects to the data file and obeys the system table's control row. It then opens the tables,
 * checks the schema, seeds accounts and settings, decides on reports, logs the user on and shows
 * the main window. RunStartup drives a Startup object whose steps each answer whether the start
 * goes on. A failing step shows its messages, hides the splash and records the outcome in
 * m_outcome, which run then returns. Errors that no step catches reach RunStartup, which reports
 * them and marks an online user offline again.
 */
#include "Startup.h"
#include "Accounts.h"
#include "Alerts.h"
#include "CommandLine.h"
#include "DataModule.h"
#include "DbError.h"
#include "InstallSettings.h"
#include "LogOn.h"
#include "LogonLook.h"
#include "Lookups.h"
#include "Pause.h"
#include "Random.h"
#include "ReportLog.h"
#include "Seeding.h"
#include "Session.h"
#include "SmallDialogs.h"
#include "StartupMessages.h"
#include "StatusWindows.h"
#include "TavrellApplication.h"
#include "aboutfrm.h"
#include "adduserfrm.h"
#include "admusersfrm.h"
#include "autoregfrm.h"
#include "cmdlinehelpfrm.h"
#include "defaultrightsfrm.h"
#include "findbookingfrm.h"
#include "logincfgfrm.h"
#include "logonfrm.h"
#include "addinvfrm.h"
#include "adminvfrm.h"
#include "alterfrm.h"
#include "catfrm.h"
#include "lookupcatfrm.h"
#include "lookupuserfrm.h"
#include "otheroptionsfrm.h"
#include "periodselectorfrm.h"
#include "permanentfrm.h"
#include "printlistbookingsfrm.h"
#include "setperfrm.h"
#include "usagestatsfrm.h"
#include "usersonlinefrm.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

namespace M = StartupMessages;

// Calls each form's accessor once and keeps none of the results, so these forms are made while the
// splash shows, before any step needs them.
void CreateClientForms()
{
    UsageStatsForm();
    FindBookingForm();
    SearchResultsForm();
    AboutForm();
    CreatePermanentBookingForm();
    PeriodSelectorForm();
    ReplicateForm();
    ReporterForm();
    PrintListBookingsForm();
    LogonForm();
    AlertForm();
    ChgPassForm();
    AutoRegForm();
    SetPeriodsForm();
    CatForm();
    QuestionForm();
    AdmUsersForm();
    InputForm();
    AddUserForm();
    AdminvForm();
    AddInvForm();
    LookupUserForm();
    LookupCatForm();
    LoginCfgForm();
    DefaultRightsForm();
    StatusForm();
    AlterBookingForm();
    UsersOnlineForm();
    MoveForm();
    CancelMassForm();
}

// The host window takes the picture first, then each listed form. The usage statistics, search
// results, about and period selector forms, which CreateClientForms also makes, are not given it
// here.
void LoadBackgroundPicture(StartupHost& host, const QPixmap& picture)
{
    host.setBackgroundPicture(picture);
    const QList<TFormBase*> forms = {AlertForm(),       ChgPassForm(),        LogonForm(),
                                     AutoRegForm(),     SetPeriodsForm(),     CatForm(),
                                     QuestionForm(),    AdmUsersForm(),       InputForm(),
                                     AddUserForm(),     AdminvForm(),         AddInvForm(),
                                     LookupUserForm(),  LookupCatForm(),      LoginCfgForm(),
                                     DefaultRightsForm(), StatusForm(),       AlterBookingForm(),
                                     ReplicateForm(),   CreatePermanentBookingForm(), ReporterForm(),
                                     PrintListBookingsForm(), FindBookingForm(), UsersOnlineForm(),
                                     MoveForm(),        CancelMassForm()};
    for (TFormBase* f : forms)
        f->setBackgroundPicture(picture);
}

namespace {

// The start-up's steps, each answering whether the start goes on.
class Startup {
public:
    Startup(StartupHost& host) : m_host(host) {}

    // The order matters: the main window and data module are installed before any form is asked
    // for, and the help switch is answered before the splash shows. The watchdog starts only once
    // the control row allowed the start, and the user is marked online only after a log-on with a
    // live account.
    StartupOutcome run(const QStringList& arguments)
    {
        Random::randomize();
        LoadClientPictures();
        SetApplicationTitle(M::AppTitle);
        SetMainWindow(m_host.window());
        SetDM(&m_host.dataModule());
        CmdLineHelpForm();
        OtherConfigurationOptionsForm();

        StartupSwitches = ParseCommandLine(arguments);
        // With the help switch, only the help dialog shows, modally, and the start ends with
        // HelpShown before any splash or database work.
        if (StartupSwitches.ShowHelp) {
            CmdLineHelpForm()->showModal();
            return StartupOutcome::HelpShown;
        }

        ShowSplash();
        QCoreApplication::processEvents();
        CreateClientForms();

        SplashStatus(M::StepInterface);
        if (!loadBackground())
            return finish(StartupOutcome::BackgroundUnreadable);
        SplashStatus(M::StepConnection);

        // A failing step has already shown its messages and set m_outcome, so run only passes it
        // on.
        if (!connect())
            return m_outcome;
        if (!obeyControlRow())
            return m_outcome;
        m_host.startWatchDog();
        // The schema is checked only when every table opened, since && stops at the first false.
        if (!openTables() || !checkSchema())
            return m_outcome;
        if (!seed())
            return m_outcome;
        decideReports();
        if (ProgramEnding)
            return finish(StartupOutcome::Ended);

        SplashStatus(M::StepLogon);
        // The splash shows the log-on step for a second before the log-on dialog takes over.
        PauseFor(1000);
        HideSplash();
        LogOn();
        if (ProgramEnding)
            return finish(StartupOutcome::Ended);
        if (!LoggedIn)
            return stop(StartupOutcome::LogonFailed, {M::UnsuccessfulLogin});
        if (CurrentUserExpired())
            return stop(StartupOutcome::AccountExpired, {M::AccountExpired});
        MarkUserOnline(CurrentUser);
        // Set right after the mark so that, if initMainWindow throws, RunStartup knows to mark the
        // user offline again.
        m_online = true;
        m_host.initMainWindow();
        if (ProgramEnding)
            return finish(StartupOutcome::Ended);
        m_host.window()->show();
        return StartupOutcome::Running;
    }

private:
    // Shows the messages one after the other and ends with the outcome. The
    // splash stays up while they show; it goes with the end.
    StartupOutcome stop(StartupOutcome outcome, const QStringList& messages)
    {
        // Messages still waiting when the program starts ending are skipped; the outcome is
        // recorded all the same.
        for (const QString& m : messages) {
            if (ProgramEnding)
                break;
            ShowAlert(m);
        }
        return finish(outcome);
    }

    StartupOutcome finish(StartupOutcome outcome)
    {
        HideSplash();
        m_outcome = outcome;
        return outcome;
    }

    // Lets a step end with a single return: the messages show, the outcome is kept and the step
    // answers false.
    bool fail(StartupOutcome outcome, const QStringList& messages)
    {
        stop(outcome, messages);
        return false;
    }

    bool loadBackground()
    {
        const QString path = AppFolder + QStringLiteral("bg.bmp");
        // A missing picture is no error, and the start goes on with no background; only a file
        // that exists but fails to load ends it.
        if (!QFile::exists(path))
            return true;
        QPixmap picture;
        if (!picture.load(path)) {
            stop(StartupOutcome::BackgroundUnreadable, {M::BackgroundUnreadable.arg(path)});
            return false;
        }
        LoadBackgroundPicture(m_host, picture);
        return true;
    }

    // Three stages, each with its own outcome: the connection, the system table and the install
    // folder setting. Only the system table's failure quotes the database's own text, and the
    // folder is written only once both earlier stages succeeded.
    bool connect()
    {
        const QString path = AppFolder + QStringLiteral("data.mdb");
        if (!QFile::exists(path))
            return fail(StartupOutcome::DataMissing, {M::DataMissing, M::MustTerminate});
        DataModule& dm = m_host.dataModule();
        try {
            dm.connectTo(path);
        } catch (const DbError&) {
            return fail(StartupOutcome::ConnectFailed, {M::CannotConnect, M::MustTerminate});
        }
        try {
            dm.SystemTable.open();
        } catch (const DbError& e) {
            return fail(StartupOutcome::SystemTableFailed, {M::SystemTableFailed.arg(e.text())});
        }
        QString problem;
        if (!InstallSettings::writeInstallFolder(AppFolder, &problem))
            return fail(StartupOutcome::SettingsFailed, {M::SettingsFailed.arg(problem)});
        return true;
    }

    // The control row: re-enabling log-ins first, then the refusals. A
    // table without its row reads as every flag clear, and re-enabling
    // never makes a row.
    bool obeyControlRow()
    {
        Dataset& sys = m_host.dataModule().SystemTable;
        // Re-read before the row is looked at, so that flags set by another client since the table
        // opened are seen.
        sys.requery();
        sys.first();
        if (StartupSwitches.EnableLogin) {
            if (!sys.isEmpty()) {
                sys.edit();
                try {
                    sys.setValue(QStringLiteral("denylogin"), false);
                    sys.setValue(QStringLiteral("forceshutdown"), false);
                    sys.post();
                } catch (...) {
                    // An error while saving takes the row out of edit mode before the error
                    // travels on to RunStartup.
                    sys.cancel();
                    throw;
                }
            }
            ShowAlert(M::LoginEnabled);
            if (ProgramEnding)
                return fail(StartupOutcome::Ended, {});
        }
        // Checked after any re-enabling, so with the enable switch a denial that was just cleared
        // does not stop this start.
        if (sys.asBoolean(QStringLiteral("denylogin")))
            return fail(StartupOutcome::LoginDenied,
                        {M::LoginDenied + sys.asString(QStringLiteral("reason"))});
        const QString orderedBy = sys.asString(QStringLiteral("user"));
        // A shutdown flag with no user named in the row does not stop the start.
        if (sys.asBoolean(QStringLiteral("forceshutdown")) && !orderedBy.isEmpty()) {
            const QString reason = sys.asString(QStringLiteral("reason"));
            // The shutdown timer starts before the alert, so its countdown runs while the message
            // is up.
            m_host.startShutDownTimer();
            ShowAlert(M::ForcedShutdownBy + orderedBy + M::ForcedShutdownReason + reason);
            return fail(StartupOutcome::ForcedShutdown, {});
        }
        return true;
    }

    bool openTables()
    {
        DataModule& dm = m_host.dataModule();
        try {
            // The tables are opened in this order. A DbError from any of them ends the start with
            // the connection message, while other errors travel on.
            for (Dataset* t : {&dm.UserTable, &dm.ConfigTable, &dm.PeriodsTable, &dm.catergoriestable,
                               &dm.itemstable, &dm.BookingsTable})
                t->open();
        } catch (const DbError&) {
            return fail(StartupOutcome::TablesFailed, {M::CannotConnect});
        }
        return true;
    }

    bool checkSchema()
    {
        SplashStatus(M::StepConfig);
        Dataset& cfg = m_host.dataModule().ConfigTable;
        cfg.requery();
        cfg.first();
        // An empty config table, or one without a DBVER field, counts as outdated, as does any
        // value other than "5C".
        const bool current = !cfg.isEmpty() && cfg.hasField(QStringLiteral("DBVER"))
                             && cfg.asString(QStringLiteral("DBVER")) == QLatin1String("5C");
        if (!current)
            return fail(StartupOutcome::SchemaOutdated, {M::SchemaOutdated});
        return true;
    }

    bool seed()
    {
        if (FindUser(AdminName) == -1) {
            ShowAlert(M::AdminSetup);
            if (ProgramEnding)
                return fail(StartupOutcome::Ended, {});
            // Made now or by another client meanwhile, ADMIN gets its
            // password below; on failure go on without it: nobody else's
            // row gets its rights.
            if (SeedAdministrator() == SeedResult::Failed)
                ShowAlert(M::AdminFailed);
            if (ProgramEnding)
                return fail(StartupOutcome::Ended, {});
        }
        // Nobody logs on while ADMIN still has its initial password: the
        // start that made it may have ended in this dialog (or another
        // client is still waiting in it), so every start that finds the
        // initial password asks for the new one, as the first does.
        if (CheckPassword(AdminName, AdminInitialPassword)) {
            ChangePassword(AdminName, true);
            if (ProgramEnding)
                return fail(StartupOutcome::Ended, {});
        }
        if (SeedProfileUser() == SeedResult::Failed) {
            ShowAlert(M::ProfileFailed.arg(ProfileUserName));
            if (ProgramEnding)
                return fail(StartupOutcome::Ended, {});
        }
        // The results of these two are not checked; the start goes on either way.
        SeedPeriods();
        SeedMiscellaneous();
        return true;
    }

    void decideReports()
    {
        // Example: with the report files present and no switch, reports are on. With the files
        // missing and no switch, they are off and the alert shows. With the disable switch, they
        // are off and no alert shows, whether the files are there or not.
        ReportsEnabled = ReportFilesPresent() && !StartupSwitches.DisableReports;
        if (!ReportsEnabled && !StartupSwitches.DisableReports)
            ShowAlert(M::ReportsMissing);
    }

public:
    // True once the logged-on user has been marked online.
    bool markedOnline() const { return m_online; }

private:
    StartupHost& m_host;
    StartupOutcome m_outcome = StartupOutcome::Failed;
    bool m_online = false;
};

} // namespace

// Answers Running once the main window shows; any other outcome means the client will not run.
StartupOutcome RunStartup(StartupHost& host, const QStringList& arguments)
{
    Startup startup(host);
    try {
        return startup.run(arguments);
    } catch (const std::exception& e) {
        // An error no step expected: shown, and nothing later runs. A user
        // already marked online goes offline again, as when the window
        // closes, since this client will not run. The splash goes after the
        // message, as with every other end of the start.
        if (!ProgramEnding)
            ShowAlert(ErrorText(e));
        HideSplash();
        if (startup.markedOnline()) {
            try {
                // A failure here is swallowed, so the caller still gets Failed for the first
                // error.
                MarkUserOffline(CurrentUser);
            } catch (const std::exception&) {
                // The database that failed may refuse this too.
            }
        }
        return StartupOutcome::Failed;
    }
}
