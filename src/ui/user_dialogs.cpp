#include "ui/user_dialogs.h"

#include "core/classification_template.h"
#include "ui/limited_text.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>

namespace quarvel {

namespace {

QString filterText(const FileTypeFilter &type)
{
    return QStringLiteral("%1 (%2)").arg(QCoreApplication::translate("FileTypes", type.label),
                                         QLatin1String(type.pattern));
}

// The longest path the system takes.
constexpr int kPathLimit = 4096;

} // namespace

// Qt's own file dialog hands what is typed in its name field to the file system as it is typed
// (completion, the OK button's state), so its fields take one line of a path's length: no NUL
// byte or megabyte of junk gets that far. A native dialog has no such fields; what it gives back
// is checked all the same.
std::optional<QString> runFileDialog(QFileDialog &dialog)
{
    for (QLineEdit *field : dialog.findChildren<QLineEdit *>())
        limitLineField(field, kPathLimit);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString name = dialog.selectedFiles().constFirst();
    if (!isUsableFileName(name))
        return std::nullopt;
    return name;
}

std::optional<FileChoice> chooseFile(QWidget *parent, const QString &caption, const QString &filters,
                                     FileDialogPurpose purpose)
{
    QFileDialog dialog(parent, caption, QString(), filters);
    if (purpose == FileDialogPurpose::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const std::optional<QString> name = runFileDialog(dialog);
    if (!name)
        return std::nullopt;
    return FileChoice{*name, dialog.selectedNameFilter()};
}

QStringList openFilters()
{
    QStringList filters;
    for (const FileTypeFilter &type : kOpenFileTypes)
        filters << filterText(type);
    return filters;
}

QString saveFilter()
{
    return filterText(kSaveFileType);
}

QString importFilter()
{
    return QCoreApplication::translate("FileTypes", "Text files (*.txt)");
}

OpenFileType openFileTypeOfFilter(const QString &filter)
{
    const int index = static_cast<int>(openFilters().indexOf(filter));
    return index < 0 ? OpenFileType::Current : static_cast<OpenFileType>(index + 1);
}

std::optional<OpenChoice> QtUserDialogs::chooseDocumentToOpen(QWidget *parent)
{
    QFileDialog dialog(parent, QCoreApplication::translate("UserDialogs", "Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(openFilters());
    const std::optional<QString> name = runFileDialog(dialog);
    if (!name)
        return std::nullopt;
    return OpenChoice{*name, openFileTypeOfFilter(dialog.selectedNameFilter())};
}

std::optional<QString> QtUserDialogs::chooseSaveName(QWidget *parent, const QString &startName)
{
    // No default suffix here: the save command appends ".qvd" by its own rule and keeps the name
    // as chosen for the caption. It also asks before replacing, on the name it writes, which the
    // dialog cannot know.
    QFileDialog dialog(parent, QCoreApplication::translate("UserDialogs", "Save As"), startName, saveFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return runFileDialog(dialog);
}

std::optional<QString> QtUserDialogs::chooseTextFileToImport(QWidget *parent)
{
    QFileDialog dialog(parent, QCoreApplication::translate("UserDialogs", "Import text file"), {}, importFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

std::optional<QString> UserDialogs::chooseTemplateToOpen(QWidget *parent)
{
    QFileDialog dialog(parent, QCoreApplication::translate("UserDialogs", "Open template"), userTemplateFolder(),
                       QCoreApplication::translate("UserDialogs", "Templates (*.json)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

std::optional<QColor> QtUserDialogs::chooseColor(QWidget *parent, const QColor &initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

} // namespace quarvel
