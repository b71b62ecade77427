/*
 * Turns operator passwords into "$jy1$" + hex salt + "$" + hex digest, and checks input against
 * such strings. HashPassword draws a 16-byte salt from the system generator and runs digest.
 * VerifyPassword splits the stored value, decodes both hex parts and reruns digest with the stored
 * salt.
 */
#include "app/passwords.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>

namespace {

const QString Prefix = QStringLiteral("$jy1$");
constexpr int Rounds = 20000;

QByteArray digest(const QByteArray &salt, const QString &plain)
{
    const QByteArray text = plain.toUtf8();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(text);
    QByteArray h = hash.result();
    // The first round hashes salt and text. Each later round hashes the previous digest, the salt
    // and the text again, making 20000 SHA-256 rounds in all.
    for (int i = 1; i < Rounds; ++i) {
        hash.reset();
        hash.addData(h);
        hash.addData(salt);
        hash.addData(text);
        h = hash.result();
    }
    return h;
}

// Takes as long whatever the first difference is.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString HashPassword(const QString &plain)
{
    // Empty input gives an empty stored value, which VerifyPassword reads as no password.
    if (plain.isEmpty())
        return {};
    QByteArray salt(16, Qt::Uninitialized);
    // The 16 bytes are filled as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return Prefix + QString::fromLatin1(salt.toHex()) + u'$' + QString::fromLatin1(digest(salt, plain).toHex());
}

bool VerifyPassword(const QString &plain, const QString &stored)
{
    if (stored.isEmpty())
        return plain.isEmpty();
    if (!stored.startsWith(Prefix))
        return false;
    const QStringList parts = stored.mid(Prefix.size()).split(u'$');
    if (parts.size() != 2)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[0].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[1].toLatin1());
    // A missing or undecodable part fails the check.
    if (salt.isEmpty() || expected.isEmpty())
        return false;
    return sameBytes(digest(salt, plain), expected);
}
