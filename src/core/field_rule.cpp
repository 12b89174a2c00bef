/*
 * Compiles a rule's text into a flat array of nodes by recursive descent and evaluates that array
 * against a three-part composition. FieldRule::parse runs a Parser that reads one token ahead
 * through next() and climbs the precedence levels or, and, comparison, sum, product, unary and
 * primary. Each level appends its node after its operands, so every child index is smaller than
 * its parent's. Each level returns a Result saying whether its node yields a truth or a number,
 * and mixing the two is an error. holds then walks the array from m_root through truth and value,
 * and a failed parse yields no rule at all.
 */
#include "core/field_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarvel {

namespace {

// Levels of parentheses and unary signs allowed: each "(" and each sign passes depth + 1 down, and
// orExpression or unary fails past this limit, so a rule with hundreds of nested brackets gives an
// error instead of recursing without bound.
constexpr int kMaximumNesting = 64;

// Names start with a letter or underscore and go on with letters, digits or underscores, so
// "clay_2" is one name while "2clay" is the number 2 followed by the name clay.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Holds references to the text, the variable names and the rule being filled, so it lives only
// inside parse; the rule's nodes grow as parsing proceeds and are dropped with the rule when
// parsing fails.
class FieldRule::Parser
{
public:
    Parser(const QString &text, const std::array<QString, 3> &variables, FieldRule &rule)
        : m_text(text), m_variables(variables), m_rule(rule)
    {
        // Finds which coordinates are named "a" and "p" for the pr ratio; with a repeated name the
        // later position wins.
        for (int i = 0; i < 3; ++i) {
            if (variables[static_cast<std::size_t>(i)] == QLatin1String("a"))
                m_a = i;
            else if (variables[static_cast<std::size_t>(i)] == QLatin1String("p"))
                m_p = i;
        }
        // A coordinate literally named "pr" keeps that name, so the ratio is switched off and
        // primary resolves pr as the variable.
        const bool prTaken = std::find(variables.begin(), variables.end(), QStringLiteral("pr")) != variables.end();
        if (prTaken)
            m_a = m_p = -1;
    }

    // Primes the first token, parses one or-expression, then requires that nothing follows and
    // that the whole rule is a comparison: "clay" alone fails with a number where a comparison is
    // expected at character 1.
    bool run(QString *error)
    {
        next();
        const Result root = orExpression(0);
        if (m_failed || !expectEnd() || !needTruth(root, m_rootStart)) {
            if (error)
                *error = m_error;
            return false;
        }
        // The root is set only on success; on failure parse drops the rule, so a partly built node
        // array is never evaluated.
        m_rule.m_root = root.node;
        return true;
    }

private:
    // Bad covers any character or number text the rule language does not accept; it is reported as
    // unexpected wherever the grammar meets it.
    enum class Token { End, Number, Name, Open, Close, Plus, Minus, Star, Slash, Less, LessOrEqual, Greater,
                       GreaterOrEqual, Equal, NotEqual, And, Or, Bad };
    // node is -1 after any failure; isTruth separates comparisons, and, or (and their parentheses)
    // from number-valued expressions.
    struct Result
    {
        int node = -1;
        bool isTruth = false;
    };

