#pragma once
#include <QString>

class Database;

// The SQL script that makes a newly delivered database.
QString SchemaScript();

// The SQL script of the tables as an older database has them, before the
// level was recorded: the layout the extender's upgrade expects to find.
QString OldSchemaScript();

// Makes a new database file at path with the delivered tables and rows.
// Throws DbError when the file exists or cannot be made.
void CreateDatabaseFile(const QString& path);
// The same, with the tables and rows of the script given.
void CreateDatabaseFile(const QString& path, const QString& script);
