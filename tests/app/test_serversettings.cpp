/*
 * Checks the server settings file and what the program derives from it. ReadIniString and
 * WriteIniString run against a byte-exact fixture, and serverconfig::write and read round-trip a
 * server, user and scrambled password. EncodePassword and DecodePassword are also checked on their
 * own, and connectionSettingsFor turns a server name into an engine, host, port and database. The
 * file tests share ConfigServer.ini in the "ini" scratch folder, and each writes its own content
 * first. The new-file test is the exception: it needs that path to hold no file yet, or
 * serverconfig::write would edit old lines instead of producing the expected bytes.
 */
#include "app/dbconnect.h"
#include "app/inifile.h"
#include "app/serversettings.h"
#include "platform/paths.h"

#include "support/dbtest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/stat.h>

namespace {

// Settings as an installation keeps them: CRLF line ends, a comment, another
// section and the keys in their own order.
const char Fixture[] = "; 服务器设置\r\n"
                       "[其他]\r\n"
                       "服务器名=不是这个\r\n"
                       "\r\n"
                       "[服务器配置]\r\n"
                       "DBName=VoDe19\r\n"
                       "服务器名 = .\r\n"
                       "管理员名=sa\r\n"
                       "管理员密码=\r\n";

// WriteOnly truncates, and QFile writes the bytes untranslated, so the CR LF endings and the UTF-8
// text reach the file exactly as given.
QString writeFixture(const QByteArray &bytes)
{
    const QString file = QDir(testsupport::scratchFolder(QStringLiteral("ini"))).filePath(QStringLiteral("ConfigServer.ini"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return file;
}

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A blank around '=' is dropped, so "服务器名 = ." reads as ".". Key lookup ignores letter case, so
// "dbname" finds "DBName". Only the named section is searched, so the [其他] entry is skipped. An
// empty value, an absent key and a missing file all read as an empty string.
TEST(IniFile, ReadsTheChineseSectionAndKeys)
{
    const QString file = writeFixture(Fixture);
    EXPECT_EQ(ReadIniString(file, QStringLiteral("服务器配置"), QStringLiteral("服务器名")), QStringLiteral("."));
    EXPECT_EQ(ReadIniString(file, QStringLiteral("服务器配置"), QStringLiteral("dbname")), QStringLiteral("VoDe19"));
    EXPECT_EQ(ReadIniString(file, QStringLiteral("服务器配置"), QStringLiteral("管理员密码")), QString());
    EXPECT_EQ(ReadIniString(file, QStringLiteral("服务器配置"), QStringLiteral("没有")), QString());
    EXPECT_EQ(ReadIniString(file + QStringLiteral(".missing"), QStringLiteral("服务器配置"), QStringLiteral("服务器名")),
              QString());
}

// A write only touches the value: blanks around '=' and the CR LF end stay, and ';' and '=' inside
// a value are stored and read back whole. A value with outer blanks is quoted so the read keeps
// them, and a new section follows an empty line with the file's CR LF endings.
TEST(IniFile, WritesOnlyTheChangedLine)
{
    const QString file = writeFixture(Fixture);
    EXPECT_TRUE(WriteIniString(file, QStringLiteral("服务器配置"), QStringLiteral("服务器名"), QStringLiteral("db1:5433")));
    EXPECT_TRUE(WriteIniString(file, QStringLiteral("服务器配置"), QStringLiteral("管理员密码"), QStringLiteral("x;y=z")));
    EXPECT_TRUE(WriteIniString(file, QStringLiteral("服务器配置"), QStringLiteral("新键"), QStringLiteral(" 两端空格 ")));
    EXPECT_TRUE(WriteIniString(file, QStringLiteral("新节"), QStringLiteral("键"), QStringLiteral("值")));
    EXPECT_EQ(bytesOf(file), QByteArray("; 服务器设置\r\n"
                                        "[其他]\r\n"
                                        "服务器名=不是这个\r\n"
                                        "\r\n"
                                        "[服务器配置]\r\n"
                                        "DBName=VoDe19\r\n"
                                        "服务器名 = db1:5433\r\n"
                                        "管理员名=sa\r\n"
                                        "管理员密码=x;y=z\r\n"
                                        "新键=\" 两端空格 \"\r\n"
                                        "\r\n"
                                        "[新节]\r\n"
                                        "键=值\r\n"));
    EXPECT_EQ(ReadIniString(file, QStringLiteral("服务器配置"), QStringLiteral("新键")), QStringLiteral(" 两端空格 "));
    EXPECT_EQ(ReadIniString(file, QStringLiteral("服务器配置"), QStringLiteral("管理员密码")), QStringLiteral("x;y=z"));
}

// Writing the value a key already has returns false, and the same inode and modification time show
// the file was neither replaced nor rewritten.
TEST(IniFile, AnUnchangedValueLeavesTheFileAlone)
{
    const QString file = writeFixture(Fixture);
    struct stat before {};
    ::stat(QFile::encodeName(file).constData(), &before);
    EXPECT_FALSE(WriteIniString(file, QStringLiteral("服务器配置"), QStringLiteral("DBName"), QStringLiteral("VoDe19")));
    struct stat after {};
    ::stat(QFile::encodeName(file).constData(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(bytesOf(file), QByteArray(Fixture));
}

// In a missing file the settings come out with LF endings, only the server section and no DBName
// line. The password line holds EncodePassword's output, which read decodes back.
TEST(IniFile, ANewFileGetsTheSection)
{
    const QString file = QDir(testsupport::scratchFolder(QStringLiteral("ini"))).filePath(QStringLiteral("ConfigServer.ini"));
    serverconfig::write(file, {QStringLiteral("."), QStringLiteral("sa"), QStringLiteral("Pa55word")});
    EXPECT_EQ(bytesOf(file), QByteArray("[服务器配置]\n服务器名=.\n管理员名=sa\n管理员密码=") + EncodePassword(QStringLiteral("Pa55word")).toUtf8()
                                 + "\n");
    const serverconfig::ServerSettings s = serverconfig::read(file);
    EXPECT_EQ(s.server, QStringLiteral("."));
    EXPECT_EQ(s.user, QStringLiteral("sa"));
    EXPECT_EQ(s.password, QStringLiteral("Pa55word"));
}

// Every character of this alphabet must map to a different one at the same length, so no scrambled
// password shows any of them as typed.
TEST(PasswordScramble, RoundTripsEveryCharacter)
{
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.@");
    const QString scrambled = EncodePassword(alphabet);
    EXPECT_EQ(scrambled.size(), alphabet.size());
    for (int i = 0; i < alphabet.size(); ++i)
        EXPECT_NE(scrambled[i], alphabet[i]) << "not scrambled: " << alphabet[i].toLatin1();
    EXPECT_EQ(DecodePassword(scrambled), alphabet);

    const QString others = QStringLiteral("密码 !#$%^&*()=[]\"'");
    EXPECT_EQ(EncodePassword(others), others); // kept as they are
    const QString mixed = QStringLiteral("O'Neil 密码-2024");
    EXPECT_EQ(DecodePassword(EncodePassword(mixed)), mixed);
    EXPECT_EQ(EncodePassword(QString()), QString());
    EXPECT_EQ(DecodePassword(QString()), QString());
}

TEST(ServerName, ChoosesTheEngine)
{
    // The embedded database path is built from paths::dataFolder(), so the install folder points
    // at scratch space here and is reset at the end.
    paths::setInstallFolder(testsupport::scratchFolder(QStringLiteral("install")));
    struct Case
    {
        const char *server;
        Engine engine;
        const char *host;
        int port;
    };
    // ".", an empty name and " . " after trimming choose the embedded engine with no host or port.
    // Anything else chooses Postgres, with "host:port" split at the colon and a socket folder kept
    // whole as the host.
    const Case cases[] = {{".", Engine::Sqlite, "", 0},
                          {"", Engine::Sqlite, "", 0},
                          {" . ", Engine::Sqlite, "", 0},
                          {"db.example.com", Engine::Postgres, "db.example.com", 0},
                          {"10.0.0.5:5433", Engine::Postgres, "10.0.0.5", 5433},
                          {"/run/postgresql", Engine::Postgres, "/run/postgresql", 0}};
    for (const Case &c : cases) {
        const ConnectionSettings s = connectionSettingsFor(QString::fromUtf8(c.server), QStringLiteral("sa"),
                                                           QStringLiteral("pw"), QStringLiteral("MSDB"));
        EXPECT_EQ(s.engine, c.engine) << c.server;
        EXPECT_EQ(s.host, QString::fromUtf8(c.host)) << c.server;
        EXPECT_EQ(s.port, c.port) << c.server;
        if (c.engine == Engine::Sqlite)
            EXPECT_EQ(s.database, QDir(paths::dataFolder()).filePath(QStringLiteral("MSDB.db")));
        else
            EXPECT_EQ(s.database, QStringLiteral("msdb"));
    }
    // With Postgres an empty database name falls back to "postgres" while "VoDe19" keeps its case,
    // unlike "MSDB". A name holding "; " throws DbError even for the embedded engine.
    EXPECT_EQ(connectionSettingsFor(QStringLiteral("db"), {}, {}, {}).database, QStringLiteral("postgres"));
    EXPECT_EQ(connectionSettingsFor(QStringLiteral("db"), {}, {}, QStringLiteral("VoDe19")).database, QStringLiteral("VoDe19"));
    EXPECT_THROW(connectionSettingsFor(QStringLiteral("."), {}, {}, QStringLiteral("x; DROP")), DbError);
    paths::setInstallFolder({});
}

} // namespace

namespace {

// A damaged settings file reads as missing keys and is mended by the next write.
TEST(IniFile, GarbageReadsAsMissingKeys)
{
    // 131 is odd, so (i * 131 + 7) % 256 walks all 256 residues in every run of 256. Over 4096
    // steps each byte value appears 16 times.
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 131 + 7) % 256));
    // The tail adds an unclosed server section header, a line holding only '=', a key without '=',
    // two bytes never valid in UTF-8, and an empty section name.
    junk.append("\n[服务器配置\n=\n服务器名\n\xff\xfe[]\n");
    const QString file = writeFixture(junk);
    const serverconfig::ServerSettings s = serverconfig::read(file);
    // Read may supply "." for a missing server name, so both results pass.
    EXPECT_TRUE(s.server.isEmpty() || s.server == QLatin1String("."));
    EXPECT_TRUE(s.user.isEmpty());
    serverconfig::write(file, {QStringLiteral("."), QStringLiteral("sa"), QStringLiteral("pw")});
    const serverconfig::ServerSettings back = serverconfig::read(file);
    EXPECT_EQ(back.user, QStringLiteral("sa"));
    EXPECT_EQ(back.password, QStringLiteral("pw"));
}

} // namespace
