/*
 * Maps a file extension to a document format and loads a file of that format into a new document.
 * The three document formats go through openDocumentFile, which creates the document itself. A
 * text file is imported into a document created here, which is kept even when the import fails.
 */
#include "files/load_by_format.h"

#include "files/open_save_commands.h"
#include "files/text_import.h"

#include <QFileInfo>

namespace quarvel {

std::optional<DocumentFormat> documentFormatFromName(QStringView name)
{
    // Compared in lower case, so "QVD" and "Qvd" also match.
    const QString n = name.toString().toLower();
    if (n == QLatin1String("qvd"))
        return DocumentFormat::Qvd;
    if (n == QLatin1String("qvo"))
        return DocumentFormat::Qvo;
    if (n == QLatin1String("ter"))
        return DocumentFormat::Ter;
    if (n == QLatin1String("txt"))
        return DocumentFormat::Txt;
    return std::nullopt;
}

std::optional<DocumentFormat> documentFormatFromPath(const QString &path)
{
    return documentFormatFromName(QFileInfo(path).suffix());
}

LoadedDocument loadDocument(const QString &path, DocumentFormat format, const UserLocale &locale)
{
    LoadedDocument loaded;
    if (format != DocumentFormat::Txt) {
        // Qvo uses the second-version reader and Ter the first-version one.
        const OpenFileType type = format == DocumentFormat::Qvd   ? OpenFileType::Current
                                  : format == DocumentFormat::Qvo ? OpenFileType::SecondVersion
                                                                  : OpenFileType::FirstVersion;
        OpenOutcome outcome = openDocumentFile(path, type, locale);
        // Success is judged by whether a document came back.
        loaded.ok = outcome.document != nullptr;
        loaded.document = std::move(outcome.document);
        loaded.message = outcome.message;
        loaded.failure = outcome.failure;
        // The name comes from the layout the reader reports, which is filled in even when the read
        // failed.
        loaded.formatName = layoutName(outcome.layout);
        return loaded;
    }
    loaded.document = std::make_unique<Document>(locale);
    loaded.formatName = QStringLiteral("txt");
    const ImportResult result = importTextFile(*loaded.document, path);
    loaded.ok = result.ok;
    loaded.failure = result.failure;
    // A message is set only after a failed import.
    if (!result.ok)
        loaded.message = kImportFailedMessage;
    return loaded;
}

} // namespace quarvel
