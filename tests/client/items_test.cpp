// The item manager and the add-item dialog: the list's order, the details
// gate, the checks of Apply, Rename and Delete in their order, the add
// dialog's enabling and the whole adding of an item.
#include "MainFixture.h"

#include "Bookings.h"
#include "DbError.h"
#include "Lookups.h"
#include "SpinEdit.h"
#include "TestSupport.h"
#include "addinvfrm.h"
#include "adminvfrm.h"
#include "catfrm.h"
#include "lookupcatfrm.h"
#include "lookupuserfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

namespace M = ItemMessages;
// Compared in full against the alert list, so the access check must show exactly this text, word
// for word.
const QString Denied = QStringLiteral("Access Denied. You are not allowed to use this function");

// Seeds two categories and four items. SCREEN (level 10, category Rooms) carries a stored
// circulation flag and barcode. VAULT at level 11 sits above BOB's level of 10 from the base
// fixture. The lower-case "apple" checks that ordering ignores letter case.
class Items : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // When the base set-up has already failed, no window or connection can be relied on, so
        // seeding is skipped and the failure is reported as it stands.
        if (HasFailure())
            return;
        for (const char* c : {"Miscellaneous", "Rooms"})
            db().exec(QStringLiteral("INSERT INTO catergories (CaterGoryName) VALUES (?)"), {QString::fromLatin1(c)});
        addItem(QStringLiteral("SCREEN"), 10, QStringLiteral("BOB"), QStringLiteral("Rooms"));
        addItem(QStringLiteral("PROJECTOR"), 1, QStringLiteral("BOB"));
        addItem(QStringLiteral("VAULT"), 11, QStringLiteral("BOB"));
        addItem(QStringLiteral("apple"), 1, QStringLiteral("BOB"));
        db().exec(QStringLiteral("UPDATE items SET Circulated = 1, BarCode = '*1234567890*' WHERE ItemName = 'SCREEN'"));
        // The manager checks the right per command, so every test starts with it granted and turns
        // it off only where a refusal is wanted.
        setRight(true);
        // The main window is initialised only after seeding, so its lists hold the four items.
        // Later checks on DBitemlist depend on that starting content.
        win->InitMainWindow();
    }

    void setRight(bool on)
    {
        // The right is written through second()'s connection rather than the window's data module,
        // so the manager meets the change as a write from elsewhere.
        second().ADOConnection.exec(QStringLiteral("UPDATE Users SET canModifyItems = ? WHERE username = 'BOB'"),
                                    {on ? 1 : 0});
    }

    // Opens the manager from the menu and runs the body inside it.
    void inManager(const std::function<void(Tadminvfrm&)>& body)
    {
        // The queued answer runs the body while the manager's modal dialog is open, then closes it
        // with OK.
        ui->answer([body](QDialog& d) {
            body(static_cast<Tadminvfrm&>(d));
            return mrOk;
        });
        // The queued answer is consumed by the dialog this menu action shows.
        win->EditItems1->trigger();
        // Every answer the body queued must have been used by a dialog. If a scripted prompt or
        // dialog never appeared, the check fails here instead of leaking the answer into a later
        // test.
        EXPECT_TRUE(ui->answers.empty());
    }

    // Reads the display text of column 0 for each loaded row, giving the names in the grid's own
    // order.
    static QStringList listed(Tadminvfrm& f)
    {
        // Starts empty, so a grid with no loaded rows yields an empty list.
        QStringList names;
        for (int r = 0; r < f.ItemsList.rowCountLoaded(); ++r)
            names << f.DBItemsList->DisplayText(r, 0);
        return names;
    }
    static void pick(Tadminvfrm& f, const QString& name)
    {
        // The list is read at the moment of the click, so its order reflects any rename or delete
        // made before.
        const QStringList names = listed(f);
        // Grid records are counted from 1. "apple" at index 0 becomes record 1. An unknown name
        // gives -1 + 1 = 0, and the assert stops the test.
        const int rec = names.indexOf(name) + 1;
        ASSERT_GT(rec, 0) << name.toStdString();
        TDBCoolGrid* g = f.DBItemsList;
        // Clicks the centre of the record's first cell on the viewport, so selection goes through
        // the same mouse path a user takes.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(0, g->RowOfRecord(rec)).center());
    }
    static void typeLevel(TSpinEdit* spin, const QString& text)
    {
        // Focus is needed so the key events reach the spin box.
        spin->setFocus();
        spin->selectAll();
        // Selecting all and deleting before typing leaves the box empty. Typing "" then tests the
        // empty level, and "250" is not appended to an old value.
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, text);
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // The window system hides the window and shows it again by itself.
    static void minimizeAndRestore(QWidget& w)
    {
        // Setting the state to minimised and back hides and re-shows the window, exercising
        // whatever the form does on hide and show.
        w.setWindowState(Qt::WindowMinimized);
        w.setWindowState(Qt::WindowNoState);
    }

    QString itemField(const QString& item, const char* field)
    {
        // The column name is spliced in with arg because a column name cannot be a bound
        // parameter. The item name stays bound. A missing row yields an empty string.
        return db().scalar(QStringLiteral("SELECT %1 FROM items WHERE ItemName = ?").arg(QLatin1String(field)), {item})
            .toString();
    }
    // "*", the installation's id, six digits not starting with 0, "*".
    bool isBarcode(const QString& code)
    {
        // The installation's id is read from the config table at check time, so the pattern
        // follows whatever id the database holds.
        const QString installId = DM().ConfigTable.asString(QStringLiteral("InstallID"));
        // The pattern is anchored at both ends. With an id of "7", "*7123456*" matches, but
        // "*7012345*" (leading 0) and "*71234567*" (seven digits) do not.
        return QRegularExpression(QStringLiteral("^\\*%1[1-9][0-9]{5}\\*$").arg(installId)).match(code).hasMatch();
    }
};

