/*
 * Parses and evaluates report expressions. Parser tokenises the text and builds, by recursive
 * descent, an immutable tree of shared Nodes. Binding goes from loosest to tightest: OR, AND, NOT,
 * comparison, + and -, * and /, unary sign. evaluate walks that tree against a Scope, which
 * answers names, runs rows for aggregates and supplies further functions. Memo splits text into
 * literal parts and bracketed expressions. Every failure is an ExpressionError, and
 * Expression::evaluate converts std::overflow_error into one.
 */
#include "report/expression.h"

#include "report/values.h"

#include "platform/decimal.h"

#include <stdexcept>
#include <vector>

namespace report {

struct Expression::Node
{
    // Literal uses value; Name uses qualifier and name; Unary has one arg; Binary has two; Call
    // has any number.
    enum Kind { Literal, Name, Unary, Binary, Call } kind = Literal;
    QVariant value;
    QString qualifier; // Name: the source of "Source.Field"
    QString name;      // Name, Call, Unary/Binary operator
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;
using Node = Expression::Node;

struct Token
{
    enum Kind { End, Number, String, Ident, Op } kind = End;
    QString text;
    qsizetype pos = 0;
};

bool identStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool identPart(QChar c)
{
    // '#' may appear inside an identifier but cannot start one.
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

class Parser
{
public:
    // The first token is read at once, so m_tok always holds the lookahead.
    explicit Parser(const QString &text) : m_text(text) { advance(); }

    NodePtr parseAll()
    {
        NodePtr n = orExpr();
        // Text left after a whole expression, as in "1 2", is an error.
        if (m_tok.kind != Token::End)
            fail(QStringLiteral("多余的内容“%1”").arg(m_tok.text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw ExpressionError(QStringLiteral("表达式无法解析：%1（%2）").arg(what, m_text));
    }

    void advance()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        m_tok = Token{Token::End, QString(), m_pos};
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text[m_pos];
        // Digits and dots are taken greedily, so "1.2.3" is one token; Decimal::parse in primary
        // decides whether it is valid.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
                ++m_pos;
            m_tok = {Token::Number, m_text.mid(start, m_pos - start), start};
        } else if (c == u'\'') {
            QString s;
            const qsizetype start = m_pos++;
            for (;;) {
                // A string with no closing quote throws.
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("缺少右引号"));
                if (m_text[m_pos] == u'\'') {
                    // A doubled quote inside a string stands for one quote: 'it''s' gives it's.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                        s += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s += m_text[m_pos++];
            }
            m_tok = {Token::String, s, start};
        } else if (identStart(c)) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && identPart(m_text[m_pos]))
                ++m_pos;
            m_tok = {Token::Ident, m_text.mid(start, m_pos - start), start};
        } else {
            // Two-character operators are tried first so "<=" is not split; "!=" is rewritten to
            // "<>" so evaluation knows only one spelling.
            static const char *const twoChar[] = {"<>", "<=", ">=", "!="};
            for (const char *op : twoChar)
                if (QStringView(m_text).mid(m_pos, 2) == QLatin1String(op)) {
                    m_tok = {Token::Op, QLatin1String(op), m_pos};
                    m_pos += 2;
                    if (m_tok.text == u"!=")
                        m_tok.text = QStringLiteral("<>");
                    return;
                }
            if (QStringLiteral("+-*/()=<>,.[]").contains(c)) {
                m_tok = {Token::Op, QString(c), m_pos++};
                return;
            }
            fail(QStringLiteral("无法识别的字符“%1”").arg(c));
        }
    }

