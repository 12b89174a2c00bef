/*
 * Tests ApplicationFiles, which opens and saves documents for the user, along with the free file
 * functions that share its file-name check. Opening uses the file type the user chose, not the
 * extension. A successful open or save sets the current file name and the document caption and
 * clears modified; a failure leaves all three unchanged. Names that are empty or hold a NUL are
 * refused by every reader and writer, without Qt logging anything and without a file being
 * created.
 */
#include "files/open_save_commands.h"
#include "files/layout_fixtures.h"
#include "files/overlay_files.h"
#include "files/text_import.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quarvel {
namespace {

TEST(FileCommands, TheChosenTypeNotTheExtensionSelectsTheReader)
{
    QTemporaryDir dir;
    // A tagged older-layout file saved under a current-layout name.
    const QString qvo = test::writeTestFile(dir.filePath(QStringLiteral("old.qvd")), test::taggedFile({}).str());
    ApplicationFiles app;
    const OpenOutcome asCurrent = app.open(qvo, OpenFileType::Current, UserLocale::point());
    EXPECT_FALSE(asCurrent.document);
    EXPECT_EQ(asCurrent.message, QStringLiteral("Invalid file"));
    EXPECT_TRUE(app.currentFileName.isEmpty()) << "a failed open changes nothing";

    // Opened as the second version, the same file is recognised as tagged and becomes the current
    // document, with its path as the caption.
    const OpenOutcome asSecond = app.open(qvo, OpenFileType::SecondVersion, UserLocale::point());
    ASSERT_TRUE(asSecond.document);
    EXPECT_EQ(asSecond.layout, DocumentLayout::Tagged);
    EXPECT_EQ(app.currentFileName, qvo);
    EXPECT_EQ(asSecond.document->caption, qvo);
    EXPECT_FALSE(asSecond.document->modified);
    EXPECT_EQ(asSecond.document->table.cell(0, 1), QStringLiteral("Group label"));
}

TEST(FileCommands, SaveAsWritesWithTheExtensionAndRemembersTheChosenName)
{
    QTemporaryDir dir;
    ApplicationFiles app;
    Document doc(UserLocale::point());
    doc.modified = true;
    const QString chosen = dir.filePath(QStringLiteral("rocks"));
    const SaveResult saved = app.saveAs(doc, chosen);
    ASSERT_TRUE(saved.ok);
    // The written file gets ".qvd" appended, while the remembered name and the caption stay as
    // chosen, without it.
    EXPECT_TRUE(QFileInfo::exists(chosen + QLatin1String(".qvd")));
    EXPECT_EQ(app.currentFileName, chosen);
    EXPECT_EQ(doc.caption, chosen);
    EXPECT_FALSE(doc.modified);

    doc.modified = true;
    // A directory that does not exist makes the save fail, so the name, the caption and the
    // modified flag keep their earlier values.
    EXPECT_FALSE(app.saveAs(doc, dir.filePath(QStringLiteral("missing/rocks"))).ok);
    EXPECT_EQ(app.currentFileName, chosen);
    EXPECT_EQ(doc.caption, chosen);
    EXPECT_TRUE(doc.modified);
}

// Names no file can have (a NUL from a dropped URL's %00, junk pasted into a dialog) are refused
// before any file function sees them: Qt would print "Broken filename passed to function" for each.
TEST(FileCommands, NamesWithNulOrNothingAreRefusedUntouched)
{
    // Static because only a lambda without captures converts to the function pointer that
    // qInstallMessageHandler takes; it is cleared because a static outlives one run of the test.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { messages << message; });
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("kept.qvd"));
    Document doc(UserLocale::point());
    ApplicationFiles app;
    ASSERT_TRUE(app.saveAs(doc, saved).ok);
    doc.modified = true;
    const QString nul(QChar(0));
    // An empty name, a lone NUL, a NUL at the end, a NUL inside the directory part and a NUL
    // inside the file name.
    for (const QString &name : {QString(), nul, saved + nul, saved.left(5) + nul + saved.mid(5),
                                dir.filePath(QStringLiteral("a")) + nul + QStringLiteral("b.qvd")}) {
        SCOPED_TRACE(name.toStdString());
        for (const OpenFileType type : {OpenFileType::Current, OpenFileType::SecondVersion, OpenFileType::FirstVersion}) {
            const OpenOutcome opened = app.open(name, type, UserLocale::point());
            EXPECT_FALSE(opened.document);
            EXPECT_EQ(opened.message, QStringLiteral("Invalid file"));
            EXPECT_EQ(opened.reason, QStringLiteral("not a file name"));
        }
        EXPECT_FALSE(app.saveAs(doc, name).ok);
        EXPECT_TRUE(replaceQuestion(name).isEmpty());
        // Import and overlays read through the same gate as the document readers.
        EXPECT_FALSE(importTextFile(doc, name).ok);
        EXPECT_FALSE(openOverlay(doc, name, OverlayFileType::Extended).ok);
        // The writers refuse such a name too: "kept.qvd" followed by a NUL wrote kept.qvd.
        EXPECT_FALSE(saveDocument(doc, name).ok);
        EXPECT_FALSE(saveOverlayFile(doc.overlayList, name).ok);
    }
    qInstallMessageHandler(previous);
    // None of the calls above may have logged any message.
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(app.currentFileName, saved);
    EXPECT_EQ(doc.caption, saved);
    EXPECT_TRUE(doc.modified);
    // Only the file saved at the start exists, so no call wrote a file under a shortened name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.qvd"});
}

TEST(FileCommands, CommandLineOpensAnyExtensionAsADocumentFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("start.ter"));
    // The file is saved under ".qvd" and renamed to ".ter", so the command-line open must read a
    // current-layout file whatever its extension.
    ASSERT_TRUE(saveDocument(Document(UserLocale::point()), path + QLatin1String(".qvd")).ok);
    QFile::rename(path + QLatin1String(".qvd"), path);
    ApplicationFiles app;
    EXPECT_TRUE(app.openFromCommandLine(path, UserLocale::point()).document);
    EXPECT_EQ(app.currentFileName, path);
}

} // namespace
} // namespace quarvel
