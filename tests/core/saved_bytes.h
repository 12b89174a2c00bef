#pragma once

#include "core/document.h"
#include "files/document_file.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace quarvel::test {

// What Save writes, read back from the file it wrote: the whole document as a file keeps it.
inline QByteArray savedBytes(const Document &doc)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("doc.qvd"));
    EXPECT_TRUE(saveDocument(doc, name).ok);
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace quarvel::test
