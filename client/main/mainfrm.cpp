/*
 * Runs the booking client's main window: a category box fills the item list, the chosen item and
 * the calendar's week fill a sheet of periods by days, and the top-left selected cell fills the
 * information panel. Sheet reads and multi-cell commands run inside a MainRun, which shows
 * progress, can keep a report, and while any run lasts makes the window an application-wide filter
 * that swallows input to it. m_filling marks changes made by the program so that their signals
 * start no re-read. Timers colour today's day and period, watch for a forced shutdown, and retry a
 * list read that found the file held by another program.
 */
#include "mainfrm.h"

#include "Accounts.h"
#include "Alerts.h"
#include "Bookings.h"
#include "Clock.h"
#include "CoolCtrls.h"
#include "CoolGrid.h"
#include "CoolUtils.h"
#include "DbError.h"
#include "Lookups.h"
#include "ProgramEnd.h"
#include "ReportLog.h"
#include "Session.h"
#include "SheetReport.h"
#include "SmallDialogs.h"
#include "StatusWindows.h"
#include "Utilities.h"
#include "adminvfrm.h"
#include "admusersfrm.h"
#include "catfrm.h"
#include "setperfrm.h"
#include "defaultrightsfrm.h"
#include "logincfgfrm.h"
#include "otheroptionsfrm.h"
#include "printlistbookingsfrm.h"
#include "usagestatsfrm.h"
#include "usersonlinefrm.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr TColor WindowColour = 9783808;    // RGB 0, 74, 149
constexpr TColor TextColour = 11793915;     // RGB 251, 245, 179
constexpr TColor CalendarTitle = 4194304;   // RGB 0, 0, 64
constexpr TColor MarkerColour = 255;        // red
// Period orders from 1 up to this get a header name, a header font colour and a marker row;
// ColourNow marks a later current period on this last row.
constexpr int HighestSheetOrder = 12;
// Width of the left column of controls (category box, item list, description, labels and
// calendar); the sheet area starts 10 pixels to its right.
constexpr int ListWidth = 217;
// The calendar's frame is as tall as the window's default size leaves it.
constexpr int CalendarHeight = 224;
// The most characters a booking's reason holds in the file.
constexpr int ReasonWidth = 150;

// Columns 1 to 7, Monday first, the same numbering as QDate::dayOfWeek, so today's column is its
// dayOfWeek value.
const char* const DayHeaders[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};

// A booking's two lines are written at size 8; where a column is too narrow
// for them (wide letters, a wrap at a blank) the size steps down, no lower
// than 6, so the text keeps its two lines and the row its height: a cell that
// wrapped would heighten its row and push the day's last periods off the
// sheet, which has no scroll bars.
void FitBookingFont(TFont& font, const QString& text, int width)
{
    constexpr int Largest = 8;
    constexpr int Smallest = 6;
    // Tries 8, 7 and 6 points in turn and stops at the first that fits; when none does, the font
    // is left at 6.
    for (int size = Largest; size >= Smallest; --size) {
        font.setPointSize(size);
        // Measured with a width of 1 << 20 pixels, nothing wraps for lack of room, so this is the
        // height of the text's own lines; the next measure is the same text in the cell's width.
        const QRect whole = CoolCalcRect(font, QRect(0, 0, 1 << 20, 0), text, DT_WORDBREAK | DT_CALCRECT);
        const QRect wrapped = CoolCalcRect(font, QRect(0, 0, width, 0), text, DT_WORDBREAK | DT_CALCRECT);
        // Fits when the narrow measure is no taller than the wide one (nothing wrapped) and no
        // wider than the cell (no single word overflows it).
        if (wrapped.height() <= whole.height() && wrapped.width() <= width)
            return;
    }
}

QFont windowFont(int pixels)
{
    // The application's family, bold, at the size asked for.
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPixelSize(pixels);
    return f;
}

// The client area behind every control: the window colour and, when the
// start-up loaded one, the background picture stretched over it.
class MainBackground : public QWidget {
public:
    explicit MainBackground(Tmainfrm* owner) : QWidget(owner), m_owner(owner) {}

protected:
    // The window's resize reaches the controls through here, once the
    // client area has its new size.
    void resizeEvent(QResizeEvent*) override { m_owner->FormResize(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ColorToQColor(WindowColour));
        // The picture is stretched over the whole client rect, not tiled or kept to its aspect,
        // and covers the colour wherever it is opaque.
        if (!m_owner->bg.isNull())
            p.drawPixmap(rect(), m_owner->bg);
    }

private:
    Tmainfrm* m_owner;
};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Labels show stored texts (names, reasons) as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

MainRun::MainRun(Tmainfrm& w, const QString& caption, int steps) : m_w(w), m_held(DM().ADOConnection)
{
    // Runs nest: only the outermost one installs the window as an application-wide event filter,
    // which eventFilter uses to swallow input to this window while m_runDepth is above zero.
    if (m_w.m_runDepth++ == 0)
        qApp->installEventFilter(&m_w);
    // A constructor that throws gets no destructor call, so the depth taken above is given back
    // here before the exception goes on.
    try {
        StatusBegin(caption, steps);
    } catch (...) {
        leave();
        throw;
    }
}

MainRun::~MainRun()
{
    // Only a report begun and not yet ended is ended here, e.g. when an exception leaves the run
    // between beginReport and endReport.
    if (m_reportOpen) {
        try {
            ReportEnd();
        } catch (...) {
            // The report is a record only; its failure must not hide the
            // error that ended the run.
        }
    }
    // The status window is always closed and the depth given back, also after a failing report
    // end.
    StatusEnd();
    leave();
}

void MainRun::beginReport(const QString& title, const QString& user)
{
    // The flag is set only once ReportBegin has returned, so a begin that throws leaves the
    // destructor nothing to end.
    ReportBegin(title, user);
    m_reportOpen = true;
}

void MainRun::endReport()
{
    // Cleared before ReportEnd, so an end that throws is not tried a second time by the
    // destructor.
    m_reportOpen = false;
    ReportEnd();
}

// Asks the held-file watch that the run has kept on the connection since it was constructed.
bool MainRun::lockedOut() const { return m_held.seen(); }

void MainRun::leave()
{
    if (--m_w.m_runDepth == 0)
        qApp->removeEventFilter(&m_w);
}

// Runs act under a held-file watch on the connection. A DbError becomes a true result only when
// the watch saw the file held; other DbErrors and all other exceptions pass to the caller. False
// means act ended normally.
bool FailedOnHeldFile(const std::function<void()>& act)
{
    const HeldFileWatch held(DM().ADOConnection);
    try {
        act();
    } catch (const DbError&) {
        if (!held.seen())
            throw;
        return true;
    }
    return false;
}

// Null while no main window is registered or when it is not a Tmainfrm.
Tmainfrm* MainForm() { return qobject_cast<Tmainfrm*>(MainWindow()); }

// ------------------------------------------------------------------ window

