#include "report/deliveredtemplates.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

// Resources of a static library are registered by hand: nothing else refers to
// the generated unit, so the linker would drop it.
static void initTemplateResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(templates);
        return true;
    }();
    Q_UNUSED(done);
}

namespace report {

namespace {
const QString kFolder = QStringLiteral(":/report/templates/");
}

QStringList deliveredTemplateNames()
{
    initTemplateResources();
    QStringList names;
    for (const QString &file : QDir(kFolder).entryList({QStringLiteral("*.frf")}, QDir::Files, QDir::Name))
        names.append(file.chopped(4));
    return names;
}

QByteArray deliveredTemplate(const QString &name)
{
    initTemplateResources();
    QFile f(kFolder + name + QStringLiteral(".frf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace report
