// Classification templates driven from the main window's Templates menu: the list by subject, the
// mapping dialog, applying as one Undo step, bad template files, and what a template adds to the
// image window's read-out, the point information, the groups panel's statistics and the groups.

#include "core/classification_template.h"
#include "core/read_out.h"
#include "ui/groups_panel.h"
#include "ui/image_controls.h"
#include "ui/image_view.h"
#include "ui/image_window.h"
#include "ui/point_info.h"
#include "ui/program_windows.h"
#include "ui/template_dialog.h"
#include "ui/template_menu.h"
#include "options_test_support.h"
#include "ui_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <functional>

using namespace quarvel;
using namespace quarvel::test;

namespace {

const QString kUsda = QStringLiteral("usda-soil-texture");

// The mouse over the image. Sent to it directly: the main window, maximised beside it, may be the
// window the platform finds under a pointer position.
void moveOver(ImageWindow &image, QPoint at)
{
    QWidget *imageView = image.controls().imageView;
    QMouseEvent move(QEvent::MouseMove, QPointF(at), imageView->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(imageView, &move);
}

// The pixel of the image whose read-out lies nearest to a position, in the triangle asked for.
QPoint pixelNearest(const ImageWindow &image, const Document &document, const CursorPosition &wanted, double &distance)
{
    QPoint best;
    distance = 1e9;
    for (int y = 0; y < image.imageHeight(); y += 2) {
        for (int x = 0; x < image.imageWidth(); x += 2) {
            const CursorPosition p =
                readOutAt(image.frame(), document.diagramSettings, x, y, false, document.locale()).position;
            const double d =
                std::fabs(p.bottom - wanted.bottom) + std::fabs(p.side - wanted.side) + std::fabs(p.right - wanted.right);
            if (p.inUpper == wanted.inUpper && d < distance) {
                distance = d;
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

QStringList captions(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

void setTitles(Document &document, const QStringList &titles)
{
    for (int k = 0; k < titles.size(); ++k) {
        std::array<char, 100> &field = document.dataSettings.columnTitles[static_cast<std::size_t>(k + 1)];
        field.fill(0);
        const QByteArray bytes = titles.at(k).toLatin1();
        std::memcpy(field.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    document.applyDataSettings();
}

QByteArray bytesOf(const auto &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

// Two fields splitting the triangle at the middle of its base, of a subject the program does not
// list: a user's own template, written as the user guide shows one.
const QByteArray kHalvesTemplate = R"({
  "name": "halves", "title": "Two halves", "kind": "triangle", "subject": "my-own",
  "reference": "My notes, 2026.",
  "axes": {"bottomLeft": "Sand", "bottomRight": "Silt", "apex": "Clay"},
  "variables": {"upper": ["sand", "silt", "clay"]},
  "fields": [
    {"id": "west", "name": "West half", "triangle": "upper",
     "polygon": [[100, 0, 0], [50, 50, 0], [0, 0, 100]], "label": [60, 20, 20]},
    {"id": "east", "name": "East half", "triangle": "upper",
     "polygon": [[50, 50, 0], [0, 100, 0], [0, 0, 100]], "label": [20, 60, 20]}
  ]
})";

// A document with soil samples whose columns carry the parts under titles of other spellings, in
// another order than the template's, and a column the template does not use.
struct SoilFixture
{
    UiFixture f;

    void start()
    {
        f.start();
        setTitles(f.document(), {"clay", "Moisture", "SAND", "Silt"});
        f.setCells(1, {"A", "20", "", "40", "40", "loam"});
        f.setCells(2, {"A", "60", "", "20", "20", "clay"});
        f.setCells(3, {"B", "5", "", "90", "5", "sand"});
        f.setCells(4, {"B", "20", "", "40", "40", "loam 2"});
        f.document().updateTriangle();
        f.document().history.clear();
        f.document().modified = false;
    }
    Document &document() const { return f.document(); }
    TemplateMenu *menu() const { return f.window->templateMenu(); }
    QAction *item(const QString &name) const { return f.window->findChild<QAction *>("template:" + name); }

    // Chooses the template from the menu and answers its dialog with OK.
    void apply(const QString &name)
    {
        emit menu()->aboutToShow();
        QAction *action = item(name);
        QVERIFY2(action, qPrintable(name));
        whenModalShown([](QWidget *dialog) { click(controlOf<QPushButton>(dialog, "okButton")); });
        action->trigger();
        QCoreApplication::processEvents();
    }
};

} // namespace

class TemplatesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The user's template folder lies in a place of its own while testing.
        QStandardPaths::setTestModeEnabled(true);
        QDir(userTemplateFolder()).removeRecursively();
    }
    void cleanupTestCase() { QDir(userTemplateFolder()).removeRecursively(); }

    void menuListsTheTemplatesBySubject()
    {
        SoilFixture s;
        s.start();
        QList<QString> top;
        for (const QAction *action : s.f.window->menuBar()->actions())
            top << action->text();
        QCOMPARE(top, (QStringList{"&File", "&Edit", "&Options", "&Templates", "&Window", "&Help"}));

        TemplateMenu *menu = s.menu();
        emit menu->aboutToShow();
        QStringList expected;
        for (const TemplateSubject &subject : kTemplateSubjects)
            expected << QString::fromLatin1(subject.heading);
        expected << "Open template…"
                 << "-"
                 << "Fill fields"
                 << "Group by field"
                 << "Remove template";
        QCOMPARE(captions(menu), expected);

        // Every shipped template, by its title, under its subject's heading.
        int shipped = 0;
        for (const TemplateEntry &entry : availableTemplates()) {
            if (!entry.shipped)
                continue;
            ++shipped;
            QAction *action = s.item(entry.name);
            QVERIFY2(action, qPrintable(entry.name));
            auto *subject = qobject_cast<QMenu *>(action->parent());
            QVERIFY2(subject, qPrintable(entry.name));
            QCOMPARE(subject->objectName(), entry.subject);
            QCOMPARE(action->text(), QString(entry.title).replace("&", "&&"));
            QVERIFY(action->isEnabled());
        }
        QVERIFY2(shipped >= 12, qPrintable(QString::number(shipped)));
        QVERIFY(s.item(kUsda));
        QCOMPARE(qobject_cast<QMenu *>(s.item(kUsda)->parent())->title(), QStringLiteral("Soils and sediments"));

        // Without a template the commands on it wait.
        for (const char *name : {"fillFields", "groupByField", "removeTemplate"})
            QVERIFY2(!s.f.command(name)->isEnabled(), name);
        QVERIFY(s.f.command("openTemplate")->isEnabled());
    }

    // A file the user puts into the template folder is there the next time the menu opens, under
    // "Other" when its subject is none of the program's.
    void aTemplateAddedByTheUserShowsWhenTheMenuOpens()
    {
        SoilFixture s;
        s.start();
        emit s.menu()->aboutToShow();
        QVERIFY(!s.item("halves"));
        QVERIFY(QDir().mkpath(userTemplateFolder()));
        QFile file(QDir(userTemplateFolder()).filePath("halves.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kHalvesTemplate);
        file.close();
        emit s.menu()->aboutToShow();
        QAction *item = s.item("halves");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Two halves"));
        QCOMPARE(qobject_cast<QMenu *>(item->parent())->title(), QStringLiteral("Other"));
        QCOMPARE(captions(s.menu()).indexOf("Other"), captions(s.menu()).indexOf("Open template…") - 1);
        file.remove();
    }

    void applyingTheUsdaTemplateIsOneUndoStep()
    {
        SoilFixture s;
        s.start();
        Document &document = s.document();
        // A label of the user's, which "Replace the overlay" replaces and Undo brings back.
        OverlayObject mine;
        mine.kind = OverlayKind::Label;
        mine.text = QStringLiteral("mine");
        document.overlayList.push_back(mine);
        const QByteArray diagramBefore = bytesOf(document.diagramSettings);
        const QByteArray dataBefore = bytesOf(document.dataSettings);
        // Data column k is grid column k + 1, after the group label's.
        const QStringList gridTitlesBefore{s.f.cell(0, 2), s.f.cell(0, 4), s.f.cell(0, 5)};

        QStringList shown;
        bool fillShown = false;
        whenModalShown([&](QWidget *dialog) {
            shown << dialog->windowTitle() << controlOf<QLabel>(dialog, "templateTitle")->text();
            for (const char *name : {"bottomLeftColumn", "bottomRightColumn", "apexColumn"})
                shown << controlOf<QComboBox>(dialog, name)->currentText();
            shown << QString::number(dialog->findChildren<QComboBox *>().size());
            fillShown = controlOf<QCheckBox>(dialog, "fillFields")->isChecked();
            click(controlOf<QPushButton>(dialog, "okButton"));
        });
        emit s.menu()->aboutToShow();
        s.item(kUsda)->trigger();
        const std::shared_ptr<const ClassificationTemplate> usda = findTemplate(kUsda).definition;
        QVERIFY(usda);
        QCOMPARE(shown, (QStringList{"Apply template", usda->title, "SAND", "Silt", "clay", "3"}));
        QCOMPARE(fillShown, usda->fillFields);

        QVERIFY(document.appliedTemplate);
        QCOMPARE(document.appliedTemplate->definition->name, kUsda);
        QCOMPARE(document.appliedTemplate->columns, (std::array<std::int32_t, 4>{3, 4, 1, 0}));
        QCOMPARE(document.diagramSettings.diagramKind, 1);
        // The template's titles on the mapped columns, in the grid too; the unused column keeps its own.
        QCOMPARE(document.dataSettings.title(3), usda->axisTitles[BottomLeftVertex]);
        QCOMPARE(document.dataSettings.title(4), usda->axisTitles[BottomRightVertex]);
        QCOMPARE(document.dataSettings.title(1), usda->axisTitles[ApexVertex]);
        QCOMPARE(document.dataSettings.title(2), QStringLiteral("Moisture"));
        QCOMPARE(s.f.cell(0, 4), usda->axisTitles[BottomLeftVertex]);
        QStringList texts;
        for (const OverlayObject &object : document.overlayList) {
            if (object.kind == OverlayKind::Label)
                texts << object.text;
        }
        QVERIFY2(texts.contains("Loam") && !texts.contains("mine"), qPrintable(texts.join(", ")));
        QVERIFY(document.overlayList.size() > 12);
        QCOMPARE(document.history.count(), 1);
        QCOMPARE(s.f.command("editUndo")->text(), QStringLiteral("Undo Apply template"));
        for (const char *name : {"fillFields", "groupByField", "removeTemplate"})
            QVERIFY2(s.f.command(name)->isEnabled(), name);
        QCOMPARE(s.f.command("fillFields")->isChecked(), usda->fillFields);

        s.f.trigger("editUndo");
        QVERIFY(!document.appliedTemplate);
        QCOMPARE(bytesOf(document.diagramSettings), diagramBefore);
        QCOMPARE(bytesOf(document.dataSettings), dataBefore);
        QCOMPARE(document.overlayList.size(), std::size_t(1));
        QCOMPARE(document.overlayList.front().text, QStringLiteral("mine"));
        QCOMPARE((QStringList{s.f.cell(0, 2), s.f.cell(0, 4), s.f.cell(0, 5)}), gridTitlesBefore);
        QVERIFY(!document.modified);
        QVERIFY(!s.f.command("removeTemplate")->isEnabled());

        s.f.trigger("editRedo");
        QVERIFY(document.appliedTemplate);
        QCOMPARE(document.appliedTemplate->columns, (std::array<std::int32_t, 4>{3, 4, 1, 0}));
        QVERIFY(s.f.command("removeTemplate")->isEnabled());
    }

    // Unmatched vertices take the columns no other vertex has, in order.
    // No image window is open: the names are still centred on their fields, for the picture the
    // window opens with, not left starting at their points.
    void withoutAnImageWindowTheNamesAreCentredToo()
    {
        SoilFixture s;
        s.start();
        QVERIFY(!ProgramWindows(*s.f.window).imageWindow());
        s.apply(kUsda);
        Document &document = s.document();
        QVERIFY(document.appliedTemplate);
        const ClassificationTemplate &usda = *document.appliedTemplate->definition;
        const auto loam = std::find_if(usda.fields.begin(), usda.fields.end(),
                                       [](const TemplateField &f) { return f.name == QLatin1String("Loam"); });
        QVERIFY(loam != usda.fields.end());
        const auto label = std::find_if(document.overlayList.begin(), document.overlayList.end(), [](const OverlayObject &o) {
            return o.kind == OverlayKind::Label && o.text == QLatin1String("Loam");
        });
        QVERIFY(label != document.overlayList.end());
        const std::array<double, 3> point = templatePointWeights(loam->label, loam->triangle, document.diagramSettings.clockwise != 0);
        // The text box's corners lie on either side of the label point, its middle on the point.
        for (int k = 0; k < 3; ++k) {
            const double middle = (double(label->ternOrigin[static_cast<std::size_t>(k)]) + label->ternDest[static_cast<std::size_t>(k)]) / 2;
            QVERIFY2(std::abs(middle - point[static_cast<std::size_t>(k)]) < 0.5, qPrintable(QString::number(k)));
        }
        QVERIFY(label->ternOrigin != label->ternDest);
    }

    void theDialogStartsWithTheMatchingColumns_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("columns"); // sand, silt, clay
        QTest::newRow("in order") << QStringList{"Sand", "Silt", "Clay", "Down"} << QList<int>{1, 2, 3};
        QTest::newRow("shuffled, any case") << QStringList{"CLAY", "x", "sand", "silt"} << QList<int>{3, 4, 1};
        QTest::newRow("none matches") << QStringList{"a", "b", "c", "d"} << QList<int>{1, 2, 3};
        QTest::newRow("clay only") << QStringList{"a", "Clay", "b", "c"} << QList<int>{1, 3, 2};
        QTest::newRow("silt last") << QStringList{"p", "q", "r", "Silt"} << QList<int>{1, 4, 2};
    }
    void theDialogStartsWithTheMatchingColumns()
    {
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, columns);
        Document document(UserLocale::point());
        setTitles(document, titles);
        const std::shared_ptr<const ClassificationTemplate> usda = findTemplate(kUsda).definition;
        QVERIFY(usda);
        TemplateDialog dialog(*usda, document.dataSettings);
        const TemplateApplyOptions chosen = dialog.options();
        QCOMPARE((QList<int>{chosen.columns[0], chosen.columns[1], chosen.columns[2]}), columns);
        QCOMPARE(chosen.columns[3], 0);
        QVERIFY(controlOf<QPushButton>(&dialog, "okButton")->isEnabled());
    }

    void okWaitsWhileTwoPartsShareAColumn()
    {
        Document document(UserLocale::point());
        setTitles(document, {"Sand", "Silt", "Clay", "Down"});
        const std::shared_ptr<const ClassificationTemplate> usda = findTemplate(kUsda).definition;
        QVERIFY(usda);
        TemplateDialog dialog(*usda, document.dataSettings);
        dialog.show();
        QPushButton *ok = controlOf<QPushButton>(&dialog, "okButton");
        QLabel *rule = controlOf<QLabel>(&dialog, "columnsRule");
        QVERIFY(ok->isEnabled());
        QVERIFY(!rule->isVisible());

        chooseEntry(dialog.columnBox(ApexVertex), 0); // Clay's vertex on the Sand column
        QVERIFY(!ok->isEnabled());
        QVERIFY(rule->isVisible());
        QVERIFY2(rule->text().contains(usda->axisNames[BottomLeftVertex])
                     && rule->text().contains(usda->axisNames[ApexVertex]),
                 qPrintable(rule->text()));

        chooseEntry(dialog.columnBox(ApexVertex), 3); // the fourth column, which no vertex has
        QVERIFY(ok->isEnabled());
        QVERIFY(!rule->isVisible());
        QCOMPARE(dialog.options().columns, (std::array<std::int32_t, 4>{1, 2, 4, 0}));
    }

    void cancelLeavesTheDocumentAlone()
    {
        SoilFixture s;
        s.start();
        const QByteArray diagramBefore = bytesOf(s.document().diagramSettings);
        whenModalShown([](QWidget *dialog) { click(controlOf<QPushButton>(dialog, "cancelButton")); });
        emit s.menu()->aboutToShow();
        s.item(kUsda)->trigger();
        QVERIFY(!s.document().appliedTemplate);
        QCOMPARE(bytesOf(s.document().diagramSettings), diagramBefore);
        QCOMPARE(s.document().history.count(), 0);
        QVERIFY(!s.document().modified);
    }

    // A bad file is named with its fault, and the document stays as it was: no dialog, no step.
    void openTemplateWithABadFileShowsTheFault_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"name\": \"broken\", ");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("sums to 97") << QByteArray(kHalvesTemplate).replace("[60, 20, 20]", "[57, 20, 20]");
        QTest::newRow("no fields") << QByteArray(R"({"name": "x", "title": "x", "kind": "triangle"})");
    }
    void openTemplateWithABadFileShowsTheFault()
    {
        QFETCH(QByteArray, content);
        SoilFixture s;
        s.start();
        const QString path = s.f.path("damaged template.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        s.f.dialogs.templateFile = path;
        bool dialogShown = false;
        const QPointer<QTimer> watch = whenModalShown([&dialogShown](QWidget *dialog) {
            dialogShown = true;
            click(controlOf<QPushButton>(dialog, "cancelButton"));
        });
        s.f.trigger("openTemplate");
        QCoreApplication::processEvents();
        delete watch.data();
        QVERIFY(!dialogShown);
        QCOMPARE(s.f.prompt.messages.size(), 1);
        const QString message = s.f.prompt.messages.constFirst().text;
        QVERIFY2(message.contains("damaged template.json"), qPrintable(message));
        // The reader's own words follow the file's name.
        QVERIFY2(message.section("damaged template.json", 1).trimmed().size() > 3, qPrintable(message));
        QVERIFY(!s.document().appliedTemplate);
        QVERIFY(s.document().overlayList.empty());
        QCOMPARE(s.document().history.count(), 0);
        QVERIFY(!s.document().modified);
    }

    void openTemplateAppliesAGoodFile()
    {
        SoilFixture s;
        s.start();
        const QString path = s.f.path("halves.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kHalvesTemplate);
        file.close();
        s.f.dialogs.templateFile = path;
        whenModalShown([](QWidget *dialog) { click(controlOf<QPushButton>(dialog, "okButton")); });
        s.f.trigger("openTemplate");
        QVERIFY2(s.f.prompt.messages.isEmpty(), qPrintable(s.f.prompt.texts().join('\n')));
        QVERIFY(s.document().appliedTemplate);
        QCOMPARE(s.document().appliedTemplate->definition->title, QStringLiteral("Two halves"));
    }

    void theStatisticsCountTheSamplesOfEachGroupInEachField()
    {
        SoilFixture s;
        s.start();
        auto *panel = s.f.active()->findChild<GroupsPanel *>();
        QVERIFY(panel);
        panel->setTab(GroupsPanel::StatisticsTab);
        QCOMPARE(panel->columnCount(), 6);
        s.apply(kUsda);
        const ClassificationTemplate &usda = *s.document().appliedTemplate->definition;

        // A column per field name, then the unclassified ones.
        QStringList names;
        for (const TemplateField &field : usda.fields) {
            if (!names.contains(field.name))
                names << field.name;
        }
        names << "Unclassified";
        QStringList headers;
        for (int c = 6; c < panel->columnCount(); ++c)
            headers << panel->cellText(c, 0);
        QCOMPARE(headers, names);
        // However narrow the panel, each field's column is as wide as its name needs: they scroll.
        const auto widthOf = [&](const QString &field) { return panel->columnWidth(6 + names.indexOf(field)); };
        QVERIFY2(widthOf("Sand") >= 30 && widthOf("Sandy clay loam") > widthOf("Sand") + 30,
                 qPrintable(QStringLiteral("%1 %2").arg(widthOf("Sand")).arg(widthOf("Sandy clay loam"))));
        QCOMPARE(panel->cellText(0, 1), QStringLiteral("A"));
        const auto count = [&](int row, const QString &field) {
            return panel->cellText(6 + static_cast<int>(names.indexOf(field)), row);
        };
        QCOMPARE(count(1, "Loam"), QStringLiteral("1"));
        QCOMPARE(count(1, "Clay"), QStringLiteral("1"));
        QCOMPARE(count(1, "Sand"), QStringLiteral("0"));
        QCOMPARE(count(2, "Sand"), QStringLiteral("1"));
        QCOMPARE(count(2, "Loam"), QStringLiteral("1"));
        QCOMPARE(count(2, "Unclassified"), QStringLiteral("0"));

        // An edited sample is counted where it now lies once the document is evaluated again.
        s.f.setCells(4, {"B", "10", "", "20", "70", "loam 2"}); // clay 10, sand 20, silt 70: silt loam
        s.document().updateTriangle();
        QCOMPARE(count(2, "Loam"), QStringLiteral("0"));
        QCOMPARE(count(2, "Silt loam"), QStringLiteral("1"));

        // Undo takes the template's columns away with it.
        s.document().history.undo();
        QCoreApplication::processEvents();
        QVERIFY(!s.document().appliedTemplate);
        QCOMPARE(panel->columnCount(), 6);
    }

    void groupByFieldAndFillFieldsAreUndoSteps()
    {
        SoilFixture s;
        s.start();
        s.apply(kUsda);
        Document &document = s.document();
        const bool filled = document.appliedTemplate->fillFields;

        s.f.trigger("fillFields");
        QCOMPARE(document.appliedTemplate->fillFields, !filled);
        QCOMPARE(s.f.command("fillFields")->isChecked(), !filled);
        QCOMPARE(s.f.command("editUndo")->text(), QStringLiteral("Undo Fill fields"));
        s.f.trigger("editUndo");
        QCOMPARE(document.appliedTemplate->fillFields, filled);
        QCOMPARE(s.f.command("fillFields")->isChecked(), filled);

        s.f.trigger("groupByField");
        QCOMPARE(s.f.command("editUndo")->text(), QStringLiteral("Undo Group by field"));
        QStringList labels;
        for (int row = 1; row <= 4; ++row)
            labels << s.f.cell(row, 1);
        QCOMPARE(labels, (QStringList{"Loam", "Clay", "Sand", "Loam"}));
        QCOMPARE(document.groupList.size(), 3);
        s.f.trigger("editUndo");
        labels.clear();
        for (int row = 1; row <= 4; ++row)
            labels << s.f.cell(row, 1);
        QCOMPARE(labels, (QStringList{"A", "A", "B", "B"}));
        QCOMPARE(document.groupList.size(), 2);

        s.f.trigger("removeTemplate");
        QVERIFY(!document.appliedTemplate);
        QVERIFY(!document.overlayList.empty()); // the drawn fields are the user's now
        QVERIFY(!s.f.command("groupByField")->isEnabled());
        s.f.trigger("editUndo");
        QVERIFY(document.appliedTemplate);
    }

    // The read-out names the field under the mouse and the point information the field of each
    // sample it lists; without a template neither shows one.
    void theReadOutAndThePointInformationNameTheField()
    {
        SoilFixture s;
        s.start();
        ProgramWindows windows(*s.f.window);
        s.f.trigger("windowShowImage");
        ImageWindow *image = windows.imageWindow();
        QVERIFY(image);
        QVERIFY(QTest::qWaitForWindowExposed(image));
        const ImageWindow::Controls &c = image->controls();
        QVERIFY(!c.fieldValueAction->isVisible());

        s.apply(kUsda);
        QCoreApplication::processEvents();
        QVERIFY(c.fieldValueAction->isVisible());
        QCOMPARE(c.fieldCaption->text(), QStringLiteral("Field"));

        // The pixel whose read-out is nearest to sand 40, clay 20, silt 40 (bottom, left, right).
        double nearest = 0;
        const QPoint loam = pixelNearest(*image, s.document(), {40, 20, 40, true}, nearest);
        QVERIFY2(nearest < 1.5, qPrintable(QString::number(nearest)));
        moveOver(*image, loam);
        QCOMPARE(c.fieldValue->text(), QStringLiteral("Loam"));
        moveOver(*image, QPoint(2, 2)); // outside the triangle
        QCOMPARE(c.fieldValue->text(), QStringLiteral("-"));

        moveOver(*image, loam);
        QTest::mouseClick(c.imageView, Qt::LeftButton, {}, loam, QApplication::doubleClickInterval() + 10);
        QVERIFY(image->pointInfo()->isVisible());
        QListWidget *list = image->pointInfo()->pointList();
        QCOMPARE(list->count(), 2); // the two loam samples
        QVERIFY2(list->item(0)->text().endsWith(" (Loam)"), qPrintable(list->item(0)->text()));
        image->pointInfo()->hide();

        // Removed, the template's drawing stays but nothing is classified any more.
        s.f.trigger("removeTemplate");
        QCoreApplication::processEvents();
        QVERIFY(!c.fieldValueAction->isVisible());
        moveOver(*image, loam);
        QTest::mouseClick(c.imageView, Qt::LeftButton, {}, loam, QApplication::doubleClickInterval() + 10);
        QVERIFY(image->pointInfo()->isVisible());
        QVERIFY2(!image->pointInfo()->pointList()->item(0)->text().contains("("),
                 qPrintable(image->pointInfo()->pointList()->item(0)->text()));
        image->pointInfo()->hide();
        image->close();
    }

    // In a diamond the lower triangle's fields are found by its own parts: the down axis is the
    // template's fourth vertex.
    void aDiamondNamesTheFieldsOfBothTriangles()
    {
        SoilFixture s;
        s.f.start();
        setTitles(s.document(), {"A", "P", "Q", "F"});
        s.f.setCells(1, {"g", "20", "30", "50", "", "upper"});
        s.f.setCells(2, {"g", "30", "30", "", "40", "lower"});
        s.document().updateTriangle();
        ProgramWindows windows(*s.f.window);
        s.f.trigger("windowShowImage");
        ImageWindow *image = windows.imageWindow();
        QVERIFY(image);
        QVERIFY(QTest::qWaitForWindowExposed(image));
        s.apply("qapf-plutonic");
        QCoreApplication::processEvents();
        const AppliedTemplate &applied = *s.document().appliedTemplate;
        QCOMPARE(applied.columns, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
        const ClassificationTemplate &qapf = *applied.definition;
        const FieldClassifier &classifier = *applied.classifier;
        // What the template itself says of the two samples, in its vertex order (A, P, then Q or F).
        const QString upperField = fieldName(qapf, classifier.classify(TemplateTriangle::Upper, 20, 30, 50));
        const QString lowerField = fieldName(qapf, classifier.classify(TemplateTriangle::Lower, 30, 30, 40));
        QVERIFY(upperField != lowerField && !lowerField.contains("Unclassified"));

        const ImageWindow::Controls &c = image->controls();
        double distance = 0;
        // The read-out's bottom is A, its right P, its left Q above the base and F below it.
        const QPoint upper = pixelNearest(*image, s.document(), {20, 50, 30, true}, distance);
        QVERIFY(distance < 1.5);
        moveOver(*image, upper);
        QCOMPARE(c.fieldValue->text(), upperField);
        const QPoint lower = pixelNearest(*image, s.document(), {30, 40, 30, false}, distance);
        QVERIFY(distance < 1.5);
        moveOver(*image, lower);
        QCOMPARE(c.fieldValue->text(), lowerField);
        QTest::mouseClick(c.imageView, Qt::LeftButton, {}, lower, QApplication::doubleClickInterval() + 10);
        QVERIFY(image->pointInfo()->isVisible());
        QCOMPARE(image->pointInfo()->pointList()->count(), 1);
        const QString line = image->pointInfo()->pointList()->item(0)->text();
        QVERIFY2(line.startsWith("Sample #2") && line.endsWith(" (" + lowerField + ")"), qPrintable(line));
        image->pointInfo()->hide();
        image->close();
    }
};

QTEST_MAIN(TemplatesWindowTest)
#include "templates_window_test.moc"
