/*
 * Reads the SQL scripts built into the program's resources and makes new database files from them.
 * scriptOf registers the resources before each read, and both CreateDatabaseFile overloads end in
 * running a script on the created file within one WriteTransaction.
 */
#include "Schema.h"
#include "Database.h"
#include "DbError.h"

#include <QFile>

static void initDataResources()
{
    // The resources of a static library must be registered by hand.
    Q_INIT_RESOURCE(data);
}

static QString scriptOf(const QString& resource)
{
    initDataResources();
    QFile f(resource);
    // A resource that cannot be opened throws instead of returning an empty script.
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The database schema is missing from the program."));
    return QString::fromUtf8(f.readAll());
}

QString SchemaScript()
{
    return scriptOf(QStringLiteral(":/data/schema.sql"));
}

QString OldSchemaScript()
{
    return scriptOf(QStringLiteral(":/data/schema-old.sql"));
}

void CreateDatabaseFile(const QString& path)
{
    CreateDatabaseFile(path, SchemaScript());
}

void CreateDatabaseFile(const QString& path, const QString& script)
{
    Database db;
    db.create(path);
    WriteTransaction tx(db);
    db.execScript(script);
    tx.commit();
}
