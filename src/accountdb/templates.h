#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class Database;

// The template account sets the program creates new sets from: Data/Kelmo.dat
// (empty, for real work) and Data/zuro.dat (with the sample data of a small
// factory). The build makes them with the tool in templatebuilder/; they are
// backup files (backupfile.h), so they restore on either engine.
namespace accountdb {

enum class TemplateKind { Empty, Sample };

QString templateFileName(TemplateKind kind); // "Kelmo.dat", "zuro.dat"

// Fills an empty database with what a new account set of that kind holds:
// the schema, the rows without which nobody can log in, the catalogue files,
// the upgrade history at the shipped version, and for the sample set the
// rows of `sampleFiles` (catalogue-format files). One transaction after the
// schema; throws DbError or CatalogueError.
void fillTemplate(Database &db, TemplateKind kind, const QStringList &sampleFiles = {});

// Builds a template file (replacing it).
void buildTemplateFile(const QString &file, TemplateKind kind, const QStringList &sampleFiles = {});

} // namespace accountdb
