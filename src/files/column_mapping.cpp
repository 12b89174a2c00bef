/*
 * Turns a grid of text cells into titled columns and reads how the user says those columns fill a
 * table. columnTitles derives one title per column from the title row. findMappedColumn resolves a
 * name or "#N" against those titles. parsePartExpression reads a part as a sum of columns, each
 * perhaps scaled, and asks whyNot for an explanation when no reading fits. suggestMapping proposes
 * a mapping from the titles alone, and summarizeMapping counts the data rows whose part cells are
 * not all numbers, so titles and rows must be taken with the same layout.
 */
#include "files/data_import.h"

#include "files/delimited_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quarvel {

QString ImportProblem::describe(const QString &fileName) const
{
    QString where = fileName;
    if (!cell.isEmpty())
        where += QStringLiteral(": cell %1").arg(cell);
    else if (line > 0 && column > 0)
        where += QStringLiteral(": line %1, column %2").arg(line).arg(column);
    else if (line > 0)
        where += QStringLiteral(": line %1").arg(line);
    else if (column > 0)
        where += QStringLiteral(": column %1").arg(column);
    return where + QStringLiteral(": ") + reason;
}

QStringList columnTitles(const CellGrid &grid, const TableLayout &layout)
{
    const int columns = grid.columnCount();
    QStringList titles;
    titles.reserve(columns);
    const int row = layout.skipRows;
    // The title row is the first row after the skipped ones. A negative skip, or one past the
    // grid's end, falls through to numbered titles for every column.
    if (layout.hasTitles && row >= 0 && row < grid.rowCount()) {
        const int cells = grid.cellCount(row);
        // An R write.table header: the row names' column has no title. Rows that only end in one
        // more delimiter than the titles do are not that: their last cell is empty.
        bool lastFilled = false;
        // Looks at up to 200 rows below the titles and stops at the first row that fills the
        // widest row's last column.
        for (int r = row + 1; r < std::min(grid.rowCount(), row + 201) && !lastFilled; ++r)
            lastFilled = !grid.cell(r, columns - 1).empty();
        // Shifts the titles right by one when the title row is one cell short of the widest row
        // and a data row fills that last column. Titles "a,b,c" over rows "r1,1,2,3" give 4
        // columns and 3 cells, so the titles become "", "a", "b", "c". Over rows "1,2,3," the last
        // cell is empty and nothing shifts.
        const int offset = columns > 1 && cells == columns - 1 && lastFilled ? 1 : 0;
        for (int c = 0; c < columns; ++c) {
            if (c < offset) {
                titles << QString();
            } else if (c - offset < cells) {
                const std::string_view title = trimmedCell(grid.cell(row, c - offset));
                titles << QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
            } else {
                // Columns beyond the title row's cells are numbered from 1, in the "#N" form that
                // findMappedColumn accepts.
                titles << QStringLiteral("#%1").arg(c + 1);
            }
        }
        return titles;
    }
    for (int c = 0; c < columns; ++c)
        titles << QStringLiteral("#%1").arg(c + 1);
    return titles;
}

int firstDataRow(const TableLayout &layout)
{
    // A negative skip counts as none, and a title row takes one more row. For example, skipRows 2
    // with titles gives first data row 3.
    return std::max(layout.skipRows, 0) + (layout.hasTitles ? 1 : 0);
}

