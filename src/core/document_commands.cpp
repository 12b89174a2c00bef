/*
 * Turns each user edit of the document into one undoable history command. Each Part struct says
 * how to read one piece of the document, compare two values of it, count the heap bytes a value
 * reserves, and store a value back, followed by whatever that piece needs: a redraw, or a full
 * group rebuild and evaluation. A public function either builds the after value and passes it to
 * change<Part>, or, when a window has already changed the document, compares the saved before
 * value with the current one and pushes a ReplaceCommand of the two. Every group edit goes through
 * GroupsLookPart, which covers all groups' looks together with the symbol font.
 */
#include "core/document_commands.h"

#include "core/replace_command.h"

#include "core/distinct_styles.h"

#include <cstring>
#include <memory>
#include <utility>

namespace quarvel::undoable {

namespace {

// Storing calls updateTriangle, so groups are rebuilt and every sample is evaluated again. bytes
// adds nothing for this value.
struct DiagramSettingsPart
{
    using Value = DiagramSettings;
    static Value read(const Document &document) { return document.diagramSettings; }
    static bool same(const Value &a, const Value &b) { return sameBlock(a, b); }
    static std::size_t bytes(const Value &) { return 0; }
    static void store(Document &document, const Value &value)
    {
        document.diagramSettings = value;
        document.updateTriangle();
    }
};

// The same block as the options dialogs store, for the image window's own settings, which change
// how the diagram is drawn and never a sample: a million rows are not evaluated again for them.
struct ImageSettingsPart : DiagramSettingsPart
{
    static void store(Document &document, const Value &value)
    {
        document.diagramSettings = value;
        document.drawThumbnail();
    }
};

// There is no read or same: clipCornersChanged compares the arrays with == itself and supplies
// both values to the command.
struct ClipCornersPart
{
    using Value = std::array<Weights, 4>;
    static void store(Document &document, const Value &value)
    {
        document.clipCorners = value;
        document.drawThumbnail();
    }
    static std::size_t bytes(const Value &) { return 0; }
};

// The title row goes with the block: applyDataSettings writes it, and a title typed into the grid
// may differ from the stored one.
struct DataSettingsValue
{
    DataSettings settings;
    std::array<QString, Table::kColumns> titleRow;
};

struct DataSettingsPart
{
    using Value = DataSettingsValue;
    static Value read(const Document &document)
    {
        // Titles are copied only when the table has rows; otherwise all of them stay empty
        // strings.
        Value value{document.dataSettings, {}};
        if (document.table.rowCount() > 0) {
            for (int c = 0; c < Table::kColumns; ++c)
                value.titleRow[static_cast<std::size_t>(c)] = document.table.cell(0, c);
        }
        return value;
    }
    static bool same(const Value &a, const Value &b)
    {
        return sameBlock(a.settings, b.settings) && a.titleRow == b.titleRow;
    }
    static std::size_t bytes(const Value &value)
    {
        std::size_t bytes = 0;
        // Counts the characters each title has reserved, not its length, at the size of a QChar
        // each.
        for (const QString &title : value.titleRow)
            bytes += static_cast<std::size_t>(title.capacity()) * sizeof(QChar);
        return bytes;
    }
    static void store(Document &document, const Value &value)
    {
        document.dataSettings = value.settings;
        // Every column's title is written back, the status column included, so undo also restores
        // a title typed into the grid.
        if (document.table.rowCount() > 0) {
            for (int c = 0; c < Table::kColumns; ++c)
                document.table.setCell(0, c, value.titleRow[static_cast<std::size_t>(c)]);
        }
        // The whole title row is reported even when the table has no rows, and then groups and
        // samples are evaluated again.
        document.changes.cellsChanged({0, 0, Table::kColumns - 1, 0});
        document.updateTriangle();
    }
};

// Every group's look and the symbol font: the symbol chooser may change all of them at once.
struct GroupsLookValue
{
    FontSpec symbolFont;
    std::vector<GroupLook> groups;
};

// The six fields copied here are all a GroupLook holds, given in the order of its members.
GroupLook lookOf(const Group &g)
{
    return {g.color, g.symbol, g.symbolSize, g.visible, g.showLabels, g.opacity};
}

struct GroupsLookPart
{
    using Value = GroupsLookValue;
    static Value read(const Document &document)
    {
        Value value{document.diagramSettings.symbolFont, {}};
        for (int i = 0; i < document.groupList.size(); ++i)
            value.groups.push_back(lookOf(document.groupList.group(i)));
        return value;
    }
    static bool same(const Value &a, const Value &b)
    {
        return sameBlock(a.symbolFont, b.symbolFont) && a.groups == b.groups;
    }
    // Only the vector's reserved entries are counted.
    static std::size_t bytes(const Value &value) { return value.groups.capacity() * sizeof(GroupLook); }
    static void store(Document &document, const Value &value)
    {
        document.diagramSettings.symbolFont = value.symbolFont;
        // Only a change made outside the history changes the number of groups in between.
        const int count = std::min(document.groupList.size(), static_cast<int>(value.groups.size()));
        // Groups beyond the shorter list keep their look. For example, 5 stored looks and 7 groups
        // leave groups 5 and 6 untouched.
        for (int i = 0; i < count; ++i) {
            Group &g = document.groupList.group(i);
            const GroupLook &look = value.groups[static_cast<std::size_t>(i)];
            g.color = look.color;
            g.symbol = look.symbol;
            g.symbolSize = look.symbolSize;
            g.visible = look.visible;
            g.showLabels = look.showLabels;
            g.opacity = look.opacity;
        }
        // A full updateTriangle follows, not just a redraw.
        document.updateTriangle();
    }
};

struct FileInformationPart
{
    using Value = QString;
    static Value read(const Document &document) { return document.fileInfo; }
    static bool same(const Value &a, const Value &b) { return a == b; }
    static std::size_t bytes(const Value &value) { return static_cast<std::size_t>(value.capacity()) * sizeof(QChar); }
    // Storing only replaces the text: nothing is redrawn, reported or evaluated.
    static void store(Document &document, const Value &value) { document.fileInfo = value; }
};


struct OverlayValue
{
    std::vector<OverlayObject> objects;
    std::int32_t selected = -1;
};

struct OverlayPart
{
    using Value = OverlayValue;
    static Value read(const Document &document) { return {document.overlayList, document.selectedOverlay}; }
    static bool same(const Value &a, const Value &b)
    {
        // Equal only when the selection and the count match and each pair, in order, passes
        // sameStoredObject.
        return a.selected == b.selected && a.objects.size() == b.objects.size()
            && std::equal(a.objects.begin(), a.objects.end(), b.objects.begin(), sameStoredObject);
    }
    static std::size_t bytes(const Value &value)
    {
        // The vector's reserved entries, plus each object's reserved text and font-name
        // characters.
        std::size_t bytes = value.objects.capacity() * sizeof(OverlayObject);
        for (const OverlayObject &object : value.objects)
            bytes += static_cast<std::size_t>(object.text.capacity() + object.fontName.capacity()) * sizeof(QChar);
        return bytes;
    }
    static void store(Document &document, const Value &value)
    {
        document.overlayList = value.objects;
        document.selectedOverlay = value.selected;
        document.drawThumbnail();
    }
};

// The density and contour settings change how the diagram is drawn, never a sample.
struct DensityPart
{
    using Value = DensitySettings;
    static Value read(const Document &document) { return document.density; }
    static bool same(const Value &a, const Value &b) { return a == b; }
    static std::size_t bytes(const Value &) { return 0; }
    static void store(Document &document, const Value &value)
    {
        document.density = value;
        document.drawThumbnail();
    }
};

struct ContoursPart
{
    using Value = ContourSettings;
    static Value read(const Document &document) { return document.contours; }
    static bool same(const Value &a, const Value &b) { return a == b; }
    static std::size_t bytes(const Value &value) { return value.shares.capacity() * sizeof(double); }
    static void store(Document &document, const Value &value)
    {
        document.contours = value;
        document.drawThumbnail();
    }
};

// Every group's look changed by `edit`, as one command.
template <typename Edit>
bool changeEveryGroup(Document &document, const QString &name, Edit edit, bool changesFile = true)
{
    // The edit is given each group's index, which lets giveDistinctStyles derive a style from the
    // position.
    GroupsLookValue after = GroupsLookPart::read(document);
    for (std::size_t i = 0; i < after.groups.size(); ++i)
        edit(static_cast<int>(i), after.groups[i]);
    return change<GroupsLookPart>(document, name, std::move(after), changesFile);
}

bool hasGroup(const Document &document, int group)
{
    return group >= 0 && group < document.groupList.size();
}

// The looks as now, with one group's changed by `edit`.
template <typename Edit>
bool changeGroup(Document &document, int group, const QString &name, Edit edit, bool changesFile = true)
{
    // An index outside 0 to size - 1 pushes nothing and returns false.
    if (!hasGroup(document, group))
        return false;
    GroupsLookValue after = GroupsLookPart::read(document);
    // The edit also receives the whole value, so it may change the symbol font or other groups'
    // looks in the same command.
    edit(after, after.groups[static_cast<std::size_t>(group)]);
    return change<GroupsLookPart>(document, name, std::move(after), changesFile);
}

// The text input dialog's OK: a label and the one character set every label is drawn in.
struct LabelValue
{
    OverlayValue overlay;
    // Used only until a value is read or given; LabelPart::read fills it from the overlay text
    // font.
    std::uint8_t charset = 1;
};

struct LabelPart
{
    using Value = LabelValue;
    static Value read(const Document &document)
    {
        return {OverlayPart::read(document), document.diagramSettings.overlayTextFont.charset};
    }
    static bool same(const Value &a, const Value &b)
    {
        return a.charset == b.charset && OverlayPart::same(a.overlay, b.overlay);
    }
    static std::size_t bytes(const Value &value) { return OverlayPart::bytes(value.overlay); }
    static void store(Document &document, const Value &value)
    {
        document.diagramSettings.overlayTextFont.charset = value.charset;
        // The charset is written first, so the single redraw in OverlayPart::store already uses
        // it.
        OverlayPart::store(document, value.overlay);
    }
};

} // namespace

bool setDiagramSettings(Document &document, const DiagramSettings &settings)
{
    // The settings go through change<DiagramSettingsPart>, whose store calls updateTriangle.
    return change<DiagramSettingsPart>(document, kTriangleOptionsName, settings);
}

// The image window has already written document.diagramSettings, and `before` is the value it
// replaced. When the two are the same, nothing is pushed and false is returned. Otherwise a
// command is built from both values and only a redraw follows, with no evaluation.
bool imageSettingsChanged(Document &document, const DiagramSettings &before, const QString &name)
{
    if (ImageSettingsPart::same(before, document.diagramSettings))
        return false;
    document.history.push(
        std::make_unique<ReplaceCommand<ImageSettingsPart>>(name, before, document.diagramSettings));
    document.drawThumbnail();
    return true;
}

bool clipCornersChanged(Document &document, const std::array<Weights, 4> &before, const QString &name)
{
    // The arrays are compared weight by weight with ==, so any difference in any weight counts as
    // a move.
    if (before == document.clipCorners)
        return false;
    document.history.push(
        std::make_unique<ReplaceCommand<ClipCornersPart>>(name, before, document.clipCorners));
    document.drawThumbnail();
    return true;
}

bool setDataSettings(Document &document, const DataSettings &settings, const QString &name)
{
    // The title row as applyDataSettings writes it for the new block.
    DataSettingsValue after = DataSettingsPart::read(document);
    after.settings = settings;
    // For example, if gridColumns gives 3 for title 0, the new title 0 lands in titleRow[3];
    // columns outside the mapping keep their current titles.
    const std::array<int, 6> columns = settings.gridColumns();
    for (int i = 0; i < 6; ++i)
        after.titleRow[static_cast<std::size_t>(columns[static_cast<std::size_t>(i)])] = settings.title(i);
    return change<DataSettingsPart>(document, name, std::move(after));
}

bool setGroupColor(Document &document, int group, ColorRef color)
{
    return changeGroup(document, group, kGroupColorName, [color](GroupsLookValue &, GroupLook &look) {
        look.color = color;
    });
}

// A file keeps no group's visibility nor labels switch: these leave the modified flag alone.
bool toggleGroupVisible(Document &document, int group)
{
    // Any nonzero value becomes 0 and 0 becomes 1; the final false is passed on as changesFile.
    return changeGroup(
        document, group, kGroupVisibilityName,
        [](GroupsLookValue &, GroupLook &look) { look.visible = look.visible ? 0 : 1; }, false);
}

bool toggleGroupLabels(Document &document, int group)
{
    return changeGroup(
        document, group, kGroupLabelsName,
        [](GroupsLookValue &, GroupLook &look) { look.showLabels = look.showLabels ? 0 : 1; }, false);
}

bool chooseSymbol(Document &document, int group, const SymbolChoice &choice)
{
    // Each optional part of the choice is applied only when it is set, and opacity is clamped. An
    // unset symbolSize ends the edit there; a set one goes to every group when sizeForAllGroups is
    // true, otherwise only to this group.
    return changeGroup(document, group, kGroupSymbolName, [&choice](GroupsLookValue &value, GroupLook &look) {
        if (choice.symbolFont)
            value.symbolFont = *choice.symbolFont;
        if (choice.symbol)
            look.symbol = *choice.symbol;
        if (choice.opacity)
            look.opacity = clampedOpacity(*choice.opacity);
        if (!choice.symbolSize)
            return;
        if (choice.sizeForAllGroups) {
            for (GroupLook &each : value.groups)
                each.symbolSize = *choice.symbolSize;
        } else {
            look.symbolSize = *choice.symbolSize;
        }
    });
}

bool setFileInformation(Document &document, const QString &before, const QString &after)
{
    // The text is written before the comparison, so even an unchanged text is stored. A command is
    // pushed only when before and after differ, and no redraw follows either way.
    document.fileInfo = after;
    if (before == after)
        return false;
    document.history.push(std::make_unique<ReplaceCommand<FileInformationPart>>(kFileInformationName, before, after));
    return true;
}

bool setOverlay(Document &document, std::vector<OverlayObject> overlay, std::int32_t selected, const QString &name)
{
    return change<OverlayPart>(document, name, {std::move(overlay), selected});
}

bool setOverlayLabel(Document &document, std::vector<OverlayObject> overlay, std::optional<std::uint8_t> charset,
                     const QString &name)
{
    // The selection becomes -1, so no object is selected afterwards. An absent charset keeps the
    // current one.
    return change<LabelPart>(
        document, name,
        {{std::move(overlay), -1}, charset.value_or(document.diagramSettings.overlayTextFont.charset)});
}

bool overlayChanged(Document &document, std::vector<OverlayObject> before, std::int32_t selectedBefore,
                    const QString &name)
{
    // The window has already edited overlayList and selectedOverlay; `before` and `selectedBefore`
    // are their earlier state.
    OverlayValue after = OverlayPart::read(document);
    OverlayValue was{std::move(before), selectedBefore};
    if (OverlayPart::same(was, after))
        return false;
    document.history.push(std::make_unique<ReplaceCommand<OverlayPart>>(name, std::move(was), std::move(after)));
    document.drawThumbnail();
    return true;
}

bool setGroupOpacity(Document &document, int group, double opacity)
{
    return changeGroup(document, group, kGroupOpacityName, [opacity](GroupsLookValue &, GroupLook &look) {
        look.opacity = clampedOpacity(opacity);
    });
}

bool giveDistinctStyles(Document &document)
{
    // Group i gets colour i % 8 and symbol (i / 8) % 8. For example, group 10 gets the third
    // colour and the second symbol.
    return changeEveryGroup(document, kDistinctStylesName, [](int group, GroupLook &look) {
        const DistinctStyle style = distinctStyle(group);
        look.color = style.color;
        look.symbol = style.symbol;
    });
}

// A file keeps no labels switch, as for one group's.
bool showAllLabels(Document &document)
{
    return changeEveryGroup(
        document, kShowAllLabelsName, [](int, GroupLook &look) { look.showLabels = 1; }, false);
}

bool hideAllLabels(Document &document)
{
    return changeEveryGroup(
        document, kHideAllLabelsName, [](int, GroupLook &look) { look.showLabels = 0; }, false);
}

bool setDensitySettings(Document &document, const DensitySettings &settings)
{
    // The clamped copy, not the settings as given, is passed on.
    return change<DensityPart>(document, kDensityName, settings.clamped());
}

bool setContourSettings(Document &document, const ContourSettings &settings)
{
    return change<ContoursPart>(document, kContoursName, settings.clamped());
}

bool colorBarMoved(Document &document, const DensitySettings &before)
{
    // The colour bar has already moved document.density; `before` is the value it replaced, and an
    // equal value pushes nothing and returns false.
    if (before == document.density)
        return false;
    document.history.push(std::make_unique<ReplaceCommand<DensityPart>>(kMoveColorBarName, before, document.density));
    document.drawThumbnail();
    return true;
}

} // namespace quarvel::undoable
