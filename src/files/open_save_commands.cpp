/*
 * Carries out Open and Save As for the application: it checks file names, chooses the reader by
 * file type, finishes a document that was read and proposes names for the save dialog.
 * openDocumentFile builds a fresh document and runs one reader. Only on success does it derive
 * settings, groups and samples from what was read. ApplicationFiles wraps openDocumentFile and
 * saveDocument, recording the current file name and the caption only after success.
 */
#include "files/open_save_commands.h"

#include "files/qvo_ter_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quarvel {

namespace {

// A directory and a file that cannot be opened are ruled out first, so the type-specific message
// appears only when the bytes were readable.
QString failureReason(const QString &fileName, OpenFileType type, const ReadFailure &failure)
{
    QFile file(fileName);
    if (QFileInfo(fileName).isDir())
        return QStringLiteral("Is a directory");
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // The filter table is indexed by the type's value minus one.
    const FileTypeFilter &filter = kOpenFileTypes[static_cast<int>(type) - 1];
    return QStringLiteral("not readable as %1 (%2): %3")
        .arg(QLatin1String(filter.label), QLatin1String(filter.pattern), readFailureText(failure));
}

} // namespace

bool isUsableFileName(const QString &fileName)
{
    return !fileName.isEmpty() && !fileName.contains(QChar(0));
}

OpenOutcome openDocumentFile(const QString &fileName, OpenFileType type, const UserLocale &locale)
{
    OpenOutcome outcome;
    if (!isUsableFileName(fileName)) {
        outcome.message = kInvalidFileMessage;
        outcome.reason = kUnusableNameReason;
        return outcome;
    }
    auto document = std::make_unique<Document>(locale);
    document->resetGroups();
    ReadResult result;
    switch (type) {
    case OpenFileType::Current: result = openDocument(*document, fileName); break;
    case OpenFileType::SecondVersion: result = openOlderDocument(*document, fileName); break;
    case OpenFileType::FirstVersion: result = openFirstFormat(*document, fileName); break;
    }
    outcome.layout = result.layout;
    outcome.failure = result.failure;
    if (!result.ok) {
        outcome.message = kInvalidFileMessage;
        outcome.reason = failureReason(fileName, type, result.failure);
        return outcome;
    }
    // Runs only after a successful read: the document's derived state is built from what the
    // reader stored, and modified is cleared so a freshly opened file counts as unchanged.
    document->applyDataSettings();
    document->buildGroups();
    document->evaluateSamples();
    document->modified = false;
    outcome.document = std::move(document);
    return outcome;
}

QString saveStartName(const QString &documentFileName, const QString &currentFileName)
{
    // A document read from a qvo or ter file is offered the same name with ".qvd" in the same
    // directory: /data/rock.v2.ter proposes /data/rock.v2.qvd.
    if (!documentFileName.isEmpty()) {
        const QFileInfo file(documentFileName);
        const QString suffix = file.suffix().toLower();
        if (suffix == QLatin1String("qvo") || suffix == QLatin1String("ter"))
            return file.dir().filePath(file.completeBaseName() + QLatin1String(".qvd"));
        return documentFileName;
    }
    if (currentFileName.isEmpty())
        return {};
    // Without a document name, the directory of the current file is offered, ending in a slash.
    return QFileInfo(currentFileName).absolutePath() + QLatin1Char('/');
}

QString replaceQuestion(const QString &chosenName)
{
    if (!isUsableFileName(chosenName))
        return {};
    // Checks the name saveDocument will write, ".qvd" included, so the question names the real
    // target; an empty result means no question is needed.
    const QFileInfo target(documentFileName(chosenName));
    if (!target.exists() || target.isDir())
        return {};
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(target.fileName());
}

OpenOutcome ApplicationFiles::open(const QString &fileName, OpenFileType type, const UserLocale &locale)
{
    OpenOutcome outcome = openDocumentFile(fileName, type, locale);
    // The current file name and the caption change only when the open succeeded.
    if (outcome.document) {
        currentFileName = fileName;
        outcome.document->caption = fileName;
    }
    return outcome;
}

OpenOutcome ApplicationFiles::openFromCommandLine(const QString &fileName, const UserLocale &locale)
{
    return open(fileName, OpenFileType::Current, locale);
}

SaveResult ApplicationFiles::saveAs(Document &document, const QString &chosenName)
{
    // An unusable name gives a default SaveResult: ok is false and there is no error text.
    if (!isUsableFileName(chosenName))
        return SaveResult{};
    SaveResult result = saveDocument(document, chosenName);
    if (result.ok) {
        currentFileName = chosenName;
        document.caption = chosenName;
        document.modified = false;
    }
    return result;
}

} // namespace quarvel