TEST_F(Items, TheListIgnoresLetterCaseAndTheDetailsFollowTheLevel)
{
    inManager([&](Tadminvfrm& f) {
        // Sorted as if in one case: "apple" comes first even though capitals sort before lower
        // case by code.
        EXPECT_EQ(listed(f), (QStringList{"apple", "PROJECTOR", "SCREEN", "VAULT"}));
        // Four rows for four items means the grid has no title row.
        EXPECT_EQ(f.DBItemsList->rowCount(), 4);   // no title row
        // Opens on the first in the list's order, the table standing on it.
        EXPECT_EQ(DM().itemstable.asString(QStringLiteral("ItemName")), QStringLiteral("apple"));
        // "apple" has level 1, within BOB's 10, so the details open editable.
        EXPECT_TRUE(f.DetailsGRp->isEnabled());

        pick(f, QStringLiteral("SCREEN"));   // level 10 = BOB's
        EXPECT_EQ(f.catergory->text(), QStringLiteral("Rooms"));
        EXPECT_EQ(f.managedby->text(), QStringLiteral("BOB"));
        EXPECT_EQ(f.accesslevel->value(), 10);
        // SCREEN was seeded without changing its available flag, so the check shows the seeded
        // default is on.
        EXPECT_TRUE(f.available->isChecked());
        EXPECT_TRUE(f.circulated->isChecked());
        EXPECT_FALSE(f.circulated->isVisibleTo(&f));
        EXPECT_FALSE(f.circulatedgrp->isVisibleTo(&f));
        EXPECT_EQ(f.barcode->text(), QStringLiteral("*1234567890*"));
        EXPECT_TRUE(f.DetailsGRp->isEnabled());
        EXPECT_TRUE(f.Button4->isEnabled());

        pick(f, QStringLiteral("VAULT"));   // level 11: above BOB's
        // VAULT's level 11 exceeds BOB's 10, so both the details group and Apply are disabled,
        // while the table still moves to VAULT.
        EXPECT_FALSE(f.DetailsGRp->isEnabled());
        EXPECT_FALSE(f.Button4->isEnabled());
        EXPECT_EQ(DM().itemstable.asString(QStringLiteral("ItemName")), QStringLiteral("VAULT"));
        // Rename and Delete answer with the level, before the right.
        setRight(false);
        // With the right also removed, both clicks must still report the level, proving the level
        // check comes first.
        click(f.Button6);
        click(f.Button7);
        // One message per click, and both are the same level refusal.
        EXPECT_EQ(ui->alerts, QStringList(2, M::RankRestricts));

        // A logged-on user whose row is gone can change nothing.
        pick(f, QStringLiteral("PROJECTOR"));
        // PROJECTOR has level 1, so the details enable again before BOB's row is renamed away.
        EXPECT_TRUE(f.DetailsGRp->isEnabled());
        second().ADOConnection.exec(QStringLiteral("UPDATE Users SET username = 'BOBBY' WHERE username = 'BOB'"));
        // Reloading the details after BOB's row is renamed, with BOB still the current user,
        // disables them. The name is restored straight after so the later steps see BOB.
        f.LoadItemDetails();
        EXPECT_FALSE(f.DetailsGRp->isEnabled());
        second().ADOConnection.exec(QStringLiteral("UPDATE Users SET username = 'BOB' WHERE username = 'BOBBY'"));

        // The list deletes nothing by itself.
        f.DBItemsList->setFocus();
        // Ctrl+Delete on the focused grid must not remove a row. The item count stays at the
        // seeded four.
        QTest::keyClick(f.DBItemsList, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM items")), 4);
        // The remaining clicks in this body close the manager, so the remaining checks run after
        // it is gone.
        click(f.Button8);
    });
    // Closing the manager adds no alerts beyond the two level refusals.
    EXPECT_EQ(ui->alerts.size(), 2);
}

TEST_F(Items, ApplyChecksManagerThenCategoryAndStoresAsTyped)
{
    inManager([&](Tadminvfrm& f) {
        pick(f, QStringLiteral("SCREEN"));
        f.description->setText(QStringLiteral("Pull-down screen"));
        f.managedby->setText(QStringLiteral("nobody"));
        f.catergory->setText(QStringLiteral("nowhere"));
        // Manager and category are both wrong here, yet only one alert follows, so the manager is
        // checked first and Apply stops there.
        click(f.Button4);
        f.managedby->setText(QStringLiteral("bob"));
        // "bob" passes the manager check although the user is "BOB", so the user look-up ignores
        // case. The category is now the only failure.
        click(f.Button4);
        // Exactly one alert per refused Apply, in the order manager, then category.
        EXPECT_EQ(ui->alerts, (QStringList{M::UnknownUser, M::UnknownCategory}));
        // Neither refused Apply wrote the typed description.
        EXPECT_EQ(itemField(QStringLiteral("SCREEN"), "ItemDescription"), QString());

        // An add refused for a name in use, then cancelled, leaves Apply on
        // the item shown (the name's look-up moved the items table).
        ui->answer([&](QDialog& d) {
            // The add dialog is driven inside the manager so that its name look-up moves the
            // shared items table away from SCREEN.
            auto& a = static_cast<Taddinvfrm&>(d);
            a.itemname->setText(QStringLiteral("vault"));
            a.managedby->setText(QStringLiteral("BOB"));
            a.catergory->setText(QStringLiteral("Rooms"));
            // "vault" collides with VAULT regardless of case, so this add is refused with the
            // name-taken message.
            click(a.additembtn);
            // After the refusal, this click leaves the add dialog with no item added.
            click(a.Button3);
            return mrOk;
        });
        click(f.Button5);
        EXPECT_EQ(ui->alerts.last(), M::NameTaken);
        ui->alerts.removeLast();

        f.catergory->setText(QStringLiteral("miscellaneous"));
        typeLevel(f.accesslevel, QStringLiteral("250"));
        f.available->setChecked(false);
        // This Apply passes both checks and writes every field to SCREEN, the item shown, not to
        // the row the add's look-up visited.
        click(f.Button4);
        EXPECT_EQ(f.accesslevel->value(), 200);
        click(f.Button8);
    });
    // Only UnknownUser and UnknownCategory remain.
    EXPECT_EQ(ui->alerts.size(), 2);
    // As typed; the hidden circulation controls carried flag and barcode through.
    for (const auto& [field, value] : {std::pair("ItemDescription", "Pull-down screen"), std::pair("Manager", "bob"),
                                       std::pair("Catergory", "miscellaneous"), std::pair("minSecurity", "200"),
                                       std::pair("isAvailable", "0"), std::pair("Circulated", "1"),
                                       std::pair("BarCode", "*1234567890*")})
        EXPECT_EQ(itemField(QStringLiteral("SCREEN"), field), QLatin1String(value)) << field;
    // VAULT's manager is still "BOB", so none of the writes went to the row the add dialog's
    // look-up had reached.
    EXPECT_EQ(itemField(QStringLiteral("VAULT"), "Manager"), QStringLiteral("BOB"));
    // Closing re-read the main window: SCREEN is no longer offered.
    EXPECT_TRUE(win->DBitemlist->findItems(QStringLiteral("SCREEN"), Qt::MatchExactly).isEmpty());
}

TEST_F(Items, RenameChecksInOrderAndKeepsTheCaseTyped)
{
    // A booking under the old name checks that a rename leaves bookings untouched.
    addBooking(QStringLiteral("PROJECTOR"), QDate(2026, 3, 2), QStringLiteral("1"), QStringLiteral("BOB"));
    inManager([&](Tadminvfrm& f) {
        pick(f, QStringLiteral("PROJECTOR"));
        // A minimize and restore keep the list and what the commands act on.
        minimizeAndRestore(f);
        EXPECT_EQ(listed(f), (QStringList{"apple", "PROJECTOR", "SCREEN", "VAULT"}));
        setRight(false);
        // Without the right, Rename is refused with the access message before any prompt appears.
        click(f.Button6);
        EXPECT_EQ(ui->alerts, QStringList{Denied});
        setRight(true);

        // A character outside the Basic Multilingual Plane: two UTF-16 units.
        const QString smile = QString::fromUcs4(U"\U0001F600");
        struct Case {
            QString typed;
            QString message;   // empty: none
        };
        // Each case answers the rename prompt with its text and expects its alert, or none, with
        // the stored name unchanged.
        const Case cases[] = {
            {"PROJECTOR", QString()},                  // the same name: nothing
            {"projector", M::NameTaken},               // letter case alone
            {"Screen", M::NameTaken},                  // another item
            {"", M::BadName},                          // nobody could pick it
            {"123456789012345678901234567890123456789012345678901", M::BadName},
            {smile.repeated(51), M::BadName},
        };
        // Alerts are cleared per case, so each expectation covers one rename only.
        for (const Case& c : cases) {
            ui->alerts.clear();
            answerText(c.typed);
            click(f.Button6);
            // An empty message means the rename proceeds silently. Only the unchanged "PROJECTOR"
            // case expects that.
            EXPECT_EQ(ui->alerts, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.typed.toStdString();
            // Every refused rename, and the same-name case, leave the stored name exactly
            // "PROJECTOR".
            EXPECT_EQ(itemField(QStringLiteral("PROJECTOR"), "ItemName"), QStringLiteral("PROJECTOR"))
                << c.typed.toStdString();
        }
        // Cancel gives the old name back: nothing happens.
        ui->alerts.clear();
        // Cancelling the prompt shows no alert and changes nothing.
        ui->answer(mrCancel);
        click(f.Button6);
        EXPECT_TRUE(ui->alerts.isEmpty());

        // The refused names moved nothing: the rename is still the shown item's.
        EXPECT_EQ(f.description->text(), QString());
        // Fifty characters outside the Basic Multilingual Plane fit the column.
        const QString wide = smile.repeated(50);
        // Fifty astral characters (100 UTF-16 units) are accepted, while 51 were refused above.
        // The length limit therefore counts characters, not UTF-16 units.
        answerText(wide);
        click(f.Button6);
        EXPECT_TRUE(ui->alerts.isEmpty());
        // The stored name round-trips through the file unchanged.
        EXPECT_EQ(itemField(wide, "ItemName"), wide);
        answerText(QStringLiteral("Projector Two"));
        click(f.Button6);
        EXPECT_TRUE(ui->alerts.isEmpty());
        // "Projector Two" sorts between "apple" and "SCREEN", still ignoring case.
        EXPECT_EQ(listed(f), (QStringList{"apple", "Projector Two", "SCREEN", "VAULT"}));
        // The selection follows the renamed item to record 2 instead of staying on the old row.
        EXPECT_EQ(f.DBItemsList->row(), f.DBItemsList->RowOfRecord(2));
        EXPECT_EQ(DM().itemstable.asString(QStringLiteral("ItemName")), QStringLiteral("Projector Two"));
        click(f.Button8);
    });
    // Exactly one row carries the final name.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM items WHERE ItemName = 'Projector Two'")), 1);
    // Bookings keep the old name.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bookings WHERE ItemBooked = 'PROJECTOR'")), 1);
}

TEST_F(Items, DeleteAsksAndLeavesTheBookings)
{
    addBooking(QStringLiteral("PROJECTOR"), QDate(2026, 3, 2), QStringLiteral("1"), QStringLiteral("BOB"));
    // Every level drops to 1 so BOB may delete all four items, VAULT included, in the loop below.
    db().exec(QStringLiteral("UPDATE items SET minSecurity = 1"));
    inManager([&](Tadminvfrm& f) {
        pick(f, QStringLiteral("PROJECTOR"));
        minimizeAndRestore(f);
        // Without the right, Delete is refused before any confirmation is asked.
        setRight(false);
        click(f.Button7);
        EXPECT_EQ(ui->alerts, QStringList{Denied});
        setRight(true);
        ui->answer([](QDialog& q) {
            // The confirmation's text sits on a label named "question". Cancelling keeps all four
            // items.
            EXPECT_EQ(q.findChild<QLabel*>(QStringLiteral("question"))->text(), M::ConfirmDelete);
            return mrCancel;
        });
        click(f.Button7);
        EXPECT_EQ(listed(f).size(), 4);

        ui->answer(mrOk);
        click(f.Button7);
        // The confirmed delete removes PROJECTOR from the list.
        EXPECT_EQ(listed(f), (QStringList{"apple", "SCREEN", "VAULT"}));
        // After a delete the table moves to the first record, "apple", and the grid row follows
        // it.
        EXPECT_EQ(DM().itemstable.asString(QStringLiteral("ItemName")), QStringLiteral("apple"));
        EXPECT_EQ(f.DBItemsList->row(), f.DBItemsList->RowOfRecord(1));

        // Deleting every item leaves the details disabled.
        for (int i = 0; i < 3; ++i) {
            ui->answer(mrOk);
            // Each click uses one queued OK answer.
            click(f.Button7);
        }
        EXPECT_TRUE(listed(f).isEmpty());
        // With no rows left the details are disabled.
        EXPECT_FALSE(f.DetailsGRp->isEnabled());
        // The manager is closed on an empty list.
        click(f.Button8);
    });
    // The only alert was the access refusal. The deletes themselves raised none.
    EXPECT_EQ(ui->alerts.size(), 1);
    // Deleting the item keeps its booking.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bookings WHERE ItemBooked = 'PROJECTOR'")), 1);
    // The main window's item list re-read to empty after the manager closed.
    EXPECT_EQ(win->DBitemlist->count(), 0);
}

TEST_F(Items, TheAddDialogIsEnabledOnlyWithEveryFieldAndALevelInRange)
{
    struct Case {
        const char* name;
        const char* manager;
        const char* category;
        const char* level;
        bool enabled;
    };
    // Levels 1 and 200 enable the button; empty, 0 and 201 do not. Any empty text field also
    // disables it, whatever the level.
    const Case cases[] = {
        {"LAB", "BOB", "Rooms", "1", true},    {"LAB", "BOB", "Rooms", "200", true},
        {"LAB", "BOB", "Rooms", "", false},    {"LAB", "BOB", "Rooms", "0", false},
        {"LAB", "BOB", "Rooms", "201", false}, {"", "BOB", "Rooms", "5", false},
        {"LAB", "", "Rooms", "5", false},      {"LAB", "BOB", "", "5", false},
    };
    // The answer drives the add dialog that AddItemFlow shows below.
    ui->answer([&](QDialog& d) {
        auto& f = static_cast<Taddinvfrm&>(d);
        // The dialog opens with the button disabled and the level at 1.
        EXPECT_FALSE(f.additembtn->isEnabled());
        EXPECT_EQ(f.accesslevel->value(), 1);
        for (const Case& c : cases) {
            f.itemname->setText(QString::fromLatin1(c.name));
            f.managedby->setText(QString::fromLatin1(c.manager));
            f.catergory->setText(QString::fromLatin1(c.category));
            typeLevel(f.accesslevel, QString::fromLatin1(c.level));
            // Each case is judged after all four fields are set, so the state reflects that case
            // alone.
            EXPECT_EQ(f.additembtn->isEnabled(), c.enabled) << c.name << "/" << c.manager << "/" << c.category
                                                             << "/" << c.level;
        }
        // Level 7 is left for the second showing to check, then this click closes the dialog
        // without adding.
        typeLevel(f.accesslevel, QStringLiteral("7"));
        click(f.Button3);
        return mrOk;
    });
    // Opens the add dialog directly, outside the manager.
    AddItemFlow();
    // No item was added, so the count stays at the seeded four.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM items")), 4);

    // Shown again: the three edits are empty, the level stays.
    ui->answer([&](QDialog& d) {
        auto& f = static_cast<Taddinvfrm&>(d);
        EXPECT_EQ(f.itemname->text(), QString());
        EXPECT_EQ(f.managedby->text(), QString());
        EXPECT_EQ(f.catergory->text(), QString());
        // The raw text is compared so a kept "7" shows rather than any value the box would derive.
        EXPECT_EQ(f.accesslevel->rawText(), QStringLiteral("7"));
        EXPECT_FALSE(f.additembtn->isEnabled());
        // Closing the dialog directly returns without a click on any button.
        d.close();
        return mrOk;
    });
    // This second showing is closed directly, so the count below checks that nothing was added.
    AddItemFlow();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM items")), 4);
}

TEST_F(Items, AddingAnItemFromTheManagerToTheMainWindow)
{
    inManager([&](Tadminvfrm& f) {
        ui->answer([&](QDialog& d) {
            auto& a = static_cast<Taddinvfrm&>(d);
            // Manager and category through their pickers: Cancel keeps the
            // field, Select fills it.
            a.managedby->setText(QStringLiteral("kept"));
            // Cancelling the user picker keeps the text typed before it was opened.
            ui->answer(mrCancel);
            click(a.Button1);
            EXPECT_EQ(a.managedby->text(), QStringLiteral("kept"));
            // The picker is confirmed with OK and fills BOB into the manager field.
            ui->answer([](QDialog& p) {
                EXPECT_EQ(p.objectName(), QStringLiteral("lookupuserfrm"));
                return mrOk;
            });
            click(a.Button1);
            EXPECT_EQ(a.managedby->text(), QStringLiteral("BOB"));
            // The category table is moved to Rooms first, so the picker's OK returns that row.
            FindCategory(QStringLiteral("Rooms"));
            ui->answer(mrOk);
            click(a.Button9);
            EXPECT_EQ(a.catergory->text(), QStringLiteral("Rooms"));

            // The checks in order, the dialog staying open.
            a.itemname->setText(QStringLiteral("Screen"));
            a.managedby->setText(QStringLiteral("nobody"));
            a.catergory->setText(QStringLiteral("nowhere"));
            click(a.additembtn);
            a.managedby->setText(QStringLiteral("bob"));
            click(a.additembtn);
            a.catergory->setText(QStringLiteral("rooms"));
            click(a.additembtn);
            EXPECT_EQ(ui->alerts, (QStringList{M::UnknownUser, M::UnknownCategory, M::NameTaken}));
            // Refused adds leave the dialog open for correction.
            EXPECT_TRUE(a.isVisible());
            a.itemname->setText(QStringLiteral("Lab one"));
            typeLevel(a.accesslevel, QStringLiteral("5"));
            // This add passes all checks and closes the dialog itself.
            click(a.additembtn);
            EXPECT_FALSE(a.isVisible());
            // The close by the add button decides the result, so returning Cancel here does not
            // undo the add.
            return mrCancel;   // the button's own result counts
        });
        click(f.Button5);
        // The new name is stored as "LAB ONE", upper case, unlike Rename, which keeps the typed
        // case.
        EXPECT_EQ(listed(f), (QStringList{"apple", "LAB ONE", "PROJECTOR", "SCREEN", "VAULT"}));
        // The grid stands on the new item's record.
        EXPECT_EQ(f.DBItemsList->row(), f.DBItemsList->RowOfRecord(2));
        // The category keeps the case typed in the add dialog.
        EXPECT_EQ(f.catergory->text(), QStringLiteral("rooms"));
        EXPECT_EQ(f.managedby->text(), QStringLiteral("BOB"));
        EXPECT_EQ(f.accesslevel->value(), 5);
        EXPECT_TRUE(f.DetailsGRp->isEnabled());
        // A new item starts unavailable, so it is marked available and applied before the main
        // window can offer it.
        EXPECT_FALSE(f.available->isChecked());   // not offered until marked
        f.available->setChecked(true);
        click(f.Button4);
        click(f.Button8);
    });
    // The three alerts from the refused adds are the only ones.
    EXPECT_EQ(ui->alerts.size(), 3);
    const QString barcode = itemField(QStringLiteral("LAB ONE"), "BarCode");
    EXPECT_TRUE(isBarcode(barcode)) << barcode.toStdString();
    // The six digits before the closing "*" must not be 999999.
    EXPECT_NE(barcode.mid(barcode.size() - 7, 6), QStringLiteral("999999"));
    // Six characters are checked here, not their form.
    EXPECT_EQ(itemField(QStringLiteral("LAB ONE"), "AuthCode").size(), 6);

    // The main window offers it in its category, and it can be booked.
    win->DisplayCatergory->setCurrentIndex(win->DisplayCatergory->findText(QStringLiteral("rooms"), Qt::MatchFixedString));
    // This call reloads the item list for the chosen category before LAB ONE is searched for.
    win->DisplayCatergoryClick();
    ASSERT_FALSE(win->DBitemlist->findItems(QStringLiteral("LAB ONE"), Qt::MatchExactly).isEmpty());
    win->DBitemlist->setCurrentItem(win->DBitemlist->findItems(QStringLiteral("LAB ONE"), Qt::MatchExactly).first());
    // Column 4, row 1 of the sheet is the cell the booking is made in.
    win->Sheet->setSelection({4, 1, 4, 1});   // Thursday, first period
    // The answer types "lesson" into the text prompt the booking shows.
    answerText(QStringLiteral("lesson"));
    // The menu action makes the booking in the selected cell.
    win->Bookitem1->trigger();
    // Exactly one booking holds the new item.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bookings WHERE ItemBooked = 'LAB ONE'")), 1);
}

TEST_F(Items, AnItemTheFileRefusesIsReported)
{
    inManager([&](Tadminvfrm& f) {
        pick(f, QStringLiteral("VAULT"));
        ui->answer([&](QDialog& d) {
            auto& a = static_cast<Taddinvfrm&>(d);
            a.itemname->setText(QStringLiteral("Late"));
            a.managedby->setText(QStringLiteral("BOB"));
            a.catergory->setText(QStringLiteral("Rooms"));
            click(a.additembtn);
            // Another client takes the name between the check and the add.
            second().ADOConnection.exec(QStringLiteral("INSERT INTO items (ItemName, minSecurity) VALUES ('LATE', 1)"));
            return mrOk;
        });
        click(f.Button5);
        // The failed add shows only the add-failed message.
        EXPECT_EQ(ui->alerts, QStringList{M::AddFailed});
        // The details show the row the table stands on.
        EXPECT_EQ(DM().itemstable.asString(QStringLiteral("ItemName")), f.ItemsList.asString(QStringLiteral("ItemName")));
        click(f.Button8);
    });
    // Only the other client's LATE exists; the failed add left no second row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM items WHERE ItemName = 'LATE'")), 1);

    // Without the right "Add Item" is refused.
    inManager([&](Tadminvfrm& f) {
        // With the right removed, the add is refused with the access message.
        setRight(false);
        click(f.Button5);
        click(f.Button8);
    });
    EXPECT_EQ(ui->alerts.last(), Denied);
}

TEST_F(Items, RegenerateBarcodeChangesOnlyTheHiddenLabel)
{
    // Seeding the generator makes the regenerated barcode repeatable between runs.
    Random::seed(7);
    inManager([&](Tadminvfrm& f) {
        pick(f, QStringLiteral("SCREEN"));
        // Regeneration writes a new barcode of the right form into the label only.
        f.Button2Click();
        EXPECT_TRUE(isBarcode(f.barcode->text()));
        // The stored barcode stays as seeded until an Apply writes it.
        EXPECT_EQ(itemField(QStringLiteral("SCREEN"), "BarCode"), QStringLiteral("*1234567890*"));
        click(f.Button8);
    });
}

TEST_F(Items, AChangeThatFailedOnALockedFileIsNotWrittenLater)
{
    inManager([&](Tadminvfrm& f) {
        pick(f, QStringLiteral("PROJECTOR"));
        // Another program holds the file while Rename and Apply write.
        Database holder;
        holder.open(path);
        // BEGIN IMMEDIATE takes the write lock, so the window's writes wait.
        holder.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // The window's connection waits 50 ms before giving up, so each refused write fails
        // quickly.
        DM().ADOConnection.setBusyTimeout(50);
        {
            // Said as the booking commands say it; the boxes show what is stored.
            answerText(QStringLiteral("Locked out"));
            // The click handlers are called directly, as the booking commands run them.
            f.Button6Click();
            f.description->setText(QStringLiteral("locked out"));
            f.Button4Click();
            // Both the rename and the apply report the file as held, with the not-changed text.
            EXPECT_EQ(ui->alerts, QStringList(2, MainMessages::InUseByAnotherProgram(M::NotChanged)));
            EXPECT_TRUE(ui->alerts.first().endsWith(QLatin1String("Try again in a moment")));
            // After the refusal the description box reloads from the file and drops the typed
            // text.
            EXPECT_EQ(f.description->text(), itemField(QStringLiteral("PROJECTOR"), "ItemDescription"));
        }
        // Rolling back frees the file for the checks that follow.
        holder.exec(QStringLiteral("ROLLBACK"));
        // Nothing waits to be written by the next move of the items table.
        EXPECT_EQ(DM().itemstable.state(), Dataset::State::Browse);
        // Moving the table after the file is free writes nothing.
        EXPECT_NE(FindItem(QStringLiteral("apple")), -1);
        click(f.Button8);
    });
    // Neither refused change reached the file later.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM items WHERE ItemName = 'Locked out' "
                                   "OR ItemDescription = 'locked out'")),
              0);
    EXPECT_EQ(itemField(QStringLiteral("PROJECTOR"), "ItemName"), QStringLiteral("PROJECTOR"));
}

