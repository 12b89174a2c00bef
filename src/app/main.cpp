#include "core/user_locale.h"
#include "ui/main_window.h"
#include "ui/message_box_prompt.h"
#include "ui/program_windows.h"
#include "ui/user_dialogs.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarvel"));
    // The program's translation for the user's language, where one is installed (none ships yet):
    // in the share folder of an installed program, or beside the program in a build folder.
    QTranslator translation;
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString &dir : {programDir + QStringLiteral("/../share/quarvel/translations"),
                               programDir + QStringLiteral("/translations")}) {
        if (translation.load(QLocale(), QStringLiteral("quarvel"), QStringLiteral("_"), dir)) {
            QApplication::installTranslator(&translation);
            break;
        }
    }
    quarvel::MessageBoxPrompt prompt;
    quarvel::QtUserDialogs dialogs;
    quarvel::MainWindow window(prompt, dialogs, quarvel::UserLocale::fromEnvironment());
    quarvel::ProgramWindows programWindows(window);
    window.show();
    window.startUp(application.arguments().mid(1));
    return application.exec();
}