    // Reads one token from m_pos, leaving its kind in m_token, its start in m_tokenStart for error
    // positions and, for numbers and names, its value in m_number or m_name.
    void next()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        m_tokenStart = m_pos;
        if (m_pos >= m_text.size()) {
            m_token = Token::End;
            return;
        }
        const QChar c = m_text.at(m_pos);
        // Called once the first character is taken.
        const auto two = [&](QChar second) { return m_pos < m_text.size() && m_text.at(m_pos) == second; };
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit())) {
            int end = m_pos;
            while (end < m_text.size() && (m_text.at(end).isDigit() || m_text.at(end) == u'.'))
                ++end;
            // The exponent is taken only when digits follow the e and its optional sign: in
            // "2east" the number ends at 2 and "east" is read as a name.
            if (end < m_text.size() && (m_text.at(end) == u'e' || m_text.at(end) == u'E')) {
                int exponent = end + 1;
                if (exponent < m_text.size() && (m_text.at(exponent) == u'+' || m_text.at(exponent) == u'-'))
                    ++exponent;
                if (exponent < m_text.size() && m_text.at(exponent).isDigit()) {
                    end = exponent;
                    while (end < m_text.size() && m_text.at(end).isDigit())
                        ++end;
                }
            }
            bool ok = false;
            m_number = QStringView(m_text).mid(m_pos, end - m_pos).toDouble(&ok);
            m_pos = end;
            // Only a conversion that succeeds with a finite value makes a Number token; anything
            // else is Bad.
            m_token = ok && std::isfinite(m_number) ? Token::Number : Token::Bad;
            return;
        }
        if (isNameStart(c)) {
            int end = m_pos;
            while (end < m_text.size() && isNameChar(m_text.at(end)))
                ++end;
            m_name = QStringView(m_text).mid(m_pos, end - m_pos).toString();
            m_pos = end;
            // and and or are keywords, so a coordinate with either name cannot be written as a
            // variable.
            m_token = m_name == QLatin1String("and") ? Token::And : m_name == QLatin1String("or") ? Token::Or : Token::Name;
            return;
        }
        // The character is consumed before the switch, so two() looks at the one after it: "<="
        // becomes LessOrEqual, while a single "=" or "!" is Bad because only "==" and "!=" are
        // operators.
        ++m_pos;
        switch (c.unicode()) {
        case '(': m_token = Token::Open; return;
        case ')': m_token = Token::Close; return;
        case '+': m_token = Token::Plus; return;
        case '-': m_token = Token::Minus; return;
        case '*': m_token = Token::Star; return;
        case '/': m_token = Token::Slash; return;
        case '<':
            m_token = two(u'=') ? (++m_pos, Token::LessOrEqual) : Token::Less;
            return;
        case '>':
            m_token = two(u'=') ? (++m_pos, Token::GreaterOrEqual) : Token::Greater;
            return;
        case '=':
            m_token = two(u'=') ? (++m_pos, Token::Equal) : Token::Bad;
            return;
        case '!':
            m_token = two(u'=') ? (++m_pos, Token::NotEqual) : Token::Bad;
            return;
        default: m_token = Token::Bad; return;
        }
    }

    // Only the first error is kept, with the current token's position counted from 1; later
    // failures while the recursion unwinds leave it unchanged. The empty Result it returns carries
    // node -1.
    Result fail(const QString &what)
    {
        if (!m_failed) {
            m_failed = true;
            m_error = QStringLiteral("%1 at character %2").arg(what).arg(m_tokenStart + 1);
        }
        return {};
    }

    // Quotes at least one character of the current token for messages, or names the end of the
    // rule.
    QString tokenText() const
    {
        if (m_token == Token::End)
            return QStringLiteral("end of the rule");
        return QStringLiteral("\"%1\"").arg(QStringView(m_text).mid(m_tokenStart, std::max(m_pos - m_tokenStart, 1)));
    }

    bool expectEnd()
    {
        if (m_failed)
            return false;
        if (m_token != Token::End) {
            fail(QStringLiteral("unexpected %1").arg(tokenText()));
            return false;
        }
        return true;
    }

    // The position comes from start, the first character of the offending operand, not from the
    // current token; an earlier failure is passed on without a new message.
    bool needTruth(const Result &r, int start)
    {
        if (m_failed)
            return false;
        if (!r.isTruth) {
            m_failed = true;
            m_error = QStringLiteral("a number where a comparison is expected at character %1").arg(start + 1);
            return false;
        }
        return true;
    }

    // The mirror of needTruth: rejects a comparison used as an operand of arithmetic or of another
    // comparison, as in "(clay < 3) + 1".
    bool needNumber(const Result &r, int start)
    {
        if (m_failed)
            return false;
        if (r.isTruth) {
            m_failed = true;
            m_error = QStringLiteral("a comparison where a number is expected at character %1").arg(start + 1);
            return false;
        }
        return true;
    }

    // Appends a node and returns its index; operands are always added before the node that uses
    // them, so every left and right index is below its parent's.
    int add(Op op, int left = -1, int right = -1)
    {
        FieldRule::Node node;
        node.op = op;
        node.left = left;
        node.right = right;
        m_rule.m_nodes.push_back(node);
        return static_cast<int>(m_rule.m_nodes.size()) - 1;
    }

    // and binds tighter than or, so "clay < 1 or sand < 2 and silt < 3" groups as clay < 1 or
    // (sand < 2 and silt < 3); repeated operators build left-leaning trees.
    Result orExpression(int depth)
    {
        if (depth > kMaximumNesting)
            return fail(QStringLiteral("too deeply nested"));
        const int start = m_tokenStart;
        // Only the outermost call records where the rule begins, for the error when the whole rule
        // turns out to be a number.
        if (depth == 0)
            m_rootStart = start;
        Result left = andExpression(depth);
        while (!m_failed && m_token == Token::Or) {
            next();
            const int rightStart = m_tokenStart;
            const Result right = andExpression(depth);
            if (!needTruth(left, start) || !needTruth(right, rightStart))
                return {};
            left = {add(Op::Or, left.node, right.node), true};
        }
        return left;
    }

    Result andExpression(int depth)
    {
        const int start = m_tokenStart;
        Result left = comparison(depth);
        while (!m_failed && m_token == Token::And) {
            next();
            const int rightStart = m_tokenStart;
            const Result right = comparison(depth);
            if (!needTruth(left, start) || !needTruth(right, rightStart))
                return {};
            left = {add(Op::And, left.node, right.node), true};
        }
        return left;
    }

    // At most one comparison operator is taken here: in "clay < 27 < 40" the second < stays the
    // current token, no level above consumes it, and run reports it as unexpected.
    Result comparison(int depth)
    {
        const int start = m_tokenStart;
        const Result left = sum(depth);
        Op op;
        switch (m_token) {
        case Token::Less: op = Op::Less; break;
        case Token::LessOrEqual: op = Op::LessOrEqual; break;
        case Token::Greater: op = Op::Greater; break;
        case Token::GreaterOrEqual: op = Op::GreaterOrEqual; break;
        case Token::Equal: op = Op::Equal; break;
        case Token::NotEqual: op = Op::NotEqual; break;
        default: return left;
        }
        next();
        const int rightStart = m_tokenStart;
        const Result right = sum(depth);
        if (!needNumber(left, start) || !needNumber(right, rightStart))
            return {};
        return {add(op, left.node, right.node), true};
    }

    Result sum(int depth)
    {
        const int start = m_tokenStart;
        Result left = product(depth);
        while (!m_failed && (m_token == Token::Plus || m_token == Token::Minus)) {
            const Op op = m_token == Token::Plus ? Op::Add : Op::Subtract;
            next();
            const int rightStart = m_tokenStart;
            const Result right = product(depth);
            if (!needNumber(left, start) || !needNumber(right, rightStart))
                return {};
            left = {add(op, left.node, right.node), false};
        }
        return left;
    }

    Result product(int depth)
    {
        const int start = m_tokenStart;
        Result left = unary(depth);
        while (!m_failed && (m_token == Token::Star || m_token == Token::Slash)) {
            const Op op = m_token == Token::Star ? Op::Multiply : Op::Divide;
            next();
            const int rightStart = m_tokenStart;
            const Result right = unary(depth);
            if (!needNumber(left, start) || !needNumber(right, rightStart))
                return {};
            left = {add(op, left.node, right.node), false};
        }
        return left;
    }

    // Signs may repeat, each costing one nesting level; a plus adds no node and passes its operand
    // through, a minus adds a Negate, and both require a number, so "-(clay < 3)" fails.
    Result unary(int depth)
    {
        if (m_token == Token::Minus || m_token == Token::Plus) {
            if (depth > kMaximumNesting)
                return fail(QStringLiteral("too deeply nested"));
            const bool negate = m_token == Token::Minus;
            next();
            const int start = m_tokenStart;
            const Result operand = unary(depth + 1);
            if (!needNumber(operand, start))
                return {};
            return negate ? Result{add(Op::Negate, operand.node), false} : operand;
        }
        return primary(depth);
    }

    // Parentheses return their inner Result unchanged, so a bracketed comparison still counts as a
    // truth and a bracketed sum as a number.
    Result primary(int depth)
    {
        if (m_failed)
            return {};
        switch (m_token) {
        case Token::Number: {
            const int node = add(Op::Number);
            m_rule.m_nodes[static_cast<std::size_t>(node)].number = m_number;
            next();
            return {node, false};
        }
        case Token::Name: {
            int variable = -1;
            // Every position is checked without stopping and the comparison is case-sensitive, so
            // a name given to two coordinates refers to the later one.
            for (int i = 0; i < 3; ++i) {
                if (!m_variables[static_cast<std::size_t>(i)].isEmpty() && m_variables[static_cast<std::size_t>(i)] == m_name)
                    variable = i;
            }
            int node;
            if (variable >= 0) {
                node = add(Op::Variable);
                m_rule.m_nodes[static_cast<std::size_t>(node)].variable = variable;
            } else if (m_name == QLatin1String("pr") && m_a >= 0 && m_p >= 0) {
                node = add(Op::Ratio);
                m_rule.m_nodes[static_cast<std::size_t>(node)].variable = m_p;
                m_rule.m_nodes[static_cast<std::size_t>(node)].other = m_a;
            } else {
                return fail(QStringLiteral("unknown name \"%1\"").arg(m_name));
            }
            next();
            return {node, false};
        }
        case Token::Open: {
            next();
            const Result inner = orExpression(depth + 1);
            if (m_failed)
                return {};
            if (m_token != Token::Close)
                return fail(QStringLiteral("\")\" expected instead of %1").arg(tokenText()));
            next();
            return inner;
        }
        default:
            return fail(QStringLiteral("unexpected %1").arg(tokenText()));
        }
    }

    // References to parse's arguments; the Parser must not outlive that call.
    const QString &m_text;
    const std::array<QString, 3> &m_variables;
    FieldRule &m_rule;
    // Positions of the coordinates named a and p, -1 when absent or when pr is itself a
    // coordinate.
    int m_a = -1;
    int m_p = -1;
    // m_pos is the next unread character; m_tokenStart is where the current token begins.
    int m_pos = 0;
    int m_tokenStart = 0;
    int m_rootStart = 0;
    Token m_token = Token::End;
    double m_number = 0;
    QString m_name;
    // Set by the first error and checked at each level, so parsing unwinds without adding further
    // nodes or messages.
    bool m_failed = false;
    QString m_error;
};

