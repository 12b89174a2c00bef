/*
 * Turns a command's words into a CommandLine by the options a CommandSpec lists, and lays the spec
 * out as help text. parseCommandLine first takes "--name=VALUE" of the optional-value flags out of
 * the words. It then builds one QCommandLineOption per spec option in the spec's order, so
 * options[i] matches commandSpec.options[i] after parsing, and adds -h/--help last. A parse error
 * is reported first, then help, then a repeated optional value, and only then are flags, options
 * and positional words collected.
 */
#include "cli/command_line.h"

#include <QCommandLineParser>

namespace quarvel {

namespace {

// Drops the leading "--" or "-" of the spec's name for QCommandLineOption: "--width" gives
// "width", "-o" gives "o".
QString bareName(const QString &name)
{
    return name.mid(name.startsWith(QLatin1String("--")) ? 2 : 1);
}

QString helpOptionName()
{
    return QStringLiteral("help");
}

// "--name=VALUE" of the flags with an optional value taken out of the words (leaving "--name"),
// as the parser knows only options that always or never take a value. Returns the error of a
// value given twice.
QString takeOptionalValues(QStringList &words, const CommandSpec &commandSpec, QMap<QString, QString> &values)
{
    // Only the first repeated name becomes the error; later values still overwrite, so the last
    // one given stays in values.
    QString error;
    for (const OptionSpec &o : commandSpec.options) {
        if (!o.optionalValue)
            continue;
        const QString prefix = o.name + QLatin1Char('=');
        for (QString &word : words) {
            // Words after "--" are positional and stay as they are, even when they look like
            // "--name=VALUE".
            if (word == QStringLiteral("--"))
                break;
            if (!word.startsWith(prefix))
                continue;
            if (values.contains(o.name) && error.isEmpty())
                error = o.name + QStringLiteral(" is given more than once");
            values.insert(o.name, word.mid(prefix.size()));
            // The word becomes the bare flag the parser knows: "--density=log" turns into
            // "--density", with values["--density"] = "log".
            word = o.name;
        }
    }
    return error;
}

} // namespace

CommandLine parseCommandLine(const QStringList &givenWords, const CommandSpec &commandSpec)
{
    QStringList words = givenWords;
    QMap<QString, QString> optionalValues;
    // Runs before the parser is built, so the parser never sees an "=VALUE" on a flag that takes
    // none.
    const QString optionalValueError = takeOptionalValues(words, commandSpec, optionalValues);
    QCommandLineParser parser;
    // -o out.png and -oout.png; a single dash never starts a long option.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Kept in spec order so each parsed option can be matched back to its OptionSpec by index
    // below.
    std::vector<QCommandLineOption> options;
    options.reserve(commandSpec.options.size());
    for (const OptionSpec &o : commandSpec.options) {
        options.push_back(o.valueName.isEmpty() ? QCommandLineOption(bareName(o.name), o.help)
                                                : QCommandLineOption(bareName(o.name), o.help, o.valueName));
        parser.addOption(options.back());
    }
    // Has no help text of its own; helpText writes its row.
    const QCommandLineOption help({QStringLiteral("h"), helpOptionName()}, QString());
    parser.addOption(help);

    CommandLine line;
    // The parser takes the first word for the program's name.
    if (!parser.parse(QStringList{QStringLiteral("quarvel-cli")} + words)) {
        line.error = parser.errorText();
        return line;
    }
    // Help wins over a repeated optional value, but not over a parse error.
    if (parser.isSet(help)) {
        line.help = true;
        return line;
    }
    if (!optionalValueError.isEmpty()) {
        line.error = optionalValueError;
        return line;
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        const OptionSpec &o = commandSpec.options[i];
        if (!parser.isSet(options[i]))
            continue;
        // A flag given with its optional value goes into both flags and options.
        if (o.valueName.isEmpty()) {
            line.flags.append(o.name);
            if (optionalValues.contains(o.name))
                line.options.insert(o.name, optionalValues.value(o.name));
            continue;
        }
        const QStringList values = parser.values(options[i]);
        // The parser collects every occurrence of a value option: "-o a -o b" gives two values and
        // an error.
        if (values.size() > 1) {
            line.error = o.name + QStringLiteral(" is given more than once");
            return line;
        }
        line.options.insert(o.name, values.value(0));
    }
    line.positional = parser.positionalArguments();
    return line;
}

QString helpText(const CommandSpec &commandSpec)
{
    QString text = commandSpec.usage + QLatin1Char('\n') + commandSpec.summary + QStringLiteral("\n\noptions:\n");
    std::vector<std::pair<QString, QString>> rows;
    for (const OptionSpec &o : commandSpec.options)
        rows.emplace_back(o.valueName.isEmpty() ? o.name : o.name + QLatin1Char(' ') + o.valueName, o.help);
    rows.emplace_back(QStringLiteral("-h, --help"), QStringLiteral("print this help"));
    // Each left column is padded to the longest one plus two spaces, so the help texts line up: if
    // the longest is "-h, --help" (10 characters), every left column takes 12.
    qsizetype width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    for (const auto &[left, right] : rows)
        text += QStringLiteral("  ") + left.leftJustified(width + 2) + right + QLatin1Char('\n');
    return text;
}

} // namespace quarvel
