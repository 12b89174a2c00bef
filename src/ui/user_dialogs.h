#pragma once

#include "files/open_save_commands.h"

#include <optional>

#include <QColor>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace quarvel {

struct OpenChoice
{
    QString fileName;
    OpenFileType type = OpenFileType::Current;
};

// The file and colour dialogs. Each returns the user's choice, or nothing when the dialog was
// cancelled; the commands take the choice from here, so tests answer in place of the user.
class UserDialogs
{
public:
    virtual ~UserDialogs() = default;
    virtual std::optional<OpenChoice> chooseDocumentToOpen(QWidget *parent) = 0;
    // startName: the file or folder the dialog opens on.
    virtual std::optional<QString> chooseSaveName(QWidget *parent, const QString &startName) = 0;
    virtual std::optional<QString> chooseTextFileToImport(QWidget *parent) = 0;
    // A delimited text file or a workbook for "Import data…".
    virtual std::optional<QString> chooseDataFileToImport(QWidget *parent) = 0;
    virtual std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial) = 0;
    // A template file for "Open template…", starting in the user's template folder.
    virtual std::optional<QString> chooseTemplateToOpen(QWidget *parent);
};

// The open dialog's filters, "Quarvel 3.0 files (*.qvd)" and so on, in type order.
QStringList openFilters();
QString saveFilter();
QString importFilter();
// "Import data…": every file type it reads, then text files and workbooks apart.
QStringList dataImportFilters();
// The type a filter of the open dialog stands for; the first type for an unknown filter.
OpenFileType openFileTypeOfFilter(const QString &filter);

// Runs a file dialog with its name fields kept to one line of a path's length (junk typed or
// pasted there never reaches the file system) and gives back the first chosen name, or nothing
// when it was cancelled or the name is not one a file can have.
std::optional<QString> runFileDialog(QFileDialog &dialog);

// A file dialog for the image window's files (overlays, exported pictures), run as runFileDialog
// runs one: the chosen name and the filter it was chosen under.
struct FileChoice
{
    QString name;
    QString filter;
};
enum class FileDialogPurpose { Open, Save };
std::optional<FileChoice> chooseFile(QWidget *parent, const QString &caption, const QString &filters,
                                     FileDialogPurpose purpose);

class QtUserDialogs final : public UserDialogs
{
public:
    std::optional<OpenChoice> chooseDocumentToOpen(QWidget *parent) override;
    std::optional<QString> chooseSaveName(QWidget *parent, const QString &startName) override;
    std::optional<QString> chooseTextFileToImport(QWidget *parent) override;
    std::optional<QString> chooseDataFileToImport(QWidget *parent) override;
    std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial) override;
};

} // namespace quarvel
