#include "cli_runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>

#include <map>
#include <set>

using namespace quarvel::test;

namespace {

const QStringList kShipped{
    QStringLiteral("afm-irvine-baragar-1971"),   QStringLiteral("dickinson-1983-qfl"),
    QStringLiteral("dickinson-1983-qmflt"),      QStringLiteral("feldspar-ab-an-or"),
    QStringLiteral("feldspar-ab-an-or-gap"),     QStringLiteral("folk-1954-gravel-sand-mud"),
    QStringLiteral("folk-1954-sand-silt-clay"),  QStringLiteral("folk-1980-sandstone-qfr"),
    QStringLiteral("piper-anion-facies"),        QStringLiteral("piper-cation-facies"),
    QStringLiteral("qapf-plutonic"),             QStringLiteral("qapf-volcanic"),
    QStringLiteral("shepard-1954"),              QStringLiteral("usda-soil-texture")};

const QString kUsda = QStringLiteral("usda-soil-texture");

// Soils with their columns in another order than the template's vertices (sand, silt, clay), so
// that matching by title shows. Inside a class, on class lines (where the rules give the finer
// class) and on the triangle's corners.
const QByteArray kSoils = "Name,Clay,Sand,Silt\n"
                          "loam,20,40,40\n"
                          "silt,5,10,85\n"
                          "on-silt-50,20,30,50\n"
                          "on-clay-40,40,30,30\n"
                          "clay-corner,100,0,0\n"
                          "sand-corner,0,100,0\n";

const QStringList kSoilMapping{QStringLiteral("--parts"), QStringLiteral("Clay,Sand,Silt"), QStringLiteral("--label"),
                               QStringLiteral("Name")};

// A template of one field, the quarter of the triangle nearest the bottom-left vertex: samples
// elsewhere are in no field.
QByteArray cornerTemplate(const QByteArray &fields)
{
    return "{\"name\": \"corner\", \"title\": \"One corner\", \"kind\": \"triangle\", \"subject\": \"mine\","
           " \"reference\": \"none\", \"source\": \"made for a test\", \"licence\": \"none\","
           " \"axes\": {\"bottomLeft\": \"A\", \"bottomRight\": \"B\", \"apex\": \"C\"},"
           " \"variables\": {\"upper\": [\"a\", \"b\", \"c\"]}, \"tiles\": false, \"fields\": [" +
           fields + "]}";
}

const QByteArray kCornerField = "{\"id\": \"rich-a\", \"name\": \"Rich in A\", \"triangle\": \"upper\","
                                " \"polygon\": [[100, 0, 0], [50, 50, 0], [50, 0, 50]], \"label\": [70, 15, 15]}";

QJsonObject parse(const CliResult &result)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(result.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return json.object();
}

// Each sample's label and field name ("" for null).
std::map<QString, QString> fieldsByLabel(const QJsonObject &document)
{
    std::map<QString, QString> fields;
    for (const QJsonValue &sample : document[QLatin1String("samples")].toArray()) {
        const QJsonObject s = sample.toObject();
        fields[s[QLatin1String("label")].toString()] =
            s[QLatin1String("field")].isNull() ? QString() : s[QLatin1String("field")].toString();
    }
    return fields;
}

// The non-zero counts of the template's fields by name, "Unclassified" included.
std::map<QString, int> countsByName(const QJsonObject &document)
{
    std::map<QString, int> counts;
    for (const QJsonValue &entry : document[QLatin1String("template")].toObject()[QLatin1String("fieldCounts")].toArray())
        if (const int count = entry.toObject()[QLatin1String("count")].toInt(); count > 0)
            counts[entry.toObject()[QLatin1String("name")].toString()] += count;
    return counts;
}

QStringList renderArguments(const QString &input, const QString &output, const QStringList &options)
{
    QStringList arguments{QStringLiteral("render")};
    if (!input.isEmpty())
        arguments << input;
    return arguments + QStringList{QStringLiteral("-o"), output, QStringLiteral("--width"), QStringLiteral("800")} + options;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

// The pixels where two pictures of the same size differ, as their bounding box.
QRect differenceBox(const QImage &a, const QImage &b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The pixel of a composition in a triangle whose inside spans `box`, from its bottom-right and
// apex percentages.
QPoint pixelOf(const QRect &box, double bottomRight, double apex)
{
    const double x = box.left() + box.width() * (bottomRight + apex / 2) / 100;
    const double y = box.bottom() - box.height() * apex / 100;
    return {qRound(x), qRound(y)};
}

// Whether any pixel within `radius` of p is not white.
bool inkNear(const QImage &image, QPoint p, int radius)
{
    for (int y = p.y() - radius; y <= p.y() + radius; ++y)
        for (int x = p.x() - radius; x <= p.x() + radius; ++x)
            if (image.rect().contains(x, y) && !isWhite(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

TEST(TemplatesCommand, ListsTheShippedTemplatesAndTheUsersOwn)
{
    QTemporaryDir home;
    const QStringList environment{QStringLiteral("XDG_DATA_HOME=") + home.path()};
    CliResult result = runCli({QStringLiteral("templates"), QStringLiteral("--json")}, environment);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QJsonObject listing = parse(result);
    QJsonArray templates = listing[QLatin1String("templates")].toArray();
    std::set<QString> names;
    for (const QJsonValue &value : templates) {
        const QJsonObject t = value.toObject();
        names.insert(t[QLatin1String("name")].toString());
        EXPECT_TRUE(t[QLatin1String("shipped")].toBool());
        EXPECT_TRUE(t[QLatin1String("path")].isNull());
        EXPECT_FALSE(t[QLatin1String("title")].toString().isEmpty());
        EXPECT_GT(t[QLatin1String("fields")].toInt(), 1);
    }
    EXPECT_EQ(names, std::set<QString>(kShipped.begin(), kShipped.end()));
    for (const QJsonValue &value : templates) {
        const QJsonObject t = value.toObject();
        if (t[QLatin1String("name")].toString() == kUsda) {
            EXPECT_EQ(t[QLatin1String("kind")].toString(), QStringLiteral("triangle"));
            EXPECT_EQ(t[QLatin1String("fields")].toInt(), 12);
            EXPECT_EQ(t[QLatin1String("subject")].toString(), QStringLiteral("soils-and-sediments"));
        }
        if (t[QLatin1String("name")].toString() == QLatin1String("qapf-plutonic")) {
            EXPECT_EQ(t[QLatin1String("kind")].toString(), QStringLiteral("diamond"));
            EXPECT_EQ(t[QLatin1String("fields")].toInt(), 27);
        }
    }

    // The user's folder is the program's, which the Templates menu reads; a good file is listed
    // with its path, a damaged one with the reader's message, and the listing still succeeds.
    const QString folder = listing[QLatin1String("userFolder")].toString();
    ASSERT_EQ(folder, home.path() + QStringLiteral("/Quarvel/templates"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile good(folder + QStringLiteral("/corner.json"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(cornerTemplate(kCornerField));
    good.close();
    QFile bad(folder + QStringLiteral("/broken.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\"name\": ");
    bad.close();

    result = runCli({QStringLiteral("templates"), QStringLiteral("--json")}, environment);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    templates = parse(result)[QLatin1String("templates")].toArray();
    EXPECT_EQ(templates.size(), kShipped.size() + 2);
    bool sawCorner = false, sawBroken = false;
    for (const QJsonValue &value : templates) {
        const QJsonObject t = value.toObject();
        const QString path = t[QLatin1String("path")].toString();
        if (path.endsWith(QLatin1String("corner.json"))) {
            sawCorner = true;
            EXPECT_FALSE(t[QLatin1String("shipped")].toBool());
            EXPECT_EQ(t[QLatin1String("fields")].toInt(), 1);
            EXPECT_EQ(t[QLatin1String("title")].toString(), QStringLiteral("One corner"));
        }
        if (path.endsWith(QLatin1String("broken.json"))) {
            sawBroken = true;
            EXPECT_TRUE(t[QLatin1String("error")].toString().contains(QLatin1String("broken.json")))
                << t[QLatin1String("error")].toString().toStdString();
        }
    }
    EXPECT_TRUE(sawCorner);
    EXPECT_TRUE(sawBroken);

    // The text listing: one line per template after the heading.
    result = runCli({QStringLiteral("templates")}, environment);
    ASSERT_EQ(result.exitCode, 0);
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    EXPECT_EQ(lines.size(), kShipped.size() + 3);
    EXPECT_TRUE(result.out.contains(folder.toUtf8() + "/corner.json"));
    for (const QString &name : kShipped)
        EXPECT_TRUE(result.out.contains(name.toUtf8())) << name.toStdString();

    EXPECT_EQ(runCli({QStringLiteral("templates"), QStringLiteral("extra")}).exitCode, 2);
    EXPECT_TRUE(runCli({QStringLiteral("--help")}).out.contains("templates"));
}

TEST(TemplatesCommand, InfoClassifiesEverySampleAndCountsTheFields)
{
    QTemporaryDir dir;
    const QString soils = writeFile(dir, QStringLiteral("soils.csv"), kSoils);
    const CliResult result =
        runCli(QStringList{QStringLiteral("info"), soils, QStringLiteral("--json"), QStringLiteral("--template"), kUsda} +
               kSoilMapping);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString(); // every vertex found its column by title
    const QJsonObject document = parse(result);

    const std::map<QString, QString> expected{{QStringLiteral("loam"), QStringLiteral("Loam")},
                                              {QStringLiteral("silt"), QStringLiteral("Silt")},
                                              {QStringLiteral("on-silt-50"), QStringLiteral("Silt loam")},
                                              {QStringLiteral("on-clay-40"), QStringLiteral("Clay")},
                                              {QStringLiteral("clay-corner"), QStringLiteral("Clay")},
                                              {QStringLiteral("sand-corner"), QStringLiteral("Sand")}};
    EXPECT_EQ(fieldsByLabel(document), expected);

    const QJsonObject applied = document[QLatin1String("template")].toObject();
    EXPECT_EQ(applied[QLatin1String("name")].toString(), kUsda);
    // Sand, silt and clay are the file's second, third and first parts.
    EXPECT_EQ(applied[QLatin1String("columns")].toArray(), (QJsonArray{2, 3, 1}));
    const QJsonArray fieldCounts = applied[QLatin1String("fieldCounts")].toArray();
    ASSERT_EQ(fieldCounts.size(), 13); // twelve classes and the unclassified
    EXPECT_TRUE(fieldCounts.last().toObject()[QLatin1String("field")].isNull());
    EXPECT_EQ(fieldCounts.last().toObject()[QLatin1String("name")].toString(), QStringLiteral("Unclassified"));
    const std::map<QString, int> counts{{QStringLiteral("Loam"), 1}, {QStringLiteral("Silt"), 1},
                                        {QStringLiteral("Silt loam"), 1}, {QStringLiteral("Clay"), 2},
                                        {QStringLiteral("Sand"), 1}};
    EXPECT_EQ(countsByName(document), counts);
    // One group here: its counts per field are the template's.
    const QJsonArray groups = document[QLatin1String("groups")].toArray();
    ASSERT_EQ(groups.size(), 1);
    QJsonArray totals;
    for (const QJsonValue &entry : fieldCounts)
        totals.append(entry.toObject()[QLatin1String("count")].toInt());
    EXPECT_EQ(groups[0].toObject()[QLatin1String("fieldCounts")].toArray(), totals);

    // The text summary names the template and the fields that hold samples.
    const CliResult text =
        runCli(QStringList{QStringLiteral("info"), soils, QStringLiteral("--template"), kUsda} + kSoilMapping);
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("Template: usda-soil-texture")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("  Clay: 2 samples")) << text.out.toStdString();
    EXPECT_FALSE(text.out.contains("Unclassified"));

    // Without a template nothing of it is printed.
    const CliResult plain = runCli(QStringList{QStringLiteral("info"), soils, QStringLiteral("--json")} + kSoilMapping);
    ASSERT_EQ(plain.exitCode, 0);
    const QJsonObject plainDocument = parse(plain);
    EXPECT_FALSE(plainDocument.contains(QLatin1String("template")));
    EXPECT_FALSE(plainDocument[QLatin1String("samples")].toArray().at(0).toObject().contains(QLatin1String("field")));
}

// A diamond: a sample with Q lies in the upper triangle, one with F in the lower one, each in its
// own triangle's fields; a template file outside the shipped ones leaves samples unclassified.
TEST(TemplatesCommand, InfoClassifiesDiamondsAndTemplateFiles)
{
    QTemporaryDir dir;
    // Group, A, P, Q, F, label; the columns carry no titles to match, so they go in order.
    const QString rocks = writeFile(dir, QStringLiteral("rocks.txt"),
                                    "Rock\t35\t35\t30\t\tmonzogranite\n"
                                    "Rock\t10\t10\t\t80\tfoidolite\n"
                                    "Rock\t5\t45\t\t50\ton-pr-90\n");
    CliResult result = runCli(
        {QStringLiteral("info"), rocks, QStringLiteral("--json"), QStringLiteral("--template"), QStringLiteral("qapf-plutonic")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("no column title matches")) << result.err.toStdString();
    const std::map<QString, QString> expected{
        {QStringLiteral("monzogranite"), QStringLiteral("Monzogranite")},
        {QStringLiteral("foidolite"), QStringLiteral("Foidolite")},
        {QStringLiteral("on-pr-90"), QStringLiteral("Foid diorite / foid gabbro")}};
    EXPECT_EQ(fieldsByLabel(parse(result)), expected);

    const QString corner = writeFile(dir, QStringLiteral("corner.json"), cornerTemplate(kCornerField));
    const QString points = writeFile(dir, QStringLiteral("points.txt"),
                                     "P\t80\t10\t10\t\tinside\n"
                                     "P\t20\t40\t40\t\toutside\n"
                                     "P\t50\t25\t25\t\ton-edge\n");
    result = runCli({QStringLiteral("info"), points, QStringLiteral("--json"), QStringLiteral("--template"), corner});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject document = parse(result);
    const std::map<QString, QString> cornerFields{{QStringLiteral("inside"), QStringLiteral("Rich in A")},
                                                  {QStringLiteral("outside"), QString()},
                                                  {QStringLiteral("on-edge"), QStringLiteral("Rich in A")}};
    EXPECT_EQ(fieldsByLabel(document), cornerFields);
    const std::map<QString, int> counts{{QStringLiteral("Rich in A"), 2}, {QStringLiteral("Unclassified"), 1}};
    EXPECT_EQ(countsByName(document), counts);
}

TEST(TemplatesCommand, TemplateColumnsNameTheVertices)
{
    QTemporaryDir dir;
    const QString soils = writeFile(dir, QStringLiteral("soils.csv"), kSoils);
    auto info = [&](const QStringList &options) {
        return runCli(QStringList{QStringLiteral("info"), soils, QStringLiteral("--json")} + kSoilMapping + options);
    };
    // Clay on the sand vertex and sand on the clay vertex: the clay corner becomes sand.
    const CliResult swapped = info({QStringLiteral("--template"), kUsda, QStringLiteral("--template-columns"),
                                    QStringLiteral("clay, Silt, SAND")});
    ASSERT_EQ(swapped.exitCode, 0) << swapped.err.toStdString();
    const QJsonObject document = parse(swapped);
    EXPECT_EQ(fieldsByLabel(document)[QStringLiteral("clay-corner")], QStringLiteral("Sand"));
    EXPECT_EQ(fieldsByLabel(document)[QStringLiteral("sand-corner")], QStringLiteral("Clay"));
    EXPECT_EQ(document[QLatin1String("template")].toObject()[QLatin1String("columns")].toArray(), (QJsonArray{1, 3, 2}));

    struct Case
    {
        QStringList options;
        const char *message;
    };
    const Case cases[] = {
        {{QStringLiteral("--template"), kUsda, QStringLiteral("--template-columns"), QStringLiteral("Sand,Silt,Gravel")},
         "the document has no column \"Gravel\"; its columns are \"Clay\", \"Sand\", \"Silt\""},
        {{QStringLiteral("--template"), kUsda, QStringLiteral("--template-columns"), QStringLiteral("Sand,Silt")},
         "--template-columns needs 3 column titles for usda-soil-texture"},
        {{QStringLiteral("--template"), kUsda, QStringLiteral("--template-columns"), QStringLiteral("Sand,sand,Clay")},
         "names the column \"Sand\" twice"},
        {{QStringLiteral("--template-columns"), QStringLiteral("Sand,Silt,Clay")}, "--template-columns needs --template"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        const CliResult result = info(c.options);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
}

// A template that cannot be used is refused before anything is read or written, with the
// reader's message naming the file and the fault.
TEST(TemplatesCommand, BadTemplatesAreUsageErrorsAndWriteNothing)
{
    QTemporaryDir dir;
    const QString soils = writeFile(dir, QStringLiteral("soils.csv"), kSoils);
    const QString notJson = writeFile(dir, QStringLiteral("not-json.json"), "fields: sand, silt, clay\n");
    const QByteArray overlapping = "{\"id\": \"other\", \"name\": \"Also A\", \"triangle\": \"upper\","
                                   " \"polygon\": [[90, 10, 0], [40, 60, 0], [40, 10, 50]], \"label\": [60, 20, 20]}";
    const QString overlap =
        writeFile(dir, QStringLiteral("overlap.json"), cornerTemplate(kCornerField + ", " + overlapping));
    struct Case
    {
        QString templateArgument;
        QString named; // the file or name the message names
    };
    const Case cases[] = {{notJson, QStringLiteral("not-json.json")},
                          {overlap, QStringLiteral("overlap.json")},
                          {QStringLiteral("no-such-template"), QStringLiteral("no-such-template")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templateArgument.toStdString());
        const CliResult info = runCli(QStringList{QStringLiteral("info"), soils, QStringLiteral("--json"),
                                                  QStringLiteral("--template"), c.templateArgument} +
                                      kSoilMapping);
        EXPECT_EQ(info.exitCode, 2);
        EXPECT_TRUE(info.out.isEmpty());
        EXPECT_TRUE(info.err.contains(c.named.toUtf8())) << info.err.toStdString();

        const QString png = dir.filePath(QStringLiteral("out.png"));
        const CliResult render = runCli(renderArguments(soils, png, {QStringLiteral("--template"), c.templateArgument}) +
                                        kSoilMapping);
        EXPECT_EQ(render.exitCode, 2);
        EXPECT_TRUE(render.err.contains(c.named.toUtf8())) << render.err.toStdString();
        EXPECT_FALSE(QFile::exists(png));

        const QString qvd = dir.filePath(QStringLiteral("out.qvd"));
        const CliResult convert = runCli(QStringList{QStringLiteral("convert"), soils, QStringLiteral("-o"), qvd,
                                                     QStringLiteral("--template"), c.templateArgument} +
                                         kSoilMapping);
        EXPECT_EQ(convert.exitCode, 2);
        EXPECT_FALSE(QFile::exists(qvd));
    }
    // The faults themselves are named.
    const CliResult overlapResult =
        runCli(QStringList{QStringLiteral("info"), soils, QStringLiteral("--template"), overlap} + kSoilMapping);
    EXPECT_TRUE(overlapResult.err.contains("overlap")) << overlapResult.err.toStdString();
}

// The fields' fill, boundaries and names land on the diagram where the template puts them: the
// fill marks out the triangle, a class line is drawn where its percentages say, and the fill can
// be left out.
TEST(TemplatesCommand, RenderDrawsTheFieldsWhereTheTemplatePutsThem)
{
    QTemporaryDir dir;
    const QString soils = writeFile(dir, QStringLiteral("soils.csv"), kSoils);
    auto render = [&](const QString &name, const QStringList &options) {
        const QString png = dir.filePath(name);
        const CliResult result = runCli(renderArguments(soils, png, options + QStringList{QStringLiteral("--hide-points")}) +
                                        kSoilMapping);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    };
    const QStringList usda{QStringLiteral("--template"), kUsda};
    const QImage filled = render(QStringLiteral("filled.png"), usda);
    const QImage unfilled = render(QStringLiteral("unfilled.png"), usda + QStringList{QStringLiteral("--no-fill")});
    const QImage bare =
        render(QStringLiteral("bare.png"), usda + QStringList{QStringLiteral("--no-fill"), QStringLiteral("--hide-overlay")});
    ASSERT_FALSE(filled.isNull());

    // The twelve classes tile the triangle: the fill covers exactly its inside.
    const QRect triangle = differenceBox(filled, unfilled);
    ASSERT_TRUE(triangle.isValid());
    EXPECT_NEAR(triangle.width() * 0.8660254, triangle.height(), 4); // equilateral
    EXPECT_GT(triangle.width(), 400);

    // Points on class lines, each percentage away from the grid's tens: clay 27 between loam and
    // clay loam, clay 35 between sandy clay loam and sandy clay, sand 52 between sandy loam and loam.
    struct OnLine
    {
        double sand, silt, clay;
    };
    for (const OnLine p : {OnLine{35, 38, 27}, OnLine{52, 13, 35}, OnLine{52, 32, 16}}) {
        SCOPED_TRACE(testing::Message() << p.sand << ' ' << p.silt << ' ' << p.clay);
        const QPoint pixel = pixelOf(triangle, p.silt, p.clay);
        EXPECT_TRUE(inkNear(unfilled, pixel, 2));
        EXPECT_FALSE(inkNear(bare, pixel, 2));
    }
    // Inside clay and silt loam, away from lines, grid and names: filled, and white without the fill.
    for (const OnLine p : {OnLine{12, 13, 75}, OnLine{25, 68, 7}}) {
        SCOPED_TRACE(testing::Message() << p.sand << ' ' << p.silt << ' ' << p.clay);
        const QPoint pixel = pixelOf(triangle, p.silt, p.clay);
        EXPECT_FALSE(isWhite(filled.pixel(pixel)));
        EXPECT_TRUE(isWhite(unfilled.pixel(pixel)));
    }
    // Outside the triangle nothing is filled.
    EXPECT_EQ(filled.pixel(triangle.left() + 10, triangle.top() + 10), unfilled.pixel(triangle.left() + 10, triangle.top() + 10));
}

// The template alone, without an input file, on a new document; and a document saved with a
// template applied keeps it: info reports it without --template.
TEST(TemplatesCommand, RenderWithoutInputAndSavedTemplates)
{
    QTemporaryDir dir;
    const QString alone = dir.filePath(QStringLiteral("alone.png"));
    CliResult result = runCli(renderArguments(QString(), alone, {QStringLiteral("--template"), kUsda}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    const QString aloneUnfilled = dir.filePath(QStringLiteral("alone-unfilled.png"));
    ASSERT_EQ(runCli(renderArguments(QString(), aloneUnfilled,
                                     {QStringLiteral("--template"), kUsda, QStringLiteral("--no-fill")}))
                  .exitCode,
              0);
    const QImage picture(alone), unfilled(aloneUnfilled);
    ASSERT_EQ(picture.width(), 800);
    int tinted = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            tinted += picture.pixel(x, y) != unfilled.pixel(x, y) ? 1 : 0;
    EXPECT_GT(tinted, 50000); // the filled classes cover the triangle

    const QString nothing = dir.filePath(QStringLiteral("nothing.png"));
    result = runCli(renderArguments(QString(), nothing, {}));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("name the input FILE"));
    result = runCli(renderArguments(QString(), nothing,
                                    {QStringLiteral("--template"), kUsda, QStringLiteral("--parts"), QStringLiteral("a,b,c")}));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(QFile::exists(nothing));

    const QString soils = writeFile(dir, QStringLiteral("soils.csv"), kSoils);
    const QString saved = dir.filePath(QStringLiteral("soils.qvd"));
    result = runCli(QStringList{QStringLiteral("convert"), soils, QStringLiteral("-o"), saved, QStringLiteral("--template"),
                                kUsda, QStringLiteral("--no-fill")} +
                    kSoilMapping);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    result = runCli({QStringLiteral("info"), saved, QStringLiteral("--json")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject document = parse(result);
    const QJsonObject applied = document[QLatin1String("template")].toObject();
    EXPECT_EQ(applied[QLatin1String("name")].toString(), kUsda);
    EXPECT_FALSE(applied[QLatin1String("fillFields")].toBool());
    EXPECT_EQ(fieldsByLabel(document)[QStringLiteral("on-clay-40")], QStringLiteral("Clay"));
    // The boundaries and names went into the saved overlay.
    EXPECT_GT(document[QLatin1String("overlay")].toArray().size(), 12);
}
