#pragma once

#include "core/document.h"
#include "files/document_file.h"

#include <memory>

#include <QString>

namespace quarvel {

// The open dialog's file types, in the dialog's order (type index 1 to 3).
enum class OpenFileType { Current = 1, SecondVersion = 2, FirstVersion = 3 };

struct FileTypeFilter
{
    const char *label;
    const char *pattern;
};
// The labels are translated where the dialogs show them.
inline constexpr FileTypeFilter kOpenFileTypes[3] = {{QT_TRANSLATE_NOOP("FileTypes", "Quarvel 3.0 files"), "*.qvd"},
                                                     {QT_TRANSLATE_NOOP("FileTypes", "Quarvel 2.0 file"), "*.qvo"},
                                                     {QT_TRANSLATE_NOOP("FileTypes", "Quarvel 1.0 files"), "*.ter"}};
inline constexpr FileTypeFilter kSaveFileType = {QT_TRANSLATE_NOOP("FileTypes", "Quarvel 3.0 files"), "*.qvd"};
inline constexpr const char *kOpenDefaultExtension = "*.qvo";
inline constexpr const char *kSaveDefaultExtension = "*.qvd";

struct OpenOutcome
{
    std::unique_ptr<Document> document; // none after a failure: the new document is discarded
    DocumentLayout layout = DocumentLayout::Current;
    QString message;                    // "Invalid file" after a failure
    QString reason;                     // and why: the system's reason, or the type it was read as and the check it failed
    ReadFailure failure;                // the check that refused the file
};

// False for a name no file can have: empty, or with a NUL character (from a drop of a URL with
// %00, say). The file commands refuse such a name before any file function sees it.
bool isUsableFileName(const QString &fileName);
inline const QString kUnusableNameReason = QStringLiteral("not a file name");

// A new document filled the way Open fills it: resetGroups, the reader of the chosen type, then
// the titles into the title row, buildGroups and evaluateSamples. The document is not modified.
OpenOutcome openDocumentFile(const QString &fileName, OpenFileType type, const UserLocale &locale);

// Where the Save As dialog starts: on the document's own file, so that saving in place is one
// Return away (a file of an older format is offered under the current format's extension); for a
// document without a file, in the folder of the file last opened or saved.
QString saveStartName(const QString &documentFileName, const QString &currentFileName);

// The question before Save As writes over an existing file, asked on the name that is written
// (after ".qvd" was appended), so a name typed with or without the extension asks alike. Empty
// when nothing would be replaced.
QString replaceQuestion(const QString &chosenName);
inline const QString kReplaceCaption = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "Confirm Save As"));

// The file commands' share of the application state. currentFileName is application-wide: the
// last successful Open or Save As of any document sets it.
struct ApplicationFiles
{
    QString currentFileName;

    // Open: on success currentFileName and the document's caption become the file name.
    OpenOutcome open(const QString &fileName, OpenFileType type, const UserLocale &locale);
    // The file named at start-up is read as a document file whatever its extension; after a
    // failure the caller creates a new document and shows no message.
    OpenOutcome openFromCommandLine(const QString &fileName, const UserLocale &locale);
    // Save As: on success currentFileName and the caption become the chosen name (without an
    // appended extension) and the document is no longer modified; on failure nothing changes.
    SaveResult saveAs(Document &document, const QString &chosenName);
};

} // namespace quarvel
