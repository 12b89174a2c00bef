// quarvel-cli: the program's documents from the command line, for scripts and batch work.

#include "cli/commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

const char *kUsage =
    "usage: quarvel-cli COMMAND ...\n"
    "  info FILE [--json] [--format qvd|qvo|ter|txt]   print a document's table, groups and settings\n"
    "  render FILE -o OUT.png|OUT.svg|OUT.pdf [--width W] [--dpi N] [--thumbnail] [--hide-points] [--hide-overlay]\n"
    "         [--raster-samples] [--density[=linear|log]] [--density-bins N]   draw the diagram to a file\n"
    "  convert FILE -o OUT.qvd|OUT.xvl [--format qvd|qvo|ter|txt]   write the document, or its overlay\n"
    "  templates [--json]   list the classification templates\n"
    "  (info and render take --template NAME|PATH [--template-columns A,B,C[,D]] to apply one; render --template\n"
    "   NAME -o OUT.png without FILE draws the template alone)\n"
    "  (info, render and convert take --overlay FILE [--overlay-format xvl|ovl] to load an overlay first)\n"
    "  (and read data files, .csv, .tsv, .xlsx, .ods and .xls or --format csv|tsv|xlsx|ods|xls, with\n"
    "   --group COLUMN --parts PART,PART,PART[,PART] --label COLUMN and the options their --help lists)\n"
    "  quarvel-cli COMMAND --help   that command's options;   quarvel-cli --version   the program's version\n";

QtMessageHandler previousHandler = nullptr;

// Qt's note that it picked a runtime folder is noise on a script's standard error.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

// Drawing needs fonts, and so does convert applying a template, which centres the template's
// names by their measured size.
bool needsFonts(int argc, char *argv[])
{
    if (argc < 2)
        return false;
    if (std::string_view(argv[1]) == "render")
        return true;
    if (std::string_view(argv[1]) != "convert")
        return false;
    for (int i = 2; i < argc && std::string_view(argv[i]) != "--"; ++i)
        if (std::string_view(argv[i]) == "--template" || std::string_view(argv[i]).starts_with("--template="))
            return true;
    return false;
}

// Fonts need a GUI application; without a display it runs on the offscreen platform.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[])
{
    if (needsFonts(argc, argv)) {
        previousHandler = qInstallMessageHandler(quietMessages);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    // The program's name, not the tool's: the user's own templates are in the program's data
    // directory, which Qt names after the application.
    QCoreApplication::setApplicationName(QStringLiteral("Quarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty()) {
        err << kUsage;
        return quarvel::ExitUsage;
    }
    QString command = words.takeFirst();
    // "help render" is "render --help".
    if (command == QLatin1String("help") && !words.isEmpty()) {
        command = words.takeFirst();
        words = QStringList{QStringLiteral("--help")};
    }
    if (command == QLatin1String("info"))
        return quarvel::runInfo(words, out, err);
    if (command == QLatin1String("render"))
        return quarvel::runRender(words, out, err);
    if (command == QLatin1String("convert"))
        return quarvel::runConvert(words, out, err);
    if (command == QLatin1String("templates"))
        return quarvel::runTemplates(words, out, err);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out << kUsage;
        return quarvel::ExitOk;
    }
    if (command == QLatin1String("--version")) {
        out << "quarvel-cli " << QCoreApplication::applicationVersion() << '\n';
        return quarvel::ExitOk;
    }
    err << "quarvel-cli: unknown command " << command << '\n' << kUsage;
    return quarvel::ExitUsage;
}