TEST_F(Items, ARereadTickThatMeetsAHeldFileDuringAPromptDoesNotNameItForAnotherRefusal)
{
    // The school's own rule refuses every rename.
    db().exec(QStringLiteral("CREATE TRIGGER no_renames BEFORE UPDATE OF ItemName ON items "
                             "BEGIN SELECT RAISE(ABORT, 'renames are not allowed'); END"));
    inManager([&](Tadminvfrm& f) {
        pick(f, QStringLiteral("PROJECTOR"));
        ui->answer([&](QDialog& d) {
            // The window's re-read ticks while another client commits.
            HeldFile held(db());
            // The timer's slot is invoked directly so the re-read runs during the prompt.
            QMetaObject::invokeMethod(f.findChild<QTimer*>(QStringLiteral("reread")), "timeout");
            held.release();
            d.findChild<QLineEdit*>(QStringLiteral("question"))->setText(QStringLiteral("BEAMER"));
            return mrOk;
        });
        // The trigger's refusal reaches the caller as DbError.
        EXPECT_THROW(f.Button6Click(), DbError);
        // The held file met by the re-read is not reported as this rename's refusal, and the
        // re-read itself shows no alert.
        EXPECT_TRUE(ui->alerts.isEmpty()) << ui->alerts.join(QLatin1Char('|')).toStdString();
        click(f.Button8);
    });
    EXPECT_EQ(itemField(QStringLiteral("PROJECTOR"), "ItemName"), QStringLiteral("PROJECTOR"));
}

