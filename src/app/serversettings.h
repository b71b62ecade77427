#pragma once

#include <QtCore/QString>

// ConfigServer.ini in the installation folder, section "服务器配置".
namespace serverconfig {

QString section();     // "服务器配置"
QString keyServer();   // "服务器名"
QString keyUser();     // "管理员名"
QString keyPassword(); // "管理员密码", stored scrambled
QString keyDBName();   // "DBName", the account database chosen last

QString configFile(); // <install>/ConfigServer.ini

// Server, login and (unscrambled) password; missing keys read as empty text.
struct ServerSettings
{
    QString server;
    QString user;
    QString password;
};
ServerSettings read(const QString &file);
// Writes the three keys, the password scrambled.
void write(const QString &file, const ServerSettings &settings);

} // namespace serverconfig

// The reversible substitution of the stored password: a character of the
// first alphabet becomes the one at the same place of the second; every other
// character stays as it is and the length does not change.
QString EncodePassword(const QString &plain);
QString DecodePassword(const QString &stored);
