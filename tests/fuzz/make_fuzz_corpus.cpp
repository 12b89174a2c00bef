// Writes the seed corpus of every fuzz target: small files of each layout, built by the test
// fixtures or by the program's own writers.

#include "files/document_file.h"
#include "files/layout_fixtures.h"
#include "files/overlay_files.h"
#include "workbook_seeds.h"

#include <QBuffer>
#include <QDir>

#include <cstdio>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Creates root/target if needed and writes the seed there; target is the name of the fuzz target's
// corpus directory.
void seed(const QString &root, const char *target, const char *name, const std::string &bytes)
{
    QDir().mkpath(root + QLatin1Char('/') + QLatin1String(target));
    writeTestFile(root + QLatin1Char('/') + QLatin1String(target) + QLatin1Char('/') + QLatin1String(name), bytes);
}

// withNewSettings: opacity, density and contours, which go into extra group records.
std::string currentFile(bool withNewSettings = false)
{
    Document doc(UserLocale::point());
    doc.table.setRowCount(4);
    doc.table.setCell(1, 1, QStringLiteral("A"));
    doc.table.setCell(1, 2, QStringLiteral("20"));
    doc.table.setCell(1, 3, QStringLiteral("30"));
    doc.table.setCell(1, 4, QStringLiteral("50"));
    doc.table.setCell(2, 1, QStringLiteral("B"));
    doc.table.setCell(2, 2, QStringLiteral("1"));
    doc.table.setCell(2, 4, QStringLiteral("1"));
    doc.table.setCell(2, 5, QStringLiteral("2"));
    OverlayObject label;
    label.kind = OverlayKind::Label;
    label.text = QStringLiteral("label");
    // A default object and a label, so that both kinds reach the writer.
    doc.overlayList = {OverlayObject(), label};
    doc.fileInfo = QStringLiteral("seed");
    // The groups must exist before the settings branch, which changes group 0.
    doc.buildGroups();
    if (withNewSettings) {
        doc.groupList.group(0).opacity = 40;
        doc.density.view = DensitySettings::View::UnderSymbols;
        doc.density.binsPerSide = 25;
        doc.density.scale = DensitySettings::Scale::Log;
        doc.contours.on = true;
        doc.contours.shares = {50, 75, 90, 95};
        doc.contours.showMean = true;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The list of changed texts is filled by writeDocument and then ignored.
    std::vector<ChangedText> changes;
    writeDocument(doc, buffer, changes);
    return buffer.data().toStdString();
}

} // namespace

int main(int argc, char *argv[])
{
    // Exactly one argument, the corpus root, is expected; anything else exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    fuzz::writeWorkbookSeeds(root);
    // The middle row is all empty, so the seeds contain a blank record between the two filled
    // ones.
    const std::vector<TextRow> rows = {{"A", "20", "30", "50", "", "a"}, {"", "", "", "", "", ""}, {"B", "1", "", "1", "2", "b"}};
    seed(root, "fuzz_current", "current.qvd", currentFile());
    seed(root, "fuzz_current", "current-settings.qvd", currentFile(true));
    seed(root, "fuzz_current", "v40.qvd", version40File(rows).str());
    seed(root, "fuzz_current", "v30.qvd", version30File({{"A", 20, 30, 50, "a"}}).str());
    seed(root, "fuzz_render", "current.qvd", currentFile());
    seed(root, "fuzz_render", "current-settings.qvd", currentFile(true));
    seed(root, "fuzz_render", "v40.qvd", version40File(rows).str());
    // This seed adds a second row with a fractional, a tiny and a very large value.
    seed(root, "fuzz_version30", "v30.qvd", version30File({{"A", 20, 30, 50, "a"}, {"B", 12.5, 1e-7, 1e20, "b"}}).str());
    seed(root, "fuzz_version40", "v40.qvd", version40File(rows).str());
    seed(root, "fuzz_tagged", "tagged.qvo", taggedFile(rows).str());
    seed(root, "fuzz_untagged", "simple.qvo", untaggedFile(rows, false).str());
    seed(root, "fuzz_untagged", "extended.qvo", untaggedFile(rows, true).str());
    seed(root, "fuzz_first_version", "first.ter",
         firstFormatFile({{"c", {"10", "20", "70", "30", "30", "40"}}}, rows).str());

    // The third argument matches the record count in each .xvl seed: 2 here and 1 below. The
    // second argument gives the variant number used in the file name.
    Bytes xvl = overlayHeader(3, 0, 2);
    xvl << overlayRecord('t', 0, 0xFF, 0, 1, 12, 30, {10, 20, 70}, "Arial", "text")
        << overlayRecord('e', 1, 0, 3, 2, 0, 0, {1, 2, 3, 4, 5, 6});
    seed(root, "fuzz_extended_overlay", "variant0.xvl", xvl.str());
    Bytes v5 = overlayHeader(3, 5, 1);
    v5 << numberOverlayRecord(98, 'b', 1, kNumberTexts);
    seed(root, "fuzz_extended_overlay", "variant5.xvl", v5.str());
    Bytes v9 = overlayHeader(3, 9, 1);
    v9 << numberOverlayRecord(353, 'r', 2, kNumberTexts, "label");
    seed(root, "fuzz_extended_overlay", "variant9.xvl", v9.str());

    // The lines end with \n, with \r\n and with nothing at all, and one holds a negative number.
    seed(root, "fuzz_overlay_text", "lines.ovl", "C 10 20 70 30 40 30\na 1 2 3 4 5 6\r\nx -1 0 0 1 1 1");
    // Mixes decimal commas, empty fields, rows of different lengths and a row of tabs only.
    seed(root, "fuzz_text_import", "table.txt", "A\t20\t30\t50\t\ta\nB\t12,5\t\t1\t2\r\nC\t1\t2\t3\t4\t5\t6\n\t\t\t\n");
    // The first byte of a delimited text seed chooses the reading, the rest is the file.
    seed(root, "fuzz_delimited_text", "water.csv",
         std::string("\x81") + "Site,Group,Na,K,\"Ca, total\",Mg\r\nW1,river,12.5,1.5,40,8\r\n"
                                "\"W \"\"2\"\"\",well,n.d.,2,<0.01,6\r\nW3,well,3,,\"20\n\",4.25\r\n");
    // 0xA2 gives delimiter 0, bit 6 clear so '|', encoding 2 and layout {1, true, true}; 0x81
    // above gives delimiter 3 and encoding 1. The water seed quotes a comma, doubled quotes and a
    // line break, and has non-numeric values and an empty field.
    seed(root, "fuzz_delimited_text", "semicolon.csv",
         std::string("\xA2") + "note\nProbe;Ca;Mg;SO4+Cl;Typ\nP1;12,5;3,25;1e1;A\nP2;1,5;7;0;B\n");
    // 0x04 gives delimiter 4, encoding 0 and layout {0, false, false}, for space-separated fields
    // with quoted texts.
    seed(root, "fuzz_delimited_text", "r_table.txt",
         std::string("\x04") + "\"g\" \"Sand\" \"Silt\" \"Clay\" \"l\"\n\"1\" \"a\" 10 20 70 \"x\"\n\"2\" \"b\" 30 30 40 \"y\"\n");
    // 0x88 gives delimiter 4, encoding 2 and layout {0, true, false}; the file holds single
    // non-ASCII bytes.
    seed(root, "fuzz_delimited_text", "latin1.tsv", std::string("\x88") + "Ort\tK\xF6rnung\tTon\tSand\nM\xFCnchen\t1\t2\t3\n");
    return 0;
}
