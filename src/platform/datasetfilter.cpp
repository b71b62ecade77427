/*
 * Parses a data set's filter text into a tree and tests records against it. lex turns the text
 * into tokens that carry 1-based positions. Parser builds Node trees by recursive descent: Or
 * binds loosest, then And, then Not and parentheses, then a single comparison, Like or Is Null.
 * evaluate walks the tree over one record's cells. Once a FilterExpression is built, bind must
 * turn every field name into a column index before matches runs, because field operands read
 * record[field] directly. Lexing, parsing and binding errors all throw DataSetError, and syntax
 * errors give the character position.
 */
#include "platform/datasetfilter.h"

#include "platform/dataset.h"
#include "platform/datasetvalue.h"

#include <optional>
#include <vector>

using datasetvalue::Class;
using datasetvalue::classOf;

namespace {

enum class Tok { Name, String, Number, Date, Op, LParen, RParen, Minus, And, Or, Not, Like, Is, Null, End };

struct Token
{
    Tok type;
    QString text;
    // Points at the token's first character. The End token gets the text length plus one, so
    // errors at the end point just past the last character.
    int pos; // 1-based character position
};

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// Every lexing and parsing error comes through here. It puts the whole filter text, the 1-based
// position and a detail into one DataSetError message.
[[noreturn]] void syntaxError(const QString &filter, int pos, const QString &detail)
{
    throw DataSetError(QStringLiteral("过滤条件“%1”第 %2 个字符处有误：%3").arg(filter).arg(pos).arg(detail));
}

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Always ends with an End token, so the parser can peek without bounds checks. Whitespace only
// separates tokens. Filter words are found without regard to case, so a field called, say, "or"
// must be written in brackets.
std::vector<Token> lex(const QString &s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            QString text;
            ++i;
            // Inside a quoted string a doubled quote stands for one quote character. For example,
            // 'it''s' yields the text it's.
            for (;;) {
                if (i >= n)
                    syntaxError(s, start + 1, QStringLiteral("缺少结束的单引号"));
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            out.push_back({Tok::String, text, start + 1});
        } else if (c == u'[' || c == u'#') {
            const QChar close = c == u'[' ? u']' : u'#';
            const int end = int(s.indexOf(close, i + 1));
            if (end < 0)
                syntaxError(s, start + 1, QStringLiteral("缺少 %1").arg(close));
            const QString inner = s.mid(i + 1, end - i - 1).trimmed();
            if (inner.isEmpty())
                syntaxError(s, start + 1, c == u'[' ? QStringLiteral("缺少字段名") : QStringLiteral("缺少日期"));
            out.push_back({c == u'[' ? Tok::Name : Tok::Date, inner, start + 1});
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && s[i].isDigit())
                ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            out.push_back({Tok::Number, s.mid(start, i - start), start + 1});
        } else if (isNameStart(c)) {
            while (i < n && isNamePart(s[i]))
                ++i;
            const QString word = s.mid(start, i - start);
            static const struct
            {
                const char *word;
                Tok type;
            } keywords[] = {{"and", Tok::And}, {"or", Tok::Or},   {"not", Tok::Not},
                            {"like", Tok::Like}, {"is", Tok::Is}, {"null", Tok::Null}};
            Tok type = Tok::Name;
            // Checks every keyword. A word that matches none stays a Name, which makes it a field
            // reference.
            for (const auto &k : keywords)
                if (word.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
                    type = k.type;
            out.push_back({type, word, start + 1});
        } else if (c == u'(' || c == u')') {
            out.push_back({c == u'(' ? Tok::LParen : Tok::RParen, QString(c), start + 1});
            ++i;
        } else if (c == u'-') {
            out.push_back({Tok::Minus, QStringLiteral("-"), start + 1});
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op(c);
            ++i;
            if (i < n && (s[i] == u'=' || (c == u'<' && s[i] == u'>'))) {
                op += s[i];
                ++i;
            }
            if (op == QLatin1String("!"))
                syntaxError(s, start + 1, QStringLiteral("无法识别的字符“!”"));
            out.push_back({Tok::Op, op == QLatin1String("!=") ? QStringLiteral("<>") : op, start + 1});
        } else {
            syntaxError(s, start + 1, QStringLiteral("无法识别的字符“%1”").arg(c));
        }
    }
    out.push_back({Tok::End, QString(), n + 1});
    return out;
}

