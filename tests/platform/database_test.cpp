// The connection: opening, the schema's rules, bound values, transactions.
#include "DataFixture.h"
#include "DbError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

// Opening a path that does not exist must throw, and must not leave an empty file behind or the
// connection half open.
TEST(DatabaseOpen, MissingFileIsAnErrorAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.mdb"));
    Database db;
    EXPECT_THROW(db.open(path), DbError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(db.isOpen());
}

// 4096 bytes of 'x' are not a database, so the open itself must throw instead of the error showing
// up at the first query.
TEST(DatabaseOpen, FileThatIsNotADatabaseFailsAtOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.mdb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database db;
    EXPECT_THROW(db.open(path), DbError);
    EXPECT_FALSE(db.isOpen());
}

// The second create on the same path must throw, so an existing data file is never overwritten.
TEST(DatabaseOpen, CreateRefusesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.mdb"));
    CreateDatabaseFile(path);
    EXPECT_THROW(CreateDatabaseFile(path), DbError);
}

// A space and a '#' in the folder name must reach the file unchanged. The config version read back
// proves the created file is the one opened.
TEST(DatabaseOpen, FolderNameWithSpacesAndHashWorks)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("my school #1"));
    const QString path = dir.filePath(QStringLiteral("my school #1/data.mdb"));
    CreateDatabaseFile(path);
    Database db;
    db.open(path);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT dbVer FROM config")).toString(), QStringLiteral("5C"));
}

using SchemaRules = DataFixture;

// A new file comes with exactly one config row, a four-digit InstallID, and one System row with
// neither shutdown nor login refusal set.
TEST_F(SchemaRules, DeliveredRowsAreThere)
{
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM config")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dbVer FROM config")).toString(), QStringLiteral("5C"));
    const QString id = db().scalar(QStringLiteral("SELECT InstallID FROM config")).toString();
    // The id goes into the failure message, so a wrong format shows what was actually stored.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM System WHERE forceshutdown = 0 AND denylogin = 0")), 1);
}

// Field order is compared as whole lists, so a reordered or extra column fails the test. UserTable
// is checked by field count only, without a requery here.
TEST_F(SchemaRules, ColumnsAreInTheirOrder)
{
    dm->PeriodsTable.requery();
    EXPECT_EQ(dm->PeriodsTable.fieldNames(),
              (QStringList{QStringLiteral("period"), QStringLiteral("order"), QStringLiteral("StartTime")}));
    dm->catergoriestable.requery();
    EXPECT_EQ(dm->catergoriestable.fieldNames(),
              (QStringList{QStringLiteral("CaterGoryName"), QStringLiteral("Description")}));
    dm->BookingsTable.requery();
    EXPECT_EQ(dm->BookingsTable.fieldNames().first(), QStringLiteral("Index"));
    EXPECT_EQ(dm->UserTable.fieldNames().size(), 27);
}

// The 11-character name must fail and the 10-character one must pass, which fixes the username
// width at exactly 10. The count of 0 between them shows that the refused row was not stored in
// shortened form.
TEST_F(SchemaRules, OverlongTextIsRefusedNotCut)
{
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO Users (username) VALUES (?)"),
                           {QStringLiteral("ELEVENCHARS")}),
                 DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 0);
    db().exec(QStringLiteral("INSERT INTO Users (username) VALUES (?)"), {QStringLiteral("TENCHARSXX")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 1);
}

// The same check runs on users, items and categories: a second name that differs only in letter
// case must throw.
TEST_F(SchemaRules, NamesAreUniqueWithoutRegardToCase)
{
    db().exec(QStringLiteral("INSERT INTO Users (username) VALUES ('ADMIN')"));
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO Users (username) VALUES ('admin')")), DbError);
    addItem(QStringLiteral("PROJECTOR"));
    EXPECT_THROW(addItem(QStringLiteral("Projector")), DbError);
    db().exec(QStringLiteral("INSERT INTO catergories VALUES ('Rooms', '')"));
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO catergories VALUES ('ROOMS', '')")), DbError);
}