TEST_F(Items, ARenameOrDeleteThatLandedIsNotSaidUndoneWhenTheFileIsHeldAsTheListIsReadAgain)
{
    struct Case {
        const char* item;
        // A pointer to member picks Rename or Delete per case on the same form.
        QPushButton* Tadminvfrm::*button;
        const char* typed;   // the new name; none: the delete's question
        QStringList listed;
        const char* appliedTo;   // the item a following Apply changes
    };
    // The second case sees the list left by the first, which already holds "Projector Two".
    const Case cases[] = {
        {"PROJECTOR", &Tadminvfrm::Button6, "Projector Two", {"apple", "Projector Two", "SCREEN", "VAULT"},
         "Projector Two"},
        {"SCREEN", &Tadminvfrm::Button7, nullptr, {"apple", "Projector Two", "VAULT"}, "apple"},
    };
    inManager([&](Tadminvfrm& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.item);
            ui->alerts.clear();
            pick(f, QLatin1String(c.item));
            Database holder;
            // Each case uses its own holder, waiting at most 50 ms for the file.
            holder.setBusyTimeout(50);
            holder.open(path);
            DM().ADOConnection.setBusyTimeout(50);
            {
                // Another program takes the file as the list is read again after the write.
                testsupport::OnStatementStart held(DM().ADOConnection.rawHandle(), "BEGIN", 1, [&] {
                    EXPECT_NO_THROW(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
                });
                if (c.typed)
                    answerText(QLatin1String(c.typed));
                else
                    ui->answer(mrOk);
                click(f.*c.button);
                // The hook ran, so the re-read really met the held file.
                EXPECT_TRUE(held.fired());
            }
            // The landed write is not reported as failed or undone.
            EXPECT_TRUE(ui->alerts.isEmpty()) << ui->alerts.join(QLatin1Char('|')).toStdString();
            // The list still shows the read from before the write.
            EXPECT_NE(listed(f), c.listed) << "the list as last read";
            holder.exec(QStringLiteral("ROLLBACK"));
            // After the holder lets go, the old name is gone from the file: the rename or delete
            // landed.
            EXPECT_EQ(itemField(QLatin1String(c.item), "ItemName"), QString());
            // The window catches up at the next tick once the file is free,
            // and acts on what it shows.
            auto* reread = f.findChild<QTimer*>(QStringLiteral("reread"));
            // The re-read timer is pending because the list could not be read during the write.
            ASSERT_TRUE(reread && reread->isActive());
            QMetaObject::invokeMethod(reread, "timeout");
            EXPECT_EQ(listed(f), c.listed);
            // One tick with the file free reads the list and stops the timer.
            EXPECT_FALSE(reread->isActive());
            f.description->setText(QStringLiteral("applied"));
            // The following Apply acts on what the window now shows: the renamed item, or for the
            // delete the first item, "apple".
            click(f.Button4);
            EXPECT_TRUE(ui->alerts.isEmpty()) << ui->alerts.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(itemField(QLatin1String(c.appliedTo), "ItemDescription"), QStringLiteral("applied"));
        }
        click(f.Button8);
    });
}

