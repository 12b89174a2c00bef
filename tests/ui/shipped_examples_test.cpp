// Every example document shipped in examples/ opens through File > Open without a message, with
// the samples and groups it was written with, and the image window draws it as it was saved.

#include "ui/image_window.h"
#include "ui/program_windows.h"
#include "ui_fixture.h"

#include <QDir>

#include <algorithm>

using namespace quarvel;
using namespace quarvel::test;

namespace {

QDir examples()
{
    return QDir(QStringLiteral(QUARVEL_EXAMPLES));
}

// The yellow end of the density's colour map; the groups of the density example are blue and
// vermillion, so only its density has these pixels.
int densityYellowPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() > 200 && c.blue() < 90 ? 1 : 0;
        }
    return count;
}

} // namespace

class ShippedExamplesTest : public QObject
{
    Q_OBJECT

private slots:
    // A new example must be added here, so that someone opened it before it shipped.
    void everyExampleIsListed()
    {
        const QStringList shipped = examples().entryList({QStringLiteral("*.qvd")}, QDir::Files, QDir::Name);
        QCOMPARE(shipped, (QStringList{"diamond.qvd", "groundwater-density.qvd", "soil-texture-usda.qvd",
                                       "soil-texture.qvd", "triangle.qvd", "water-cations.qvd"}));
    }

    void opensAndDraws_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("groups");
        QTest::addColumn<bool>("density");
        QTest::addColumn<bool>("contours");
        QTest::addColumn<QString>("classifiedBy"); // the applied template's name
        QTest::newRow("triangle") << "triangle.qvd" << 42 << 7 << false << false << "";
        QTest::newRow("diamond") << "diamond.qvd" << 24 << 4 << false << false << "";
        QTest::newRow("soil texture") << "soil-texture.qvd" << 2083 << 5 << false << false << "";
        QTest::newRow("water cations") << "water-cations.qvd" << 1184 << 2 << false << false << "";
        QTest::newRow("groundwater density") << "groundwater-density.qvd" << 20506 << 2 << true << true << "";
        QTest::newRow("soil texture, USDA") << "soil-texture-usda.qvd" << 2083 << 33 << false << false
                                            << "usda-soil-texture";
    }
    void opensAndDraws()
    {
        QFETCH(QString, name);
        QFETCH(int, samples);
        QFETCH(int, groups);
        QFETCH(bool, density);
        QFETCH(bool, contours);
        QFETCH(QString, classifiedBy);
        UiFixture f;
        f.start();
        ProgramWindows windows(*f.window);
        const QString path = examples().filePath(name);
        f.dialogs.open = OpenChoice{path, OpenFileType::Current};
        f.trigger("fileOpen");
        QVERIFY2(f.prompt.messages.isEmpty(), qPrintable(f.prompt.texts().join('\n')));
        QCOMPARE(f.window->currentFileName(), path);
        Document &document = f.document();
        QCOMPARE(document.validSamples(), samples);
        QCOMPARE(document.groupList.size(), groups);
        QVERIFY(!document.modified);
        QCOMPARE(document.density.view != DensitySettings::View::Off, density);
        QCOMPARE(document.contours.on, contours);
        QCOMPARE(document.appliedTemplate ? document.appliedTemplate->definition->name : QString(), classifiedBy);
        if (document.appliedTemplate) {
            QVERIFY(document.appliedTemplate->fillFields);
            // The template's fields tile the triangle, so every sample is in one once reopened.
            const std::vector<std::int16_t> fields =
                document.appliedTemplate->classifier->classifySamples(document.samples);
            QCOMPARE(std::count(fields.begin(), fields.end(), FieldClassifier::kUnclassified), 0);
        }

        f.trigger("windowShowImage");
        ImageWindow *image = windows.imageWindow();
        QVERIFY(image);
        QCoreApplication::processEvents();
        if (density) {
            const int yellow = densityYellowPixels(image->image());
            QVERIFY2(yellow > 100, qPrintable(QString::number(yellow)));
        }
    }
};

QTEST_MAIN(ShippedExamplesTest)
#include "shipped_examples_test.moc"