// Item and period differ only in case from the first booking on the same day, so the file must
// treat them as the same slot and refuse the row.
TEST_F(SchemaRules, OneBookingPerSlotIsKeptByTheFile)
{
    addBooking(QStringLiteral("ROOM 1"), QDate(2026, 3, 5), QStringLiteral("P1"), QStringLiteral("A"));
    EXPECT_THROW(addBooking(QStringLiteral("room 1"), QDate(2026, 3, 5), QStringLiteral("p1"), QStringLiteral("B")),
                 DbError);
    // Other day, other period, other item: all fine.
    addBooking(QStringLiteral("ROOM 1"), QDate(2026, 3, 6), QStringLiteral("P1"), QStringLiteral("B"));
    addBooking(QStringLiteral("ROOM 1"), QDate(2026, 3, 5), QStringLiteral("P2"), QStringLiteral("B"));
    addBooking(QStringLiteral("ROOM 2"), QDate(2026, 3, 5), QStringLiteral("P1"), QStringLiteral("B"));
    // Rows whose period was cleared are not a slot: several may share a day.
    addBooking(QStringLiteral("ROOM 1"), QDate(2026, 3, 5), QString(), QStringLiteral("A"));
    addBooking(QStringLiteral("ROOM 1"), QDate(2026, 3, 5), QString(), QStringLiteral("B"));
    // 6 rows means every non-conflicting booking was stored, including both rows with no period.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bookings")), 6);
}

// A NUL followed by 20 copies of one non-ASCII character must round-trip unchanged. Unlike other
// text columns, this one cannot strip or refuse either kind of character.
TEST_F(SchemaRules, PasswordColumnHoldsAScrambledTwentyCharacterPassword)
{
    const QString scrambled = QString(QChar(0)) + QString(20, QChar(0xE9));
    db().exec(QStringLiteral("INSERT INTO Users (username, password) VALUES ('X', ?)"), {scrambled});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT password FROM Users")).toString(), scrambled);
}

// Each case is either stored or refused with a DbError, and the outcome must match the expected
// flag. Each booking uses a distinct Period, so the one-per-slot rule never decides the result.
TEST_F(SchemaRules, DatesAndTimesAreStoredOnlyInTheProgramsForms)
{
    struct Case {
        const char* sql;
        const char* value;
        bool kept;
    };
    // Accepted forms: a zero-padded date, a zero-padded time with seconds, or a date and time
    // joined by a space for LastConnected. LastMaintainceRun takes only a date, and StartTime only
    // a time.
    const Case cases[] = {
        {"INSERT INTO bookings (ItemBooked, Period, Date) VALUES ('R', '1', ?)", "2026-03-05", true},
        {"INSERT INTO bookings (ItemBooked, Period, Date) VALUES ('R', '2', ?)", "2026-03-05 00:00:00", false},
        {"INSERT INTO bookings (ItemBooked, Period, Date) VALUES ('R', '3', ?)", "5/3/2026", false},
        {"INSERT INTO bookings (ItemBooked, Period, Date) VALUES ('R', '4', ?)", "2026-3-5", false},
        {"INSERT INTO bookings (ItemBooked, Period, BookedOnDate) VALUES ('R', '5', ?)", "20260305", false},
        {"INSERT INTO bookings (ItemBooked, Period, BookedOnTime) VALUES ('R', '6', ?)", "09:31:17", true},
        {"INSERT INTO bookings (ItemBooked, Period, BookedOnTime) VALUES ('R', '7', ?)", "9:31", false},
        {"INSERT INTO periods (period, StartTime) VALUES ('P', ?)", "08:50:00", true},
        {"INSERT INTO periods (period, StartTime) VALUES ('P', ?)", "1899-12-30 08:50:00", false},
        {"INSERT INTO Users (username, ExpiresOn) VALUES ('A', ?)", "2026-03-05", true},
        {"INSERT INTO Users (username, LastConnected) VALUES ('B', ?)", "2026-03-05 09:31:17", true},
        {"INSERT INTO Users (username, LastConnected) VALUES ('C', ?)", "2026-03-05T09:31:17", false},
        {"UPDATE config SET LastMaintainceRun = ?", "2026-03-05 09:31", false},
        {"UPDATE config SET LastMaintainceRun = ?", "2026-03-05", true},
    };
    for (const Case& c : cases) {
        bool kept = true;
        try {
            // The value is always bound rather than spliced into the SQL, so only the column's own
            // rule can refuse it.
            db().exec(QString::fromLatin1(c.sql), {QString::fromLatin1(c.value)});
        } catch (const DbError&) {
            kept = false;
        }
        // The SQL and the value are printed on failure to show which of the cases went wrong.
        EXPECT_EQ(kept, c.kept) << c.sql << " " << c.value;
    }
    // NULL stays allowed everywhere.
    db().exec(QStringLiteral("INSERT INTO bookings (ItemBooked, Period, Date, BookedOnTime) VALUES ('R', '8', NULL, NULL)"));
}