    bool isOp(const char *op) const { return m_tok.kind == Token::Op && m_tok.text == QLatin1String(op); }
    bool isKeyword(const char *kw) const
    {
        // Keywords match case-insensitively and are lexed as identifiers.
        return m_tok.kind == Token::Ident && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    void expect(const char *op)
    {
        if (!isOp(op))
            fail(QStringLiteral("缺少“%1”").arg(QLatin1String(op)));
        advance();
    }

    static NodePtr make(Node::Kind kind, const QString &name, std::vector<NodePtr> args)
    {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->name = name;
        n->args = std::move(args);
        return n;
    }

    // A left-associative chain: operand (operator operand)...
    NodePtr chain(NodePtr (Parser::*operand)(), std::initializer_list<const char *> operators)
    {
        // Builds left-leaning trees, so "1-2-3" becomes (1-2)-3.
        NodePtr left = (this->*operand)();
        for (;;) {
            const char *matched = nullptr;
            for (const char *op : operators)
                if (isOp(op) || isKeyword(op))
                    matched = op;
            if (!matched)
                return left;
            advance();
            left = make(Node::Binary, QString::fromLatin1(matched), {left, (this->*operand)()});
        }
    }

    NodePtr orExpr() { return chain(&Parser::andExpr, {"OR"}); }
    NodePtr andExpr() { return chain(&Parser::notExpr, {"AND"}); }

    NodePtr notExpr()
    {
        if (isKeyword("NOT")) {
            advance();
            // Recursive, so "NOT NOT x" nests.
            return make(Node::Unary, QStringLiteral("NOT"), {notExpr()});
        }
        return comparison();
    }

    NodePtr comparison()
    {
        NodePtr left = additive();
        // Takes at most one comparison, so "a<b<c" leaves "<c" unparsed and fails later.
        for (const char *op : {"=", "<>", "<=", ">=", "<", ">"})
            if (isOp(op)) {
                advance();
                return make(Node::Binary, QLatin1String(op), {left, additive()});
            }
        return left;
    }

    NodePtr additive() { return chain(&Parser::multiplicative, {"+", "-"}); }
    NodePtr multiplicative() { return chain(&Parser::unary, {"*", "/"}); }

    NodePtr unary()
    {
        // Unary minus binds tighter than '*', so "-2*3" is (-2)*3; a leading plus is dropped.
        if (isOp("-")) {
            advance();
            return make(Node::Unary, QStringLiteral("-"), {unary()});
        }
        if (isOp("+")) {
            advance();
            return unary();
        }
        return primary();
    }

    NodePtr primary()
    {
        const Token t = m_tok;
        switch (t.kind) {
        case Token::Number: {
            // Number literals are held as Decimal.
            const auto d = Decimal::parse(t.text);
            if (!d)
                fail(QStringLiteral("数字“%1”无效").arg(t.text));
            advance();
            auto n = std::make_shared<Node>();
            n->value = QVariant::fromValue(*d);
            return n;
        }
        case Token::String: {
            advance();
            auto n = std::make_shared<Node>();
            n->value = t.text;
            return n;
        }
        case Token::Ident:
            return nameOrCall();
        case Token::Op:
            // Square brackets group like parentheses, so "[a]" inside an expression parses as a.
            if (isOp("(") || isOp("[")) {
                const bool bracket = isOp("[");
                advance();
                NodePtr inner = orExpr();
                expect(bracket ? "]" : ")");
                return inner;
            }
            // fail never returns, so no value is needed after it.
            fail(QStringLiteral("意外的“%1”").arg(t.text));
        case Token::End:
            break;
        }
        fail(QStringLiteral("表达式不完整"));
    }

    NodePtr nameOrCall()
    {
        const QString first = m_tok.text;
        advance();
        // TRUE and FALSE become boolean literals, in any case.
        if (first.compare(u"TRUE", Qt::CaseInsensitive) == 0 || first.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
            auto n = std::make_shared<Node>();
            n->value = first.compare(u"TRUE", Qt::CaseInsensitive) == 0;
            return n;
        }
        if (isOp("(")) {
            advance();
            std::vector<NodePtr> args;
            // An empty argument list, as in "COUNT()", is allowed.
            if (!isOp(")")) {
                args.push_back(orExpr());
                while (isOp(",")) {
                    advance();
                    args.push_back(orExpr());
                }
            }
            expect(")");
            return make(Node::Call, first, std::move(args));
        }
        auto n = std::make_shared<Node>();
        n->kind = Node::Name;
        n->name = first;
        if (isOp(".")) {
            advance();
            if (m_tok.kind != Token::Ident && m_tok.kind != Token::Number)
                fail(QStringLiteral("“%1.”之后缺少字段名").arg(first));
            n->qualifier = first;
            n->name = m_tok.text;
            advance();
        }
        return n;
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_tok;
};

// ---------------------------------------------------------------------------

QString fullName(const Node &n)
{
    return n.qualifier.isEmpty() ? n.name : n.qualifier + u'.' + n.name;
}

Decimal toDecimal(const QVariant &v)
{
    // Null counts as zero and a bool as 1 or 0; anything else must convert to a number or an error
    // is thrown.
    if (v.isNull())
        return Decimal();
    if (const auto d = numberOf(v, true))
        return *d;
    if (v.metaType().id() == QMetaType::Bool)
        return Decimal(v.toBool() ? 1 : 0);
    throw ExpressionError(QStringLiteral("无法把“%1”作为数字").arg(valueText(v)));
}

QString toText(const QVariant &v)
{
    return valueText(v);
}

void collectNames(const Node &n, QStringList &out)
{
    if (n.kind == Node::Name)
        out.append(fullName(n));
    for (const NodePtr &a : n.args)
        collectNames(*a, out);
}

void checkArgs(const Node &n, int min, int max)
{
    const int count = int(n.args.size());
    if (count < min || count > max)
        throw ExpressionError(QStringLiteral("函数 %1 的参数个数不对").arg(n.name));
}

// Comparison in the manner of the data: a number against numeric text compares
// as numbers, and an empty value equals empty text or zero.
int compareForOperator(QVariant a, QVariant b)
{
    // For example, 5 = '5' converts the text to 5 and compares equal; 5 = '' becomes 5 against 0.
    // Text that is not numeric is left for compareValues.
    const bool na = isNumber(a), nb = isNumber(b);
    if (na && !nb) {
        if (b.isNull() || toText(b).trimmed().isEmpty())
            b = QVariant::fromValue(Decimal());
        else if (const auto d = numberOf(b, true))
            b = QVariant::fromValue(*d);
    } else if (nb && !na) {
        if (a.isNull() || toText(a).trimmed().isEmpty())
            a = QVariant::fromValue(Decimal());
        else if (const auto d = numberOf(a, true))
            a = QVariant::fromValue(*d);
    } else if (a.isNull() != b.isNull()) {
        // Null against empty text compares equal.
        if (toText(a).isEmpty() && toText(b).isEmpty())
            return 0;
    }
    return compareValues(a, b);
}

QVariant evaluate(const Node &n, Scope &scope);

QVariant aggregate(const Node &n, const QString &f, Scope &scope)
{
    // COUNT alone may have no argument. The optional second argument names a band, either as a
    // bare name or as a literal string.
    checkArgs(n, f == u"COUNT" ? 0 : 1, 2);
    AggregateRequest request;
    if (n.args.size() == 2) {
        const Node &band = *n.args[1];
        if (band.kind == Node::Name && band.qualifier.isEmpty())
            request.band = band.name;
        else if (band.kind == Node::Literal)
            request.band = toText(band.value);
        else
            throw ExpressionError(QStringLiteral("函数 %1 的第二个参数应是区域名").arg(f));
    }
    const Node *inner = n.args.empty() ? nullptr : n.args[0].get();
    if (inner)
        collectNames(*inner, request.names);

    Decimal sum;
    qint64 count = 0;
    QVariant best;
    // The callback runs once per row. Null results are skipped and not counted, so COUNT(x) counts
    // non-null values and COUNT() counts rows.
    scope.forEachRow(request, [&] {
        if (!inner) {
            ++count;
            return;
        }
        const QVariant v = evaluate(*inner, scope);
        if (v.isNull())
            return;
        ++count;
        if (f == u"SUM" || f == u"AVG")
            sum += toDecimal(v);
        else if (f == u"MIN" || f == u"MAX") {
            const int c = compareValues(v, best);
            // The first non-null value always becomes best, because best starts null.
            if (best.isNull() || (f == u"MIN" ? c < 0 : c > 0))
                best = v;
        }
    });
    if (f == u"SUM")
        return QVariant::fromValue(sum);
    if (f == u"COUNT")
        return QVariant::fromValue(Decimal(count));
    if (f == u"AVG")
        return count ? QVariant::fromValue((sum / Decimal(count)).normalized()) : QVariant();
    return best;
}

QVariant callFunction(const Node &n, Scope &scope)
{
    const QString f = n.name.toUpper();
    if (f == u"IIF") {
        checkArgs(n, 3, 3);
        // Only the chosen branch is evaluated, so errors in the other are not raised.
        return truthOf(evaluate(*n.args[0], scope)) ? evaluate(*n.args[1], scope) : evaluate(*n.args[2], scope);
    }
    // Aggregates are dispatched before arguments are evaluated, because their argument has to be
    // evaluated once for each row.
    if (f == u"SUM" || f == u"COUNT" || f == u"AVG" || f == u"MIN" || f == u"MAX")
        return aggregate(n, f, scope);

    QVariantList args;
    for (const NodePtr &a : n.args)
        args.append(evaluate(*a, scope));
    // Missing arguments read as null; ROUND(x) therefore rounds to toDecimal(null), which is 0
    // places.
    auto arg = [&](int i) { return args.value(i); };
    if (f == u"FORMATFLOAT") {
        checkArgs(n, 2, 2);
        return formatFloat(toText(arg(0)), toDecimal(arg(1)));
    }
    if (f == u"FORMATDATETIME") {
        checkArgs(n, 2, 2);
        // The format comes first and the value second, as in FORMATFLOAT.
        return formatValue(arg(1), toText(arg(0)));
    }
    if (f == u"ROUND") {
        checkArgs(n, 1, 2);
        return QVariant::fromValue(toDecimal(arg(0)).rounded(int(toDecimal(arg(1)).toInteger())));
    }
    if (f == u"ABS") {
        checkArgs(n, 1, 1);
        return QVariant::fromValue(toDecimal(arg(0)).abs());
    }
    if (f == u"TRIM") {
        checkArgs(n, 1, 1);
        return toText(arg(0)).trimmed();
    }
    if (f == u"UPPERCASE") {
        checkArgs(n, 1, 1);
        return toText(arg(0)).toUpper();
    }
    if (f == u"LOWERCASE") {
        checkArgs(n, 1, 1);
        return toText(arg(0)).toLower();
    }
    if (f == u"LENGTH") {
        checkArgs(n, 1, 1);
        return QVariant::fromValue(Decimal(qint64(toText(arg(0)).size())));
    }
    if (f == u"STR") {
        checkArgs(n, 1, 1);
        return toText(arg(0));
    }
    if (f == u"COPY") {
        checkArgs(n, 3, 3);
        // Positions are 1-based and clamped: COPY('abcdef', 2, 3) gives 'bcd', and a start of 0
        // acts as 1.
        const qint64 start = std::max<qint64>(1, toDecimal(arg(1)).toInteger());
        const qint64 len = std::max<qint64>(0, toDecimal(arg(2)).toInteger());
        return toText(arg(0)).mid(start - 1, len);
    }
    // Names not built in go to the scope with their original spelling; the built-ins above match
    // in any case.
    if (auto v = scope.call(n.name, args))
        return *v;
    throw ExpressionError(QStringLiteral("未知的函数：%1").arg(n.name));
}

QVariant arithmetic(const QString &op, const QVariant &a, const QVariant &b)
{
    if (op == u"+") {
        // Text wins if either side is a non-null string, so '1' + 2 gives "12"; two nulls give
        // null, and a single null adds as zero.
        const bool text = (a.metaType().id() == QMetaType::QString && !a.isNull())
                          || (b.metaType().id() == QMetaType::QString && !b.isNull());
        if (text)
            return QString(toText(a) + toText(b));
        if (a.isNull() && b.isNull())
            return {};
        return QVariant::fromValue(toDecimal(a) + toDecimal(b));
    }
    const Decimal x = toDecimal(a), y = toDecimal(b);
    if (op == u"-")
        return QVariant::fromValue(x - y);
    // Products and quotients carry more places than their operands mean; the
    // display format decides how many are printed.
    if (op == u"*")
        return QVariant::fromValue((x * y).normalized());
    // Division by zero throws.
    if (y.isZero())
        throw ExpressionError(QStringLiteral("除数为零"));
    return QVariant::fromValue((x / y).normalized());
}

QVariant evaluate(const Node &n, Scope &scope)
{
    switch (n.kind) {
    case Node::Literal:
        return n.value;
    case Node::Name:
        if (auto v = scope.lookup(n.qualifier, n.name))
            return *v;
        throw ExpressionError(QStringLiteral("未知的变量或字段：%1").arg(fullName(n)));
    case Node::Call:
        return callFunction(n, scope);
    case Node::Unary: {
        const QVariant v = evaluate(*n.args[0], scope);
        // NOT always yields a bool, while unary minus always yields a Decimal.
        if (n.name == u"NOT")
            return !truthOf(v);
        return QVariant::fromValue(-toDecimal(v));
    }
    case Node::Binary: {
        if (n.name == u"AND")
            return truthOf(evaluate(*n.args[0], scope)) && truthOf(evaluate(*n.args[1], scope));
        if (n.name == u"OR")
            return truthOf(evaluate(*n.args[0], scope)) || truthOf(evaluate(*n.args[1], scope));
        const QVariant a = evaluate(*n.args[0], scope);
        const QVariant b = evaluate(*n.args[1], scope);
        if (n.name == u"+" || n.name == u"-" || n.name == u"*" || n.name == u"/")
            return arithmetic(n.name, a, b);
        const int c = compareForOperator(a, b);
        if (n.name == u"=")
            return c == 0;
        if (n.name == u"<>")
            return c != 0;
        if (n.name == u"<")
            return c < 0;
        if (n.name == u">")
            return c > 0;
        if (n.name == u"<=")
            return c <= 0;
        return c >= 0;
    }
    }
    return {};
}

} // namespace

bool truthOf(const QVariant &v)
{
    // Null is false, a bool is itself, a number is true when non-zero, and anything else is true
    // when its text is non-empty.
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (const auto d = numberOf(v, false))
        return !d->isZero();
    return !valueText(v).isEmpty();
}

Expression::Expression() = default;

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_text = text;
    // Blank text leaves no root, so evaluate returns null.
    if (!text.trimmed().isEmpty())
        e.m_root = Parser(text).parseAll();
    return e;
}

QVariant Expression::evaluate(Scope &scope) const
{
    if (!m_root)
        return {};
    try {
        return report::evaluate(*m_root, scope);
    } catch (const std::overflow_error &) {
        throw ExpressionError(QStringLiteral("数值超出范围（%1）").arg(m_text));
    }
}

Memo Memo::parse(const QString &text)
{
    Memo memo;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        // The expression ends at the bracket that closes this one; brackets and
        // quotes inside it are skipped.
        int depth = 0;
        // A quote toggles quoted mode, so brackets inside strings do not count. For example,
        // "Total: [SUM([Amount])] units" gives "Total: ", SUM([Amount]) and " units".
        bool quoted = false;
        qsizetype j = i;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (c == u'\'')
                quoted = !quoted;
            else if (!quoted && c == u'[')
                ++depth;
            else if (!quoted && c == u']' && --depth == 0)
                break;
        }
        // An unmatched '[' throws instead of being kept as text.
        if (j >= text.size())
            throw ExpressionError(QStringLiteral("缺少“]”：%1").arg(text));
        if (!literal.isEmpty())
            memo.m_parts.append({literal, Expression()});
        literal.clear();
        const QString inner = text.mid(i + 1, j - i - 1);
        // Empty brackets such as "[ ]" are an error.
        if (inner.trimmed().isEmpty())
            throw ExpressionError(QStringLiteral("方括号中没有表达式：%1").arg(text));
        memo.m_parts.append({QString(), Expression::parse(inner)});
        i = j + 1;
    }
    if (!literal.isEmpty())
        memo.m_parts.append({literal, Expression()});
    return memo;
}

QString Memo::evaluate(Scope &scope, const QString &format) const
{
    QString out;
    for (const Part &p : m_parts)
        out += p.expression.isEmpty() ? p.literal : formatValue(p.expression.evaluate(scope), format);
    return out;
}

bool Memo::isLiteral() const
{
    // A memo with no parts counts as literal.
    for (const Part &p : m_parts)
        if (!p.expression.isEmpty())
            return false;
    return true;
}

} // namespace report
