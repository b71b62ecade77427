#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The help and tool items of the main menu that open no window of the system
// but hand something to the desktop through the shell service. None of them
// checks what the desktop made of it.

// What the installation tells of the maker's support: ConfigServer.ini,
// section "技术支持", keys "QQ", "售前热线" and "售后热线".
struct SupportInfo
{
    QString qq;
    QString preSalesPhone;
    QString afterSalesPhone;
};
SupportInfo readSupportInfo();

// Desktop calculators looked for on PATH, in this order.
const QStringList &calculatorPrograms();
// "计算器": the first calculator found; nothing when there is none.
void RunCalculator();
// "帮助说明": the help file beside the program.
void OpenHelpFile();
// "在线客服(QQ)": the support chat link.
void OpenOnlineSupport();
// "工程师远程协助": asks first; Yes starts the remote-help program placed with
// the system, else one on PATH.
QString remoteAssistanceQuestion(const SupportInfo &support);
void OfferRemoteAssistance();