// A NUL in ordinary text must be refused outright, not cut at the NUL and stored.
TEST_F(SchemaRules, ANulCharacterIsRefusedInTextButKeptInAuthcodes)
{
    const QString withNul = QStringLiteral("ab") + QChar(0) + QString(300, QLatin1Char('x'));
    // The fifth booking argument has two characters, then a NUL, then 300 more.
    EXPECT_THROW(addBooking(QStringLiteral("R"), QDate(2026, 3, 5), QStringLiteral("1"), QStringLiteral("U"), withNul),
                 DbError);
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO Users (username) VALUES (?)"),
                           {QStringLiteral("A") + QChar(0) + QStringLiteral("BCDEFGHIJKLMNOPQRSTU")}),
                 DbError);
    // Summing both tables shows that neither refused insert left a row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bookings")) + count(QStringLiteral("SELECT count(*) FROM Users")), 0);

    // The code is six characters: a NUL, three non-ASCII values and a trailing NUL. It must come
    // back identical, NULs included.
    QString code;
    for (int c : {0, 1, 128, 200, 254, 0})
        code += QChar(static_cast<char16_t>(c));
    db().exec(QStringLiteral("INSERT INTO items (ItemName, AuthCode) VALUES ('R', ?)"), {code});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AuthCode FROM items")).toString(), code);
    // The second code is 121 characters. The length check must still apply to what follows the
    // leading NUL.
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO items (ItemName, AuthCode) VALUES ('S', ?)"),
                           {QString(QChar(0)) + QString(120, QChar(0xE9))}),
                 DbError) << "a long authcode behind a NUL still exceeds the width in bytes";
}

