/*
 * Carries out the document operations that need no evaluation code. The constructor writes the six
 * titles into the title row, then rebuilds the groups and evaluates once, so a new document
 * already has a valid-samples count. updateTriangle is the usual path after an edit: groups, then
 * samples, then a PictureChanged report through `changes`, which the thumbnail and any image
 * window receive. Numbers are read with either '.' or ',' as the decimal mark, whatever the
 * locale.
 */
#include "core/document.h"

#include "core/codepage.h"
#include "core/number_format.h"

#include <cstring>

namespace quarvel {

Document::Document(const UserLocale &locale) : groupList(locale), m_locale(locale)
{
    // Title i goes into grid column i + 1, so columns 1 to 6 hold the six titles of a new
    // document.
    for (int i = 0; i < 6; ++i)
        table.setCell(0, i + 1, dataSettings.title(i));
    resetGroups();
    buildGroups();
    evaluateSamples();
}

void Document::clearGroups()
{
    groupList.clear();
}

void Document::resetGroups()
{
    clearGroups();
    buildGroups();
}

void Document::drawThumbnail()
{
    changes.pictureChanged();
}

void Document::updateTriangle()
{
    buildGroups();
    evaluateSamples();
    drawThumbnail();
}

void Document::applyDataSettings()
{
    const std::array<int, 6> columns = dataSettings.gridColumns();
    for (int i = 0; i < 6; ++i) {
        // Without a title row nothing is written, but the whole row is still reported as changed.
        if (table.rowCount() > 0)
            table.setCell(0, columns[static_cast<std::size_t>(i)], dataSettings.title(i));
    }
    // One report covers row 0 from column 0 to the last column, however many titles actually
    // changed.
    changes.cellsChanged({0, 0, Table::kColumns - 1, 0});
}

int Document::findColumn(QStringView title) const
{
    if (table.rowCount() == 0)
        return -1;
    // Only row 0 is searched, and the first exact match wins; -1 means the table has no rows or no
    // title matches.
    for (int c = 0; c < Table::kColumns; ++c) {
        if (table.cell(0, c) == title)
            return c;
    }
    return -1;
}

ParsedNumber Document::parseNumber(std::string_view text) const
{
    // The first '.' is taken, or else the first ','. Only that one character is replaced by the
    // locale's separator, so "1.5" and "1,5" are both accepted. Any later separator is passed on
    // unchanged.
    std::size_t p = text.find('.');
    if (p == std::string_view::npos)
        p = text.find(',');
    std::optional<double> value;
    if (p == std::string_view::npos) {
        value = textToFloat(text, m_locale);
    } else {
        std::string repaired(text);
        repaired[p] = m_locale.decimalSeparator();
        value = textToFloat(repaired, m_locale);
    }
    // On failure the default ParsedNumber is returned: value -1 and ok false. Callers must test
    // ok, because -1 is also a number that can be parsed.
    if (!value)
        return {};
    return {*value, true};
}

ParsedNumber Document::parseNumber(QStringView text) const
{
    // UTF-8 keeps '.' and ',' as single bytes, so the byte search in the other overload finds
    // them.
    const QByteArray bytes = text.toUtf8();
    return parseNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool Document::mayClose(UserPrompt &prompt) const
{
    // An unmodified document closes without a prompt; otherwise the answer to the OK/Cancel
    // question decides.
    if (!modified)
        return true;
    return prompt.askOkCancel(QStringLiteral(QT_TRANSLATE_NOOP("Messages", "Data not Saved. Close anyway?")),
                              QStringLiteral(QT_TRANSLATE_NOOP("Messages", "Warning")));
}

} // namespace quarvel
