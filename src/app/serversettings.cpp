/*
 * Reads and writes the server login kept in ConfigServer.ini through the INI helpers, key by key.
 * Only the password is transformed: EncodePassword runs on writing and DecodePassword on reading.
 * Both are one positional substitution between two equal-length alphabets, run in opposite
 * directions.
 */
#include "app/serversettings.h"

#include "app/inifile.h"
#include "platform/paths.h"

#include <QtCore/QDir>

#include <iterator>

namespace {

// The second alphabet is a rearrangement of the first, so that a character
// outside the first can never be mistaken for a scrambled one.
constexpr char16_t Plain[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.@";
constexpr char16_t Scrambled[] = u"@4VlBCxX1adu.2nh7NQE5YK_FwmL8eHjoyzZ-fsgAWJDikRTIbp9cr3UG6SPq0OvtM";
static_assert(std::size(Plain) == 67 && std::size(Scrambled) == 67, "66 characters each");

// Each character found in from is replaced by the one at the same index of to. indexOf takes the
// first match, so the mapping is reversible only while neither alphabet repeats a character.
// Characters outside from are copied unchanged.
QString substitute(const QString &text, QStringView from, QStringView to)
{
    QString out = text;
    for (QChar &c : out) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to[i];
    }
    return out;
}

// The views drop the terminating zero that the static_assert counts, leaving 66 characters each.
QStringView plainAlphabet() { return QStringView(Plain, std::size(Plain) - 1); }
QStringView scrambledAlphabet() { return QStringView(Scrambled, std::size(Scrambled) - 1); }

} // namespace

QString EncodePassword(const QString &plain)
{
    return substitute(plain, plainAlphabet(), scrambledAlphabet());
}

QString DecodePassword(const QString &stored)
{
    return substitute(stored, scrambledAlphabet(), plainAlphabet());
}

namespace serverconfig {

QString section() { return QStringLiteral("服务器配置"); }
QString keyServer() { return QStringLiteral("服务器名"); }
QString keyUser() { return QStringLiteral("管理员名"); }
QString keyPassword() { return QStringLiteral("管理员密码"); }
QString keyDBName() { return QStringLiteral("DBName"); }

QString configFile()
{
    return QDir(paths::installFolder()).filePath(QStringLiteral("ConfigServer.ini"));
}

ServerSettings read(const QString &file)
{
    return {ReadIniString(file, section(), keyServer()), ReadIniString(file, section(), keyUser()),
            DecodePassword(ReadIniString(file, section(), keyPassword()))};
}

void write(const QString &file, const ServerSettings &s)
{
    WriteIniString(file, section(), keyServer(), s.server);
    WriteIniString(file, section(), keyUser(), s.user);
    WriteIniString(file, section(), keyPassword(), EncodePassword(s.password));
}

} // namespace serverconfig