Tmainfrm::Tmainfrm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(MainMessages::Caption);
    // The window's own data module becomes the shared one only when none is set; the destructor
    // unregisters it only while it is still the shared one.
    if (!HasDM())
        SetDM(&data);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(WindowColour));
    pal.setColor(QPalette::WindowText, ColorToQColor(TextColour));
    setPalette(pal);
    // Controls created without a font of their own inherit this bold 16-pixel font; the panels and
    // the calendar set smaller ones.
    setFont(windowFont(16));

    // The menu must exist before the toolbar, whose buttons trigger the menu's actions; the
    // controls must exist before either, since the toolbar is one of them.
    buildControls();
    buildMenu();
    buildToolBar();

    // No timer starts here: the colour timer starts in InitMainWindow, the watchdog through
    // StartShutdownWatch, the shutdown timer from the watchdog and the list re-read from
    // ReadListsAgain.
    ForceShutdownWatchDog = new QTimer(this);
    ForceShutdownWatchDog->setObjectName(QStringLiteral("ForceShutdownWatchDog"));
    ForceShutdownWatchDog->setInterval(5000);
    connect(ForceShutdownWatchDog, &QTimer::timeout, this, &Tmainfrm::ForceShutdownWatchDogTimer);
    ShutDownTimer = new QTimer(this);
    ShutDownTimer->setObjectName(QStringLiteral("ShutDownTimer"));
    ShutDownTimer->setInterval(10000);
    connect(ShutDownTimer, &QTimer::timeout, this, &Tmainfrm::ShutDownTimerTimer);
    ColourNowTimer = new QTimer(this);
    ColourNowTimer->setObjectName(QStringLiteral("ColourNowTimer"));
    ColourNowTimer->setInterval(60000);
    connect(ColourNowTimer, &QTimer::timeout, this, &Tmainfrm::ColourNowTimerTimer);

    ListsReread = new QTimer(this);
    ListsReread->setObjectName(QStringLiteral("ListsReread"));
    ListsReread->setInterval(1000);
    connect(ListsReread, &QTimer::timeout, this, [this] {
        // Not under a run or a dialog the user is in; a try never waits.
        if (m_closed || RunActive() || QApplication::activeModalWidget())
            return;
        try {
            // The no-wait guard lives only for this try, so only this read is kept from waiting on
            // a held file.
            const auto noWait = noLockWait();
            InitMainWindow();
        } catch (const DbError&) {
            // A held or unreadable file keeps the timer running, and a second later the read is
            // tried again.
            return;
        }
        // Stopped only after a complete, successful read of the lists.
        ListsReread->stop();
    });

    // The menu bar's height is added so that the area under it keeps the default 855 by 584 size.
    resize(855, 584 + menuBar()->sizeHint().height());
    CentreOnScreen(this);
    // Controls are placed before the sheet is laid out, because the sheet's column widths and row
    // heights are derived from its placed size.
    placeControls();
    LayoutSheet();
}

Tmainfrm::~Tmainfrm()
{
    // A window destroyed while runs are open still takes itself off the application's filters.
    if (m_runDepth > 0)
        qApp->removeEventFilter(this);
    // Registrations that still point at this window are cleared so that callers of MainForm and
    // MainWindow find no window that is gone.
    if (MainWindow() == this)
        SetMainWindow(nullptr);
    // The data routines must not reach a data module that is gone.
    if (HasDM() && &DM() == &data)
        SetDM(nullptr);
}

void Tmainfrm::setBackgroundPicture(const QPixmap& picture)
{
    bg = picture;
    // Only the central MainBackground draws bg, so only it is repainted.
    centralWidget()->update();
}

void Tmainfrm::buildControls()
{
    // Every control is a child of this widget, and placeControls positions them all in its
    // coordinates, the toolbar included.
    auto* client = new MainBackground(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    Label1 = makeLabel(client, "Label1", QStringLiteral("Choose Category:"));
    DisplayCatergory = new QComboBox(client);
    DisplayCatergory->setObjectName(QStringLiteral("DisplayCatergory"));
    // activated is emitted only for a user's choice, so the category fill in InitMainWindow does
    // not reach this handler; a choice during a run is ignored.
    connect(DisplayCatergory, &QComboBox::activated, this, [this] {
        if (!RunActive())
            DisplayCatergoryClick();
    });
    Label2 = makeLabel(client, "Label2", QStringLiteral("Items"));

    DBitemlist = new QListWidget(client);
    DBitemlist->setObjectName(QStringLiteral("DBitemlist"));
    DBitemlist->setUniformItemSizes(true);
    DBitemlist->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every click on the list re-reads the sheet, also one on the item that
    // is already selected: that is how a user sees what other clients have
    // booked meanwhile. A change of the current row by the keyboard or by the
    // program re-reads it too; a click that changed the row re-reads once.
    connect(DBitemlist, &QListWidget::currentRowChanged, this, [this] {
        // m_filling is set while the program refills or re-selects the list, whose row changes
        // then read nothing here.
        if (m_filling || RunActive())
            return;
        // Records that this press's row change has read the sheet, so the release seen by
        // eventFilter does not read it a second time.
        if (m_listPressed)
            m_listPressServed = true;
        DBItemListClick();
    });
    // A click on the item that is already current changes no row and emits nothing; the viewport's
    // filter catches that click.
    DBitemlist->viewport()->installEventFilter(this);
    // The highlight always shows the item the sheet shows and the commands
    // act on: nothing takes it off that item (a Ctrl+click on it, or
    // Ctrl+Space) without choosing another.
    connect(DBitemlist->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndex current = DBitemlist->currentIndex();
        // Whenever the selection is anything but exactly the current item (empty, or with another
        // item besides), it is put back to just the current item.
        if (current.isValid() && DBitemlist->selectedItems() != QList<QListWidgetItem*>{DBitemlist->currentItem()})
            DBitemlist->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    });

    desclabel = new TCoolScrollingText(client);
    desclabel->setObjectName(QStringLiteral("desclabel"));
    desclabel->SetTransparent(true);
    desclabel->SetShadowSize(0);
    desclabel->SetFontColor(TextColour);
    desclabel->SetActive(true);

    Label3 = makeLabel(client, "Label3", QStringLiteral("Week beginning:"));
    mondayof = makeLabel(client, "mondayof");
    mondayof->setAlignment(Qt::AlignCenter);

    Shape1 = new QFrame(client);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    // The calendar sits in Shape1's box one pixel inside its border; placeControls sizes it to the
    // frame less 2 pixels.
    SelectDate = new QCalendarWidget(Shape1);
    SelectDate->setObjectName(QStringLiteral("SelectDate"));
    SelectDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    SelectDate->setFont(windowFont(10));
    {
        QPalette cp = SelectDate->palette();
        cp.setColor(QPalette::Base, ColorToQColor(WindowColour));
        cp.setColor(QPalette::Window, ColorToQColor(WindowColour));
        cp.setColor(QPalette::Text, ColorToQColor(TextColour));
        cp.setColor(QPalette::WindowText, ColorToQColor(TextColour));
        cp.setColor(QPalette::AlternateBase, ColorToQColor(WindowColour));
        SelectDate->setPalette(cp);
        QTextCharFormat days;
        days.setForeground(ColorToQColor(TextColour));
        // Qt::Monday to Qt::Sunday are 1 to 7, so every weekday header, the weekend included, gets
        // the text colour instead of the style's own.
        for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
            SelectDate->setWeekdayTextFormat(Qt::DayOfWeek(d), days);
        QTextCharFormat head;
        head.setForeground(ColorToQColor(TextColour));
        head.setBackground(ColorToQColor(CalendarTitle));
        SelectDate->setHeaderTextFormat(head);
        // The title's buttons keep the title's colours when hovered or
        // pressed (only a frame shows), and the month button leaves room for
        // its drop-down arrow after the month's name.
        SelectDate->setStyleSheet(QStringLiteral(
            "#qt_calendar_navigationbar { background-color: rgb(0, 0, 64); }"
            "#qt_calendar_navigationbar QToolButton { color: rgb(251, 245, 179); background-color: rgb(0, 0, 64);"
            " border: 1px solid transparent; padding: 1px 3px; }"
            "#qt_calendar_navigationbar QToolButton:hover { border-color: rgb(251, 245, 179); }"
            "#qt_calendar_navigationbar QToolButton:pressed { background-color: rgb(0, 74, 149); }"
            "QToolButton#qt_calendar_monthbutton { padding-right: 14px; }"
            "QToolButton#qt_calendar_monthbutton::menu-indicator { subcontrol-origin: padding;"
            " subcontrol-position: right center; right: 2px; }"
            "#qt_calendar_calendarview { background-color: rgb(0, 74, 149); color: rgb(251, 245, 179); }"));
    }
    // selectionChanged is also emitted when InitMainWindow sets today's date; m_filling keeps that
    // from reaching SelectDateClick.
    connect(SelectDate, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_filling && !RunActive())
            SelectDateClick();
    });

    Shape2 = new QFrame(client);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::Box);
    Sheet = new TCoolStringGrid(Shape2);
    Sheet->setObjectName(QStringLiteral("Sheet"));
    // Column 0 holds the period names and row 0 the day names; the 8 columns are that header
    // column and the seven days.
    Sheet->setFixedCols(1);
    Sheet->setFixedRows(1);
    Sheet->setColCount(8);
    Sheet->setCursor(Qt::PointingHandCursor);
    Sheet->setOptions(CoolGridBase::goFixedVertLine | CoolGridBase::goFixedHorzLine | CoolGridBase::goVertLine
                      | CoolGridBase::goHorzLine | CoolGridBase::goRangeSelect
                      | CoolGridBase::goDrawFocusSelected);
    Sheet->setScrollBars(CoolGridBase::ScrollStyle::None);
    Sheet->SetFixedTextAlign(taCenter);
    // This fixed colour is what ColourNow restores to every header before marking today.
    Sheet->SetFixedColor(WindowColour);
    Sheet->SetColor(clWhite);
    {
        QPalette sp = Sheet->palette();
        sp.setColor(QPalette::Text, Qt::black);
        Sheet->setPalette(sp);
    }
    Sheet->SetFont(TFont(windowFont(12), clBlack));
    // The headers' fonts carry the window's text colour; their records are
    // made now, with the sheet's font, for every header the sheet can have.
    for (int c = 0; c <= 7; ++c)
        Sheet->GetCellFont(c, 0).Color = TextColour;
    for (int r = 1; r <= HighestSheetOrder; ++r)
        Sheet->GetCellFont(0, r).Color = TextColour;
    connect(Sheet, &CoolGridBase::clicked, this, [this] {
        if (!RunActive())
            SheetClick();
    });

    // The panel's five labels are filled by ShowCellInfo for the selected cell and placed by
    // placeControls in two columns.
    InfoPanel = new QGroupBox(QStringLiteral("Enter Information"), client);
    InfoPanel->setObjectName(QStringLiteral("InfoPanel"));
    InfoPanel->setFont(windowFont(11));
    bookedby = makeLabel(InfoPanel, "bookedby");
    forreason = makeLabel(InfoPanel, "forreason");
    bookedon = makeLabel(InfoPanel, "bookedon");
    Bookingindex = makeLabel(InfoPanel, "Bookingindex");
    infopermanent = makeLabel(InfoPanel, "infopermanent");

    // The toolbar is a plain child of the client area, not docked to the main window, so
    // placeControls sets its place under the information panel.
    ToolBar1 = new QToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMovable(false);
    ToolBar1->setFont(windowFont(11));
}

