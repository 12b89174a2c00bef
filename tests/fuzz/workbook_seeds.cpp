/*
 * Builds three small spreadsheet workbooks in memory and writes them as seed files for
 * fuzz_workbook under the given root. writeWorkbookSeeds fills an Xlsx description and an ODS
 * sheet list and turns each into archive bytes through zipOf, given 0 as its second argument; the
 * xls seed comes from xlsOf. The local write helper then stores each result. The content packs
 * many cell kinds into few bytes: shared, inline, boolean, styled, formula and error cells in the
 * xlsx; repeated rows and columns, spaces and a date in the ods; text, number, boolean and date
 * cells in the xls.
 */
#include "workbook_seeds.h"

#include "files/workbook_builder.h"
#include "files/workbook_xls_builder.h"

#include <QDir>
#include <QFile>

namespace quarvel::fuzz {

namespace {

// mkpath also succeeds when the folder already exists, so each seed can call this in turn. When
// the file cannot be opened, nothing is written and no error is reported.
void write(const QString &root, const char *name, const QByteArray &bytes)
{
    const QString folder = root + QStringLiteral("/fuzz_workbook");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

void writeWorkbookSeeds(const QString &root)
{
    using namespace quarvel::test;
    // Sheet Data covers one cell kind per cell. A1 points at shared string 0, B1 is an inline
    // string and C1 a boolean. B3 uses style 1, whose numFmtId 164 is the custom date format
    // declared in cellStyles. D3 has a formula with a cached value in exponent notation, and E3 an
    // error. Row 2 is absent, so the reader meets a gap in the row numbers.
    Xlsx xlsx;
    xlsx.sheets = {{QStringLiteral("Data"),
                    QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Ca</t></is></c>"
                                   "<c r=\"C1\" t=\"b\"><v>1</v></c></row><row r=\"3\"><c r=\"B3\" s=\"1\"><v>45352</v></c>"
                                   "<c r=\"D3\"><f>B3*2</f><v>1E-3</v></c><c r=\"E3\" t=\"e\"><v>#N/A</v></c></row>")},
                   {QStringLiteral("Other"), QStringLiteral("<row r=\"2\"><c r=\"XFD2\"><v>2</v></c></row>")}};
    // The second shared string is a rich-text run followed by a phonetic rPh run, so the string
    // table holds both plain and run-based entries.
    xlsx.sharedStrings = {QStringLiteral("<t>Na</t>"), QStringLiteral("<r><t>K</t></r><rPh><t>k</t></rPh>")};
    // Style index 1 in cellXfs refers to numFmtId 164, which is the format that B3's s="1" picks
    // up.
    xlsx.cellStyles = QStringLiteral("<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
                                     "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>");
    write(root, "small.xlsx", zipOf(xlsx.entries(), 0));

    // One cell element stands for three float cells through number-columns-repeated.
    const QString cell = QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"1.5\" "
                                        "table:number-columns-repeated=\"3\"/>");
    // Sheet A's first row is repeated twice. Its text cell uses text:s with c="2", which stands
    // for two spaces between "a" and "b". A further row of 100 empty cells is repeated 1000 times,
    // so large repeat counts are present in the seed. Sheet B holds a single date cell.
    write(root, "small.ods",
          zipOf(odsEntries({{QStringLiteral("A"),
                             QStringLiteral("<table:table-row table:number-rows-repeated=\"2\">") + cell
                                 + QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>a<text:s "
                                                  "text:c=\"2\"/>b</text:p></table:table-cell></table:table-row>"
                                                  "<table:table-row table:number-rows-repeated=\"1000\"><table:table-cell "
                                                  "table:number-columns-repeated=\"100\"/></table:table-row>")},
                            {QStringLiteral("B"), QStringLiteral("<table:table-row><table:table-cell office:value-type="
                                                                 "\"date\" office:date-value=\"2024-03-01\"/>"
                                                                 "</table:table-row>")}}),
                0));
    // Sheet S1 holds a string, a number, a boolean and an XlsDate cell, and S2 holds a single
    // number, so the xls seed has two sheets like the other two formats.
    write(root, "small.xls",
          xlsOf({{QStringLiteral("S1"), {{0, 0, QStringLiteral("Na")}, {1, 0, 1.5}, {1, 1, true}, {2, 2, XlsDate{45352}}}},
                 {QStringLiteral("S2"), {{0, 0, 2.0}}}}));
}

} // namespace quarvel::fuzz
