#pragma once

#include "core/classification_template.h"

#include <memory>

namespace quarvel::test {

// Sand at the bottom-left vertex, silt at the bottom-right, clay at the apex: "Clay" above 50 %
// clay, "Silt" the corner below the silt line, "Loam" the rest, so that the three tile the
// triangle. Shared edges: Clay-Loam from (50, 0, 50) to (0, 50, 50), Loam-Silt from (50, 50, 0)
// to (0, 50, 50). One dashed line of two pieces. Without "Silt" (`tiles` false) its corner is in
// no field.
inline std::shared_ptr<ClassificationTemplate> soilTemplate(bool withSilt = true)
{
    auto t = std::make_shared<ClassificationTemplate>();
    t->name = QStringLiteral("tiny-soil");
    t->title = QStringLiteral("Tiny soil texture");
    t->subject = QStringLiteral("soils-and-sediments");
    t->kind = TemplateKind::Triangle;
    t->reference = QStringLiteral("Made for the tests");
    t->source = QStringLiteral("The tests' own numbers");
    t->licence = QStringLiteral("None needed");
    t->axisNames = {QStringLiteral("Sand"), QStringLiteral("Silt"), QStringLiteral("Clay (fine)"), QString()};
    t->axisTitles = {QStringLiteral("Sand"), QStringLiteral("Silt"), QStringLiteral("Clay"), QString()};
    t->upperVariables = {QStringLiteral("sand"), QStringLiteral("silt"), QStringLiteral("clay")};
    t->tiles = withSilt;
    t->fillFields = true;
    TemplateField clay{QStringLiteral("c"), QStringLiteral("Clay"), TemplateTriangle::Upper,
                       {{50, 0, 50}, {0, 50, 50}, {0, 0, 100}}, {20, 20, 60}, QString(), false, QString()};
    TemplateField loam{QStringLiteral("l"), QStringLiteral("Loam"), TemplateTriangle::Upper,
                       {{100, 0, 0}, {50, 50, 0}, {0, 50, 50}, {50, 0, 50}}, {50, 20, 30}, QString(), false, QString()};
    TemplateField silt{QStringLiteral("s"), QStringLiteral("Silt"), TemplateTriangle::Upper,
                       {{50, 50, 0}, {0, 100, 0}, {0, 50, 50}}, {20, 65, 15}, QString(), false, QString()};
    t->fields = {clay, loam};
    if (withSilt)
        t->fields.push_back(silt);
    t->lines.push_back({QStringLiteral("dashed"), TemplateTriangle::Upper, true, {{80, 10, 10}, {40, 40, 20}, {10, 70, 20}}});
    return t;
}

// A diamond: A bottom-left, P bottom-right, Q the apex, F down. Above, "Quartz-rich" above 50 % Q
// and "Feldspar rock" below; beneath, "Foid-rich" beyond 50 % F, "Foid-bearing" above it, and an
// unnamed field next to P that gets no name on the picture.
inline std::shared_ptr<ClassificationTemplate> diamondTemplate()
{
    auto t = std::make_shared<ClassificationTemplate>();
    t->name = QStringLiteral("tiny-qapf");
    t->title = QStringLiteral("Tiny QAPF");
    t->subject = QStringLiteral("igneous-rocks");
    t->reference = QStringLiteral("Made for the tests");
    t->source = QStringLiteral("The tests' own numbers");
    t->licence = QStringLiteral("None needed");
    t->kind = TemplateKind::Diamond;
    t->axisNames = {QStringLiteral("A (alkali feldspar)"), QStringLiteral("P (plagioclase)"), QStringLiteral("Q (quartz)"),
                    QStringLiteral("F (feldspathoids)")};
    t->axisTitles = {QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("F")};
    t->upperVariables = {QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("q")};
    t->lowerVariables = {QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("f")};
    t->tiles = true;
    const auto upper = TemplateTriangle::Upper;
    const auto lower = TemplateTriangle::Lower;
    t->fields = {
        {QStringLiteral("q"), QStringLiteral("Quartz-rich"), upper, {{50, 0, 50}, {0, 50, 50}, {0, 0, 100}}, {20, 20, 60}, {}, false, {}},
        {QStringLiteral("f"), QStringLiteral("Feldspar rock"), upper, {{100, 0, 0}, {50, 50, 0}, {0, 100, 0}, {0, 50, 50}, {50, 0, 50}}, {40, 40, 20}, {}, false, {}},
        {QStringLiteral("fr"), QStringLiteral("Foid-rich"), lower, {{50, 0, 50}, {0, 0, 100}, {0, 50, 50}}, {20, 20, 60}, {}, false, {}},
        {QStringLiteral("fb"), QStringLiteral("Foid-bearing"), lower, {{100, 0, 0}, {50, 0, 50}, {0, 50, 50}, {50, 50, 0}}, {50, 20, 30}, {}, false, {}},
        {QStringLiteral("x"), QStringLiteral("(no name)"), lower, {{50, 50, 0}, {0, 50, 50}, {0, 100, 0}}, {20, 65, 15}, {}, true, {}},
    };
    return t;
}

} // namespace quarvel::test