void Tmainfrm::buildMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu bar uses the application's font, not the window's bold 16-pixel one it would
    // otherwise inherit.
    MainMenu1->setFont(QApplication::font());
    MainMenu1->setAutoFillBackground(true);
    {
        // The platform's ordinary menu colours, not the window's: every
        // colour is set on the bar itself, for a palette merely equal to the
        // application's would let the window's dark blue through.
        const QPalette app = QApplication::palette();
        QPalette mp;
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto group = QPalette::ColorGroup(g);
                const auto role = QPalette::ColorRole(r);
                mp.setColor(group, role, app.color(group, role));
            }
        MainMenu1->setPalette(mp);
    }
    // Each menu handler is wrapped so that a choice made while a run is active does nothing; the
    // toolbar buttons trigger these same actions and get the same check.
    auto entry = [this](QMenu* menu, const char* name, const QString& caption, void (Tmainfrm::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, handler] {
            if (!RunActive())
                (this->*handler)();
        });
        return a;
    };
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = MainMenu1->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };

    Bookings1 = menu("Bookings1", QStringLiteral("Item"));
    Bookitem1 = entry(Bookings1, "Bookitem1", QStringLiteral("Book Item"), &Tmainfrm::Bookitem1Click);
    MoveBooking1 = entry(Bookings1, "MoveBooking1", QStringLiteral("&Move Booking"), &Tmainfrm::MoveBooking1Click);
    AlterSelectedPeriods1 = entry(Bookings1, "AlterSelectedPeriods1", QStringLiteral("Alter Booking"),
                                  &Tmainfrm::AlterSelectedPeriods1Click);
    CancelSelectedPeriods1 = entry(Bookings1, "CancelSelectedPeriods1", QStringLiteral("Cancel Booking"),
                                   &Tmainfrm::CancelSelectedPeriods1Click);
    Bookings1->addSeparator();
    CreateaPermanentBooking1 = entry(Bookings1, "CreateaPermanentBooking1", QStringLiteral("Create a Permanent Booking"),
                                     &Tmainfrm::CreateaPermanentBooking1Click);
    FlushAllBookings1 = entry(Bookings1, "FlushAllBookings1", QStringLiteral("Flush All Bookings"),
                              &Tmainfrm::FlushAllBookings1Click);
    ReplicateCurrentSheetAcrossmanyfutureweeks1 =
        entry(Bookings1, "ReplicateCurrentSheetAcrossmanyfutureweeks1", QStringLiteral("Replicate Booking Sheet"),
              &Tmainfrm::ReplicateCurrentSheetAcrossmanyfutureweeks1Click);
    CancelBookinswithCriteria1 = entry(Bookings1, "CancelBookinswithCriteria1",
                                       QStringLiteral("Cancel Bookings with Criteria"),
                                       &Tmainfrm::CancelBookinswithCriteria1Click);
    Bookings1->addSeparator();
    Printselectedsheet1 = entry(Bookings1, "Printselectedsheet1", QStringLiteral("Print selected sheet"),
                                &Tmainfrm::Printselectedsheet1Click);
    Printmybookings1 = entry(Bookings1, "Printmybookings1", QStringLiteral("Print a list of bookings by a user"),
                             &Tmainfrm::Printmybookings1Click);
    Bookings1->addSeparator();
    ExitSystem1 = entry(Bookings1, "ExitSystem1", QStringLiteral("Exit System"), &Tmainfrm::ExitSystem1Click);

    Find1 = menu("Find1", QStringLiteral("Find"));
    Findwhenselecteditemisspare1 = entry(Find1, "Findwhenselecteditemisspare1", QStringLiteral("Find Vacancy"),
                                         &Tmainfrm::Findwhenselecteditemisspare1Click);

    View1 = menu("View1", QStringLiteral("View"));
    ViewalistofitemsIbooked1 = entry(View1, "ViewalistofitemsIbooked1", QStringLiteral("View a list of items I booked"),
                                     &Tmainfrm::ViewalistofitemsIbooked1Click);

    User1 = menu("User1", QStringLiteral("User"));
    ChangePassword1 = entry(User1, "ChangePassword1", QStringLiteral("Change Password"),
                            &Tmainfrm::ChangePassword1Click);

    Administrator1 = menu("Administrator1", QStringLiteral("Administration"));
    EditCatergories1 = entry(Administrator1, "EditCatergories1", QStringLiteral("Categories"),
                             &Tmainfrm::EditCatergories1Click);
    EditItems1 = entry(Administrator1, "EditItems1", QStringLiteral("Items"), &Tmainfrm::EditItems1Click);
    EditUsers1 = entry(Administrator1, "EditUsers1", QStringLiteral("Users"), &Tmainfrm::EditUsers1Click);
    Administrator1->addSeparator();
    AutoLoginRegistration1 = entry(Administrator1, "AutoLoginRegistration1",
                                   QStringLiteral("Auto Login/New User Registration"),
                                   &Tmainfrm::AutoLoginRegistration1Click);
    DefaultRightsforNewUsers1 = entry(Administrator1, "DefaultRightsforNewUsers1",
                                      QStringLiteral("Default Rights for New Users"),
                                      &Tmainfrm::DefaultRightsforNewUsers1Click);
    SetupPeriods1 = entry(Administrator1, "SetupPeriods1", QStringLiteral("Setup Periods"),
                          &Tmainfrm::SetupPeriods1Click);
    Administrator1->addSeparator();
    Maintanence1 = entry(Administrator1, "Maintanence1", QStringLiteral("Run Maintanence"),
                         &Tmainfrm::Maintanence1Click);
    OtherConfigurationOptions1 = entry(Administrator1, "OtherConfigurationOptions1",
                                       QStringLiteral("Other Configuration Options"),
                                       &Tmainfrm::OtherConfigurationOptions1Click);
    Administrator1->addSeparator();
    DisplayUsageStatistics1 = entry(Administrator1, "DisplayUsageStatistics1", QStringLiteral("Display Usage Statistics"),
                                    &Tmainfrm::DisplayUsageStatistics1Click);
    Administrator1->addSeparator();
    ForceLogoff1 = entry(Administrator1, "ForceLogoff1", QStringLiteral("Force Logoff"), &Tmainfrm::ForceLogoff1Click);
    ListPeopleOnline1 = entry(Administrator1, "ListPeopleOnline1", QStringLiteral("List People Online"),
                              &Tmainfrm::ListPeopleOnline1Click);

    Help1 = menu("Help1", QStringLiteral("Help"));
    // The help entries call functions given later through SetHelpDialogs, so they are connected
    // directly and check for an empty function.
    CommandLineOptions1 = Help1->addAction(QStringLiteral("Command Line Options"));
    CommandLineOptions1->setObjectName(QStringLiteral("CommandLineOptions1"));
    connect(CommandLineOptions1, &QAction::triggered, this, [this] {
        if (!RunActive() && m_commandLineOptions)
            m_commandLineOptions();
    });
    AboutTavrell1 = Help1->addAction(QStringLiteral("About Tavrell"));
    AboutTavrell1->setObjectName(QStringLiteral("AboutTavrell1"));
    connect(AboutTavrell1, &QAction::triggered, this, [this] {
        if (!RunActive() && m_about)
            m_about();
    });
    // Hidden until SetHelpDialogs gives them something to run.
    CommandLineOptions1->setVisible(false);
    AboutTavrell1->setVisible(false);
    Help1->menuAction()->setVisible(false);
}