namespace {

// "#N", N from 1; nothing when the text is not of this form.
std::optional<int> columnNumber(QStringView name)
{
    if (name.size() < 2 || name[0] != u'#')
        return std::nullopt;
    for (const QChar c : name.mid(1)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int n = name.mid(1).toInt(&ok);
    // Digits too many for an int give -1, which findMappedColumn reports as a column the file does
    // not have.
    return ok ? n : -1;
}

QString quoted(QStringView text)
{
    return u'"' + text.toString() + u'"';
}

} // namespace

std::optional<int> findMappedColumn(QStringView name, const QStringList &titles, QString *reason)
{
    // Resolution order is fixed. A "#N" form is always read as a position, even when some title
    // reads "#N" too. Next comes an exact title, and last a title equal apart from case, which
    // must be the only one. With titles "Na" and "NA", "NA" matches exactly, while "na" matches
    // both and fails as naming more than one.
    const QStringView wanted = name.trimmed();
    auto fail = [&](const QString &why) -> std::optional<int> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (wanted.isEmpty())
        return fail(QStringLiteral("no column is named"));
    if (const std::optional<int> n = columnNumber(wanted)) {
        if (*n >= 1 && *n <= titles.size())
            return *n - 1;
        return fail(QStringLiteral("there is no column %1: the file has %2 columns").arg(wanted).arg(titles.size()));
    }
    for (int c = 0; c < titles.size(); ++c) {
        if (titles[c] == wanted)
            return c;
    }
    std::optional<int> found;
    for (int c = 0; c < titles.size(); ++c) {
        if (titles[c].compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            return fail(QStringLiteral("%1 names more than one column (%2 and %3); name it exactly or as #N")
                            .arg(quoted(wanted))
                            .arg(quoted(titles[*found]))
                            .arg(quoted(titles[c])));
        found = c;
    }
    if (found)
        return found;
    return fail(QStringLiteral("no column is titled %1").arg(quoted(wanted)));
}

namespace {

// A factor or divisor: a decimal number with a point, perhaps an exponent.
std::optional<double> factorAt(QStringView text, qsizetype &at)
{
    // \G anchors the match at `at`, so only a number starting there, after spaces, counts. "2",
    // "2.", ".5" and "1e3" are read, but no sign. Spaces after the number are consumed too, and
    // `at` moves only on success.
    static const QRegularExpression number(QStringLiteral("\\G\\s*([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*"));
    const QRegularExpressionMatch match = number.match(text, at);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = (match.capturedView(1).toString() + match.capturedView(2).toString()).toDouble(&ok);
    // An exponent such as "1e999" parses to infinity and is refused as a factor.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    at = match.capturedEnd(0);
    return value;
}

qsizetype skipSpaces(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

// Parses the expression with titles that may themselves hold '+', '*', '/' or spaces: at each
// place every title that stands there is tried, longest first, and the first reading of the
// whole text wins. A place that led nowhere is remembered, so the work stays linear in practice.
class PartParser
{
public:
    // m_failed has one slot per position plus one for the end of the text. m_order lists title
    // indexes longest first, and stable_sort keeps titles of equal length in column order.
    PartParser(QStringView text, const QStringList &titles, Qt::CaseSensitivity cs)
        : m_text(text), m_titles(titles), m_cs(cs), m_failed(static_cast<std::size_t>(text.size()) + 1, false)
    {
        m_order.resize(static_cast<std::size_t>(titles.size()));
        std::iota(m_order.begin(), m_order.end(), 0);
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](int a, int b) { return titles[a].size() > titles[b].size(); });
    }

    bool parse(std::vector<PartTerm> &terms) { return sum(0, terms); }

private:
    bool sum(qsizetype at, std::vector<PartTerm> &terms)
    {
        at = skipSpaces(m_text, at);
        // A position already known to lead to no full reading fails at once. Without this, titles
        // that prefix one another could make the search retry the same tail many times.
        if (m_failed[static_cast<std::size_t>(at)])
            return false;
        PartTerm term;
        // FACTOR * COLUMN
        qsizetype afterFactor = at;
        // "FACTOR * COLUMN" is tried first. When the rest fails after it, the term is reset and
        // the same place is tried as a column name, so a title starting with a number and "*" can
        // still be read.
        if (const std::optional<double> factor = factorAt(m_text, afterFactor);
            factor && afterFactor < m_text.size() && m_text[afterFactor] == u'*') {
            term.factor = *factor;
            if (column(afterFactor + 1, term, terms))
                return true;
            term = {};
        }
        if (column(at, term, terms))
            return true;
        m_failed[static_cast<std::size_t>(at)] = true;
        return false;
    }

    // A column at `at`, then an optional "/ DIVISOR" or "* FACTOR", then the end or "+" and more.
    bool column(qsizetype at, PartTerm term, std::vector<PartTerm> &terms)
    {
        at = skipSpaces(m_text, at);
        std::vector<std::pair<int, qsizetype>> candidates; // column, where it ends
        // A quoted name runs to the next lone quote, with "" standing for one quote; an unclosed
        // quote gives no candidate. The name goes through findMappedColumn, so inside quotes "#N"
        // is still a position and case may still differ.
        if (at < m_text.size() && m_text[at] == u'"') {
            QString name;
            qsizetype i = at + 1;
            for (; i < m_text.size(); ++i) {
                if (m_text[i] == u'"') {
                    if (i + 1 < m_text.size() && m_text[i + 1] == u'"') {
                        name += u'"';
                        ++i;
                        continue;
                    }
                    break;
                }
                name += m_text[i];
            }
            if (i < m_text.size()) {
                if (const std::optional<int> c = findMappedColumn(name, m_titles))
                    candidates.emplace_back(*c, i + 1);
            }
        } else {
            // Unquoted, both a "#N" position and every title the text starts with are candidates.
            // With titles "Na+K" and "Na", the text "Na+K + Ca" tries "Na+K" first because it is
            // longer.
            static const QRegularExpression number(QStringLiteral("\\G#[0-9]+"));
            const QRegularExpressionMatch match = number.match(m_text, at);
            if (match.hasMatch()) {
                if (const std::optional<int> c = findMappedColumn(match.capturedView(0), m_titles))
                    candidates.emplace_back(*c, match.capturedEnd(0));
            }
            const QStringView rest = m_text.mid(at);
            for (const int c : m_order) {
                const QString &title = m_titles[c];
                if (!title.isEmpty() && rest.startsWith(title, m_cs))
                    candidates.emplace_back(c, at + title.size());
            }
        }
        for (const auto &[c, end] : candidates) {
            PartTerm t = term;
            t.column = c;
            qsizetype i = skipSpaces(m_text, end);
            // A trailing "/ D" or "* F" is taken only when the term has no leading factor, so
            // "2*Ca*3" cannot carry two factors. A zero divisor or a missing number rules out only
            // this candidate.
            if (i < m_text.size() && (m_text[i] == u'/' || m_text[i] == u'*') && t.factor == 1 && !t.divide) {
                const bool divide = m_text[i] == u'/';
                qsizetype j = i + 1;
                const std::optional<double> value = factorAt(m_text, j);
                if (!value || (divide && *value == 0))
                    continue;
                t.factor = *value;
                t.divide = divide;
                i = skipSpaces(m_text, j);
            }
            // The end of the text completes the reading. A "+" recurses for the next term, and
            // anything else rules this candidate out.
            if (i == m_text.size()) {
                terms.push_back(t);
                return true;
            }
            if (m_text[i] != u'+')
                continue;
            const std::size_t before = terms.size();
            terms.push_back(t);
            if (sum(i + 1, terms))
                return true;
            // Terms pushed by a branch that failed are dropped, so the next candidate starts from
            // the same list.
            terms.resize(before);
        }
        return false;
    }

    QStringView m_text;
    const QStringList &m_titles;
    Qt::CaseSensitivity m_cs;
    std::vector<bool> m_failed;
    std::vector<int> m_order;
};

// Why a text does not parse, piece by piece between the "+" signs, for the user.
QString whyNot(QStringView text, const QStringList &titles)
{
    static const QRegularExpression factorTerm(QStringLiteral("^\\s*([^*/]*?)\\s*\\*\\s*(.*?)\\s*$"));
    static const QRegularExpression divisorTerm(QStringLiteral("^\\s*(.*?)\\s*/\\s*(.*?)\\s*$"));
    // The pieces between "+" signs are checked in order, and the first problem found is the one
    // reported.
    const QStringList pieces = text.toString().split(u'+');
    for (const QString &piece : pieces) {
        if (piece.trimmed().isEmpty())
            return QStringLiteral("a term of %1 is missing (two \"+\" in a row, or one at an end)").arg(quoted(text));
        QString name = piece.trimmed();
        auto isNumber = [](const QString &s) {
            bool ok = false;
            s.toDouble(&ok);
            return ok;
        };
        // A "/" is looked for before a "*". The factor pattern allows no "/" or "*" left of its
        // "*", and whichever side is a number leaves the other as the name: "Ca * 2" and "2 * Ca"
        // both leave "Ca".
        if (const QRegularExpressionMatch m = divisorTerm.match(piece); m.hasMatch()) {
            if (!isNumber(m.captured(2)))
                return QStringLiteral("the divisor %1 is not a number").arg(quoted(m.captured(2)));
            if (m.captured(2).toDouble() == 0)
                return QStringLiteral("%1 divides by zero").arg(quoted(piece.trimmed()));
            name = m.captured(1);
        } else if (const QRegularExpressionMatch f = factorTerm.match(piece); f.hasMatch()) {
            if (isNumber(f.captured(1)))
                name = f.captured(2);
            else if (isNumber(f.captured(2)))
                name = f.captured(1);
            else
                return QStringLiteral("in %1 neither side of \"*\" is a number").arg(quoted(piece.trimmed()));
        }
        // A quoted name is unquoted and "" becomes one quote, as PartParser reads it.
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        QString reason;
        if (!findMappedColumn(name, titles, &reason))
            return reason;
    }
    // Reached when each piece passes these checks on its own.
    return QStringLiteral("%1 is not a sum of columns, each perhaps times a factor or divided by a number")
        .arg(quoted(text));
}

} // namespace

std::optional<PartExpression> parsePartExpression(QStringView text, const QStringList &titles, QString *reason)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("the part is empty");
        return std::nullopt;
    }
    // An exact reading first, so that "Na" and "NA" stay apart when both are titles.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        std::vector<PartTerm> terms;
        // The stored text is the trimmed input, not the input as typed.
        if (PartParser(trimmed, titles, cs).parse(terms))
            return PartExpression{trimmed.toString(), std::move(terms)};
    }
    if (reason)
        *reason = whyNot(trimmed, titles);
    return std::nullopt;
}