// Fills a fresh rule through the Parser and returns it only when the whole text parsed.
std::optional<FieldRule> FieldRule::parse(const QString &text, const std::array<QString, 3> &variables, QString *error)
{
    FieldRule rule;
    Parser parser(text, variables, rule);
    if (!parser.run(error))
        return std::nullopt;
    return rule;
}

// A rule that was never parsed has m_root -1 and holds for no composition.
bool FieldRule::holds(const std::array<double, 3> &composition) const
{
    return m_root >= 0 && truth(m_root, composition);
}

// Computes a numeric node recursively; division follows IEEE arithmetic, so x / 0 is infinite and
// 0 / 0 is NaN.
double FieldRule::value(int index, const std::array<double, 3> &composition) const
{
    const Node &node = m_nodes[static_cast<std::size_t>(index)];
    switch (node.op) {
    case Op::Number: return node.number;
    case Op::Variable: return composition[static_cast<std::size_t>(node.variable)];
    case Op::Ratio: {
        const double p = composition[static_cast<std::size_t>(node.variable)];
        const double whole = p + composition[static_cast<std::size_t>(node.other)];
        // With a = 30 and p = 10, pr is 100 * 10 / 40 = 25; when a + p is not positive the ratio
        // is NaN, which every comparison then treats as false.
        return whole > 0 ? 100 * p / whole : std::numeric_limits<double>::quiet_NaN();
    }
    case Op::Negate: return -value(node.left, composition);
    case Op::Add: return value(node.left, composition) + value(node.right, composition);
    case Op::Subtract: return value(node.left, composition) - value(node.right, composition);
    case Op::Multiply: return value(node.left, composition) * value(node.right, composition);
    case Op::Divide: return value(node.left, composition) / value(node.right, composition);
    // Truth-valued operators never reach here after a successful parse, because the parser rejects
    // them as numeric operands; they read as NaN.
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

// and and or evaluate their right side only when needed; every other node is treated as a
// comparison of two numeric operands.
bool FieldRule::truth(int index, const std::array<double, 3> &composition) const
{
    const Node &node = m_nodes[static_cast<std::size_t>(index)];
    switch (node.op) {
    case Op::And: return truth(node.left, composition) && truth(node.right, composition);
    case Op::Or: return truth(node.left, composition) || truth(node.right, composition);
    default: break;
    }
    const double left = value(node.left, composition);
    const double right = value(node.right, composition);
    switch (node.op) {
    case Op::Less: return left < right;
    case Op::LessOrEqual: return left <= right;
    case Op::Greater: return left > right;
    case Op::GreaterOrEqual: return left >= right;
    // == compares exact doubles, so clay == 33.3 is met only by that exact stored value.
    case Op::Equal: return left == right;
    // Undefined is unequal to nothing either: every comparison with it is false.
    case Op::NotEqual: return !std::isnan(left) && !std::isnan(right) && left != right;
    default: return false;
    }
}

} // namespace quarvel
