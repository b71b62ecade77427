/*
 * Serves the main window's own special menu items: a calculator, the help file, online support and
 * remote assistance. Support contacts are read from the support section of the server
 * configuration file each time they are needed, so edits take effect without a restart, and
 * missing keys give empty text. Programs and documents are started or opened through the platform
 * shell service.
 */
#include "app/menuextras.h"

#include "app/inifile.h"
#include "app/serversettings.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace {

const QString SupportSection = QStringLiteral("技术支持");

} // namespace

SupportInfo readSupportInfo()
{
    // Three separate reads, each loading the file again; the order matches the fields of
    // SupportInfo.
    const QString file = serverconfig::configFile();
    return {ReadIniString(file, SupportSection, QStringLiteral("QQ")),
            ReadIniString(file, SupportSection, QStringLiteral("售前热线")),
            ReadIniString(file, SupportSection, QStringLiteral("售后热线"))};
}

const QStringList &calculatorPrograms()
{
    // Tried in list order.
    static const QStringList programs = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                         QStringLiteral("galculator"),       QStringLiteral("qalculate-gtk"),
                                         QStringLiteral("mate-calc"),        QStringLiteral("xcalc")};
    return programs;
}

void RunCalculator()
{
    // The first program found on PATH is started; if none is found, nothing happens and no message
    // is shown.
    for (const QString &name : calculatorPrograms()) {
        if (const QString program = QStandardPaths::findExecutable(name); !program.isEmpty()) {
            services::shell().start(program, {});
            return;
        }
    }
}

void OpenHelpFile()
{
    // The help document is looked up through paths::filePath.
    services::shell().open(paths::filePath(QStringLiteral("Vornik说明书.chm")));
}

void OpenOnlineSupport()
{
    // An empty contact number still opens the link, with nothing after "uin=".
    services::shell().open(QStringLiteral("tencent://message/?uin=") + readSupportInfo().qq);
}

QString remoteAssistanceQuestion(const SupportInfo &support)
{
    return QStringLiteral("该工具让澜拓技术工程师远程帮您解决您的技术问题...........\n"
                          "\n"
                          "1、该工具绝对安全，我们只解决软件的技术问题，不侵犯您的任何隐私.\n"
                          "2、协助之前将您的ID号和密码致电告诉我们，我们将根据您的ID和密码远程协助。\n")
        + QStringLiteral("3、售前热线：") + support.preSalesPhone + QStringLiteral("，售后热线：")
        + support.afterSalesPhone + QStringLiteral("。\n")
        + QStringLiteral("4、如果您不接受远程协助请点[否]，如果您接受请点[是]。");
}

void OfferRemoteAssistance()
{
    // If the operator declines, nothing is started.
    if (!AskQuestion(remoteAssistanceQuestion(readSupportInfo()), QStringLiteral("提示"), MessageIcon::Question))
        return;
    // The program placed with the system; its Linux build where the Windows one cannot run.
    QString program = paths::filePath(QStringLiteral("vornikread/TeamViewer/teamviewer"));
    // The bundled program is preferred, and PATH is searched only when it is not executable. If
    // neither is found, the bundled path is still passed to start.
    if (!QFileInfo(program).isExecutable()) {
        if (const QString onPath = QStandardPaths::findExecutable(QStringLiteral("teamviewer")); !onPath.isEmpty())
            program = onPath;
    }
    services::shell().start(program, {});
}