namespace {

std::optional<int> titled(const QStringList &titles, std::initializer_list<const char *> names)
{
    // Names are tried in the given order, each against all titles, so an earlier name beats an
    // earlier column. With titles "class" then "group", the "group" column is chosen.
    for (const char *name : names) {
        for (int c = 0; c < titles.size(); ++c) {
            if (titles[c].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return c;
        }
    }
    return std::nullopt;
}

} // namespace

ColumnMapping suggestMapping(const QStringList &titles)
{
    ColumnMapping mapping;
    // Group, three or four parts and label in that order; R's row names may stand before them.
    const int offset = !titles.isEmpty() && titles[0].isEmpty() && (titles.size() == 6 || titles.size() == 7) ? 1 : 0;
    const int columns = static_cast<int>(titles.size()) - offset;
    if (columns == 5 || columns == 6) {
        mapping.groupColumn = offset;
        for (int c = offset + 1; c < offset + columns - 1; ++c) {
            const QString &title = titles[c];
            // Each part is its one column with factor 1. It is named by its title, or by "#N" when
            // untitled, a form findMappedColumn reads back.
            mapping.parts.push_back({title.isEmpty() ? QStringLiteral("#%1").arg(c + 1) : title, {{c, 1, false}}});
        }
        mapping.labelColumn = offset + columns - 1;
        return mapping;
    }
    // Any other width gets no parts, only a group and a label found by their titles.
    if (const std::optional<int> group = titled(titles, {"group", "groups", "class", "category", "type"}))
        mapping.groupColumn = *group;
    if (const std::optional<int> label = titled(titles, {"label", "sample", "name", "id", "sample id", "station"}))
        mapping.labelColumn = *label;
    return mapping;
}

MappingSummary summarizeMapping(const CellGrid &grid, const TableLayout &layout, const ColumnMapping &mapping)
{
    MappingSummary summary;
    const char separator = layout.decimalComma ? ',' : '.';
    // Every row from the first data row on is counted, blank rows included.
    for (int r = firstDataRow(layout); r < grid.rowCount(); ++r) {
        ++summary.rows;
        bool allNumbers = true;
        // With four parts a sample leaves the part of the other triangle empty: one wholly empty
        // part is how the layout tells the triangles apart, not a cell that is not a number.
        int emptyParts = 0;
        for (const PartExpression &part : mapping.parts) {
            const bool wholeEmpty = !part.terms.empty() && std::all_of(part.terms.begin(), part.terms.end(), [&](const PartTerm &term) {
                return grid.cell(r, term.column).empty();
            });
            // Only the first wholly empty part is excused, and only with four parts; a second one
            // is checked like any other.
            if (wholeEmpty && mapping.parts.size() == 4 && emptyParts++ == 0)
                continue;
            for (const PartTerm &term : part.terms) {
                // The layout's decimal separator decides what counts as a number, and the first
                // failing cell ends the row's check.
                if (!fileNumber(grid.cell(r, term.column), separator)) {
                    allNumbers = false;
                    break;
                }
            }
            if (!allNumbers)
                break;
        }
        if (!allNumbers)
            ++summary.rowsWithNonNumbers;
    }
    return summary;
}

} // namespace quarvel