TEST_F(Items, WhatTheWindowShowsIsWhatItActsOnWhenTheFileIsHeld)
{
    // Every write and read by the window gives up after 50 ms on a held file.
    DM().ADOConnection.setBusyTimeout(50);
    inManager([&](Tadminvfrm& f) {
        pick(f, QStringLiteral("PROJECTOR"));
        f.description->setText(QStringLiteral("typed"));
        {
            // A click on another item while another program holds the file.
            HeldFile held(db());
            // The click cannot load apple's details while the file is held. The window reports it
            // as busy and stays on PROJECTOR.
            pick(f, QStringLiteral("apple"));
        }
        EXPECT_EQ(ui->alerts, QStringList{MainMessages::ItemNotShownBusy});
        EXPECT_EQ(f.ItemsList.asString(QStringLiteral("ItemName")), QStringLiteral("PROJECTOR"));
        // Apply writes the text typed before, onto PROJECTOR, leaving apple untouched.
        click(f.Button4);
        EXPECT_EQ(itemField(QStringLiteral("PROJECTOR"), "ItemDescription"), QStringLiteral("typed"));
        EXPECT_EQ(itemField(QStringLiteral("apple"), "ItemDescription"), QString());

        // Renamed here while the file is held as the list is read again,
        // then deleted by another client: no other item's details take its
        // place.
        {
            // The fixture's connection takes the file when the window's connection begins a
            // statement matching "BEGIN", during the re-read after the rename. The commit below
            // releases it.
            testsupport::OnStatementStart held(DM().ADOConnection.rawHandle(), "BEGIN", 1,
                                               [&] { db().exec(QStringLiteral("BEGIN EXCLUSIVE")); });
            answerText(QStringLiteral("BEAMER"));
            click(f.Button6);
            ASSERT_TRUE(held.fired());
            db().exec(QStringLiteral("COMMIT"));
        }
        // The renamed item vanishes before the window could re-read it.
        second().ADOConnection.exec(QStringLiteral("DELETE FROM items WHERE ItemName = 'BEAMER'"));
        // The tick reads the list without BEAMER.
        QMetaObject::invokeMethod(f.findChild<QTimer*>(QStringLiteral("reread")), "timeout");
        // The description keeps "typed" and the details are disabled; no other item's details took
        // BEAMER's place.
        EXPECT_EQ(f.description->text(), QStringLiteral("typed"));
        EXPECT_FALSE(f.DetailsGRp->isEnabled());

        // Closed while the file is held: the window closes, the main
        // window's lists follow once the file is free.
        ui->alerts.clear();
        {
            // The close click runs while the file is held.
            HeldFile held(db());
            click(f.Button8);
        }
        // The manager closes even though the file is held, and no alert is shown.
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(ui->alerts.isEmpty()) << ui->alerts.join(QLatin1Char('|')).toStdString();
    });
    // The main window's re-read is left pending until the file is free.
    EXPECT_TRUE(win->ListsReread->isActive());
    // One tick brings the main window's lists up to date and stops the timer.
    QMetaObject::invokeMethod(win->ListsReread, "timeout");
    EXPECT_FALSE(win->ListsReread->isActive());
    // The main window no longer offers the item that was renamed and then deleted.
    EXPECT_TRUE(win->DBitemlist->findItems(QStringLiteral("PROJECTOR"), Qt::MatchExactly).isEmpty());
}