// The counters are read before and after, so rows other fixtures or triggers may have counted do
// not matter. Only the difference is checked.
TEST_F(SchemaRules, EveryTableCountsItsOwnChanges)
{
    auto changes = [this](const char* table) {
        return count(QStringLiteral("SELECT Changes FROM TableChanges WHERE TableName = ?"), {QString::fromLatin1(table)});
    };
    // The lookups use lower-case names while the loop below uses mixed case. Both must find the
    // single row, so the TableName match must ignore case.
    const int users = changes("users"), bookings = changes("bookings"), items = changes("items");
    addUser({QStringLiteral("A")});
    addUser({QStringLiteral("B")});
    db().exec(QStringLiteral("UPDATE Users SET FullName = 'x'"));
    addBooking(QStringLiteral("R"), QDate(2026, 3, 5), QStringLiteral("1"), QStringLiteral("A"));
    db().exec(QStringLiteral("DELETE FROM bookings"));
    // Users grows by 4: two inserts plus one UPDATE touching both rows. The count is per row
    // changed, not per statement.
    EXPECT_EQ(changes("users"), users + 4);
    // Bookings grows by 2: one insert plus one delete of that row. Items is untouched and must not
    // move.
    EXPECT_EQ(changes("bookings"), bookings + 2);
    EXPECT_EQ(changes("items"), items);
    for (const char* t : {"Users", "items", "catergories", "bookings", "periods", "config", "System"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM TableChanges WHERE TableName = ?"), {QString::fromLatin1(t)}), 1) << t;
}

// The names hold quotes, column names and an injection-shaped string. Each must match exactly its
// own row, which is only true if the value is bound as data.
TEST_F(SchemaRules, BoundValuesMatchExactlyWhateverTheyHold)
{
    const QStringList names = {QStringLiteral("O'BRIEN"), QStringLiteral("SAY \"HI\""),
                               QStringLiteral("ItemBooked"), QStringLiteral("Date"),
                               QStringLiteral("x' OR '1'='1")};
    for (const QString& n : names)
        addBooking(n, QDate(2026, 3, 5), QStringLiteral("1"), QStringLiteral("U"));
    // The extra OTHER row makes sure a match on every row would give a count above 1 and fail.
    addBooking(QStringLiteral("OTHER"), QDate(2026, 3, 5), QStringLiteral("1"), QStringLiteral("U"));
    for (const QString& n : names)
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bookings WHERE ItemBooked = ?"), {n}), 1)
            << n.toStdString();
    // Binding the text 'period' must compare it as a value, not as the column of that name, so no
    // row matches.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bookings WHERE Period = ?"), {QStringLiteral("period")}), 0);
}

// Misc and MISC must fall into one group and Rooms into another, giving 2 active categories.
TEST_F(SchemaRules, GroupingIgnoresLetterCase)
{
    addItem(QStringLiteral("A"), 1, QString(), QStringLiteral("Misc"));
    addItem(QStringLiteral("B"), 1, QString(), QStringLiteral("MISC"));
    addItem(QStringLiteral("C"), 1, QString(), QStringLiteral("Rooms"));
    dm->ActiveCatergories.open();
    EXPECT_EQ(dm->ActiveCatergories.recordCount(), 2);
}

using Transactions = DataFixture;

// The inner scope joins the outer one, so its commit only closes the inner scope. When the outer
// scope ends without commit, both A and B are undone and the count is 0.
TEST_F(Transactions, RollbackUndoesAndNestedBeginsJoin)
{
    {
        WriteTransaction outer(db());
        {
            WriteTransaction inner(db());
            addUser({QStringLiteral("A")});
            inner.commit();
        }
        addUser({QStringLiteral("B")});
        // no commit: everything goes
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 0);
    {
        WriteTransaction tx(db());
        addUser({QStringLiteral("C")});
        tx.commit();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 1);
}

// The second connection has a 500 ms busy timeout and tries to begin while db() holds an open
// write. It must throw after waiting and leave its depth at 0.
TEST_F(Transactions, AWriterWaitsForTheLockAndTimesOutCleanly)
{
    Database b;
    b.setBusyTimeout(500);
    b.open(path);
    WriteTransaction tx(db());
    addUser({QStringLiteral("A")});
    // lockRetries is read through the class, not one connection, so the tries are measured as a
    // difference.
    const quint64 before = Database::lockRetries();
    EXPECT_THROW(b.begin(), DbError);
    EXPECT_EQ(b.transactionDepth(), 0);
    // Quick tries for the first milliseconds, then a few: not one a millisecond.
    const quint64 tries = Database::lockRetries() - before;
    EXPECT_GE(tries, 10u);
    // The upper bound allows twice one try per millisecond during QuickRetryMs, plus one per
    // BackedOffRetryMs across the 500 ms timeout.
    EXPECT_LE(tries, 2u * (Database::QuickRetryMs + 500 / Database::BackedOffRetryMs));
    tx.commit();
    // Once db() has committed, the connection that timed out can still begin, write and commit.
    // Both users end up stored.
    b.begin();
    b.exec(QStringLiteral("INSERT INTO Users (username) VALUES ('B')"));
    b.commit();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 2);
}

// The reader's open transaction keeps a shared hold on the file, so a's commit cannot finish
// within 100 ms.
TEST_F(Transactions, ACommitThatCannotGetTheFileGivesUpAndLeavesTheConnectionUsable)
{
    Database a;
    a.setBusyTimeout(100);
    a.open(path);
    // Another client reading inside its own transaction keeps the file shared.
    Database reader;
    reader.open(path);
    reader.exec(QStringLiteral("BEGIN"));
    reader.scalar(QStringLiteral("SELECT count(*) FROM Users"));

    a.begin();
    a.exec(QStringLiteral("INSERT INTO Users (username) VALUES ('LOST')"));
    EXPECT_THROW(a.commit(), DbError);
    // The failed commit must unwind the depth to 0, not leave a half-open transaction.
    EXPECT_EQ(a.transactionDepth(), 0);

    reader.exec(QStringLiteral("COMMIT"));
    // The count is read only after the reader ends its own transaction, so a fresh read must show
    // that LOST was not written.
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM Users")).toInt(), 0)
        << "the failed commit left nothing behind and holds no lock";
    // A new transaction on the same connection succeeding shows that the failed commit released
    // its hold.
    a.begin();
    a.exec(QStringLiteral("INSERT INTO Users (username) VALUES ('KEPT')"));
    a.commit();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT username FROM Users")).toString(), QStringLiteral("KEPT"));
}

// The duplicate A throws inside the first inner scope, which undoes B along with it. A, from the
// outer scope, survives.
TEST_F(Transactions, AnInnerFailureUndoesTheInnerScopeOnlyAndTheOuterStillCommits)
{
    {
        WriteTransaction outer(db());
        addUser({QStringLiteral("A")});
        try {
            WriteTransaction inner(db());
            addUser({QStringLiteral("B")});
            addUser({QStringLiteral("A")});   // the unique name refuses it
            inner.commit();
            FAIL() << "the duplicate name was taken";
        } catch (const DbError&) {
        }
        {
            WriteTransaction inner(db());
            addUser({QStringLiteral("C")});
            inner.commit();
        }
        {
            // A scope closed without commit undoes only D, while C from the previous inner scope
            // stays.
            WriteTransaction dropped(db());
            addUser({QStringLiteral("D")});
            // left without commit: undone
        }
        // Depth 1 here shows that each inner scope, thrown, committed or dropped, closed its own
        // level.
        EXPECT_EQ(db().transactionDepth(), 1);
        outer.commit();
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    // A separate connection reads the result, proving A and C reached the file and not just this
    // connection's view.
    Database other;
    other.open(path);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT group_concat(username, ',') FROM "
                                          "(SELECT username FROM Users ORDER BY username)"))
                  .toString(),
              QStringLiteral("A,C"));
}