struct Operand
{
    enum Kind { Field, Literal, Null } kind = Literal;
    QString name;
    int field = -1;
    // For a String or Date token this holds the text. For a number it holds the Decimal, already
    // negated if a minus came first.
    QVariant literal;              // QString or Decimal
    // Set ahead of time, so comparing text with a number need not parse the literal again for
    // every record.
    std::optional<Decimal> number; // a literal that reads as a number

    // Returns a reference into the record's cells for a field, and otherwise the literal itself. A
    // Null operand yields its empty literal, so callers check kind first.
    const QVariant &value(const QVariant *record) const { return kind == Field ? record[field] : literal; }
};

} // namespace

// A tree node. And and Or use left and right, Not uses only left, and Compare, Like and IsNull use
// the operands a and b. negate turns Like into Not Like and IsNull into Is Not Null.
struct FilterExpression::Node
{
    enum Kind { And, Or, Not, Compare, Like, IsNull } kind;
    std::unique_ptr<Node> left, right;
    Op op = Op::Eq;
    Operand a, b;
    bool negate = false;
};

namespace {

using Node = FilterExpression::Node;

class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text), m_tokens(lex(text)) {}

    // Empty or whitespace-only text gives a null root, which matches every record. Tokens left
    // over after a full expression are an error, for example the second ')' in "(A = 1))".
    std::unique_ptr<Node> parse()
    {
        if (peek().type == Tok::End)
            return nullptr;
        auto root = orExpr();
        if (peek().type != Tok::End)
            fail(peek(), peek().type == Tok::RParen ? QStringLiteral("多余的 )")
                                                    : QStringLiteral("多余的“%1”").arg(peek().text));
        return root;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    const Token &take() { return m_tokens[m_pos++]; }
    [[noreturn]] void fail(const Token &t, const QString &detail) const { syntaxError(m_text, t.pos, detail); }

    static std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // Operands joined by one operator, from the left.
    std::unique_ptr<Node> chain(Tok op, Node::Kind kind, std::unique_ptr<Node> (Parser::*operand)())
    {
        auto l = (this->*operand)();
        while (peek().type == op) {
            take();
            l = join(kind, std::move(l), (this->*operand)());
        }
        return l;
    }
    std::unique_ptr<Node> orExpr() { return chain(Tok::Or, Node::Or, &Parser::andExpr); }
    std::unique_ptr<Node> andExpr() { return chain(Tok::And, Node::And, &Parser::unary); }

    // Not takes a whole unary, so "not A = 1 and B = 2" reads as (not A = 1) and B = 2.
    // Parentheses start again at the Or level.
    std::unique_ptr<Node> unary()
    {
        if (peek().type == Tok::Not) {
            take();
            return join(Node::Not, unary(), nullptr);
        }
        if (peek().type == Tok::LParen) {
            take();
            auto inner = orExpr();
            if (peek().type != Tok::RParen)
                fail(peek(), QStringLiteral("缺少 )"));
            take();
            return inner;
        }
        return comparison();
    }

    // One leaf: an operand, then an operator, then a second operand, except for Is [Not] Null,
    // which needs no second operand. "Not Like" is spotted by looking one token past Not. That
    // token always exists, because Not is never the final End token.
    std::unique_ptr<Node> comparison()
    {
        auto n = std::make_unique<Node>();
        n->a = operand();
        const Token &t = peek();
        if (t.type == Tok::Op) {
            take();
            static const struct
            {
                const char *text;
                Op op;
            } ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt}, {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
            for (const auto &o : ops)
                if (t.text == QLatin1String(o.text))
                    n->op = o.op;
            n->kind = Node::Compare;
            n->b = operand();
        } else if (t.type == Tok::Like || (t.type == Tok::Not && m_tokens[m_pos + 1].type == Tok::Like)) {
            n->negate = t.type == Tok::Not;
            m_pos += n->negate ? 2 : 1;
            n->kind = Node::Like;
            n->b = operand();
        } else if (t.type == Tok::Is) {
            take();
            if (peek().type == Tok::Not) {
                take();
                n->negate = true;
            }
            if (peek().type != Tok::Null)
                fail(peek(), QStringLiteral("Is 后应为 Null 或 Not Null"));
            take();
            n->kind = Node::IsNull;
        } else {
            fail(t, QStringLiteral("缺少比较运算符"));
        }
        return n;
    }

    // Consumes the operand's token at the end. A negative number also consumes its minus sign
    // first. A String or Date literal is also parsed as a number when it reads as one, so '10' can
    // compare numerically with a number field.
    Operand operand()
    {
        const Token &t = peek();
        Operand o;
        switch (t.type) {
        case Tok::Name:
            o.kind = Operand::Field;
            o.name = t.text;
            break;
        case Tok::Null:
            o.kind = Operand::Null;
            break;
        case Tok::String:
        case Tok::Date:
            o.literal = t.text;
            o.number = Decimal::parse(t.text);
            break;
        case Tok::Minus:
        case Tok::Number: {
            const bool negative = t.type == Tok::Minus;
            if (negative) {
                take();
                if (peek().type != Tok::Number)
                    fail(peek(), QStringLiteral("负号后应为数字"));
            }
            const auto d = Decimal::parse(peek().text);
            if (!d)
                fail(peek(), QStringLiteral("数字“%1”无效").arg(peek().text));
            o.number = negative ? -*d : *d;
            o.literal = QVariant::fromValue(*o.number);
            break;
        }
        default:
            fail(t, t.type == Tok::End ? QStringLiteral("缺少字段名或值")
                                       : QStringLiteral("此处应为字段名或值，而不是“%1”").arg(t.text));
        }
        take();
        return o;
    }

    QString m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

// Compares the characters first, and case-folds both only when they differ.
bool sameCi(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// % and * match any run, _ one character; without regard to case.
bool likeMatch(QStringView s, QStringView p)
{
    qsizetype si = 0, pi = 0, star = -1, mark = 0;
    const auto isStar = [](QChar c) { return c == u'%' || c == u'*'; };
    while (si < s.size()) {
        if (pi < p.size() && !isStar(p[pi]) && (p[pi] == u'_' || sameCi(p[pi], s[si]))) {
            ++si;
            ++pi;
        } else if (pi < p.size() && isStar(p[pi])) {
            star = pi++;
            mark = si;
        } else if (star >= 0) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && isStar(p[pi]))
        ++pi;
    return pi == p.size();
}

// Uses the number worked out at parse time for a literal. For a field value it parses the value's
// text on each call.
std::optional<Decimal> numberOf(const QVariant &v, const Operand &o)
{
    if (o.kind == Operand::Literal)
        return o.number;
    return Decimal::parse(datasetvalue::textOf(v));
}

// Compares two non-null values; text compares without regard to case, and
// as numbers against a number when it reads as one.
int compareValues(const QVariant &x, const Operand &a, const QVariant &y, const Operand &b)
{
    const Class cx = classOf(x), cy = classOf(y);
    if (cx == Class::Number && cy == Class::Number)
        return datasetvalue::toNumber(x).compare(datasetvalue::toNumber(y));
    if (cx == Class::Number && cy == Class::Text) {
        if (const auto n = numberOf(y, b))
            return datasetvalue::toNumber(x).compare(*n);
    } else if (cx == Class::Text && cy == Class::Number) {
        if (const auto n = numberOf(x, a))
            return n->compare(datasetvalue::toNumber(y));
    } else if (cx == Class::Text && cy == Class::Text) {
        return datasetvalue::textOf(x).compare(datasetvalue::textOf(y), Qt::CaseInsensitive);
    }
    return datasetvalue::toText(x).compare(datasetvalue::toText(y), Qt::CaseInsensitive);
}

// A Null operand, or a null value, makes Like and ordered comparisons false. Only "= Null" and "<>
// Null" test for null, like Is [Not] Null. For example, with A null, "A = 5" and "A <> 5" are both
// false, while "A = Null" is true.
bool evaluate(const Node &n, const QVariant *record)
{
    switch (n.kind) {
    case Node::And:
        return evaluate(*n.left, record) && evaluate(*n.right, record);
    case Node::Or:
        return evaluate(*n.left, record) || evaluate(*n.right, record);
    case Node::Not:
        return !evaluate(*n.left, record);
    case Node::IsNull:
        // Is Null on the Null literal itself counts as null.
        return (n.a.kind == Operand::Null || n.a.value(record).isNull()) != n.negate;
    case Node::Like: {
        const QVariant &x = n.a.value(record), &p = n.b.value(record);
        if (x.isNull() || p.isNull() || n.a.kind == Operand::Null || n.b.kind == Operand::Null)
            return false;
        // Two text values are matched on their textOf forms, and any other pair on their toText
        // forms.
        const bool hit = classOf(x) == Class::Text && classOf(p) == Class::Text
            ? likeMatch(datasetvalue::textOf(x), datasetvalue::textOf(p))
            : likeMatch(datasetvalue::toText(x), datasetvalue::toText(p));
        return hit != n.negate;
    }
    case Node::Compare:
        break;
    }
    if (n.a.kind == Operand::Null || n.b.kind == Operand::Null) {
        const Operand &other = n.a.kind == Operand::Null ? n.b : n.a;
        const bool otherNull = other.kind == Operand::Null || other.value(record).isNull();
        return n.op == Op::Eq ? otherNull : (n.op == Op::Ne ? !otherNull : false);
    }
    const QVariant &x = n.a.value(record), &y = n.b.value(record);
    if (x.isNull() || y.isNull())
        return false;
    const int c = compareValues(x, n.a, y, n.b);
    switch (n.op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    }
    return false;
}

// Visits in pre-order. Each node's a and b are visited even when it is And, Or or Not, but those
// operands stay Literal, so callbacks that look only at Field operands skip them.
template<typename F>
void forEachOperand(Node *n, const F &f)
{
    if (!n)
        return;
    f(n->a);
    f(n->b);
    forEachOperand(n->left.get(), f);
    forEachOperand(n->right.get(), f);
}

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

FilterExpression::FilterExpression(const QString &text) : m_text(text)
{
    m_root = Parser(text).parse();
}

// Lists each field name once, keeping the first spelling met and ignoring case after that.
QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    forEachOperand(m_root.get(), [&](const Operand &o) {
        if (o.kind == Operand::Field && !names.contains(o.name, Qt::CaseInsensitive))
            names << o.name;
    });
    return names;
}

// Must run before matches. indexOf returns a column index, or a negative value for an unknown
// name, which throws. The first unknown name stops the walk, so operands after it keep index -1.
void FilterExpression::bind(const std::function<int(const QString &)> &indexOf)
{
    forEachOperand(m_root.get(), [&](Operand &o) {
        if (o.kind != Operand::Field)
            return;
        o.field = indexOf(o.name);
        if (o.field < 0)
            throw DataSetError(QStringLiteral("字段不存在：") + o.name);
    });
}

// record must hold one cell for every column index that bind handed out.
bool FilterExpression::matches(const QVariant *record) const
{
    return !m_root || evaluate(*m_root, record);
}