void Tmainfrm::SetHelpDialogs(std::function<void()> commandLineOptions, std::function<void()> about)
{
    m_commandLineOptions = std::move(commandLineOptions);
    m_about = std::move(about);
    // An empty function hides its entry, and the whole Help menu shows only when at least one is
    // set.
    CommandLineOptions1->setVisible(static_cast<bool>(m_commandLineOptions));
    AboutTavrell1->setVisible(static_cast<bool>(m_about));
    Help1->menuAction()->setVisible(m_commandLineOptions || m_about);
}

namespace {
// The toolbar's pictures, drawn here: a tick for booking, a pencil for
// changing, an arrow for moving, a cross for cancelling and a magnifying
// glass for finding, a listed page for the list of one's bookings.
enum class ToolPicture { Book, Change, Move, Cancel, Find, List };

QIcon toolIcon(ToolPicture picture)
{
    // A 32 by 32 pixmap, the size set as the toolbar's icon size, transparent outside the drawn
    // tile.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ColorToQColor(TextColour));
    p.setPen(QPen(QColor(0, 0, 64), 1));
    // Each picture is drawn on the same rounded tile in the text colour with a dark outline; the
    // half-pixel offset puts the 1-pixel pen on whole pixels.
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
    const QColor dark(0, 0, 64);
    switch (picture) {
    case ToolPicture::Book:
        p.setPen(QPen(QColor(0, 128, 0), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 17), QPointF(14, 23));
        p.drawLine(QPointF(14, 23), QPointF(24, 9));
        break;
    case ToolPicture::Change:
        p.setPen(QPen(QColor(200, 120, 0), 5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(11, 21), QPointF(22, 10));
        p.setPen(QPen(dark, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 24), QPointF(11, 21));
        p.drawLine(QPointF(8, 24), QPointF(12, 23));
        break;
    case ToolPicture::Move: {
        p.setPen(QPen(QColor(0, 74, 149), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 16), QPointF(21, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 74, 149));
        const QPointF head[] = {QPointF(19, 9), QPointF(26, 16), QPointF(19, 23)};
        p.drawPolygon(head, 3);
        break;
    }
    case ToolPicture::Cancel:
        p.setPen(QPen(QColor(192, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
        break;
    case ToolPicture::Find:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(dark, 3));
        p.drawEllipse(QPointF(13.5, 13.5), 6, 6);
        p.setPen(QPen(dark, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(24, 24));
        break;
    case ToolPicture::List:
        p.setPen(QPen(QColor(0, 0, 128), 2, Qt::SolidLine, Qt::RoundCap));
        // Four lines, at y = 10, 14, 18 and 22.
        for (int y = 10; y <= 22; y += 4)
            p.drawLine(QPointF(9, y), QPointF(23, y));
        break;
    }
    return QIcon(pm);
}
} // namespace

void Tmainfrm::buildToolBar()
{
    // Each button's action only triggers the matching menu action, so the run check and the
    // handler are shared by menu and toolbar.
    auto button = [this](const char* name, const QString& caption, ToolPicture picture, QAction* runs) {
        QAction* a = ToolBar1->addAction(toolIcon(picture), caption);
        connect(a, &QAction::triggered, runs, &QAction::trigger);
        auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a));
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        return b;
    };
    ToolButton1 = button("ToolButton1", QStringLiteral("Book"), ToolPicture::Book, Bookitem1);
    ToolButton2 = button("ToolButton2", QStringLiteral("Change"), ToolPicture::Change, AlterSelectedPeriods1);
    ToolButton7 = button("ToolButton7", QStringLiteral("Move"), ToolPicture::Move, MoveBooking1);
    ToolButton3 = button("ToolButton3", QStringLiteral("Cancel"), ToolPicture::Cancel, CancelSelectedPeriods1);
    // ToolButton4 holds the separator's action, not a button.
    ToolButton4 = ToolBar1->addSeparator();
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    ToolButton5 = button("ToolButton5", QStringLiteral("Find Spare"), ToolPicture::Find,
                         Findwhenselecteditemisspare1);
    ToolButton6 = button("ToolButton6", QStringLiteral("My Bookings"), ToolPicture::List, Printmybookings1);
}

void Tmainfrm::placeControls()
{
    QWidget* client = centralWidget();
    const int w = client->width();
    const int h = client->height();
    const int x = 8;
    const int toolH = ToolBar1->sizeHint().height();

    Label1->setGeometry(x, 4, ListWidth, 20);
    DisplayCatergory->setGeometry(x, 24, ListWidth, 24);
    Label2->setGeometry(x, 50, ListWidth, 20);
    DBitemlist->setGeometry(x, 70, ListWidth, 217);
    desclabel->setGeometry(x, 289, ListWidth, 25);
    Label3->setGeometry(x, 314, ListWidth, 20);
    mondayof->setGeometry(x + 4, 334, 209, 20);
    // The calendar keeps its size at the bottom left; it moves down with a
    // taller window and never rises over the labels above it.
    const int calTop = 356;
    // With a client area 584 pixels tall, 584 - 4 - 224 is 356, equal to calTop; a taller window
    // moves the calendar down, a shorter one leaves it at 356.
    Shape1->setGeometry(x, std::max(calTop, h - 4 - CalendarHeight), ListWidth, CalendarHeight);
    SelectDate->setGeometry(1, 1, Shape1->width() - 2, Shape1->height() - 2);

    // The sheet, the information line under it and the toolbar under that
    // take the rest of the width.
    const int left = x + ListWidth + 10;
    // With left = 8 + 217 + 10 = 235 and a client 855 pixels wide, right is 855 - 235 - 8 = 612;
    // it is never less than 100 however narrow the window.
    const int right = std::max(100, w - left - 8);
    ToolBar1->setGeometry(left, h - toolH, right, toolH);
    const int infoH = 96;
    // The information panel runs from 2 pixels below the sheet's bottom to 4 pixels above the
    // toolbar; the sheet's frame is at least 80 pixels tall.
    const int sheetBottom = h - toolH - infoH - 6;
    Shape2->setGeometry(left, 8, right, std::max(80, sheetBottom - 8));
    Sheet->setGeometry(2, 2, Shape2->width() - 4, Shape2->height() - 4);
    InfoPanel->setGeometry(left, sheetBottom + 2, right, infoH);
    // Two columns of labels with a 4-pixel gap: at a panel width of 612, half is (612 - 24) / 2 =
    // 294, so the right column starts at x 308.
    const int half = (InfoPanel->width() - 24) / 2;
    bookedby->setGeometry(10, 20, half, 18);
    Bookingindex->setGeometry(14 + half, 20, half, 18);
    forreason->setGeometry(10, 40, InfoPanel->width() - 20, 18);
    bookedon->setGeometry(10, 60, half, 18);
    infopermanent->setGeometry(14 + half, 60, half, 18);
}

// ------------------------------------------------------------------ sheet

QString Tmainfrm::SelectedItem() const
{
    // An empty string stands for no item; RefreshSheet, ShowCellInfo and the booking commands test
    // for it.
    const QListWidgetItem* it = DBitemlist->currentItem();
    return it ? it->text() : QString();
}

SheetSlot Tmainfrm::CellToSlot(int col, int row) const
{
    // Column 1 is Monday, so col - 1 days are added to the selected week's Monday: column 3 gives
    // Monday plus 2 days, the Wednesday, at midnight; the row gives the period's name.
    const QDate monday = MondayOf(SelectDate->selectedDate());
    return {PeriodNameAt(row), QDateTime(monday.addDays(col - 1), QTime(0, 0))};
}

void Tmainfrm::LayoutSheet()
{
    Sheet->setCells(0, 0, QStringLiteral("Day/Period"));
    // One row per period order up to the highest, plus the header row; with no open connection
    // only the header row is left.
    Sheet->setRowCount(HasDM() && DM().ADOConnection.isOpen() ? HighestPeriodOrder() + 1 : 1);
    // A sheet of one row (no periods yet, or a layout before the database
    // is open) cannot keep its fixed row; as soon as it has rows again the
    // headers are fixed once more, so they are never selected as cells.
    if (Sheet->rowCount() > 1 && Sheet->fixedRows() != 1)
        Sheet->setFixedRows(1);
    if (HasDM() && DM().ADOConnection.isOpen()) {
        // The periods table is opened on first use.
        Dataset& t = DM().PeriodsTable;
        if (!t.isActive())
            t.open();
        // The periods are read at every layout, so periods set up since are shown by the next one.
        t.refresh();
        for (t.first(); !t.eof(); t.next()) {
            const int order = t.asInteger(QStringLiteral("order"));
            // An order outside 1 to 12, or with no row on this sheet, gets no name; an order of
            // 13, for one, is never written.
            if (order >= 1 && order <= HighestSheetOrder && order < Sheet->rowCount())
                Sheet->setCells(0, order, t.asString(QStringLiteral("period")));
        }
    }
    Sheet->setColCount(8);
    // The fixed column is restored the same way as the fixed row above.
    if (Sheet->fixedCols() != 1)
        Sheet->setFixedCols(1);
    for (int c = 1; c <= 7; ++c)
        Sheet->setCells(c, 0, QString::fromLatin1(DayHeaders[c - 1]));
    // Column widths and row heights follow the new row count.
    sizeSheet();
}

void Tmainfrm::sizeSheet()
{
    // Width over colCount + 0.5: an 850-pixel sheet with 8 columns gives 850 / 8.5 = 100, so the 8
    // columns take 800 pixels and leave room to spare.
    Sheet->setDefaultColWidth(int(RoundHalfEven(Sheet->width() / (Sheet->colCount() + 0.5))));
    // Rows likewise: a 400-pixel sheet with 7 rows gives 400 / 7.45 = 53.7, rounded to 54, so the
    // 7 rows take 378 pixels.
    Sheet->setDefaultRowHeight(int(RoundHalfEven(Sheet->height() / (Sheet->rowCount() + 0.45))));
    fitBookingFonts();
}

void Tmainfrm::fitBookingFonts()
{
    // Fitted to the columns as they are now: the window may have been laid
    // out, or resized, since the cells were written.
    for (int c = 1; c < Sheet->colCount(); ++c) {
        for (int r = 1; r < Sheet->rowCount(); ++r) {
            const QString text = Sheet->cells(c, r);
            // Empty cells keep their font records as they are.
            if (!text.isEmpty())
                FitBookingFont(Sheet->GetCellFont(c, r), text, bookingWidth(c));
        }
    }
}

int Tmainfrm::bookingWidth(int col) const
{
    // The width a cell's text is drawn in: the column less the cell margins.
    return Sheet->colWidth(col) - Sheet->CellMarginLeft() + Sheet->CellMarginRight();
}

void Tmainfrm::ColourNow()
{
    // The current period is read first: when the file cannot be read now
    // (another program holds it, it is unreachable) the period marked last
    // stays marked, and the next tick reads again. No message: a long outage
    // must not stack a box a minute.
    int order = m_markedPeriodOrder;
    // Without an open connection no read is tried and the last marked period is used.
    if (HasDM() && DM().ADOConnection.isOpen()) {
        try {
            order = CurrentPeriodOrder();
            m_markedPeriodOrder = order;
        } catch (const DbError&) {
        }
    }
    // Every header goes back to the fixed colour first, so the day and period marked before
    // (yesterday, the previous period, another week) lose their marks.
    const TColor fixed = Sheet->FixedColor();
    for (int c = 1; c <= 7; ++c)
        Sheet->SetCellColor(c, 0, fixed);
    for (int r = 1; r <= HighestSheetOrder; ++r)
        Sheet->SetCellColor(0, r, fixed);
    Sheet->viewport()->update();
    const QDate today = Clock::today();
    // Markers show only while the calendar's week is the week that holds today.
    if (MondayOf(today) != MondayOf(SelectDate->selectedDate()))
        return;
    // dayOfWeek is 1 for Monday to 7 for Sunday, the same numbers as the day columns.
    Sheet->SetCellColor(today.dayOfWeek(), 0, MarkerColour);
    const int o = order;
    // The order is clamped to 1..12: 0 or less marks row 1, and an order of 15, for one, marks row
    // 12.
    const int row = o <= 1 ? 1 : (o <= HighestSheetOrder ? o : HighestSheetOrder);
    Sheet->SetCellColor(0, row, MarkerColour);
}

void Tmainfrm::RefreshSheet()
{
    const QString item = SelectedItem();
    if (!item.isEmpty()) {
        // Seven steps, one per day of the week written below; the run keeps input away from the
        // window while the file is read.
        MainRun run(*this, QStringLiteral("Refresh"), 7);
        const QDate monday = MondayOf(SelectDate->selectedDate());
        // The item and its week are read before the sheet is touched: when
        // the file cannot be read, the sheet still shows what it showed.
        // An item that is gone (another client deleted it) has no
        // description and no bookings to show.
        const bool found = FindItem(item) != -1;
        const QString description = found ? DM().itemstable.asString(QStringLiteral("itemdescription")) : QString();
        const QList<WeekBooking> week = found ? ReadItemWeek(item, monday) : QList<WeekBooking>();
        desclabel->SetStrings(found ? QStringList{description} : QStringList{});
        m_sheetItem = item;
        // Only now is the sheet changed: cleared, laid out with the current periods and coloured
        // for today, before the week's bookings are written into it.
        Sheet->ClearCells();
        m_shownBookings.clear();
        LayoutSheet();
        ColourNow();
        const int rows = Sheet->rowCount();
        // Days form the outer loop so the status advances one step per day, each day scanning the
        // whole week's list.
        for (int day = 0; day < 7; ++day) {
            for (const WeekBooking& b : week) {
                // A booking of an unknown period, or of an order the sheet has
                // no row for, is not shown; the header row is never written.
                if (b.day != day || b.order < 1 || b.order >= rows)
                    continue;
                // Two lines in one cell: the booker, a carriage return and the reason's first 12
                // characters; user 'ab' with reason 'Science lesson' gives 'ab\rScience less'.
                const QString text = b.bookedBy + QLatin1Char('\r') + b.reason.left(12);
                Sheet->setCells(day + 1, b.order, text);
                // m_shownBookings maps each written cell to its booking's index; it was emptied
                // above along with the cells.
                m_shownBookings.insert(QPoint(day + 1, b.order), b.index);
                FitBookingFont(Sheet->GetCellFont(day + 1, b.order), text, bookingWidth(day + 1));
            }
            StatusStep();
        }
        // The row height is set again for the row count this layout left.
        Sheet->setDefaultRowHeight(int(RoundHalfEven(Sheet->height() / (Sheet->rowCount() + 0.45))));
        Sheet->viewport()->update();
        return;
    }
    // With no item, the description and m_sheetItem are cleared and only the row height is set;
    // the cells keep what they showed.
    desclabel->SetStrings({});
    m_sheetItem.clear();
    Sheet->setDefaultRowHeight(int(RoundHalfEven(Sheet->height() / (Sheet->rowCount() + 0.45))));
}

std::unique_ptr<NoLockWait> Tmainfrm::noLockWait()
{
    // Null when no data module is set, so callers can hold the result the same way either way
    // without reaching DM().
    return HasDM() ? std::make_unique<NoLockWait>(DM().ADOConnection) : nullptr;
}

void Tmainfrm::refreshAfterRun(bool lockedOut)
{
    // A run that met no held file reads the sheet normally, and its errors reach the caller.
    if (!lockedOut) {
        RefreshSheet();
        return;
    }
    // The file was held: the sheet is read again only if that can be done at
    // once; else it stays as it was, which shows nothing as booked that the
    // run did not book.
    NoLockWait noWait(DM().ADOConnection);
    // A DbError here leaves the sheet unchanged and says nothing; the run's own message covers it.
    try {
        RefreshSheet();
    } catch (const DbError&) {
    }
}

void FillItemList(QListWidget& list, const QString& category)
{
    Dataset& q = DM().DisplayItems;
    // The query is closed before its category parameter changes, then opened and requeried with
    // it.
    q.close();
    q.setParam(QStringLiteral("tmpcatergory"), category);
    q.open();
    q.requery();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.asString(QStringLiteral("itemname"));
    // The query is left on its first row.
    q.first();
    // Sorted here without regard to letter case; stable_sort keeps the query's order between names
    // that differ only in case.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    list.clear();
    for (const QString& n : names) {
        auto* it = new QListWidgetItem(n, &list);
        // A fixed 20-pixel row height for every entry, consistent with setUniformItemSizes.
        it->setSizeHint(QSize(0, 20));
    }
}

void Tmainfrm::fillItemList()
{
    // m_filling keeps the refill and the choice of the first row from reading the sheet; the
    // callers read it themselves.
    m_filling = true;
    FillItemList(*DBitemlist, DisplayCatergory->currentText());
    if (DBitemlist->count() > 0)
        DBitemlist->setCurrentRow(0);
    m_filling = false;
}

void Tmainfrm::showMonday(const QDate& monday)
{
    // m_shownMonday is what SelectDateClick compares with, so a new date in the same week reads
    // nothing.
    m_shownMonday = monday;
    mondayof->setText(FormatShortDate(monday));
}

void Tmainfrm::InitMainWindow()
{
    // The minute timer starts at the first fill and keeps running through later re-reads.
    if (!ColourNowTimer->isActive())
        ColourNowTimer->start();
    // This registration is what MainForm and the inventory dialogs' RefreshMainWindowLists find.
    SetMainWindow(this);

    Dataset& cats = DM().ActiveCatergories;
    if (!cats.isActive())
        cats.open();
    // Categories are read again at every fill, so ones added or changed by the dialogs show.
    cats.requery();
    m_filling = true;
    DisplayCatergory->clear();
    for (cats.first(); !cats.eof(); cats.next())
        DisplayCatergory->addItem(cats.asString(QStringLiteral("catergory")));
    cats.first();
    // The first category is chosen, or none when there are none; the item list below follows it.
    DisplayCatergory->setCurrentIndex(DisplayCatergory->count() > 0 ? 0 : -1);
    m_filling = false;

    fillItemList();

    m_filling = true;
    // The calendar goes to today without reaching SelectDateClick, since the sheet is read below.
    SelectDate->setSelectedDate(Clock::today());
    m_filling = false;
    showMonday(MondayOf(SelectDate->selectedDate()));

    // With no items the sheet is not read, and the panel keeps what it showed.
    if (DBitemlist->count() > 0) {
        RefreshSheet();
        const QDate today = Clock::today();
        const int o = CurrentPeriodOrder();
        // Today's column and the current period's row; a period with no row falls back to the
        // sheet's current row, never the header: a current row of 0 gives row 1.
        const int row = (o >= 1 && o < Sheet->rowCount()) ? o : std::max(Sheet->row(), 1);
        if (Sheet->rowCount() > 1)
            Sheet->setCurrent(today.dayOfWeek(), row);
        // The panel is filled from the sheet's selection.
        ShowCellInfo();
    }
}

void Tmainfrm::ReadListsAgain()
{
    // On a held file the one-second ListsReread timer keeps trying until a read succeeds; any
    // other DbError goes to the caller.
    if (FailedOnHeldFile([this] { InitMainWindow(); }))
        ListsReread->start();
    else
        ListsReread->stop();
}

bool Tmainfrm::sheetSelection(int& left, int& top, int& right, int& bottom) const
{
    const GridRect s = Sheet->selection();
    left = s.left;
    top = s.top;
    right = s.right;
    bottom = s.bottom;
    // True only when the selection lies wholly in the booking cells (columns 1 to 7, rows 1 to
    // rowCount - 1, with at least one period row); the out values are set either way.
    return Sheet->rowCount() > 1 && left >= 1 && top >= 1 && right < Sheet->colCount()
        && bottom < Sheet->rowCount() && left <= right && top <= bottom;
}

void Tmainfrm::ShowCellInfo()
{
    const QString item = SelectedItem();
    QPalette pal = bookedby->palette();
    // No item: the first line says so in the marker colour.
    if (item.isEmpty()) {
        bookedby->setText(MainMessages::NoItems);
        pal.setColor(QPalette::WindowText, ColorToQColor(MarkerColour));
        bookedby->setPalette(pal);
        Bookingindex->clear();
        forreason->clear();
        bookedon->clear();
        return;
    }
    // Only the selection's top-left cell is looked up.
    const GridRect s = Sheet->selection();
    const SheetSlot slot = CellToSlot(s.left, s.top);
    QString by, reason;
    QDateTime onDate, onTime;
    int index = 0;
    bool permanent = false;
    // The colour is set back to the text colour, as a no-item message may have turned it red.
    pal.setColor(QPalette::WindowText, ColorToQColor(TextColour));
    bookedby->setPalette(pal);
    // A selection starting on the header row reads no booking.
    if (s.top >= 1 && GetBookingInfo(item, slot.period, slot.date, by, reason, onDate, onTime, index, permanent)) {
        bookedby->setText(QStringLiteral("Booked by: ") + UserFullName(by));
        Bookingindex->setText(QStringLiteral("Index: ") + QString::number(index));
        forreason->setText(QStringLiteral("For Reason: ") + reason);
        bookedon->setText(QStringLiteral("Booked On: ") + FormatShortDate(onDate.date()) + QLatin1Char(' ')
                          + FormatLongTime(onTime.time()));
        infopermanent->setText(permanent ? QStringLiteral("Booking Type: Permanent")
                                         : QStringLiteral("Booking Type: Normal"));
    } else {
        bookedby->setText(MainMessages::NoBooking);
        Bookingindex->clear();
        forreason->clear();
        bookedon->clear();
        infopermanent->clear();
    }
}

bool Tmainfrm::selectionToWorkOn(QString& item, int& left, int& top, int& right, int& bottom)
{
    // A missing item is reported; a selection outside the booking cells just returns false, with
    // no message.
    item = SelectedItem();
    if (item.isEmpty()) {
        ShowAlert(MainMessages::NoItems);
        return false;
    }
    return sheetSelection(left, top, right, bottom);
}

void Tmainfrm::BookSelection()
{
    QString item;
    int left, top, right, bottom;
    if (!selectionToWorkOn(item, left, top, right, bottom))
        return;
    // The prompt limits the reason to the field's 150 characters.
    const QString reason = InputText(MainMessages::ReasonPrompt, QString(), nullptr, ReasonWidth);
    // FormClose may take the prompt down while the program ends; nothing is booked then.
    if (ProgramEnding)
        return;
    if (reason.isEmpty()) {
        ShowAlert(MainMessages::NoReason);
        return;
    }
    bool failed = false;
    bool busy = false;
    {
        // The user is copied once, so every cell of this run is booked for the same name.
        const QString user = CurrentUser;
        // One status step per cell: a selection 3 columns wide and 2 rows tall gives 6 steps.
        MainRun run(*this, QStringLiteral("Booking Item"), (right - left + 1) * (bottom - top + 1));
        // Texts from users and from the file are escaped before they become report lines.
        run.beginReport(QStringLiteral("Booking Report"), HtmlEscape(user));
        ReportLine(QStringLiteral("*** Item: ") + HtmlEscape(item) + QStringLiteral(" ***"));
        ReportLine(QStringLiteral("*** To be booked by: ") + HtmlEscape(user) + QStringLiteral(" ***"));
        ReportLine(QStringLiteral("*** For Reason: ") + HtmlEscape(reason) + QStringLiteral(" ***"));
        ReportLine(QString());
        // Cells go column by column, top to bottom, and the loops stop as soon as the program
        // starts ending.
        for (int c = left; c <= right && !ProgramEnding; ++c) {
            for (int r = top; r <= bottom && !ProgramEnding; ++r) {
                const SheetSlot slot = CellToSlot(c, r);
                // The code stays -1 when the attempt gets no result from PlaceBooking.
                BookingResultCode code = -1;
                run.attempt([&] { code = PlaceBooking(item, slot.period, user, slot.date, reason, true, user, false); });
                if (code != 0 && run.lockedOut()) {
                    // Not booked, for the file was held: said so in the report.
                    LastBookingResult = TLastBookingResult();
                    LastBookingResult.code = code = -1;
                    LastBookingResult.message = MainMessages::CellNotBooked;
                    LastBookingResult.date = slot.date;
                    LastBookingResult.period = slot.period;
                    LastBookingResult.item = item;
                }
                ReportBookingResult(code);
                // A negative code counts as a failed cell.
                if (code < 0)
                    failed = true;
                StatusStep();
            }
        }
        // The sheet is read while the run still holds input, and the report is ended before the
        // run's status window closes.
        if (!ProgramEnding)
            refreshAfterRun(run.lockedOut());
        run.endReport();
        busy = run.lockedOut();
    }
    if (ProgramEnding)
        return;
    // A held file's message takes precedence over plain failures.
    if (busy)
        ShowAlertWithReport(MainMessages::BookingsBusy, true);
    else if (failed)
        ShowAlertWithReport(MainMessages::BookingsFailed, true);
}

void Tmainfrm::CancelSelection()
{
    QString item;
    int left, top, right, bottom;
    if (!selectionToWorkOn(item, left, top, right, bottom))
        return;
    const bool yes = AskQuestion(MainMessages::ConfirmCancel);
    if (ProgramEnding || !yes)
        return;
    bool failed = false;
    bool busy = false;
    {
        MainRun run(*this, QStringLiteral("Cancelling Booking"), (right - left + 1) * (bottom - top + 1));
        for (int c = left; c <= right && !ProgramEnding; ++c) {
            for (int r = top; r <= bottom && !ProgramEnding; ++r) {
                const SheetSlot slot = CellToSlot(c, r);
                bool deleted = false;
                run.attempt([&] { deleted = DeleteBooking(item, slot.period, slot.date); });
                // A cell counts as failed when nothing was deleted, an empty cell included, or
                // when the run has seen a held file by then.
                if (!deleted || run.lockedOut())
                    failed = true;
                StatusStep();
            }
        }
        if (!ProgramEnding)
            refreshAfterRun(run.lockedOut());
        busy = run.lockedOut();
    }
    if (ProgramEnding)
        return;
    // As with booking, a held file's message takes precedence.
    if (busy)
        ShowAlert(MainMessages::CancelBusy);
    else if (failed)
        ShowAlert(MainMessages::CancelFailed);
}

// ------------------------------------------------------------------ handlers

void Tmainfrm::DisplayCatergoryClick()
{
    fillItemList();
    // fillItemList already chose row 0; it is chosen again under m_filling and the sheet is read
    // once here.
    if (DBitemlist->count() > 0) {
        m_filling = true;
        DBitemlist->setCurrentRow(0);
        m_filling = false;
        RefreshSheet();
    }
}

void Tmainfrm::DBItemListClick()
{
    // A click whose read found the file held by another program chooses
    // nothing: the list goes back to the item the sheet still shows, which
    // the commands act on.
    if (!FailedOnHeldFile([this] { RefreshSheet(); }))
        return;
    // The exact, case-sensitive name the sheet shows; when it is no longer in the list, value(0)
    // is null and no item is made current.
    const QList<QListWidgetItem*> shown = DBitemlist->findItems(m_sheetItem, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // m_filling keeps this change of row from reading the sheet again.
    m_filling = true;
    DBitemlist->setCurrentItem(shown.value(0), QItemSelectionModel::ClearAndSelect);
    m_filling = false;
    ShowAlert(MainMessages::ItemNotShownBusy);
}

void Tmainfrm::SelectDateClick()
{
    const QDate m = MondayOf(SelectDate->selectedDate());
    // A date in the week already shown reads nothing: moving from Tuesday to Friday of one week
    // keeps the sheet.
    if (m != m_shownMonday) {
        showMonday(m);
        RefreshSheet();
    }
}

void Tmainfrm::SheetClick() { ShowCellInfo(); }

bool Tmainfrm::eventFilter(QObject* watched, QEvent* event)
{
    // The list's own clicks are handled only while no run is active; during a run the input check
    // below deals with them.
    if (DBitemlist && watched == DBitemlist->viewport() && m_runDepth == 0) {
        // A click on the list's empty area chooses nothing and changes nothing.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
             || event->type() == QEvent::MouseButtonDblClick)
            && !DBitemlist->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            m_listPressed = false;
            return true;
        }
        // A left press on an item starts a click; its row change, if any, marks it served through
        // currentRowChanged.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_listPressed = true;
            m_listPressServed = false;
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_listPressed) {
            m_listPressed = false;
            if (!m_listPressServed && !m_filling)
                DBItemListClick();
        }
    }
    // While any run is active, mouse, key, wheel, shortcut and context-menu input to this window's
    // widgets is swallowed; widgets in other top-level windows still get theirs.
    if (m_runDepth > 0 && watched->isWidgetType()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
            if (static_cast<QWidget*>(watched)->window() == this)
                return true;
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ commands

void Tmainfrm::Bookitem1Click() { BookSelection(); }

void Tmainfrm::CancelSelectedPeriods1Click() { CancelSelection(); }

void Tmainfrm::FlushAllBookings1Click()
{
    // A user without the right is turned away with no message.
    if (!PassGate(UserCanFlushBookings, GateDenial::Silent))
        return;
    const QString item = SelectedItem();
    // No item: nothing happens, with no message.
    if (item.isEmpty())
        return;
    const bool yes = AskQuestion(MainMessages::FlushWarning);
    if (ProgramEnding || !yes)
        return;
    bool busy = false;
    {
        MainRun run(*this, QStringLiteral("Flushing All Bookings"), 1);
        // The whole item's bookings are deleted in one attempt, counted as one step.
        run.attempt([&] { DeleteAllBookingsOfItem(item); });
        StatusStep();
        busy = run.lockedOut();
    }
    // The sheet is read after the run has ended, with the same no-wait rule when the file was
    // held.
    refreshAfterRun(busy);
    if (busy && !ProgramEnding)
        ShowAlert(MainMessages::FlushBusy);
}

// close() reaches closeEvent, and through it FormClose.
void Tmainfrm::ExitSystem1Click() { close(); }

void Tmainfrm::ChangePassword1Click() { ChangePassword(CurrentUser, false); }

void Tmainfrm::EditCatergories1Click()
{
    if (PassGate(UserCanModifyCategories))
        CatForm()->showModal();
}

void Tmainfrm::EditItems1Click()
{
    // The items dialog asks this window to re-read its lists when it closes while visible.
    if (PassGate(UserCanModifyItems))
        AdminvForm()->showModal();
}

void Tmainfrm::EditUsers1Click()
{
    if (PassGate(UserCanAdministerUsers))
        AdmUsersForm()->showModal();
}

void Tmainfrm::SetupPeriods1Click()
{
    // The sheet shows new periods at its next re-read.
    if (PassGate(UserCanModifyPeriod))
        SetPeriodsForm()->showModal();
}

// Maintenance only shows a message.
void Tmainfrm::Maintanence1Click() { ShowAlert(MainMessages::Maintenance); }

void Tmainfrm::ForceLogoff1Click()
{
    if (!PassGate(UserCanForceShutdown))
        return;
    // Force Logoff opens the same list of users online as List People Online, with true instead of
    // false.
    ShowUsersOnline(true);
}

void Tmainfrm::ListPeopleOnline1Click() { ShowUsersOnline(false); }

void Tmainfrm::Printselectedsheet1Click()
{
    BookingSheetReport(SelectedItem(), QDateTime(SelectDate->selectedDate(), QTime(0, 0)));
}

void Tmainfrm::Printmybookings1Click() { ShowPrintListBookings(SelectDate->selectedDate()); }

// Both this entry and Printmybookings1 open the same bookings list for the selected date.
void Tmainfrm::ViewalistofitemsIbooked1Click() { ShowPrintListBookings(SelectDate->selectedDate()); }

void Tmainfrm::AutoLoginRegistration1Click()
{
    if (PassGate(UserIsAdministrator))
        LoginCfgForm()->showModal();
}

void Tmainfrm::DefaultRightsforNewUsers1Click()
{
    if (PassGate(UserIsAdministrator))
        ShowDefaultRights();
}

void Tmainfrm::OtherConfigurationOptions1Click()
{
    if (PassGate(UserIsAdministrator))
        OtherConfigurationOptionsForm()->showModal();
}

void Tmainfrm::DisplayUsageStatistics1Click() { GenerateUsageReport(); }

// ------------------------------------------------------------------ timers

void Tmainfrm::StartShutdownWatch()
{
    // Starting it again while it runs would restart its interval, so it is started only once.
    if (!ForceShutdownWatchDog->isActive())
        ForceShutdownWatchDog->start();
}

void Tmainfrm::ForceShutdownWatchDogTimer()
{
    // A tick that comes while the previous one still runs (its message box
    // pumps events) does nothing.
    if (m_inWatch || m_closed)
        return;
    m_inWatch = true;
    struct Leave {
        bool& flag;
        // The flag is cleared on every way out, the early returns included.
        ~Leave() { flag = false; }
    } leave{m_inWatch};

    bool force = false;
    QString user, reason;
    try {
        // A tick never waits for a file another program holds.
        NoLockWait noWait(DM().ADOConnection);
        // An empty table reads as flags clear.
        const ShutdownOrder order = ReadShutdownOrder();
        force = order.force;
        user = order.user;
        reason = order.reason;
    } catch (const std::exception&) {
        // Unreadable now (locked, unreachable): no change; the next tick
        // reads again. No message, so an outage stacks no boxes.
        return;
    }
    // Nothing is done unless a shutdown is ordered, and an order given by the current user does
    // not close their own window.
    if (!force || user == CurrentUser)
        return;
    // The watch stops so the order is acted on once; the shutdown timer is started before the
    // alert so that, if nobody dismisses it, a tick 10 seconds later closes the window and
    // FormClose takes the alert down.
    ForceShutdownWatchDog->stop();
    ShutDownTimer->start();
    ShowAlert(QStringLiteral("Forced Shutdown by ") + user + QStringLiteral(". Reason: ") + reason);
    close();
}

void Tmainfrm::ShutDownTimerTimer() { close(); }

void Tmainfrm::ColourNowTimerTimer()
{
    // The minute's marking never waits for a held file.
    const auto noWait = noLockWait();
    ColourNow();
}

// ------------------------------------------------------------------ closing

bool Tmainfrm::FormCloseQuery() { return true; }

void Tmainfrm::FormClose()
{
    if (m_closed)
        return;
    // close() can arrive several times (the shutdown timer, the watchdog, Exit System); only the
    // first runs these steps.
    m_closed = true;
    // The timers stop first, so no tick reads the file after this point.
    ForceShutdownWatchDog->stop();
    ShutDownTimer->stop();
    ColourNowTimer->stop();
    ListsReread->stop();
    try {
        MarkUserOffline(CurrentUser);
    } catch (...) {
        // The window closes whether or not the database took the change.
    }
    // Dialogs still open over the window (a message box, a prompt, the
    // progress window) are taken down with it.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        modal->hide();
    }
    // Any other visible dialog, modal or not, is hidden too.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && qobject_cast<QDialog*>(w))
            w->hide();
    // EndProgram comes last, after the user is marked offline and the other windows are hidden.
    EndProgram();
}

void Tmainfrm::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery always agrees, so every close is accepted.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void Tmainfrm::FormResize()
{
    // Controls are placed first, so the sheet is laid out at its new size.
    placeControls();
    // A resize neither waits for the file nor reports it unreadable: the
    // sheet keeps its rows and headers and only takes the new size.
    const auto noWait = noLockWait();
    try {
        LayoutSheet();
    } catch (const DbError&) {
        // When the periods cannot be read, the sheet keeps its rows and headers and only its
        // column widths and row heights follow the new size.
        sizeSheet();
    }
    ColourNow();
}
