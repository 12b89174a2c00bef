#pragma once

// A classification diagram as data: the named fields of a published ternary or diamond diagram as
// polygons in ternary percentages, with its boundary lines, title and citation. Templates are JSON
// files; the program ships the standard ones and reads the user's own.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace quarvel {

// Three percentages summing to 100 in the order of the template's vertices: bottom-left,
// bottom-right, then the apex (upper triangle) or the down vertex (lower triangle of a diamond).
using TemplatePoint = std::array<double, 3>;

enum class TemplateTriangle : std::uint8_t { Upper, Lower };
enum class TemplateKind : std::uint8_t { Triangle, Diamond };

// The template's vertices, also the index order of its parts.
enum TemplateVertex { BottomLeftVertex = 0, BottomRightVertex = 1, ApexVertex = 2, DownVertex = 3 };

struct TemplateField
{
    QString id;
    QString name;
    TemplateTriangle triangle = TemplateTriangle::Upper;
    // Simple, counter-clockwise as drawn, not repeating its first point.
    std::vector<TemplatePoint> polygon;
    // Where the name goes: a point inside the field.
    TemplatePoint label{};
    // The published definition as an inequality over the variables; empty when there is none.
    // It decides samples that lie exactly on a boundary.
    QString rule;
    // An area the publication leaves without a name; it is there so that the fields tile.
    bool unnamed = false;
    // The published abbreviation or field number ("SiCL", "3a"), drawn where the name does not fit
    // its field; empty when there is none.
    QString code;

    bool operator==(const TemplateField &) const = default;
};

struct TemplateLine
{
    QString name;
    TemplateTriangle triangle = TemplateTriangle::Upper;
    bool dashed = false;
    std::vector<TemplatePoint> points;

    bool operator==(const TemplateLine &) const = default;
};

struct ClassificationTemplate
{
    // File stem, the name the command line and the document know it by ("usda-soil-texture").
    QString name;
    QString title;
    // The Templates menu's heading: "soils-and-sediments", "sandstones", "igneous-rocks",
    // "minerals", "water"; anything else (a user's own) goes under "Other".
    QString subject;
    TemplateKind kind = TemplateKind::Triangle;
    QString reference;
    QString source;
    QString licence;
    // Remarks that come with the definition (how the numbers were made, caveats).
    std::vector<QString> notes;
    // What each vertex stands for, as published ("Q (quartz)"), in TemplateVertex order; the down
    // vertex is empty for a triangle.
    std::array<QString, 4> axisNames;
    // The titles the template gives the axes in a drawing ("Q"); the axis names when it gives none.
    std::array<QString, 4> axisTitles;
    // The variables the rules use, upper triangle then lower (bottom-left, bottom-right, apex or
    // down); they are also matched against the document's column titles.
    std::array<QString, 3> upperVariables;
    std::array<QString, 3> lowerVariables;
    // Whether the fields cover the triangle(s) without gaps (overlaps are refused in any case).
    bool tiles = false;
    // Whether the fields are drawn filled by default.
    bool fillFields = true;
    std::vector<TemplateField> fields;
    std::vector<TemplateLine> lines;

    bool operator==(const ClassificationTemplate &) const = default;

    // 3 for a triangle, 4 for a diamond.
    int partCount() const { return kind == TemplateKind::Diamond ? 4 : 3; }
};

// Limits a template file must keep, so that a damaged or hostile file cannot exhaust the machine.
struct TemplateLimits
{
    static constexpr qint64 kMaximumFileBytes = 4 * 1024 * 1024;
    static constexpr int kMaximumFields = 500;
    static constexpr int kMaximumVertices = 20000; // all polygons and lines together
    static constexpr int kMaximumTextLength = 2000; // any name, title or rule, in characters
};

struct TemplateReadResult
{
    std::shared_ptr<const ClassificationTemplate> definition; // null on failure
    // On failure: what is wrong and where, naming the file ("usda.json: field 3 ("Loam"): point 2
    // sums to 97.5, not 100").
    QString error;
};

// Reads and checks a template: JSON syntax, required members, every point three finite
// non-negative numbers summing to 100 (within 0.01), polygons of at least three distinct points,
// fields that do not overlap, the limits above. `fileName` names the file in the messages.
TemplateReadResult readTemplate(const QByteArray &json, const QString &fileName);
TemplateReadResult readTemplateFile(const QString &path);

// The template as JSON that readTemplate reads back to an equal template (the document keeps the
// applied template this way).
QByteArray templateJson(const ClassificationTemplate &definition);

// The shipped templates and the user's own (the "templates" folder in the user's data directory),
// by name; a user's template of the same name as a shipped one comes after it.
struct TemplateEntry
{
    QString name;
    QString title;
    QString subject;
    QString path; // a resource path (":/templates/...") for shipped ones
    bool shipped = false;
};
std::vector<TemplateEntry> availableTemplates();
// The folder the user's own templates are read from (may not exist yet).
QString userTemplateFolder();
// A template by its name among availableTemplates() (shipped first), or else a file path.
TemplateReadResult findTemplate(const QString &nameOrPath);

// The subjects in menu order with their headings as the menu shows them.
struct TemplateSubject
{
    const char *key;
    const char *heading;
};
inline constexpr std::array<TemplateSubject, 5> kTemplateSubjects{{{"soils-and-sediments", "Soils and sediments"},
                                                                   {"sandstones", "Sandstones"},
                                                                   {"igneous-rocks", "Igneous rocks"},
                                                                   {"minerals", "Minerals"},
                                                                   {"water", "Water"}}};

} // namespace quarvel