TEST_F(Items, AnItemDeletedWhileRenameOrDeleteAskedIsSaidToBeGone)
{
    inManager([&](Tadminvfrm& f) {
        // Another client deletes the item while the prompt is open.
        const auto deletedMeanwhile = [&](const char* item, const QString& typed) {
            // The item is deleted through another connection while the prompt is open. The rename
            // prompt has a text box to fill; the delete's confirmation has none.
            ui->answer([this, item, typed](QDialog& d) {
                second().ADOConnection.exec(QStringLiteral("DELETE FROM items WHERE ItemName = ?"),
                                            {QLatin1String(item)});
                if (auto* text = d.findChild<QLineEdit*>(QStringLiteral("question")))
                    text->setText(typed);
                return mrOk;
            });
        };
        pick(f, QStringLiteral("PROJECTOR"));
        deletedMeanwhile("PROJECTOR", QStringLiteral("Projector Two"));
        // The rename of a vanished item reports it gone instead of throwing, and the list is
        // re-read without it.
        EXPECT_NO_THROW(f.Button6Click());
        EXPECT_EQ(ui->alerts, QStringList{M::ItemGone});
        EXPECT_EQ(listed(f), (QStringList{"apple", "SCREEN", "VAULT"}));

        pick(f, QStringLiteral("SCREEN"));
        deletedMeanwhile("SCREEN", QString());
        // The delete of a vanished item is handled the same way, adding a second gone message.
        EXPECT_NO_THROW(f.Button7Click());
        EXPECT_EQ(ui->alerts, QStringList(2, M::ItemGone));
        EXPECT_EQ(listed(f), (QStringList{"apple", "VAULT"}));
        // The details are now those of "apple", where the table stands.
        EXPECT_EQ(f.managedby->text(), QStringLiteral("BOB"));
        EXPECT_EQ(DM().itemstable.asString(QStringLiteral("ItemName")), QStringLiteral("apple"));

        // Item look-up still works after the deletions and finds VAULT by a lower-case name.
        EXPECT_NE(FindItem(QStringLiteral("vault")), -1);
        click(f.Button8);
    });
    // The manager's form is closed.
    EXPECT_FALSE(AdminvForm()->isVisible());
    // A booking on "apple" is placed with a result of 0, and exactly one booking row follows.
    EXPECT_EQ(PlaceBooking(QStringLiteral("apple"), QStringLiteral("1"), QStringLiteral("BOB"),
                           QDateTime(QDate(2026, 3, 5), QTime(0, 0)), QStringLiteral("lesson"), false,
                           QStringLiteral("BOB"), false),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bookings WHERE ItemBooked = 'apple'")), 1);
    // The interrupted rename created no row under the new name.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM items WHERE ItemName = 'Projector Two'")), 0);
}

TEST_F(Items, ApplyRenameOrDeleteOfAnItemAnotherClientDeletedSaysItIsGone)
{
    inManager([&](Tadminvfrm& f) {
        // Each case deletes the picked item from another connection, then tries Apply, Rename or
        // Delete on it.
        const struct {
            const char* item;
            QPushButton* button;
        } cases[] = {{"SCREEN", f.Button4}, {"PROJECTOR", f.Button6}, {"apple", f.Button7}};
        for (const auto& c : cases) {
            // PROJECTOR is picked in the second case after SCREEN was already gone, so each case
            // starts from the list the previous one left.
            pick(f, QLatin1String(c.item));
            second().ADOConnection.exec(QStringLiteral("DELETE FROM items WHERE ItemName = ?"), {QLatin1String(c.item)});
            f.description->setText(QStringLiteral("gone"));
            click(c.button);
            // Each of the three commands reports the item as gone.
            EXPECT_EQ(ui->alerts.last(), M::ItemGone) << c.item;
            EXPECT_FALSE(listed(f).contains(QLatin1String(c.item)));
            // The typed "gone" is replaced by the stored details of the item the window falls back
            // to.
            EXPECT_EQ(f.description->text(), QString()) << "the stored details of the first item";
        }
        EXPECT_EQ(ui->alerts.size(), 3);
        click(f.Button8);
    });
    // None of the three commands wrote the typed description to any row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM items WHERE ItemDescription = 'gone'")), 0);
}

} // namespace
