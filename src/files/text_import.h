#pragma once

#include "core/document.h"
#include "files/read_failure.h"

#include <string_view>

#include <QString>

namespace quarvel {

// The windows translate this message where they show it.
inline const QString kImportFailedMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("Messages", "Invalid file (you can only import a TAB delimited text file) or "
                                                 "strange data found"));

struct ImportResult
{
    bool ok = false;
    int rowsImported = 0; // rows written before the end or the rejected line
    // When not ok: the rejected line, its number in the file and where its piece starts (a line
    // longer than the limit is read in pieces), or the empty or unreadable file.
    ReadFailure failure;
};

// Overwrites the data cells of the document from row 1 down, one line per row, then rebuilds the
// groups and evaluates. A rejected line stops the import; the rows before it stay.
ImportResult importTextFile(Document &document, const QString &path);
// threads: how many threads share a large file's lines; 0 chooses by the cores and the size.
ImportResult importText(Document &document, std::string_view bytes, int threads = 0);

// The import as one command on the document's history, which keeps the rows it replaced. An
// import that wrote no row pushes nothing; one stopped by a rejected line keeps the rows before
// it, as the plain import does, and Undo takes those back too.
namespace undoable {
inline const QString kImportName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Import text file"));
ImportResult importText(Document &document, std::string_view bytes, int threads = 0);
ImportResult importTextFile(Document &document, const QString &path);
} // namespace undoable

} // namespace quarvel
