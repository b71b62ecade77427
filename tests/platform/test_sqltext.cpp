/*
 * Checks the SQL text helpers by example: quoting string literals, escaping LIKE patterns,
 * accepting or refusing identifiers, and cutting a script into statements.
 */
#include "platform/sqltext.h"

#include <gtest/gtest.h>

using namespace sqltext;

TEST(SqlText, QuotesLiterals)
{
    EXPECT_EQ(quoteLiteral(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(quoteLiteral(QString()), QStringLiteral("''"));
    // Backslash is the escape for %, _ and itself, so 50%_a\b becomes 50\%\_a\\b.
    EXPECT_EQ(escapeLike(QStringLiteral("50%_a\\b")), QStringLiteral("50\\%\\_a\\\\b"));
    EXPECT_EQ(likeContains(QStringLiteral("a%")), QStringLiteral("%a\\%%"));
}

TEST(SqlText, ChecksIdentifiers)
{
    for (const char *ok : {"JBUser", "_x", "a1", "Kelmo_2024"})
        EXPECT_TRUE(isIdentifier(QString::fromUtf8(ok))) << ok;
    // Empty, a leading digit, punctuation, a space and non-ASCII letters are all refused.
    for (const char *bad : {"", "1a", "a-b", "a b", "x;drop", "帐套", "a'"})
        EXPECT_FALSE(isIdentifier(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(isIdentifier(QString(64, u'a')));
    // Matching against the allowed names ignores case, and the name comes back spelled as it was
    // passed in.
    EXPECT_EQ(checkIdentifier(QStringLiteral("Code"), {QStringLiteral("code"), QStringLiteral("Name")}),
              QStringLiteral("Code"));
    EXPECT_THROW(checkIdentifier(QStringLiteral("Price"), {QStringLiteral("Code")}), std::invalid_argument);
}

TEST(SqlText, SplitsStatements)
{
    const QString script = QStringLiteral(
        "create table a(x text default ';');\n"
        "-- a comment; with a semicolon\n"
        "insert into a values('it''s; fine');  /* block; comment */ \n"
        "create function f() returns int as $$ select 1; $$ language sql;\n"
        "  ;\n"
        "select 1");
    // Semicolons inside quotes, comments and $$ bodies do not split; the blank statement is
    // dropped, and the last one needs no semicolon.
    const QStringList parts = splitStatements(script);
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("create table a(x text default ';')"));
    EXPECT_EQ(parts[1], QStringLiteral("insert into a values('it''s; fine')"));
    EXPECT_TRUE(parts[2].contains(QStringLiteral("$$ select 1; $$")));
    EXPECT_EQ(parts[3], QStringLiteral("select 1"));
}