TEST_F(Transactions, WhenTheEngineEndsTheWholeTransactionTheOuterCommitSaysSo)
{
    // A is inserted outside any scope, so the later OR ROLLBACK duplicate has an existing row to
    // clash with.
    addUser({QStringLiteral("A")});
    {
        WriteTransaction outer(db());
        addUser({QStringLiteral("B")});
        {
            WriteTransaction inner(db());
            // "OR ROLLBACK" makes the engine end the whole transaction.
            EXPECT_THROW(db().exec(QStringLiteral("INSERT OR ROLLBACK INTO Users (username) VALUES ('A')")),
                         DbError);
            // After the engine ends the transaction, the connection reports it as lost. Any
            // further write, inner commit or new scope must throw until the outer scope ends.
            EXPECT_TRUE(db().transactionLost());
            EXPECT_THROW(addUser({QStringLiteral("C")}), DbError) << "no write escapes outside the scope";
            EXPECT_THROW(inner.commit(), DbError);
        }
        EXPECT_THROW(WriteTransaction again(db()), DbError) << "no new scope opens on a lost transaction";
        try {
            outer.commit();
            FAIL() << "the outer commit succeeded";
        } catch (const DbError& e) {
            // The outer commit must throw with text saying the transaction was ended, not succeed
            // silently or fail for an unrelated reason.
            EXPECT_TRUE(e.text().contains(QStringLiteral("ended the transaction"))) << e.what();
        }
    }
    // Ending the outer scope resets both the depth and the lost flag. Only A remains, since B went
    // with the ended transaction.
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(db().transactionLost());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 1);
    // A fresh transaction after the loss must work normally.
    WriteTransaction tx(db());
    addUser({QStringLiteral("D")});
    tx.commit();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Users")), 2);
}

// The dataset shows the posted row while the inner scope is open. After that scope ends without
// commit, a requery must drop it from the snapshot.
TEST_F(Transactions, ASnapshotOfRowsAnInnerScopeWroteIsReadAgainAfterItsRollback)
{
    Dataset& users = dm->UserTable;
    users.requery();
    {
        WriteTransaction outer(db());
        {
            WriteTransaction inner(db());
            users.append();
            users.setValue(QStringLiteral("username"), QStringLiteral("GONE"));
            users.post();
            EXPECT_EQ(users.recordCount(), 1);
        }
        users.requery();
        EXPECT_EQ(users.recordCount(), 0);
        outer.commit();
    }
}

TEST_F(Transactions, ReadsThatDoNotWaitFailAtOnceOnALockedFileAndOnlyAWaitOutCounts)
{
    Database a;
    a.setBusyTimeout(400);
    a.open(path);
    // Another program holds the file for writing its changes.
    db().exec(QStringLiteral("BEGIN EXCLUSIVE"));
    const HeldFileWatch held(a);
    QElapsedTimer t;
    {
        NoLockWait noWait(a);
        {
            // Ending the nested no-wait scope must leave the outer one in force.
            NoLockWait nested(a);
        }
        t.start();
        EXPECT_THROW(a.scalar(QStringLiteral("SELECT count(*) FROM Users")), DbError);
        // Under 200 ms against a 400 ms timeout shows that the read failed without waiting.
        EXPECT_LT(t.elapsed(), 200) << "the inner scope's end must not bring the wait back";
    }
    // A read told not to wait (a timer's) is no sign for a run beside it.
    EXPECT_FALSE(held.seen());
    // Outside the scope the read waits its busy timeout again, and counts,
    // on its own connection only.
    const HeldFileWatch other(db());
    t.start();
    EXPECT_THROW(a.scalar(QStringLiteral("SELECT count(*) FROM Users")), DbError);
    // At least 300 of the 400 ms shows that waiting is back, and busyFailures counts the one read
    // that waited and failed.
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_EQ(a.busyFailures(), 1u);
    // The watch on db() sees nothing, because the failure happened on a's connection.
    EXPECT_FALSE(other.seen());
    db().exec(QStringLiteral("COMMIT"));
    // Other failures are not counted as a busy file.
    EXPECT_THROW(a.scalar(QStringLiteral("SELECT nothing FROM nowhere")), DbError);
    EXPECT_EQ(a.busyFailures(), 1u);
    NoLockWait noWait(a);
    // With the lock released, a no-wait read succeeds and finds no users.
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM Users")).toInt(), 0);
}
