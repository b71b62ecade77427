// Builds the template account sets into the folder named first; the files
// after it hold the sample data of zuro.dat.
#include "accountdb/templates.h"
#include "platform/database.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program name is dropped. The first remaining argument is the output folder, and any
    // further arguments are sample files.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: maketemplates <output folder> [sample files...]\n");
        return 2;
    }
    const QDir out(args.first());
    try {
        // Creates the folder and any missing parents. The empty template is built before the
        // sample one.
        QDir().mkpath(out.path());
        accountdb::buildTemplateFile(out.filePath(accountdb::templateFileName(accountdb::TemplateKind::Empty)),
                                     accountdb::TemplateKind::Empty);
        // With no sample files, the sample template gets no sample rows.
        accountdb::buildTemplateFile(out.filePath(accountdb::templateFileName(accountdb::TemplateKind::Sample)),
                                     accountdb::TemplateKind::Sample, args.mid(1));
    } catch (const DbError &e) {
        std::fprintf(stderr, "maketemplates: %s\n", qPrintable(e.message()));
        // Exit codes are 2 for bad usage, 1 for a failed build and 0 for success.
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "maketemplates: %s\n", e.what());
        return 1;
    }
    return 0;
}
