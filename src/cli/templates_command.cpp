/*
 * Implements the templates command: lists every template availableTemplates finds, shipped ones
 * first and then the user's own, as a text table or as one JSON object. The command takes only
 * --json and no input files. Each listed entry is paired with a fresh read of its file, so a
 * template that cannot be read is still listed, with the reader's error in place of its kind and
 * field count. Both writers take the same list and print nothing else.
 */
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "core/classification_template.h"

namespace quarvel {

namespace {

const CommandSpec &templatesCommand()
{
    // Built once, on the first call; the summary names the user folder as it resolves at that
    // moment.
    static const CommandSpec commandSpec = [] {
        CommandSpec c;
        c.usage = QStringLiteral("usage: quarvel-cli templates [--json]");
        c.summary = QStringLiteral("Lists the classification templates that --template takes: the shipped ones and "
                                   "the user's own from %1.")
                        .arg(userTemplateFolder());
        c.options = {{QStringLiteral("--json"), QString(), QStringLiteral("print one JSON object instead of text")}};
        return c;
    }();
    return commandSpec;
}

// A template as listed: what the list knows, and what reading the file adds.
struct ListedTemplate
{
    // Name, title, subject, path and whether it is shipped, as availableTemplates gave them.
    TemplateEntry entry;
    // Null exactly when the file could not be read, and then error holds the reader's message.
    std::shared_ptr<const ClassificationTemplate> definition;
    QString error;
};

QString kindName(const ClassificationTemplate &definition)
{
    return definition.kind == TemplateKind::Diamond ? QStringLiteral("diamond") : QStringLiteral("triangle");
}

void writeJson(const std::vector<ListedTemplate> &listed, QTextStream &out)
{
    JsonWriter json;
    json.beginObject();
    json.key("userFolder").value(userTemplateFolder());
    json.key("templates").beginArray();
    for (const ListedTemplate &t : listed) {
        json.beginObject();
        json.key("name").value(t.entry.name);
        json.key("title").value(t.entry.title);
        json.key("subject").value(t.entry.subject);
        json.key("shipped").value(t.entry.shipped);
        json.key("path");
        // A shipped template's path points into the program's resources rather than the file
        // system, so JSON gives null and the text table says "shipped".
        if (t.entry.shipped)
            json.null();
        else
            json.value(t.entry.path);
        // A readable template adds kind, field count and reference; an unreadable one adds only
        // "error", so a reader of the JSON checks which of the two keys is there.
        if (t.definition) {
            json.key("kind").value(kindName(*t.definition));
            json.key("fields").value(static_cast<int>(t.definition->fields.size()));
            json.key("reference").value(t.definition->reference);
        } else {
            json.key("error").value(t.error);
        }
        json.endObject();
    }
    json.endArray();
    json.endObject();
    out << QString::fromStdString(json.text()) << '\n';
}

void writeText(const std::vector<ListedTemplate> &listed, QTextStream &out)
{
    // The header row goes into the same table as the data, so the column widths below count the
    // titles too.
    std::vector<QStringList> rows{{QStringLiteral("NAME"), QStringLiteral("TITLE"), QStringLiteral("SUBJECT"),
                                   QStringLiteral("KIND"), QStringLiteral("FIELDS"), QStringLiteral("FROM")}};
    for (const ListedTemplate &t : listed) {
        const QString from = t.entry.shipped ? QStringLiteral("shipped") : t.entry.path;
        if (t.definition)
            rows.push_back({t.entry.name, t.entry.title, t.entry.subject, kindName(*t.definition),
                            QString::number(t.definition->fields.size()), from});
        else
            rows.push_back({t.entry.name, t.entry.title, t.entry.subject, QStringLiteral("-"), QStringLiteral("-"),
                            from + QStringLiteral(" (cannot be read: ") + t.error + QLatin1Char(')')});
    }
    // Widths for every column but the last, which is never padded, so that lines carry no trailing
    // spaces. For example, a NAME column holding "NAME" and "qapf" is 4 wide and each cell is
    // padded to 6.
    std::vector<qsizetype> widths(rows.front().size(), 0);
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c + 1 < row.size(); ++c)
            widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], row[c].size());
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(widths[static_cast<std::size_t>(c)] + 2) : row[c];
        out << line << '\n';
    }
}

} // namespace

int runTemplates(const QStringList &words, QTextStream &out, QTextStream &err)
{
    int status = ExitOk;
    // On a parse failure, or when help is asked for, the status is returned as it stands and
    // nothing is listed.
    const CommandLine line = parseOrExplain(words, templatesCommand(), out, err, status, InputFiles::None);
    if (status != ExitOk || line.help)
        return status;
    std::vector<ListedTemplate> listed;
    // availableTemplates returns a fresh vector, so its entries can be moved from. Each file is
    // read again here, because the entry keeps only the names and not the definition or the error.
    for (TemplateEntry &entry : availableTemplates()) {
        TemplateReadResult read = readTemplateFile(entry.path);
        listed.push_back({std::move(entry), std::move(read.definition), std::move(read.error)});
    }
    if (line.has(QStringLiteral("--json")))
        writeJson(listed, out);
    else
        writeText(listed, out);
    // Unreadable templates do not change the exit status; they show only in the listing.
    return ExitOk;
}

} // namespace quarvel
